#include "windows/CadragePIP.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QTabBar>
#include <QTimer>

#include "widgets/core/TextInk.h"
#include "windows/FramingMouse.h"

// The inner image: it shows the picture and takes the mouse.
class TCadragePIP::Image : public QWidget {
 public:
  Image(TCadragePIP& owner) : QWidget(&owner), owner_(owner) {
    setObjectName(QStringLiteral("PiPImage"));
    setMouseTracking(true);
    setToolTip(QStringLiteral("Press Right mouse boutton to specify PiP adjustment"));
    // The right button belongs to the press (the manual window): no menu of a parent pops up.
    setContextMenuPolicy(Qt::PreventContextMenu);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, owner_.Picture());
  }
  void mousePressEvent(QMouseEvent* e) override {
    owner_.rules_.Press(ShiftOf(*e), int(e->position().x()), int(e->position().y()));
    Follow();
  }
  void mouseReleaseEvent(QMouseEvent*) override {
    owner_.rules_.Release();
    Follow();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    owner_.rules_.Move(ShiftOf(*e), int(e->position().x()), int(e->position().y()));
    if (owner_.rules_.StripTimerEnabled() && !owner_.timer_->isActive()) owner_.timer_->start();
    Follow();
  }

 private:
  void Follow() {
    setCursor(QtCursor(owner_.rules_.Cursor()));
    setToolTipDuration(owner_.rules_.HintsShown() ? -1 : 1);
  }
  TCadragePIP& owner_;
};

namespace {

constexpr QColor kRed(255, 0, 0);
constexpr QColor kBlue(0, 0, 255);

// Right and bottom are exclusive: the outline's last pixels lie one inside them.
QRect ToQRect(const PixelRect& r) { return QRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1); }

void Hatched(QPainter& p, const PixelRect& r, QColor pen, QColor hatch) {
  p.setPen(pen);
  p.setBrush(QBrush(hatch, Qt::BDiagPattern));
  p.drawRect(ToQRect(r));
}

void Framed(QPainter& p, const PixelRect& r, QColor pen) {
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawRect(ToQRect(r));
}

}  // namespace

TCadragePIP::TCadragePIP(QWidget* host, QWidget* parent) : QWidget(parent) {
  image_ = new Image(*this);
  strip_ = new QTabBar(host);
  strip_->setObjectName(QStringLiteral("PiPTabStrip"));
  strip_->addTab(QStringLiteral("Window"));
  strip_->addTab(QStringLiteral("Image"));
  strip_->setExpanding(false);
  strip_->setMouseTracking(true);  // hot-tracking
  strip_->lower();
  choice_ = new QListWidget(this);
  choice_->setObjectName(QStringLiteral("PiPChoiceList"));
  choice_->setFixedSize(PiPFramingRules::kChoiceWidth, PiPFramingRules::kChoiceHeight);
  choice_->setFrameShape(QFrame::NoFrame);
  SetWidgetColors(*choice_, {clInfoBk, QPalette::Base, clNone, QPalette::Text});
  QFont small = choice_->font();
  small.setPixelSize(9);
  choice_->setFont(small);
  choice_->hide();
  timer_ = new QTimer(this);
  timer_->setInterval(15);
  connect(timer_, &QTimer::timeout, this, [this] { StripTick(); });
  connect(strip_, &QTabBar::currentChanged, this, [this](int tab) {
    if (tab >= 0 && (tab == 0) != (rules_.TabTypeOfPiP() == TTabTypeOfPiP::top_Mask)) rules_.TabChanged(tab);
  });
  connect(choice_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { rules_.ChoiceClicked(choice_->row(item)); });
  rules_.OnRedraw = [this] { DrawPiP(); };
  rules_.OnPlaceTabStrip = [this] { PlaceTabStrip(); };
  rules_.OnTabShowChange = [this](bool shown) { strip_->setVisible(shown); };
}

void TCadragePIP::resizeEvent(QResizeEvent*) { Layout(); }

void TCadragePIP::Layout() {
  image_->setGeometry(rect());
  rules_.SetSize(width(), height());
  PlaceTabStrip();
}

void TCadragePIP::moveEvent(QMoveEvent*) { PlaceTabStrip(); }

void TCadragePIP::PlaceTabStrip() {
  // The tabs face the control from the side the strip lies on.
  static constexpr QTabBar::Shape kShapes[] = {QTabBar::RoundedNorth, QTabBar::RoundedSouth, QTabBar::RoundedWest,
                                               QTabBar::RoundedEast};
  const QTabBar::Shape shape = kShapes[size_t(rules_.TabPos())];
  if (strip_->shape() != shape) strip_->setShape(shape);
  rules_.SetControlRect(x(), y());
  const PixelRect r = rules_.StripRect();
  strip_->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
  strip_->setVisible(rules_.TabShow());
  strip_->stackUnder(this);
  DrawPiP();
}

void TCadragePIP::StripTick() {
  const QPoint p = strip_->parentWidget()->mapFromGlobal(QCursor::pos());
  rules_.StripTick(p.x(), p.y());
  if (!rules_.StripTimerEnabled()) timer_->stop();
  const PixelRect r = rules_.StripRect();
  strip_->move(r.left, r.top);
}

// The picture is painted when it is next shown or read: once for all the changes of a
// register dump, and not at all while the control is hidden.
void TCadragePIP::DrawPiP() {
  pictureStale_ = true;
  if (rules_.ChoiceShown()) {
    if (choice_->count() == 0) {
      choice_->addItems({QStringLiteral("Window"), QStringLiteral("Image")});
    }
    for (int i = 0; i < 2; ++i)
      choice_->item(i)->setCheckState(rules_.ChoiceSelected() == i ? Qt::Checked : Qt::Unchecked);
    const PixelRect c = rules_.ChoiceRect();
    choice_->move(c.left, c.top);
    choice_->show();
  } else {
    choice_->hide();
  }
  {
    const QSignalBlocker block(strip_);
    strip_->setCurrentIndex(rules_.TabTypeOfPiP() == TTabTypeOfPiP::top_Mask ? 0 : 1);
  }
  image_->update();
}

const QImage& TCadragePIP::Picture() const {
  if (pictureStale_) const_cast<TCadragePIP*>(this)->PaintPicture();
  return picture_;
}

void TCadragePIP::PaintPicture() {
  pictureStale_ = false;
  const int W = std::max(width(), 1), H = std::max(height(), 1);
  if (picture_.size() != QSize(W, H)) picture_ = QImage(W, H, QImage::Format_RGB32);
  picture_.fill(Qt::white);
  const PiPGeometry& g = rules_.Geometry();
  const bool window = rules_.TabTypeOfPiP() == TTabTypeOfPiP::top_Mask;
  {
    QPainter p(&picture_);
    Framed(p, g.frame, Qt::black);
    if (window) {
      // The image's frame last, so that it shows where it runs along the window's edges.
      Hatched(p, g.window, kRed, kRed);
      Framed(p, g.image, kBlue);
    } else {
      Hatched(p, g.image, kBlue, kBlue);
      Hatched(p, g.window, kRed, Qt::white);
    }
    if (rules_.ChoiceShown()) {
      p.setPen(QPen(Qt::black, 2));
      const int l = g.window.left, b = g.window.bottom;
      p.drawPolyline(QVector<QPoint>{{l + 2, b - 2}, {l + 16, b - 16}, {l + 40, b - 24}});
    }
  }
}
