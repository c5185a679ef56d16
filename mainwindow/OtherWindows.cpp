/*
 * Builds three small windows: a message panel, the projector message dialog and a set of four
 * fade-frame choices. In the dialog a key press goes through eventFilter, which turns it into a
 * code, and TypeCode hands that to rules_; ShowTexts then copies the result into both edits. The
 * message therefore lives in rules_ and the edits only display it. Ok and Clear reach the outside
 * through callbacks and a sink, each tested before use.
 */
#include "mainwindow/OtherWindows.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "widgets/core/OWDText.h"
#include "widgets/core/TextInk.h"
#include "windows/Latin1Text.h"

namespace {

constexpr int kEnter = 13;
constexpr int kBackspace = 8;
constexpr int kEscape = 27;

}  // namespace

TForm_Panel_MSG::TForm_Panel_MSG(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName(QStringLiteral("TForm_Panel_MSG"));
  setWindowTitle(tr("Message"));
  setFixedSize(300, 64);
  Panel_MSG = new QLabel(this);
  Panel_MSG->setObjectName(QStringLiteral("Panel_MSG"));
  Panel_MSG->setFrameShape(QFrame::Panel);
  Panel_MSG->setFrameShadow(QFrame::Raised);
  Panel_MSG->setAlignment(Qt::AlignCenter);
  // Taken after setFixedSize, so rect() is already 300 by 64. There is no layout, so the panel
  // would not follow a later change of size.
  Panel_MSG->setGeometry(rect());
}

std::optional<int> ProjectorKeyCode(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) return kEnter;
  if (key == Qt::Key_Backspace) return kBackspace;
  if (key == Qt::Key_Escape) return kEscape;
  // Ctrl+A gives 1 and Ctrl+Z 26, so Ctrl+H gives 8 like Backspace and Ctrl+M 13 like Enter. This
  // stands before the text test because such a press usually carries a control character or no
  // text, which that test refuses.
  if ((modifiers & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z) return key - Qt::Key_A + 1;
  if (text.size() != 1 || !text[0].isPrint()) return std::nullopt;
  // Only a character the code page has: anything else would come back as "?".
  const std::string bytes = OWDFromQString(text);
  // A typed question mark still passes, because it converts back to itself.
  if (bytes.size() != 1 || OWDToQString(bytes) != text) return std::nullopt;
  // The cast keeps bytes above 127 positive where char is signed: 0xE9 gives 233, not -23.
  return int(uint8_t(bytes[0]));
}

TForm_MessageProjector::TForm_MessageProjector(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName(QStringLiteral("TForm_MessageProjector"));
  setWindowTitle(tr("Message projector"));
  setFixedSize(420, 150);
  Label_Message = new QLabel(tr("Message ..."), this);
  Label_Message->setObjectName(QStringLiteral("Label_Message"));
  Label_Message->setGeometry(12, 10, 396, 18);
  Edit_Message = new QLineEdit(this);
  Edit_Message->setObjectName(QStringLiteral("Edit_Message"));
  Edit_Message->setToolTip(tr("Tape here message projecto"));
  Edit_Message->setGeometry(12, 32, 396, 24);
  // Every key becomes a code here: nothing is pasted, dropped or edited in place.
  Edit_Message->setReadOnly(true);
  Edit_Message->setAcceptDrops(false);
  Edit_Message->setContextMenuPolicy(Qt::NoContextMenu);
  // The filter sees a key press before the edit does, so codes still arrive although the edit is
  // read-only.
  Edit_Message->installEventFilter(this);
  Edit_InfoMessage = new QLineEdit(this);
  Edit_InfoMessage->setObjectName(QStringLiteral("Edit_InfoMessage"));
  Edit_InfoMessage->setReadOnly(true);
  Edit_InfoMessage->setFrame(false);
  Edit_InfoMessage->setFocusPolicy(Qt::NoFocus);
  // An edit paints Base whatever its role: the info background goes there.
  SetWidgetColors(*Edit_InfoMessage, {clInfoBk, QPalette::Base, clNone, QPalette::Text});
  Edit_InfoMessage->setGeometry(12, 64, 396, 22);
  Button_ok = new QPushButton(tr("Ok"), this);
  Button_ok->setObjectName(QStringLiteral("Button_ok"));
  Button_cancel = new QPushButton(tr("Cancel"), this);
  Button_cancel->setObjectName(QStringLiteral("Button_cancel"));
  Button_Clear = new QPushButton(tr("Clear"), this);
  Button_Clear->setObjectName(QStringLiteral("Button_Clear"));
  // Buttons 88 wide at a step of 104 start at 62, 166 and 270; the last ends at 358, which leaves
  // 62 on the right of the 420 wide dialog.
  int left = 62;
  for (QPushButton* button : {Button_ok, Button_cancel, Button_Clear}) {
    // Enter is a code of the message, never a button.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setGeometry(left, 104, 88, 28);
    left += 104;
  }
  connect(Button_ok, &QPushButton::clicked, this, [this] { Button_okClick(); });
  connect(Button_cancel, &QPushButton::clicked, this, [this] { Button_cancelClick(); });
  connect(Button_Clear, &QPushButton::clicked, this, [this] { Button_ClearClick(); });
}

void TForm_MessageProjector::SetMSG_ONOFF(TOnOFF mode) {
  rules_.SetMode(mode);
  Label_Message->setText(QString::fromLatin1(rules_.LabelText()));
}

void TForm_MessageProjector::SetMSG_Edit_Message(int code) {
  rules_.ReadBack(code);
  ShowTexts();
}

void TForm_MessageProjector::GestionRefresh() {
  rules_.Refresh();
  ShowTexts();
}

void TForm_MessageProjector::ShowTexts() {
  Edit_Message->setText(OWDToQString(rules_.MessageText()));
  Edit_InfoMessage->setText(OWDToQString(rules_.InfoText()));
}

void TForm_MessageProjector::Tell(const char* text) {
  if (ShowMessage)
    ShowMessage(QString::fromLatin1(text));
  else
    QMessageBox::information(this, windowTitle(), QString::fromLatin1(text));
}

bool TForm_MessageProjector::TypeCode(int code) {
  // A refused code returns before ShowTexts, so the edits keep what they showed.
  if (!rules_.Type(code)) {
    Tell(ProjectorMessageRules::kTooLong);
    return false;
  }
  ShowTexts();
  return true;
}

void TForm_MessageProjector::Button_okClick() {
  // An unset IsConnected counts as not connected. The dialog stays open with its codes kept, so Ok
  // can be pressed again later.
  if (!IsConnected || !IsConnected()) {
    Tell(ProjectorMessageRules::kNotConnected);
    return;
  }
  if (OnMSGOKChange) OnMSGOKChange(*this, rules_.Mode(), rules_.Codes());
  // Must follow the callback, since it empties the codes handed over there. The edits are not
  // redrawn here; showEvent clears them at the next show.
  rules_.Refresh();
  hide();
}

void TForm_MessageProjector::Button_cancelClick() {
  rules_.Refresh();
  hide();
}

void TForm_MessageProjector::Button_ClearClick() {
  GestionRefresh();
  if (OnReadBack) OnReadBack(rules_.Mode());
  if (Sink) ProjectorMessageRules::ClearStored(*Sink, rules_.Mode());
  SetMSG_ONOFF(rules_.Mode());
}

void TForm_MessageProjector::showEvent(QShowEvent* event) {
  // Codes read back before the dialog is shown are lost here, so a read-back has to come after the
  // show.
  GestionRefresh();
  // Centres the dialog in the area free of task bars. With 1920 by 1040 free at 0,0 the centres
  // are 959,519 and 209,74, so it moves to 750,445.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  QDialog::showEvent(event);
}

void TForm_MessageProjector::keyPressEvent(QKeyEvent* event) {
  // Escape does not close the dialog.
  if (event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}

bool TForm_MessageProjector::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit_Message && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Tab and Backtab pass so that the focus can still reach the buttons. Any other key press in
    // the edit is consumed, even one that gives no code.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return false;
    if (const std::optional<int> code = ProjectorKeyCode(key->key(), key->modifiers(), key->text())) TypeCode(*code);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

TForm_Transition::TForm_Transition(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(tr("Transition"));
  auto* layout = new QVBoxLayout(this);
  for (int n = 1; n <= 4; ++n) {
    auto* choice = new QRadioButton(tr("Fade Frame %1 -> (Frame %1)").arg(n), this);
    choice->setObjectName(QStringLiteral("RadioButton_TranstionFrame%1_M").arg(n));
    layout->addWidget(choice);
    RadioButton_TranstionFrame_M[size_t(n - 1)] = choice;
  }
  layout->addStretch();
}

void TForm_Transition::ShowFrameCaptions(const std::array<std::string, 5>& captions) {
  for (int frame = 1; frame <= 4; ++frame) {
    // Frame numbers index captions directly but the choices one lower: captions[1] goes to element
    // 0, captions[4] to element 3.
    QRadioButton* choice = RadioButton_TranstionFrame_M[size_t(frame - 1)];
    const QString caption = Latin1(captions[size_t(frame)]);
    if (choice->text() != caption) choice->setText(caption);
  }
}
