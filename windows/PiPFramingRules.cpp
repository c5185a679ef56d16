/*
 * Turns the stored framing values into the geometry of a miniature, and pointer drags back into
 * values by inverting the same formulas. Redraw rebuilds geometry_, and the hit tests, cursors and
 * drags measure against that last result. Press settles which edges were hit and which part is
 * edited; Move then hands the pointer to MoveWindow or MoveImage, which report through Announce.
 * Announce does not redraw, so the picture follows a drag only once something calls Redraw, as Set
 * does.
 */
#include "windows/PiPFramingRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/Rounding.h"

namespace {

int R(double v) { return int(RoundHalfEven(v)); }

}  // namespace

PiPFramingRules::PiPFramingRules() { Redraw(); }

void PiPFramingRules::Set(PiPValue which, int32_t value) {
  values_[size_t(which)] = value;
  Redraw();
}

void PiPFramingRules::SetTabTypeOfPiP(TTabTypeOfPiP type) {
  tabType_ = type;
  Redraw();
}

void PiPFramingRules::SetSize(int width, int height) {
  width_ = width;
  height_ = height;
  Redraw();
}

void PiPFramingRules::Redraw() {
  PiPGeometry g;
  const double W = width_, H = height_;
  // The frame is a little under half the control, centred. For 410 by 205 it is about 200 by 100,
  // with Fx 105 and Fy 52.5.
  g.Fw = W / 2.05;
  g.Fh = H / 2.05;
  g.Fx = W / 2 - g.Fw / 2;
  g.Fy = H / 2 - g.Fh / 2;
  g.frame = {R(W / 2 - g.Fw / 2), R(H / 2 - g.Fh / 2), R(W / 2 + g.Fw / 2), R(H / 2 + g.Fh / 2)};

  g.hw = (g.Fw / 2) * Get(PiPValue::MaskHSIZ) / 255;
  g.hh = (g.Fh / 2) * Get(PiPValue::MaskVSIZ) / 255;
  // The position spreads over the room the window leaves in the frame. With Fw 200, hw 20 and Fx
  // 105, 0 touches the frame's left edge and 255 gives 160 + 20 + 105 = 285, whose right side is
  // the frame's 305.
  g.cx = (g.Fw - 2 * g.hw) * Get(PiPValue::MaskHPOS) / 255 + g.hw + g.Fx;
  g.cy = (g.Fh - 2 * g.hh) * Get(PiPValue::MaskVPOS) / 255 + g.hh + g.Fy;
  g.window = {R(g.cx - g.hw), R(g.cy - g.hh), R(g.cx + g.hw), R(g.cy + g.hh)};

  // The image's size comes before its position, so the slack is this drawing's.
  const bool noScale = Get(PiPValue::EFFNOSCAL) != 0;
  if (!noScale) {
    // Size 0 gives the window's own size; with coeff_ 2, 255 gives twice that.
    g.iw = 2 * g.hw * (1 + coeff_ * Get(PiPValue::PiPHSIZ) / 510);
    g.ih = 2 * g.hh * (1 + coeff_ * Get(PiPValue::PiPVSIZ) / 510);
  } else if (Get(PiPValue::OHSIZ) == 0 || Get(PiPValue::OVSIZ) == 0) {
    // No output size reported yet: the image is drawn at the window's size.
    g.iw = 2 * g.hw;
    g.ih = 2 * g.hh;
  } else {
    // At 1:1 the image follows its share of the output size. With W 410 and coeff_ 2, an image as
    // wide as OHSIZ gets 105 * 1.9 = 199.5, close to the frame's 200.
    g.iw = (W / 2 - g.Fw / 2) * Get(PiPValue::PIPIMGHSIZ) / Get(PiPValue::OHSIZ) * (coeff_ - 0.1);
    g.ih = (H / 2 - g.Fh / 2) * Get(PiPValue::PIPIMGVSIZ) / Get(PiPValue::OVSIZ) * (coeff_ - 0.1);
  }
  g.dW = g.iw - 2 * g.hw;
  g.dH = g.ih - 2 * g.hh;
  // The position moves the image back over the slack: 0 lines up the left edges, 255 the right
  // ones.
  g.x0 = (g.cx - g.hw) - Get(PiPValue::PiPHPOS) * g.dW / 255;
  g.y0 = (g.cy - g.hh) - Get(PiPValue::PiPVPOS) * g.dH / 255;
  if (!noScale) {
    g.image = {R(std::min(g.x0, g.cx - g.hw)), R(std::min(g.y0, g.cy - g.hh)), R(std::max(g.x0 + g.iw, g.cx + g.hw)),
               R(std::max(g.y0 + g.ih, g.cy + g.hh))};
  } else {
    g.image = {R(g.x0), R(g.y0), R(g.x0 + g.iw), R(g.y0 + g.ih)};
  }
  geometry_ = g;

  choiceShown_ = windowEdgeHit_ && imageEdgeHit_;
  if (choiceShown_ && !choiceFilled_) {
    choiceFilled_ = true;
    choiceSelected_ = tabType_ == TTabTypeOfPiP::top_Mask ? 0 : 1;
  }
  if (OnRedraw) OnRedraw();
}

PixelRect PiPFramingRules::ChoiceRect() const {
  const int left = geometry_.window.left + 40, top = geometry_.window.bottom - 36;
  return {left, top, left + kChoiceWidth, top + kChoiceHeight};
}

void PiPFramingRules::ChoiceClicked(int item) {
  choiceSelected_ = item;
  tabType_ = item == 0 ? TTabTypeOfPiP::top_Mask : TTabTypeOfPiP::top_PiP;
  Redraw();
}

// The bands reach 5 pixels either side of a line and leave the corners out, where the two edge
// tests would overlap.
bool PiPFramingRules::OnHorizontalEdge(const PixelRect& r, int x, int y) const {
  return x >= r.left + 5 && x <= r.right - 5 && (std::abs(y - r.top) <= 5 || std::abs(y - r.bottom) <= 5);
}

bool PiPFramingRules::OnVerticalEdge(const PixelRect& r, int x, int y) const {
  return y >= r.top + 5 && y <= r.bottom - 5 && (std::abs(x - r.left) <= 5 || std::abs(x - r.right) <= 5);
}

void PiPFramingRules::Press(ShiftState shift, int x, int y) {
  hintsShown_ = false;
  const PiPGeometry& g = geometry_;
  if (Get(PiPValue::EFFNOSCAL) == 0) {
    windowEdgeHit_ = OnHorizontalEdge(g.window, x, y) || OnVerticalEdge(g.window, x, y);
    imageEdgeHit_ = OnHorizontalEdge(g.image, x, y) || OnVerticalEdge(g.image, x, y);
  }
  const bool both = windowEdgeHit_ && imageEdgeHit_;
  // The image is tried first and the window second, so a press inside both ends on the window.
  // When both outlines were hit, choiceSelected_ decides instead.
  if (g.image.Grown(6).Contains(x, y)) {
    cursor_ = FramingCursor::crHandPoint;
    if (ExactlyLeft(shift) && (!both || choiceSelected_ == 1)) SetTabTypeOfPiP(TTabTypeOfPiP::top_PiP);
  }
  if (g.window.Grown(6).Contains(x, y) && cursor_ == FramingCursor::crHandPoint && ExactlyLeft(shift) &&
      (!both || choiceSelected_ == 0))
    SetTabTypeOfPiP(TTabTypeOfPiP::top_Mask);
  if (OnMouseDown) OnMouseDown(shift, x, y);
}

// The drag flags are left alone; a drag ends at the next Move for which ExactlyLeft is false.
void PiPFramingRules::Release() { hintsShown_ = true; }

void PiPFramingRules::Announce(PiPValue which, double value) {
  // Dragging past the end announces 255 once and then nothing, as 300 clamps to the value already
  // stored.
  const int32_t v = int32_t(std::clamp<int64_t>(RoundHalfEven(value), 0, 255));
  if (v == Get(which)) return;
  values_[size_t(which)] = v;
  if (OnValueChange) OnValueChange(which, v);
}

void PiPFramingRules::Move(ShiftState shift, int x, int y) {
  leaving_ = false;
  if (tabShow_) stripTimer_ = true;
  const PiPGeometry& g = geometry_;
  TWindowOrImage zone = TWindowOrImage::_None;
  if (g.window.Grown(6).Contains(x, y))
    zone = TWindowOrImage::_Window;
  else if (g.image.Grown(6).Contains(x, y))
    zone = TWindowOrImage::_Image;
  if (windowEdgeHit_ && imageEdgeHit_) {
    if (zone == TWindowOrImage::_Image && choiceSelected_ == 1) tabType_ = TTabTypeOfPiP::top_PiP;
    if (zone == TWindowOrImage::_Window && choiceSelected_ == 0) tabType_ = TTabTypeOfPiP::top_Mask;
  }
  const bool drag = ExactlyLeft(shift);
  if (!drag && OnMouseMoveChange) OnMouseMoveChange(zone, x, y);
  if (tabType_ == TTabTypeOfPiP::top_Mask)
    MoveWindow(drag, x, y);
  else
    MoveImage(drag, x, y);
}

// Three drags share one scheme. A branch is entered when the pointer is in its zone or its own
// flag is false, and only while the other two are armed, so a drag goes on after the pointer
// leaves the zone. Its first step clears the flag and records the grab, later steps announce
// values, and a move without the button arms it again.
void PiPFramingRules::MoveWindow(bool drag, int x, int y) {
  const PiPGeometry& g = geometry_;
  if ((Shrunk(g.window).Contains(x, y) || !moveArmed_) && vSizeArmed_ && hSizeArmed_) {
    cursor_ = FramingCursor::crHandPoint;
    if (!drag) {
      moveArmed_ = true;
    } else if (moveArmed_) {
      moveArmed_ = false;
      gx_ = x - g.cx;
      gy_ = y - g.cy;
    } else {
      // Inverse of the cx formula. With Fx 105, hw 20, Fw 200 and gx_ 5, x 170 gives 40 * 255 /
      // 160 = 63.75, stored as 64. A window as wide as the frame has no room to move, and the test
      // avoids dividing by 0.
      if (2 * g.hw - g.Fw != 0) Announce(PiPValue::MaskHPOS, (x - g.Fx - g.hw - gx_) * -255 / (2 * g.hw - g.Fw));
      if (2 * g.hh - g.Fh != 0) Announce(PiPValue::MaskVPOS, (y - g.Fy - g.hh - gy_) * -255 / (2 * g.hh - g.Fh));
    }
    return;
  }
  if ((OnHorizontalEdge(g.window, x, y) || !vSizeArmed_) && moveArmed_ && hSizeArmed_) {
    cursor_ = FramingCursor::crSizeNS;
    if (!drag) {
      vSizeArmed_ = true;
    } else if (vSizeArmed_) {
      vSizeArmed_ = false;
      vEdge_ = std::abs(y - g.window.top) <= 5 ? Edge::Low : Edge::High;
      // The centre at the moment of the grab; the size is the half height measured from it. With
      // Fh 100, a top edge pulled to 20 above the centre gives 20 * 510 / 100 = 102.
      vRef_ = vEdge_ == Edge::Low ? y + g.hh : y - g.hh;
    } else if (g.Fh != 0) {
      Announce(PiPValue::MaskVSIZ, (y - vRef_) * (vEdge_ == Edge::Low ? -510 : 510) / g.Fh);
    }
    return;
  }
  if ((OnVerticalEdge(g.window, x, y) || !hSizeArmed_) && moveArmed_ && vSizeArmed_) {
    cursor_ = FramingCursor::crSizeWE;
    if (!drag) {
      hSizeArmed_ = true;
    } else if (hSizeArmed_) {
      hSizeArmed_ = false;
      hEdge_ = std::abs(x - g.window.left) <= 5 ? Edge::Low : Edge::High;
      hRef_ = hEdge_ == Edge::Low ? x + g.hw : x - g.hw;
    } else if (g.Fw != 0) {
      Announce(PiPValue::MaskHSIZ, (x - hRef_) * (hEdge_ == Edge::Low ? -510 : 510) / g.Fw);
    }
    return;
  }
  const bool noScale = Get(PiPValue::EFFNOSCAL) != 0;
  if (!noScale && OnHorizontalEdge(g.image, x, y)) {
    cursor_ = FramingCursor::crSizeNS;
  } else if (!noScale && OnVerticalEdge(g.image, x, y)) {
    cursor_ = FramingCursor::crSizeWE;
  } else {
    if (cursor_ == FramingCursor::crDefault) hSizeArmed_ = true;
    cursor_ = FramingCursor::crDefault;
  }
}

void PiPFramingRules::MoveImage(bool drag, int x, int y) {
  const PiPGeometry& g = geometry_;
  const bool noScale = Get(PiPValue::EFFNOSCAL) != 0;
  // Hovering over the window's edges only shows that they are there.
  if (!choiceShown_ && moveArmed_ && vSizeArmed_ && hSizeArmed_) {
    if (OnHorizontalEdge(g.window, x, y)) {
      cursor_ = FramingCursor::crSizeNS;
      return;
    }
    if (OnVerticalEdge(g.window, x, y)) {
      cursor_ = FramingCursor::crSizeWE;
      return;
    }
  }
  if ((Shrunk(g.image).Contains(x, y) || !moveArmed_) && vSizeArmed_ && hSizeArmed_) {
    cursor_ = FramingCursor::crHandPoint;
    if (!drag) {
      moveArmed_ = true;
    } else if (moveArmed_) {
      moveArmed_ = false;
      gx_ = x - g.x0;
      gy_ = y - g.y0;
    } else {
      // Inverse of the x0 formula: an image starting 20 left of the window with a dW of 51 gives
      // 20 * 255 / 51 = 100. With less than a pixel of slack the position stays.
      if (g.dW >= 1) Announce(PiPValue::PiPHPOS, (x - g.cx + g.hw - gx_) * -255 / g.dW);
      if (g.dH >= 1) Announce(PiPValue::PiPVPOS, (y - g.cy + g.hh - gy_) * -255 / g.dH);
    }
    return;
  }
  // A size follows the pointer's distance from where it was grabbed.
  const double Hc = height_, Wc = width_;
  if ((OnHorizontalEdge(g.image, x, y) || !vSizeArmed_) && moveArmed_ && hSizeArmed_) {
    if (!noScale) cursor_ = FramingCursor::crSizeNS;
    // Only differences of v count, so the Hc / 2.05 term cancels out; the minus sign makes pulling
    // the top edge up enlarge the image.
    auto v = [&](int py) {
      return vEdge_ == Edge::Low ? (Hc / 2.05 - py) / vDivisor_ * 255 : py / vDivisor_ * 255;
    };
    if (!drag) {
      vSizeArmed_ = true;
    } else if (vSizeArmed_) {
      vSizeArmed_ = false;
      vEdge_ = std::abs(y - g.image.top) <= 5 ? Edge::Low : Edge::High;
      vDivisor_ = vEdge_ == Edge::Low ? g.image.bottom : Hc - g.image.top;
      vGrabSize_ = Get(PiPValue::PiPVSIZ);
      if (vDivisor_ > 0) vRef_ = v(y);
    } else if (vDivisor_ > 0) {
      // With height_ 205 and an image top of 50, pulling the bottom edge down 31 pixels adds 31 /
      // 155 * 255 = 51 to the grabbed size.
      Announce(PiPValue::PiPVSIZ, vGrabSize_ - (vRef_ - v(y)));
    }
    return;
  }
  if ((OnVerticalEdge(g.image, x, y) || !hSizeArmed_) && moveArmed_ && vSizeArmed_) {
    if (!noScale) cursor_ = FramingCursor::crSizeWE;
    auto v = [&](int px) {
      return hEdge_ == Edge::Low ? (Wc / 2.05 - px) / hDivisor_ * 255 : px / hDivisor_ * 255;
    };
    if (!drag) {
      hSizeArmed_ = true;
    } else if (hSizeArmed_) {
      hSizeArmed_ = false;
      hEdge_ = std::abs(x - g.image.left) <= 5 ? Edge::Low : Edge::High;
      hDivisor_ = hEdge_ == Edge::Low ? g.image.right : Wc - g.image.left;
      hGrabSize_ = Get(PiPValue::PiPHSIZ);
      if (hDivisor_ > 0) hRef_ = v(x);
    } else if (hDivisor_ > 0) {
      Announce(PiPValue::PiPHSIZ, hGrabSize_ - (hRef_ - v(x)));
    }
    return;
  }
  cursor_ = FramingCursor::crDefault;
  moveArmed_ = true;
}

void PiPFramingRules::SetControlRect(int left, int top) {
  controlLeft_ = left;
  controlTop_ = top;
}

// At offset_ 0 the strip lies just outside the control, and growing values slide it over the
// control's area. For tpTop with controlTop_ 29 it spans 4 to 29 at offset 0, and 29 to 54 at 25.
PixelRect PiPFramingRules::StripRect() const {
  const int t = kStripThickness, o = offset_;
  switch (tabPos_) {
    case TTabPosition::tpTop:
      return {controlLeft_, controlTop_ - t + o, controlLeft_ + width_, controlTop_ + o};
    case TTabPosition::tpBottom:
      return {controlLeft_, controlTop_ + height_ - o, controlLeft_ + width_, controlTop_ + height_ - o + t};
    case TTabPosition::tpLeft:
      return {controlLeft_ - t + o, controlTop_, controlLeft_ + o, controlTop_ + height_};
    case TTabPosition::tpRight:
      return {controlLeft_ + width_ - o, controlTop_, controlLeft_ + width_ - o + t, controlTop_ + height_};
  }
  return {};
}

// Leaving adds 2 a tick while offset_ is at most 25, so the strip goes from 0 to 26 in 13 ticks,
// then the timer stops. Coming back takes 2 off until 0. Move is what clears leaving_ and starts
// the timer again.
void PiPFramingRules::StripTick(int px, int py) {
  const int s = kStripThickness;
  if (leaving_) {
    if (!tabStop_) {
      if (offset_ <= s && cursor_ == FramingCursor::crDefault)
        offset_ += 2;
      else
        stripTimer_ = false;
    }
  } else if (offset_ < 1) {
    const PixelRect strip = StripRect();
    // Strip and control count as one area, so crossing between them does not start the slide.
    const PixelRect covered{std::min(controlLeft_, strip.left), std::min(controlTop_, strip.top),
                            std::max(controlLeft_ + width_, strip.right), std::max(controlTop_ + height_, strip.bottom)};
    if (!covered.Contains(px, py)) leaving_ = true;
  } else {
    offset_ -= 2;
  }
}

void PiPFramingRules::TabChanged(int tab) {
  SetTabTypeOfPiP(tab == 0 ? TTabTypeOfPiP::top_Mask : TTabTypeOfPiP::top_PiP);
  if (OnTabChange) OnTabChange(tabType_);
}
