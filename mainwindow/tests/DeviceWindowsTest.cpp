// The projector message dialog and the tool-bar hints, off screen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "mainwindow/MainForm.h"
#include "mainwindow/OtherWindows.h"
#include "windows/tests/FakeRegisterSink.h"

namespace {

// Runs the real dialog with its callbacks bound to the members below: a test switches the
// connection with a flag, reads the messages shown from a list, and sees what OK would send as
// commands in the sink. The dialog starts shown and set to the on message.
class ProjectorDialog : public testing::Test {
 protected:
  ProjectorDialog() {
    dialog.Sink = &sink;
    dialog.IsConnected = [this] { return connected; };
    dialog.ShowMessage = [this](const QString& text) { messages << text; };
    dialog.OnMSGOKChange = [this](TForm_MessageProjector&, TOnOFF mode, const std::vector<int>& codes) {
      ProjectorMessageRules::SendProjectorMessage(sink, mode, codes);
    };
    dialog.SetMSG_ONOFF(TOnOFF::_ON);
    dialog.show();
  }
  // Taking empties the sink, so each call returns only the commands written since the one before.
  std::string Wire() {
    std::string text;
    for (const std::string& w : sink.Take()) text += (text.empty() ? "" : " ") + w;
    return text;
  }

  FakeRegisterSink sink;
  bool connected = true;
  QStringList messages;
  // Declared last so that it is destroyed first: its callbacks refer to the sink, the flag and the
  // message list.
  TForm_MessageProjector dialog;
};

}  // namespace

TEST(ProjectorKeys, KeysToCodes) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    // A single-byte code, which for the euro sign is 0x80 as in Windows-1252. A character without
    // such a code gives nullopt and not a question mark, so it can be told from a typed "?". Left
    // has no text and gives nothing; Delete gives nothing even though it carries the text 0x7f.
    std::optional<int> code;
  };
  const Case cases[] = {
      {Qt::Key_A, Qt::NoModifier, "a", 'a'},
      {Qt::Key_A, Qt::ShiftModifier, "A", 'A'},
      {Qt::Key_Return, Qt::NoModifier, "\r", 13},
      {Qt::Key_Enter, Qt::KeypadModifier, "\r", 13},
      {Qt::Key_Backspace, Qt::NoModifier, "\b", 8},
      {Qt::Key_Escape, Qt::NoModifier, "\x1b", 27},
      {Qt::Key_C, Qt::ControlModifier, "\x03", 3},
      {Qt::Key_Z, Qt::ControlModifier, "\x1a", 26},
      {Qt::Key_Space, Qt::NoModifier, " ", 32},
      {Qt::Key_E, Qt::NoModifier, QString(QChar(0xE9)), 0xE9},
      {Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x20AC)), 0x80},  // the euro sign
      {Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x0101)), std::nullopt},
      {Qt::Key_unknown, Qt::NoModifier, QStringLiteral("?"), '?'},
      {Qt::Key_Left, Qt::NoModifier, "", std::nullopt},
      {Qt::Key_Delete, Qt::NoModifier, "\x7f", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ProjectorKeyCode(c.key, c.modifiers, c.text), c.code) << c.key;
}

TEST_F(ProjectorDialog, TypingOkAndEmptyMessage) {
  EXPECT_EQ(dialog.windowTitle(), "Message projector");
  EXPECT_EQ(dialog.Label_Message->text(), "Message On");
  QTest::keyClick(dialog.Edit_Message, 'A');
  QTest::keyClick(dialog.Edit_Message, Qt::Key_Return);
  QTest::keyClick(dialog.Edit_Message, 'B');
  EXPECT_EQ(dialog.Edit_InfoMessage->text(), "A+Carriage return+B");
  EXPECT_EQ(dialog.Edit_Message->text(), "AB");
  // Enter and Escape are codes: the dialog stays.
  QTest::keyClick(dialog.Edit_Message, Qt::Key_Escape);
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_TRUE(dialog.isVisible());
  // Code 27 appears once: the Escape sent to the edit is stored, while the one sent to the dialog
  // itself neither closes it nor adds a code.
  EXPECT_EQ(dialog.Rules().Codes(), (std::vector<int>{65, 13, 66, 27}));
  dialog.Button_ok->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(Wire(), "1wt 65wo 13wo 66wo 27wo 0wo");
  dialog.show();
  // Showing the dialog again starts a new message, so OK then sends just the selection and the
  // terminator.
  EXPECT_EQ(dialog.Edit_InfoMessage->text(), "");
  dialog.Button_ok->click();
  EXPECT_EQ(Wire(), "1wt 0wo");
}

TEST_F(ProjectorDialog, FiftyCodesAtMost) {
  for (int i = 0; i < 50; ++i) QTest::keyClick(dialog.Edit_Message, 'x');
  const QString info = dialog.Edit_InfoMessage->text();
  QTest::keyClick(dialog.Edit_Message, 'y');
  // The refused key brings up one message and changes neither field; the fifty accepted keys
  // brought up none.
  EXPECT_EQ(messages, QStringList{"A projector message holds at most 50 characters."});
  EXPECT_EQ(dialog.Edit_InfoMessage->text(), info);
  EXPECT_EQ(dialog.Edit_Message->text(), QString(50, 'x'));
  dialog.Button_ok->click();
  EXPECT_EQ(sink.Take().size(), 52u);
}

TEST_F(ProjectorDialog, NothingIsPastedDroppedOrSentWhileNotConnected) {
  QApplication::clipboard()->setText("pasted");
  QTest::keyClick(dialog.Edit_Message, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(dialog.Edit_Message, Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(dialog.Edit_Message->text(), "");
  // Ctrl+V arrives as control code 22 and is named like any typed code, while Shift+Insert adds
  // nothing. The clipboard text reaches neither field.
  EXPECT_EQ(dialog.Edit_InfoMessage->text(), "Synchronous idle");
  EXPECT_FALSE(dialog.Edit_Message->acceptDrops());
  // Read-only keeps the edit from changing its own text, so what it shows comes from the rules and
  // stays in step with the codes.
  EXPECT_TRUE(dialog.Edit_Message->isReadOnly());

  connected = false;
  dialog.Button_ok->click();
  // Without a connection OK must not close the dialog, or the typed message would be lost unsent.
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(messages, QStringList{"Device not connected"});
  EXPECT_EQ(Wire(), "");
  connected = true;
  dialog.SetMSG_ONOFF(TOnOFF::_OFF);
  dialog.Button_ClearClick();
  // Clearing follows the mode set just before: off sends 6 and 4, where on would send 5 and 3.
  // Both fields are emptied too.
  EXPECT_EQ(Wire(), "6wt 4wt");
  EXPECT_EQ(dialog.Label_Message->text(), "Message Off");
  EXPECT_EQ(dialog.Edit_InfoMessage->text(), "");
  // The read-back lands as typed.
  for (int code : {int('O'), 0x0D, int('k')}) dialog.SetMSG_Edit_Message(code);
  EXPECT_EQ(dialog.Edit_InfoMessage->text(), "O+Carriage return+k");
  EXPECT_EQ(dialog.Edit_Message->text(), "Ok");
  dialog.Button_cancelClick();
  EXPECT_FALSE(dialog.isVisible());
  // Cancel closes with three codes in the list and writes none of them.
  EXPECT_EQ(Wire(), "");
}

TEST(ToolBarHints, ButtonsShowTheirActionsCaption) {
  QMainWindow window;
  auto* bar = window.addToolBar("tools");
  QAction* open = bar->addAction("&Open file");
  QAction* save = bar->addAction("Save && close");
  // Ampersands are dropped from the caption, so "&Open file" gives "Open file", and "Save &&
  // close" keeps the two spaces that stood around the pair.
  TForm_Main_Zorvane::SetToolBarHints(window);
  EXPECT_EQ(qobject_cast<QToolButton*>(bar->widgetForAction(open))->toolTip(), "Open file");
  EXPECT_EQ(qobject_cast<QToolButton*>(bar->widgetForAction(save))->toolTip(), "Save  close");
}
