/*
 * Exercises the service window against a model on a fake serial link: typed text, macros and text
 * files going out, and replies coming into the grid. Text sent by the window is read from
 * serial->sent, and replies are fed in through Receive. Received rows are stored at once but reach
 * the grid only when the event loop runs, so tests that look at cells process events first.
 * Settings go to a temporary folder, and building a second window on it plays the part of a
 * restart.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <deque>

#include "common/ManualTimer.h"
#include "model/TextFile.h"
#include "model/tests/ModelFixture.h"
#include "widgets/core/tests/TestPalettes.h"
#include "windows/Debug2007.h"
#include "windows/tests/PictureRatio.h"
#include "windows/tests/TextPixels.h"

namespace {

using Wire = std::vector<std::string>;

class Debug2007Test : public ModelTest {
 protected:
  // May be called more than once in a test; every window reads and writes the same settings
  // folder.
  std::unique_ptr<TForm_Debug2007> MakeWindow() {
    auto w = std::make_unique<TForm_Debug2007>(nullptr, dir.path(), [this] {
      auto t = std::make_unique<ManualTimer>();
      // The window owns the timer and the fixture keeps a bare pointer to fire it by hand, so the
      // pointer is good only while the window holds that timer.
      playerTimer = t.get();
      return t;
    });
    w->AskText = [this](const QString& title, const QString&, const QString&) -> std::optional<QString> {
      asked.push_back(title);
      // An empty queue counts as a cancelled dialog, just like a queued nullopt.
      if (answers.empty()) return std::nullopt;
      auto a = answers.front();
      answers.pop_front();
      return a;
    };
    w->ShowMessage = [this](const QString& m) { messages.push_back(m); };
    w->SetDriver(&model);
    return w;
  }
  QTemporaryDir dir;
  ManualTimer* playerTimer = nullptr;
  std::deque<std::optional<QString>> answers;
  QStringList asked, messages;
};

TEST_F(Debug2007Test, TypedTextGoesOutExactly) {
  auto w = MakeWindow();
  Connect();
  auto* memo = w->findChild<QPlainTextEdit*>("Memo_Send");
  ASSERT_TRUE(memo);
  QTest::keyClicks(memo, "xV");
  QTest::keyClick(memo, Qt::Key_Return);
  EXPECT_EQ(serial->sent, (Wire{"xV"}));
  QTest::keyClick(memo, Qt::Key_Return);  // an empty line sends nothing
  EXPECT_EQ(serial->sent, (Wire{"xV"}));
  // Both Enters leave their line break in the memo, although only the first one sent something.
  EXPECT_EQ(memo->toPlainText(), "xV\n\n");
  model.SetConMode(MODE_RAW);  // a picture transfer holds the link
  QTest::keyClicks(memo, "?");
  QTest::keyClick(memo, Qt::Key_Return);
  // The refused "?" never reached the link; the label tells the user why.
  EXPECT_EQ(serial->sent, (Wire{"xV"}));
  EXPECT_FALSE(w->findChild<QLabel*>("Label_SendRefusal")->text().isEmpty());
}

TEST_F(Debug2007Test, RepliesFillTheGridUnlessTheirLineIsUnchecked) {
  auto w = MakeWindow();
  Connect();
  Receive("xV12\r\n");
  // The stored rows are counted before any event runs, so the grid can be compared with them.
  const size_t rows = w->Received().Rows().size();
  ASSERT_GE(rows, 1u);
  auto* grid = w->findChild<QTableView*>("StringGrid_Received");
  const int newest = int(rows) - 1;
  // The lines of one turn of the event loop reach the grid together, after it.
  EXPECT_LT(grid->model()->rowCount(), int(rows) + 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(grid->model()->rowCount(), int(rows) + 1);  // and the empty last row
  EXPECT_EQ(grid->model()->index(newest, 1).data().toString(), "xV");
  EXPECT_EQ(grid->model()->index(newest, 4).data().toString(), "C");
  // The dictionary line is also the item's row in the list and the number in the settings key.
  const int line = w->Dictionary().LookUp("xV");
  ASSERT_GE(line, 0);
  // Unchecking works in three places at once: the dictionary, the replies that follow, and the
  // settings file.
  w->findChild<QListWidget*>("_")->item(line)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(w->Dictionary().Checked(size_t(line)));
  Receive("xV13\r\n");
  // The reply to an unchecked line is dropped, not merely hidden in the grid.
  EXPECT_EQ(w->Received().Rows().size(), rows);
  const auto lines = ReadTextLines(w->SettingsPath());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Checked" + std::to_string(line) + "=False"), lines.end());

  // A click on the "?" line's text sends the single byte; one on its check box sends nothing.
  auto* list = w->findChild<QListWidget*>("_");
  const int dev = w->Dictionary().LookUp("DEV");
  // The item's rectangle is in viewport coordinates, so the line must be scrolled into view before
  // it can be clicked.
  list->scrollToItem(list->item(dev));
  const QRect rect = list->visualItemRect(list->item(dev));
  serial->sent.clear();
  // 60 pixels from the left edge lies on the text; the 6 used below lies on the check box.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 60, rect.center().y()));
  EXPECT_EQ(serial->sent, (Wire{"?"}));
  EXPECT_TRUE(w->findChild<QPlainTextEdit*>("Memo_Send")->toPlainText().endsWith("?"));
  serial->sent.clear();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 6, rect.center().y()));
  EXPECT_TRUE(serial->sent.empty());

  auto again = MakeWindow();
  EXPECT_FALSE(again->Dictionary().Checked(size_t(line)));
  EXPECT_EQ(again->findChild<QListWidget*>("_")->item(line)->checkState(), Qt::Unchecked);
}

TEST_F(Debug2007Test, MacrosKeepTheirTextAcrossRestarts) {
  auto w = MakeWindow();
  // The first answer is the descriptor, the second the string to send.
  answers = {QString("Name"), QString("A;B")};
  // The right button edits a macro and the left one sends it. Index 3 belongs to the button named
  // with a 4, and to the fourth line of the file.
  w->MacroClick(3, Qt::RightButton);
  EXPECT_EQ(asked, (QStringList{"Descriptor", "StringToSend"}));
  const auto lines = ReadTextLines(w->SettingsPath());
  ASSERT_GT(lines.size(), 3u);
  // The first semicolon ends the descriptor, so the string may contain more of them but the
  // descriptor may not.
  EXPECT_EQ(lines[3], "3=Name;A;B");

  auto again = MakeWindow();
  auto* button = again->findChild<QPushButton*>("BitBtn_Description4");
  EXPECT_EQ(button->text(), "Name");
  EXPECT_EQ(button->toolTip(), "Name\r\nA;B");
  Connect();
  QTest::mouseClick(button, Qt::LeftButton);
  // A macro goes out one character at a time, unlike a typed line, which goes out whole.
  EXPECT_EQ(serial->sent, (Wire{"A", ";", "B"}));
  EXPECT_TRUE(again->findChild<QPlainTextEdit*>("Memo_Send")->toPlainText().endsWith("A;B"));

  // A cancelled first dialog still asks for the string and still writes the file; a refused
  // descriptor keeps the old one and says why.
  asked.clear();
  answers = {std::nullopt, QString("C")};
  again->MacroClick(0, Qt::RightButton);
  EXPECT_EQ(asked.size(), 2);
  // The cancelled descriptor stays empty as it was, while the new string is stored.
  EXPECT_EQ(ReadTextLines(again->SettingsPath())[0], "0=;C");
  answers = {QString("x;y"), QString("D")};
  again->MacroClick(0, Qt::RightButton);
  EXPECT_EQ(messages.size(), 1);
  // The refused "x;y" costs one message, but the string given with it is still taken.
  EXPECT_EQ(ReadTextLines(again->SettingsPath())[0], "0=;D");

  // An empty macro sends nothing.
  serial->sent.clear();
  again->MacroClick(5, Qt::LeftButton);
  EXPECT_TRUE(serial->sent.empty());
}

TEST_F(Debug2007Test, ForceConnectShowsWhatTheModelReadsBack) {
  auto w = MakeWindow();
  QAction* force = nullptr;
  for (QAction* a : w->findChildren<QAction*>())
    if (a->text() == "Force Connect" && a->isCheckable()) force = a;
  ASSERT_TRUE(force);
  // Triggered twice, to follow the model's state both on and off.
  force->trigger();
  EXPECT_TRUE(model.ForceConn());
  EXPECT_TRUE(force->isChecked());
  force->trigger();
  EXPECT_FALSE(model.ForceConn());
}

// Plays a file of three lines with a hand-fired timer, then sends the same file directly. The play
// button moves into the player window for the playing and back to its panel afterwards.
TEST_F(Debug2007Test, PlayerSendsOneLinePerTickAndGivesItsButtonsBack) {
  auto w = MakeWindow();
  Connect();
  const QString file = QDir(dir.path()).filePath("three.txt");
  {
    // The inner block closes the file, so its content is written out before the window reads it.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The lines end in a line feed, a carriage return and the end of the file, and all three must
    // count as line ends.
    f.write("A1\nB2\rC3");
  }
  w->ChooseTextFile(file);
  auto* play = w->findChild<QToolButton*>("SpeedButton_MediaPlay");
  ASSERT_TRUE(play);
  ASSERT_TRUE(w->PlayerWindow());
  EXPECT_EQ(play->parentWidget(), w->PlayerWindow());
  EXPECT_EQ(w->PlayerWindow()->windowTitle(), "5.5 Second");
  play->click();
  ASSERT_TRUE(playerTimer);
  // Three lines go out within four ticks, and by then the player has closed itself.
  for (int i = 0; i < 4; ++i) playerTimer->Fire();
  EXPECT_EQ(serial->sent, (Wire{"A1", "B2", "C3"}));
  EXPECT_EQ(w->PlayerWindow(), nullptr);
  EXPECT_EQ(play->parentWidget()->objectName(), "Panel_Send");
  EXPECT_TRUE(play->isHidden());
  EXPECT_EQ(w->SendMode(), 3);

  serial->sent.clear();
  w->ChooseTextFile(file);
  w->findChild<QToolButton*>("SpeedButton_MediaDirectSend")->click();
  // Direct sending needs no tick. It goes character by character, turns both kinds of line end
  // into a line feed, and adds none after the last line.
  EXPECT_EQ(serial->sent, (Wire{"A", "1", "\n", "B", "2", "\n", "C", "3"}));
}

// The calculator's title and keypad and the player's glyphs are drawn at the ratio of each
// paint, not blown up; painted at ratio 1 again, they are as before.
TEST_F(Debug2007Test, CalculatorAndPlayerPicturesAreDrawnAtTheDeviceRatio) {
  auto w = MakeWindow();
  for (const char* name : {"Image1", "Image2"}) {
    QWidget* picture = w->findChild<QWidget*>(name);
    ASSERT_TRUE(picture) << name;
    // The picture at ratio 1 is the reference: a device picture that is merely this one enlarged
    // fails the check.
    const QImage one = RenderAt(*picture, 1);
    // A whole and a fractional ratio, as they scale pixels differently.
    for (qreal ratio : {2.0, 1.5}) {
      const QImage device = RenderAt(*picture, ratio);
      EXPECT_FALSE(IsBlownUp(device, one)) << name << " " << ratio;
    }
    EXPECT_EQ(RenderAt(*picture, 1), one) << name;
  }
  const QIcon glyph = w->findChild<QToolButton*>("SpeedButton_MediaPlay")->icon();
  const QPixmap device = glyph.pixmap(QSize(20, 20), 2.0);
  // 20 by 20 logical pixels at ratio 2 make 40 by 40 device pixels.
  EXPECT_EQ(device.size(), QSize(40, 40));
  EXPECT_FALSE(IsBlownUp(device.toImage(), glyph.pixmap(QSize(20, 20), 1.0).toImage()));
}

TEST_F(Debug2007Test, PointerOverARowSelectsItsLineAndADoubleClickOpensTheCalculator) {
  auto w = MakeWindow();
  w->resize(600, 600);
  w->show();
  Connect();
  Receive("xV65535\r\n");
  QCoreApplication::processEvents();
  auto* grid = w->findChild<QTableView*>("StringGrid_Received");
  auto* list = w->findChild<QListWidget*>("_");
  const int rows = int(w->Received().Rows().size());
  ASSERT_GE(rows, 2);
  // The moves below need two neighbouring rows with different names, so the row before the newest
  // is checked first.
  ASSERT_EQ(w->Received().Rows()[size_t(rows - 2)].name, "DEV");
  // The event is sent straight to the viewport with no button held, so the real pointer's position
  // does not matter.
  const auto move = [&](int row) {
    const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
    QMouseEvent e(QEvent::MouseMove, at, grid->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &e);
  };
  move(rows - 1);
  const int line = w->Dictionary().LookUp("xV");
  EXPECT_EQ(list->currentRow(), line);
  EXPECT_EQ(w->windowTitle(), list->item(line)->text());
  move(rows - 2);
  const int dev = w->Dictionary().LookUp("DEV");
  EXPECT_EQ(list->currentRow(), dev);
  EXPECT_EQ(w->windowTitle(), list->item(dev)->text());
  // The empty last row: selection and caption stay.
  move(rows);
  EXPECT_EQ(list->currentRow(), dev);
  EXPECT_EQ(w->windowTitle(), list->item(dev)->text());

  // The whole binary text is in the cell's tooltip, however narrow the column.
  const QModelIndex binary = grid->model()->index(rows - 1, 3);
  // 65535 is sixteen ones in binary, shown with a zero in front.
  EXPECT_EQ(binary.data(Qt::ToolTipRole).toString(), "0" + QString(16, QChar('1')));

  auto* calc = w->findChild<QWidget*>("Panel_Calc");
  auto* cells = w->findChild<QTableWidget*>("StringGrid_Calc");
  ASSERT_TRUE(calc && cells);
  EXPECT_FALSE(calc->isVisible());
  const QPoint at = grid->visualRect(binary).center();
  // Qt delivers a double click as press, release, double click, release, and the test sends the
  // same sequence.
  for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                          QEvent::MouseButtonRelease}) {
    // On a release the set of held buttons no longer contains the one let go.
    const auto buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &e);
  }
  EXPECT_TRUE(calc->isVisible());
  // The calculator takes over the row's value in decimal, binary and hexadecimal; 65535 is FFFF.
  EXPECT_EQ(cells->item(0, 1)->text(), "65535");
  EXPECT_EQ(cells->item(1, 1)->text(), "0" + QString(16, QChar('1')));
  EXPECT_EQ(cells->item(2, 1)->text(), "FFFF");
}

// Qt elides a title the column is too narrow for ("Rec…"); the cell's tooltip shows it whole.
TEST_F(Debug2007Test, TitleCellsShowTheirWholeTextInATooltip) {
  auto w = MakeWindow();
  w->show();
  // The cell rectangles are used as pointer positions, so the window must be on screen first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  auto* title = w->findChild<QTableWidget*>("StringGrid_Title");
  // The literal is split because c is a hexadecimal digit and would otherwise be read as part of
  // the \xe9 escape.
  const QString heads[] = {"Received", "Variables", QString::fromLatin1("D\xe9" "c"), "Bin", "Hex"};
  for (int c = 0; c < 5; ++c) {
    const QPoint at = title->visualItemRect(title->item(0, c)).center();
    // A help event sent directly brings the tooltip without waiting for the pointer to rest.
    QHelpEvent help(QEvent::ToolTip, at, title->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(title->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), heads[c]) << c;
  }
  // The tooltip is shared by the whole application, so it is taken down before other tests run.
  QToolTip::hideText();
}

TEST_F(Debug2007Test, AnUnreadableSettingsFileIsToldWhenTheWindowOpens) {
  // A folder under the settings file's name exists but cannot be read as a file, whatever rights
  // the test runs with.
  ASSERT_TRUE(QDir(dir.path()).mkdir("Debug2007.ini"));
  auto w = MakeWindow();
  // The trouble is held back until the window is shown, when ShowMessage is in place; MakeWindow
  // sets it only after the constructor has run.
  EXPECT_TRUE(messages.isEmpty());
  w->show();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("Debug2007.ini")) << messages[0].toStdString();
  w->hide();
  w->show();
  // Showing the window a second time does not repeat the message.
  EXPECT_EQ(messages.size(), 1);
}

TEST_F(Debug2007Test, AWriteTakesTheWindowsBoundsAsTheyAre) {
  auto w = MakeWindow();
  w->setGeometry(40, 60, 500, 400);
  // Changing a check mark is what causes the write; the bounds are saved along with it as the last
  // four lines.
  w->SetDictionaryChecked(0, false);
  auto lines = ReadTextLines(w->SettingsPath());
  EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
            (std::vector<std::string>{"Top=60", "Left=40", "SizeW=500", "SizeH=400"}));
  auto again = MakeWindow();
  // This needs a screen with room for 540 by 460 pixels, since restored bounds are fitted to it.
  EXPECT_EQ(again->geometry(), QRect(40, 60, 500, 400));
}

TEST_F(Debug2007Test, BoundsFitTheScreen) {
  ServiceSettings s;
  // One flag for each dictionary line, all checked, leaves the bounds as the only unusual values.
  s.checked.assign(RegisterDictionary::Lines().size(), true);
  // The position lies off the screen to the left and below, and the size is larger than common
  // screens, so the window must be both moved and shrunk.
  s.left = -4000;
  s.top = 9000;
  s.width = 5000;
  s.height = 5000;
  SaveServiceSettings(QDir(dir.path()).filePath("Debug2007.ini").toStdString(), s);
  auto w = MakeWindow();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(area.contains(w->geometry())) << w->geometry().x() << "," << w->geometry().y();
}

// The received grid on the info background and the refusal in its red, light and dark (set
// before the window is built, or switched while it is shown).
TEST_F(Debug2007Test, ReceivedGridAndRefusalReadInEveryPalette) {
  enum Run { kLight, kDarkBefore, kDarkSwitched };
  for (const Run run : {kLight, kDarkBefore, kDarkSwitched}) {
    SCOPED_TRACE(run == kLight ? "light" : run == kDarkBefore ? "dark before" : "dark switched");
    // Every run starts from the light palette, and the dark one is laid over it. The window is
    // declared after both scopes, so it is destroyed before either of them ends.
    const PaletteScope light(LightFacePalette());
    std::unique_ptr<PaletteScope> dark;
    if (run == kDarkBefore) dark = std::make_unique<PaletteScope>(DarkPalette());
    auto w = MakeWindow();
    // The model lives through all three runs, so it is connected only in the first.
    if (!model.Connected()) Connect();
    // The previous run left the link in MODE_RAW.
    model.SetConMode(MODE_VAR);
    Receive("xV12\r\n");
    model.SetConMode(MODE_RAW);  // a picture transfer holds the link: sending is refused
    QTest::keyClicks(w->findChild<QPlainTextEdit*>("Memo_Send"), "?");
    QTest::keyClick(w->findChild<QPlainTextEdit*>("Memo_Send"), Qt::Key_Return);
    w->show();
    QCoreApplication::processEvents();
    if (run == kDarkSwitched) {
      // The window is already shown here, so it has to follow the change by itself; the events
      // that follow let it repaint.
      dark = std::make_unique<PaletteScope>(DarkPalette());
      QCoreApplication::processEvents();
    }

    auto* grid = w->findChild<QTableView*>("StringGrid_Received");
    const QImage rows = grid->viewport()->grab().toImage();
    const QColor info = ToQColor(ColorToRGB(clInfoBk));
    EXPECT_EQ(info, run == kLight ? QColor(255, 255, 225) : QColor(53, 53, 53));
    const QRect cell = grid->visualRect(grid->model()->index(int(w->Received().Rows().size()) - 1, 1));
    ASSERT_FALSE(cell.isEmpty());
    // The cell is drawn in a little, to keep grid lines out of the text measurement.
    const QRect text = cell.adjusted(1, 1, -2, -2);
    // The background is sampled at the right edge, beyond the end of the short name.
    EXPECT_TRUE(ReadsOn(rows, text, info, QPoint(text.right(), text.center().y())));
    if (run == kLight) {
      // Exact ink is checked only in the light run; in the dark ones it is enough that the text
      // reads on its background.
      EXPECT_TRUE(ReadText(rows, text, info).inks.count(qRgb(0, 0, 0)));
    }

    auto* refusal = w->findChild<QLabel*>("Label_SendRefusal");
    ASSERT_FALSE(refusal->text().isEmpty());
    const QImage label = refusal->grab().toImage();
    const QColor face = ToQColor(ColorToRGB(clBtnFace));
    EXPECT_TRUE(ReadsOn(label, label.rect(), face, QPoint(label.width() - 1, label.height() / 2)));
    if (run == kLight) {
      // The set must hold this red and nothing else.
      EXPECT_EQ(ReadText(label, label.rect(), face).inks, std::set<QRgb>{qRgb(160, 0, 0)});
    }
  }
}

}  // namespace
