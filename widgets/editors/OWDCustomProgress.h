#pragma once

#include <cstdint>
#include <functional>

#include "widgets/core/OWDGraph.h"
#include "widgets/editors/OWDBaseMeter.h"
#include "widgets/editors/OWDSmallBar.h"

enum TOWDProgressStyle : uint8_t { pgBar, pgSmallBar, pgSmallBarColor, pgOwnerDraw, pgXPBar };
using TOWDProgressPaintEvent = std::function<void(Persistent* Sender, Canvas& aCanvas, const Rect& dest,
                                                  const Rect& notDest, const Rect& aRect)>;
using TOWDProgressColorEvent = std::function<void(Persistent* Sender, uint8_t nr, TColor& aColor)>;

// The size of one segment when count segments and their gaps share length; never below 0.
int OWDSmallBarSegmentSize(int length, int space, int count);
// Segment i (from 0) of a small-segment bar of segment size s inside the inner rectangle r.
Rect OWDSmallBarSegmentRect(const Rect& r, int i, int s, const TOWDSmallBar& bar, TOWDMeterDirection direction);
// The number of segments a percentage lights: p / 100 x count, rounded halves to even.
int OWDSmallBarLitCount(int percent, int count);

// The progress bar: a solid bar, a row of segments, the style's bar, or owner drawing.
class TOWDCustomProgress : public TOWDBaseMeter {
 public:
  explicit TOWDCustomProgress(QWidget* parent = nullptr);
  ~TOWDCustomProgress() override;

  TOWDProgressStyle Style() const { return style_; }
  // Choosing a small-segment style sets Delta to half a segment's percentage (at least 1).
  void SetStyle(TOWDProgressStyle v);
  TColor BarColor() const { return barColor_; }
  void SetBarColor(TColor v);
  TOWDBorderStyle Bar3D() const { return bar3D_; }
  void SetBar3D(TOWDBorderStyle v);
  TOWDSmallBar& SmallBar() { return smallBar_; }
  void SetSmallBar(const TOWDSmallBar* v) { smallBar_.Assign(v); }

  TOWDProgressPaintEvent OnPaint;
  TOWDProgressColorEvent OnGetColor;

  bool HasThemedLook() const override { return true; }
  // The style drawn: pgXPBar when themed; pgXPBar without the style's themes draws pgSmallBar.
  TOWDProgressStyle EffectiveStyle() const;

  bool AdjustSize() override;
  void DrawBar(Canvas& canvas, const Rect& filled, const Rect& unfilled, const Rect& inner) override;

 private:
  TOWDProgressStyle style_ = pgSmallBar;
  TColor barColor_ = 0x800000;
  TOWDBorderStyle bar3D_ = lsNone;
  TOWDSmallBar smallBar_;
  bool autoSizing_ = false;
};

// The published progress bar.
class TOWDProgress : public TOWDCustomProgress {
 public:
  using TOWDCustomProgress::TOWDCustomProgress;

  TOWDPercent Position() const { return PositionValue(); }
  // Values above 100 store 100; UserValue follows; a repaint is asked past the threshold.
  void SetPosition(int v) { SetPositionValue(v); }
  int UserValue() const { return UserValueValue(); }
  // Clamped into MinValue..MaxValue; Position follows; a repaint is asked past the threshold.
  void SetUserValue(int v) { SetUserValueValue(v); }
  TOWDPercent Step() const { return step_; }
  void SetStep(TOWDPercent v) { step_ = v; }

 private:
  TOWDPercent step_ = 10;
};
