/*
 * Sizes and paints a caption together with a glyph from an image list, inside a bevel. The three
 * settings objects owned by the label report edits through OnChange, and the handlers set in the
 * constructor turn these into Redraw. AdjustSize and Paint share TextFormat and StatusBarOffset,
 * so text is measured with the same wrapping and prefix rules it is drawn with.
 */
#include "widgets/core/OWDCustomGlyphLabel.h"

#include <algorithm>

#include "widgets/core/Bitmap.h"
#include "widgets/core/OWDCustomStatusBar.h"
#include "widgets/core/OWDGraph.h"
#include "widgets/core/OWDImageList.h"

TOWDCustomGlyphLabel::TOWDCustomGlyphLabel(QWidget* parent) : TOWDBaseLabel(parent) {
  font3D_.OnChange = [this](Persistent*) { Redraw(); };
  bevel_.OnChange = [this](Persistent*) { Redraw(); };
  alignment_.OnChange = [this](Persistent*) { Redraw(); };
  // Opens AdjustSize, which returns early while this is false, so no automatic sizing happens
  // before the handlers are in place.
  ready_ = true;
}

TOWDCustomGlyphLabel::~TOWDCustomGlyphLabel() {
  AsComponent()->Destroying();
  // The handlers capture this, so they are cut before the members are torn down.
  font3D_.OnChange = nullptr;
  bevel_.OnChange = nullptr;
  alignment_.OnChange = nullptr;
}

unsigned TOWDCustomGlyphLabel::TextFormat() const {
  unsigned format = MultiLine() ? DT_WORDBREAK : DT_SINGLELINE;
  if (!ShowAccelChar()) format |= DT_NOPREFIX;
  return format;
}

int TOWDCustomGlyphLabel::StatusBarOffset() const {
  const auto* bar = dynamic_cast<const TOWDCustomStatusBar*>(parentWidget());
  return bar ? bar->ExtraTextOffset() : 0;
}

void TOWDCustomGlyphLabel::AdjustSize() {
  if (!ready_ || !AutoSize() || IsLoading() || Align() != alNone) return;
  // An empty caption measures nothing and takes no spacing.
  int tw = 0, th = 0;
  if (!Caption().isEmpty()) {
    Rect r = ClientRect();
    // Wrapped text is measured within the current client width; a single line may use WidthLimit()
    // when that is larger.
    r = {0, 0, std::max(r.Width(), MultiLine() ? r.Width() : WidthLimit()), 0};
    OWDMeasureText(Font(), Caption(), &font3D_, MultiLine(), ShowAccelChar(), 0, TextFormat(), r);
    tw = r.Width();
    th = r.Height();
  }
  th += StatusBarOffset();
  int iw = 0, ih = 0;
  if (ImageList() && !IsImageMissing()) {
    const Rect image = ImageList()->GetImageRect(ListIndex(), ImageIndex());
    iw = image.Width();
    ih = image.Height();
  }
  const int spacing = tw > 0 && iw > 0 ? alignment_.Spacing() : 0;
  int w, h;
  // Values up to taRightTop put text and glyph side by side, the others stack them. Text of 60x14,
  // a 16x16 glyph and spacing 4 give 80x16 side by side and 60x34 stacked.
  if (alignment_.AlignText2Glyph() <= taRightTop) {
    w = tw + iw + spacing;
    h = std::max(th, ih);
  } else {
    h = th + ih + spacing;
    w = std::max(tw, iw);
  }
  // The bevel counts twice, once for each opposite edge; the layout offset counts once.
  w += alignment_.OffsetX() + 2 * bevel_.GetTotalWidth();
  h += alignment_.OffsetY() + 2 * bevel_.GetTotalWidth();
  SetBounds(Left(), Top(), w, h);
}

void TOWDCustomGlyphLabel::Paint(Canvas& canvas) {
  if (IsLoading()) return;
  PaintScope scope(canvas);
  if (!Transparent()) FillPlain(canvas);
  Rect r = ClientRect();
  r.Bottom += StatusBarOffset();
  if (bevel_.GetTotalWidth() != 0) {
    Rect inner;
    bevel_.PaintBevel(canvas, r, Transparent() || bevel_.BorderColor() != Color(), inner);
    r = inner;
  }
  // The hidden phase of a blink shows the background and the bevel only.
  if (!BlinkVisible()) return;
  Bitmap glyph;
  // Without an image the bitmap stays empty, and that keeps the transparent colour lookup below
  // from going through a null ImageList().
  if (ImageList() && !IsImageMissing()) ImageList()->GetBitmap(ListIndex(), ImageIndex(), &glyph);
  canvas.SetFont(Font());
  Rect glyphRect;
  OWDDrawGlyphText(canvas, Caption(), TextFormat(), Enabled() ? 2u : 0u, r, {&glyph, nullptr, {}}, true,
                   glyph.Empty() ? clNone : ImageList()->GetTransparentColor(ListIndex(), ImageIndex()), nullptr, &alignment_, MultiLine(),
                   &font3D_, textRect_, glyphRect);
}
