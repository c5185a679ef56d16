#include "widgets/editors/OWDBaseEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

#include "widgets/core/OWDButtonControl.h"
#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDText.h"
#include "widgets/core/OWDVldBase.h"

namespace {

constexpr int kAutoRepeatMs = 200;

// The private re-layout of the attached label.
QEvent::Type LabelLayoutEvent() {
  static const auto type = QEvent::Type(QEvent::registerEventType());
  return type;
}

// The engine's key for a Qt key; EditKey::None for keys its table does not act on.
EditKey KeyOf(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Left: return EditKey::Left;
    case Qt::Key_Right: return EditKey::Right;
    case Qt::Key_Home: return EditKey::Home;
    case Qt::Key_End: return EditKey::End;
    case Qt::Key_Backspace: return EditKey::Backspace;
    case Qt::Key_Return:
    case Qt::Key_Enter: return EditKey::Enter;
    case Qt::Key_Escape: return EditKey::Escape;
    case Qt::Key_Insert: return EditKey::Insert;
    case Qt::Key_Delete: return EditKey::Delete;
    case Qt::Key_A: return EditKey::A;
    case Qt::Key_C: return EditKey::C;
    case Qt::Key_V: return EditKey::V;
    case Qt::Key_X: return EditKey::X;
    default: return EditKey::None;
  }
}

// One Windows-1252 byte for a character, or none.
std::optional<char> ByteOf(QChar c) {
  const std::string b = OWDFromQString(QString(c));
  if (b.size() != 1 || (b[0] == '?' && c != QLatin1Char('?'))) return std::nullopt;
  return b[0];
}

}  // namespace

TOWDBaseEdit::TOWDBaseEdit(QWidget* parent)
    : TOWDCustomBevelPanel(parent), engine_(*this), caret_(this), font3D_() {
  SetControlStyle(ControlStyle() & ~(csAcceptsControls | csSetCaption));
  SetHeight(21);
  font3D_.OnChange = [this](Persistent*) { StateChanged(&font3D_); };
  Bevel().SetMode(bmWindows);
  caret_.SetOption(1, 1);
  SetCursor(Qt::IBeamCursor);
  SetColor(clWindow);
  SetTabStop(true);
  setAttribute(Qt::WA_InputMethodEnabled);
  setAttribute(Qt::WA_OpaquePaintEvent, !Transparent());
  AdjustTextArea();
}

TOWDBaseEdit::~TOWDBaseEdit() {
  AsComponent()->Destroying();
  timer_.reset();
  font3D_.OnChange = nullptr;
  if (validator_) validator_->RemoveFreeNotification(AsComponent());
}

// ---- text ----

const std::string& TOWDBaseEdit::GetText() {
  textCache_ = engine_.GetText();
  return textCache_;
}

void TOWDBaseEdit::SetEditText(const std::string& text) { engine_.SetText(text); }

QString TOWDBaseEdit::Text() { return OWDToQString(GetText()); }

void TOWDBaseEdit::SetEditText(const QString& text) {
  std::string bytes;
  for (QChar c : text)
    if (auto b = ByteOf(c)) bytes += *b;
  SetEditText(bytes);
}

void TOWDBaseEdit::SetIntProp(int index, int value) { engine_.SetInteger(index, value); }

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
  AdjustTextArea();
  Invalidate();
}

// ---- validation ----

void TOWDBaseEdit::SetValidator(TOWDValidationEntity* validator) {
  if (validator_ == validator) return;
  if (validator_) validator_->RemoveFreeNotification(AsComponent());
  validator_ = validator;
  if (validator_) validator_->FreeNotification(AsComponent());
}

void TOWDBaseEdit::ReportValidation(int level) {
  validationError_ = level > 0;
  if (OnValidationError) OnValidationError(this, level);
}

void TOWDBaseEdit::Change() {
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

QPoint TOWDBaseEdit::EmPosFromChar(int index) {
  const std::string& t = engine_.Text();
  index = std::clamp(index, 0, int(t.size()));
  return {TextWidthOf(t.substr(0, size_t(index))) + drawArea_.Left - scrollOffset_, 0};
}

uint32_t TOWDBaseEdit::EmCharFromPos(QPoint p) {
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
  if (IsUpdating()) return;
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
      if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
      bytes += "\r\n";
    } else if (auto b = ByteOf(c)) {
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
    if (c.isValid()) r = {c.left(), c.top(), c.right() + 1, c.bottom() + 1};
    return;
  }
  r = Bevel().GetInnerRect(r);
}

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
  c.SetTextCharacterExtra(font3D_.Tracing());
  return c.TextWidth(OWDToQString(text));
}

void TOWDBaseEdit::UpdateFromX(int x) {
  const int ring = RingWidth();
  if (x <= 0) {
    update();
    return;
  }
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
  if (caret_.Style() == csDefault) caret_.SetDefaultHeight(TextHeight());
  UpdateView();
}

void TOWDBaseEdit::StateChanged(Persistent* sender) {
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
    QPainter p(&canvas.Image());
    QStyleOptionFrame o;
    o.initFrom(this);
    o.rect = QRect(0, 0, canvas.Image().width(), canvas.Image().height());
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
  OWDPaintCaret(this, p);
}

void TOWDBaseEdit::PlaceCaret(int clientX, int clientY) {
  owdcaret::SetPos(clientX + RingWidth(), clientY + RingWidth());
}

QPoint TOWDBaseEdit::ClientPoint(QPointF p) const {
  return p.toPoint() - QPoint(RingWidth(), RingWidth());
}

// ---- keys ----

void TOWDBaseEdit::UpdateKeyState(Qt::KeyboardModifiers m, int key, bool press) {
  bool shift = m & Qt::ShiftModifier, ctrl = m & Qt::ControlModifier, alt = m & Qt::AltModifier;
  // X11 reports the state from before the event: a modifier's own press or release decides.
  if (key == Qt::Key_Shift) shift = press;
  if (key == Qt::Key_Control) ctrl = press;
  if (key == Qt::Key_Alt) alt = press;
  engine_.SetModifiers(shift, ctrl, alt);
}

void TOWDBaseEdit::KeyDown(int& key, TShiftState) {
  const EditKey k = KeyOf(key);
  if (k != EditKey::None) engine_.KeyDown(k);
}

void TOWDBaseEdit::keyPressEvent(QKeyEvent* e) {
  UpdateKeyState(e->modifiers(), e->key(), true);
  const int qtKey = e->key();
  const EditKey k = KeyOf(qtKey);
  const bool ctrl = e->modifiers() & Qt::ControlModifier, alt = e->modifiers() & Qt::AltModifier;
  QString text = e->text();
  // With Ctrl or Alt held a key types no character; a control code still reaches the key-press
  // event. (AltGr is no Alt here: X11 reports it as a group switch.)
  if (ctrl || alt) text.removeIf([](QChar c) { return c.unicode() >= 32; });
  const bool types = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 32 && c.unicode() != 127; });
  // The table's keys and typed characters are the edit's; Enter and Escape also stay with a
  // dialog's default and cancel buttons, and other keys go on to the parent.
  const bool ours = (k != EditKey::None && k != EditKey::Enter && k != EditKey::Escape &&
                     !((k == EditKey::A || k == EditKey::C || k == EditKey::V || k == EditKey::X) && (!ctrl || alt))) ||
                    types;
  e->setAccepted(ours);
  uint16_t vk = OWDVirtualKey(qtKey);
  if (OnKeyDown) {
    OnKeyDown(this, vk, ShiftOf(e->modifiers()));
    if (vk == 0) return;
  }
  if (!isEnabled()) return;
  int key = qtKey;
  KeyDown(key, ShiftOf(e->modifiers()));
  // The clipboard and select-all keys are consumed.
  if ((k == EditKey::A || k == EditKey::C || k == EditKey::V || k == EditKey::X) && ctrl && !alt) return;
  if (text.isEmpty()) {
    if (k == EditKey::Enter) text = QStringLiteral("\r");
    if (k == EditKey::Backspace) text = QStringLiteral("\b");
    if (k == EditKey::Escape) text = QString(QChar(27));
  }
  TypeText(text);
}

void TOWDBaseEdit::keyReleaseEvent(QKeyEvent* e) {
  UpdateKeyState(e->modifiers(), e->key(), false);
  uint16_t vk = OWDVirtualKey(e->key());
  if (OnKeyUp) OnKeyUp(this, vk, ShiftOf(e->modifiers()));
  e->accept();
}

void TOWDBaseEdit::TypeText(const QString& text) {
  if (!engine_.InputEnabled()) return;
  for (QChar c : text) {
    // The Delete key's text is no character.
    if (c.unicode() == 127) continue;
    if (auto b = ByteOf(c)) engine_.TypeChar(*b);
  }
}

void TOWDBaseEdit::inputMethodEvent(QInputMethodEvent* e) {
  if (!e->commitString().isEmpty()) TypeText(e->commitString());
  e->accept();
}

QVariant TOWDBaseEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  const int caret0 = engine_.Caret() - 1;
  switch (query) {
    case Qt::ImCursorRectangle: {
      const int ring = RingWidth();
      return QRect(owdcaret::Owner() == this ? owdcaret::Pos() : QPoint(drawArea_.Left + ring, drawArea_.Top + ring),
                   QSize(1, std::max(1, drawArea_.Height())));
    }
    case Qt::ImSurroundingText: return EmGetPasswordChar() ? QString() : OWDToQString(engine_.Text());
    case Qt::ImCursorPosition: return caret0;
    case Qt::ImAnchorPosition: {
      const int s = engine_.SelStart() - 1, l = engine_.SelLength();
      if (l == 0) return caret0;
      return caret0 == s ? s + l : s;
    }
    case Qt::ImHints:
      return EmGetPasswordChar()
                 ? int(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase)
                 : int(Qt::ImhNone);
    case Qt::ImEnabled: return true;
    default: return TOWDCustomBevelPanel::inputMethodQuery(query);
  }
}

bool TOWDBaseEdit::event(QEvent* e) {
  if (e->type() == LabelLayoutEvent()) {
    labelLayoutQueued_ = false;
    PlaceLabel();
    return true;
  }
  if (e->type() == QEvent::ShortcutOverride) {
    auto* k = static_cast<QKeyEvent*>(e);
    const bool ctrl = k->modifiers() & Qt::ControlModifier;
    const bool alt = k->modifiers() & Qt::AltModifier;
    if (k->key() == Qt::Key_Insert && ctrl && !(k->modifiers() & Qt::ShiftModifier)) return TOWDCustomBevelPanel::event(e);
    const EditKey key = KeyOf(k->key());
    bool ours = key != EditKey::None && key != EditKey::Enter && key != EditKey::Escape;
    if (key == EditKey::A || key == EditKey::C || key == EditKey::V || key == EditKey::X) ours = ctrl && !alt;
    if (!ours && !ctrl && !alt && !k->text().isEmpty() && k->text().at(0).unicode() >= 32) ours = true;
    if (ours) {
      e->accept();
      return true;
    }
  }
  if (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent) {
    if (label_) label_->setVisible(e->type() == QEvent::ShowToParent);
  }
  return TOWDCustomBevelPanel::event(e);
}

// ---- focus ----

void TOWDBaseEdit::focusInEvent(QFocusEvent* e) {
  TOWDCustomBevelPanel::focusInEvent(e);
  AdjustTextAreaBuffered();
  if (caret_.Style() == csDefault) caret_.SetDefaultHeight(TextHeight());
  caret_.CreateSystemCaret();
  caretShown_ = true;
  owdcaret::Show(this);
  // Back from a popup (the context menu): the focus never really left.
  if (e->reason() == Qt::PopupFocusReason) {
    UpdateView();
    return;
  }
  if (RedrawOnEnter()) Invalidate();
  if (Flat() && IsThemed()) Invalidate();
  if (!SkipFocusSelection()) {
    selectionHidden_ = false;
    const bool byPress = e->reason() == Qt::MouseFocusReason && (QApplication::mouseButtons() & Qt::LeftButton);
    if (autoSelect_ && !byPress && !leftDown_) SelectAll();
    if (engine_.SelLength() > 0) RedrawFrom(-1);
  }
  UpdateView();
}

void TOWDBaseEdit::focusOutEvent(QFocusEvent* e) {
  const bool popup = e->reason() == Qt::PopupFocusReason;
  if (!popup && hideSelection_ && engine_.SelLength() > 0) {
    selectionHidden_ = true;
    RedrawFrom(-1);
  }
  TOWDCustomBevelPanel::focusOutEvent(e);
  if (caretShown_) {
    caretShown_ = false;
    caret_.DestroySystemCaret();
  }
  EndMouseCapture();
  if (!popup && RedrawOnExit()) Invalidate();
}

// ---- mouse ----

void TOWDBaseEdit::enterEvent(QEnterEvent* e) {
  TOWDCustomBevelPanel::enterEvent(e);
  if (focusOnMouseAbove_ && isEnabled())
    SetFocus();
  else if (IsThemed() && Flat())
    Invalidate();
}

void TOWDBaseEdit::leaveEvent(QEvent* e) {
  TOWDCustomBevelPanel::leaveEvent(e);
  if (IsThemed() && Flat()) Invalidate();
}

void TOWDBaseEdit::mousePressEvent(QMouseEvent* e) {
  if (!isEnabled()) return;
  const QPoint p = ClientPoint(e->position());
  if (e->button() != Qt::LeftButton) {
    Control::mousePressEvent(e);
    return;
  }
  leftDown_ = true;
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
  mouseX_ = p.x();
  const int oldLength = engine_.SelLength();
  if (engine_.MousePress(CharPosFromX(p.x()))) QWidget::setCursor(Qt::DragMoveCursor);
  if (engine_.SelLength() != oldLength) RedrawFrom(engine_.Caret());
  timer_ = std::make_unique<TOWDTimer>(kAutoRepeatMs, useGlobalTimer_, true, [this](Persistent*) { AutoRepeatTick(); });
  Control::mousePressEvent(e);
}

void TOWDBaseEdit::AutoRepeatTick() {
  if (engine_.SelLength() == 0 || engine_.DraggingSelection()) return;
  engine_.MouseSelectTo(CharPosFromX(mouseX_));
}

void TOWDBaseEdit::mouseMoveEvent(QMouseEvent* e) {
  if (!isEnabled()) return;
  const QPoint p = ClientPoint(e->position());
  mouseX_ = p.x();
  if (leftDown_ && e->buttons() == Qt::LeftButton && !engine_.DraggingSelection()) {
    const int old = engine_.Caret();
    engine_.MouseSelectTo(CharPosFromX(p.x()));
    if (engine_.Caret() != old) RedrawFrom(std::min(old, engine_.Caret()));
  }
  Control::mouseMoveEvent(e);
}

void TOWDBaseEdit::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint p = ClientPoint(e->position());
  if (e->button() == Qt::LeftButton) {
    leftDown_ = false;
    timer_.reset();
    if (engine_.DraggingSelection()) {
      QWidget::setCursor(Cursor());
      engine_.DropSelection(CharPosFromX(p.x()));
      RedrawFrom(-1);
    }
  } else if (e->button() == Qt::RightButton) {
    ShowMenu(e->globalPosition().toPoint());
  }
  Control::mouseReleaseEvent(e);
}

void TOWDBaseEdit::mouseDoubleClickEvent(QMouseEvent* e) {
  if (isEnabled() && e->button() == Qt::LeftButton && engine_.SelectionAllowed()) {
    BeginUpdate();
    engine_.SelectWord();
    EndUpdate(false);
    RedrawFrom(-1);
    UpdateView();
  }
  // The double click stands for the second press: the caret stays, so the word stays selected,
  // and no auto-repeat runs.
  if (e->button() == Qt::LeftButton) leftDown_ = true;
  Control::mouseDoubleClickEvent(e);
}

void TOWDBaseEdit::EndMouseCapture() {
  timer_.reset();
  leftDown_ = false;
  if (engine_.DraggingSelection()) {
    engine_.CancelSelectionDrag();
    QWidget::setCursor(Cursor());
  }
}

void TOWDBaseEdit::contextMenuEvent(QContextMenuEvent* e) {
  // The mouse's menu opens on the right release.
  if (e->reason() == QContextMenuEvent::Mouse) {
    e->accept();
    return;
  }
  ShowMenu(e->globalPos());
  e->accept();
}

QMenu* TOWDBaseEdit::BuildContextMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  const bool sel = engine_.SelLength() >= 1;
  const bool ro = engine_.ReadOnly();
  QClipboard* cb = QGuiApplication::clipboard();
  const bool hasText = cb && !cb->text().isEmpty();
  menu->addAction(QStringLiteral("&Undo"), [this] { Undo(); })->setEnabled(engine_.CanUndo());
  menu->addSeparator();
  menu->addAction(QStringLiteral("&Cut"), [this] { CutToClipboard(); })->setEnabled(sel && !ro);
  menu->addAction(QStringLiteral("&Copy"), [this] { CopyToClipboard(); })->setEnabled(sel);
  menu->addAction(QStringLiteral("&Paste"), [this] { PasteFromClipboard(); })->setEnabled(hasText && !ro);
  menu->addAction(QStringLiteral("&Delete"), [this] { DeleteSelection(); })->setEnabled(sel);
  menu->addSeparator();
  menu->addAction(QStringLiteral("Select all"), [this] { SelectAll(); })->setEnabled(!engine_.Text().empty());
  return menu;
}

void TOWDBaseEdit::ShowMenu(QPoint global) {
  if (popupMenu_) {
    popupMenu_->popup(global);
    return;
  }
  if (editOptions_ & 2) return;
  bool handled = false;
  if (OnContextPopup) OnContextPopup(this, mapFromGlobal(global), handled);
  if (handled) return;
  QMenu* menu = BuildContextMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(global);
}
