#pragma once

// The motion of the settings-page slide control without widgets: page and button rectangles,
// the page requests and their ring, the slide tick, the strip layout and the swipe detector.
// The control copies the rectangles onto its widgets after each change.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "common/LinkTimer.h"

struct SlideRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int Right() const { return left + width; }
  bool operator==(const SlideRect&) const = default;
};

enum class TLayer { _BringToFront, _SendToBack };
enum class TPosition { _Horizontal, _Vertical };

inline constexpr char kPageControlEmpty[] = "Property PageControl of GestionSlide is Empty!";
// The slide timer's interval: the platform timers the motion was tuned for never fired faster.
inline constexpr int kSlideIntervalMs = 15;

class GestionSlideRules {
 public:
  static constexpr int kRingSize = 255;
  static constexpr int kSwipeSamples = 5;

  explicit GestionSlideRules(std::unique_ptr<ILinkTimer> slideTimer);

  // The page control: one entry per sheet, its tab visibility. None = no page control.
  void SetSheets(const std::vector<bool>& tabVisible);
  void ClearSheets();
  bool HasPageControl() const { return hasPageControl_; }
  int SheetCount() const { return int(tabVisible_.size()); }
  bool TabVisible(int sheet) const { return tabVisible_.at(size_t(sheet)); }
  void SetTabVisible(int sheet, bool visible);

  int ItemIndex() const { return itemIndex_; }
  // n >= 0 requests that page, negative slides the shown one out; throws std::runtime_error
  // with kPageControlEmpty for a page that does not exist.
  void SetItemIndex(int n);
  // A page button's click.
  void ButtonClick(int index);

  int SlideTop() const { return slideTop_; }
  void SetSlideTop(int v) { slideTop_ = v; }
  int SlideLeft() const { return slideLeft_; }
  void SetSlideLeft(int v) { slideLeft_ = v; }
  int Space() const { return space_; }
  void SetSpace(int v) { space_ = v; }
  uint8_t Speed() const { return speed_; }
  void SetSpeed(uint8_t v) { speed_ = v == 0 ? 1 : v; }
  bool WithClose() const { return withClose_; }
  void SetWithClose(bool v);
  bool WithSensThereforeNotWithClose() const { return withSens_; }
  void SetWithSensThereforeNotWithClose(bool v);
  bool Enlarge() const { return enlarge_; }
  void SetEnlarge(bool v);
  bool ISlide() const { return iSlide_; }
  void SetISlide(bool v) { iSlide_ = v; }
  TLayer Layer() const { return layer_; }
  void SetLayer(TLayer v) { layer_ = v; }
  TPosition Position() const { return position_; }
  void SetPosition(TPosition v) { position_ = v; }

  // Where the control lies in its owner, and the owner's width.
  void SetControlRect(const SlideRect& r) { control_ = r; }
  const SlideRect& ControlRect() const { return control_; }
  void SetOwnerWidth(int w) { ownerWidth_ = w; }

  // Pages: built on the first request; the control gives each sheet's size.
  bool PagesBuilt() const { return built_; }
  const SlideRect& Page(int sheet) const { return pages_.at(size_t(sheet)); }
  bool Sliding() const { return !finished_; }

  bool ButtonDown(int i) const { return i == downButton_; }
  bool ButtonBold(int i) const { return i == boldButton_; }
  const SlideRect& ButtonRect(int i) const { return buttons_.at(size_t(i)); }
  bool ButtonVisible(int i) const { return buttonVisible_.at(size_t(i)); }
  // One layout of the strip; true when a button moved (another layout follows).
  bool LayoutStrip();

  // The swipe detector over the page windows.
  void SwipePress();
  void SwipeMove(int x, bool leftButtonHeld);
  void SwipeRelease();

  // One slide timer tick (the timer calls it).
  void Tick();

  std::function<void()> OnChange;
  std::function<void()> OnFinishSlide;
  // The pages must exist: returns each sheet's width and height.
  std::function<std::vector<std::pair<int, int>>()> OnBuildPages;
  // Page rectangles, button states or the z-order changed: (incoming, outgoing) pages when a
  // slide starts, else (-1, -1).
  std::function<void(int incoming, int outgoing)> OnMoved;

 private:
  void Request(int index);
  void StartSlide(int from, int to);
  void BuildPages();
  void Finish();
  int NextVisible(int step) const;
  void Moved(int incoming = -1, int outgoing = -1) {
    if (OnMoved) OnMoved(incoming, outgoing);
  }

  std::unique_ptr<ILinkTimer> timer_;
  bool hasPageControl_ = false;
  std::vector<bool> tabVisible_;
  std::vector<SlideRect> pages_;
  std::vector<SlideRect> buttons_;
  std::vector<bool> buttonVisible_;
  bool stripPlaced_ = false;

  int itemIndex_ = -1;
  int slideTop_ = 0;
  int slideLeft_ = 0;
  int space_ = 0;
  uint8_t speed_ = 4;
  bool withClose_ = false;
  bool withSens_ = false;
  bool enlarge_ = true;
  bool iSlide_ = false;
  TLayer layer_ = TLayer::_SendToBack;
  TPosition position_ = TPosition::_Vertical;
  SlideRect control_;
  int ownerWidth_ = 0;

  bool built_ = false;
  int downButton_ = -1;
  int boldButton_ = -1;
  int currentButton_ = -1;
  int incoming_ = -1;
  int outgoing_ = -1;
  bool forward_ = true;
  bool swipeForced_ = false;
  bool pushing_ = false;
  int outgoingEdge_ = 0;
  bool finished_ = true;

  std::array<int, kRingSize> ring_{};
  int readIndex_ = 0;
  int writeIndex_ = 0;

  std::vector<int> samples_;
  bool swipeArmed_ = false;
};
