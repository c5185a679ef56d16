/*
 * Feeds Qt key, input-method, focus, mouse and menu events to the edit's engine, which holds the
 * text, caret and selection. A key press updates the modifiers, passes OnKeyDown and the key
 * table, and ends in TypeText, where committed input-method text joins the same path. Mouse points
 * become client coordinates and then character positions through CharPosFromX. A press sets up
 * leftDown_, mouseX_ and timer_, which moves, timer ticks and the release then share; losing the
 * focus ends that state through EndMouseCapture.
 */
#include "widgets/editors/OWDBaseEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>

#include "widgets/core/OWDButtonControl.h"
#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDText.h"

// The edit's keys, input methods, focus, mouse and context menu.

namespace {

// Milliseconds between selection updates while the left button is held, even if the pointer rests.
constexpr int kAutoRepeatMs = 200;

}  // namespace

// The letters map whatever modifiers are held, so a caller has to test Ctrl itself. Both Enter
// keys give the same result.
EditKey OWDEditKeyOf(int qtKey) {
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

// ---- keys ----

void TOWDBaseEdit::UpdateKeyState(Qt::KeyboardModifiers m, int key, bool press) {
  bool shift = m & Qt::ShiftModifier, ctrl = m & Qt::ControlModifier, alt = m & Qt::AltModifier;
  // X11 reports the state from before the event: a modifier's own press or release decides.
  if (key == Qt::Key_Shift) shift = press;
  if (key == Qt::Key_Control) ctrl = press;
  if (key == Qt::Key_Alt) alt = press;
  engine_.SetModifiers(shift, ctrl, alt);
}

// A plain A arrives here as EditKey::A just as Ctrl+A does; the difference lies in the modifiers
// UpdateKeyState has already given the engine.
void TOWDBaseEdit::KeyDown(int& key, TShiftState) {
  const EditKey k = OWDEditKeyOf(key);
  if (k != EditKey::None) engine_.KeyDown(k);
}

void TOWDBaseEdit::keyPressEvent(QKeyEvent* e) {
  // Has to come before KeyDown, so that the engine works with the modifiers of this very key.
  UpdateKeyState(e->modifiers(), e->key(), true);
  const int qtKey = e->key();
  const EditKey k = OWDEditKeyOf(qtKey);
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
  // Settled before the handler runs, because the early returns below must leave the event with the
  // right answer. Home is accepted; Ctrl+Alt+A is not, since it is no shortcut and types nothing.
  e->setAccepted(ours);
  uint16_t vk = OWDVirtualKey(qtKey);
  if (OnKeyDown) {
    OnKeyDown(this, vk, ShiftOf(e->modifiers()));
    // A handler that sets the key to zero swallows the whole press: neither the key table nor the
    // typed text is reached.
    if (vk == 0) return;
  }
  if (!isEnabled()) return;
  int key = qtKey;
  KeyDown(key, ShiftOf(e->modifiers()));
  // The clipboard and select-all keys are consumed.
  if ((k == EditKey::A || k == EditKey::C || k == EditKey::V || k == EditKey::X) && ctrl && !alt) return;
  // Qt may deliver these keys without text; the matching control character is supplied so that
  // they still take the character path.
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
    // A character without a Windows-1252 byte is dropped and the rest goes on: "a€Ж" types bytes
    // 0x61 and 0x80 only.
    if (auto b = OWDEditByte(c)) engine_.TypeChar(*b);
  }
}

void TOWDBaseEdit::inputMethodEvent(QInputMethodEvent* e) {
  if (!e->commitString().isEmpty()) TypeText(e->commitString());
  e->accept();
}

QVariant TOWDBaseEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  // The engine counts from 1, Qt from 0.
  const int caret0 = engine_.Caret() - 1;
  switch (query) {
    case Qt::ImCursorRectangle: {
      const int ring = RingWidth();
      // The real caret position is known only while this edit owns the caret; otherwise the corner
      // of the draw area stands in, with the ring added to turn client into widget coordinates.
      return QRect(owdcaret::Owner() == this ? owdcaret::Pos() : QPoint(drawArea_.Left + ring, drawArea_.Top + ring),
                   QSize(1, std::max(1, drawArea_.Height())));
    }
    // A password edit gives the input method no text.
    case Qt::ImSurroundingText: return EmGetPasswordChar() ? QString() : OWDToQString(engine_.Text());
    case Qt::ImCursorPosition: return caret0;
    case Qt::ImAnchorPosition: {
      const int s = engine_.SelStart() - 1, l = engine_.SelLength();
      if (l == 0) return caret0;
      // The anchor is the selection's end opposite the caret. With SelStart 3 and length 4, s is
      // 2: a caret at 3 gives anchor 6, a caret at 7 gives anchor 2.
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

// ---- focus ----

void TOWDBaseEdit::focusInEvent(QFocusEvent* e) {
  TOWDCustomBevelPanel::focusInEvent(e);
  AdjustTextAreaBuffered();
  // The height must be set before the caret is created on the next line.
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
    // AutoSelect applies when focus comes by keyboard or from code; a left click keeps the caret
    // where it is placed.
    if (autoSelect_ && !byPress && !leftDown_) SelectAll();
    if (engine_.SelLength() > 0) RedrawFrom(-1);
  }
  UpdateView();
}

void TOWDBaseEdit::focusOutEvent(QFocusEvent* e) {
  const bool popup = e->reason() == Qt::PopupFocusReason;
  // While a popup has the focus the selection stays visible, so the user sees what the menu will
  // act on.
  if (!popup && hideSelection_ && engine_.SelLength() > 0) {
    selectionHidden_ = true;
    RedrawFrom(-1);
  }
  TOWDCustomBevelPanel::focusOutEvent(e);
  // Runs for a popup too; focusInEvent creates the caret again before its early return for that
  // case.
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
  // Set before setFocus, because focusInEvent can run inside that call and checks this flag to
  // skip AutoSelect.
  leftDown_ = true;
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
  mouseX_ = p.x();
  const int oldLength = engine_.SelLength();
  if (engine_.MousePress(CharPosFromX(p.x()))) QWidget::setCursor(Qt::DragMoveCursor);
  if (engine_.SelLength() != oldLength) RedrawFrom(engine_.Caret());
  // Replacing the pointer also destroys an earlier timer. The edit owns the timer, so the captured
  // this stays valid for it.
  timer_ = std::make_unique<TOWDTimer>(kAutoRepeatMs, useGlobalTimer_, true, [this](Persistent*) { AutoRepeatTick(); });
  Control::mousePressEvent(e);
}

void TOWDBaseEdit::AutoRepeatTick() {
  // A plain click selects nothing and a dragged selection must keep its extent, so neither is
  // extended here.
  if (engine_.SelLength() == 0 || engine_.DraggingSelection()) return;
  // Uses the last known x: once the view has scrolled, the same x can stand for a further
  // character.
  engine_.MouseSelectTo(CharPosFromX(mouseX_));
}

void TOWDBaseEdit::mouseMoveEvent(QMouseEvent* e) {
  if (!isEnabled()) return;
  const QPoint p = ClientPoint(e->position());
  mouseX_ = p.x();
  if (leftDown_ && e->buttons() == Qt::LeftButton && !engine_.DraggingSelection()) {
    const int old = engine_.Caret();
    engine_.MouseSelectTo(CharPosFromX(p.x()));
    // Only text from the nearer caret position on can look different: moving from 8 to 5 redraws
    // from 5.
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
    // The update bracket closes without a repaint; the two calls after it draw the selected word.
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

// Focus can go before the button is released, so the timer must stop here too, and a dragged
// selection is cancelled instead of dropped.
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
  // Requests not made by mouse, such as the menu key, open the menu here.
  ShowMenu(e->globalPos());
  e->accept();
}

// The enabled states are taken once, at build time, so a menu has to be built anew for each
// showing. Its actions capture this and must not outlive the edit.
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
  // An assigned menu wins outright: neither the option bit nor OnContextPopup is consulted.
  if (popupMenu_) {
    popupMenu_->popup(global);
    return;
  }
  // This option bit suppresses OnContextPopup along with the built-in menu.
  if (editOptions_ & 2) return;
  bool handled = false;
  if (OnContextPopup) OnContextPopup(this, mapFromGlobal(global), handled);
  if (handled) return;
  QMenu* menu = BuildContextMenu(this);
  // popup returns at once, so the menu has to delete itself when it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(global);
}
