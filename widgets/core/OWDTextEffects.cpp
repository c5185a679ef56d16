/*
 * Places a caption's characters one by one along an outline, sizing, turning and shifting each,
 * and draws them with optional depth and shadow copies. Measuring and drawing share FigureRun: a
 * pass without drawing sums the advances, FigureBox turns that width and the figure height into
 * the rotated extent, and drawing then makes a second pass from the start point derived from it.
 * Each pass takes a fresh FigureRun, because the advance sum is not reset and the canvas font is
 * left at the last character's.
 */
#include "widgets/core/OWDTextEffects.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "common/Rounding.h"
#include "widgets/core/OWDFXCaption.h"

namespace {

using Kind = TOWDTransLabelTypes;
using I = int64_t;

constexpr double kPi = std::numbers::pi;
// Positions are kept within this band so that huge factors and depths never overflow.
constexpr I kBand = I(1) << 40;

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
I Round(double v) { return std::clamp<I>(RoundHalfEven(v), -kBand, kBand); }
// Two values inside the band add up to at most 2^41 in size, so sums can be formed first and
// clamped afterwards.
I Sat(I v) { return std::clamp<I>(v, -kBand, kBand); }
// Half the int range, so that two results can still be added without overflow.
int ToInt(I v) { return int(std::clamp<I>(v, std::numeric_limits<int>::min() / 2, std::numeric_limits<int>::max() / 2)); }

// The outlines whose automatic turn in Char follows a half circle; tmWave has its own turn there.
bool Curved(Kind k) {
  switch (k) {
    case Kind::tmHalfcircle: case Kind::tmEnterprise: case Kind::tmHalfmoon: case Kind::tmLNoseUp:
    case Kind::tmLNoseDown: case Kind::tmRNoseUp: case Kind::tmRNoseDown:
      return true;
    default:
      return false;
  }
}

// Runs the per-character routine over the caption, measuring only or drawing.
class FigureRun {
 public:
  // The figure is held by reference and must outlive the run.
  FigureRun(Canvas& canvas, const TOWDTextFigure& f, bool draw, bool mask)
      : canvas_(canvas), f_(f), draw_(draw), mask_(mask) {
    text_ = f.caption;
    if (f.invertCaption) std::reverse(text_.begin(), text_.end());
    // The font has to be selected before the height is taken, and MeasureLargest later relies on
    // it too. FigureHeight comes last in the constructor because it reads T_ and F_.
    canvas_.SetFont(*f.font);
    T_ = canvas_.TextHeight(f.caption);
    angle_ = f.fontFX ? f.fontFX->Angle() : 0;
    phi_ = angle_ * kPi / 180.0;
    n_ = int(text_.size());
    S_ = f.font->Size();
    m_ = S_ / 4;
    F_ = f.factor;
    FigureHeight();
  }

  I Height() const { return H_; }
  I Baseline() const { return B_; }
  // Sum of the characters' advances.
  I Width() {
    I x = 0, y = 0;
    Run(x, y);
    return advanceSum_;
  }
  void Run(I& x, I& y) {
    // Must precede the loop, since Char replaces the canvas font with one sized for its own
    // character.
    MeasureLargest();
    for (int i = 1; i <= n_; ++i) Char(i, text_[i - 1], x, y);
  }
  void SetClip(const Rect& area) { area_ = area; }

 private:
  // Sets the unrotated box height H_ and the baseline's distance B_ from the bottom of the box.
  // For tmWave with T_ 20 and F_ 5, H_ is 20 + 1 = 21, S is 5 / 10 = 0 in integers, and B_ is 0 +
  // 20 / 4 = 5.
  void FigureHeight() {
    I S = 0;
    switch (f_.transform) {
      case Kind::tmWave:
        H_ = T_ + Round(F_ / 5.0), S = F_ / 10;
        break;
      case Kind::tmHalfcircle: case Kind::tmEnterprise: case Kind::tmLNoseUp: case Kind::tmLNoseDown:
      case Kind::tmRNoseUp: case Kind::tmRNoseDown: case Kind::tmHalfmoon:
        H_ = T_ + Round(F_ / 10.0);
        if (f_.transform == Kind::tmLNoseUp || f_.transform == Kind::tmRNoseUp || f_.transform == Kind::tmHalfmoon)
          S = F_ / 10;
        break;
      case Kind::tmArrow:
        H_ = T_ + Round(F_ / 10.0);
        break;
      default:
        H_ = T_;
        break;
    }
    B_ = S + T_ / 4;
    if (f_.attributes & taPerspective) {
      H_ = Sat(H_ + f_.perspectiveDepth);
      // Bird copies run downwards from the character, so their depth has to fit below the
      // baseline; frog copies run upwards and add to the height alone.
      if (f_.perspective == tpBird) B_ = Sat(B_ + f_.perspectiveDepth);
    }
    if (f_.fontFX) {
      const TOWDThreeDStyle style = f_.fontFX->Style();
      if (style == tdSunkenShadow || style == tdRaisedShadow || style == tdShadow) H_ += f_.fontFX->ShadowDepth();
      // This style's copy lies below the character, so the baseline rises by the same amount.
      if (style == tdShadow) B_ += f_.fontFX->ShadowDepth();
    }
  }

  void MeasureLargest() {
    widest_ = tallest_ = 0;
    for (QChar c : text_) {
      const QSize e = canvas_.TextExtent(QString(c));
      widest_ = std::max(widest_, e.width());
      tallest_ = std::max(tallest_, e.height());
    }
  }

  // The font size of character i, counted from 1, before Char applies its lower limit. With S 40,
  // m 10 and three characters, stairs gives 40, 30, 20 and invStairs 20, 30, 40. With four
  // characters enterprise gives 20, 40, 20, 0.
  I CharSize(int i) const {
    const int n = n_, S = S_, m = m_;
    const double dn = n;
    auto stairs = [&] { return Round((S - m) / dn * (n + 1 - i) + m); };
    auto invStairs = [&] { return Round((S - m) / dn * i + m); };
    auto enterprise = [&] { return i <= n / 2 ? Round(2.0 * S / dn * i) : Round(2.0 * S / dn * (n - i)); };
    // Either half can exceed S: with S 40, m 10 and four characters, tmChair gives 50, 42, 42, 50,
    // while tmBuckled swaps the halves and gives 28, 36, 36, 28.
    auto chair = [&](bool upper) {
      return upper ? 2 * Round((S - m) / (2 * dn) * i + m) : 2 * Round((S - m) / (2 * dn) * (n + 1 - i) + m);
    };
    switch (f_.transform) {
      case Kind::tmEnterprise: case Kind::tmHalfmoon: return enterprise();
      case Kind::tmStairs: case Kind::tmSpeaker: case Kind::tmRNoseUp: case Kind::tmRNoseDown: return stairs();
      case Kind::tmInvStairs: case Kind::tmInvSpeaker: case Kind::tmLNoseUp: case Kind::tmLNoseDown: return invStairs();
      case Kind::tmChair: return chair(i > n / 2);
      case Kind::tmBuckled: return chair(i <= n / 2);
      // Shrinks towards the middle, but not below m: S 40 and four characters give 40, 30, 30, 40.
      case Kind::tmFly: {
        const I s = i <= n / 2 ? S - Round(S / dn * (i - 1)) : S - Round(S / dn * (n - i));
        return std::max<I>(s, m);
      }
      case Kind::tmCube:
        return i <= n / 2 ? S / 3 + Round((S - S / 3.0) / (dn / 2) * (i - 1))
                          : S / 3 + Round((S - S / 3.0) / (dn / 2) * (n - i));
      default: return S;
    }
  }

  void Char(int i, QChar c, I& x, I& y) {
    const Kind k = f_.transform;
    const double F = F_;
    // A single character stands at the outline's start.
    const double theta = n_ > 1 ? kPi / (n_ - 1) * (i - 1) : 0.0;
    const int base = 10 * angle_;
    // E is in tenths of a degree. Automatic turning replaces the font's own escapement, while the
    // fixed toggle is added to whichever value is in force. On a curved outline the extra turn
    // runs from +10 degrees at the first character to -10 at the last.
    I E = f_.font->Escapement();
    if (f_.attributes & taAutoToggled) {
      E = base;
      if (Curved(k)) E += Round(std::cos(theta) * 100);
      if (k == Kind::tmWave) E += Round(std::cos(double(i)) * F);
    }
    if (f_.attributes & taToggled) E += 10 * I(f_.toggle);

    // m is the size floor: no character vanishes at size 0 (the last of a half circle).
    const I s = std::max<I>(CharSize(i), std::max(m_, 1));
    const double cphi = std::cos(phi_), sphi = std::sin(phi_);
    // Offsets go into px and py only; x and y stay on the straight baseline, so one character's
    // shift is not carried to the next.
    I px = x, py = y;
    // Shifts along the text direction, not across it. At angle 0 only px changes: amount 1 with F
    // 50 moves it by 5.
    auto along = [&](double sign, double amount) {
      px = Sat(x + sign * Round(amount * cphi * F / 10));
      py = Sat(y - sign * Round(amount * sphi * F / 10));
    };
    switch (k) {
      case Kind::tmWave: along(1, std::sin(double(i))); break;
      case Kind::tmHalfcircle: case Kind::tmEnterprise: case Kind::tmLNoseDown: case Kind::tmRNoseDown:
        along(1, std::sin(theta));
        break;
      case Kind::tmHalfmoon: case Kind::tmLNoseUp: case Kind::tmRNoseUp: along(-1, std::sin(theta)); break;
      case Kind::tmArrow:
        // Rises and falls in steps of F, whatever the angle: five characters with F 5 are lifted
        // by 5, 10, 10, 5 and 0.
        py = Sat(y - Round(double(double(n_) / i > 2 ? i : n_ - i) * F));
        break;
      case Kind::tmSpeaker: case Kind::tmInvSpeaker: case Kind::tmFly: case Kind::tmCube: {
        // Raised across the line by half the size difference, so that smaller characters
        // stay centred on it.
        const I d = (S_ - s) / 2;
        px = Sat(x - Round(sphi * double(d)));
        py = Sat(y - Round(cphi * double(d)));
        break;
      }
      default: break;
    }

    ::Font charFont;
    // Works on a copy, so the figure's font keeps its size and escapement. The copy must be
    // selected before the extent is measured below.
    charFont.Assign(f_.font);
    charFont.SetSize(int(std::clamp<I>(s, 1, 4096)));
    charFont.SetEscapement(ToInt(E));
    canvas_.SetFont(charFont);

    QSize extent(widest_, tallest_);
    // Equal spacing is limited to the two outlines that keep every character at size S, as widest_
    // and tallest_ were measured at that size.
    if (!((f_.attributes & taEqualLetters) && (k == Kind::tmWave || k == Kind::tmNone)))
      extent = canvas_.TextExtent(QString(c));
    I advance = extent.width();
    if (f_.attributes & taPerspective) advance = Sat(advance + f_.perspectiveDepth);
    // A character turned against the baseline is moved across the line, downwards at angle 0, by
    // the sine of its relative turn times height / 2.5. A 10 degree turn at height 40 gives 2.78,
    // rounded to 3.
    if (E != base) {
      const double a = (double(E) / 10 - angle_) * kPi / 180 + kPi / 2;
      const I shift = std::abs(Round(std::cos(a) * extent.height() / 2.5));
      px = Sat(px + Round(sphi * double(shift)));
      py = Sat(py + Round(cphi * double(shift)));
    }
    advanceSum_ = Sat(advanceSum_ + advance);
    if (draw_) DrawChar(c, px, py, std::max(extent.width(), extent.height()));
    x = Sat(x + Round(cphi * double(advance)));
    y = Sat(y - Round(sphi * double(advance)));
  }

  // Draws a copy when it can land on the drawing area.
  void Copy(QChar c, I x, I y, I reach, TColor color) {
    // Passing this test also keeps x and y near the area, so the casts to int below do not cut off
    // a far position.
    if (x + reach < area_.Left || x - reach > area_.Right || y + reach < area_.Top || y - reach > area_.Bottom) return;
    canvas_.SetTextColor(mask_ ? clBlack : color);
    canvas_.ExtTextOut(int(x), int(y), QString(c));
  }

  // Later copies cover earlier ones: depth first, then shadow and light, and the character itself
  // last.
  void DrawChar(QChar c, I x, I y, int size) {
    const I reach = I(size) * 2 + 2;
    if (f_.attributes & taPerspective) {
      // Only the copies that can reach the area are drawn; the rest fall outside it.
      const I depth = f_.perspectiveDepth;
      const I dir = f_.perspective == tpFrog ? -1 : 1;
      I first = 1, last = depth;
      if (dir > 0) {
        first = std::max<I>(first, area_.Top - reach - y);
        last = std::min<I>(last, area_.Bottom + reach - y);
      } else {
        first = std::max<I>(first, y - area_.Bottom - reach);
        last = std::min<I>(last, y - area_.Top + reach);
      }
      for (I k = first; k <= last; ++k) Copy(c, x, y + dir * k, reach, clBlack);
    }
    if (const TOWDFxCaption* fx = f_.fontFX) {
      const I L = fx->LightDepth(), D = fx->ShadowDepth();
      const TColor light = fx->LightColor(), shadow = fx->ShadowColor();
      // Light goes down and right for sunken styles, up and left for raised ones. With D 4 and L
      // 1, tdSunkenShadow puts the shadow at -5 and the light at +1, tdRaisedShadow at +3 and -1.
      switch (fx->Style()) {
        case tdSunken: Copy(c, x + L, y + L, reach, light); break;
        case tdRaised: Copy(c, x - L, y - L, reach, light); break;
        case tdSunkenShadow: case tdPColorSunken:
          Copy(c, x - D - L, y - D - L, reach, shadow);
          Copy(c, x + L, y + L, reach, light);
          break;
        case tdRaisedShadow: case tdPColorRaised:
          Copy(c, x + D - L, y + D - L, reach, shadow);
          Copy(c, x - L, y - L, reach, light);
          break;
        case tdShadow: Copy(c, x + D, y + D, reach, shadow); break;
        default: break;
      }
    }
    Copy(c, x, y, reach, f_.font->Color());
  }

  Canvas& canvas_;
  const TOWDTextFigure& f_;
  bool draw_, mask_;
  QString text_;
  // T_ is the caption's height in the figure's font, without any outline or effect.
  I T_ = 0, H_ = 0, B_ = 0;
  int angle_ = 0;
  double phi_ = 0;
  int n_ = 0, S_ = 0, m_ = 0, F_ = 0;
  int widest_ = 0, tallest_ = 0;
  I advanceSum_ = 0;
  Rect area_;
};

struct Box {
  double minX, minY, maxX, maxY;
};

// The rotated figure box's extent around its top-left corner.
Box FigureBox(double w, double h, int angle) {
  const double a = angle * kPi / 180.0;
  // u runs along the width and v down the height, with y growing downwards. A 100 x 20 box at 90
  // degrees spans 0..20 in x and -100..0 in y.
  const double ux = std::cos(a), uy = -std::sin(a), vx = std::sin(a), vy = std::cos(a);
  const double xs[] = {0, w * ux, w * ux + h * vx, h * vx}, ys[] = {0, w * uy, w * uy + h * vy, h * vy};
  return {*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4), *std::max_element(xs, xs + 4),
          *std::max_element(ys, ys + 4)};
}

}  // namespace

void OWDDrawTextFigure(Canvas& canvas, const Rect& r, const TOWDTextFigure& figure, bool maskOnly) {
  if (figure.caption.isEmpty() || !figure.font) return;
  PaintScope scope(canvas);
  // Every y passed on by the run is a baseline, so characters of different sizes stand on one
  // line.
  const unsigned oldAlign = canvas.SetTextAlign(TA_BASELINE);
  const int oldExtra = canvas.CharExtra();
  canvas.SetTextCharacterExtra(figure.fontFX ? figure.fontFX->Tracing() : 0);
  canvas.Brush().SetStyle(bsClear);

  FigureRun measure(canvas, figure, false, maskOnly);
  const I w = measure.Width(), h = measure.Height();
  const int angle = figure.fontFX ? figure.fontFX->Angle() : 0;
  const Box box = FigureBox(double(w), double(h), angle);
  // The box starts at the rectangle's top-left, moved right by any overhang on the left and
  // kept within the rectangle's height.
  I left = r.Left - Round(box.minX);
  I top = r.Top - Round(box.minY);
  const double a = angle * kPi / 180.0;
  // The distance from the box top to the baseline, walked along the rotated height direction. With
  // height 21 and baseline 5 at angle 0, y becomes top + 16.
  const I down = h - measure.Baseline();
  I x = Sat(left + Round(std::sin(a) * double(down)));
  I y = Sat(top + Round(std::cos(a) * double(down)));
  if (figure.fontFX) {
    const TOWDThreeDStyle style = figure.fontFX->Style();
    if (style == tdSunkenShadow || style == tdRaisedShadow) {
      x = Sat(x + Round(std::cos(a) * figure.fontFX->ShadowDepth()));
      y = Sat(y - Round(std::sin(a) * figure.fontFX->ShadowDepth()));
    }
  }
  FigureRun run(canvas, figure, true, maskOnly);
  // Copies are tested against the whole canvas, not r, so a figure larger than r is not cut off
  // here.
  run.SetClip({0, 0, canvas.Width(), canvas.Height()});
  run.Run(x, y);

  canvas.SetTextAlign(oldAlign);
  canvas.SetTextCharacterExtra(oldExtra);
  canvas.SetFont(*figure.font);
}

// Takes the same measuring pass as OWDDrawTextFigure on a canvas of its own, so no target is
// needed. A 100 x 20 figure at 90 degrees measures 20 x 100.
QSize OWDMeasureTextFigure(const TOWDTextFigure& figure) {
  if (figure.caption.isEmpty() || !figure.font) return {0, 0};
  ImageCanvas canvas;
  canvas.SetTextCharacterExtra(figure.fontFX ? figure.fontFX->Tracing() : 0);
  FigureRun measure(canvas, figure, false, false);
  const I w = measure.Width(), h = measure.Height();
  const Box box = FigureBox(double(w), double(h), figure.fontFX ? figure.fontFX->Angle() : 0);
  return {ToInt(Round(box.maxX - box.minX)), ToInt(Round(box.maxY - box.minY))};
}
