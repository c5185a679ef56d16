/*
 * Turns a position within min_..max_ into a thumb rectangle on a track, and turns keys, wheel,
 * clicks and drags back into positions. These inputs all end in SetPosition, which clamps,
 * repaints the old and new thumb and fires OnChange. The thumb is a strip of two pictures side by
 * side, the normal one and the active one, either built here or supplied from outside. Its
 * measures across_, length_ and half_ feed the geometry shared by painting and hit testing, so
 * they must be renewed whenever the picture changes.
 */
#include "widgets/editors/OWDTrackBar.h"

#include <QKeyEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "common/Rounding.h"
#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDForm.h"
#include "widgets/core/OWDImageList.h"

namespace {

// The standard pointed thumb's transparent ground.
constexpr TColor kThumbGround = clOlive;
constexpr int kWheelNotch = 120;
// The virtual keys the bar steps on.
constexpr uint16_t kVK_PRIOR = 33, kVK_NEXT = 34, kVK_END = 35, kVK_HOME = 36, kVK_LEFT = 37, kVK_UP = 38,
                   kVK_RIGHT = 39, kVK_DOWN = 40;
// Parts of the "TRACKBAR" theme class.
constexpr int kTrack = 1, kTrackVertical = 2, kThumb = 3, kThumbBottom = 4, kThumbTop = 5, kThumbVertical = 6,
              kThumbLeft = 7, kThumbRight = 8;

// Callers add in 64 bits before clamping, so a step beyond the int range cannot wrap: 2147483600 +
// 100 with a maximum of 2147483647 gives that maximum.
int64_t Clamp64(int64_t v, int lo, int hi) { return std::clamp<int64_t>(v, lo, hi); }

const Bitmap& PatternOf(TColor color) {
  if (TOWDApplication* app = OWDApplication()) return app->GetPatternBitmap(color);
  return GetPatternBitmap(color);
}

// The end pixel is set separately, so the line includes b whether or not LineTo draws its last
// point.
void Line(Canvas& c, QPoint a, QPoint b, TColor color) {
  c.Pen().SetStyle(psSolid);
  c.Pen().SetColor(color);
  c.Pen().SetWidth(1);
  c.MoveTo(a.x(), a.y());
  c.LineTo(b.x(), b.y());
  c.SetPixel(b.x(), b.y(), color);
}

// A pentagon filled with the face (or its pattern), lit edges white, shaded edges black with
// a grey line one pixel inside.
void DrawPointedThumb(Canvas& c, const std::vector<QPoint>& points, int w, int h, bool patterned, TColor face) {
  // The ground covers the whole picture first. DrawThumb later leaves that colour out, so whatever
  // the face and the edges do not cover shows the track beneath.
  c.Brush().SetBitmap(nullptr);
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(kThumbGround);
  c.FillRect({0, 0, w, h});
  if (patterned) c.Brush().SetBitmap(&PatternOf(face));
  else c.Brush().SetColor(face);
  // The face row by row on the thumb's own pixels, as its outline is drawn: a polygon filled
  // on the device grid would leave gaps under that outline or stick out past it.
  int top = points[0].y(), bottom = top;
  for (QPoint p : points) top = std::min(top, p.y()), bottom = std::max(bottom, p.y());
  std::vector<std::pair<int, int>> row;
  for (int y = top; y < bottom; ++y) {
    PolygonRowSpans(points, y, row);
    // Spans include their last pixel while a rectangle excludes its right side, hence the + 1:
    // pixels 3 to 7 are filled as 3..8.
    for (const auto& [first, last] : row) c.FillRect({first, y, last + 1, y + 1});
  }
  c.Brush().SetBitmap(nullptr);
  QPointF centre;
  for (QPoint p : points) centre += QPointF(p);
  centre /= double(points.size());
  // Some outlines place the tip at w or h, one past the last pixel. The lines need it inside the
  // picture: with h = 20 a tip at y 20 is drawn at 19.
  auto inside = [&](QPoint p) { return QPoint(std::clamp(p.x(), 0, w - 1), std::clamp(p.y(), 0, h - 1)); };
  struct Edge {
    QPoint a, b;
    int nx, ny;
    bool lit;
  };
  std::vector<Edge> edges;
  for (size_t i = 0; i < points.size(); ++i) {
    QPoint a = inside(points[i]), b = inside(points[(i + 1) % points.size()]);
    // Clamping can make neighbouring points coincide, and an edge without length has no normal.
    if (a == b) continue;
    int nx = b.y() - a.y(), ny = -(b.x() - a.x());
    const QPointF mid = (QPointF(a) + QPointF(b)) / 2 - centre;
    // The normal is turned away from the centre, so the order in which the points run round the
    // outline does not matter.
    if (nx * mid.x() + ny * mid.y() < 0) nx = -nx, ny = -ny;
    // Only the signs of the normal are kept. Edges facing up or left are lit, and on a tie the
    // left one wins: a left edge (-1, 0) and a lower left one (-1, 1) are lit, a bottom edge (0,
    // 1) and an upper right one (1, -1) are shaded.
    const int sx = (nx > 0) - (nx < 0), sy = (ny > 0) - (ny < 0);
    edges.push_back({a, b, sx, sy, sx + sy < 0 || (sx + sy == 0 && sx < 0)});
  }
  // Grey goes first, then black, then white, so a later line wins where edges meet and the lit
  // edges keep their corners.
  for (const Edge& e : edges)
    if (!e.lit) Line(c, e.a - QPoint(e.nx, e.ny), e.b - QPoint(e.nx, e.ny), clGray);
  for (const Edge& e : edges)
    if (!e.lit) Line(c, e.a, e.b, clBlack);
  for (const Edge& e : edges)
    if (e.lit) Line(c, e.a, e.b, clWhite);
}

}  // namespace

TOWDCustomTrackBar::TOWDCustomTrackBar(QWidget* parent) : TOWDCustomPanel(parent) {
  SetControlStyle(ControlStyle() & ~csAcceptsControls);
  fill_.OnChange = [this](Persistent*) { StateChanged(&fill_); };
  thumb_.OnChange = [this](Persistent*) { StateChanged(&thumb_); };
  SetTabStop(true);
  SetBounds(Left(), Top(), 220, 35);
  BuildStandardThumb();
}

TOWDCustomTrackBar::~TOWDCustomTrackBar() {
  // The callbacks and the timer capture this, so they are cut off before the members they reach
  // are destroyed.
  AsComponent()->Destroying();
  fill_.OnChange = nullptr;
  thumb_.OnChange = nullptr;
  timer_.reset();
}

// 0 is the thumb's face, 1 the plain track fill, 2 the ticks and 3 the focus frame.
TColor TOWDCustomTrackBar::GetColorIndex(int index) const { return index >= 0 && index < 4 ? colors_[index] : clNone; }

void TOWDCustomTrackBar::SetColorIndex(int index, TColor value) {
  if (index < 0 || index > 3 || colors_[index] == value) return;
  colors_[index] = value;
  // The face colour is painted into the strip, so a repaint alone would still show the old one.
  if (index == 0 && thumbStyle_ != tsCustom) BuildStandardThumb();
  Invalidate();
}

int TOWDCustomTrackBar::GetInteger(int index) const {
  switch (index) {
    case 0: return max_;
    case 1: return min_;
    case 2: return lineSize_;
    case 3: return pageSize_;
    case 4: return trackBorder_;
    case 5: return trackWidth_;
    case 6: return tickLength_;
    case 7: return margin_;
    case 8: return tickGap_;
    default: return 0;
  }
}

void TOWDCustomTrackBar::SetInteger(int index, int value) {
  switch (index) {
    case 0:
      // The maximum has to stay above the minimum, because the geometry divides by their
      // difference. An equal or crossing bound is ignored.
      if (value == max_ || value <= min_) return;
      max_ = value;
      // The new bound is stored first, since SetPosition clamps against it. Lowering the maximum
      // of 0..10 to 5 at position 8 moves the position to 5 and raises the events of any other
      // move.
      if (value < position_) SetPosition(value);
      break;
    case 1:
      if (value == min_ || value >= max_) return;
      min_ = value;
      if (value > position_) SetPosition(value);
      break;
    case 2:
      // The step sizes affect the next key or click and nothing on screen, so this case and the
      // next return without a repaint.
      lineSize_ = value;
      return;
    case 3:
      pageSize_ = value;
      return;
    case 4:
      if (value == trackBorder_) return;
      trackBorder_ = value;
      break;
    case 5:
      if (value == trackWidth_ || value < 3) return;
      trackWidth_ = value;
      // The standard thumb's size derives from the track width.
      if (thumbStyle_ != tsCustom) BuildStandardThumb();
      break;
    case 6:
      if (value == tickLength_) return;
      tickLength_ = value;
      break;
    case 7:
      if (value == margin_ || value < 1) return;
      margin_ = value;
      break;
    case 8:
      // -1, 0 and 1 are all accepted and all give a tick at intervals of one; DrawTicks uses the
      // gap from 2 upwards.
      if (value == tickGap_ || value < -1) return;
      tickGap_ = value;
      break;
    default:
      return;
  }
  Invalidate();
}

void TOWDCustomTrackBar::SetOrientation(TOWDOrientation v) {
  if (orientation_ == v) return;
  orientation_ = v;
  if (thumbStyle_ != tsCustom) BuildStandardThumb();
  Invalidate();
}

void TOWDCustomTrackBar::SetTickMarks(TOWDTickMarks v) {
  if (tickMarks_ == v) return;
  tickMarks_ = v;
  if (thumbStyle_ == tsStandard) BuildStandardThumb();
  Invalidate();
}

void TOWDCustomTrackBar::SetTickStyle(TOWDTickStyle v) {
  if (tickStyle_ == v) return;
  tickStyle_ = v;
  Invalidate();
}

void TOWDCustomTrackBar::SetTrackBorderStyle(TOWDBorderStyle v) {
  if (trackBorderStyle_ == v) return;
  trackBorderStyle_ = v;
  Invalidate();
}

void TOWDCustomTrackBar::SetTrackTransparent(bool on) {
  if (trackTransparent_ == on) return;
  trackTransparent_ = on;
  StateChanged();
}

void TOWDCustomTrackBar::SetUseFocusColor(bool on) {
  if (useFocusColor_ == on) return;
  useFocusColor_ = on;
  Invalidate();
}

void TOWDCustomTrackBar::SetFocusStyle(TOWDTrackBarFocusStyle v) {
  if (focusStyle_ == v) return;
  focusStyle_ = v;
  setFocusPolicy(FocusPolicyFor(TabStop()));
  Invalidate();
}

Qt::FocusPolicy TOWDCustomTrackBar::FocusPolicyFor(bool tabStop) const {
  // A bar that takes no focus on a click is still reached by Tab.
  if (focusStyle_ == tbNoFocus) return tabStop ? Qt::TabFocus : Qt::NoFocus;
  return tabStop ? Qt::StrongFocus : Qt::ClickFocus;
}

void TOWDCustomTrackBar::SetUseGlobalTimer(bool on) {
  if (useGlobalTimer_ == on) return;
  useGlobalTimer_ = on;
  // The timer is made at the first paging click. Until then the stored flag is enough, as
  // MouseDown passes it on at creation.
  if (timer_) timer_->SetUseGlobal(on);
}

// ---- thumb picture ----

Bitmap* TOWDCustomTrackBar::Thumb() {
  // Outside loading, a built thumb or one taken from an image list is not handed out: the caller
  // gets null.
  if (IsLoading() || (thumbStyle_ == tsCustom && !ImageList())) return &thumb_;
  return nullptr;
}

void TOWDCustomTrackBar::SetThumb(const Bitmap* picture) {
  // While the flag is set, StateChanged ignores notices from thumb_. The picture is thus evaluated
  // once, by the call below, and never half written.
  settingThumb_ = true;
  if (picture) thumb_.Assign(picture);
  else thumb_ = Bitmap();
  settingThumb_ = false;
  ThumbPictureChanged();
}

void TOWDCustomTrackBar::SetThumbStyle(TOWDThumbStyle v) {
  if (thumbStyle_ == v) return;
  thumbStyle_ = v;
  if (v == tsStandard) {
    BuildStandardThumb();
  } else if (!IsLoading()) {
    // An empty strip: no thumb drawn, the track keeps its place.
    settingThumb_ = true;
    thumb_ = Bitmap();
    settingThumb_ = false;
  }
  Invalidate();
}

void TOWDCustomTrackBar::ApplyCustomSizes() {
  // The strip holds two pictures side by side, so one of 40 by 20 pixels gives length_ 20, half_
  // 10 and across_ 20.
  across_ = thumb_.Height();
  length_ = thumb_.Width() / 2;
  half_ = length_ / 2;
}

void TOWDCustomTrackBar::LoadThumbFromList() {
  settingThumb_ = true;
  Bitmap picture;
  // When the list yields no bitmap, the present picture stays.
  if (ImageList()->GetBitmap(ListIndex(), ImageIndex(), &picture)) thumb_.Assign(&picture);
  settingThumb_ = false;
}

void TOWDCustomTrackBar::ThumbPictureChanged() {
  if (thumb_.Empty()) {
    thumbStyle_ = tsStandard;
    BuildStandardThumb();
  } else {
    // An available list image takes precedence over the picture just assigned.
    if (ImageList() && !IsImageMissing()) LoadThumbFromList();
    thumbStyle_ = tsCustom;
    ApplyCustomSizes();
  }
  Invalidate();
}

void TOWDCustomTrackBar::ImageListChanged() {
  if (ImageList() && !IsImageMissing()) {
    LoadThumbFromList();
    thumbStyle_ = tsCustom;
    ApplyCustomSizes();
  } else if (thumbStyle_ != tsStandard) {
    // Without a usable list image the bar returns to the built thumb; one that is already standard
    // needs no rebuilding.
    thumbStyle_ = tsStandard;
    BuildStandardThumb();
  }
  Invalidate();
}

void TOWDCustomTrackBar::StateChanged(Persistent* sender) {
  if (sender == &thumb_) {
    // A change made to the picture from outside is treated like a newly set one, which may switch
    // the thumb style.
    if (!settingThumb_) ThumbPictureChanged();
    return;
  }
  TOWDCustomPanel::StateChanged(sender);
}

int TOWDCustomTrackBar::ThemeThumbPart() const {
  // A vertical bar's two-sided thumb lies across its track, as the style draws it.
  if (orientation_ == toVertical)
    return tickMarks_ == tmBoth ? kThumbVertical : tickMarks_ == tmTopLeft ? kThumbLeft : kThumbRight;
  return tickMarks_ == tmBoth ? kThumb : tickMarks_ == tmTopLeft ? kThumbTop : kThumbBottom;
}

QSize TOWDCustomTrackBar::StandardThumbSize() const {
  const int t = trackWidth_;
  const bool vertical = orientation_ == toVertical;
  // The thumb extends 8 pixels more across the track than along it. A pointed one gets odd sides,
  // so that its tip has a middle pixel, and one more row: a horizontal track width of 10 gives 10
  // by 18 two-sided and 11 by 20 pointed.
  int w = vertical ? t + 8 : t, h = vertical ? t : t + 8;
  if (tickMarks_ != tmBoth) {
    w += (w % 2 == 0);
    h += (h % 2 == 0);
    h += 1;
  }
  return {w, h};
}

void TOWDCustomTrackBar::PaintStandardThumb(Canvas& c, int i, bool themed) {
  const QSize size = StandardThumbSize();
  const int w = size.width(), h = size.height();
  const bool vertical = orientation_ == toVertical;
  PaintScope scope(c);
  if (themed) {
    // The style's thumb on the olive ground; the second image hot.
    c.Brush().SetColor(kThumbGround);
    c.FillRect({0, 0, w, h});
    PaintThemePart(c, ThemeThumbPart(), i == 0 ? 1 : 2, {0, 0, w, h});
  } else if (tickMarks_ == tmBoth) {
    if (i == 0) {
      c.Brush().SetStyle(bsSolid);
      c.Brush().SetColor(colors_[0]);
    } else {
      c.Brush().SetBitmap(&PatternOf(colors_[0]));
    }
    c.FillRect({0, 0, w, h});
    c.Brush().SetBitmap(nullptr);
    Rect r{0, 0, w, h};
    OWDDrawFrameStyle(c, r, lsRaisedExt);
  } else {
    std::vector<QPoint> pts;
    if (!vertical) {
      // For 11 by 20 pixels m is 5. The upward outline runs (0,18), (0,5), (5,0), (10,5), (10,18);
      // the downward one has its tip at (5,20), just below the last row.
      const int m = w / 2;
      if (tickMarks_ == tmTopLeft)
        pts = {{0, h - 2}, {0, m}, {m, 0}, {w - 1, m}, {w - 1, h - 2}};
      else
        pts = {{0, 2}, {0, h - m}, {m, h}, {w - 1, h - m}, {w - 1, 2}};
    } else {
      const int m = h / 2;
      if (tickMarks_ == tmTopLeft)
        pts = {{w - 2, 0}, {w - 2, h - 1}, {m, h - 1}, {0, m}, {m, 0}};
      else
        pts = {{2, 0}, {2, h - 1}, {w - m, h - 1}, {w, m}, {w - m, 0}};
    }
    // The second picture, for the active state, has the patterned face.
    DrawPointedThumb(c, pts, w, h, i == 1, colors_[0]);
  }
}

void TOWDCustomTrackBar::BuildStandardThumb() {
  const QSize size = StandardThumbSize();
  const int w = size.width(), h = size.height();
  const bool themed = IsThemed();
  // Each picture keeps its own device width: at some ratios two pictures take a device column
  // more than twice their logical width lands on, and the strip is a logical pixel wider.
  auto device = [this](int x) { return int(std::floor(x * thumbRatio_ + 0.5)); };
  // At ratio 1.5 a picture 11 wide takes 17 device columns and two take 34, but a strip of 22 has
  // just 33. The loop widens it to 23.
  int stripWidth = 2 * w;
  while (device(stripWidth) < 2 * device(w)) ++stripWidth;
  Bitmap strip(stripWidth, h, 24, thumbRatio_);
  for (int i = 0; i < 2; ++i) {
    Bitmap image(w, h, 24, thumbRatio_);
    PaintStandardThumb(image.Canvas(), i, themed);
    // Device pixel for device pixel: a copy onto the picture's logical place in the strip keeps
    // only the columns that place lands on.
    const QImage& pixels = image.Image();
    for (int y = 0; y < pixels.height(); ++y)
      for (int x = 0; x < pixels.width(); ++x) strip.SetPixel(i * device(w) + x, y, pixels.pixel(x, y));
  }
  settingThumb_ = true;
  thumb_ = strip;
  settingThumb_ = false;
  themedThumb_ = themed;
  // Paint compares this stamp with the current one to notice that the system colours have changed.
  thumbGeneration_ = SystemColorGeneration();
  const bool vertical = orientation_ == toVertical;
  // length_ runs along the track and across_ at right angles to it, so width and height swap roles
  // on a vertical bar.
  across_ = vertical ? w : h;
  length_ = vertical ? h : w;
  half_ = length_ / 2;
}

// ---- geometry ----

Rect TOWDCustomTrackBar::DrawingRect() const {
  const Rect c = ClientRect();
  return {c.Left + margin_, c.Top + margin_, c.Right - margin_, c.Bottom - margin_};
}

Rect TOWDCustomTrackBar::TrackRect() const {
  const Rect r = DrawingRect();
  const int W = r.Width(), H = r.Height(), T = trackWidth_, h = half_;
  const bool oneSide = tickStyle_ == tsNone || tickMarks_ == tmBottomRight;
  int left, top, width, height;
  if (orientation_ == toHorizontal) {
    // The track is inset by half a thumb at both ends, so the thumb's centre can reach the ends
    // while the thumb stays inside the drawing rectangle. A width of 200 with half_ 5 leaves a
    // track of 190.
    left = r.Left + h;
    width = W - 2 * h;
    height = T;
    // The track makes room for the ticks: near the top without ticks or with them below, near the
    // bottom with them above, otherwise centred. For H = 31 and T = 10 the offsets are 6, 16 and
    // 10.
    top = oneSide ? r.Top + T / 2 + 1 : tickMarks_ == tmTopLeft ? r.Top + H - T - T / 2 : r.Top + (H - T) / 2;
  } else {
    top = r.Top + h;
    height = H - 2 * h;
    width = T;
    left = oneSide ? r.Left + T / 2 : tickMarks_ == tmTopLeft ? r.Left + W - T - T / 2 : r.Left + (W - T) / 2;
  }
  return {left, top, left + width, top + height};
}

Rect TOWDCustomTrackBar::ThumbRectAt(int value) const {
  const Rect r = DrawingRect();
  const Rect track = TrackRect();
  const int64_t range = int64_t(max_) - min_;
  const int T = trackWidth_;
  if (orientation_ == toHorizontal) {
    // The product is formed in 64 bits because travel times range can exceed an int. A width of
    // 200 and a thumb of 11 leave 189 pixels of travel, so value 3 of 0..10 lies at 189 * 3 / 10 =
    // 56.
    const int64_t offset = int64_t(r.Width() - length_) * (int64_t(value) - min_) / range;
    const int left = r.Left + int(offset), top = track.Top - (across_ - T) / 2;
    return {left, top, left + length_, top + across_};
  }
  const int64_t offset = int64_t(r.Height() - length_) * (int64_t(value) - min_) / range;
  // Vertical bars count from the bottom, so the minimum is at the lower end.
  const int left = track.Left - (across_ - T) / 2, top = r.Top + r.Height() - int(offset) - length_;
  return {left, top, left + across_, top + length_};
}

bool TOWDCustomTrackBar::ValueAtPoint(QPoint p, int& value) const {
  const Rect r = DrawingRect();
  const bool horizontal = orientation_ == toHorizontal;
  const int travel = (horizontal ? r.Width() : r.Height()) - length_;
  // A thumb as long as the bar, or longer, cannot express a value, and the division below needs a
  // positive travel.
  if (travel <= 0) return false;
  // The point is taken as the thumb's centre. With half_ 5 and a travel of 189, x at 61 gives 56 /
  // 189 of 0..10, about 2.96, which rounds to 3. Points beyond the ends give the bounds.
  const double along = horizontal ? p.x() - r.Left - half_ : r.Top + r.Height() - length_ + half_ - p.y();
  const double fraction = std::clamp(along / travel, 0.0, 1.0);
  const double range = double(int64_t(max_) - min_);
  value = int(Clamp64(RoundHalfEven(fraction * range + min_), min_, max_));
  return true;
}

QPoint TOWDCustomTrackBar::TickPoint(int64_t v, bool topLeftSide) const {
  const Rect r = DrawingRect();
  const int64_t range = int64_t(max_) - min_;
  if (orientation_ == toHorizontal) {
    const double s = double(r.Width() - length_) / double(range);
    // Adding half_ puts the tick under the thumb's centre: value 3 of 0..10 on a travel of 189
    // gives 56 + 5 = 61.
    const int x = r.Left + int(std::trunc(double(v - min_) * s)) + half_;
    return topLeftSide ? QPoint(x, r.Top) : QPoint(x, r.Bottom - tickLength_);
  }
  // Counted from the bottom, on the thumb's centre line for v.
  const double s = double(r.Height() - length_) / double(range);
  const int y = r.Top + (r.Height() - length_) - int(std::trunc(double(v - min_) * s)) + half_;
  return topLeftSide ? QPoint(r.Left, y) : QPoint(r.Right - tickLength_, y);
}

// ---- position ----

void TOWDCustomTrackBar::Track(TScrollCode code, int& value) {
  if (!OnTrack) return;
  // The copy keeps the running handler alive even if it replaces or clears OnTrack.
  const TScrollEvent handler = OnTrack;
  handler(this, code, value);
}

void TOWDCustomTrackBar::SetPosition(int value) {
  value = std::clamp(value, min_, max_);
  // Staying put raises no events, so dragging within the pixels of one value does not repeat
  // OnChange.
  if (value == position_) return;
  if (value == max_) {
    // The handler gets a copy of the bound. Reaching an end is announced, and changing the value
    // here has no effect on the position.
    int bound = max_;
    Track(scBottom, bound);
  } else if (value == min_) {
    int bound = min_;
    Track(scTop, bound);
  }
  // Taken before position_ changes, since the old place must be repainted too.
  const Rect old = ThumbRect();
  position_ = value;
  UpdateThumb(old);
  Change();
}

void TOWDCustomTrackBar::UpdateThumb(const Rect& oldThumb) {
  QRegion region(oldThumb.ToQRect());
  region += ThumbRect().ToQRect();
  update(region);
}

void TOWDCustomTrackBar::Change() {
  if (OnChange) OnChange(this);
}

void TOWDCustomTrackBar::DrawTick(Canvas& canvas, int value, QPoint pos) {
  if (OnDrawTick) OnDrawTick(this, canvas, value, pos);
}

// ---- painting ----

void TOWDCustomTrackBar::Paint(Canvas& canvas) {
  if (IsLoading()) return;
  TOWDCustomPanel::Paint(canvas);
  const bool themed = IsThemed();
  // From here r narrows to the inside of the track's frame, which the fill below must not cover.
  Rect r = TrackRect();
  if (themed) {
    const int part = orientation_ == toVertical ? kTrackVertical : kTrack;
    PaintThemePart(canvas, part, 1, r);
    r = ThemePartContentRect(part, r);
  } else {
    OWDDrawFrameStyle(canvas, r, trackBorderStyle_);
    r = {r.Left + trackBorder_, r.Top + trackBorder_, r.Right - trackBorder_, r.Bottom - trackBorder_};
  }
  if (!trackTransparent_) {
    if (!themed && fill_.Style() == sfNone) {
      canvas.Brush().SetBitmap(nullptr);
      canvas.Brush().SetStyle(bsSolid);
      canvas.Brush().SetColor(colors_[1]);
      canvas.FillRect(r);
    } else {
      fill_.PaintRect(canvas, r, Color());
    }
  } else if (!(Transparent() && !themed)) {
    // A transparent track gets the parent's background painted in, except on an unthemed
    // transparent bar, where what the panel painted is left as it is.
    DrawParentBackground(canvas, r, 0, {0, 0});
  }
  // Owner-drawn ticks start with the bar's colour in the brush, not the track's.
  canvas.Brush().SetColor(Color());
  if (tickStyle_ != tsNone) DrawTicks(canvas);
  // The standard thumb is drawn in system colours and at the ratio painted: again once
  // either changed.
  if (thumbStyle_ == tsStandard && (thumbGeneration_ != SystemColorGeneration() || thumbRatio_ != canvas.Ratio())) {
    // The ratio is stored first because BuildStandardThumb reads it. ThumbRect is asked after the
    // rebuild, so it uses the fresh measures.
    thumbRatio_ = canvas.Ratio();
    BuildStandardThumb();
  }
  DrawThumb(canvas, ThumbRect());
  if (hasFocus() && focusStyle_ == tbFocus) DrawFocus(canvas);
}

void TOWDCustomTrackBar::DrawTicks(Canvas& canvas) {
  const Rect r = DrawingRect();
  const int64_t range = int64_t(max_) - min_;
  const int travel = (orientation_ == toHorizontal ? r.Width() : r.Height()) - length_;
  const double s = double(travel) / double(range);
  const int64_t step = tickGap_ >= 2 ? tickGap_ : 1;
  const bool topLeft = tickMarks_ == tmBoth || tickMarks_ == tmTopLeft;
  const bool bottomRight = tickMarks_ == tmBoth || tickMarks_ == tmBottomRight;
  canvas.Pen().SetStyle(psSolid);
  canvas.Pen().SetColor(colors_[2]);
  canvas.Pen().SetWidth(1);
  canvas.SetFont(Font());
  auto draw = [&](int64_t v, bool side) {
    const QPoint p = TickPoint(v, side);
    if (tickStyle_ == tsOwnerDraw) {
      // With ticks on both sides the handler is called twice for a value, once with the starting
      // point of each side.
      DrawTick(canvas, int(v), p);
      return;
    }
    canvas.MoveTo(p.x(), p.y());
    if (orientation_ == toHorizontal) canvas.LineTo(p.x(), p.y() + tickLength_);
    else canvas.LineTo(p.x() + tickLength_, p.y());
  };
  // Ticks closer than a pixel: the first value of each pixel column only.
  int64_t lastOffset = -1;
  for (int64_t v = min_; v <= max_;) {
    const int64_t offset = int64_t(std::trunc(double(v - min_) * s));
    if (offset != lastOffset) {
      if (topLeft) draw(v, true);
      if (bottomRight) draw(v, false);
      lastOffset = offset;
    }
    // Without travel all ticks would fall on one spot. The first is enough, and the division below
    // needs s above 0.
    if (s <= 0) break;
    int64_t next = v + step;
    if (s < 1) {
      // Jumps to the first step whose offset lies in a later pixel. For 0..1000 on a travel of
      // 189, s is 0.189 and k is 6 after offset 0; with a step of 5 that is rounded up to 10. The
      // work thus follows the pixels and not the size of the range.
      const int64_t k = int64_t(std::ceil(double(offset + 1) / s));
      const int64_t aligned = (k + step - 1) / step * step + min_;
      // The larger of the two guarantees that the loop advances even if rounding puts the aligned
      // value too low.
      next = std::max(next, aligned);
    }
    v = next;
  }
}

void TOWDCustomTrackBar::DrawThumb(Canvas& canvas, const Rect& r) {
  if (thumb_.Empty() || thumb_.Width() < 2) return;
  // The division drops the extra pixel of a widened strip: 23 still gives pictures of 11.
  const int hw = thumb_.Width() / 2, h = thumb_.Height();
  // A disabled bar and one being dragged both show the second picture.
  const int index = isEnabled() && !dragging_ ? 0 : 1;
  const Rect dest{r.Left, r.Top, r.Left + hw, r.Top + h};
  // A picture at the canvas's ratio goes over device pixel for device pixel. The standard
  // thumb lands on the canvas's grid as it lies in the strip only at a whole ratio: at another
  // it is drawn where it goes.
  QImage pixels = thumb_.Image().convertToFormat(QImage::Format_RGB32);
  Canvas strip(pixels);
  Canvas* picture = &strip;
  Rect source{index * hw, 0, index * hw + hw, h};
  // Declared outside the branch because picture points to it until the copy is done.
  std::optional<ImageCanvas> drawn;
  if (thumbStyle_ == tsStandard && !canvas.WholeRatio()) {
    drawn.emplace(canvas, dest);
    // Uses the look the strip was built with, which is also the one the choice of copy below goes
    // by.
    PaintStandardThumb(*drawn, index, themedThumb_);
    picture = &*drawn;
    source = {0, 0, hw, h};
  }
  // The unthemed two-sided thumb fills its rectangle and has no ground to leave out. A plain copy
  // also keeps its face whole when that is olive itself.
  if (thumbStyle_ == tsStandard && tickMarks_ == tmBoth && !themedThumb_) {
    canvas.CopyRect(dest, *picture, source);
    return;
  }
  const PaintScope scope(canvas);
  ::Brush saved;
  // The brush and the background colour are put back after the copy, so what is drawn next finds
  // them as they were.
  saved.Assign(&canvas.Brush());
  const TColor bk = canvas.BkColor();
  canvas.Brush().SetBitmap(nullptr);
  canvas.Brush().SetStyle(bsClear);
  const TColor clear = thumbStyle_ == tsStandard ? kThumbGround : thumb_.TransparentColor();
  canvas.BrushCopy(dest, *picture, source, ColorToRGB(clear));
  canvas.Brush().Assign(&saved);
  canvas.SetBkColor(bk);
}

void TOWDCustomTrackBar::DrawFocus(Canvas& canvas) {
  const Rect c = ClientRect();
  if (!useFocusColor_) {
    canvas.DrawFocusRect(c);
    return;
  }
  // A dotted frame in the focus colour.
  const TColor color = colors_[3];
  for (int x = c.Left; x < c.Right; ++x) {
    // Dots fall on even distances from the corner: a width of 220 gets them at 0, 2 and so on up
    // to 218.
    if ((x - c.Left) % 2) continue;
    canvas.SetPixel(x, c.Top, color);
    canvas.SetPixel(x, c.Bottom - 1, color);
  }
  for (int y = c.Top; y < c.Bottom; ++y) {
    if ((y - c.Top) % 2) continue;
    canvas.SetPixel(c.Left, y, color);
    canvas.SetPixel(c.Right - 1, y, color);
  }
}

// ---- keys and wheel ----

bool TOWDCustomTrackBar::KeyStep(uint16_t key) {
  int64_t next = position_;
  std::optional<TScrollCode> code;
  switch (key) {
    case kVK_PRIOR: next = Clamp64(int64_t(position_) + pageSize_, min_, max_), code = scPageUp; break;
    case kVK_NEXT: next = Clamp64(int64_t(position_) - pageSize_, min_, max_), code = scPageDown; break;
    // Home and End have no scroll code of their own; SetPosition reports the bound when it is
    // reached.
    case kVK_END: next = max_; break;
    case kVK_HOME: next = min_; break;
    case kVK_LEFT:
    case kVK_DOWN: next = Clamp64(int64_t(position_) - lineSize_, min_, max_), code = scLineDown; break;
    case kVK_UP:
    case kVK_RIGHT: next = Clamp64(int64_t(position_) + lineSize_, min_, max_), code = scLineUp; break;
    default: return false;
  }
  int value = int(next);
  // The handler may change value, and SetPosition clamps whatever it leaves there.
  if (code) Track(*code, value);
  SetPosition(value);
  if (code) {
    // A copy, so the closing notice cannot move the bar.
    int pos = position_;
    Track(scEndScroll, pos);
  }
  return true;
}

void TOWDCustomTrackBar::KeyDown(uint16_t& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TOWDCustomTrackBar::keyPressEvent(QKeyEvent* e) {
  uint16_t key = OWDVirtualKey(e->key());
  // Remembered to tell a key cleared by the handler from one that had no virtual key to begin
  // with. A handler may also substitute another key, which is then the one acted on.
  const uint16_t pressed = key;
  KeyDown(key, ShiftOf(e->modifiers()));
  // A key the handler cleared is taken.
  if (KeyStep(key) || (pressed != 0 && key == 0)) {
    e->accept();
    return;
  }
  TOWDCustomPanel::keyPressEvent(e);
}

bool TOWDCustomTrackBar::DoMouseWheelDown(TShiftState shift, QPoint pos) {
  bool handled = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, shift, pos, handled);
  KeyStep(kVK_DOWN);
  return true;
}

bool TOWDCustomTrackBar::DoMouseWheelUp(TShiftState shift, QPoint pos) {
  bool handled = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, shift, pos, handled);
  KeyStep(kVK_UP);
  return true;
}

void TOWDCustomTrackBar::wheelEvent(QWheelEvent* e) {
  const QPoint delta = e->angleDelta();
  // The horizontal turn counts when there is no vertical one.
  const int turn = delta.y() != 0 ? delta.y() : delta.x();
  const TShiftState shift = ShiftOf(e->modifiers());
  const QPoint pos = e->position().toPoint();
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, shift, turn, pos, handled);
  if (!handled) {
    // Small turns add up until they make a notch: three of 50 give 150, which is one step with 30
    // kept for the next event. Turning back uses up the rest first.
    wheelRest_ += turn;
    while (wheelRest_ >= kWheelNotch) {
      wheelRest_ -= kWheelNotch;
      DoMouseWheelUp(shift, pos);
    }
    while (wheelRest_ <= -kWheelNotch) {
      wheelRest_ += kWheelNotch;
      DoMouseWheelDown(shift, pos);
    }
  }
  // Accepted in either case, so the turn does not travel on to the parent.
  e->accept();
}

// ---- mouse ----

int64_t TOWDCustomTrackBar::PagingOffset() const {
  const Rect r = DrawingRect();
  const int64_t range = int64_t(max_) - min_;
  if (orientation_ == toHorizontal)
    return r.Left + int64_t(std::trunc(double(int64_t(position_) - min_) * double(r.Width() - length_) / double(range)));
  return r.Top + int64_t(std::trunc(double(int64_t(max_) - position_) * double(r.Height() - length_) / double(range)));
}

void TOWDCustomTrackBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TOWDCustomPanel::MouseDown(button, shift, x, y);
  if (focusStyle_ != tbNoFocus && !hasFocus()) SetFocus();
  lastMouse_ = {x, y};
  // Other buttons still give focus and record the point, but neither drag nor page.
  if (button != mbLeft) return;
  leftDown_ = true;
  // The thumb lies over the track, so it has to be tested first; otherwise grabbing it would page.
  if (PtInRect(ThumbRect(), x, y)) {
    dragging_ = true;
    update(ThumbRect().ToQRect());
    return;
  }
  if (!PtInRect(TrackRect(), x, y)) return;
  // Made disabled at first use and kept for later clicks. It repeats the page while the button is
  // held.
  if (!timer_) timer_ = std::make_unique<TOWDTimer>(300, useGlobalTimer_, false, [this](Persistent*) { PageTick(); });
  timer_->SetEnabled(true);
  const int64_t offset = PagingOffset();
  // With the thumb starting at 56, a click at x 120 is not before it and pages up, while one at x
  // 20 pages down. On a vertical bar a click above the thumb pages up.
  const bool before = offset > (orientation_ == toHorizontal ? x : y);
  // Direction 2 heads for smaller pixel coordinates: down the range horizontally, up it vertically.
  pagingDirection_ = before ? 2 : 1;
  const bool up = orientation_ == toHorizontal ? !before : before;
  // The first page is made at once, without waiting for the timer.
  int value = int(Clamp64(int64_t(position_) + (up ? pageSize_ : -int64_t(pageSize_)), min_, max_));
  Track(up ? scPageUp : scPageDown, value);
  SetPosition(value);
}

void TOWDCustomTrackBar::PageTick() {
  // The timer keeps running while the pointer is off the track, so paging resumes when it comes
  // back.
  if (!PtInRect(TrackRect(), lastMouse_.x(), lastMouse_.y())) return;
  const int64_t offset = PagingOffset();
  const bool before = offset > (orientation_ == toHorizontal ? lastMouse_.x() : lastMouse_.y());
  // Once the thumb has reached or passed the pointer, the side changes. Paging ends there, or the
  // thumb would jump back and forth around the pointer.
  if ((before && pagingDirection_ != 2) || (!before && pagingDirection_ != 1)) {
    timer_->SetEnabled(false);
    return;
  }
  const bool up = orientation_ == toHorizontal ? !before : before;
  SetPosition(int(Clamp64(int64_t(position_) + (up ? pageSize_ : -int64_t(pageSize_)), min_, max_)));
}

void TOWDCustomTrackBar::MouseMove(TShiftState shift, int x, int y) {
  TOWDCustomPanel::MouseMove(shift, x, y);
  // Stored even when nothing is dragged, because PageTick reads it to follow a held pointer.
  lastMouse_ = {x, y};
  if (!dragging_) return;
  int value = 0;
  if (!ValueAtPoint({x, y}, value)) return;
  // The handler may adjust the value before it is set, for example to snap it.
  Track(scTrack, value);
  SetPosition(value);
}

void TOWDCustomTrackBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TOWDCustomPanel::MouseUp(button, shift, x, y);
  // Releasing any button ends the paging.
  if (timer_) timer_->SetEnabled(false);
  if (button == mbLeft) {
    leftDown_ = false;
    if (dragging_) {
      // The final position is reported while the drag still counts as running; then the flag is
      // cleared and the normal picture painted again.
      int pos = position_;
      Track(scPosition, pos);
      dragging_ = false;
      update(ThumbRect().ToQRect());
    }
  }
  int pos = position_;
  // Sent for any button, after the scPosition of a drag.
  Track(scEndScroll, pos);
}

void TOWDCustomTrackBar::CancelPress() {
  // MouseUp clears leftDown_, so several causes in a row, such as deactivation followed by hiding,
  // end the press once.
  if (!leftDown_) return;
  MouseUp(mbLeft, 0, -1, -1);
}

void TOWDCustomTrackBar::EnabledChanged() {
  // A drag or paging under way is ended first, or the timer would go on moving a disabled bar.
  if (!isEnabled()) CancelPress();
  TOWDCustomPanel::EnabledChanged();
  Invalidate();
}

void TOWDCustomTrackBar::focusInEvent(QFocusEvent* e) {
  TOWDCustomPanel::focusInEvent(e);
  // Repainted because the focus frame depends on having the focus.
  Invalidate();
}

void TOWDCustomTrackBar::focusOutEvent(QFocusEvent* e) {
  TOWDCustomPanel::focusOutEvent(e);
  Invalidate();
}

bool TOWDCustomTrackBar::event(QEvent* e) {
  switch (e->type()) {
    // A hidden or inactive window may not receive the button's release, so the press is ended
    // here.
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
      CancelPress();
      break;
    case QEvent::ActivationChange:
      if (!isActiveWindow()) CancelPress();
      break;
    default:
      break;
  }
  return TOWDCustomPanel::event(e);
}

// ---- lifecycle ----

void TOWDCustomTrackBar::Loaded() {
  TOWDCustomPanel::Loaded();
  // A custom picture is kept as loaded; the built one is made again from the final settings.
  if (thumbStyle_ != tsCustom) BuildStandardThumb();
}

void TOWDCustomTrackBar::ThemeChanged() {
  TOWDCustomPanel::ThemeChanged();
  // The theme's look is painted into the strip, so a new theme needs a new strip.
  if (thumbStyle_ != tsCustom) BuildStandardThumb();
  Invalidate();
}

void TOWDCustomTrackBar::CtlXPChanged() {
  if (thumbStyle_ != tsCustom) BuildStandardThumb();
  Invalidate();
}

void TOWDCustomTrackBar::Assign(const Persistent* source) {
  const auto* other = dynamic_cast<const TOWDCustomTrackBar*>(source);
  if (!other) {
    TOWDCustomPanel::Assign(source);
    return;
  }
  // Most settings are written to the fields directly, so the thumb is built once from the complete
  // set and not again after each of them.
  fill_.Assign(&other->fill_);
  trackTransparent_ = other->trackTransparent_;
  colors_[3] = other->colors_[3];
  focusStyle_ = other->focusStyle_;
  setFocusPolicy(FocusPolicyFor(TabStop()));
  lineSize_ = other->lineSize_;
  pageSize_ = other->pageSize_;
  colors_[0] = other->colors_[0];
  // The range in an order each setter accepts.
  if (other->min_ >= max_) {
    // Going from 0..10 to 20..30, a minimum of 20 would be refused while the maximum is 10, so the
    // maximum goes first. Going to -20..-10 the minimum goes first for the same reason.
    SetMaxValue(other->max_);
    SetMinValue(other->min_);
  } else {
    SetMinValue(other->min_);
    SetMaxValue(other->max_);
  }
  trackWidth_ = other->trackWidth_;
  orientation_ = other->orientation_;
  colors_[2] = other->colors_[2];
  tickMarks_ = other->tickMarks_;
  tickStyle_ = other->tickStyle_;
  tickLength_ = other->tickLength_;
  trackBorder_ = other->trackBorder_;
  useFocusColor_ = other->useFocusColor_;
  thumbStyle_ = other->thumbStyle_;
  if (thumbStyle_ == tsCustom) {
    settingThumb_ = true;
    thumb_.Assign(&other->thumb_);
    settingThumb_ = false;
    if (thumb_.Empty()) {
      // An empty picture has nothing to measure, so the source's measures are taken over.
      across_ = other->across_, length_ = other->length_, half_ = other->half_;
    } else {
      ApplyCustomSizes();
    }
  } else {
    BuildStandardThumb();
  }
  // Comes after the range and the thumb's measures, since it clamps to the one and repaints by the
  // other.
  SetPosition(other->position_);
  SetTransparent(other->Transparent());
  SetBackFX(&const_cast<TOWDCustomTrackBar*>(other)->BackFX());
  SetCursor(other->Cursor());
  SetEnabled(other->isEnabled());
  SetFont(other->Font());
  SetColor(other->Color());
  Invalidate();
}
