#include "windows/CadragePIP.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QTabBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "widgets/core/TextInk.h"
#include "windows/DrawnPicture.h"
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
    p.drawImage(0, 0, owner_.Picture(PaintRatio(p)));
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
constexpr int kHatchPhase = 0;  // where Qt's pattern puts its diagonals

// The device pixels of a logical rectangle [left, right) x [top, bottom), within the picture.
QRect DeviceRect(const QImage& picture, int left, int top, int right, int bottom) {
  const qreal r = picture.devicePixelRatio();
  return QRect(QPoint(DeviceEdge(left, r), DeviceEdge(top, r)), QPoint(DeviceEdge(right, r) - 1, DeviceEdge(bottom, r) - 1))
      .intersected(picture.rect());
}

void Fill(QImage& picture, const QRect& device, QColor colour) {
  const QRgb value = colour.rgb();
  for (int y = device.top(); y <= device.bottom(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    std::fill(line + device.left(), line + device.right() + 1, value);
  }
}

// Right and bottom are exclusive: the outline's last pixels lie one inside them.
QRect ToQRect(const PixelRect& r) { return QRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1); }

// A one-pixel outline. At ratio 1 it is QPainter's, odd rectangles included; at another ratio
// its edges are filled on the device grid.
void Framed(QImage& picture, const PixelRect& r, QColor pen) {
  if (picture.devicePixelRatio() == 1) {
    QPainter p(&picture);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(ToQRect(r));
    return;
  }
  if (r.right <= r.left || r.bottom <= r.top) return;
  Fill(picture, DeviceRect(picture, r.left, r.top, r.right, r.top + 1), pen);
  Fill(picture, DeviceRect(picture, r.left, r.bottom - 1, r.right, r.bottom), pen);
  Fill(picture, DeviceRect(picture, r.left, r.top, r.left + 1, r.bottom), pen);
  Fill(picture, DeviceRect(picture, r.right - 1, r.top, r.right, r.bottom), pen);
}

// An outline over a hatching of rising diagonals every 8 logical pixels, a logical pixel wide:
// Qt's pattern at ratio 1. At another ratio the hatching is computed at the centre of each
// device pixel, so that its lines step by one device pixel, where a scaled pattern steps by blocks.
void Hatched(QImage& picture, const PixelRect& r, QColor pen, QColor hatch) {
  if (picture.devicePixelRatio() == 1) {
    QPainter p(&picture);
    p.setPen(pen);
    p.setBrush(QBrush(hatch, Qt::BDiagPattern));
    p.drawRect(ToQRect(r));
    return;
  }
  if (r.right <= r.left || r.bottom <= r.top) return;
  const QRect inside = DeviceRect(picture, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
  const qreal ratio = picture.devicePixelRatio();
  const QRgb value = hatch.rgb();
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (int(std::floor((x + y + 1) / ratio)) % 8 == kHatchPhase) line[x] = value;
  }
  Framed(picture, r, pen);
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

const QImage& TCadragePIP::Picture(qreal ratio) const {
  if (pictureStale_ || picture_.devicePixelRatio() != ratio) const_cast<TCadragePIP*>(this)->PaintPicture(ratio);
  return picture_;
}

void TCadragePIP::PaintPicture(qreal ratio) {
  pictureStale_ = false;
  const int W = std::max(width(), 1), H = std::max(height(), 1);
  const QSize device(DeviceEdge(W, ratio), DeviceEdge(H, ratio));
  if (picture_.size() != device) picture_ = QImage(device, QImage::Format_RGB32);
  picture_.setDevicePixelRatio(ratio);
  picture_.fill(Qt::white);
  const PiPGeometry& g = rules_.Geometry();
  const bool window = rules_.TabTypeOfPiP() == TTabTypeOfPiP::top_Mask;
  Framed(picture_, g.frame, Qt::black);
  if (window) {
    // The image's frame last, so that it shows where it runs along the window's edges.
    Hatched(picture_, g.window, kRed, kRed);
    Framed(picture_, g.image, kBlue);
  } else {
    Hatched(picture_, g.image, kBlue, kBlue);
    Hatched(picture_, g.window, kRed, Qt::white);
  }
  {
    QPainter p(&picture_);
    if (rules_.ChoiceShown()) {
      p.setPen(QPen(Qt::black, 2));
      const int l = g.window.left, b = g.window.bottom;
      p.drawPolyline(QVector<QPoint>{{l + 2, b - 2}, {l + 16, b - 16}, {l + 40, b - 24}});
    }
  }
}
