/*
 * Draws the double-logo miniature and passes mouse input to the framing rules. A press, move or
 * release goes from the inner box to the rules, which call back through OnRedraw or OnResize; the
 * box then repaints by calling Paint on the owner. The widgets keep no geometry of their own:
 * Paint and Notes read it from the rules on each call. Paint also depends on Notes listing its
 * texts in the order in which the logos are drawn.
 */
#include "windows/CadrageDoubleLogo.h"

#include <QMouseEvent>
#include <QPainter>

#include "common/Rounding.h"
#include "windows/FramingMouse.h"

namespace {

constexpr uint32_t kClNone = 0x1FFFFFFF;
constexpr uint32_t kClDefault = 0x20000000;
constexpr QColor kGreen(0, 128, 0);
constexpr QColor kRed(255, 0, 0);
constexpr QColor kBlue(0, 0, 255);

// A rectangle with exclusive right and bottom edges.
QRect Outline(int left, int top, int right, int bottom) { return QRect(left, top, right - left - 1, bottom - top - 1); }

// The centre is rounded first, so each handle is six pixels wide wherever it lies: a centre of x =
// 10 covers pixels 7 to 12.
QRect Square(double cx, double cy) {
  const int x = int(RoundHalfEven(cx)), y = int(RoundHalfEven(cy));
  return Outline(x - 3, y - 3, x + 3, y + 3);
}

}  // namespace

// The white paint box: it shows the miniature and takes the mouse.
class TCadrageDoubleLogo::Box : public QWidget {
 public:
  explicit Box(TCadrageDoubleLogo& owner) : QWidget(&owner), owner_(owner) {
    setObjectName(QStringLiteral("PaintBox"));
    setMouseTracking(true);
    setAutoFillBackground(false);
  }

  // A register dump changes the miniature many times before it is painted: one update asked.
  void Changed() {
    // While the box is hidden the flag can stay set; the paint that comes with showing it clears
    // the flag, so later changes ask again.
    if (updateAsked_) return;
    updateAsked_ = true;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // Cleared before drawing, so that a change arriving from here on asks for another update.
    updateAsked_ = false;
    QPainter p(this);
    owner_.Paint(p);
  }
  bool event(QEvent* e) override {
    // Taken here, so that the control under the box shows nothing either.
    if (e->type() == QEvent::ToolTip && !owner_.showHint_) return true;
    return QWidget::event(e);
  }
  void mousePressEvent(QMouseEvent* e) override {
    owner_.rules_.Press(ShiftOf(*e), int(e->position().x()), int(e->position().y()));
    Follow();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    owner_.rules_.Move(ShiftOf(*e), int(e->position().x()), int(e->position().y()));
    Follow();
  }
  void mouseReleaseEvent(QMouseEvent*) override {
    owner_.rules_.Release();
    Follow();
  }

 private:
  // Called after the rules have handled the event, since that may have changed the cursor they
  // want.
  void Follow() { setCursor(QtCursor(owner_.rules_.Cursor())); }
  TCadrageDoubleLogo& owner_;
  bool updateAsked_ = false;
};

// The rules take the timer's address, so echoTimer_ must stay declared before rules_: it is then
// built first and destroyed last.
TCadrageDoubleLogo::TCadrageDoubleLogo(QWidget* parent) : QWidget(parent), rules_(&echoTimer_) {
  paintBox_ = new Box(*this);
  rules_.OnRedraw = [this] { static_cast<Box*>(paintBox_)->Changed(); };
  rules_.OnResize = [this](int w, int h) {
    paintBox_->setGeometry(0, 0, w, h);
    setFixedSize(w, h);
  };
  // OnResize was not yet connected while rules_ was being built, so the first size is applied by
  // hand.
  const int w = rules_.PreviewWidth(), h = rules_.PreviewHeight();
  paintBox_->setGeometry(0, 0, w, h);
  setFixedSize(w, h);
}

void TCadrageDoubleLogo::SetHint(const QString& hint) {
  setToolTip(hint);
  paintBox_->setToolTip(hint);
}

QImage TCadrageDoubleLogo::Picture() const {
  // At least one pixel each way, because a QImage with a zero side is null and cannot be painted
  // on.
  QImage image(std::max(rules_.PreviewWidth(), 1), std::max(rules_.PreviewHeight(), 1), QImage::Format_RGB32);
  QPainter p(&image);
  Paint(p);
  return image;
}

void TCadrageDoubleLogo::Paint(QPainter& p) const {
  using P = DoubleLogoProperty;
  const int W = rules_.PreviewWidth(), H = rules_.PreviewHeight();
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawRect(Outline(0, 0, W, H));

  if (rules_.CaptureMode()) {
    const LogoPixels c = rules_.Capture();
    // The capture frame is white on white, as the device's own editor draws it.
    p.setPen(Qt::NoPen);
    // Outline is one pixel short each way to leave room for the pen. With no pen that pixel is
    // added back: edges 10 and 50 give a width of 39, then 40, which fills pixels 10 to 49.
    const QRect frame = Outline(c.left, c.top, c.right, c.bottom);
    p.setBrush(QBrush(Qt::white, Qt::BDiagPattern));
    p.drawRect(frame.adjusted(0, 0, 1, 1));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kBlue, 1));
    // Kept as double so that the midpoint of an odd side is rounded once, in Square, and not cut
    // by integer division first.
    const double w = c.right - c.left, h = c.bottom - c.top;
    for (const QRect& square : {Square(c.right, c.top), Square(c.right, c.top + h / 2), Square(c.left, c.bottom),
                                Square(c.left + w / 2, c.bottom), Square(c.right, c.bottom)})
      p.drawRect(square);
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    p.drawEllipse(Square(c.left, c.top));
    return;
  }

  const uint32_t color = rules_.Get(P::Color);
  // Any other colour value only selects green for logo 1 and red for logo 2; the value itself is
  // not used as the pen.
  const bool black = color == 0 || color == kClNone || color == kClDefault;
  const std::vector<DrawnText> notes = Notes(p.font());
  // Walks in step with the loop below. Notes adds one entry for each enabled, mismatched logo, in
  // the order 1, 2, so the tests in both loops must stay the same or this iterator runs past the
  // end or draws the wrong text.
  auto note = notes.begin();
  for (int logo : {1, 2}) {
    if (!rules_.Get(logo == 1 ? P::Logo1 : P::Logo2)) continue;
    const QColor pen = black ? QColor(Qt::black) : logo == 1 ? kGreen : kRed;
    if (rules_.Mismatch(logo)) {
      p.setPen(Qt::black);
      DrawText(p, *note++);
      continue;
    }
    const LogoPixels r = rules_.Logo(logo);
    p.setPen(QPen(pen, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(Outline(r.left, r.top, r.right, r.bottom));
  }
  p.setPen(Qt::black);
  // Entries are left over only when neither logo is enabled: these are the "No logo" texts.
  for (; note != notes.end(); ++note) DrawText(p, *note);
}

std::vector<DrawnText> TCadrageDoubleLogo::Notes(const QFont& font) const {
  using P = DoubleLogoProperty;
  if (rules_.CaptureMode()) return {};
  const int W = rules_.PreviewWidth(), H = rules_.PreviewHeight();
  QFont bold = font;
  bold.setBold(true);
  auto note = [&](int top, const char* text) {
    return DrawnText{QRect(100, top, W, H), Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(text), bold};
  };
  std::vector<DrawnText> notes;
  bool any = false;
  for (int logo : {1, 2}) {
    if (!rules_.Get(logo == 1 ? P::Logo1 : P::Logo2)) continue;
    // Set before the mismatch test, so a mismatched logo still counts as present. With logo 1 off
    // and logo 2 mismatched, the result is the single note at 156.
    any = true;
    if (rules_.Mismatch(logo)) notes.push_back(note(logo == 1 ? 100 : 156, logo == 1 ? "Mismatch logo 1" : "Mismatch logo 2"));
  }
  if (!any && rules_.TotalLogoPossible() == 1) {
    notes.push_back(note(100, "No logo"));
  } else if (!any) {
    notes.push_back(note(100, "No logo 1"));
    notes.push_back(note(156, "No logo 2"));
  }
  return notes;
}
