/*
 * Brings the program up behind a splash page and takes its windows down in a set order.
 * StartProgram creates the windows one by one with a step of the bar between them, and initialises
 * the main window once the others exist. The ProgramWindows destructor handles the other end: it
 * winds up a logo transfer, detaches the model from the service window and destroys the main
 * window before the remaining windows go.
 */
#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>

#include "mainwindow/ProgramWindows.h"
#include "windows/ProgramStyle.h"

// Pointers can still be null here, since an error during start-up destroys a half-built set. After
// this body the remaining members go in reverse order of declaration.
ProgramWindows::~ProgramWindows() {
  // A transfer still running ends with its abort record before the link closes.
  if (LogoFrameLoad) LogoFrameLoad->FinishTransferBeforeExit();
  // The service window lets go of the model the main window owns.
  if (Form_Debug2007) Form_Debug2007->SetDriver(nullptr);
  // The main window closes the link before the windows it talks to go.
  Form_Main_Zorvane.reset();
}

namespace {
constexpr int kPictureWidth = 394;
constexpr int kPictureHeight = 523;
}  // namespace

TForm_PageAccueil::TForm_PageAccueil() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint) {
  setFixedSize(kPictureWidth, kPictureHeight);
  auto* bar = new QProgressBar(this);
  bar->setObjectName("ProgressBar_accueil");
  bar->setGeometry(88, 502, 265, 17);
  bar->setRange(0, kSteps);
  bar->setTextVisible(false);
  // Subtracting the two centres gives the top-left corner: on a 1920 by 1080 screen at the origin,
  // (959, 539) less (196, 261) puts the page at (763, 278).
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
}

void TForm_PageAccueil::StepIt() {
  ++position_;
  // Found by the object name given in the constructor, so the two names must stay the same.
  findChild<QProgressBar*>("ProgressBar_accueil")->setValue(position_);
  // Draws at once; update() would wait for the event loop, which gets no turn while StartProgram
  // creates the windows.
  repaint();
}

void TForm_PageAccueil::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient sky(0, 0, 0, kPictureHeight);
  sky.setColorAt(0, QColor(12, 32, 72));
  sky.setColorAt(1, QColor(4, 10, 24));
  p.fillRect(rect(), sky);
  p.setRenderHint(QPainter::Antialiasing);
  // Two overlapping screens: the main and preview outputs.
  p.setPen(QPen(QColor(120, 170, 230), 3));
  p.setBrush(QColor(30, 70, 130));
  p.drawRoundedRect(QRect(70, 150, 200, 130), 8, 8);
  p.setBrush(QColor(50, 110, 180));
  p.drawRoundedRect(QRect(125, 200, 200, 130), 8, 8);
  QFont title = font();
  title.setPointSize(34);
  title.setBold(true);
  p.setFont(title);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 360, kPictureWidth, 60), Qt::AlignCenter, QStringLiteral("Tarnel"));
  QFont sub = font();
  sub.setPointSize(11);
  p.setFont(sub);
  p.setPen(QColor(170, 190, 220));
  p.drawText(QRect(0, 420, kPictureWidth, 30), Qt::AlignCenter, QObject::tr("Remote Control"));
}

std::unique_ptr<ProgramWindows> StartProgram(const TForm_Main_Zorvane::Options& options,
                                             const std::function<void(const TForm_PageAccueil&)>& onStep) {
  UseProgramStyle();
  auto splash = std::make_unique<TForm_PageAccueil>();
  splash->show();
  splash->repaint();
  QApplication::setApplicationName(QStringLiteral("Tarnel"));
  auto windows = std::make_unique<ProgramWindows>();
  ProgramWindows& w = *windows;
  auto step = [&] {
    splash->StepIt();
    if (onStep) onStep(*splash);
  };
  // One step before the first window, one after each of the 21 windows and one after InitMainForm
  // make the 23 of kSteps; a window added here needs that number raised too.
  step();
  // The other members of w are still null here, so the constructor cannot use those windows; work
  // that needs them has to wait for InitMainForm.
  w.Form_Main_Zorvane = std::make_unique<TForm_Main_Zorvane>(w, options);
  step();
  w.Form_Panel_MSG = std::make_unique<TForm_Panel_MSG>();
  step();
  w.Form_Debug2007 = std::make_unique<TForm_Debug2007>();
  step();
  w.LogoFormProgress = std::make_unique<TLogoFormProgress>();
  step();
  w.LanDlg = std::make_unique<TLanDlg>();
  step();
  w.Form_EDIDDVI = std::make_unique<TForm_EDIDDVI>();
  step();
  w.Form_UserFamx = std::make_unique<TForm_UserFamx>();
  step();
  w.Form_MessageProjector = std::make_unique<TForm_MessageProjector>();
  step();
  // Takes the raw pointer to LogoFormProgress, which therefore has to be created first.
  w.LogoFrameLoad = std::make_unique<TLogoFrameLoad>(w.LogoFormProgress.get());
  step();
  w.FormGradient = std::make_unique<TFormGradient>();
  step();
  w.Form_doubleLogo_Main = std::make_unique<TForm_doubleLogo_Main>();
  step();
  w.Form_doubleLogo_Preview = std::make_unique<TForm_doubleLogo_Preview>();
  step();
  w.Form_ManuelCadrage = std::make_unique<TForm_ManuelCadrage>();
  step();
  w.Form_Transition = std::make_unique<TForm_Transition>();
  step();
  w.Form_Status = std::make_unique<TForm_Status>();
  step();
  w.Form_Settings = std::make_unique<TForm_Settings>();
  step();
  w.About_KTR = std::make_unique<TAbout_KTR>();
  step();
  // Needs the main window's names and host, so it cannot come before that window.
  w.Form_Customize = std::make_unique<TForm_Customize>(w.Form_Main_Zorvane->Names(), w.Form_Main_Zorvane->CustomizeHost());
  step();
  w.ConTypeCfgForm = std::make_unique<TConTypeCfgForm>();
  step();
  w.StoringBar = std::make_unique<TStoringBar>();
  step();
  w.Form_CadragePIP = std::make_unique<TForm_CadragePIP>();
  step();
  w.Form_Main_Zorvane->InitMainForm();
  step();
  splash.reset();
  w.ConTypeCfgForm->HideAmxChoice();
  return windows;
}
