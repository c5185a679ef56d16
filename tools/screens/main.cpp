// Takes pictures of the program's windows as a user sees them, against the simulated device,
// and lists the texts that do not fit their controls. Run under a virtual screen of the size
// to check:  xvfb-run -s "-screen 0 1366x768x24" tarnel-screens OUTDIR
#include <stdlib.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <cstdio>

#include "mainwindow/ProgramWindows.h"
#include "mainwindow/pages/AudioPage.h"
#include "mainwindow/pages/EffectKeys.h"
#include "mainwindow/pages/EffectPage.h"
#include "windows/CadragePIP.h"
#include "windows/PiPFramingWindows.h"
#include "mainwindow/pages/ImagePage.h"
#include "mainwindow/pages/LogoPage.h"
#include "mainwindow/pages/OutputPage.h"
#include "mainwindow/pages/SwitcherPage.h"
#include "mainwindow/pages/TransitionPage.h"
#include "pictures/ImageHistory.h"
#include "pictures/PictureFiles.h"
#include "pictures/tests/TestPictures.h"
#include "tools/simdevice/SimDeviceServer.h"
#include "tools/simdevice/WaitFor.h"
#include "widgets/core/OWDButton.h"
#include "widgets/core/OWDButtonControl.h"
#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDCustomGraphicLabel.h"
#include "widgets/core/OWDCustomGroupBox.h"
#include "widgets/editors/OWDCustomProgress.h"
#include "windows/SmallCombo.h"

namespace {

QString outDir;
int problems = 0;

void Report(const QWidget& window, const QString& what) {
  std::printf("%s: %s\n", qPrintable(window.objectName().isEmpty() ? window.windowTitle() : window.objectName()),
              qPrintable(what));
  ++problems;
}

// The width and height a library control needs for its caption; 0 when it has no caption to
// measure. A library push button keeps its caption inside its border; a radio or check button
// puts its glyph and the layout's spacing before the text and wraps a multi-line caption rather
// than cut it; a group box keeps room beside its title.
QSize LibraryCaptionNeeds(const QWidget& w, QString& text) {
  if (const auto* button = dynamic_cast<const TOWDButtonControl*>(&w)) {
    text = button->Caption();
    const QString plain = QString(text).remove('&');
    const QFontMetrics fm(button->EffectiveFont().ToQFont());
    // From where the button's last layout put the text; before any layout, after the glyph.
    auto& layout = const_cast<TOWDButtonControl*>(button)->Alignment();
    const int glyph = button->TextRect().Left > 0 ? button->TextRect().Left
                                                  : button->GlyphSize() + layout.Spacing() + layout.OffsetX();
    const int line = fm.horizontalAdvance(plain) + glyph;
    if (line <= w.width() || !button->MultiLine()) return {line, fm.height()};
    const QRect wrapped = fm.boundingRect(QRect(0, 0, std::max(1, w.width() - glyph), 10000), Qt::TextWordWrap, plain);
    return {wrapped.width() + glyph, wrapped.height()};
  }
  if (const auto* push = dynamic_cast<const TOWDCustomButton*>(&w)) {
    // Drawn by the library: the caption inside its 3D border.
    text = push->Caption();
    const QFontMetrics fm(const_cast<TOWDCustomButton*>(push)->Font().ToQFont());
    return {fm.horizontalAdvance(QString(text).remove('&')) + 8, fm.height() + 4};
  }
  if (const auto* label = dynamic_cast<const TOWDCustomGraphicLabel*>(&w)) {
    // The shaped figure as the label draws it, inside its bevel.
    text = label->Caption();
    const QSize figure = OWDMeasureTextFigure(label->Figure());
    const int bevel = label->BevelExtBoth();
    return {figure.width() + bevel, figure.height() + bevel};
  }
  if (const auto* group = dynamic_cast<const TOWDCustomGroupBox*>(&w)) {
    text = group->Caption();
    if (text.isEmpty()) return {};
    const QFontMetrics fm(group->Font().ToQFont());
    return {fm.horizontalAdvance(QString(text).remove('&')) + 16, fm.height()};
  }
  return {};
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
    if (const QSize library = LibraryCaptionNeeds(*w, text); !library.isEmpty()) {
      needed = library.width();
      if (library.height() > w->height())
        Report(window, QStringLiteral("\"%1\" in %2 needs %3 px of height, has %4")
                           .arg(QString(text).remove('&'), w->objectName().isEmpty() ? QString(w->metaObject()->className())
                                                                                     : w->objectName())
                           .arg(library.height())
                           .arg(w->height()));
    } else if (const auto* label = qobject_cast<const QLabel*>(w); label && !label->wordWrap()) {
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

// Slides a settings page into view and waits for it to rest.
void ShowPage(ProgramWindows& windows, QWidget* sheet) {
  TGestionSlide& slide = *windows.Form_Settings->GestionSlide1;
  const int i = slide.SheetIndex(sheet);
  if (i < 0) {
    Report(*windows.Form_Settings, "no page button for " + (sheet ? sheet->objectName() : QString()));
    return;
  }
  slide.Button(i)->click();
  if (!WaitFor([&] { return !slide.Rules().Sliding(); }, 5000)) Report(slide, "the slide does not end");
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

// The device's options changed and reported, as it reports them with its register dump.
void ShowReportedOptions(TForm_Main_Zorvane& main, SimDeviceServer& sim, uint32_t OPT) {
  sim.device().SetOptions(OPT);
  main.KTR_417_d1().QueryVar(VAR_OPT);
  if (!WaitFor([&] { return main.KTR_417_d1().OPT() == OPT; }, 3000)) std::printf("OPT %u not reported\n", OPT);
}

// The loader's dialogs: the open dialog answers from a list, nothing else shows.
class ScriptedDialogs : public ILoaderDialogs {
 public:
  void ShowError(const std::string& text) override { std::printf("loader error box: %s\n", text.c_str()); }
  void ShowInformation(const std::string& text) override { std::printf("loader box: %s\n", text.c_str()); }
  bool AskYesNo(const std::string&) override { return false; }
  std::string OpenFileName(const std::string&) override { return next; }
  std::string SaveFileName(bool&) override { return {}; }
  std::optional<uint32_t> PickColor(uint32_t) override { return std::nullopt; }
  std::string next;
};

// A sunset with a dark foreground: keyed in part at level 16.
QImage Sunset(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool ground = y > height * 2 / 3 + int(10 * std::sin(x / 23.0));
      image.setPixel(x, y, ground ? qRgb(4 + x % 10, 4, 8) : qRgb(255 - y / 2, 120 + y / 3 % 100, 60 + x % 120));
    }
  return image;
}

// A ball moving over a transparent background.
std::string BallGif() {
  const std::vector<uint32_t> palette = {0x000000, 0x2060F0, 0x40C0FF, 0xFFFFFF};
  std::vector<TestGifImage> images;
  for (int i = 0; i < 6; ++i) {
    TestGifImage image = SolidImage(0, 0, 160, 100, 3);
    image.transparent = 3;
    image.delay = 12;
    image.disposal = 2;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 160; ++x) {
        const int dx = x - (20 + i * 24), dy = y - 50;
        if (dx * dx + dy * dy < 300) image.indices[size_t(y * 160 + x)] = dx * dx + dy * dy < 80 ? 2 : 1;
      }
    images.push_back(image);
  }
  return WriteTestGif(160, 100, palette, 0, images);
}

void WriteBytes(const QString& path, const std::string& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes.data(), qint64(bytes.size()));
}

// The loader: empty, a keyed still with its strip, an animation, the destination list, a
// transfer with its progress window, and the gradient dialog.
void ShootLoader(ProgramWindows& windows, SimDeviceServer& sim, const QString& dir) {
  TLogoFrameLoad& loader = *windows.LogoFrameLoad;
  ScriptedDialogs dialogs;
  loader.SetDialogs(&dialogs);
  TKTR_417_d& model = windows.Form_Main_Zorvane->KTR_417_d1();
  loader.OnLLEVELEvent = [&model](uint32_t v) { model.SetLLEVEL(v); };
  model.OnLLEVELchange = [&loader](TKTR_417_d& m, int) { loader.SetLLEVEL(m.LLEVEL()); };
  loader.OpenLoader();
  Shoot(loader, "loader-empty");

  model.SetLLEVEL(16);
  WaitFor([&] { return loader.LLEVEL() == 16; });
  const QString files[] = {dir + "/sunset.bmp", dir + "/IMG_0001.JPG", dir + "/small.bmp"};
  WriteBytes(files[1], EncodeJpeg(TestPicture(800, 600, 3)));
  WriteBytes(files[2], EncodeBmp24(TestPicture(60, 40, 9)));
  WriteBytes(files[0], EncodeBmp24(Sunset(512, 384)));
  for (int i = 2; i >= 0; --i) {
    dialogs.next = files[i].toStdString();
    loader.BtnLoad->click();
  }
  Shoot(loader, "loader-keyed-still");

  const QString ball = dir + "/ball.gif";
  WriteBytes(ball, BallGif());
  dialogs.next = ball.toStdString();
  loader.BtnLoad->click();
  Shoot(loader, "loader-animation");

  dialogs.next = files[0].toStdString();
  loader.BtnLoad->click();
  std::array<std::string, 9> logos = {"Sponsor", "Channel", "Clock", "News", "Sport", "Weather", "Live", "Replay",
                                      "Spinner"};
  std::array<bool, 9> logoEmpty{};
  logoEmpty[5] = logoEmpty[8] = true;
  loader.UpdateDestinationCaptions(logos, logoEmpty, {"Stage", "Backdrop", "Pause", "End"},
                                   {false, false, true, true});
  loader.CboDestination->DropDown();
  RunFor(300);
  QMenu& list = *loader.PopupDestination;
  CheckFits(list);
  list.grab().save(QDir(outDir).filePath("loader-destinations.png"));
  std::printf("%s\n", qPrintable(QDir(outDir).filePath("loader-destinations.png")));
  list.actions()[13]->trigger();
  list.close();

  WriteBytes(dir + "/frame.bmp", EncodeBmp24(TestPicture(1280, 720, 5)));
  dialogs.next = (dir + "/frame.bmp").toStdString();
  loader.BtnLoad->click();
  loader.CboDestination->DropDown();
  list.actions()[13]->trigger();
  list.close();
  loader.BtnDownload->click();
  WaitFor([&] { return loader.Progress()->ProgressBar->Position() >= 3; }, 20000);
  Shoot(*loader.Progress(), "loader-progress");
  CheckFits(loader);
  loader.grab().save(QDir(outDir).filePath("loader-transfer.png"));
  std::printf("%s\n", qPrintable(QDir(outDir).filePath("loader-transfer.png")));
  loader.Progress()->BtnAbort->click();
  WaitFor([&] { return !loader.Rules().TransferRunning(); }, 10000);
  if (sim.device().PictureModeActive()) std::printf("the device stayed in picture mode\n");
  loader.SetDialogs(nullptr);
  loader.hide();
  Shoot(*windows.FormGradient, "gradient");
  windows.FormGradient->hide();
}

// The logo page in its modes on both panels, a logo selector's list with empty memories, and
// the storing bar during a store.
void ShootLogoPage(TForm_Main_Zorvane& main, ProgramWindows& windows, SimDeviceServer& sim, uint32_t code) {
  LogoPage& page = *main.TabSheet_LogoFrame;
  TForm_Settings& settings = *windows.Form_Settings;
  ShowPage(windows, &page);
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
  // "Erase all logos or frames": the "ERASE ALL" box, left with Escape.
  mode(kEraseTab, 4);
  page.StoreButton(kLogoMain)->click();
  if (const QList<QMenu*> lists = page.StoreListCombo(kLogoMain)->findChildren<QMenu*>(); !lists.isEmpty()) {
    QTimer::singleShot(400, [] {
      QWidget* box = QApplication::activeModalWidget();
      if (!box) {
        std::printf("no ERASE ALL box\n");
        return;
      }
      Shoot(*box, QStringLiteral("erase-all-box"));
      QWidget* target = box->focusWidget() ? box->focusWidget() : box;
      QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    // The answer rebuilds the list.
    const QPointer<QMenu> menu = lists.back();
    menu->actions().at(0)->trigger();
    if (menu) menu->close();
  }
  if (!WaitFor([&] { return main.KTR_417_d1().LMODE() == 0; }, 3000)) std::printf("ERASE ALL did not end\n");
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

// The device menu, the output page and the device's own windows of one device.
// The docked double-logo framing controls with a 4:3 and a 16:9 output: two logos, a mismatch,
// no logo and the capture window's handles; then both host windows on their own.
void ShootDoubleLogo(TForm_Main_Zorvane& main, ProgramWindows& windows) {
  using P = DoubleLogoProperty;
  LogoPage& page = *main.TabSheet_LogoFrame;
  TForm_Settings& settings = *windows.Form_Settings;
  ShowPage(windows, &page);
  auto mode = [&](int tab, uint32_t LMODE) {
    page.ModeStrip(kLogoMain)->setCurrentIndex(tab);
    if (!WaitFor([&] { return main.KTR_417_d1().LMODE() == LMODE; })) std::printf("LMODE %u not reached\n", LMODE);
  };
  std::vector<DoubleLogoHostWindow*> hosts = {windows.Form_doubleLogo_Main.get(), windows.Form_doubleLogo_Preview.get()};
  auto push = [&](std::initializer_list<std::pair<P, uint32_t>> values) {
    for (DoubleLogoHostWindow* host : hosts)
      for (auto [p, v] : values) host->SetFraming(p, v);
  };
  auto logos = [&](uint32_t oh, uint32_t ov) {
    push({{P::OHSIZx, oh},     {P::OVSIZx, ov},     {P::LHSIZ1x, 60},   {P::LVSIZ1x, 50},  {P::LHPOS1x, 40},
          {P::LVPOS1x, 30},    {P::LHSIZ2x, 40},    {P::LVSIZ2x, 60},   {P::LHPOS2x, 200}, {P::LVPOS2x, 180},
          {P::PIXELSIZ1, 200}, {P::LINESIZ1, 100},  {P::PIXELSIZ2, 150}, {P::LINESIZ2, 150}, {P::Logo1, 1},
          {P::Logo2, 1}});
  };
  const struct {
    const char* name;
    uint32_t oh, ov;
  } outputs[] = {{"4x3", 1024, 768}, {"16x9", 1920, 1080}};
  for (const auto& out : outputs) {
    const QString aspect = QString::fromLatin1(out.name);
    mode(0, 0);
    logos(out.oh, out.ov);
    page.Panels()->setCurrentIndex(kLogoMain);
    Shoot(settings, QStringLiteral("framing-logos-main-%1").arg(aspect));
    page.Panels()->setCurrentIndex(kLogoPreview);
    Shoot(settings, QStringLiteral("framing-logos-preview-%1").arg(aspect));
    page.Panels()->setCurrentIndex(kLogoMain);
    push({{P::PIXELSIZ1, out.oh + 1}});
    Shoot(settings, QStringLiteral("framing-mismatch-main-%1").arg(aspect));
    push({{P::PIXELSIZ1, 200}, {P::Logo1, 0}, {P::Logo2, 0}});
    Shoot(settings, QStringLiteral("framing-nologo-main-%1").arg(aspect));
    mode(1, 1);
    push({{P::OHSIZx, out.oh}, {P::OVSIZx, out.ov}, {P::LHPCAP, 60}, {P::LVPCAP, 50}, {P::LHSCAP, 120},
          {P::LVSCAP, 110}});
    Shoot(settings, QStringLiteral("framing-capture-main-%1").arg(aspect));
  }
  mode(0, 0);
  TForm_doubleLogo_Main mainHost;
  TForm_doubleLogo_Preview previewHost;
  hosts = {&mainHost, &previewHost};
  logos(1920, 1080);
  previewHost.SetFraming(P::Color, 0x008000);
  mainHost.ShowHost();
  Shoot(mainHost, QStringLiteral("doublelogo-main-host"));
  previewHost.ShowHost();
  Shoot(previewHost, QStringLiteral("doublelogo-preview-host"));
}

void ShootServiceWindow(ProgramWindows& windows) {
  TForm_Debug2007& debug = *windows.Form_Debug2007;
  debug.show();
  RunFor(2500);  // the link's probes and replies arrive as rows
  Shoot(debug, "service");
  debug.ShowCalculator(88);
  Shoot(debug, "service-calculator");
  const QString file = QDir(outDir).filePath("service-player.txt");
  QFile f(file);
  if (f.open(QIODevice::WriteOnly)) f.write("?\r\nxV\r\n");
  f.close();
  debug.ChooseTextFile(file);
  if (debug.PlayerWindow()) Shoot(*debug.PlayerWindow(), "service-player");
  debug.Player().Close();
  QFile::remove(file);
  debug.hide();
}

void ShootDeviceWindows(ProgramWindows& windows, SimDeviceServer& sim, uint32_t code) {
  TForm_Main_Zorvane& main = *windows.Form_Main_Zorvane;
  const QString suffix = QStringLiteral("-%1").arg(code);
  ShowPage(windows, main.TabSheet_Output);
  Shoot(*windows.Form_Settings, "settings-outputs" + suffix);
  windows.Form_Settings->hide();

  main.show();
  main.Device1->popup(main.mapToGlobal(QPoint(120, 24)));
  RunFor(300);
  main.Device1->grab().save(QDir(outDir).filePath("device-menu" + suffix + ".png"));
  std::printf("%s\n", qPrintable(QDir(outDir).filePath("device-menu" + suffix + ".png")));
  main.Device1->hide();
  main.ShowStandbyPanelAt(QPoint(330, 120));
  // The device reports a delay: the bar and the label follow.
  main.KTR_417_d1().SetSTDBYEN(135);
  WaitFor([&] { return main.KTR_417_d1().STDBYEN() == 135; }, 3000);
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
  // The widget library as the program starts it, so that its controls take their real look.
  TOWDApplication::Options library;
  library.lockFolder = dir;
  library.programName = "tarnel-screens";
  const OWDLibraryScope widgetLibrary(std::move(library));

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
    ShowPage(*windows, main.TabSheet_Setting);
    Shoot(settings, QStringLiteral("settings-inputs-%1").arg(code));
    if (code == 88) {
      // Half way: the outputs page comes in as the inputs page leaves.
      TGestionSlide& slide = *settings.GestionSlide1;
      slide.Button(slide.SheetIndex(main.TabSheet_Output))->click();
      RunFor(75);
      settings.grab().save(QDir(outDir).filePath("settings-mid-slide.png"));
      WaitFor([&] { return !slide.Rules().Sliding(); }, 5000);
    }
    ShowPage(*windows, main.TabSheet_Image);
    main.TabSheet_Image->Halves()->setCurrentIndex(0);
    Shoot(settings, QStringLiteral("settings-image-main-%1").arg(code));
    if (code == 88) {
      main.TabSheet_Image->Halves()->setCurrentIndex(1);
      Shoot(settings, QStringLiteral("settings-image-preview-audio-only-%1").arg(code));
      main.TabSheet_Image->Halves()->setCurrentIndex(0);
      // The zoom tab as an output zoom shows it.
      main.TabSheet_Image->ShowZoomTab(kImageMain, true, false);
      main.TabSheet_Image->findChild<QTabWidget*>("PageControl_image_M")->setCurrentIndex(1);
      Shoot(settings, QStringLiteral("settings-image-zoom-%1").arg(code));
      main.TabSheet_Image->ShowZoomTab(kImageMain, false, true);
    }
    ShowPage(*windows, main.TabSheet_Audio);
    Shoot(settings, QStringLiteral("settings-audio-%1").arg(code));
    ShowPage(*windows, main.TabSheet_transition);
    Shoot(settings, QStringLiteral("settings-transitions-%1").arg(code));
    Shoot(*main.Panel_Transition->PopupMenu_SwitchEffect, QStringLiteral("switch-effect-list-%1").arg(code));
    main.Panel_Transition->PopupMenu_SwitchEffect->hide();
    // The device reports its clean-fade option (OPT bit 1): the choice shows on the page and
    // in the down-transition key's list.
    ShowReportedOptions(main, sim, 2);
    Shoot(main, QStringLiteral("main-%1-clean-fade").arg(code));
    Shoot(settings, QStringLiteral("settings-transitions-%1-clean-fade").arg(code));
    Shoot(*main.Panel_Transition->PopupMenu_SwitchEffect, QStringLiteral("switch-effect-list-%1-clean-fade").arg(code));
    main.Panel_Transition->PopupMenu_SwitchEffect->hide();
    ShowReportedOptions(main, sim, 0);
    ShootLogoPage(main, *windows, sim, code);
    if (code == 88) ShootDoubleLogo(main, *windows);
    if (code == 88) {
      // The effect panel of user key 9 with each effect type.
      main.Panel_Effect_keys->SpeedButton_Effet[9]->click();
      WaitFor([&] { return main.KTR_417_d1().EFFINDEX() == 7u; }, 5000);
      ShowPage(*windows, main.TabSheet_transition);
      for (int type = 0; type < kEffectTypes; ++type) {
        main.Panel_Effect_keys->Apply(main.Effects().SelectorChosen(type));
        Shoot(settings, QStringLiteral("settings-effect-%1").arg(QString::fromLatin1(EffectTypeNames[size_t(type)])));
      }
      // The PiP framing: the image edited, then the manual window with and without its image rows.
      PiPFramingRules& framing = windows->Form_CadragePIP->CadragePIP1->Rules();
      framing.SetTabTypeOfPiP(TTabTypeOfPiP::top_PiP);
      Shoot(settings, QStringLiteral("settings-effect-PiP-image"));
      framing.SetTabTypeOfPiP(TTabTypeOfPiP::top_Mask);
      TForm_ManuelCadrage& manual = *windows->Form_ManuelCadrage;
      Shoot(manual, QStringLiteral("pip-manual"));
      manual.SetLockGlyph(manual.BitBtn_Window, true);
      manual.SetLockGlyph(manual.BitBtn_Image, true);
      Shoot(manual, QStringLiteral("pip-manual-locked"));
      manual.ShowImageControls(false);
      Shoot(manual, QStringLiteral("pip-manual-no-image"));
      manual.ShowImageControls(true);
      manual.hide();
      // 16:9 chosen in the manual window: the control keeps its width and takes 16:9's height.
      auto pickAspect = [&](int item) {
        manual.SmallCombo_AspectRatioPiP->DropDown();
        manual.PopupMenu_AspectRatioPiP->actions().at(item)->trigger();
        manual.PopupMenu_AspectRatioPiP->close();
      };
      pickAspect(1);
      manual.hide();
      Shoot(settings, QStringLiteral("settings-effect-PiP-16x9"));
      framing.SetTabTypeOfPiP(TTabTypeOfPiP::top_PiP);
      Shoot(settings, QStringLiteral("settings-effect-PiP-image-16x9"));
      framing.SetTabTypeOfPiP(TTabTypeOfPiP::top_Mask);
      pickAspect(0);
      manual.hide();
    }
    settings.hide();
    ShootDeviceWindows(*windows, sim, code);
    if (code == 88) {
      ShootServiceWindow(*windows);
      Shoot(*windows->Form_Status, "status");
      Shoot(*windows->ConTypeCfgForm, "connection-dialog");
      windows->ConTypeCfgForm->hide();
      ShowPage(*windows, main.TabSheet_Output);
      Shoot(*windows->Form_Settings, "settings-outputs");
      main.TabSheet_Output->ComboBox_OFTMTM_Main->SetDroppedDown(true);
      Shoot(*main.PopupMenu_OFMTx, "output-format-list");
      main.PopupMenu_OFMTx->hide();
      TForm_Customize& customize = *windows->Form_Customize;
      const std::pair<int, const char*> sections[] = {
          {-1, "customize"}, {3, "customize-input"}, {9, "customize-frame"}, {22, "customize-audio"}};
      for (const auto& [section, name] : sections) {
        customize.ShowCustomize(section);
        Shoot(customize, name);
      }
      customize.hide();
      Shoot(*windows->About_KTR, "about");
      windows->About_KTR->Button_advancedClick();
      Shoot(*windows->About_KTR, "about-advanced");
      windows->About_KTR->Button_advancedClick();
      windows->About_KTR->hide();
      ShootLoader(*windows, sim, dir);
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
