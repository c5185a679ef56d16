#pragma once

// The settings-page slide control: a strip of page buttons, one per sheet of a page control,
// and page windows that slide into view beside it. The motion lives in GestionSlideRules.

#include <QFrame>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <vector>

#include "common/LinkTimer.h"
#include "widgets/core/Canvas.h"
#include "windows/SlideRules.h"

enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

class TGestionSlide : public QWidget {
 public:
  // Pages rest in the owner, the control's parent; timers default to Qt timers.
  explicit TGestionSlide(QWidget* owner, LinkTimerFactory timers = {});

  GestionSlideRules& Rules() { return rules_; }
  const GestionSlideRules& Rules() const { return rules_; }

  QTabWidget* PageControl() const { return pageControl_; }
  // Shows the previous page control again, hides this one and makes its buttons.
  void SetPageControl(QTabWidget* pages);
  int ItemIndex() const { return rules_.ItemIndex(); }
  // A failure is reported through ShowError.
  void SetItemIndex(int n);
  TButtonLayout Layouts() const { return layouts_; }
  void SetLayouts(TButtonLayout layout);
  // Colour and border of the page windows, given to them when they are built and at once to
  // those that exist.
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle style);

  // A sheet's tab shown or hidden after its page was built.
  void SetTabVisible(QWidget* sheet, bool visible);
  int SheetIndex(const QWidget* sheet) const;
  QToolButton* Button(int i) const { return buttons_.at(size_t(i)); }
  QWidget* PageWindow(int i) const { return pageWindows_.empty() ? nullptr : pageWindows_.at(size_t(i)).data(); }
  QWidget* Sheet(int i) const { return sheets_.at(size_t(i)); }
  int SheetCount() const { return int(sheets_.size()); }

  std::function<void(TGestionSlide&)> OnChange;
  std::function<void(TGestionSlide&)> OnFinishSlide;
  // (sender, button, page button index, modifiers, x, y)
  std::function<void(TGestionSlide&, Qt::MouseButton, int, Qt::KeyboardModifiers, int, int)> OnMouseDown;
  // A box unless replaced.
  std::function<void(const QString&)> ShowError;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<std::pair<int, int>> BuildPages();
  void Apply(int incoming, int outgoing);
  void Relayout();
  void Dress(QFrame& page) const;
  void Stow(QTabWidget& pages);
  void Release(QTabWidget& pages);

  GestionSlideRules rules_;
  QPointer<QTabWidget> pageControl_;
  QPointer<QObject> filteredPages_;  // the page control whose resizes lay the strip out
  Qt::WindowFlags stowedFlags_;       // the page control's own, given back on release
  QPoint stowedPos_;
  std::vector<QPointer<QWidget>> sheets_;
  std::vector<QToolButton*> buttons_;
  std::vector<QPointer<QFrame>> pageWindows_;
  QTimer glide_;
  TButtonLayout layouts_ = TButtonLayout::blGlyphLeft;
  TColor color_ = clBtnFace;
  TFormBorderStyle borderStyle_ = TFormBorderStyle::bsNone;
};

// "Settings": the main window's pages behind the slide control's strip.
class TForm_Settings : public QWidget {
 public:
  // Wider than the design's 894: the switch effects' longest caption on one line.
  static constexpr int kWidth = 1016;
  // Taller than the design's 373: the transitions page holds the effect panel around the docked
  // framing window and the switch effects under it, in the platform's control heights.
  static constexpr int kHeight = 524;
  static constexpr int kSlideWidth = 155;
  // Every page rests right of the strip, inside the window.
  static constexpr int kPageWidth = kWidth - kSlideWidth - 1;
  static constexpr int kPageHeight = kHeight;

  explicit TForm_Settings(QWidget* parent = nullptr, LinkTimerFactory timers = {});
  // Start-up: the slide control takes the main window's page control and shows its first page.
  // The window opens centred on centreOn.
  void AdoptPages(QTabWidget* pages, QWidget* centreOn = nullptr);

  TGestionSlide* GestionSlide1 = nullptr;
  // The settings changed (the main window leaves a logo mode on it).
  std::function<void(QWidget& sender)> OnChange;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QPointer<QWidget> centreOn_;
  bool placed_ = false;
};

// The picture of a settings page button, by the sheet's name; null for an unknown sheet.
QIcon SettingsPageGlyph(const QString& sheetName);
