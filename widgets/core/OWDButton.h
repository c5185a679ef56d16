#pragma once

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <memory>
#include <string_view>

#include "widgets/core/Canvas.h"
#include "widgets/core/OWDBaseController.h"
#include "widgets/core/OWDButtonBase.h"
#include "widgets/core/OWDButtonLayout.h"
#include "widgets/core/OWDFXCaption.h"
#include "widgets/core/OWDGlyph.h"

class TOWDCustomImageList;
class TOWDTimer;

// Face states.
enum : uint8_t { fsNormalFace = 0, fsDisabledFace = 1, fsHotFace = 2, fsPressedFace = 4 };

// The framework's push button drawn by the library: focus, Space, click on release, Default,
// Cancel and ModalResult stay the button's; the face is one of the library's button styles
// with glyph, caption effects, a hot state, click repetition and a drop-down menu.
class TOWDCustomButton : public QPushButton, public Persistent {
 public:
  explicit TOWDCustomButton(QWidget* parent = nullptr);
  ~TOWDCustomButton() override;

  TOWDUserButtonStyle ButtonStyle() const { return buttonStyle_; }
  void SetButtonStyle(TOWDUserButtonStyle style);
  TOWDButtonLayout& ButtonLayout() { return layout_; }
  void SetButtonLayout(const TOWDButtonLayout* layout) { layout_.Assign(layout); }
  bool CtlXP() const { return ctlXP_; }
  void SetCtlXP(bool on);
  TOWDFxCaption& FontFX() { return fontFX_; }
  void SetFontFX(const TOWDFxCaption* fx) { fontFX_.Assign(fx); }
  Bitmap& Glyph() { return glyph_.Bitmap(); }
  void SetGlyph(const Bitmap& bitmap);
  int NumGlyphs() const { return glyph_.NumGlyphs(); }
  void SetNumGlyphs(int n) { glyph_.SetNumGlyphs(n); }
  TOWDCustomImageList* ImageList() const { return imageList_; }
  void SetImageList(TOWDCustomImageList* list);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index);
  int ListIndex() const { return listIndex_; }
  void SetListIndex(int index);
  bool UseCaption() const { return useCaption_; }
  void SetUseCaption(bool on);
  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool on);
  bool HideHint = true;
  bool RepeatedClick = false;
  uint16_t RepeatingDelay = 500;
  uint16_t RepeatingInterval = 100;
  bool UseGlobalTimer = false;
  NotifyEvent OnMouseEnter, OnMouseExit, OnClick;

  QString Caption() const { return text(); }
  void SetCaption(const QString& caption) { setText(caption); }
  bool Cancel() const { return cancel_; }
  void SetCancel(bool on) { cancel_ = on; }
  bool Default() const { return isDefault(); }
  void SetDefault(bool on) { setDefault(on); }
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int value) { modalResult_ = value; }
  ::Font& Font() { return font_; }
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  bool Enabled() const { return isEnabled(); }
  void SetEnabled(bool on) { setEnabled(on); }
  bool Visible() const { return isVisible(); }
  void SetVisible(bool on) { setVisible(on); }
  int Width() const { return width(); }
  int Height() const { return height(); }
  void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }

  // The action whose icon is the glyph while the button has none of its own.
  void SetAction(QAction* action);
  // Menu and its placement.
  QMenu* DropDownMenu() const { return menu_; }
  void SetDropDownMenu(QMenu* menu) { menu_ = menu; }
  int DropDownIndent = 0;
  bool DropDownRight = false;
  NotifyEvent OnDropDown;

  // With a drop-down menu: OnClick, then the menu; otherwise the form's modal result from
  // ModalResult, then OnClick.
  virtual void Click();
  // Disabled, pressed, hot or normal, as the face shows now.
  uint8_t FaceState() const;
  bool Hot() const { return hot_; }
  bool DroppingDown() const { return dropping_; }
  bool IsThemed() const;
  // The face flags the drawing gets.
  unsigned FaceFlags() const;
  // The theme class of the style: "BUTTON", "COMBOBOX" or "TOOLBAR".
  static const char* ThemeClassOf(TOWDUserButtonStyle style);
  // Where the menu opens, in button coordinates.
  QPoint DropDownPoint() const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void DropDown();
  void RepeatTick();
  void StopRepeat();
  void CopyListImage();

  // Takes the free notice of the linked image list for the button.
  class ListWatch : public Component {
   public:
    explicit ListWatch(TOWDCustomButton& button) : button_(button) {}

   protected:
    void Notification(Component* component, Operation operation) override;

   private:
    TOWDCustomButton& button_;
  };

  TOWDUserButtonStyle buttonStyle_ = ubsWin40;
  TOWDButtonLayout layout_;
  bool ctlXP_ = true;
  TOWDFxCaption fontFX_;
  TOWDGlyph glyph_;
  bool ownGlyph_ = false;
  TOWDCustomImageList* imageList_ = nullptr;
  int imageIndex_ = 0, listIndex_ = 0;
  TOWDChangeLink glyphLink_;
  ListWatch listWatch_{*this};
  bool useCaption_ = true;
  bool multiLine_ = false;
  bool cancel_ = false;
  int modalResult_ = 0;
  ::Font font_;
  TColor color_ = clBtnFace;
  QPointer<QAction> action_;
  QPointer<QMenu> menu_;
  bool hot_ = false;
  bool dropping_ = false;
  bool swallowPress_ = false;
  std::unique_ptr<TOWDTimer> repeat_;
};

// The published button.
class TOWDButton : public TOWDCustomButton {
 public:
  using TOWDCustomButton::TOWDCustomButton;
};

// Older stored identifiers: "Style" (nbsAutoDetect, nbsWin31, nbsWin40) and "ExtStyle"
// (through the style reader; xp is set when it differs). Unknown identifiers raise EOWDError.
TOWDUserButtonStyle OWDReadOldButtonStyle(std::string_view identifier);
void OWDReadButtonExtStyle(TOWDCustomButton& button, std::string_view identifier);
