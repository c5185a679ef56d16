/*
 * Keeps a value within a range, turns it into a percentage and paints that as a bar with optional
 * text. The value setters end in DrawProgress, which asks for a repaint only when the percentage
 * has moved far enough from lastDrawn_; the other setters redraw directly. Paint draws the ground
 * and frame, splits the rest into a filled and an unfilled rectangle, and hands both to DrawBar.
 * The two DrawText overloads write text over such a split, in a different ink on each side.
 */
#include "widgets/editors/OWDBaseMeter.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <algorithm>
#include <cstdint>

#include "common/Rounding.h"
#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDGraph.h"
#include "widgets/core/TextInk.h"
#include "widgets/editors/MeterTheme.h"

namespace {

// The inverted text's inks: the control's colour over the bar and the bar's colour beside it,
// each mixed by the least step that reads at 3:1 on the face behind it. The control's colour is
// an ink here, resolved to its value, not a palette face whose ink it would take.
struct InvertedInks {
  TColor onBar, beside;
};
InvertedInks InksOn(TColor color, TColor barColor) {
  const TColor face = ColorToRGB(color), bar = ColorToRGB(barColor);
  return {TextInk(face, bar), TextInk(bar, face)};
}

}  // namespace

TOWDPercent OWDMeterPercent(int u, int minValue, int maxValue) {
  if (maxValue <= minValue) return 0;
  // Widened to 64 bits before subtracting, since a range from a large negative to a large positive
  // int would overflow. Value 50 in 0 to 200 gives 25; an empty or reversed range gives 0.
  const int64_t num = (int64_t(u) - minValue) * 100, den = int64_t(maxValue) - minValue;
  const int64_t p = RoundHalfEven(double(num) / double(den));
  return TOWDPercent(std::clamp<int64_t>(p, 0, 100));
}

int OWDMeterExtent(int percent, int n) {
  if (n <= 0) return 0;
  // Rounds down, so a bar below 100 percent stays short of full length: 99 percent of 20 pixels is
  // 19. The cap holds percentages above 100 to n.
  return int(std::min<int64_t>(n, int64_t(percent) * n / 100));
}

Rect OWDMeterFilledRect(const Rect& r, int percent, TOWDMeterDirection direction) {
  // The reverse directions grow from the far edge. At 25 percent of a width from 0 to 80,
  // horizontal fills 0 to 20 and its reverse 60 to 80. Plain vertical fills from the top down, its
  // reverse from the bottom up.
  switch (direction) {
    case mdHorizontal: return {r.Left, r.Top, r.Left + OWDMeterExtent(percent, r.Width()), r.Bottom};
    case mdVertical: return {r.Left, r.Top, r.Right, r.Top + OWDMeterExtent(percent, r.Height())};
    case mdHorizontalReverse: return {r.Right - OWDMeterExtent(percent, r.Width()), r.Top, r.Right, r.Bottom};
    case mdVerticalReverse: return {r.Left, r.Bottom - OWDMeterExtent(percent, r.Height()), r.Right, r.Bottom};
  }
  return r;
}

Rect OWDMeterUnfilledRect(const Rect& r, int percent, TOWDMeterDirection direction) {
  // Built from the inner edge of the filled part, so the two meet without a gap or overlap despite
  // the rounding: 0 to 20 filled leaves 20 to 80.
  const Rect f = OWDMeterFilledRect(r, percent, direction);
  switch (direction) {
    case mdHorizontal: return {f.Right, r.Top, r.Right, r.Bottom};
    case mdVertical: return {r.Left, f.Bottom, r.Right, r.Bottom};
    case mdHorizontalReverse: return {r.Left, r.Top, f.Left, r.Bottom};
    case mdVerticalReverse: return {r.Left, r.Top, r.Right, f.Top};
  }
  return r;
}

bool OWDMeterThresholdPasses(int p, int lastDrawn, int delta) {
  if (p == lastDrawn) return false;
  // With a delta of 5 and 50 last drawn, 53 is skipped and 55 is drawn. Both ends pass whatever
  // the step, so 98 to 100 still shows a full bar.
  return std::abs(p - lastDrawn) >= delta || p == 0 || p == 100;
}

TOWDBaseMeter::TOWDBaseMeter(QWidget* parent) : TOWDGraphicControl(parent) {
  SetControlStyle((ControlStyle() & ~csSetCaption) | csReplicatable);
  MakeOpaque();
  // Set before the bevel's handler is attached, so this change doesn't start a size adjustment
  // during construction.
  Bevel().SetStyleOuter(bvLowered);
  font3D_.OnChange = [this](Persistent*) { Redraw(); };
  Bevel().OnChange = [this](Persistent*) {
    RunAdjustSize();
    Redraw();
  };
  SetBounds(Left(), Top(), 80, 20);
}

TOWDBaseMeter::~TOWDBaseMeter() {
  AsComponent()->Destroying();
  font3D_.OnChange = nullptr;
}

void TOWDBaseMeter::RecomputePosition() {
  position_ = OWDMeterPercent(userValue_, minValue_, maxValue_);
}

void TOWDBaseMeter::SetMaxValue(int v) {
  if (v == maxValue_ || v == minValue_) return;
  const int m = minValue_;
  // A maximum below the minimum swaps the two: with 20 to 100, setting 10 gives 10 to 20, and a
  // value of 50 becomes 20. Equal bounds were turned away above, so the range can't become empty
  // here.
  minValue_ = std::min(v, m);
  maxValue_ = std::max(v, m);
  if (userValue_ < minValue_ || userValue_ > maxValue_) userValue_ = maxValue_;
  RecomputePosition();
  Redraw();
}

void TOWDBaseMeter::SetMinValue(int v) {
  if (v == minValue_ || v == maxValue_) return;
  const int M = maxValue_;
  minValue_ = std::min(v, M);
  maxValue_ = std::max(v, M);
  // A value left outside the new range moves to its lower end: with 0 to 100 and value 30, a
  // minimum of 40 makes it 40.
  if (userValue_ < minValue_ || userValue_ > maxValue_) userValue_ = minValue_;
  RecomputePosition();
  Redraw();
}

void TOWDBaseMeter::SetPositionValue(int v) {
  v = std::clamp(v, 0, 100);
  if (v == position_) return;
  position_ = TOWDPercent(v);
  const int64_t span = int64_t(maxValue_) - minValue_;
  // The value is derived from the percentage, and position_ is not recomputed from it, because a
  // coarse range would shift it. In 0 to 3, 50 percent gives value 2, which would read back as 67.
  userValue_ = int(RoundHalfEven(double(position_ * span) / 100.0) + minValue_);
  DrawProgress();
}

void TOWDBaseMeter::SetUserValueValue(int v) {
  if (v == userValue_) return;
  userValue_ = std::clamp(v, minValue_, maxValue_);
  RecomputePosition();
  DrawProgress();
}

void TOWDBaseMeter::SetOptionsText(TOWDMeterTextOptions v) {
  if (v == optionsText_) return;
  optionsText_ = v;
  Redraw();
}

void TOWDBaseMeter::SetAlignment(TAlignment v) {
  if (v == alignment_) return;
  alignment_ = v;
  Redraw();
}

void TOWDBaseMeter::SetDirection(TOWDMeterDirection v) {
  if (v == direction_) return;
  direction_ = v;
  RunAdjustSize();
  Redraw();
}

void TOWDBaseMeter::SetUseFontColor(bool v) {
  if (v == useFontColor_) return;
  useFontColor_ = v;
  Redraw();
}

void TOWDBaseMeter::DrawProgress() {
  // A value set while painting asks for no further repaint.
  if (drawing_) return;
  // lastDrawn_ changes only in Paint, so small steps add up until together they reach delta_.
  if (OWDMeterThresholdPasses(GetPercent(), lastDrawn_, delta_)) Redraw();
}

void TOWDBaseMeter::RunAdjustSize() {
  // Adjustments are held back during loading, and Loaded makes up for them.
  if (!IsLoading() && !IsDestroying()) AdjustSize();
}

bool TOWDBaseMeter::UsesThemedFrame() {
  if (IsThemed()) return true;
  TOWDApplication* app = OWDApplication();
  return app && app->UseXPThemes() && Bevel().Mode() == bmWindows;
}

void TOWDBaseMeter::Paint(Canvas& canvas) {
  if (IsLoading() || drawing_) return;
  drawing_ = true;
  // Read once, so the bar and the recorded lastDrawn_ agree even if the value changes during
  // painting.
  const TOWDPercent p = GetPercent();
  const Rect client = ClientRect();
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(client);
  Rect inner = client;
  const bool vertical = direction_ == mdVertical || direction_ == mdVerticalReverse;
  if (UsesThemedFrame())
    inner = OWDDrawMeterGroove(canvas, client, vertical);
  else
    Bevel().PaintBevel(canvas, client, false, inner);
  // inner is what the groove or bevel leaves free, so the percentage is measured inside the frame.
  DrawBar(canvas, OWDMeterFilledRect(inner, p, direction_), OWDMeterUnfilledRect(inner, p, direction_), inner);
  lastDrawn_ = p;
  drawing_ = false;
}

// Returns text only when the caller still has to draw it in two inks. An empty result means there
// is no text, or that it was drawn here in the font's own colour.
std::optional<TOWDBaseMeter::MeterText> TOWDBaseMeter::PrepareText(Canvas& canvas, const Rect& inner) {
  if (optionsText_ == toNoText) return std::nullopt;
  canvas.SetFont(Font());
  canvas.Brush().SetStyle(bsClear);
  const QString text = optionsText_ == toCaption ? Caption() : QString("%1%").arg(GetPercent());
  constexpr unsigned kHorizontal[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  // The alignment is used as an index, so the table's order must match the values of TAlignment.
  // DT_NOPREFIX prints an ampersand in the caption as it is.
  const unsigned format = kHorizontal[alignment_] | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
  const unsigned enabled = Enabled() ? 2 : 0;
  if (useFontColor_) {
    OWDDraw3DText(canvas, text, &font3D_, nullptr, enabled, format, inner);
    return std::nullopt;
  }
  return MeterText{text, format, enabled};
}

void TOWDBaseMeter::DrawText(Canvas& canvas, const Rect& filled, const Rect& unfilled, const Rect& inner,
                             TColor barColor) {
  const std::optional<MeterText> t = PrepareText(canvas, inner);
  if (!t) return;
  const auto& [text, format, enabled] = *t;
  const InvertedInks inks = InksOn(Color(), barColor);
  canvas.Font().SetColor(inks.onBar);
  // Both passes lay the text out in the same inner rectangle and differ only in clip and ink. A
  // letter crossing the bar's edge therefore changes colour partway without shifting.
  if (!filled.IsEmpty()) OWDDraw3DText(canvas, text, &font3D_, &filled, enabled | 8, format, inner);
  canvas.Font().SetColor(inks.beside);
  if (!unfilled.IsEmpty()) OWDDraw3DText(canvas, text, &font3D_, &unfilled, enabled | 8, format, inner);
}

void TOWDBaseMeter::DrawText(Canvas& canvas, const QRegion& lit, const Rect& inner, TColor barColor) {
  const std::optional<MeterText> t = PrepareText(canvas, inner);
  if (!t) return;
  const auto& [text, format, enabled] = *t;
  // Each part is intersected with the caller's clip, so text can't spill outside it, and that clip
  // is put back at the end. This overload takes a lit area of any shape, not just one rectangle.
  const std::optional<QRegion> saved = canvas.ClipRgn();
  const QRegion whole(inner.ToQRect());
  const QRegion parts[] = {lit & whole, whole - lit};
  const InvertedInks inks = InksOn(Color(), barColor);
  const TColor colors[] = {inks.onBar, inks.beside};
  for (int i = 0; i < 2; ++i) {
    if (parts[i].isEmpty()) continue;
    canvas.SelectClipRgn(saved ? *saved & parts[i] : parts[i]);
    canvas.Font().SetColor(colors[i]);
    OWDDraw3DText(canvas, text, &font3D_, nullptr, enabled, format, inner);
  }
  canvas.SelectClipRgn(saved);
}

void TOWDBaseMeter::ThemeChanged() {
  TOWDGraphicControl::ThemeChanged();
  Invalidate();
}

void TOWDBaseMeter::TextChanged() {
  TOWDGraphicControl::TextChanged();
  Redraw();
}

void TOWDBaseMeter::BoundsChanged(int flags) {
  TOWDGraphicControl::BoundsChanged(flags);
  // A mere move needs no new size.
  if (flags & bcSize) RunAdjustSize();
}

void TOWDBaseMeter::Loaded() {
  TOWDGraphicControl::Loaded();
  RunAdjustSize();
}

void TOWDBaseMeter::showEvent(QShowEvent* e) {
  TOWDGraphicControl::showEvent(e);
  RunAdjustSize();
}
