/*
 * Works out how much room a frame takes and paints it, in one of four modes. Recalculate turns the
 * settings into a near and a far width, which the layout reads without painting. PaintBevel works
 * from the outside inwards on one rectangle and hands back what is left of it.
 */
#include "widgets/core/OWDBevel.h"

namespace {

// Frame styles take one pixel more than their width: bvFrameRaised with width 2 gives 3, while
// bvNone and bvShadow give 0 whatever the width.
int StyleWidth(TOWDBevelStyle style, int width) {
  if (style == bvNone || style == bvShadow) return 0;
  return width + (style == bvFrameLowered || style == bvFrameRaised ? 1 : 0);
}

}  // namespace

void TOWDBevel::Recalculate() {
  switch (mode_) {
    case bmCustom:
      if (styleOuter_ == bvShadow) {
        totalWidth_ = widthInner_ + borderInnerWidth_;
      } else {
        // A border of 2, an inner border of 1, an outer bvFrameRaised of width 1 and no inner
        // style give 2 + 1 + 2 + 0 = 5.
        totalWidth_ = borderWidth_ + borderInnerWidth_ + StyleWidth(styleOuter_, widthOuter_) + StyleWidth(styleInner_, widthInner_);
      }
      break;
    case bmStandard: totalWidth_ = OWDBorderStyleWidth(standardStyle_) + borderInnerWidth_; break;
    case bmEdge: totalWidth_ = (borderSides_ ? 2 : 0) + borderInnerWidth_; break;
    case bmWindows: totalWidth_ = windowsZeroWidth_ ? 0 : borderInnerWidth_ + 2; break;
  }
  // Only the shadow case is uneven, because the shadow lies on the bottom and right: widths of 1
  // inner and 3 outer give 1 on the near sides and 4 on the far ones.
  farWidth_ = ShadowCase() ? widthInner_ + widthOuter_ + borderInnerWidth_ : totalWidth_;
}

Rect TOWDBevel::GetInnerRect(const Rect& r) const {
  if (ShadowCase()) {
    // With those widths and no inner border, {0, 0, 100, 50} leaves {1, 1, 96, 46}.
    const int near = widthInner_ + borderInnerWidth_, far = widthInner_ + widthOuter_ + borderInnerWidth_;
    return {r.Left + near, r.Top + near, r.Right - far, r.Bottom - far};
  }
  return {r.Left + totalWidth_, r.Top + totalWidth_, r.Right - totalWidth_, r.Bottom - totalWidth_};
}

void TOWDBevel::PaintBevel(Canvas& canvas, const Rect& r, bool noFill, Rect& inner) const {
  inner = r;
  // inner is already set to the whole rectangle. A bmWindows bevel with windowsZeroWidth_ also
  // leaves here, so neither its frame nor its inner border is drawn.
  if (totalWidth_ == 0 && farWidth_ == 0) return;
  PaintScope scope(canvas);
  Rect R = r;
  // Draws count one-pixel frames, each inside the last. With noFill nothing is drawn but the space
  // is still taken: 3 rings turn {0, 0, 20, 20} into {3, 3, 17, 17}.
  auto rings = [&](int count) {
    if (noFill) {
      R = {R.Left + count, R.Top + count, R.Right - count, R.Bottom - count};
      return;
    }
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(borderColor_);
    for (int i = 0; i < count; ++i) {
      canvas.FrameRect(R);
      R = {R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
    }
  };
  switch (mode_) {
    case bmCustom:
      if (styleOuter_ == bvShadow) {
        // The shadow's uncovered corners take the canvas brush colour.
        OWDDrawShadowFrame(canvas, R, borderColor_, noFill, widthInner_, widthOuter_, canvas.Brush().Color(), shadowColor_);
      } else {
        OWDDrawBevelFrame(canvas, R, styleOuter_, widthOuter_, shadowColor_, lightColor_);
        rings(borderWidth_);
        OWDDrawBevelFrame(canvas, R, styleInner_, widthInner_, shadowColor_, lightColor_);
      }
      break;
    case bmStandard: OWDDrawFrameStyle(canvas, R, standardStyle_); break;
    case bmEdge:
      if (borderSides_) {
        // Indexed by edgeStyle_, so the order must match TOWDEdgeStyle.
        static constexpr unsigned kEdges[] = {BDR_RAISEDINNER, BDR_RAISEDOUTER, BDR_SUNKENINNER, BDR_SUNKENOUTER,
                                              EDGE_BUMP,       EDGE_ETCHED,     EDGE_RAISED,     EDGE_SUNKEN};
        unsigned sides = 0;
        if (borderSides_ & fsBottom) sides |= BF_BOTTOM;
        if (borderSides_ & fsTop) sides |= BF_TOP;
        if (borderSides_ & fsRight) sides |= BF_RIGHT;
        if (borderSides_ & fsLeft) sides |= BF_LEFT;
        Rect e = R;
        canvas.DrawEdge(e, kEdges[edgeStyle_], sides);
        // Only sides without an edge are inset here, so the region between R and this rectangle is
        // just their margins. With all four sides on there is none, and the fill is skipped.
        const Rect in{R.Left + (sides & BF_LEFT ? 0 : 2), R.Top + (sides & BF_TOP ? 0 : 2),
                      R.Right - (sides & BF_RIGHT ? 0 : 2), R.Bottom - (sides & BF_BOTTOM ? 0 : 2)};
        if (!noFill && sides != BF_RECT) {
          const std::optional<QRegion> saved = canvas.ClipRgn();
          const QRegion margins = Canvas::FrameRegion(R, in);
          // Intersecting with the earlier clip keeps the fill inside what the caller allowed; the
          // earlier clip is put back afterwards.
          canvas.SelectClipRgn(saved ? saved->intersected(margins) : margins);
          canvas.FillRect(R);
          canvas.SelectClipRgn(saved);
        }
        R = {R.Left + (sides & BF_LEFT ? 2 : 0), R.Top + (sides & BF_TOP ? 2 : 0), R.Right - (sides & BF_RIGHT ? 2 : 0),
             R.Bottom - (sides & BF_BOTTOM ? 2 : 0)};
      }
      break;
    case bmWindows: OWDDrawFrameStyle(canvas, R, lsLoweredExt); break;
  }
  // The inner border comes last in every mode, which is why each width formula adds
  // borderInnerWidth_.
  rings(borderInnerWidth_);
  inner = R;
}

void TOWDBevel::Assign(const Persistent* source) {
  if (auto* s = dynamic_cast<const TOWDBevel*>(source)) {
    BeginUpdate();
    styleInner_ = s->styleInner_;
    styleOuter_ = s->styleOuter_;
    widthInner_ = s->widthInner_;
    widthOuter_ = s->widthOuter_;
    borderColor_ = s->borderColor_;
    borderInnerWidth_ = s->borderInnerWidth_;
    borderWidth_ = s->borderWidth_;
    borderSides_ = s->borderSides_;
    edgeStyle_ = s->edgeStyle_;
    lightColor_ = s->lightColor_;
    mode_ = s->mode_;
    shadowColor_ = s->shadowColor_;
    standardStyle_ = s->standardStyle_;
    // The copied fields bypassed Set, so the widths must be derived anew before the update ends.
    // windowsZeroWidth_ is not copied, and the target's own value counts here.
    Recalculate();
    EndUpdate(true);
    return;
  }
  TOWDObject::Assign(source);
}

std::string TOWDBevel::GetSetStr() const {
  static const char* const kWords[] = {"Custom style", "Standard style", "Edged style", "Windows style"};
  // The mode's value is the table index; a value past bmWindows gives "{}".
  return std::string("{") + (mode_ <= bmWindows ? kWords[mode_] : "") + "}";
}
