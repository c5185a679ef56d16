/*
 * Paints and drives a push button with its own face, glyph, caption, drop-down menu and
 * auto-repeat. Qt's clicked signal and the repeat timer both lead to Click, which opens the menu
 * or else passes the modal result to the form and calls OnClick. Pictures from a bitmap, an image
 * list or an action all end up in one glyph object, so the latest one set is shown, except that an
 * action's icon does not replace an own bitmap. Painting reads the hover, pressed and dropping
 * state afresh each time.
 */
#include "widgets/core/OWDButton.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDControl.h"
#include "widgets/core/OWDError.h"
#include "widgets/core/OWDForm.h"
#include "widgets/core/OWDGraph.h"
#include "widgets/core/OWDImageList.h"
#include "widgets/core/OWDSpinButton.h"
#include "widgets/core/TextInk.h"

TOWDCustomButton::TOWDCustomButton(QWidget* parent) : QPushButton(parent) {
  // In a dialog a push button is auto-default and would answer Enter when focused.
  setAutoDefault(false);
  resize(75, 25);
  layout_.OnChange = [this](Persistent*) { update(); };
  fontFX_.OnChange = [this](Persistent*) { update(); };
  glyph_.OnChange = [this](Persistent*) { update(); };
  font_.OnChange = [this](Persistent*) { update(); };
  // The glyph is handed its picture only in CopyListImage, so a changed list has to be read again.
  glyphLink_.OnChange = [this](Persistent*) { CopyListImage(); };
  connect(this, &QAbstractButton::clicked, this, [this] { Click(); });
}

TOWDCustomButton::~TOWDCustomButton() {
  // The repeat timer's callback uses this button, so it is stopped before anything else is taken
  // apart.
  repeat_.reset();
  OWDRelinkImageList(imageList_, nullptr, glyphLink_, &listWatch_);
  // The callbacks are cleared so that none of these objects can call update on a button that is
  // being destroyed.
  layout_.OnChange = nullptr;
  fontFX_.OnChange = nullptr;
  glyph_.OnChange = nullptr;
  font_.OnChange = nullptr;
}

void TOWDCustomButton::SetButtonStyle(TOWDUserButtonStyle style) {
  if (buttonStyle_ == style) return;
  buttonStyle_ = style;
  glyph_.SetButtonStyle(style);
  update();
}

void TOWDCustomButton::SetCtlXP(bool on) {
  if (ctlXP_ == on) return;
  ctlXP_ = on;
  update();
}

void TOWDCustomButton::SetGlyph(const Bitmap& bitmap) {
  glyph_.SetBitmap(bitmap);
  // An empty bitmap gives up the claim, and the next SetAction may supply its icon again.
  ownGlyph_ = !bitmap.Empty();
  update();
}

void TOWDCustomButton::SetImageList(TOWDCustomImageList* list) {
  if (imageList_ == list) return;
  OWDRelinkImageList(imageList_, list, glyphLink_, &listWatch_);
  CopyListImage();
}

void TOWDCustomButton::ListWatch::Notification(Component* component, Operation operation) {
  Component::Notification(component, operation);
  if (operation == Operation::Remove && component == button_.imageList_) {
    // The list is going: its links are already let go.
    button_.imageList_ = nullptr;
    button_.CopyListImage();
  }
}

void TOWDCustomButton::SetImageIndex(int index) {
  if (imageIndex_ == index) return;
  imageIndex_ = index;
  CopyListImage();
}

void TOWDCustomButton::SetListIndex(int index) {
  if (listIndex_ == index) return;
  listIndex_ = index;
  CopyListImage();
}

void TOWDCustomButton::CopyListImage() {
  Bitmap image;
  // With no list, or when the list gives no bitmap for the indexes, the glyph keeps its previous
  // picture and the button is merely repainted.
  if (imageList_ && imageList_->GetBitmap(listIndex_, imageIndex_, &image)) glyph_.SetBitmap(image);
  update();
}

void TOWDCustomButton::SetUseCaption(bool on) {
  if (useCaption_ == on) return;
  useCaption_ = on;
  update();
}

void TOWDCustomButton::SetMultiLine(bool on) {
  if (multiLine_ == on) return;
  multiLine_ = on;
  update();
}

void TOWDCustomButton::SetColor(TColor color) {
  if (color_ == color) return;
  color_ = color;
  update();
}

void TOWDCustomButton::SetAction(QAction* action) {
  action_ = action;
  // The action is remembered even when the button's own bitmap keeps its icon out.
  if (ownGlyph_) return;
  glyph_.SetIcon(action ? action->icon() : QIcon());
  update();
}

bool TOWDCustomButton::IsThemed() const {
  TOWDApplication* app = OWDApplication();
  return ctlXP_ && app && app->UseXPThemes();
}

const char* TOWDCustomButton::ThemeClassOf(TOWDUserButtonStyle style) {
  switch (style) {
    case ubsWin31:
    case ubsWin40:
    case ubsMorvel:
    case ubsMorvelFlat:
    case ubsIntegrated:
    case ubsWin40Ext:
      return "BUTTON";
    case ubsCombo:
      return "COMBOBOX";
    default:
      return "TOOLBAR";
  }
}

unsigned TOWDCustomButton::FaceFlags() const {
  // The values are combined as bits: a focused, enabled default button under the mouse gives 3 |
  // 32 | 64 = 99 without a theme.
  unsigned flags = isDefault() && hasFocus() && isEnabled() ? 3 : 1;
  if (hasFocus()) flags |= 32;
  if (hot_) flags |= 64;
  if (IsThemed()) flags |= 0x200;
  return flags;
}

uint8_t TOWDCustomButton::FaceState() const {
  // The order sets the priority: disabled beats pressed, and pressed beats hot. dropping_ keeps
  // the pressed face for as long as the menu is open.
  if (!isEnabled()) return fsDisabledFace;
  if (isDown() || dropping_) return fsPressedFace;
  return hot_ ? fsHotFace : fsNormalFace;
}

QPoint TOWDCustomButton::DropDownPoint() const {
  // For a button of 75 by 25 with an indent of 4, the menu opens at (4, 25) below it or at (75, 4)
  // beside it.
  return DropDownRight ? QPoint(width(), DropDownIndent) : QPoint(DropDownIndent, height());
}

void TOWDCustomButton::Click() {
  // The dropping_ test keeps a click that arrives while the menu is open from opening it a second
  // time. A button with a menu does not set the modal result on the click that opens it.
  if (menu_ && !dropping_) {
    if (OnClick) OnClick(this);
    DropDown();
    return;
  }
  // Set before OnClick runs, so the handler finds the result in place and can still change it.
  if (modalResult_ != 0)
    if (TOWDForm* form = OWDParentForm(this)) form->SetModalResult(modalResult_);
  if (OnClick) OnClick(this);
}

void TOWDCustomButton::DropDown() {
  if (!hasFocus()) setFocus(Qt::OtherFocusReason);
  dropping_ = true;
  setDown(true);
  // Shows the pressed face at once, before the handler and the menu take over.
  repaint();
  // Runs before the menu is shown, so the handler can still prepare it; menu_ is tested again
  // afterwards.
  if (OnDropDown) OnDropDown(this);
  // exec runs its own event loop, in which a menu command may delete this button. Without the
  // check the lines after it would write to freed memory.
  QPointer<TOWDCustomButton> alive(this);
  if (menu_) menu_->exec(mapToGlobal(DropDownPoint()));
  if (!alive) return;
  // The press that closed the menu over the button must not open it again.
  swallowPress_ = true;
  // The queued call runs only after control returns to the event loop, so a press handled before
  // then is swallowed and later ones work normally. With the button as context, the call is
  // dropped if the button is deleted first.
  QMetaObject::invokeMethod(this, [this] { swallowPress_ = false; }, Qt::QueuedConnection);
  dropping_ = false;
  setDown(false);
  update();
}

void TOWDCustomButton::paintEvent(QPaintEvent*) {
  const int w = width(), h = height();
  if (w <= 0 || h <= 0) return;
  QPainter p(this);
  // Everything is drawn into an image that reaches the screen in one step, so no half-drawn button
  // shows.
  QImage image = DeviceImage(w, h, PaintRatio(p), QImage::Format_RGB32);
  Canvas canvas(image);
  const uint8_t state = FaceState();
  const bool themed = IsThemed();
  const Rect whole{0, 0, w, h};
  canvas.Brush().SetColor(color_);
  canvas.FillRect(whole);
  const bool seeThrough =
      themed || buttonStyle_ == ubsExplorer || buttonStyle_ == ubsExplorerColored || buttonStyle_ == ubsOfficeTransp;
  if (seeThrough)
    if (IOWDBackground* provider = OWDBackgroundProvider(this))
      if (Bitmap* picture = provider->GetBackgroundBitmap()) {
        // The position within the parent is the starting point, which the provider may adjust to
        // find the matching part of its picture.
        QPoint origin = pos();
        provider->GetBackgroundOffset(origin);
        OWDCopyPicture(canvas, whole, *picture, origin, color_);
      }
  // Stays empty without a theme, which makes the pointer passed to the face drawing null.
  std::optional<ThemeHandle> theme;
  if (themed) theme = OpenThemeData(ThemeClassOf(buttonStyle_));
  Rect r = whole;
  OWDDrawButtonFace(canvas, r, hot_, theme ? &*theme : nullptr, color_, FaceFlags(), state, buttonStyle_);
  // The combo style shows neither glyph nor caption, and its arrow is drawn here only when no
  // theme is in use.
  if (buttonStyle_ != ubsCombo) {
    canvas.SetFont(font_);
    // The caption's colour as one that reads on the button's face.
    if (isEnabled()) canvas.Font().SetColor(TextInk(font_.Color(), color_));
    const unsigned format = DT_CENTER | DT_VCENTER | (multiLine_ ? DT_WORDBREAK : DT_SINGLELINE);
    Rect textRect, glyphRect;
    glyph_.Draw(canvas, useCaption_ ? text() : QString(), r, state, format, isEnabled() ? 2 : 0, &layout_, multiLine_,
                &fontFX_, textRect, glyphRect);
  } else if (!themed) {
    // Centres an arrow 7 wide and 4 high: in a rectangle of 75 by 25 it starts 34 from the left
    // and 10 from the top.
    OWDDrawArrow(canvas, r.Left + (r.Width() - 7) / 2, r.Top + (r.Height() - 4) / 2, 4, hot_ ? clHighlight : clBlack,
                 true, isEnabled());
  }
  p.drawImage(0, 0, image);
}

void TOWDCustomButton::enterEvent(QEnterEvent* e) {
  QPushButton::enterEvent(e);
  // Must be asked before hot_ is set, since a hot face is no longer the normal one. A disabled or
  // pressed button does not report the mouse entering.
  if (FaceState() == fsNormalFace && OnMouseEnter) OnMouseEnter(this);
  hot_ = true;
  repaint();
}

void TOWDCustomButton::leaveEvent(QEvent* e) {
  QPushButton::leaveEvent(e);
  if (OnMouseExit) OnMouseExit(this);
  hot_ = false;
  repaint();
  if (HideHint) QToolTip::hideText();
}

void TOWDCustomButton::mousePressEvent(QMouseEvent* e) {
  if (swallowPress_) {
    // The flag covers one press only.
    swallowPress_ = false;
    e->accept();
    return;
  }
  QPushButton::mousePressEvent(e);
  // Tested after the base class has handled the press, so isDown tells whether it took effect. A
  // repeat that is already running is kept.
  if (e->button() == Qt::LeftButton && RepeatedClick && !repeat_ && isDown())
    repeat_ = std::make_unique<TOWDTimer>(RepeatingDelay, UseGlobalTimer, true, [this](Persistent*) { RepeatTick(); });
}

void TOWDCustomButton::mouseReleaseEvent(QMouseEvent* e) {
  // Stopped before the base class turns the release into its own click, so no tick can follow that
  // click.
  if (e->button() == Qt::LeftButton) StopRepeat();
  QPushButton::mouseReleaseEvent(e);
}

// The second press of a quick pair counts as an ordinary press, with the same swallowing and
// repeat.
void TOWDCustomButton::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }

void TOWDCustomButton::RepeatTick() {
  if (!repeat_) return;
  // A release that never reached the button (a popup took it) ends the repeat and the press.
  if (!(OWDMouseButtonsDown() & Qt::LeftButton)) {
    StopRepeat();
    // An open menu keeps the button down until DropDown itself releases it.
    if (!dropping_) setDown(false);
    return;
  }
  // isDown: held and over the button.
  if (!isDown()) return;
  // The first wait is RepeatingDelay and the later ones RepeatingInterval: with 400 and 100,
  // clicks come at 400, 500 and 600. While the mouse is off the button the timer runs on without
  // clicking.
  repeat_->SetInterval(RepeatingInterval);
  // Comes last because the handler may end the repeat, after which repeat_ is null.
  Click();
}

void TOWDCustomButton::StopRepeat() { repeat_.reset(); }

bool TOWDCustomButton::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
      // A hidden or inactive window may never see the release, so the repeat must not wait for it.
      StopRepeat();
      break;
    case QEvent::EnabledChange:
      if (!isEnabled()) StopRepeat();
      break;
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
      update();
      break;
    default:
      break;
  }
  return QPushButton::event(e);
}

TOWDUserButtonStyle OWDReadOldButtonStyle(std::string_view identifier) {
  if (identifier == "nbsAutoDetect" || identifier == "nbsWin40") return ubsWin40;
  if (identifier == "nbsWin31") return ubsWin31;
  // Any other name is refused instead of falling back to a default, and the message names it.
  throw EOWDError("Invalid property value: " + std::string(identifier));
}

void OWDReadButtonExtStyle(TOWDCustomButton& button, std::string_view identifier) {
  // Both values start from the button's present state, so whatever the reader leaves alone stays
  // as it was. The setters run only after it returns, so an exception from it leaves the button
  // unchanged.
  TOWDUserButtonStyle style = button.ButtonStyle();
  bool xp = button.CtlXP();
  OWDReadButtonStyle(identifier, style, xp);
  button.SetButtonStyle(style);
  if (xp != button.CtlXP()) button.SetCtlXP(xp);
}
