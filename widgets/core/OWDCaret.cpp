/*
 * Keeps one caret for the whole application in a single static state and paints it by XOR over its
 * owner widget. The owdcaret functions change that state and ask the owner to repaint; the pixels
 * appear when the owner calls OWDPaintCaret. A TOWDCaret holds one control's shape and blink rate
 * and turns them into the shared caret on Show. The blink time is shared as well, so TOWDCaret
 * puts its own value in while shown and restores the saved one on hiding.
 */
#include "widgets/core/OWDCaret.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStyleHints>

#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDGraph.h"

namespace {

struct CaretState {
  QPointer<QWidget> owner;
  QImage image;  // what is XORed; null for a zero size
  QPoint pos;
  // Zero means shown. Each Hide adds one and each Show takes one away, so two Hides need two
  // Shows.
  int hideCount = 0;
  bool phaseOn = true;
  std::unique_ptr<TOWDTimer> blink;
};

CaretState& State() {
  static CaretState state;
  return state;
}

// Read once, on first use. Qt's flash time covers a full on-and-off cycle, so it is halved: 1000
// gives a phase of 500 ms. A flash time of zero or less also gives 500.
int& BlinkSetting() {
  static int ms = [] {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    const int flash = app ? QGuiApplication::styleHints()->cursorFlashTime() : 1000;
    return flash > 0 ? flash / 2 : 500;
  }();
  return ms;
}

void UpdateOwner() {
  CaretState& s = State();
  if (s.owner && !s.image.isNull()) s.owner->update(QRect(s.pos, s.image.size()));
}

void StopBlink() { State().blink.reset(); }

// Restarts in the on phase so the caret is seen at once. With no application object or a blink
// time of zero or less there is no timer, and the caret stays on steadily.
void StartBlink() {
  CaretState& s = State();
  s.phaseOn = true;
  s.blink.reset();
  if (!OWDApplication() || BlinkSetting() <= 0) return;
  s.blink = std::make_unique<TOWDTimer>(TOWDTimerInterval(std::min(BlinkSetting(), 65535)), false, true,
                                        [](Persistent*) {
                                          CaretState& st = State();
                                          st.phaseOn = !st.phaseOn;
                                          UpdateOwner();
                                        });
}

}  // namespace

namespace owdcaret {

void Create(QWidget* owner, const Bitmap* bitmap, int width, int height) {
  // The old caret goes first, so that its owner is asked to repaint the place it covered.
  Destroy();
  CaretState& s = State();
  s.owner = owner;
  // A new caret starts hidden once, so its first Show brings it up.
  s.hideCount = 1;
  s.pos = {};
  if (bitmap && !bitmap->Empty()) {
    s.image = bitmap->Image().convertToFormat(QImage::Format_RGB32);
  } else if (width > 0 && height > 0) {
    s.image = QImage(width, height, QImage::Format_RGB32);
    // XOR with white inverts the pixels beneath: a channel of 10 becomes 245.
    s.image.fill(Qt::white);
  }
}

void Destroy() {
  CaretState& s = State();
  StopBlink();
  // Must run before the owner and image are cleared, since it needs both to find the area to
  // repaint.
  UpdateOwner();
  s.owner = nullptr;
  s.image = QImage();
  s.hideCount = 0;
}

void SetPos(int x, int y) {
  CaretState& s = State();
  if (s.pos == QPoint(x, y)) return;
  // Repaints are asked for at the old place and again at the new one; without the first, the old
  // caret would stay on screen.
  UpdateOwner();
  s.pos = {x, y};
  UpdateOwner();
}

bool Show(QWidget* owner) {
  CaretState& s = State();
  if (!s.owner || s.owner != owner || s.hideCount == 0) return false;
  if (--s.hideCount == 0) {
    StartBlink();
    UpdateOwner();
  }
  return true;
}

bool Hide(QWidget* owner) {
  CaretState& s = State();
  if (!s.owner || s.owner != owner) return false;
  if (s.hideCount++ == 0) {
    StopBlink();
    UpdateOwner();
  }
  return true;
}

int BlinkTime() { return BlinkSetting(); }

void SetBlinkTime(int ms) {
  if (BlinkSetting() == ms) return;
  BlinkSetting() = ms;
  // A running blink is restarted with the new time; a hidden caret picks it up at its next Show.
  if (State().blink) StartBlink();
}

QWidget* Owner() { return State().owner; }
QSize Size() { return State().image.size(); }
QPoint Pos() { return State().pos; }
bool Visible() {
  const CaretState& s = State();
  return s.owner && !s.image.isNull() && s.hideCount == 0 && s.phaseOn;
}
bool VisibleFor(const QWidget* owner) { return owner && State().owner == owner && Visible(); }

}  // namespace owdcaret

void OWDPaintCaret(const QWidget* owner, QPainter& painter) {
  if (!owdcaret::VisibleFor(owner)) return;
  const CaretState& s = State();
  painter.save();
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.drawImage(s.pos, s.image);
  painter.restore();
}

// ---- TOWDCaret ----

TOWDCaret::TOWDCaret(QWidget* owner)
    : owner_(owner), blinkRate_(uint16_t(owdcaret::BlinkTime())), savedBlink_(owdcaret::BlinkTime()) {}

TOWDCaret::~TOWDCaret() {
  DestroySystemCaret();
  // Repeated here because DestroySystemCaret returns before restoring the time when the owner
  // widget is already gone.
  owdcaret::SetBlinkTime(savedBlink_);
}

void TOWDCaret::Assign(const Persistent* source) {
  if (auto* c = dynamic_cast<const TOWDCaret*>(source)) {
    blinkRate_ = c->blinkRate_;
    width_ = c->width_;
    height_ = c->height_;
    style_ = c->style_;
    return;
  }
  TOWDObject::Assign(source);
}

int TOWDCaret::GetIndex(int index) const {
  switch (index) {
    case 0: return width_;
    case 1: return height_;
    case 2: return imageIndex_;
    case 3: return listIndex_;
    case 4: return defaultHeight_;
    default: return 0;
  }
}

void TOWDCaret::SetIndex(int index, int value) {
  // Values are cut to 16 bits, so -1 is stored as 65535. A new size reaches the screen only when
  // the caret is created again.
  const auto v = uint16_t(value);
  switch (index) {
    case 0: if (width_ != v) width_ = v; break;
    case 1: if (height_ != v) height_ = v; break;
    case 2: imageIndex_ = v; break;
    case 3: listIndex_ = v; break;
    case 4: defaultHeight_ = v; break;
    default: break;
  }
}

// Turns the style into a block size or a bitmap. Creating also puts the caret back at 0,0, so the
// owner has to set its position afterwards.
void TOWDCaret::CreateSystemCaret() {
  QWidget* owner = owner_;
  switch (style_) {
    case csDefault: owdcaret::Create(owner, nullptr, 1, defaultHeight_); break;
    case csBlock:
    case csUnderBlock: owdcaret::Create(owner, nullptr, width_, height_); break;
    case csUnder:
    case csOver: owdcaret::Create(owner, nullptr, width_, 1); break;
    case csBitmap:
      if (bmpMode_ == cbBmpSize) {
        owdcaret::Create(owner, &bitmap_, 0, 0);
      } else {
        owdcaret::Destroy();
        work_ = Bitmap(std::max<int>(width_, 1), std::max<int>(height_, 1));
        if (width_ > 0 && height_ > 0 && !bitmap_.Empty()) {
          work_.Canvas().Brush().SetColor(clWhite);
          work_.Canvas().FillRect({0, 0, width_, height_});
          OWDDrawWholeBitmap(work_.Canvas(), {0, 0, width_, height_}, bitmap_,
                             bmpMode_ == cbTile ? kBmpTile : kBmpStretch, clNone);
          owdcaret::Create(owner, &work_, 0, 0);
        } else {
          owdcaret::Create(owner, nullptr, 0, 0);
        }
      }
      break;
  }
  created_ = true;
  owdcaret::SetBlinkTime(blinkRate_);
}

void TOWDCaret::Show() {
  if (!enabled_) return;
  visible_ = true;
  // One caret per application: a destroyed or replaced caret is created again.
  if (!created_ || owdcaret::Owner() != owner_) {
    CreateSystemCaret();
  }
  // Set before showing, because the blink timer takes its interval when the caret appears.
  owdcaret::SetBlinkTime(blinkRate_);
  owdcaret::Show(owner_);
}

void TOWDCaret::Hide() {
  visible_ = false;
  // Hiding comes first: it stops the blink, so restoring the saved time does not restart it.
  owdcaret::Hide(owner_);
  owdcaret::SetBlinkTime(savedBlink_);
}

void TOWDCaret::DestroySystemCaret() {
  if (!owner_) return;
  owdcaret::SetBlinkTime(savedBlink_);
  // Another control may have taken over the caret since; theirs is left alone.
  if (owdcaret::Owner() == owner_) owdcaret::Destroy();
  created_ = false;
}
