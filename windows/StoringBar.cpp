/*
 * Draws the storing gauge as a small tool window and passes the operator's actions back to it.
 * Bind hooks Sync to the gauge's change callback, and from then on a reported change is copied
 * into the progress bar, the visibility and the finishing timer. Clicks, timer ticks and close
 * requests go the other way, into the gauge, and their effects return through Sync.
 */
#include "windows/StoringBar.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "windows/Latin1Text.h"
#include "windows/StoringGauge.h"

TStoringBar::TStoringBar(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("TStoringBar"));
  setWindowTitle(QString::fromLatin1(StoringGauge::kStreamedCaption));
  setCursor(Qt::WaitCursor);
  setFixedSize(StoringGauge::kClientWidth, StoringGauge::kClientHeight);

  Gauge_store = new QProgressBar(this);
  Gauge_store->setObjectName(QStringLiteral("Gauge_store"));
  Gauge_store->setGeometry(0, 0, StoringGauge::kClientWidth, StoringGauge::kGaugeHeight);
  Gauge_store->setRange(0, StoringGauge::kInitialMaxValue);
  Gauge_store->setValue(0);
  Gauge_store->setTextVisible(true);
  Gauge_store->setAlignment(Qt::AlignCenter);
  Gauge_store->setFormat(QStringLiteral("0%"));
  QPalette palette = Gauge_store->palette();
  // The low byte is red, so 0x800000 gives red 0, green 0, blue 128.
  palette.setColor(QPalette::Highlight,
                   QColor(int(kHotLight & 0xFF), int((kHotLight >> 8) & 0xFF), int((kHotLight >> 16) & 0xFF)));
  Gauge_store->setPalette(palette);

  BitBtn1 = new QPushButton(tr("Abort"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setCursor(Qt::ArrowCursor);
  BitBtn1->setGeometry((StoringGauge::kClientWidth - 90) / 2, StoringGauge::kGaugeHeight + 2, 90,
                       StoringGauge::kClientHeight - StoringGauge::kGaugeHeight - 4);
  connect(BitBtn1, &QPushButton::clicked, this, [this] {
    if (gauge_) gauge_->Abort();
  });

  FinishingTimer = new QTimer(this);
  FinishingTimer->setInterval(kFinishingIntervalMs);
  connect(FinishingTimer, &QTimer::timeout, this, [this] {
    if (gauge_) gauge_->FinishingTick();
  });

  // Where it would be before any show: the middle of the screen.
  if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
}

// The gauge's callback captures this window, so it has to be removed before the window is gone.
TStoringBar::~TStoringBar() { Unbind(); }

// Writes to the gauge, which must therefore still exist; a repeated call finds null and just stops
// the timer.
void TStoringBar::Unbind() {
  if (gauge_) gauge_->OnChange = nullptr;
  gauge_ = nullptr;
  FinishingTimer->stop();
}

void TStoringBar::Bind(StoringGauge& gauge, QWidget* mainWindow) {
  gauge_ = &gauge;
  mainWindow_ = mainWindow;
  gauge.OnChange = [this] { Sync(); };
  // Picks up a gauge that was already shown or advanced before binding.
  Sync();
}

void TStoringBar::Sync() {
  const StoringGauge& g = *gauge_;
  if (Gauge_store->maximum() != g.MaxValue()) Gauge_store->setMaximum(g.MaxValue());
  if (Gauge_store->value() != g.Progress()) Gauge_store->setValue(g.Progress());
  Gauge_store->setFormat(QStringLiteral("%1%").arg(g.PercentDone()));
  // Position and caption are taken only on the change from hidden to shown; later moves of the
  // main window are not followed.
  if (g.Shown() && isHidden()) {
    if (mainWindow_) move(mainWindow_->pos() + QPoint(StoringGauge::kLeftOfMainWindow, StoringGauge::kBelowMainWindowTop));
    setWindowTitle(Latin1(g.Caption()));
    show();
    raise();
  } else if (!g.Shown() && !isHidden()) {
    closing_ = true;
    close();
    closing_ = false;
  }
  // Starting an active timer would restart its interval, and every tick that moves the gauge comes
  // back here.
  if (g.Finishing() && !FinishingTimer->isActive()) FinishingTimer->start();
  if (!g.Finishing() && FinishingTimer->isActive()) FinishingTimer->stop();
}

void TStoringBar::closeEvent(QCloseEvent* event) {
  if (closing_ || !gauge_ || !gauge_->Shown()) {
    QWidget::closeEvent(event);
    return;
  }
  // The operator's or the system's request: the gauge decides, and may finish first.
  closing_ = true;
  // A granted close reports through Sync before it returns; closing_ lets a nested close event
  // pass without asking the gauge again.
  const bool closed = gauge_->Close();
  closing_ = false;
  if (closed)
    event->accept();
  else
    event->ignore();
}
