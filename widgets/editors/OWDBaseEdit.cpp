/*
 * Puts a window around EditEngine, which holds the text, caret, selection and undo history and
 * calls back through the host methods here for repaints, events, clipboard and key state. Editing
 * calls go to the engine, and a change it makes returns through DoChange, which repaints, fires
 * events and validates. Layout runs from the client rectangle through bevel and buttons to
 * textArea_ and drawArea_, and must be redone when one of these changes. Painting lays background,
 * border and text into a canvas, with the caret on top. An attached label is a separate widget
 * that follows this control's geometry, enabled state and visibility.
 */
#include "widgets/editors/OWDBaseEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDText.h"
#include "widgets/core/OWDVldBase.h"

namespace {

// The private re-layout of the attached label.
QEvent::Type LabelLayoutEvent() {
  // Registered on the first call and kept, so that PostLabelLayout and event() compare the same
  // number.
  static const auto type = QEvent::Type(QEvent::registerEventType());
  return type;
}

}  // namespace

std::optional<char> OWDEditByte(QChar c) {
  const std::string b = OWDFromQString(QString(c));
  if (b.size() != 1 || (b[0] == '?' && c != QLatin1Char('?'))) return std::nullopt;
  return b[0];
}


TOWDBaseEdit::TOWDBaseEdit(QWidget* parent)
    : TOWDCustomBevelPanel(parent), engine_(*this), caret_(this), font3D_() {
  SetControlStyle(ControlStyle() & ~(csAcceptsControls | csSetCaption));
  SetHeight(21);
  // The 3D font reports through the same method as the other parts; StateChanged tells it apart by
  // its address.
  font3D_.OnChange = [this](Persistent*) { StateChanged(&font3D_); };
  Bevel().SetMode(bmWindows);
  caret_.SetOption(1, 1);
  SetCursor(Qt::IBeamCursor);
  SetColor(clWindow);
  SetTabStop(true);
  setAttribute(Qt::WA_InputMethodEnabled);
  // An opaque widget is not erased by Qt before painting, which holds only while the background is
  // filled here; StateChanged keeps the attribute in step.
  setAttribute(Qt::WA_OpaquePaintEvent, !Transparent());
  AdjustTextArea();
}

TOWDBaseEdit::~TOWDBaseEdit() {
  AsComponent()->Destroying();
  timer_.reset();
  // The handler captures this, so it is detached before the members are destroyed.
  font3D_.OnChange = nullptr;
  if (validator_) validator_->RemoveFreeNotification(AsComponent());
}

// ---- text ----

const std::string& TOWDBaseEdit::GetText() {
  // The engine answers by value, so a member keeps the text alive for the returned reference; the
  // next call overwrites it. This read fires the engine's TextRead hook, which is why code in this
  // class uses engine_.Text() instead.
  textCache_ = engine_.GetText();
  return textCache_;
}

void TOWDBaseEdit::SetEditText(const std::string& text) { engine_.SetText(text); }

QString TOWDBaseEdit::Text() { return OWDToQString(GetText()); }

void TOWDBaseEdit::SetEditText(const QString& text) {
  std::string bytes;
  // Characters without a byte are left out, not replaced, so the stored text can be shorter than
  // the one given.
  for (QChar c : text)
    if (auto b = OWDEditByte(c)) bytes += *b;
  SetEditText(bytes);
}

void TOWDBaseEdit::SetIntProp(int index, int value) { engine_.SetInteger(index, value); }

// Uses the same indexes as SetBoolProp; an index without a flag, such as 3, reads as false and is
// ignored when set.
bool TOWDBaseEdit::GetBoolProp(int index) const {
  switch (index) {
    case 0: return hideSelection_;
    case 1: return engine_.ReadOnly();
    case 2: return engine_.Modified();
    case 4: return autoSelect_;
    case 5: return engine_.OEMConvert();
    case 6: return focusOnMouseAbove_;
    default: return false;
  }
}

void TOWDBaseEdit::SetBoolProp(int index, bool value) {
  switch (index) {
    case 0: hideSelection_ = value; break;
    case 1:
      if (engine_.ReadOnly() == value) return;
      engine_.SetReadOnly(value);
      // The themed frame is drawn with the read-only state, so it has to be painted again.
      if (IsThemed()) Invalidate();
      break;
    case 2: engine_.SetModified(value); break;
    case 4: autoSelect_ = value; break;
    case 5: engine_.SetOEMConvert(value); break;
    case 6: focusOnMouseAbove_ = value; break;
    default: break;
  }
}

void TOWDBaseEdit::SetAlignment(TAlignment alignment) {
  if (alignment_ == alignment) return;
  alignment_ = alignment;
  // The old offset belongs to the old alignment and is dropped before position and view are worked
  // out again.
  scrollOffset_ = 0;
  TextPositionChanged();
  RedrawFrom(-1);
  UpdateView();
}

void TOWDBaseEdit::SetHighlightText(TColor c) {
  if (highlightText_ == c) return;
  highlightText_ = c;
  Invalidate();
}

void TOWDBaseEdit::SetHighlightBack(TColor c) {
  if (highlightBack_ == c) return;
  highlightBack_ = c;
  Invalidate();
}

void TOWDBaseEdit::SetEditOptions(uint8_t options) {
  if (editOptions_ == options) return;
  editOptions_ = options;
  // Bit 1 of the options changes the vertical inset of drawArea_, so the layout comes before the
  // repaint.
  AdjustTextArea();
  Invalidate();
}

// ---- validation ----

void TOWDBaseEdit::SetValidator(TOWDValidationEntity* validator) {
  if (validator_ == validator) return;
  // The free notification moves along with the pointer; through it Notification clears validator_
  // when the validator is destroyed first. Null just detaches.
  if (validator_) validator_->RemoveFreeNotification(AsComponent());
  validator_ = validator;
  if (validator_) validator_->FreeNotification(AsComponent());
}

void TOWDBaseEdit::ReportValidation(int level) {
  validationError_ = level > 0;
  // Fires for level 0 as well, so a handler also hears when validationError_ goes back to false.
  if (OnValidationError) OnValidationError(this, level);
}

void TOWDBaseEdit::Change() {
  // The handler runs first, so the validator judges the text as the handler leaves it.
  if (OnChange) OnChange(this);
  if (validator_) ReportValidation(validator_->ValidateText(OWDToQString(engine_.Text())));
}

void TOWDBaseEdit::Notification(Component* component, Component::Operation operation) {
  TOWDCustomBevelPanel::Notification(component, operation);
  if (operation == Component::Operation::Remove && component == validator_) validator_ = nullptr;
}

// ---- attached label ----

void TOWDBaseEdit::SetLabel(QWidget* label) {
  if (label_ == label) return;
  label_ = label;
  PlaceLabel();
  // Once more from the event loop, when the label has taken its own size.
  PostLabelLayout();
}

void TOWDBaseEdit::SetLabelPosition(int position) {
  position = std::clamp(position, 0, 3);
  if (labelPosition_ == position) return;
  labelPosition_ = position;
  PlaceLabel();
}

void TOWDBaseEdit::SetLabelGap(int gap) {
  if (labelGap_ == gap) return;
  labelGap_ = gap;
  PlaceLabel();
}

void TOWDBaseEdit::SetLabelSizing(bool on) {
  if (labelSizing_ == on) return;
  labelSizing_ = on;
  PlaceLabel();
}

// Does nothing while loading; Loaded places the label afterwards. The size is settled before the
// position, because above and left subtract it: with the edit's top at 50, a label 13 high and a
// gap of 4, lpAbove gives y = 33. With labelSizing_ a label at the side takes the edit's height,
// one above or below its width.
void TOWDBaseEdit::PlaceLabel() {
  if (!label_ || IsLoading()) return;
  auto* control = dynamic_cast<Control*>(label_.data());
  QRect g(label_->geometry());
  int w = g.width(), h = g.height();
  if (labelSizing_) {
    if (labelPosition_ == lpLeft || labelPosition_ == lpRight)
      h = Height();
    else
      w = Width();
  }
  int x = Left(), y = Top();
  switch (labelPosition_) {
    case lpAbove: y = Top() - h - labelGap_; break;
    case lpBelow: y = Top() + Height() + labelGap_; break;
    case lpLeft: x = Left() - w - labelGap_; break;
    default: x = Left() + Width() + labelGap_; break;
  }
  if (control)
    control->SetBounds(x, y, w, h);
  else
    label_->setGeometry(x, y, w, h);
}

void TOWDBaseEdit::PostLabelLayout() {
  // One queued event is enough for several requests; event() clears the flag when it arrives, so a
  // later request can post again.
  if (!label_ || labelLayoutQueued_) return;
  labelLayoutQueued_ = true;
  QCoreApplication::postEvent(this, new QEvent(LabelLayoutEvent()));
}

void TOWDBaseEdit::moveEvent(QMoveEvent* e) {
  TOWDCustomBevelPanel::moveEvent(e);
  PlaceLabel();
}

void TOWDBaseEdit::changeEvent(QEvent* e) {
  TOWDCustomBevelPanel::changeEvent(e);
  if (!label_) return;
  switch (e->type()) {
    case QEvent::EnabledChange: label_->setEnabled(isEnabled()); break;
    case QEvent::LayoutDirectionChange: label_->setLayoutDirection(layoutDirection()); break;
    default: break;
  }
}

void TOWDBaseEdit::Loaded() {
  TOWDCustomBevelPanel::Loaded();
  AdjustTextArea();
  PlaceLabel();
}

// ---- messages ----

uint32_t TOWDBaseEdit::EmGetSel(int* start, int* end) const { return engine_.EmGetSel(start, end); }

void TOWDBaseEdit::EmReplaceSel(bool canUndo, const std::string& text) { engine_.EmReplaceSel(canUndo, text); }

bool TOWDBaseEdit::EmUndo() {
  Undo();
  return engine_.CanUndo();
}

// The index counts from 0 and is clamped, so the text length gives the place just after the last
// character. With 40 pixels of text before it, drawArea_ starting at 3 and a scroll offset of 10,
// x is 33.
QPoint TOWDBaseEdit::EmPosFromChar(int index) {
  const std::string& t = engine_.Text();
  index = std::clamp(index, 0, int(t.size()));
  return {TextWidthOf(t.substr(0, size_t(index))) + drawArea_.Left - scrollOffset_, 0};
}

uint32_t TOWDBaseEdit::EmCharFromPos(QPoint p) {
  // Character in the low word, line in the high word. Each is cut to 16 bits first, so that the
  // sign bits of a negative value cannot spill into the other half.
  return uint32_t(uint16_t(CharFromPoint(p))) | uint32_t(uint16_t(LineFromPoint(p))) << 16;
}

void TOWDBaseEdit::WmPaste() {
  if (engine_.InputEnabled()) PasteFromClipboard();
}

// ---- editing ----

void TOWDBaseEdit::SelectAll() { engine_.SelectAll(); }
void TOWDBaseEdit::ClearAll() { engine_.ClearAll(); }
void TOWDBaseEdit::DeleteSelection() { engine_.DeleteSelection(); }
void TOWDBaseEdit::CopyToClipboard() { engine_.CopyToClipboard(); }
void TOWDBaseEdit::CutToClipboard() { engine_.CutToClipboard(); }
void TOWDBaseEdit::PasteFromClipboard() { engine_.PasteFromClipboard(); }
void TOWDBaseEdit::Undo() { engine_.Undo(); }
void TOWDBaseEdit::ClearUndo() { engine_.ClearUndo(); }
int TOWDBaseEdit::GetSelTextBuf(char* buffer, int size) const { return engine_.GetSelTextBuf(buffer, size); }

// ---- host ----

void TOWDBaseEdit::DoChange(int at) {
  // Inside an update bracket a change neither repaints nor fires events nor validates; EndUpdate
  // repaints everything once the bracket closes.
  if (IsUpdating()) return;
  // Starts at whichever comes first, so a change at 8 with the caret at 5 repaints from 5.
  RedrawFrom(std::min(at, engine_.Caret()));
  if (!IsLoading() && OnTextChangedAt) OnTextChangedAt(this, at);
  Change();
}

void TOWDBaseEdit::CaretMoved() {
  UpdateView();
  if (OnCursorPosChanged) OnCursorPosChanged(this);
}

void TOWDBaseEdit::ModifiedChanged() {
  if (OnModified) OnModified(this);
}

uint8_t TOWDBaseEdit::KeyState() const {
  TOWDApplication* app = OWDApplication();
  // Without an application object the state reads as insert mode with no modifier held, and
  // SetKeyState drops what it is given.
  return app ? app->KeyState() : 1;
}

void TOWDBaseEdit::SetKeyState(uint8_t state) {
  if (TOWDApplication* app = OWDApplication()) app->SetKeyState(state);
}

std::string TOWDBaseEdit::ClipboardText() {
  QClipboard* cb = QGuiApplication::clipboard();
  if (!cb) return {};
  const QString text = cb->text();
  // Line breaks of any kind become the CR LF pairs the engine steps over.
  std::string bytes;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      // Steps over the LF of a CR LF pair, which would otherwise count as a second break. A lone
      // CR or LF gives one pair too.
      if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
      bytes += "\r\n";
    } else if (auto b = OWDEditByte(c)) {
      bytes += *b;
    }
  }
  return bytes;
}

void TOWDBaseEdit::SetClipboardText(const std::string& text) {
  QClipboard* cb = QGuiApplication::clipboard();
  if (!cb) return;
  std::string lf;
  for (size_t i = 0; i < text.size(); ++i) {
    // Drops a CR only when an LF follows, so "a\r\nb" becomes "a\nb" while a lone CR stays.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lf += text[i];
  }
  cb->setText(OWDToQString(lf));
}

void TOWDBaseEdit::MoveToNextControl() { focusNextChild(); }

void TOWDBaseEdit::KeyPress(char& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

// ---- layout ----

void TOWDBaseEdit::AdjustForBevel(Rect& r) {
  if (Bevel().Mode() == bmWindows && IsThemed()) {
    QStyleOptionFrame o;
    o.initFrom(this);
    o.rect = r.ToQRect();
    o.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, this);
    const QRect c = style()->subElementRect(QStyle::SE_LineEditContents, &o, this);
    // QRect's right and bottom are the last pixels inside, Rect's are one past them: a left of 2
    // and a width of 96 give right() 97 and Right 98. An invalid answer leaves r as it was.
    if (c.isValid()) r = {c.left(), c.top(), c.right() + 1, c.bottom() + 1};
    return;
  }
  r = Bevel().GetInnerRect(r);
}

// textArea_ is what bevel and buttons leave; drawArea_ lies one pixel inside it at the sides, and
// also at top and bottom unless option bit 1 is set. A textArea_ of 2, 2, 98, 19 gives 3, 3, 97,
// 18, or 3, 2, 97, 19 with the bit. TextAreaAdjusted comes last, when both are set.
void TOWDBaseEdit::AdjustTextArea() {
  Rect r = ClientRect();
  AdjustForBevel(r);
  textArea_ = r;
  AdjustForButtons(textArea_);
  const int dy = (editOptions_ & 1) ? 0 : 1;
  drawArea_ = {textArea_.Left + 1, textArea_.Top + dy, textArea_.Right - 1, textArea_.Bottom - dy};
  TextAreaAdjusted();
}

void TOWDBaseEdit::AdjustTextAreaBuffered() { AdjustTextArea(); }

int TOWDBaseEdit::TextHeight() {
  // The one-pixel image only carries the font for measuring, so this works outside a paint event.
  QImage img(1, 1, QImage::Format_RGB32);
  Canvas c(img);
  c.SetFont(EffectiveFont());
  int h = c.TextHeight(QStringLiteral("Qp"));
  const TOWDThreeDStyle s = font3D_.Style();
  if (s == tdSunkenShadow || s == tdRaisedShadow || s == tdShadow) h += font3D_.ShadowDepth();
  return h;
}

int TOWDBaseEdit::TextWidthOf(const std::string& text) {
  if (text.empty()) return 0;
  QImage img(1, 1, QImage::Format_RGB32);
  Canvas c(img);
  c.SetFont(EffectiveFont());
  // The tracing must be part of the width, since EmPosFromChar turns widths into positions.
  c.SetTextCharacterExtra(font3D_.Tracing());
  return c.TextWidth(OWDToQString(text));
}

void TOWDBaseEdit::UpdateFromX(int x) {
  const int ring = RingWidth();
  if (x <= 0) {
    update();
    return;
  }
  // x is a client coordinate, while Qt counts from the widget's edge, a ring further out: x 10
  // with a ring of 2 in a width of 100 updates 12 up to the right edge.
  update(QRect(x + ring, 0, width() - x - ring, height()));
}

void TOWDBaseEdit::resizeEvent(QResizeEvent* e) {
  TOWDCustomBevelPanel::resizeEvent(e);
  if (hasFocus())
    AdjustTextAreaBuffered();
  else
    AdjustTextArea();
  PlaceLabel();
  UpdateView();
}

void TOWDBaseEdit::FontChanged() {
  TOWDCustomBevelPanel::FontChanged();
  // Only a caret of the default style takes its height from the font.
  if (caret_.Style() == csDefault) caret_.SetDefaultHeight(TextHeight());
  UpdateView();
}

void TOWDBaseEdit::StateChanged(Persistent* sender) {
  // The 3D font touches neither border nor transparency, so it skips the layout that other senders
  // need.
  if (sender == &font3D_) {
    Invalidate();
    UpdateView();
    return;
  }
  TOWDCustomBevelPanel::StateChanged(sender);
  setAttribute(Qt::WA_OpaquePaintEvent, !Transparent());
  AdjustTextArea();
}

void TOWDBaseEdit::EndUpdate(bool repaint) {
  TOWDCustomBevelPanel::EndUpdate(repaint);
  if (!IsUpdating() && repaint) Invalidate();
}

// The first match wins: disabled, read-only, mouse above, then focus. A focused read-only edit is
// therefore 6, not 5.
TOWDThemePartState TOWDBaseEdit::GetThemePartState() const {
  int state = 1;
  if (!isEnabled())
    state = 4;
  else if (engine_.ReadOnly())
    state = 6;
  else if (IsMouseAbove())
    state = 2;
  else if (hasFocus())
    state = 5;
  return {QStringLiteral("EDIT"), 1, state};
}

// ---- painting ----

void TOWDBaseEdit::PaintBackground(Canvas& canvas) { FillBackground(canvas); }

void TOWDBaseEdit::Paint(Canvas& canvas) {
  if (IsUpdating() || IsLoading() || IsReading() || IsDestroying()) return;
  painting_ = true;
  PaintBackground(canvas);
  if (!FocusedState() && Flat() && !IsThemed()) {
    PaintFlatBorder();
  } else if (IsThemed() && Bevel().Mode() == bmWindows) {
    // The painter lives only in this branch, because Qt allows one active painter per image and
    // PaintText draws on the same canvas next.
    QPainter p(&canvas.Image());
    canvas.PreparePainter(p);
    QStyleOptionFrame o;
    o.initFrom(this);
    o.rect = QRect(0, 0, canvas.Width(), canvas.Height());
    o.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, this);
    o.state.setFlag(QStyle::State_ReadOnly, engine_.ReadOnly());
    o.state.setFlag(QStyle::State_MouseOver, IsMouseAbove());
    o.state.setFlag(QStyle::State_HasFocus, hasFocus());
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &o, &p, this);
  } else {
    Rect inner;
    EffectiveBevel()->PaintBevel(canvas, ClientRect(), Transparent(), inner);
  }
  PaintText(canvas);
  painting_ = false;
}

void TOWDBaseEdit::paintEvent(QPaintEvent* e) {
  TOWDCustomBevelPanel::paintEvent(e);
  QPainter p(this);
  // Drawn on the widget after the canvas has been shown, so the caret is not part of the canvas
  // image.
  OWDPaintCaret(this, p);
}

void TOWDBaseEdit::PlaceCaret(int clientX, int clientY) {
  owdcaret::SetPos(clientX + RingWidth(), clientY + RingWidth());
}

QPoint TOWDBaseEdit::ClientPoint(QPointF p) const {
  // The inverse of PlaceCaret: with a ring of 2, widget x 12 is client x 10.
  return p.toPoint() - QPoint(RingWidth(), RingWidth());
}

bool TOWDBaseEdit::event(QEvent* e) {
  if (e->type() == LabelLayoutEvent()) {
    labelLayoutQueued_ = false;
    PlaceLabel();
    return true;
  }
  // Accepting this event makes Qt deliver the key as a normal press instead of triggering a
  // shortcut. Enter, Escape and Ctrl+Insert without Shift are not claimed here.
  if (e->type() == QEvent::ShortcutOverride) {
    auto* k = static_cast<QKeyEvent*>(e);
    const bool ctrl = k->modifiers() & Qt::ControlModifier;
    const bool alt = k->modifiers() & Qt::AltModifier;
    if (k->key() == Qt::Key_Insert && ctrl && !(k->modifiers() & Qt::ShiftModifier)) return TOWDCustomBevelPanel::event(e);
    const EditKey key = OWDEditKeyOf(k->key());
    bool ours = key != EditKey::None && key != EditKey::Enter && key != EditKey::Escape;
    // Replaces the verdict above for the four letters, which are commands only with Ctrl and
    // without Alt. A plain "a" is refused here and claimed by the next line as printable text.
    if (key == EditKey::A || key == EditKey::C || key == EditKey::V || key == EditKey::X) ours = ctrl && !alt;
    if (!ours && !ctrl && !alt && !k->text().isEmpty() && k->text().at(0).unicode() >= 32) ours = true;
    if (ours) {
      e->accept();
      return true;
    }
  }
  // These events follow the edit's own show and hide calls even under a hidden parent, so the
  // label keeps the same visibility; the base class still gets the event.
  if (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent) {
    if (label_) label_->setVisible(e->type() == QEvent::ShowToParent);
  }
  return TOWDCustomBevelPanel::event(e);
}
