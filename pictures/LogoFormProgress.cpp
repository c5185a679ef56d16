/*
 * Builds and drives two small fixed-size windows: the transfer progress window and a dialog for a
 * pair of colours. In the progress window the button, Escape and a close by the window manager all
 * raise one abort flag, which the loader polls and clears through IsAborded; only CloseProgress
 * gets a close accepted. The dialog keeps its colours as 0x00BBGGRR numbers and repaints a panel
 * when a new one is picked. Clicks on its plain frames arrive through an event filter.
 */
#include "pictures/LogoFormProgress.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "pictures/HexUtils.h"
#include "widgets/editors/OWDCustomProgress.h"

namespace {

// Red sits in the lowest byte: 0xC08000 gives red 0, green 128, blue 192.
QColor FromBgr(uint32_t c) { return QColor(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)); }

void CentreOnScreen(QWidget& w) {
  // Without a screen the window stays where it is. The available geometry leaves out task bars and
  // docks.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    w.move(screen->availableGeometry().center() - w.rect().center());
}

}  // namespace

TLogoFormProgress::TLogoFormProgress(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("TLogoFormProgress"));
  setWindowTitle(QStringLiteral("Transfer in progress ..."));
  setFixedSize(559, 99);
  ProgressBar = new TOWDProgress(this);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->SetStyle(pgBar);
  ProgressBar->SetOptionsText(toPercent);
  ProgressBar->SetBarColor(0xC08000);
  ProgressBar->SetDelta(5);
  ProgressBar->SetStep(1);
  ProgressBar->SetBounds(12, 14, 535, 26);
  BtnAbort = new QPushButton(QStringLiteral("Abort"), this);
  BtnAbort->setObjectName(QStringLiteral("BtnAbort"));
  BtnAbort->setGeometry(239, 56, 80, 26);
  connect(BtnAbort, &QPushButton::clicked, this, [this] { BtnAbortClick(); });
  CentreOnScreen(*this);
}

// Reads and clears in one step, so one poll sees the request and the next gets false until Abort
// is asked for again.
bool TLogoFormProgress::IsAborded() {
  const bool requested = abortRequested_;
  abortRequested_ = false;
  return requested;
}

void TLogoFormProgress::SetProgress(int percent) {
  ProgressBar->SetMinValue(0);
  ProgressBar->SetMaxValue(100);
  ProgressBar->SetUserValue(percent);
  // The bar repaints itself once the percentage moved by its Delta, or reached 0 or 100.
  ProgressBar->SetPosition(percent);
}

void TLogoFormProgress::ShowProgress() {
  // Drops a request left over from an earlier transfer, which the first poll of the new one would
  // otherwise report.
  abortRequested_ = false;
  // Qt applies a modality change when the window is shown, so this comes before show(), which
  // returns at once and does not block the transfer.
  setWindowModality(Qt::ApplicationModal);
  CentreOnScreen(*this);
  show();
  raise();
}

void TLogoFormProgress::CloseProgress() {
  // close() runs closeEvent before it returns. The flag is up just for that call, so a later close
  // by the user counts as Abort again.
  closing_ = true;
  close();
  closing_ = false;
}

void TLogoFormProgress::closeEvent(QCloseEvent* event) {
  if (closing_) {
    event->accept();
    return;
  }
  BtnAbortClick();
  event->ignore();
}

void TLogoFormProgress::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    BtnAbortClick();
    return;
  }
  QWidget::keyPressEvent(event);
}

TFormGradient::TFormGradient(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("TFormGradient"));
  setWindowTitle(QStringLiteral("Gradient"));
  setFixedSize(185, 145);
  auto* group = new QGroupBox(QStringLiteral("Gradient"), this);
  group->setGeometry(6, 4, 173, 102);
  auto label = [&](const char* text, int y) {
    auto* l = new QLabel(QString::fromLatin1(text), group);
    l->setGeometry(8, y, 70, 20);
  };
  label("Start color", 18);
  label("End color :", 44);
  label("Direction :", 70);
  auto panel = [&](const char* name, int y) {
    auto* f = new QFrame(group);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Sunken);
    f->setAutoFillBackground(true);
    f->setGeometry(84, y, 80, 20);
    f->setCursor(Qt::PointingHandCursor);
    // QFrame has no clicked signal, so the dialog watches the panel's events itself in
    // eventFilter.
    f->installEventFilter(this);
    return f;
  };
  PnlStart = panel("PnlStart", 18);
  PnlEnd = panel("PnlEnd", 44);
  CmbDirection = new QComboBox(group);
  CmbDirection->setObjectName(QStringLiteral("CmbDirection"));
  CmbDirection->setGeometry(84, 70, 80, 22);
  CmbDirection->addItem(QStringLiteral("None"));
  // The item index equals the number in the caption, with 0 for None.
  for (int i = 1; i <= 8; ++i) CmbDirection->addItem(QStringLiteral("Logo %1").arg(i));
  CmbDirection->setCurrentIndex(0);
  auto* ok = new QPushButton(QStringLiteral("&OK"), this);
  ok->setObjectName(QStringLiteral("BtnOk"));
  ok->setDefault(true);
  ok->setGeometry(8, 112, 80, 26);
  auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
  cancel->setObjectName(QStringLiteral("BtnCancel"));
  cancel->setGeometry(97, 112, 80, 26);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  start_ = MakeColor(0, 0, 0);
  end_ = MakeColor(200, 128, 200);
  Paint(PnlStart, start_);
  Paint(PnlEnd, end_);
  PickColor = [this](uint32_t current) -> std::optional<uint32_t> {
    const QColor c = QColorDialog::getColor(FromBgr(current), this);
    if (!c.isValid()) return std::nullopt;
    return MakeColor(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
  };
  CentreOnScreen(*this);
}

void TFormGradient::Paint(QFrame* panel, uint32_t color) {
  QPalette pal = panel->palette();
  pal.setColor(QPalette::Window, FromBgr(color));
  panel->setPalette(pal);
}

void TFormGradient::PnlStartClick() {
  // An empty optional means cancelled, so black, whose value is 0, is still a valid pick. Storing
  // inside the Paint call keeps start_ and the panel in step.
  if (const auto c = PickColor ? PickColor(start_) : std::nullopt) Paint(PnlStart, start_ = *c);
}

void TFormGradient::PnlEndClick() {
  if (const auto c = PickColor ? PickColor(end_) : std::nullopt) Paint(PnlEnd, end_ = *c);
}

bool TFormGradient::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == PnlStart) PnlStartClick();
    if (watched == PnlEnd) PnlEndClick();
  }
  // The release is not consumed: the base class decides, and the frame still gets its event.
  return QDialog::eventFilter(watched, event);
}
