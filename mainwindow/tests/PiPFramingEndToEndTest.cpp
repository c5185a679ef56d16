#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <string>
#include <vector>

#include "mainwindow/MainForm.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/pages/EffectKeys.h"
#include "mainwindow/pages/EffectPage.h"
#include "mainwindow/pages/EffectTables.h"
#include "tools/simdevice/SimDeviceServer.h"
#include "tools/simdevice/WaitFor.h"
#include "windows/CadragePIP.h"
#include "windows/PiPFramingWindows.h"
#include "mainwindow/tests/QuietOptions.h"
#include "mainwindow/tests/SimConnection.h"

namespace {

// A window drag with Tampon on, against the simulated device answering late: the window's
// position writes go out one at a time and the device ends where the operator let go.
TEST(PiPFramingEndToEnd, TamponDragKeepsOneWriteInFlightAndEndsAtTheLastPosition) {
  std::string dir = testing::TempDir() + "tarnel-pip-XXXXXX";
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const TForm_Main_Zorvane::Options options = QuietOptions(dir);
  SimDeviceServer sim;
  sim.device().Feed("0PC1PE");
  std::vector<std::string> ea;
  bool downloaded = false;  // the user key's last slot write has reached the device
  sim.device().SetOnCommand([&](std::string_view command, std::string_view) {
    if (command == "0es") downloaded = true;
    if (command.size() > 2 && command.substr(command.size() - 2) == "ea") {
      ea.emplace_back(command);
    }
  });
  std::unique_ptr<ProgramWindows> windows = StartProgram(options);
  TForm_Main_Zorvane& main = *windows->Form_Main_Zorvane;
  ASSERT_TRUE(ConnectToSim(main, sim));
  RunPipOnUserKey(main);
  // A drag while the key's effect is still going out is not the device's to follow.
  ASSERT_TRUE(WaitFor([&] { return downloaded && main.Effects().CanSendEffectParameter(); }, 8000));
  RunFor(500);
  const uint16_t rowEFFPA = detail::RowOf("EFFPA");
  sim.setReplyDelayMs(40);
  TForm_CadragePIP& host = *windows->Form_CadragePIP;
  host.BitBtn_Tampon->click();
  ASSERT_EQ(host.BitBtn_Tampon->text(), "Tampon: On");
  PiPFramingRules& rules = host.CadragePIP1->Rules();
  ea.clear();
  const int cx = int(rules.Geometry().cx), cy = int(rules.Geometry().cy);
  rules.Move(0, cx, cy);
  rules.Press(fsLeft, cx, cy);
  rules.Move(fsLeft, cx, cy);
  int last = 0;  // where the operator left the window; later echoes may still redraw it
  for (int i = 1; i <= 20; ++i) {
    rules.Move(fsLeft, cx - 2 * i, cy);
    last = rules.Get(PiPValue::MaskHPOS);
    RunFor(5);
  }
  rules.Release();
  ASSERT_TRUE(WaitFor([&] { return sim.device().Value(rowEFFPA) == uint32_t(last); }, 3000))
      << "last " << last << ", device " << sim.device().Value(rowEFFPA) << ", writes " << ::testing::PrintToString(ea);
  RunFor(300);
  EXPECT_EQ(sim.device().Value(rowEFFPA), uint32_t(last));
  EXPECT_FALSE(ea.empty());
  EXPECT_LT(ea.size(), 20u);  // paced: far fewer writes than drag steps
}

// The real windows: "Mouse" shows the framing window on the effect panel, a PiP key
// opens the manual window through the framing window's right-button press and a Cut key closes
// it, and the manual window's two captions choose the part the framing control edits.
TEST(PiPFramingEndToEnd, MouseItemManualWindowAndPartLabels) {
  std::string dir = testing::TempDir() + "tarnel-pip-XXXXXX";
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const TForm_Main_Zorvane::Options options = QuietOptions(dir);
  SimDeviceServer sim;
  std::unique_ptr<ProgramWindows> windows = StartProgram(options);
  TForm_Main_Zorvane& main = *windows->Form_Main_Zorvane;
  TForm_CadragePIP& host = *windows->Form_CadragePIP;
  TForm_ManuelCadrage& manual = *windows->Form_ManuelCadrage;
  QWidget* panel = main.TabSheet_transition->Panel_Effects;
  ASSERT_EQ(host.parentWidget(), panel);

  // Key 1 holds a Cut: the framing window is hidden until "Mouse" shows it.
  EXPECT_FALSE(host.isVisibleTo(panel));
  ASSERT_NE(main.Mouse1, nullptr);
  EXPECT_TRUE(panel->actions().contains(main.Mouse1));
  main.Mouse1->trigger();
  EXPECT_TRUE(host.isVisibleTo(panel));

  ASSERT_TRUE(ConnectToSim(main, sim));
  EXPECT_FALSE(manual.isVisible());
  RunPipOnUserKey(main);
  ASSERT_TRUE(WaitFor([&] { return manual.isVisible(); }, 5000));
  EXPECT_TRUE(host.isVisibleTo(panel));
  EXPECT_EQ(manual.pos(), QPoint(main.x() + 28, main.y() + 164));
  main.Panel_Effect_keys->SpeedButton_Effet[10]->click();  // a Cut
  ASSERT_TRUE(WaitFor([&] { return !manual.isVisible(); }, 5000));
  EXPECT_FALSE(host.isVisibleTo(panel));

  PiPFramingRules& rules = host.CadragePIP1->Rules();
  ASSERT_EQ(rules.TabTypeOfPiP(), TTabTypeOfPiP::top_Mask);
  QTest::mouseClick(manual.Label_PiP, Qt::LeftButton);
  EXPECT_EQ(rules.TabTypeOfPiP(), TTabTypeOfPiP::top_PiP);
  QTest::mouseClick(manual.Label_Mask, Qt::RightButton);
  EXPECT_EQ(rules.TabTypeOfPiP(), TTabTypeOfPiP::top_PiP);
  QTest::mouseClick(manual.Label_Mask, Qt::LeftButton);
  EXPECT_EQ(rules.TabTypeOfPiP(), TTabTypeOfPiP::top_Mask);
}

// A right click on the miniature opens the manual window, and no menu of the effect panel
// around it pops up with it.
TEST(PiPFramingEndToEnd, RightClickOnTheMiniatureOpensOnlyTheManualWindow) {
  std::string dir = testing::TempDir() + "tarnel-pip-XXXXXX";
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const TForm_Main_Zorvane::Options options = QuietOptions(dir);
  SimDeviceServer sim;
  std::unique_ptr<ProgramWindows> windows = StartProgram(options);
  TForm_Main_Zorvane& main = *windows->Form_Main_Zorvane;
  TForm_CadragePIP& host = *windows->Form_CadragePIP;
  TForm_ManuelCadrage& manual = *windows->Form_ManuelCadrage;
  ASSERT_TRUE(ConnectToSim(main, sim));
  RunPipOnUserKey(main);
  ASSERT_TRUE(WaitFor([&] { return manual.isVisible(); }, 5000));
  ASSERT_TRUE(host.isVisibleTo(main.TabSheet_transition->Panel_Effects));
  manual.hide();

  QWidget* image = host.CadragePIP1->findChild<QWidget*>("PiPImage");
  ASSERT_NE(image, nullptr);
  std::vector<QString> popups;  // menus that popped up, closed again at once
  QTimer closer;
  closer.setInterval(20);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      popups.push_back(popup->objectName() + ":" + QString::number(popup->actions().size()));
      popup->close();
    }
  });
  closer.start();
  // The press, then the context-menu request the window system sends with it.
  const QPoint at(image->width() / 2, image->height() / 2);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(image->mapToGlobal(at)), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(image, &press);
  QContextMenuEvent request(QContextMenuEvent::Mouse, at, image->mapToGlobal(at));
  QApplication::sendEvent(image, &request);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(image->mapToGlobal(at)), Qt::RightButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(image, &release);
  RunFor(200);
  EXPECT_TRUE(manual.isVisible());
  EXPECT_TRUE(popups.empty()) << ::testing::PrintToString(popups.size());
}

}  // namespace
