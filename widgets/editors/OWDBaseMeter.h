#pragma once

#include <optional>

#include <QRegion>
#include <cstdint>

#include "widgets/core/Control.h"
#include "widgets/core/OWD3DCaption.h"
#include "widgets/core/OWDGraphicControl.h"

enum TOWDMeterTextOptions : uint8_t { toNoText, toCaption, toPercent };
enum TOWDMeterDirection : uint8_t { mdHorizontal, mdVertical, mdHorizontalReverse, mdVerticalReverse };
// A percentage, 0..100.
using TOWDPercent = uint8_t;

// The percentage of u in min..max, rounded halves to even and clamped to 0..100.
TOWDPercent OWDMeterPercent(int u, int minValue, int maxValue);
// The length a percentage fills of n: min(n, trunc(p / 100 x n)); 0 when n is not positive.
int OWDMeterExtent(int percent, int n);
// The filled and unfilled parts of the inner rectangle r at a percentage.
Rect OWDMeterFilledRect(const Rect& r, int percent, TOWDMeterDirection direction);
Rect OWDMeterUnfilledRect(const Rect& r, int percent, TOWDMeterDirection direction);
// Whether a change from the last drawn percentage to p is worth a repaint.
bool OWDMeterThresholdPasses(int p, int lastDrawn, int delta);

// Windowless meter: value range, percentage, text options and frame. A setter whose change
// passes the Delta threshold asks for a repaint; every paint draws the whole bar.
class TOWDBaseMeter : public TOWDGraphicControl {
 public:
  explicit TOWDBaseMeter(QWidget* parent = nullptr);
  ~TOWDBaseMeter() override;

  int MinValue() const { return minValue_; }
  void SetMinValue(int v);
  int MaxValue() const { return maxValue_; }
  void SetMaxValue(int v);
  uint8_t Delta() const { return delta_; }
  // 0 stores 1.
  void SetDelta(uint8_t v) { delta_ = v ? v : 1; }
  TOWDMeterTextOptions OptionsText() const { return optionsText_; }
  void SetOptionsText(TOWDMeterTextOptions v);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v);
  TOWDMeterDirection Direction() const { return direction_; }
  void SetDirection(TOWDMeterDirection v);
  bool UseFontColor() const { return useFontColor_; }
  void SetUseFontColor(bool v);
  TOWD3DCaption& Font3D() { return font3D_; }
  void SetFont3D(const TOWD3DCaption* v) { font3D_.Assign(v); }
  // The percentage the last paint drew.
  TOWDPercent LastDrawn() const { return lastDrawn_; }

  void Paint(Canvas& canvas) override;
  void ThemeChanged() override;

  // Resizes the control to suit its look; true when it did. Nothing in the base.
  virtual bool AdjustSize() { return false; }
  // Draws the bar into the inner rectangle; nothing in the base.
  virtual void DrawBar(Canvas&, const Rect& /*filled*/, const Rect& /*unfilled*/, const Rect& /*inner*/) {}
  virtual TOWDPercent GetPercent() const { return position_; }

 protected:
  TOWDPercent PositionValue() const { return position_; }
  // Values above 100 store 100.
  void SetPositionValue(int v);
  int UserValueValue() const { return userValue_; }
  void SetUserValueValue(int v);

  // Asks for a repaint when the percentage passed the threshold.
  void DrawProgress();
  // Runs AdjustSize outside loading.
  void RunAdjustSize();
  // The text of toCaption or toPercent, inverted over the filled part unless UseFontColor.
  void DrawText(Canvas& canvas, const Rect& filled, const Rect& unfilled, const Rect& inner, TColor barColor);
  // The same, inverted over what is lit of the bar (the segments of a segmented bar).
  void DrawText(Canvas& canvas, const QRegion& lit, const Rect& inner, TColor barColor);
  // The text's set-up; nothing when there is no text or it was drawn whole in the font's colour.
  struct MeterText {
    QString text;
    unsigned format;
    unsigned enabled;
  };
  std::optional<MeterText> PrepareText(Canvas& canvas, const Rect& inner);
  // Whether the frame and the bar come from the style.
  bool UsesThemedFrame();

  void TextChanged() override;
  void BoundsChanged(int flags) override;
  void Loaded() override;
  void showEvent(QShowEvent* e) override;

 private:
  void RecomputePosition();

  int minValue_ = 0, maxValue_ = 100, userValue_ = 0;
  TOWDPercent position_ = 0;
  uint8_t delta_ = 1;
  TOWDMeterTextOptions optionsText_ = toNoText;
  TAlignment alignment_ = taCenter;
  TOWDMeterDirection direction_ = mdHorizontal;
  bool useFontColor_ = false;
  TOWD3DCaption font3D_;
  TOWDPercent lastDrawn_ = 0;
  bool drawing_ = false;
};
