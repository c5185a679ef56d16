/*
 * Draws a straight, angled or curved line with optional end signs and a shadow, and can limit left
 * clicks to the drawn shape. Paint fills the background and bevel, then DrawLine works out the
 * geometry for the line type and sign placement and hands each part to a LineDrawer. With
 * shapeOnly_ set, the same drawing runs again on an off-screen canvas that records into region_,
 * which HitAllowed later consults. Changes to the pen, line type or signs lead to a new paint,
 * which also refreshes that region.
 */
#include "widgets/core/OWDTechnicalLine.h"

#include <QMouseEvent>
#include <algorithm>
#include <cstdint>

#include "widgets/core/TextInk.h"

namespace {

using I = int64_t;

// Corner ellipses beyond any canvas.
constexpr I kCornerLimit = I(1) << 24;

// SetLineType indexes the table below by the line type's value, so its rows have to stay in the
// order of that enum.
struct Directions {
  ArrowDirection start, end;
};
// Start and end arrow directions by line type.
constexpr Directions kDirections[] = {
    {ArrowDirection::Left, ArrowDirection::Right}, {ArrowDirection::Up, ArrowDirection::Down},
    {ArrowDirection::Left, ArrowDirection::Right}, {ArrowDirection::Left, ArrowDirection::Right},
    {ArrowDirection::Down, ArrowDirection::Right}, {ArrowDirection::Right, ArrowDirection::Up},
    {ArrowDirection::Left, ArrowDirection::Down},  {ArrowDirection::Up, ArrowDirection::Left},
    {ArrowDirection::Down, ArrowDirection::Right}, {ArrowDirection::Right, ArrowDirection::Up},
    {ArrowDirection::Left, ArrowDirection::Down},  {ArrowDirection::Up, ArrowDirection::Left},
};

// The arrow signs by direction (Up, Down, Left, Right).
constexpr TOWDLineEndings kOpenArrows[] = {leOpenArrowUp, leOpenArrowDown, leOpenArrowLeft, leOpenArrowRight};
constexpr TOWDLineEndings kClosedArrows[] = {leClosedArrowUp, leClosedArrowDown, leClosedArrowLeft, leClosedArrowRight};

// Draws the line's parts with coordinates relative to an origin, in 64-bit arithmetic,
// saturated to a band around the canvas so that huge values land off it.
struct LineDrawer {
  Canvas& canvas;
  ::Pen& pen;
  // ox and oy are the drawing area's corner, added to each coordinate in X and Y; d is how far the
  // shadow lies to the right and down.
  I ox, oy, d;
  bool shadow;
  TColor lineColor, shadowColor, fillColor;
  TOWDLineEndings startSign, endSign;
  I loX, hiX, loY, hiY;
  // Recording the shape region: closed signs count with their inside, filled or not.
  bool recording = false;

  // The sum is clamped while still 64 bits wide, so the cast to int cannot overflow. On a canvas
  // of 130 by 45 the margin is 2 * 130 + 16 = 276, and x stays within -276..406.
  int X(I v) const { return int(std::clamp(ox + v, loX, hiX)); }
  int Y(I v) const { return int(std::clamp(oy + v, loY, hiY)); }

  void UseShadowPen() {
    // The whole pen is copied first, so the shadow has the line's width and style and differs in
    // colour alone.
    canvas.Pen().Assign(&pen);
    canvas.Pen().SetColor(shadowColor);
  }
  void UseLinePen() {
    canvas.Pen().Assign(&pen);
    canvas.Pen().SetColor(lineColor);
  }

  void Segment(I x1, I y1, I x2, I y2) {
    auto draw = [&](I k) {
      canvas.MoveTo(X(x1 + k), Y(y1 + k));
      canvas.LineTo(X(x2 + k), Y(y2 + k));
    };
    canvas.Brush().SetStyle(bsClear);
    // The shadow is drawn first so that the line covers it where they overlap.
    if (shadow) {
      UseShadowPen();
      draw(d);
    }
    UseLinePen();
    draw(0);
  }

  void Arc(I l, I t, I r, I b, I x1, I y1, I x2, I y2) {
    auto draw = [&](I k) {
      canvas.Arc({X(l + k), Y(t + k), X(r + k), Y(b + k)}, X(x1 + k), Y(y1 + k), X(x2 + k), Y(y2 + k));
    };
    canvas.Brush().SetStyle(bsClear);
    if (shadow) {
      UseShadowPen();
      draw(d);
    }
    UseLinePen();
    draw(0);
  }

  void Shape(TOWDLineEndings sign, I L, I T, I R, I B) {
    if (pen.Width() != 1) {
      // Pulls the box in by half the pen's width so that a thick outline stays within it: a width
      // of 4 takes 2 from each side.
      const I s = pen.Width() / 2;
      L += s, T += s, R -= s, B -= s;
    }
    const I mx = L + (R - L) / 2, my = T + (B - T) / 2;
    auto pts = [&](std::initializer_list<std::pair<I, I>> list) {
      std::vector<QPoint> out;
      for (auto [x, y] : list) out.push_back({X(x), Y(y)});
      return out;
    };
    const Rect box{X(L), Y(T), X(R), Y(B)};
    const I qw = (R - L) / 4, qh = (B - T) / 4;
    switch (sign) {
      case leNothing: break;
      case leOpenArrowUp: canvas.Polyline(pts({{L, B}, {mx, T}, {R, B}})); break;
      case leOpenArrowDown: canvas.Polyline(pts({{L, T}, {mx, B}, {R, T}})); break;
      case leOpenArrowRight: canvas.Polyline(pts({{L, T}, {R, my}, {L, B}})); break;
      case leOpenArrowLeft: canvas.Polyline(pts({{R, T}, {L, my}, {R, B}})); break;
      case leClosedArrowUp: canvas.Polygon(pts({{L, B}, {mx, T}, {R, B}})); break;
      case leClosedArrowDown: canvas.Polygon(pts({{L, T}, {mx, B}, {R, T}})); break;
      case leClosedArrowLeft: canvas.Polygon(pts({{R, T}, {L, my}, {R, B}})); break;
      case leClosedArrowRight: canvas.Polygon(pts({{L, T}, {R, my}, {L, B}})); break;
      case leDiamond: canvas.Polygon(pts({{mx, T}, {R, my}, {mx, B}, {L, my}})); break;
      case leCircle: canvas.Ellipse(box); break;
      case leRectangle: canvas.Rectangle(box); break;
      case leRoundRect:
        // The corner sizes bypass X and Y, so they are clamped here before being narrowed to int.
        // They can be negative when the box is turned inside out.
        canvas.RoundRect(box, int(std::clamp<I>(qw, -kCornerLimit, kCornerLimit)),
                         int(std::clamp<I>(qh, -kCornerLimit, kCornerLimit)));
        break;
      case leParallelogramm: canvas.Polygon(pts({{L + qw, T}, {R, T}, {R - qw, B}, {L, B}})); break;
      case leComb:
        canvas.Polygon(pts({{mx, T}, {R, T + qh}, {R, B - qh}, {mx, B}, {L, B - qh}, {L, T + qh}}));
        break;
      // The four half circles use the same box; which half is drawn depends on the two end points
      // and their order, so left and right have the same points swapped.
      case leHalfCircleLeft: canvas.Chord(box, X(mx), Y(T), X(mx), Y(B)); break;
      case leHalfCircleRight: canvas.Chord(box, X(mx), Y(B), X(mx), Y(T)); break;
      case leHalfCircleUp: canvas.Chord(box, X(R), Y(my), X(L), Y(my)); break;
      case leHalfCircleDown: canvas.Chord(box, X(L), Y(my), X(R), Y(my)); break;
    }
  }

  void Sign(bool start, I L, I T, I R, I B) {
    const TOWDLineEndings sign = start ? startSign : endSign;
    if (shadow) {
      UseShadowPen();
      // The colour first: setting it makes a clear brush solid.
      canvas.Brush().SetColor(shadowColor);
      canvas.Brush().SetStyle(fillColor == clNone && !recording ? bsClear : bsSolid);
      Shape(sign, L + d, T + d, R, B);
      // The box passed in has room for both sign and shadow. With a sign of 10 and d = 3 it is 13
      // wide: the shadow takes 3..13, and after this step the sign takes 0..10.
      R -= d, B -= d;
    }
    UseLinePen();
    if (fillColor != clNone) canvas.Brush().SetColor(fillColor);
    // Set after the colour, for the reason given above. While recording, the brush is solid even
    // without a fill colour, so the inside of a closed sign counts as part of the shape.
    canvas.Brush().SetStyle(fillColor == clNone && !recording ? bsClear : bsSolid);
    Shape(sign, L, T, R, B);
  }
  void StartSq(I L, I T, I R, I B) { Sign(true, L, T, R, B); }
  void EndSq(I L, I T, I R, I B) { Sign(false, L, T, R, B); }
};

}  // namespace

// Turns an arrow while keeping it open or closed; other signs come back unchanged. The range tests
// rely on each arrow family being contiguous in the enum, from the first to the last name tested.
TOWDLineEndings OWDTurnArrow(TOWDLineEndings sign, ArrowDirection direction) {
  const auto dir = static_cast<int>(direction);
  if (sign >= leOpenArrowUp && sign <= leOpenArrowLeft) return kOpenArrows[dir];
  if (sign >= leClosedArrowUp && sign <= leClosedArrowRight) return kClosedArrows[dir];
  return sign;
}

TOWDTechnicalLine::TOWDTechnicalLine(QWidget* parent) : TOWDGraphicControl(parent) {
  pen_.OnChange = [this](Persistent*) { Redraw(); };
  SetBounds(Left(), Top(), 130, 45);
}

TOWDTechnicalLine::~TOWDTechnicalLine() {
  AsComponent()->Destroying();
  // pen_ outlives this body, so its callback is removed before it could call Redraw on an object
  // being destroyed.
  pen_.OnChange = nullptr;
}

void TOWDTechnicalLine::SetLineType(TOWDTechnicalLineTypes v) {
  if (lineType_ == v) return;
  lineType_ = v;
  // With arrowed_ set, arrow signs follow the new line's ends: under a row of {Up, Down}, a closed
  // right arrow at the end becomes a closed down arrow. Circles, diamonds and the like stay.
  if (arrowed_) {
    startSign_ = OWDTurnArrow(startSign_, kDirections[v].start);
    endSign_ = OWDTurnArrow(endSign_, kDirections[v].end);
  }
  Invalidate();
}

void TOWDTechnicalLine::SetLineEndingsign(TOWDLineEndings v) {
  if (endSign_ == v) return;
  endSign_ = v;
  // A sign that is not displayed is stored without a repaint.
  if (signPlaces_ == spEnd || signPlaces_ == spBoth) Invalidate();
}

void TOWDTechnicalLine::SetLineStartSign(TOWDLineEndings v) {
  if (startSign_ == v) return;
  startSign_ = v;
  if (signPlaces_ == spStart || signPlaces_ == spBoth) Invalidate();
}

void TOWDTechnicalLine::Paint(Canvas& canvas) {
  PaintScope scope(canvas);
  if (!Transparent()) {
    // No outline for the background fill; the solid style is put back afterwards.
    canvas.Pen().SetStyle(psClear);
    FillPlain(canvas);
    canvas.Pen().SetStyle(psSolid);
  }
  Rect r = ClientRect();
  if (BevelExt() != 0) {
    Rect inner;
    Bevel().PaintBevel(canvas, r, Transparent(), inner);
    // The line is laid out inside the bevel, not under it.
    r = inner;
  }
  DrawLine(canvas, r);
  if (shapeOnly_) {
    // The shape is recorded off screen: closed signs count with their inside.
    region_.Clear();
    ImageCanvas scratch(canvas.Width(), canvas.Height());
    scratch.SetRecorder(&region_);
    // The same rectangle as for the visible pass, so the recorded shape lines up with what is on
    // screen and with mouse positions.
    DrawLine(scratch, r, true);
    scratch.SetRecorder(nullptr);
  }
}

void TOWDTechnicalLine::DrawLine(Canvas& canvas, const Rect& rect, bool recording) {
  const I hp = pen_.Width() / 2;
  // Keeps half the pen's width plus one pixel free on each side, so a thick line along the border
  // is not cut off.
  const Rect r{rect.Left + int(hp) + 1, rect.Top + int(hp) + 1, rect.Right - int(hp) - 1, rect.Bottom - int(hp) - 1};
  const I w = r.Width(), h = r.Height();
  const I d = shadowVisible_ ? shadowDepth_ : 0;
  const I s2 = signSize_ / 2;
  // S is a sign's box including its shadow, z the sign alone and s2 half of that. A sign of 10
  // with d = 2 gives S = 12, z = 10 and s2 = 5. Below, subtracting d from a right or bottom edge
  // leaves room for the shadow.
  const I S = I(signSize_) + d;
  const I z = S - d;
  const I mx = w / 2, my = h / 2;
  const I cw = canvas.Width(), ch = canvas.Height(), margin = 2 * std::max(cw, ch) + 16;
  // The line is drawn like text: its colour reads on the face behind it in any palette.
  LineDrawer g{canvas, pen_, r.Left, r.Top, d, shadowVisible_, TextInk(pen_.Color(), Color()), shadowColor_, fillColor_,
               startSign_, endSign_, -margin, cw + margin, -margin, ch + margin, recording};
  canvas.Brush().SetStyle(bsClear);

  if (signPlaces_ == spNoWhere) {
    switch (lineType_) {
      case lsStraightLeftToRight: g.Segment(hp, h / 2, w - d - hp, h / 2); break;
      case lsStraightTopToBottom: g.Segment(w / 2, hp, w / 2, h - d - hp); break;
      case lsTopLeftToBottomRight: g.Segment(0, 0, w - d, h - d); break;
      case lsBottomLeftToTopRight: g.Segment(0, h - d, w - d, 0); break;
      case lsTopLeftEdge: g.Segment(0, h - d, 0, 0), g.Segment(0, 0, w - d, 0); break;
      case lsBottomLeftEdge: g.Segment(0, 0, 0, h - d), g.Segment(0, h - d, w - d, h - d); break;
      case lsTopRightEdge: g.Segment(0, 0, w - d, 0), g.Segment(w - d, 0, w - d, h - d); break;
      case lsBottomRightEdge: g.Segment(w - d, 0, w - d, h - d), g.Segment(w - d, h - d, 0, h - d); break;
      // A curve is a quarter of an ellipse whose box is about twice the drawing area. For 100 by
      // 40 without shadow, the box 0..200 by 0..80 is centred on (100, 40), and the arc runs from
      // its top (100, 0) to its left (0, 40).
      case lsTopLeftCurve: g.Arc(0, 0, 2 * w, 2 * h, w - d, 0, 0, h - d); break;
      case lsBottomLeftCurve: g.Arc(d, h - d, 2 * w - d, d - h, 0, 0, w - d, h - d); break;
      case lsTopRightCurve: g.Arc(d - w, 0, w - d, 2 * h, w - d, h - d, 0, 0); break;
      case lsBottomRightCurve: g.Arc(d - w, d - h, w - d, h - d, 0, h - d, w, 0); break;
    }
    return;
  }

  const bool start = signPlaces_ == spStart, end = signPlaces_ == spEnd, both = signPlaces_ == spBoth;
  switch (lineType_) {
    case lsStraightLeftToRight:
      if (start || both) g.StartSq(0, my - S / 2, S, my + S / 2);
      // The line stops where a sign begins and otherwise runs to the edge. For w = 100, a sign of
      // 10 and d = 2, with both signs it goes from 10 to 88. Raising it by d / 2 puts it at the
      // middle of the sign, which sits that much above the box's centre.
      g.Segment(end ? hp : S - d, my - d / 2, start ? w - d - hp : w - S, my - d / 2);
      if (end || both) g.EndSq(w - S, my - S / 2, w, my + S / 2);
      break;
    case lsStraightTopToBottom:
      if (start || both) g.StartSq(mx - S / 2, 0, mx + S / 2, S);
      g.Segment(mx - d / 2, end ? hp : S - d, mx - d / 2, start ? h - d - hp : h - S);
      if (end || both) g.EndSq(mx - S / 2, h - S, mx + S / 2, h);
      break;
    case lsTopLeftToBottomRight:
      if (start || both) g.StartSq(0, 0, S, S);
      if (end) g.Segment(0, 0, w - S, h - s2 - d);
      if (start) g.Segment(S - d, s2, w - d, h - d);
      // Each end meets the middle of the sign's facing side; h - s2 - d is the middle of the lower
      // sign without its shadow.
      if (both) g.Segment(S - d, s2, w - S, h - s2 - d);
      if (end || both) g.EndSq(w - S, h - S, w, h);
      break;
    case lsBottomLeftToTopRight:
      if (start || both) g.StartSq(0, h - S, S, h);
      if (end) g.Segment(0, h, w - S, s2);
      if (start) g.Segment(S - d, h - s2 - d, w - d, 0);
      if (both) g.Segment(S - d, h - s2 - d, w - S, s2);
      if (end || both) g.EndSq(w - S, 0, w, S);
      break;
    case lsTopLeftEdge:
      // A leg that ends at a sign is moved inwards by s2 to meet the sign's middle, while a leg
      // with a free end stays on the border. With both signs, the corner therefore lies at (s2,
      // s2).
      if (end) g.Segment(0, h - d, 0, s2), g.Segment(0, s2, w - S, s2);
      if (start) g.Segment(s2, h - S, s2, 0), g.Segment(s2, 0, w - d, 0);
      if (both) g.Segment(s2, h - S, s2, s2), g.Segment(s2, s2, w - S, s2);
      if (start || both) g.StartSq(0, h - S, S, h);
      if (end || both) g.EndSq(w - S, 0, w, S);
      break;
    case lsBottomLeftEdge:
      // For this type the start is at the bottom right and the end at the top left, in line with
      // the directions table.
      if (end || both) g.EndSq(0, 0, S, S);
      if (end) g.Segment(s2, S - d, s2, h - d), g.Segment(s2, h - d, w - d, h - d);
      if (start) g.Segment(0, 0, 0, h - s2 - d), g.Segment(0, h - s2 - d, w - S, h - s2 - d);
      if (both) g.Segment(s2, S - d, s2, h - s2 - d), g.Segment(s2, h - s2 - d, w - S, h - s2 - d);
      if (start || both) g.StartSq(w - S, h - S, w, h);
      break;
    case lsTopRightEdge:
      if (start || both) g.StartSq(0, 0, S, S);
      if (end) g.Segment(0, 0, w - s2 - d, 0), g.Segment(w - s2 - d, 0, w - s2 - d, h - S);
      if (start) g.Segment(S - d, s2, w - d, s2), g.Segment(w - d, s2, w - d, h - d);
      if (both) g.Segment(S - d, s2, w - s2 - d, s2), g.Segment(w - s2 - d, s2, w - s2 - d, h - S);
      if (end || both) g.EndSq(w - S, h - S, w, h);
      break;
    case lsBottomRightEdge:
      // Here the path starts at the top right and ends at the bottom left, so the end sign takes
      // the left side.
      if (end || both) g.EndSq(0, h - S, S, h);
      if (start || both) g.StartSq(w - S, 0, w, S);
      if (end) g.Segment(w - d, 0, w - d, h - s2 - d), g.Segment(w - d, h - s2 - d, S - d, h - s2 - d);
      if (start) g.Segment(w - s2 - d, S - d, w - s2 - d, h - d), g.Segment(w - s2 - d, h - d, 0, h - d);
      if (both)
        g.Segment(w - s2 - d, S - d, w - s2 - d, h - s2 - d), g.Segment(w - s2 - d, h - s2 - d, S - d, h - s2 - d);
      break;
    case lsTopLeftCurve:
      if (end) g.Arc(0, s2, 2 * (w - S), 2 * h - s2, w - S, s2, 0, h - d);
      if (start) g.Arc(s2, 0, 2 * w - s2, 2 * (h - S), w - d, 0, s2, h - S);
      // The ellipse is shrunk and shifted so that its top and left points land on the signs. For
      // 100 by 60, a sign of 10 and no shadow, the box (5, 5, 175, 95) is centred on (90, 50): the
      // arc runs from (90, 5), the middle of the end sign's left side, to (5, 50), the middle of
      // the start sign's top.
      if (both) g.Arc(s2, s2, 2 * w - 2 * z - s2, 2 * h - 2 * z - s2, w - S, s2, s2, h - S);
      if (start || both) g.StartSq(0, h - S, S, h);
      if (end || both) g.EndSq(w - S, 0, w, S);
      break;
    case lsBottomLeftCurve:
      if (end || both) g.EndSq(0, 0, S, S);
      if (end) g.Arc(s2, 2 * z + d - h, 2 * w + s2 - z, h - d, s2, z, w - d, h);
      if (start) g.Arc(0, s2 + d - h, 2 * w - 2 * S, h - s2 - d, 0, 0, w - S, h - s2 - d);
      // The same fit mirrored downwards: with those sizes the centre is (90, 10), and the arc runs
      // from (5, 10) under the end sign to (90, 55) beside the start sign.
      if (both) g.Arc(s2, 2 * z + s2 + d - h, 2 * w - 2 * S - s2, h - s2 - d, s2, z, w - S, h - s2 - d);
      if (start || both) g.StartSq(w - S, h - S, w, h);
      break;
    case lsTopRightCurve:
      if (start || both) g.StartSq(0, 0, S, S);
      if (end) g.Arc(s2 + d - w, 0, w - s2 - d, 2 * h - 2 * S, w - s2 - d, h - S, 0, 0);
      if (start) g.Arc(2 * S - d - w, s2, w - d, 2 * h + s2 - S, w, h - d, z, s2);
      // With those sizes the centre is (10, 50), and the arc joins (95, 50) above the end sign to
      // (10, 5) beside the start sign.
      if (both) g.Arc(2 * S + d + s2 - w, s2, w - s2 - d, 2 * (h - S) - s2, w - s2 - d, h - S, z, s2);
      if (end || both) g.EndSq(w - S, h - S, w, h);
      break;
    case lsBottomRightCurve:
      if (end || both) g.EndSq(0, h - S, S, h);
      if (start || both) g.StartSq(w - S, 0, w, S);
      if (end) g.Arc(2 * z + d - w, s2 - h, w - d, h - s2 - d, z, h - s2, w, 0);
      if (start) g.Arc(s2 + d - w, 2 * z + d - h, w - s2 - d, h - d, 0, h - d, w - s2 - d, z);
      // With those sizes the centre is (10, 10), and the arc joins (10, 55) beside the end sign to
      // (95, 10) below the start sign.
      if (both) g.Arc(2 * z + s2 + d - w, 2 * z + s2 + d - h, w - s2 - d, h - s2 - d, z, h - s2 - d, w - s2 - d, z);
      break;
  }
}

bool TOWDTechnicalLine::HitAllowed(QMouseEvent* e) const {
  // Only left clicks are limited to the shape. An empty region, as before the first paint, lets a
  // click through, so the control does not go dead for lack of a recording.
  if (e->button() != Qt::LeftButton || !shapeOnly_ || region_.IsEmpty()) return true;
  const QPoint p = e->position().toPoint();
  return region_.Contains(p.x(), p.y());
}

void TOWDTechnicalLine::mousePressEvent(QMouseEvent* e) {
  // A press off the shape is dropped before the base class sees it, so none of its press handling
  // runs.
  if (HitAllowed(e)) TOWDGraphicControl::mousePressEvent(e);
}

void TOWDTechnicalLine::mouseReleaseEvent(QMouseEvent* e) {
  if (HitAllowed(e)) TOWDGraphicControl::mouseReleaseEvent(e);
}
