/*
 * Shows and scrolls the text of a single-line edit and lays out its user buttons. The engine holds
 * the text and the caret; MakeDisplayText derives displayText_, which the measuring, hit-testing
 * and painting code uses, so it has to be rebuilt before a change is redrawn. TextOrigin and
 * scrollOffset_ place the text, and UpdateView moves scrollOffset_ to keep the caret inside
 * drawArea_. Changes to the buttons' width or style queue an event that recomputes the text area.
 * A completion list, if there is one, is given the text after changes, on Enter and on leaving.
 */
#include "widgets/editors/OWDCustomEdit.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <algorithm>

#include "widgets/core/OWDGraph.h"
#include "widgets/core/OWDText.h"

namespace {

// The queued re-layout of the user buttons.
QEvent::Type ButtonLayoutEvent() {
  static const auto type = QEvent::Type(QEvent::registerEventType());
  return type;
}

}  // namespace

TOWDCustomEdit::TOWDCustomEdit(QWidget* parent) : TOWDBaseEdit(parent), customButtons_(this, true) {
  AdjustTextArea();
}

TOWDCustomEdit::~TOWDCustomEdit() { AsComponent()->Destroying(); }

// ---- display ----

void TOWDCustomEdit::MakeDisplayText() {
  const std::string& t = engine_.Text();
  // One mask character per byte keeps the engine's positions valid in the displayed text.
  displayText_ = passwordChar_ ? std::string(t.size(), passwordChar_) : t;
}

void TOWDCustomEdit::EmSetPasswordChar(char c) {
  if (passwordChar_ == c) return;
  passwordChar_ = c;
  // The text is the same, but this rebuilds the displayed form and with it the widths.
  DoChange(engine_.Caret());
}

int TOWDCustomEdit::TextOrigin() {
  const int w = TextWidthOf(displayText_);
  switch (Alignment()) {
    case taRightJustify: return drawArea_.Right - w;
    case taCenter: return drawArea_.Left + (drawArea_.Right - drawArea_.Left - w) / 2;
    default: return drawArea_.Left;
  }
}

int TOWDCustomEdit::XOfPosition(int pos) {
  // Positions run from 1 to one past the last byte, where the caret stands after the text; the
  // clamp also keeps substr within range.
  pos = std::clamp(pos, 1, int(displayText_.size()) + 1);
  return TextOrigin() + TextWidthOf(displayText_.substr(0, size_t(pos - 1))) - scrollOffset_;
}

int TOWDCustomEdit::CharPosFromX(int x) {
  const int origin = TextOrigin();
  const int n = int(displayText_.size());
  for (int i = 1; i <= n; ++i) {
    const int upTo = TextWidthOf(displayText_.substr(0, size_t(i)));
    const int half = TextWidthOf(displayText_.substr(size_t(i - 1), 1)) / 2;
    // Compares x with the middle of each character: with characters 10 wide starting at 0, x = 14
    // gives position 2 and x = 16 gives 3.
    if (origin + upTo - scrollOffset_ - half >= x) return i;
  }
  return n + 1;
}

int TOWDCustomEdit::CaretDepth() const {
  const TOWD3DCaption& fx = const_cast<TOWDCustomEdit*>(this)->Font3D();
  // Pixels the caret moves right for the 3D style; an extrusion counts only when it is oriented to
  // the left.
  int d = 0;
  switch (fx.Style()) {
    case tdSunken:
    case tdSunkenShadow: d = fx.ShadowDepth(); break;
    case tdRaised:
    case tdRaisedShadow: d = fx.LightDepth(); break;
    case tdExtrude:
    case tdExtrudeEnh:
      if (fx.Orientation() == toBottomLeft || fx.Orientation() == toTopLeft) d = fx.ShadowDepth();
      break;
    default: break;
  }
  return d;
}

int TOWDCustomEdit::CaretX() { return XOfPosition(engine_.Caret()) + CaretDepth() - 1; }

void TOWDCustomEdit::UpdateView() {
  if (!hasFocus() || !CaretShown()) return;
  int x = CaretX();
  if (x > drawArea_.Right) {
    // With an area of 2 to 102 and the caret at 110, the offset grows by 12 and the caret lands at
    // 98.
    scrollOffset_ += x - drawArea_.Right + drawArea_.Left + 2;
    RedrawFrom(-1);
  } else if (x < drawArea_.Left && scrollOffset_ != 0) {
    // The caret at -8 with an area starting at 2 scrolls back by 12, to 4; the offset stops at 0.
    scrollOffset_ = std::max(0, scrollOffset_ - (std::abs(x) + drawArea_.Left + 2));
    RedrawFrom(-1);
  }
  // Measured again, as scrolling may have moved it.
  x = CaretX();
  int y = drawArea_.Top;
  const int th = TextHeight();
  if (caret_.Style() == csUnder) y += th - 3;
  if (caret_.Style() == csUnderBlock) y += th - caret_.Height() - 2;
  PlaceCaret(x, y);
}

void TOWDCustomEdit::RedrawFrom(int position) {
  if (IsUpdating() || IsLoading()) return;
  if (position < 0) {
    update();
    return;
  }
  UpdateFromX(std::max(0, XOfPosition(position) - 1));
}

void TOWDCustomEdit::PaintText(Canvas& canvas) {
  canvas.SetFont(EffectiveFont());
  const Rect clip = drawArea_;
  const int x = TextOrigin() - scrollOffset_;
  const int th = TextHeight();
  const int selStart = engine_.SelStart(), selLength = engine_.SelLength();
  Rect sel;
  const bool showSel = selLength > 0 && (hasFocus() || (!HideSelection() && !SelectionHidden()));
  if (showSel) {
    sel = {XOfPosition(selStart), clip.Top, XOfPosition(selStart + selLength), std::min(clip.Bottom, clip.Top + th)};
    // A selection can reach beyond the visible part of a scrolled text.
    sel.Left = std::max(sel.Left, clip.Left);
    sel.Right = std::min(sel.Right, clip.Right);
    if (!sel.IsEmpty()) {
      canvas.Brush().SetStyle(bsSolid);
      canvas.Brush().SetColor(HighlightBack());
      canvas.FillRect(sel);
    }
  }
  if (displayText_.empty()) return;
  const QString text = OWDToQString(displayText_);
  const unsigned format = DT_LEFT | DT_SINGLELINE | DT_NOPREFIX;
  Rect r{x, clip.Top, x + TextWidthOf(displayText_) + 16, clip.Bottom};
  canvas.Brush().SetStyle(bsClear);
  canvas.Font().SetColor(EffectiveFont().Color());
  TOWD3DCaption* fx = &Font3D();
  OWDDraw3DText(canvas, text, fx, &clip, (isEnabled() ? 2u : 0u) | 8u, format, r);
  if (showSel && !sel.IsEmpty()) {
    // The selected part is drawn a second time over the first pass, clipped to the selection. It
    // needs the same rectangle, format and letter spacing, or the two layers would not coincide.
    canvas.SetTextCharacterExtra(fx->Tracing());
    canvas.SelectClipRect(sel);
    canvas.Brush().SetStyle(bsClear);
    canvas.Font().SetColor(HighlightText());
    Rect t = r;
    canvas.DrawTextEx(text, t, format);
    canvas.SelectClipRgn(std::nullopt);
    canvas.SetTextCharacterExtra(0);
  }
}

// ---- engine operations ----

void TOWDCustomEdit::TextReplaced() {
  MakeDisplayText();
  // The old offset belongs to the old text; UpdateView scrolls again if the caret needs it.
  scrollOffset_ = 0;
  RedrawFrom(-1);
  UpdateView();
}

bool TOWDCustomEdit::BackspaceWidens() {
  // The cast gives null for no companion or one without this interface, and the answer is then
  // false.
  auto* w = dynamic_cast<IEditCompanionWidening*>(linked_.data());
  return w && w->WidensBackspace();
}

void TOWDCustomEdit::DoChange(int at) {
  // Goes before the base call, so that any measuring done there uses the new text.
  MakeDisplayText();
  if (displayText_.empty()) scrollOffset_ = 0;
  TOWDBaseEdit::DoChange(at);
}

void TOWDCustomEdit::AfterChange() {
  UpdateView();
  if (TOWDEditCompletionList* list = CompletionList()) list->CompleteText(*this, Text());
}

// ---- buttons ----

void TOWDCustomEdit::AdjustForButtons(Rect& r) {
  const int n = customButtons_.Count();
  // With a right edge of 200 and two buttons 17 wide, the text ends at 165 and the buttons start
  // at 166 and 183. The one pixel goes even without buttons.
  r.Right -= n * customButtonWidth_ + 1;
  const int top = (Bevel().Mode() == bmWindows && !IsThemed()) ? 0 : r.Top;
  for (int i = 0; i < n; ++i) {
    TOWDSpeedButton* b = customButtons_.Items(i)->Button();
    if (!b) continue;
    b->SetButtonStyle(customButtonsStyle_);
    b->SetBounds(r.Right + 1 + i * customButtonWidth_, top, customButtonWidth_, r.Height());
  }
}

void TOWDCustomEdit::QueueButtonLayout() {
  // Several changes in a row share one pending layout.
  if (layoutQueued_) return;
  layoutQueued_ = true;
  QCoreApplication::postEvent(this, new QEvent(ButtonLayoutEvent()));
}

bool TOWDCustomEdit::event(QEvent* e) {
  if (e->type() == ButtonLayoutEvent()) {
    // Cleared first, so a request made during the layout is queued anew.
    layoutQueued_ = false;
    AdjustTextArea();
    RedrawFrom(-1);
    UpdateView();
    return true;
  }
  return TOWDBaseEdit::event(e);
}

void TOWDCustomEdit::CustomButtonClick(TOWDSpeedButton*, int index) { DoCustomButtonClick(index); }

void TOWDCustomEdit::DoCustomButtonClick(int index) {
  if (OnCustomButtonClick) OnCustomButtonClick(this, index);
}

void TOWDCustomEdit::SetCustomButtonWidth(int width) {
  if (customButtonWidth_ == width) return;
  customButtonWidth_ = width;
  if (parentWidget()) QueueButtonLayout();
}

void TOWDCustomEdit::SetCustomButtonsStyle(TOWDUserButtonStyle style) {
  if (customButtonsStyle_ == style) return;
  customButtonsStyle_ = style;
  if (!IsLoading() && !IsUpdating()) QueueButtonLayout();
}

void TOWDCustomEdit::SetCustomButtonParentCtlXP(bool on) {
  if (customButtonParentCtlXP_ == on) return;
  customButtonParentCtlXP_ = on;
  // Turning it off leaves the buttons as they are.
  if (!on) return;
  for (int i = 0; i < customButtons_.Count(); ++i) customButtons_.Items(i)->SetCtlXP(GetCtlXP());
}

void TOWDCustomEdit::SetCtlXP(bool on) {
  TOWDBaseEdit::SetCtlXP(on);
  if (customButtonParentCtlXP_)
    for (int i = 0; i < customButtons_.Count(); ++i) customButtons_.Items(i)->SetCtlXP(on);
}

void TOWDCustomEdit::ThemeChanged() {
  TOWDBaseEdit::ThemeChanged();
  if (customButtonParentCtlXP_)
    for (int i = 0; i < customButtons_.Count(); ++i) customButtons_.Items(i)->SetCtlXP(GetCtlXP());
}

// ---- size ----

void TOWDCustomEdit::SetAutoSize(bool on) {
  if (autoSize_ == on) return;
  autoSize_ = on;
  AdjustHeight();
}

void TOWDCustomEdit::AdjustHeight() {
  if (!autoSize_) return;
  // A one-pixel image gives the font's measures without a visible window.
  QImage img(1, 1, QImage::Format_RGB32);
  Canvas c(img);
  c.SetFont(EffectiveFont());
  // A text height of 16 gives 20, so 25 with a Windows bevel or 24 with another bevel 2 wide.
  const int h = c.TextHeight(QStringLiteral("Qp")) * 5 / 4;
  const int height = Bevel().Mode() == bmWindows ? h + 5 : h + 2 * Bevel().GetTotalWidth();
  const int width = std::max(Width(), customButtons_.Count() * customButtonWidth_ + 30);
  SetBounds(Left(), Top(), width, height);
}

void TOWDCustomEdit::FontChanged() {
  TOWDBaseEdit::FontChanged();
  AdjustHeight();
}

void TOWDCustomEdit::Loaded() {
  TOWDBaseEdit::Loaded();
  AdjustHeight();
}

// ---- keys and focus ----

void TOWDCustomEdit::KeyDown(int& key, TShiftState shift) {
  // A single line has no up or down; key is a reference, so the base sees the changed key.
  if (key == Qt::Key_Up) key = Qt::Key_Left;
  if (key == Qt::Key_Down) key = Qt::Key_Right;
  TOWDBaseEdit::KeyDown(key, shift);
  if (key == Qt::Key_Return || key == Qt::Key_Enter) HandCompanionText(TOWDEditCompletionList::aoAddOnEnter);
}

void TOWDCustomEdit::focusOutEvent(QFocusEvent* e) {
  TOWDBaseEdit::focusOutEvent(e);
  // A popup takes the focus without the user leaving the edit, so nothing is added then.
  if (e->reason() != Qt::PopupFocusReason) HandCompanionText(TOWDEditCompletionList::aoAddOnExit);
}

void TOWDCustomEdit::HandCompanionText(unsigned option) {
  TOWDEditCompletionList* list = CompletionList();
  if (list && (list->addOptions & option)) list->AddEntry(*this, Text());
}

// ---- the completion list's view ----

QString TOWDCustomEdit::Text() const { return OWDToQString(engine_.Text()); }

void TOWDCustomEdit::SetTextAndSelection(const QString& text, int start, int length) {
  SetEditText(text);
  // start counts from 0 and the edit's positions from 1; the text goes in first because the
  // positions refer to it.
  SetCaretPos(start + 1);
  SetSelStart(start + 1);
  SetSelLength(length);
}

QRect TOWDCustomEdit::ScreenRect() const { return QRect(mapToGlobal(QPoint(0, 0)), size()); }

QFont TOWDCustomEdit::EditFont() const { return EffectiveFont().ToQFont(); }
