/*
 * Maps logo and capture registers to pixels of a miniature and turns mouse drags into register
 * writes paced by the device's echoes. Press records where the frame was grabbed, Move turns
 * pointer positions into register values and queues them, and Fire hands each write to OnChange.
 * The echo returns through Set, which refreshes the pixels and lets FlushQueues send the next
 * waiting value; a shared timer stands in for an echo that fails to come. Two logos and the
 * capture frame each have their own DragGroup, and LMODE decides which of them the mouse works on.
 * Release ends the drag but leaves the queues to drain.
 */
#include "windows/DoubleLogoFramingRules.h"

#include <algorithm>
#include <cmath>

#include "common/LinkTimer.h"
#include "common/Rounding.h"
#include "windows/RegisterSink.h"

namespace {

using P = DoubleLogoProperty;
using C = FramingCursor;

// One output aspect ratio and the size the miniature takes for it.
struct AspectRow {
  double ratio;
  int width, height;
};
// Every row is 255 pixels high, so vertical registers match pixels one to one there and only the
// width follows the ratio: 255 * 1.5 = 382.5, held as 382.
constexpr AspectRow kAspects[] = {
    {1.33, 340, 255}, {1.5, 382, 255}, {1.77, 453, 255}, {3.0, 765, 255}, {0.0, 255, 255},
};

// Rows follow Group and columns follow the queue numbers: horizontal position, vertical position,
// horizontal size, vertical size. Set also searches this table backwards to find which queue an
// echo belongs to, so a property may appear only once.
constexpr P kQueueProperties[DoubleLogoFramingRules::kGroups][4] = {
    {P::LHPCAP, P::LVPCAP, P::LHSCAP, P::LVSCAP},
    {P::LHPOS1x, P::LVPOS1x, P::LHSIZ1x, P::LVSIZ1x},
    {P::LHPOS2x, P::LVPOS2x, P::LHSIZ2x, P::LVSIZ2x},
};

int Round(double x) { return int(RoundHalfEven(x)); }
// The double-click flag is masked out, so it alone does not count as a button or key.
bool NoButtonOrKey(ShiftState shift) { return (shift & ~fsDouble) == 0; }
double Distance(int x, int y, int px, int py) { return std::hypot(double(x - px), double(y - py)); }

}  // namespace

// The timer is optional; without one a queue advances on echoes alone. It is stopped before its
// interval and handler are set.
DoubleLogoFramingRules::DoubleLogoFramingRules(ILinkTimer* timer) : timer_(timer) {
  if (timer_) {
    timer_->SetEnabled(false);
    timer_->SetInterval(kEchoTimeoutMs);
    timer_->SetOnTick([this] { EchoTimeout(); });
  }
  FitPreviewToOutputAspect();
}

// The timer is not owned and may outlive this object, so the handler that captures this must be
// removed.
DoubleLogoFramingRules::~DoubleLogoFramingRules() {
  if (timer_) {
    timer_->SetEnabled(false);
    timer_->SetOnTick(nullptr);
  }
}

DoubleLogoProperty DoubleLogoFramingRules::PropertyOf(Group g, int queue) { return kQueueProperties[g][queue]; }

bool DoubleLogoFramingRules::CaptureMode() const {
  const uint32_t mode = Get(P::LMODE);
  return mode == uint32_t(TmodeUtilLogoFrame::_EnregistrementLogoFixe) ||
         mode == uint32_t(TmodeUtilLogoFrame::_EnregistrementLogoAnimee);
}

// Entry point for values coming from the device. The value is stored first because the helpers
// below read it back with Get. Queue sends use Store directly, so a value just written is not
// mistaken for its own echo.
void DoubleLogoFramingRules::Set(DoubleLogoProperty property, uint32_t value) {
  Store(property, value);
  switch (property) {
    case P::LMODE:
      if (CaptureMode()) Redraw();
      FitPreviewToOutputAspect();
      return;
    case P::PIXELSIZ1:
    case P::PIXELSIZ2:
    case P::LINESIZ1:
    case P::LINESIZ2: UpdateMismatch(); break;
    case P::OHSIZx:
    case P::OVSIZx:
      UpdateMismatch();
      FitPreviewToOutputAspect();
      break;
    case P::Logo1:
    case P::Logo2: break;
    // Only the next drawing uses it.
    case P::Color: return;
    default:
      for (int g = 0; g < kGroups; ++g)
        for (int q = 0; q < kQueues; ++q)
          if (kQueueProperties[g][q] == property) {
            // Pixels come first, because Echo flushes the queues and redraws with them. That
            // redraw is also why this path returns at once.
            UpdatePixels(property);
            Echo(Group(g), q);
            return;
          }
  }
  Redraw();
}

void DoubleLogoFramingRules::SetFORCEMismatch(int logo, TFORCEMismatchx force) {
  // Any logo number other than 2 addresses the first logo.
  force_[size_t(logo == 2)] = force;
  UpdateMismatch();
}

void DoubleLogoFramingRules::Redraw() {
  if (OnRedraw) OnRedraw();
}

// Picks the miniature's size from the ratio of output width to height. The table holds rounded
// ratios, hence the tolerance: 1920 by 1080 gives 1.778 against a row of 1.77. An output size of
// zero would divide by zero, so it gets the 255 by 255 square.
void DoubleLogoFramingRules::FitPreviewToOutputAspect() {
  const uint32_t oh = Get(P::OHSIZx), ov = Get(P::OVSIZx);
  if (oh == 0 || ov == 0) {
    SetPreviewSize(255, 255);
  } else {
    const double q = double(oh) / double(ov);
    const AspectRow* match = nullptr;
    for (const AspectRow& row : kAspects) {
      if (row.ratio - kAspectTolerance < q && q < row.ratio + kAspectTolerance) {
        match = &row;
        if (!CaptureMode()) break;  // capture mode: the last match wins
      }
    }
    // An aspect without a row leaves the logos' miniature as it is, unpainted.
    if (!match && !CaptureMode()) return;
    // Capture mode gets here even without a matching row; it then keeps the present size but is
    // still redrawn.
    if (match) SetPreviewSize(match->width, match->height);
  }
  Redraw();
}

void DoubleLogoFramingRules::SetPreviewSize(int width, int height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  // Done before OnResize, so the handler finds pixel values that already fit the new size.
  RecomputePixels();
  if (OnResize) OnResize(width_, height_);
}

// Every pixel quantity follows the stored values and the miniature's size now, whatever
// order they came in.
void DoubleLogoFramingRules::RecomputePixels() {
  for (P property : {P::LHSIZ1x, P::LVSIZ1x, P::LHSIZ2x, P::LVSIZ2x, P::LHPCAP, P::LVPCAP, P::LHSCAP, P::LVSCAP})
    UpdatePixels(property);
}

// The pixel quantity an echoed register value gives.
void DoubleLogoFramingRules::UpdatePixels(DoubleLogoProperty property) {
  // Register 255 stands for the full extent: 128 on an extent of 340 gives 128 * 340 / 255 =
  // 170.67, rounded to 171. The product is taken in 64 bits so that a large register value cannot
  // overflow it.
  auto scale = [this, property](bool horizontal) {
    return Round(double(int64_t(Get(property)) * Extent(horizontal)) / 255.0);
  };
  // Logo positions are left out because they depend on the logo's size as well; Logo works them
  // out on each call. The four capture_ entries are left, top, width and height.
  switch (property) {
    case P::LHSIZ1x: logoPixels_[0][0] = scale(true); break;
    case P::LVSIZ1x: logoPixels_[0][1] = scale(false); break;
    case P::LHSIZ2x: logoPixels_[1][0] = scale(true); break;
    case P::LVSIZ2x: logoPixels_[1][1] = scale(false); break;
    case P::LHPCAP: capture_[0] = scale(true); break;
    case P::LVPCAP: capture_[1] = scale(false); break;
    case P::LHSCAP: capture_[2] = scale(true); break;
    case P::LVSCAP: capture_[3] = scale(false); break;
    default: break;
  }
}

// A forced state overrides the comparison. Otherwise a logo mismatches when it exceeds the output
// in width or height; an equal size still fits.
void DoubleLogoFramingRules::UpdateMismatch() {
  const uint32_t oh = Get(P::OHSIZx), ov = Get(P::OVSIZx);
  const P pixels[2] = {P::PIXELSIZ1, P::PIXELSIZ2};
  const P lines[2] = {P::LINESIZ1, P::LINESIZ2};
  for (size_t i = 0; i < 2; ++i) {
    if (force_[i] != TFORCEMismatchx::_FMIDontCare)
      mismatch_[i] = force_[i] == TFORCEMismatchx::_FMMismatch;
    else
      mismatch_[i] = Get(pixels[i]) > oh || Get(lines[i]) > ov;
  }
}

// Reads the stored position, which a drag updates at once, so the frame follows the pointer before
// the echo. The right and bottom edges are rounded from the unrounded start: left 150.59 with
// width 40 gives 151 and 191.
LogoPixels DoubleLogoFramingRules::Logo(int logo) const {
  const bool second = logo == 2;
  const int w = LogoPixelWidth(logo), h = LogoPixelHeight(logo);
  const double left = HPosToPixel(Get(second ? P::LHPOS2x : P::LHPOS1x), w);
  const double top = VPosToPixel(Get(second ? P::LVPOS2x : P::LVPOS1x), h);
  return {Round(left), Round(top), Round(left + w), Round(top + h)};
}

// Built from pixels that change only when Set receives a value or the miniature is resized, so
// during a drag this frame follows the echoes, not the pointer.
LogoPixels DoubleLogoFramingRules::Capture() const {
  return {capture_[0], capture_[1], capture_[0] + capture_[2], capture_[1] + capture_[3]};
}

// The register spans the free room beside the logo: 0 puts it flush left, 255 flush right. With a
// width of 340 and a logo of 40 there are 300 pixels of room, so 128 gives 150.59.
double DoubleLogoFramingRules::HPosToPixel(uint32_t position, int logoWidth) const {
  return double(position) * double(width_ - logoWidth) / 255.0;
}
double DoubleLogoFramingRules::VPosToPixel(uint32_t position, int logoHeight) const {
  return double(position) * double(height_ - logoHeight) / 255.0;
}
// Inverse of HPosToPixel. A logo as wide as the miniature leaves no room and would divide by zero,
// so it yields 0. The result is neither rounded nor limited; MoveLogo does both.
double DoubleLogoFramingRules::PixelToHPos(int pixel, int logoWidth) const {
  return width_ == logoWidth ? 0.0 : double(pixel) * 255.0 / double(width_ - logoWidth);
}
double DoubleLogoFramingRules::PixelToVPos(int pixel, int logoHeight) const {
  return height_ == logoHeight ? 0.0 : double(pixel) * 255.0 / double(height_ - logoHeight);
}
// Capture values scale over the whole width, not the free room: pixel 85 of 340 gives 63.75, so
// 64. Negative pixels become 0, but there is no upper limit, so callers keep the pixel within the
// width.
uint32_t DoubleLogoFramingRules::PixelToCaptureH(int pixel) const {
  return pixel < 0 || width_ <= 0 ? 0 : uint32_t(Round(double(pixel) * 255.0 / width_));
}
uint32_t DoubleLogoFramingRules::PixelToCaptureV(int pixel) const {
  return pixel < 0 || height_ <= 0 ? 0 : uint32_t(Round(double(pixel) * 255.0 / height_));
}

// The edges themselves do not count, and the last 5 pixels at the right and bottom are left out
// too.
bool DoubleLogoFramingRules::HitLogo(int logo, int x, int y) const {
  const LogoPixels r = Logo(logo);
  return r.left < x && x + 5 < r.right && r.top < y && y + 5 < r.bottom;
}
// Measures from the top left corner in all directions, so a point just outside the logo also
// counts.
bool DoubleLogoFramingRules::NearLogoCorner(int logo, int x, int y) const {
  const LogoPixels r = Logo(logo);
  return Distance(x, y, r.left, r.top) < 7;
}
// Covers the first three quarters in each direction; the rest is left for resizing. A frame at 0
// with width 100 accepts x from 1 to 74.
bool DoubleLogoFramingRules::CaptureInner(int x, int y) const {
  const auto [l, t, w, h] = capture_;
  return l < x && x < l + w * 3.0 / 4.0 && t < y && y < t + h * 3.0 / 4.0;
}
bool DoubleLogoFramingRules::CaptureGrip(int x, int y) const { return Distance(x, y, capture_[0], capture_[1]) < 7; }
// There is no limit on the right, so a pointer beyond the frame still counts as long as it is
// level with the upper three quarters.
bool DoubleLogoFramingRules::CaptureRightBand(int x, int y) const {
  const auto [l, t, w, h] = capture_;
  return t < y && y < t + h * 3.0 / 4.0 && x >= l + w * 3.0 / 4.0;
}
bool DoubleLogoFramingRules::CaptureBottomBand(int x, int y) const {
  const auto [l, t, w, h] = capture_;
  return l < x && x < l + w * 3.0 / 4.0 && y >= t + h * 3.0 / 4.0;
}
bool DoubleLogoFramingRules::CaptureCorner(int x, int y) const {
  const LogoPixels r = Capture();
  return Distance(x, y, r.right, r.bottom) < 10;
}

// ---- Queues

void DoubleLogoFramingRules::Fire(DoubleLogoProperty property, TCadrageDoubleLogoCode code) {
  // Each write waits for its echo at most the shared time-out.
  if (timer_ && code == TCadrageDoubleLogoCode::_Moving) {
    // Stopping and starting again makes the full time-out run from the latest write. End-of-move
    // notices do not touch the timer, as no queue waits for them.
    timer_->SetEnabled(false);
    timer_->SetEnabled(true);
  }
  if (OnChange) OnChange(property, code);
}

void DoubleLogoFramingRules::Echo(Group g, int queue) {
  groups_[g].echo[size_t(queue)] = true;
  FlushQueues();
}

// Sends at most one waiting value per queue, and only where the previous write has been echoed. It
// runs on each queue echo and on the time-out.
void DoubleLogoFramingRules::FlushQueues() {
  for (int gi = 0; gi < kGroups; ++gi) {
    const Group g = Group(gi);
    DragGroup& d = groups_[g];
    int& positions = d.count[kPos];
    if (positions != 0) {
      // One counter serves both axes, so it is cleared only once both have read to the end; one
      // axis may finish earlier.
      if (positions <= d.read[kHPos] && positions <= d.read[kVPos]) positions = 0;
      for (int q : {kHPos, kVPos}) {
        if (d.echo[q] && d.read[q] < positions) {
          Store(PropertyOf(g, q), d.queue[q][size_t(d.read[q])]);
          // Skips half of the backlog so a slow device catches up with the pointer, yet the newest
          // entry is not skipped. With 9 entries and read at 1, entries 1, 5, 7 and 8 are sent,
          // then read reaches 9.
          d.read[q] += (positions + 1 - d.read[q]) / 2;
          d.echo[q] = false;
          Fire(PropertyOf(g, q), TCadrageDoubleLogoCode::_Moving);
        }
      }
    }
    // Each size has its own counter and is read without skipping. After QueueSize the first echo
    // sends entry 0 again and the second clears the counter, which lets MoveCapture queue a new
    // size.
    for (auto [q, c] : {std::pair{kHSiz, kHSizCount}, std::pair{kVSiz, kVSizCount}}) {
      int& count = d.count[c];
      if (count == 0) continue;
      if (count <= d.read[q]) count = 0;
      if (d.echo[q] && d.read[q] < count) {
        Store(PropertyOf(g, q), d.queue[q][size_t(d.read[q])]);
        ++d.read[q];
        d.echo[q] = false;
        Fire(PropertyOf(g, q), TCadrageDoubleLogoCode::_Moving);
      }
    }
  }
  Redraw();
}

// Read positions and old entries may stay, since a new drag resets the former to 0 and overwrites
// the latter from the start.
void DoubleLogoFramingRules::ClearQueues() {
  for (DragGroup& d : groups_) {
    d.count.fill(0);
    d.echo.fill(false);
  }
  if (timer_) timer_->SetEnabled(false);
}

bool DoubleLogoFramingRules::Pending() const {
  for (const DragGroup& d : groups_)
    for (int c : d.count)
      if (c != 0) return true;
  return false;
}

// An echo that never came: taken as come for everything that waits.
void DoubleLogoFramingRules::EchoTimeout() {
  // Only queues with something waiting are marked as echoed, so an idle queue does not gain an
  // echo it did not ask for.
  if (timer_) timer_->SetEnabled(false);
  for (DragGroup& d : groups_) {
    if (d.count[kPos] != 0) d.echo[kHPos] = d.echo[kVPos] = true;
    if (d.count[kHSizCount] != 0) d.echo[kHSiz] = true;
    if (d.count[kVSizCount] != 0) d.echo[kVSiz] = true;
  }
  FlushQueues();
  // Fire has restarted the timer if this pass wrote anything. Should something still wait with the
  // timer idle, it is started here so the queue cannot stall.
  if (timer_ && Pending() && !timer_->Enabled()) timer_->SetEnabled(true);
}

// A queue grows as a drag fills it, up to kQueueSize entries; entries are written one after
// the other from 0 and only the ones written since the drag began are read.
void DoubleLogoFramingRules::Put(std::vector<uint32_t>& queue, int at, uint32_t value) {
  // Expects at to be no more than the queue's size: beyond the end it appends one entry, wherever
  // at points.
  if (size_t(at) < queue.size())
    queue[size_t(at)] = value;
  else
    queue.push_back(value);
}

// While a drag is already waiting, the new position is only added and goes out with a later echo.
// The first position of a drag is stored and written immediately.
void DoubleLogoFramingRules::QueuePosition(Group g, uint32_t h, uint32_t v) {
  DragGroup& d = groups_[g];
  int& count = d.count[kPos];
  if (count != 0) {
    // A full queue: the newest entry takes the last one's place.
    const int at = std::min(count, kQueueSize - 1);
    Put(d.queue[kHPos], at, h);
    Put(d.queue[kVPos], at, v);
    // At the limit this leaves the count at kQueueSize, so the queue stops growing while its last
    // entry keeps following the pointer.
    count = at + 1;
    return;
  }
  d.read[kHPos] = d.read[kVPos] = 0;
  Put(d.queue[kHPos], 0, h);
  Put(d.queue[kVPos], 0, v);
  Store(PropertyOf(g, kHPos), h);
  Store(PropertyOf(g, kVPos), v);
  count = 1;
  // Written now: the write waits for its own echo, not for one that came before it.
  d.echo[kHPos] = d.echo[kVPos] = false;
  // Counters, stored values and echo flags are all set before this, so a handler that answers with
  // Set straight away finds the queue in order.
  Fire(PropertyOf(g, kHPos), TCadrageDoubleLogoCode::_Moving);
  Fire(PropertyOf(g, kVPos), TCadrageDoubleLogoCode::_Moving);
}

// Prepares a size but does not write it; the caller fires afterwards, which lets a corner drag
// queue both sizes before either goes out.
void DoubleLogoFramingRules::QueueSize(Group g, int queue, uint32_t value) {
  DragGroup& d = groups_[g];
  d.read[size_t(queue)] = 0;
  Put(d.queue[size_t(queue)], 0, value);
  Store(PropertyOf(g, queue), value);
  d.count[queue == kHSiz ? kHSizCount : kVSizCount] = 1;
  d.echo[size_t(queue)] = false;
}

// ---- Mouse

void DoubleLogoFramingRules::Press(ShiftState shift, int x, int y) {
  if (!ExactlyLeft(shift)) return;
  if (CaptureMode()) {
    // Only the inner part starts a move here; resizing is started by MoveCapture when the button
    // is held over a band or the corner.
    if (!CaptureInner(x, y)) return;
    DragGroup& d = groups_[kCapture];
    d.moving = d.grabbed = true;
    // Keeps the distance from pointer to frame edge so the frame does not jump: grabbed at 130
    // with its left at 100, the offset is 30, and a pointer at 150 means left 120.
    d.grabX = x - capture_[0];
    d.grabY = y - capture_[1];
    return;
  }
  // The logo last hovered without a button, as set by MoveLogo, is the one that gets dragged.
  const int logo = numLogo_;
  if (logo != 1 && logo != 2) return;
  if (HitLogo(logo, x, y) || NearLogoCorner(logo, x, y)) {
    DragGroup& d = groups_[logo == 1 ? kLogo1 : kLogo2];
    const LogoPixels r = Logo(logo);
    d.moving = d.grabbed = true;
    d.grabX = x - r.left;
    d.grabY = y - r.top;
  }
}

void DoubleLogoFramingRules::Move(ShiftState shift, int x, int y) {
  // Limits the pointer to the miniature, so a drag that leaves it carries on along the edge.
  x = std::clamp(x, 0, width_);
  y = std::clamp(y, 0, height_);
  if (CaptureMode())
    MoveCapture(shift, x, y);
  else
    MoveLogo(shift, x, y);
}

void DoubleLogoFramingRules::MoveLogo(ShiftState shift, int x, int y) {
  const bool left = ExactlyLeft(shift);
  // The hover state is rebuilt on each move, while numLogo_ keeps its value after the pointer
  // leaves. Where the logos overlap, the second test wins and logo 2 is chosen.
  hover_ = TLogo1OrLogo2::_None;
  if (HitLogo(1, x, y) && NoButtonOrKey(shift) && Get(P::Logo1)) {
    numLogo_ = 1;
    hover_ = TLogo1OrLogo2::_Logo1;
    Redraw();
  }
  if (HitLogo(2, x, y) && NoButtonOrKey(shift) && Get(P::Logo2)) {
    numLogo_ = 2;
    hover_ = TLogo1OrLogo2::_Logo2;
    Redraw();
  }
  if (!left && OnNoneOrLogo1OrLogo2Change) OnNoneOrLogo1OrLogo2Change(hover_, x, y);

  const int logo = numLogo_;
  if (logo != 1 && logo != 2) return;
  const Group g = logo == 1 ? kLogo1 : kLogo2;
  DragGroup& d = groups_[g];
  // The corner is tested before the body. Remembering the cursor keeps a drag going when the
  // pointer outruns the logo and no longer hits it.
  if (NearLogoCorner(logo, x, y) || (d.moving && left && cursor_ == C::crSizeAll)) {
    d.moving = true;
    cursor_ = d.grabbed ? C::crHandPoint : C::crSizeAll;
  } else if (HitLogo(logo, x, y)) {
    d.moving = true;
    cursor_ = C::crHandPoint;
  } else if (!(d.moving && left && cursor_ == C::crHandPoint)) {
    cursor_ = C::crDefault;
  }

  // No position is queued while a size of this logo is still waiting for its echo.
  if (!left || d.count[kHSizCount] != 0 || d.count[kVSizCount] != 0) return;
  const int dx = std::clamp(x - d.grabX, 0, width_);
  const int dy = std::clamp(y - d.grabY, 0, height_);
  // With a width of 340 and a logo of 40, dx 75 gives 63.75, so 64. A dx of 320 exceeds the 300
  // pixels of room and would give 272, which is limited to 255.
  const auto h = uint32_t(std::clamp(Round(PixelToHPos(dx, LogoPixelWidth(logo))), 0, 255));
  const auto v = uint32_t(std::clamp(Round(PixelToVPos(dy, LogoPixelHeight(logo))), 0, 255));
  QueuePosition(g, h, v);
}

// Works in two stages: first choose a step from the running drag or the pointer's place, then
// carry it out. A resize step that did not start falls through to the next candidate.
void DoubleLogoFramingRules::MoveCapture(ShiftState shift, int x, int y) {
  enum class Step { Bands, HResize, VResize, Corner, Move };
  DragGroup& d = groups_[kCapture];
  const bool left = ExactlyLeft(shift);
  const int capLeft = capture_[0], capTop = capture_[1];
  Step step = Step::Bands;
  // A running resize goes on wherever the pointer is, provided it stays beyond the fixed edge; a
  // width is not taken from a pointer left of the frame.
  if (d.resizeH && x > capLeft) {
    step = Step::HResize;
  } else if (d.resizeV && y > capTop) {
    step = Step::VResize;
  } else if (d.resizeCorner) {
    step = Step::Corner;
  } else {
    // From here on x and y mean the wanted top left corner of the frame, not the pointer.
    if (d.grabbed) {
      x -= d.grabX;
      y -= d.grabY;
    }
    if (CaptureGrip(x, y) || (d.moving && left && cursor_ == C::crSizeAll)) {
      d.moving = true;
      cursor_ = d.grabbed ? C::crHandPoint : C::crSizeAll;
      step = Step::Move;
    } else if (CaptureInner(x, y) || (d.moving && left && cursor_ == C::crHandPoint)) {
      d.moving = true;
      cursor_ = C::crHandPoint;
      step = Step::Move;
    } else {
      cursor_ = C::crDefault;
      // The two bands do not overlap, as each excludes the other's last quarter. What is left is
      // the corner, then everything else.
      step = CaptureRightBand(x, y)    ? Step::HResize
             : CaptureBottomBand(x, y) ? Step::VResize
             : CaptureCorner(x, y)     ? Step::Corner
                                       : Step::Move;
    }
  }

  if (step == Step::HResize) {
    cursor_ = C::crSizeWE;
    // A new width waits until the previous width and any position have been worked off, so pointer
    // moves in between are dropped, not queued.
    if (left && d.count[kHSizCount] == 0 && d.count[kPos] == 0) {
      d.resizeH = true;
      QueueSize(kCapture, kHSiz, PixelToCaptureH(x - capLeft));
      Fire(P::LHSCAP, TCadrageDoubleLogoCode::_Moving);
    }
    // Once resizing, the move is finished. Mere hovering goes on to the other tests, which may
    // still change the cursor.
    if (d.resizeH) return;
    step = CaptureBottomBand(x, y) ? Step::VResize : CaptureCorner(x, y) ? Step::Corner : Step::Move;
  }
  if (step == Step::VResize) {
    cursor_ = C::crSizeNS;
    if (left && d.count[kVSizCount] == 0 && d.count[kPos] == 0) {
      d.resizeV = true;
      QueueSize(kCapture, kVSiz, PixelToCaptureV(y - capTop));
      Fire(P::LVSCAP, TCadrageDoubleLogoCode::_Moving);
    }
    if (d.resizeV) return;
    step = CaptureCorner(x, y) ? Step::Corner : Step::Move;
  }
  if (step == Step::Corner) {
    cursor_ = C::crSizeNWSE;
    if (left && d.count[kPos] == 0 && d.count[kHSizCount] == 0 && d.count[kVSizCount] == 0) {
      d.resizeCorner = true;
      // Both sizes are queued before either is written. With the left edge at 50 and the pointer
      // at 220 on a width of 340, 170 * 255 / 340 = 127.5, rounded to 128.
      QueueSize(kCapture, kHSiz, PixelToCaptureH(x - capLeft));
      QueueSize(kCapture, kVSiz, PixelToCaptureV(y - capTop));
      Fire(P::LHSCAP, TCadrageDoubleLogoCode::_Moving);
      Fire(P::LVSCAP, TCadrageDoubleLogoCode::_Moving);
    }
    return;
  }
  // Needed a second time, because taking off the grab offset may have pushed the point outside the
  // miniature.
  x = std::clamp(x, 0, width_);
  y = std::clamp(y, 0, height_);
  // A resize cursor set above means the pointer is over a band, where holding the button must not
  // shift the frame.
  const bool dragCursor = cursor_ == C::crDefault || cursor_ == C::crSizeAll || cursor_ == C::crHandPoint;
  if (!dragCursor || !left || d.count[kHSizCount] != 0 || d.count[kVSizCount] != 0) return;
  QueuePosition(kCapture, PixelToCaptureH(x), PixelToCaptureV(y));
}

void DoubleLogoFramingRules::Release() {
  DragGroup& c = groups_[kCapture];
  // The flag governs only the end notices; the drag state below is cleared either way. Logo drags
  // send no end notice, and values still queued go out with later echoes.
  if (enabledMouseUp_) {
    constexpr auto kEnd = TCadrageDoubleLogoCode::_EndMove;
    if (c.resizeH) Fire(P::LHSCAP, kEnd);
    if (c.resizeV) Fire(P::LVSCAP, kEnd);
    if (c.resizeCorner) {
      Fire(P::LHSCAP, kEnd);
      Fire(P::LVSCAP, kEnd);
    }
    if (c.moving) {
      Fire(P::LHPCAP, kEnd);
      Fire(P::LVPCAP, kEnd);
    }
  }
  for (DragGroup& d : groups_) d.moving = d.resizeH = d.resizeV = d.resizeCorner = d.grabbed = false;
}
