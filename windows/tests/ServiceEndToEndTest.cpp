// The service window, off screen, against the simulated device over TCP on 127.0.0.1: what the
// operator types, the macros and the text-file player reach the device byte for byte, the
// replies fill the grid, and nothing of the window gets into a picture transfer.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <deque>

#include "common/ManualTimer.h"
#include "model/QtTransports.h"
#include "pictures/LogoFrameLoad.h"
#include "tools/simdevice/SimDeviceServer.h"
#include "tools/simdevice/WaitFor.h"
#include "windows/Debug2007.h"
#include "windows/SmallCombo.h"

namespace {

// The transfer's time-outs run as on a real line, the link's watchdog twice as fast: a slow
// (sanitizer) build on a busy machine keeps its link and its transfer.
constexpr double kTimeScale = 1.0;
constexpr double kLinkTimeScale = 0.5;

class NoDialogs : public ILoaderDialogs {
 public:
  void ShowError(const std::string& text) override { errors.push_back(text); }
  void ShowInformation(const std::string&) override {}
  bool AskYesNo(const std::string&) override { return true; }
  std::string OpenFileName(const std::string&) override { return openName; }
  std::string SaveFileName(bool&) override { return {}; }
  std::optional<uint32_t> PickColor(uint32_t) override { return std::nullopt; }
  std::vector<std::string> errors;
  std::string openName;
};

class ServiceEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim.listenTcp(0));
    sim.device().SetOnBytes([this](std::string_view bytes) { raw.append(bytes); });
    sim.device().SetOnCommand([this](std::string_view command, std::string_view reply) {
      commands.emplace_back(command);
      replies.emplace_back(reply);
    });
    model = std::make_unique<TKTR_417_d>(DeviceLinkParts(kLinkTimeScale));
    model->SetVarRanges(ConstantVarRanges, false);
    model->SetIpRemoteAddress("127.0.0.1");
    model->SetIpRemotePort(sim.tcpPort());
    model->SetConType(CON_TCP);
    ASSERT_TRUE(WaitFor([&] { return model->Connected() && model->SupervisorState() >= 5; }, 10000));
    window = std::make_unique<TForm_Debug2007>(nullptr, dir.path(), [this] {
      auto t = std::make_unique<ManualTimer>();
      playerTimer = t.get();
      return t;
    });
    window->AskText = [this](const QString&, const QString&, const QString&) -> std::optional<QString> {
      if (answers.empty()) return std::nullopt;
      auto a = answers.front();
      answers.pop_front();
      return a;
    };
    window->ShowMessage = [this](const QString& m) { messages.push_back(m); };
    window->SetDriver(model.get());
    memo = window->findChild<QPlainTextEdit*>("Memo_Send");
    list = window->findChild<QListWidget*>("_");
    refusal = window->findChild<QLabel*>("Label_SendRefusal");
    ASSERT_TRUE(memo && list && refusal);
    window->show();
    // The link probes' replies are hidden, as an operator who reads the grid does.
    list->item(window->Dictionary().LookUp("DEV"))->setCheckState(Qt::Unchecked);
  }
  void TearDown() override {
    loader.reset();
    window.reset();
    model.reset();
  }

  void Type(const char* text) {
    QTest::keyClicks(memo, text);
    QTest::keyClick(memo, Qt::Key_Return);
  }
  QAction* MenuItem(const QString& text) {
    for (QAction* a : window->findChildren<QAction*>())
      if (a->text() == text) return a;
    return nullptr;
  }
  const ReceivedRow& Newest() const { return window->Received().Rows().back(); }
  bool NewestIs(const std::string& name) const {
    return !window->Received().Rows().empty() && Newest().name == name;
  }
  bool HasRowSince(size_t first, const std::string& name) const {
    const auto& rows = window->Received().Rows();
    for (size_t i = first; i < rows.size(); ++i)
      if (rows[i].name == name) return true;
    return false;
  }
  size_t Count(const std::string& command) const { return size_t(std::count(commands.begin(), commands.end(), command)); }
  QString WriteText(const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
  }
  QToolButton* Media(const char* name) { return window->findChild<QToolButton*>(name); }

  QTemporaryDir dir;
  SimDeviceServer sim;
  std::unique_ptr<TKTR_417_d> model;
  std::unique_ptr<TForm_Debug2007> window;
  std::unique_ptr<TLogoFrameLoad> loader;
  ManualTimer* playerTimer = nullptr;
  QPlainTextEdit* memo = nullptr;
  QListWidget* list = nullptr;
  QLabel* refusal = nullptr;
  std::string raw;
  std::vector<std::string> commands, replies;
  std::deque<std::optional<QString>> answers;
  QStringList messages;
};

TEST_F(ServiceEndToEnd, TypedQueriesReachTheDeviceAsTypedAndTheirRepliesFillTheGrid) {
  raw.clear();
  commands.clear();
  replies.clear();
  Type("xV");
  ASSERT_TRUE(WaitFor([&] { return NewestIs("xV"); }));
  // Both options off: the two characters and no line end.
  const size_t at = raw.find("xV");
  ASSERT_NE(at, std::string::npos) << raw;
  EXPECT_NE(raw.substr(at, 3), "xV\r");
  ASSERT_EQ(Count("xV"), 1u);
  const std::string reply = replies[size_t(std::find(commands.begin(), commands.end(), "xV") - commands.begin())];
  EXPECT_EQ(Newest().text + "\r\n", reply);
  EXPECT_EQ(Newest().decimal, reply.substr(2, reply.size() - 4));
  EXPECT_EQ(memo->toPlainText(), "xV\n");

  // With "Transmission du Carriage Return" the line ends with CR.
  QAction* transmitCr = MenuItem("Transmission du Carriage Return");
  ASSERT_TRUE(transmitCr);
  transmitCr->trigger();
  raw.clear();
  Type("VP");
  ASSERT_TRUE(WaitFor([&] { return NewestIs("VP"); }));
  EXPECT_NE(raw.find("VP\r"), std::string::npos) << raw;

  // Unchecking the xV line: its next reply does not appear, the later VP reply does.
  const int line = window->Dictionary().LookUp("xV");
  ASSERT_GE(line, 0);
  list->item(line)->setCheckState(Qt::Unchecked);
  const size_t before = window->Received().Rows().size();
  Type("xV");
  Type("VP");
  ASSERT_TRUE(WaitFor([&] { return window->Received().Rows().size() > before && NewestIs("VP"); }));
  EXPECT_EQ(Count("xV"), 2u);
  EXPECT_FALSE(replies.back().empty());
  EXPECT_EQ(window->Received().Rows().size(), before + 1);
}

TEST_F(ServiceEndToEnd, MacroAndDirectSendOfAFile) {
  answers = {QString("Version"), QString("xV")};
  window->MacroClick(2, Qt::RightButton);
  auto* button = window->findChild<QPushButton*>("BitBtn_Description3");
  ASSERT_TRUE(button);
  EXPECT_EQ(button->text(), "Version");
  raw.clear();
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return NewestIs("xV"); }));
  // One call a character, the carriage return left out.
  EXPECT_NE(raw.find("xV"), std::string::npos) << raw;
  EXPECT_EQ(raw.find("xV\r"), std::string::npos) << raw;
  EXPECT_TRUE(memo->toPlainText().endsWith("xV"));

  // A CR LF file: its line ends go as line feeds, its carriage returns not at all.
  window->ChooseTextFile(WriteText("two.txt", "xV\r\nVP\r\n"));
  raw.clear();
  Media("SpeedButton_MediaDirectSend")->click();
  ASSERT_TRUE(WaitFor([&] { return NewestIs("VP"); }));
  EXPECT_NE(raw.find("xV\nVP\n"), std::string::npos) << raw;
  EXPECT_EQ(raw.find("xV\r"), std::string::npos) << raw;
  EXPECT_EQ(window->PlayerWindow(), nullptr);
  EXPECT_TRUE(Media("SpeedButton_MediaPlay")->isHidden());
}

TEST_F(ServiceEndToEnd, NothingGetsIntoAPictureTransfer) {
  NoDialogs dialogs;
  loader = std::make_unique<TLogoFrameLoad>(nullptr, kTimeScale);
  loader->SetDialogs(&dialogs);
  loader->SetKTRDriver(model.get());
  loader->CreateImageHistory(dir.filePath("ImagesFile.ini").toStdString());
  loader->OpenLoader();
  QImage picture(320, 200, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x % 256, y, (x * y) % 256));
  dialogs.openName = dir.filePath("frame.bmp").toStdString();
  ASSERT_TRUE(picture.save(QString::fromStdString(dialogs.openName), "BMP"));
  loader->BtnLoad->click();
  ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
  loader->CboDestination->DropDown();
  loader->PopupDestination->actions()[14]->trigger();  // frame 2
  loader->PopupDestination->close();

  window->Player().SetDialPosition(1);
  window->ChooseTextFile(WriteText("two.txt", "xV\r\nVP\r\n"));
  auto* pause = Media("SpeedButton_MediaPause");
  ASSERT_TRUE(pause);

  raw.clear();
  commands.clear();
  replies.clear();
  loader->BtnDownload->click();
  ASSERT_TRUE(WaitFor([&] { return model->ConMode() == MODE_RAW; }, 10000));
  const size_t rowsBefore = window->Received().Rows().size();
  const size_t memoBefore = size_t(memo->blockCount());

  // Typing, a macro, a dictionary line and the player while the transfer holds the link.
  Type("xV");
  EXPECT_TRUE(refusal->text().contains("picture transfer")) << refusal->text().toStdString();
  answers = {QString("Version"), QString("xV")};
  window->MacroClick(0, Qt::RightButton);
  QTest::mouseClick(window->findChild<QPushButton*>("BitBtn_Description1"), Qt::LeftButton);
  window->ClickDictionaryLine(window->Dictionary().LookUp("VP"));
  Media("SpeedButton_MediaPlay")->click();
  ASSERT_TRUE(playerTimer);
  playerTimer->Fire();
  // The player holds its first line, Pause down.
  EXPECT_TRUE(pause->isChecked());
  EXPECT_FALSE(playerTimer->Enabled());
  playerTimer->Fire();

  ASSERT_TRUE(WaitFor([&] { return !loader->Rules().TransferRunning(); }, 30000));
  EXPECT_EQ(loader->StatusPanel_Text->text(), "");
  const SimPicture* stored = sim.device().StoredPicture(1, 2);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->pixels, loader->Rules().Transfer().Pixels);
  EXPECT_EQ(raw.find("xV"), std::string::npos);
  EXPECT_EQ(raw.find("VP"), std::string::npos);
  EXPECT_EQ(Count("xV") + Count("VP"), 0u);
  // The transfer's own lines never reached the grid; the player added no line to the memo.
  for (size_t i = rowsBefore; i < window->Received().Rows().size(); ++i)
    EXPECT_NE(window->Received().Rows()[i].text.substr(0, 1), ":");
  EXPECT_EQ(size_t(memo->blockCount()), memoBefore + 3);  // typed line, macro line, dictionary line
  EXPECT_FALSE(refusal->text().isEmpty());

  // The link is back: the player goes on from the line it held, and the replies reach the grid.
  const size_t rowsAfter = window->Received().Rows().size();
  pause->click();
  EXPECT_FALSE(pause->isChecked());
  ASSERT_TRUE(playerTimer->Enabled());
  playerTimer->Fire();
  EXPECT_TRUE(refusal->text().isEmpty());
  playerTimer->Fire();
  playerTimer->Fire();
  EXPECT_EQ(window->PlayerWindow(), nullptr);
  ASSERT_TRUE(WaitFor([&] { return HasRowSince(rowsAfter, "xV") && HasRowSince(rowsAfter, "VP"); }));
  EXPECT_NE(raw.find("xVVP"), std::string::npos) << raw;
  EXPECT_EQ(window->SendMode(), 3);
}

}  // namespace
