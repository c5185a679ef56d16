/*
 * Turns the chosen closing and opening animations into a sequence of strip frame numbers, and can
 * draw those frames itself. Step looks up a base and direction in the Closing or Opening table,
 * returns the frame and moves on. Drawing goes the other way: FrameSources inverts the same tables
 * to find the run and step behind a frame, LookOf reads the motion from that run's caption, and
 * DrawPictureIn paints it. A change to the tables therefore alters both the playback and the drawn
 * strip.
 */
#include "mainwindow/pages/EffectAnimation.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <string_view>

#include "mainwindow/pages/EffectTables.h"

namespace {

using S = EffectAnimation::Sign;
constexpr S O = EffectAnimation::kBase, P = EffectAnimation::kUp, M = EffectAnimation::kDown;

bool SetB(uint8_t type) { return type == 4 || type == 5; }

// How a caption moves its picture.
enum class Motion { Fade, Slide, Wipe };
struct Look {
  Motion motion = Motion::Fade;
  int dx = 0, dy = 0;        // slide: where the picture is while out of sight
  bool left = false, right = false, top = false, bottom = false;  // wipe: edges the visible part holds
  bool center = false;       // wipe: grows from or shrinks to the centre
  bool toCenter = false;     // wipe: the two edges close in
};

// Searches the caption for key words. A slide may name two edges: "Top" with "Left" gives dx = -1
// and dy = -1, a diagonal. A caption with neither "Slide" nor "Wipe" stays a fade.
Look LookOf(std::string_view caption) {
  Look look;
  auto has = [&](std::string_view word) { return caption.find(word) != std::string_view::npos; };
  if (has("Slide")) {
    look.motion = Motion::Slide;
    // "from Left" comes in from the left, "to Left" goes out there.
    if (has("Left")) look.dx = -1;
    if (has("Right")) look.dx = 1;
    if (has("Top")) look.dy = -1;
    if (has("Bottom")) look.dy = 1;
    return look;
  }
  if (!has("Wipe")) return look;
  look.motion = Motion::Wipe;
  if (has("to Center")) look.toCenter = true;
  else if (has("from Center")) look.center = true;
  // The part that shows lies at the edge the wipe comes from (opening) or goes to (closing).
  look.left = has("Left");
  look.right = has("Right");
  look.top = has("Top");
  look.bottom = has("Bottom");
  // A wipe that names no direction is drawn from the centre.
  if (!look.toCenter && !look.center && !look.left && !look.right && !look.top && !look.bottom) look.center = true;
  return look;
}

// The picture at visible share v (0: gone, 1: whole).
void DrawPictureIn(QPainter& p, int frame, const Look& look, bool hAxis, bool vAxis, double v, QColor color) {
  const int size = EffectAnimation::kFrameSize;
  const QRect cell(frame * size, 0, size, size);
  const QRect picture = QRect(16, 20, 32, 24).translated(cell.topLeft());
  // Keeps a sliding picture from spilling into the neighbouring frames of the strip.
  p.setClipRect(cell);
  p.setPen(Qt::NoPen);
  QColor fill = color;
  if (look.motion == Motion::Fade) {
    fill.setAlphaF(float(v));
    p.fillRect(picture, fill);
    return;
  }
  if (look.motion == Motion::Slide) {
    const double away = 1.0 - v;
    // The picture starts at (16, 20) and measures 32 x 24, so 48 = 16 + 32 and 44 = 20 + 24 are
    // just enough to push it out of the cell at v = 0. At v = 0.5 a slide from the left stands 24
    // pixels to the left.
    p.fillRect(picture.translated(int(look.dx * away * 48), int(look.dy * away * 44)), fill);
    return;
  }
  QRect shown = picture;
  const int w = picture.width(), h = picture.height();
  if (look.toCenter) {
    p.setClipRegion(QRegion(cell));
    QRegion region(picture);
    // The hole cut from the middle shrinks as v grows: at v = 0.25 it is 24 wide on the horizontal
    // axis, at v = 1 it is empty. An axis not in use keeps its full length, so the hole then
    // splits the picture into two bars.
    const int iw = hAxis ? int(w * (1 - v)) : w, ih = vAxis ? int(h * (1 - v)) : h;
    QRect inner(0, 0, iw, ih);
    inner.moveCenter(picture.center());
    if (hAxis || vAxis) region -= QRegion(inner);
    for (const QRect& r : region) p.fillRect(r, fill);
    return;
  }
  if (look.center) {
    const int sw = hAxis ? int(w * v) : w, sh = vAxis ? int(h * v) : h;
    shown = QRect(0, 0, sw, sh);
    shown.moveCenter(picture.center());
  } else if (look.left) {
    shown.setWidth(int(w * v));
  } else if (look.right) {
    // QRect::right() is left + width - 1, hence the + 1. In cell 0 at v = 0.5 the left edge
    // becomes 47 + 1 - 16 = 32, and the right edge stays.
    shown.setLeft(picture.right() + 1 - int(w * v));
  } else if (look.top) {
    shown.setHeight(int(h * v));
  } else if (look.bottom) {
    shown.setTop(picture.bottom() + 1 - int(h * v));
  }
  p.fillRect(shown, fill);
}

void DrawPicture(QPainter& p, int frame, const Look& look, bool hAxis, bool vAxis, double v, QColor color) {
  // The clip and pen set inside must not reach the next frame or the caller's painter, and the
  // inner function returns from several places.
  p.save();
  DrawPictureIn(p, frame, look, hAxis, vAxis, v, color);
  p.restore();
}

}  // namespace

// Column n describes animation n: direction, first frame in set A, first frame in set B. Opening 5
// runs down from 164 to 132. A run spans 33 frames, which must stay below kFrames; the highest one
// used is 794.
const EffectAnimation::Half EffectAnimation::Opening = {
    {O, P, P, P, P, M, P, P, M, P, P, P, M, P, M, P},
    {0, 0, 33, 66, 99, 164, 165, 198, 329, 297, 231, 264, 362, 330, 395, 363},
    {398, 398, 432, 465, 498, 563, 564, 597, 728, 696, 630, 663, 761, 729, 794, 762},
};
const EffectAnimation::Half EffectAnimation::Closing = {
    {O, M, M, M, P, M, M, M, M, P, M, M, M, P, M, P},
    {32, 32, 98, 65, 132, 131, 230, 197, 329, 297, 296, 263, 362, 330, 395, 363},
    {431, 431, 497, 464, 531, 530, 629, 596, 728, 696, 695, 662, 761, 729, 794, 762},
};

// The running half and its step are kept, so a new choice carries on from the current step.
void EffectAnimation::SetAnimation(uint8_t type, uint8_t openIndex, uint8_t closeIndex) {
  type_ = type;
  open_ = openIndex;
  close_ = closeIndex;
}

// Type 0, opening 5, step 10 gives 164 - 10 = 154; type 4 gives 563 - 10 = 553. The step is not
// checked, so callers keep it within 0..kLastStep.
std::optional<int> EffectAnimation::FrameIndex(bool opening, uint8_t type, uint8_t animation, int step) {
  if (animation >= kAnimations) return std::nullopt;
  const Half& half = opening ? Opening : Closing;
  const int base = (SetB(type) ? half.baseB : half.baseA)[animation];
  return base + half.sign[animation] * step;
}

std::optional<int> EffectAnimation::Step() {
  // Taken before the counters move, so step 32 is still shown before the halves swap. An animation
  // number without a frame advances the steps all the same.
  const std::optional<int> frame = FrameIndex(opening_, type_, opening_ ? open_ : close_, frame_);
  if (frame_ >= kLastStep) {
    frame_ = 0;
    opening_ = !opening_;
  } else {
    ++frame_;
  }
  return frame;
}

namespace {

// The run of an animation that draws a frame, and the step of the run it is.
struct FrameSource {
  bool drawn = false;
  bool opening = false, setB = false;
  int8_t animation = 0, step = 0;
};

// Each frame is drawn by the first run that plays it: openings that play upwards, then the
// closings, then the openings that play downwards; set A, then set B.
const std::array<FrameSource, EffectAnimation::kFrames>& FrameSources() {
  using A = EffectAnimation;
  static const auto sources = [] {
    std::array<FrameSource, A::kFrames> table{};
    auto run = [&](bool opening, bool setB, int n, bool onlyUp, bool onlyDown) {
      const A::Half& half = opening ? A::Opening : A::Closing;
      const A::Sign sign = half.sign[size_t(n)];
      // A kBase animation holds a single frame and is no run, so it claims none.
      if (sign == A::kBase || (onlyUp && sign != A::kUp) || (onlyDown && sign != A::kDown)) return;
      const int base = (setB ? half.baseB : half.baseA)[size_t(n)];
      for (int step = 0; step <= A::kLastStep; ++step) {
        const int frame = base + sign * step;
        // The first run to claim a frame keeps it: frame 10 is step 10 of opening 1, so closing 1,
        // which reaches it at step 22, leaves it alone.
        if (frame < 0 || frame >= A::kFrames || table[size_t(frame)].drawn) continue;
        table[size_t(frame)] = {true, opening, setB, int8_t(n), int8_t(step)};
      }
    };
    for (bool setB : {false, true}) {
      for (int n = 0; n < A::kAnimations; ++n) run(true, setB, n, true, false);
      for (int n = 0; n < A::kAnimations; ++n) run(false, setB, n, false, false);
      for (int n = 0; n < A::kAnimations; ++n) run(true, setB, n, false, true);
    }
    return table;
  }();
  return sources;
}

// Draws a frame into cell `cell` of `image`: the picture coming in or going out as the
// animation's caption says, set B in another colour.
void DrawSource(QPainter& p, int cell, const FrameSource& source) {
  if (!source.drawn) return;
  const char* caption = (source.opening ? OpeningCaptions : ClosingCaptions)[size_t(source.animation)];
  const std::string_view text(caption);
  const Look look = LookOf(text);
  // The doubled ampersand is how a caption writes a literal one. When neither axis is named, both
  // are used.
  const bool h = text.find("H.") != text.npos || text.find("H &&") != text.npos;
  const bool v = text.find("V.") != text.npos || text.find("V to") != text.npos || text.find("V from") != text.npos;
  // Runs from 0 to 1 over the steps. A closing uses the complement, so its picture starts whole
  // and ends gone.
  const double share = double(source.step) / EffectAnimation::kLastStep;
  DrawPicture(p, cell, look, h || (!h && !v), v || (!h && !v), source.opening ? share : 1.0 - share,
              source.setB ? QColor(200, 40, 40) : QColor(30, 60, 200));
}

}  // namespace

QImage EffectAnimation::DrawStrip() {
  QImage strip(kFrames * kFrameSize, kFrameSize, QImage::Format_RGB32);
  // A new QImage holds undefined pixels, and frames that no run plays are left as this white.
  strip.fill(Qt::white);
  QPainter p(&strip);
  for (int frame = 0; frame < kFrames; ++frame) DrawSource(p, frame, FrameSources()[size_t(frame)]);
  return strip;
}

void EffectAnimation::PaintFrame(QPainter& p, int frame) {
  p.fillRect(QRect(0, 0, kFrameSize, kFrameSize), Qt::white);
  // PaintFrame always draws into cell 0, whatever the frame's place in the strip.
  if (frame >= 0 && frame < kFrames) DrawSource(p, 0, FrameSources()[size_t(frame)]);
}

QImage EffectAnimation::DrawFrame(int frame) {
  QImage image(kFrameSize, kFrameSize, QImage::Format_RGB32);
  QPainter p(&image);
  PaintFrame(p, frame);
  return image;
}

std::optional<QImage> EffectAnimation::LoadStrip(const std::string& file) {
  QImageReader reader(QString::fromStdString(file));
  // The size is asked for before decoding, so a strip that is too small is turned down without
  // reading its pixels. A format that cannot report its size is turned down too.
  const QSize size = reader.size();
  if (!size.isValid() || size.width() < kFrames * kFrameSize || size.height() < kFrameSize) return std::nullopt;
  QImage image = reader.read();
  // Decoding can still fail after a valid size, for example on a truncated file.
  if (image.isNull()) return std::nullopt;
  return image;
}
