/*
 * Draws a progress meter as a solid bar, a row of segments, a themed chunk or through a handler.
 * The style in force is worked out at each paint, so the stored style and the drawn one can
 * differ. Segment size, position and lit count come from three free functions, and the automatic
 * sizing uses the same size function as the painting so that the gaps come out even. A change to
 * the segment settings first adjusts the size, then redraws.
 */
#include "widgets/editors/OWDCustomProgress.h"

#include <algorithm>

#include "common/Rounding.h"
#include "widgets/core/OWDClass.h"
#include "widgets/editors/MeterTheme.h"

// Each segment is counted with one gap, and the division drops the remainder: length 103, space 2
// and count 10 give 83 / 10 = 8. Zero means that no segment fits.
int OWDSmallBarSegmentSize(int length, int space, int count) {
  if (count <= 0) return 0;
  return std::max(0, (length - space * count) / count);
}

// Segment 0 is where filling starts, so the reverse directions count from the far edge. With s 8,
// a gap of 2 and 10 bars, segment 0 spans Left+2 to Left+10 in mdHorizontal and Left+92 to
// Left+100 in reverse.
Rect OWDSmallBarSegmentRect(const Rect& r, int i, int s, const TOWDSmallBar& bar, TOWDMeterDirection direction) {
  const int h = bar.HSpace(), v = bar.VSpace(), n = bar.BarCount();
  switch (direction) {
    case mdHorizontal: return {r.Left + h + i * (s + h), r.Top + v, r.Left + (i + 1) * (s + h), r.Bottom - v};
    case mdHorizontalReverse:
      return {r.Left + h + (n - i - 1) * (s + h), r.Top + v, r.Left + (n - i) * (s + h), r.Bottom - v};
    case mdVertical: return {r.Left + h, r.Top + v + i * (s + v), r.Right - h, r.Top + (i + 1) * (s + v)};
    case mdVerticalReverse:
      return {r.Left + h, r.Top + v + (n - i - 1) * (s + v), r.Right - h, r.Top + (n - i) * (s + v)};
  }
  return {};
}

int OWDSmallBarLitCount(int percent, int count) {
  // Halves go to the even count: of 10 segments, 25 percent lights 2 and 35 percent lights 4.
  return int(RoundHalfEven(double(percent) * count / 100.0));
}

TOWDCustomProgress::TOWDCustomProgress(QWidget* parent) : TOWDBaseMeter(parent) {
  smallBar_.OnChange = [this](Persistent*) {
    RunAdjustSize();
    Redraw();
  };
}

TOWDCustomProgress::~TOWDCustomProgress() {
  AsComponent()->Destroying();
  // The handler captures this, so it must not outlive the body of the destructor.
  smallBar_.OnChange = nullptr;
}

void TOWDCustomProgress::SetStyle(TOWDProgressStyle v) {
  if (v == style_) return;
  style_ = v;
  if (!IsLoading() && (v == pgSmallBar || v == pgSmallBarColor))
    SetDelta(uint8_t(std::max(1, (100 / smallBar_.BarCount()) / 2)));
  RunAdjustSize();
  Redraw();
}

void TOWDCustomProgress::SetBarColor(TColor v) {
  if (v == barColor_) return;
  barColor_ = v;
  if (style_ == pgBar) Redraw();
}

void TOWDCustomProgress::SetBar3D(TOWDBorderStyle v) {
  if (v == bar3D_) return;
  bar3D_ = v;
  if (style_ == pgBar) Redraw();
}

// Theming overrides any stored style. An unthemed pgXPBar falls back to segments, though
// AdjustSize tests the stored style and leaves its size alone.
TOWDProgressStyle TOWDCustomProgress::EffectiveStyle() const {
  if (IsThemed()) return pgXPBar;
  if (style_ == pgXPBar) {
    TOWDApplication* app = OWDApplication();
    if (!app || !app->UseXPThemes()) return pgSmallBar;
  }
  return style_;
}

bool TOWDCustomProgress::AdjustSize() {
  if (autoSizing_) {
    // The call that follows our own resize.
    autoSizing_ = false;
    return false;
  }
  if ((style_ != pgSmallBar && style_ != pgSmallBarColor) || Align() != alNone || !smallBar_.AutoSize()) return false;
  const int b = BevelExtBoth(), n = smallBar_.BarCount();
  const bool vertical = Direction() == mdVertical || Direction() == mdVerticalReverse;
  if (!vertical) {
    const int h = smallBar_.HSpace(), s = OWDSmallBarSegmentSize(Width() - b, h, n);
    // The extra gap closes the row at the far end. Width 107 with b 4, gap 2 and 10 bars gives s 8
    // and a new width of 106.
    const int w = (s + h) * n + h + b;
    if (w == Width()) return false;
    autoSizing_ = true;
    SetWidth(w);
  } else {
    const int v = smallBar_.VSpace(), s = OWDSmallBarSegmentSize(Height() - b, v, n);
    const int hgt = (s + v) * n + v + b;
    if (hgt == Height()) return false;
    autoSizing_ = true;
    SetHeight(hgt);
  }
  // Cleared here too, in case the resize did not call back; a flag left set would swallow the next
  // real call.
  autoSizing_ = false;
  return true;
}

void TOWDCustomProgress::DrawBar(Canvas& canvas, const Rect& filled, const Rect& unfilled, const Rect& inner) {
  const bool vertical = Direction() == mdVertical || Direction() == mdVerticalReverse;
  switch (EffectiveStyle()) {
    case pgBar: {
      canvas.Brush().SetStyle(bsSolid);
      canvas.Brush().SetColor(barColor_);
      if (!filled.IsEmpty()) canvas.FillRect(filled);
      if (GetPercent() > 0) {
        Rect frame = filled;
        OWDDrawFrameStyle(canvas, frame, bar3D_);
      }
      DrawText(canvas, filled, unfilled, inner, barColor_);
      break;
    }
    case pgSmallBar:
    case pgSmallBarColor: {
      const int n = smallBar_.BarCount(), h = smallBar_.HSpace(), v = smallBar_.VSpace();
      const int s = vertical ? OWDSmallBarSegmentSize(inner.Height(), v, n) : OWDSmallBarSegmentSize(inner.Width(), h, n);
      const int k = OWDSmallBarLitCount(GetPercent(), n);
      canvas.Brush().SetStyle(bsSolid);
      canvas.Brush().SetColor(smallBar_.BarColor());
      // The text reads inverted over the lit segments, not over the filled extent: the last
      // lit segment may end short of it or past it.
      QRegion lit;
      // Too many bars for the space: the filled extent is drawn as one block, inset by the gaps.
      if (s == 0) {
        const Rect one{filled.Left + h, filled.Top + v, filled.Right - h, filled.Bottom - v};
        if (!one.IsEmpty()) {
          canvas.FillRect(one);
          lit = QRegion(one.ToQRect());
        }
      } else {
        const bool colored = EffectiveStyle() == pgSmallBarColor && OnGetColor;
        for (int i = 0; i < k; ++i) {
          if (colored) {
            // Reset for each segment, so a handler that leaves c untouched gets the default, not
            // the previous segment's color.
            TColor c = smallBar_.BarColor();
            OnGetColor(this, uint8_t(i), c);
            canvas.Brush().SetColor(c);
          }
          const Rect segment = OWDSmallBarSegmentRect(inner, i, s, smallBar_, Direction());
          canvas.FillRect(segment);
          lit += segment.ToQRect();
        }
      }
      DrawText(canvas, lit, inner, smallBar_.BarColor());
      break;
    }
    case pgOwnerDraw:
      if (OnPaint) OnPaint(this, canvas, filled, unfilled, inner);
      break;
    case pgXPBar: OWDDrawMeterChunk(canvas, filled, vertical); break;
  }
}
