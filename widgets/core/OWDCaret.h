#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "widgets/core/Bitmap.h"
#include "widgets/core/Component.h"
#include "widgets/core/OWDObject.h"

class QPainter;
class TOWDCustomImageList;
class TOWDTimer;

// The application's one caret, in place of the system's: created for an owner widget, hidden
// until shown as often as it was hidden, blinking on a library timer and drawn by XOR over the
// owner's pixels when the owner calls OWDPaintCaret at the end of its painting.
namespace owdcaret {

// Replaces any caret. bitmap nullptr: a solid width x height block. A zero size draws nothing.
void Create(QWidget* owner, const Bitmap* bitmap, int width, int height);
void Destroy();
void SetPos(int x, int y);
// Show undoes one Hide; the caret shows when every Hide (and the one a new caret starts with)
// has been undone. Both answer false when there is no caret of this owner.
bool Show(QWidget* owner);
bool Hide(QWidget* owner);
// The application's blink time, in ms; never the desktop's setting.
int BlinkTime();
void SetBlinkTime(int ms);

// What the caret is now, for tests and painting.
QWidget* Owner();
QSize Size();
QPoint Pos();
// Created, shown and in the visible phase of its blink.
bool Visible();
bool VisibleFor(const QWidget* owner);

}  // namespace owdcaret

// The owner's last painting step: the caret by XOR when it is in its visible phase.
void OWDPaintCaret(const QWidget* owner, QPainter& painter);

enum TOWDCaretStyles : uint8_t { csDefault, csBlock, csUnder, csOver, csBitmap, csUnderBlock };
enum TOWDCaretBitmap : uint8_t { cbBmpSize, cbTile, cbStretch };

// The caret of an owner control: its shape, size, blink rate and bitmap.
class TOWDCaret : public TOWDObject {
 public:
  explicit TOWDCaret(QWidget* owner);
  ~TOWDCaret() override;

  void Assign(const Persistent* source) override;

  TOWDCaretStyles Style() const { return style_; }
  void SetStyle(TOWDCaretStyles style) { style_ = style; }
  // 0 Width, 1 Height, 2 ImageIndex, 3 ListIndex, 4 the default height.
  int GetIndex(int index) const;
  void SetIndex(int index, int value);
  int Width() const { return GetIndex(0); }
  void SetWidth(int v) { SetIndex(0, v); }
  int Height() const { return GetIndex(1); }
  void SetHeight(int v) { SetIndex(1, v); }
  int ImageIndex() const { return GetIndex(2); }
  void SetImageIndex(int v) { SetIndex(2, v); }
  int ListIndex() const { return GetIndex(3); }
  void SetListIndex(int v) { SetIndex(3, v); }
  int DefaultHeight() const { return GetIndex(4); }
  void SetDefaultHeight(int v) { SetIndex(4, v); }
  TOWDCustomImageList* ImageList() const { return imageList_; }
  void SetImageList(TOWDCustomImageList* list) { imageList_ = list; }
  int BlinkRate() const { return blinkRate_; }
  void SetBlinkRate(int ms) { blinkRate_ = uint16_t(ms); }
  TOWDCaretBitmap CaretBmpMode() const { return bmpMode_; }
  void SetCaretBmpMode(TOWDCaretBitmap mode) { bmpMode_ = mode; }
  Bitmap& CaretBitmap() { return bitmap_; }
  void SetBitmap(const Bitmap& bitmap) { bitmap_ = bitmap; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }
  bool Created() const { return created_; }
  bool IsVisible() const { return visible_; }
  // Slots the owner keeps here; the caret does not read them.
  int Option(int index) const { return options_[index & 1]; }
  void SetOption(int index, int value) { options_[index & 1] = value; }
  int SavedBlinkTime() const { return savedBlink_; }

  void CreateSystemCaret();
  void Show();
  void Hide();
  void DestroySystemCaret();

 private:
  QPointer<QWidget> owner_;
  TOWDCaretStyles style_ = csDefault;
  uint16_t width_ = 2, height_ = 10, imageIndex_ = 0, listIndex_ = 0, defaultHeight_ = 10;
  TOWDCustomImageList* imageList_ = nullptr;
  uint16_t blinkRate_;
  TOWDCaretBitmap bmpMode_ = cbBmpSize;
  Bitmap bitmap_;
  Bitmap work_;
  int savedBlink_;
  bool enabled_ = true;
  bool created_ = false;
  bool visible_ = false;
  int options_[2] = {0, 0};
};
