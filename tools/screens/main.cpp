// Takes pictures of the program's windows as a user sees them, against the simulated device,
// and lists the texts that do not fit their controls. Run under a virtual screen of the size
// to check:  xvfb-run -s "-screen 0 1366x768x24" tarnel-screens OUTDIR
#include <stdlib.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <cstdio>

#include "mainwindow/ProgramWindows.h"
#include "mainwindow/pages/AudioPage.h"
#include "mainwindow/pages/ImagePage.h"
#include "mainwindow/pages/OutputPage.h"
#include "mainwindow/pages/SwitcherPage.h"
#include "tools/simdevice/SimDeviceServer.h"
#include "tools/simdevice/WaitFor.h"
#include "windows/SmallCombo.h"

namespace {

QString outDir;
int problems = 0;

void Report(const QWidget& window, const QString& what) {
  std::printf("%s: %s\n", qPrintable(window.objectName().isEmpty() ? window.windowTitle() : window.objectName()),
              qPrintable(what));
  ++problems;
}

// Texts wider than what shows them, and windows that do not fit the screen.
void CheckFits(const QWidget& window) {
  const QRect screen = window.screen()->availableGeometry();
  if (!screen.contains(window.frameGeometry()))
    Report(window, QStringLiteral("window %1x%2 at %3,%4 leaves the screen %5x%6")
                       .arg(window.frameGeometry().width())
                       .arg(window.frameGeometry().height())
                       .arg(window.frameGeometry().x())
                       .arg(window.frameGeometry().y())
                       .arg(screen.width())
                       .arg(screen.height()));
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&window)) continue;
    const QFontMetrics fm = w->fontMetrics();
    int needed = 0;
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(w); label && !label->wordWrap()) {
      text = label->text();
      for (const QString& line : text.split('\n'))
        needed = std::max(needed, fm.horizontalAdvance(line) + 2 * label->frameWidth() + 2 * label->margin());
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
      text = button->text();
      needed = button->minimumSizeHint().width();
      if (button->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored) needed = 0;
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
      text = edit->text();
      needed = fm.horizontalAdvance(text) + 8;
    }
    text.remove('&');
    if (!text.isEmpty() && needed > w->width())
      Report(window, QStringLiteral("\"%1\" in %2 needs %3 px, has %4")
                         .arg(text, w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName())
                         .arg(needed)
                         .arg(w->width()));
  }
}

void Shoot(QWidget& window, const QString& name) {
  window.show();
  window.raise();
  RunFor(300);
  CheckFits(window);
  const QString path = QDir(outDir).filePath(name + ".png");
  window.grab().save(path);
  std::printf("%s\n", qPrintable(path));
}

std::unique_ptr<ProgramWindows> Start(const QString& dir) {
  TForm_Main_Zorvane::Options options;
  options.settingsFile = (dir + "/Tarnel.ini").toStdString();
  options.sysClassTty = (dir + "/no-serial-ports").toStdString();
  options.linkTimeScale = 0.25;
  options.showWarning = [](const std::string& text) { std::printf("warning box: %s\n", text.c_str()); };
  options.askConfirmation = [](const std::string&) { return false; };
  return StartProgram(options);
}

// As the connection dialog hands the choice over.
void ConnectTcp(TForm_Main_Zorvane& main, quint16 port) {
  TKTR_417_d& model = main.KTR_417_d1();
  model.SetIpRemoteAddress("127.0.0.1");
  model.SetIpRemotePort(port);
  model.SetConType(CON_TCP);
  main.ShowCommunicationStatus();
}

// The device menu, the output page and the device's own windows of one device.
void ShootDeviceWindows(ProgramWindows& windows, SimDeviceServer& sim, uint32_t code) {
  TForm_Main_Zorvane& main = *windows.Form_Main_Zorvane;
  const QString suffix = QStringLiteral("-%1").arg(code);
  main.PageControl1->setCurrentWidget(main.TabSheet_Output);
  Shoot(*windows.Form_Settings, "settings-outputs" + suffix);
  windows.Form_Settings->hide();

  main.show();
  main.Device1->popup(main.mapToGlobal(QPoint(120, 24)));
  RunFor(300);
  main.Device1->grab().save(QDir(outDir).filePath("device-menu" + suffix + ".png"));
  std::printf("%s\n", qPrintable(QDir(outDir).filePath("device-menu" + suffix + ".png")));
  main.Device1->hide();
  main.ShowStandbyPanelAt(QPoint(330, 120));
  main.OWDScrollBar_delay->setValue(135);
  Shoot(main, "standby-panel" + suffix);
  main.Panel_panelstby->hide();

  // A message stored in the device, read back into the dialog.
  sim.device().Feed("1wt80wo111wo119wo101wo114wo32wo79wo78wo13wo0wo");
  main.MessageOn1Click();
  WaitFor([&] { return !windows.Form_MessageProjector->Rules().Codes().empty(); }, 3000);
  Shoot(*windows.Form_MessageProjector, "projector-message" + suffix);
  windows.Form_MessageProjector->hide();

  TLanDlg& lan = *windows.LanDlg;
  for (int mode : {LanSetup::kUdp, LanSetup::kTcp}) {
    lan.SetConnectionMode(mode);
    Shoot(lan, QStringLiteral("lan-%1%2").arg(mode == LanSetup::kUdp ? "udp" : "tcp", suffix));
  }
  lan.hide();
  main.EDIDDVIClick();
  Shoot(*windows.Form_EDIDDVI, "edid" + suffix);
  windows.Form_EDIDDVI->hide();
  main.SelectedInputFamillyFormat1Click();
  Shoot(*windows.Form_UserFamx, "input-format" + suffix);
  windows.Form_UserFamx->hide();
  // As the device reports an automatic set-up under way.
  main.KTR_417_d1().ReceiveChunk("az1\r\n");
  Shoot(*windows.Form_Panel_MSG, "auto-setting" + suffix);
  main.KTR_417_d1().ReceiveChunk("az0\r\n");
  main.hide();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: tarnel-screens OUTDIR\n");
    return 2;
  }
  outDir = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(outDir);
  std::string temp = QDir::tempPath().toStdString() + "/tarnel-screens-XXXXXX";
  const QString dir = QString::fromStdString(mkdtemp(temp.data()));

  for (uint32_t code : {88u, 89u}) {
    SimDeviceServer sim;
    sim.device().SetDeviceCode(code);
    // Every input used; input 1 DVI. On 88 a computer input comes to main and an audio-only
    // input is on preview; on 89 a composite input is on both.
    sim.device().Feed("1PC8PR0PC1PE");
    if (code == 88)
      sim.device().Feed("2PC7PR3PC10PR0PC1LD4PC0LD0PC2CC2CN3cc3cn40AL20AB1AO");
    else
      sim.device().Feed("2CC2CN3cc3cn");
    if (!sim.listenTcp(0)) return 1;
    auto windows = Start(dir);
    TForm_Main_Zorvane& main = *windows->Form_Main_Zorvane;
    ConnectTcp(main, sim.tcpPort());
    if (!WaitFor([&] { return main.StatusPanelText(0) == "Device connected" && main.Panel_initial_please->isHidden(); },
                 10000))
      std::printf("device %u did not connect\n", code);
    Shoot(main, QStringLiteral("main-%1").arg(code));
    TForm_Settings& settings = *windows->Form_Settings;
    main.PageControl1->setCurrentWidget(main.TabSheet_Setting);
    Shoot(settings, QStringLiteral("settings-inputs-%1").arg(code));
    main.PageControl1->setCurrentWidget(main.TabSheet_Image);
    main.TabSheet_Image->Halves()->setCurrentIndex(0);
    Shoot(settings, QStringLiteral("settings-image-main-%1").arg(code));
    if (code == 88) {
      main.TabSheet_Image->Halves()->setCurrentIndex(1);
      Shoot(settings, QStringLiteral("settings-image-preview-audio-only-%1").arg(code));
      main.TabSheet_Image->Halves()->setCurrentIndex(0);
      main.TabSheet_Image->findChild<QTabWidget*>("PageControl_image_M")->setCurrentIndex(1);
      Shoot(settings, QStringLiteral("settings-image-zoom-%1").arg(code));
      main.TabSheet_Image->findChild<QTabWidget*>("PageControl_image_M")->setCurrentIndex(0);
    }
    main.PageControl1->setCurrentWidget(main.TabSheet_Audio);
    Shoot(settings, QStringLiteral("settings-audio-%1").arg(code));
    settings.hide();
    ShootDeviceWindows(*windows, sim, code);
    if (code == 88) {
      Shoot(*windows->Form_Status, "status");
      Shoot(*windows->ConTypeCfgForm, "connection-dialog");
      windows->ConTypeCfgForm->hide();
      main.PageControl1->setCurrentIndex(1);
      Shoot(*windows->Form_Settings, "settings-outputs");
      main.ComboBox_OFTMTM_Main->SetDroppedDown(true);
      Shoot(*main.PopupMenu_OFMTx, "output-format-list");
      main.PopupMenu_OFMTx->hide();
      Shoot(*windows->About_KTR, "about");
    }
    main.KTR_417_d1().SetConType(CON_NONE);
  }

  // A port where nothing listens.
  {
    SimDeviceServer sim;
    if (!sim.listenTcp(0)) return 1;
    const quint16 port = sim.tcpPort();
    sim.stop();
    auto windows = Start(dir);
    TForm_Main_Zorvane& main = *windows->Form_Main_Zorvane;
    ConnectTcp(main, port);
    RunFor(3000);
    Shoot(main, "main-refused");
    main.KTR_417_d1().SetConType(CON_NONE);
  }
  std::printf("%d problem(s)\n", problems);
  return problems == 0 ? 0 : 3;
}
