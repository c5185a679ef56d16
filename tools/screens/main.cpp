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
#include <QStyle>
#include <QStyleOptionButton>
#include <QAction>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <cstdio>

#include "mainwindow/ProgramWindows.h"
#include "mainwindow/pages/AudioPage.h"
#include "mainwindow/pages/ImagePage.h"
#include "mainwindow/pages/LogoPage.h"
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
  options.logoTimingFile = (dir + "/TarnelLogo.ini").toStdString();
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

// The logo page in its modes on both panels, a logo selector's list with empty memories, and
// the storing bar during a store.
void ShootLogoPage(TForm_Main_Zorvane& main, ProgramWindows& windows, SimDeviceServer& sim, uint32_t code) {
  LogoPage& page = *main.TabSheet_LogoFrame;
  TForm_Settings& settings = *windows.Form_Settings;
  main.PageControl1->setCurrentWidget(&page);
  auto mode = [&](int tab, uint32_t LMODE) {
    page.ModeStrip(kLogoMain)->setCurrentIndex(tab);
    if (!WaitFor([&] { return main.KTR_417_d1().LMODE() == LMODE; })) std::printf("LMODE %u not reached\n", LMODE);
  };
  const bool preview = page.Panels()->isTabVisible(kLogoPreview);
  for (uint32_t LMODE = 0; LMODE <= 4; ++LMODE) {
    mode(int(LMODE), LMODE);
    page.Panels()->setCurrentIndex(kLogoMain);
    Shoot(settings, QStringLiteral("settings-logo-mode%1-main-%2").arg(LMODE).arg(code));
    if (preview) {
      page.Panels()->setCurrentIndex(kLogoPreview);
      Shoot(settings, QStringLiteral("settings-logo-mode%1-preview-%2").arg(LMODE).arg(code));
      page.Panels()->setCurrentIndex(kLogoMain);
    }
  }
  if (code != 88) {
    mode(0, 0);
    return;
  }
  // Erase logo 2 and the animated logo: they read "Empty" and are greyed.
  for (const char* key : {"Button_EraseLogo2", "Button_EraseAnimatedLogo"}) {
    mode(kEraseTab, 4);
    page.findChild<QPushButton*>(key)->click();
    if (!WaitFor([&] { return main.KTR_417_d1().LMODE() == 0; }, 3000)) std::printf("%s did not end\n", key);
  }
  Shoot(main, QStringLiteral("main-logo-selectors-%1").arg(code));
  page.Selector(1, 1)->DropDown();
  Shoot(*page.PopupMenu_Logos, QStringLiteral("logo-selector-list-%1").arg(code));
  page.PopupMenu_Logos->hide();

  sim.device().SetActionDurationMs(4000);
  mode(1, 1);
  page.StoreButton(kLogoMain)->click();
  TSmallCombo* list = page.StoreListCombo(kLogoMain);
  const QList<QMenu*> menus = list->findChildren<QMenu*>();
  if (!menus.isEmpty()) {
    Shoot(*menus.back(), QStringLiteral("store-list-%1").arg(code));
    menus.back()->actions().at(4)->trigger();
    menus.back()->close();
  }
  TStoringBar& bar = *windows.StoringBar;
  if (!WaitFor([&] { return bar.isVisible(); })) std::printf("no storing bar\n");
  RunFor(1600);
  Shoot(bar, QStringLiteral("storing-bar-%1").arg(code));
  Shoot(settings, QStringLiteral("settings-logo-storing-%1").arg(code));
  if (!WaitFor([&] { return bar.isHidden(); }, 8000)) std::printf("the storing bar stays\n");
  mode(0, 0);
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
    // An XGA main output, which the logos are compared with.
    sim.device().Feed("1PC8PR0PC1PE1024OH768OW");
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
    ShootLogoPage(main, *windows, sim, code);
    settings.hide();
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
