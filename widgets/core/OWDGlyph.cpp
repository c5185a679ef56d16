/*
 * Turns a button's bitmap or icon into one image per button state, kept as slots of masked strips
 * shared through a process-wide cache, and draws the image beside a caption. Drawing asks
 * GetImageIndex for a slot, and that makes the image on first use. A change of bitmap, cell count,
 * style or system colours goes through Release, which gives the slots back so that the next draw
 * makes them again. The cache pointer and the glyph count are plain globals without a lock.
 */
#include "widgets/core/OWDGlyph.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>

#include "widgets/core/OWDGraph.h"

namespace {

TOWDGlyphCache* theCache = nullptr;
int glyphCount = 0;

}  // namespace

TOWDGlyphCache* OWDGlyphCache() { return theCache; }

TOWDGlyphList::TOWDGlyphList(int width, int height, double ratio) : TOWDImageListItem(nullptr, width, height) {
  stripRatio_ = ratio;
  SetMasked(true);
}

// Leaves useCount_ alone; AddGlyph counts the slot. With used_ = {true, false, true} it gives slot
// 1; with no free entry it appends and grows used_ to match.
int TOWDGlyphList::AllocSlot() {
  const auto it = std::find(used_.begin(), used_.end(), false);
  int slot = int(it - used_.begin());
  if (it == used_.end()) {
    slot = Add(nullptr, nullptr);
    used_.resize(size_t(slot) + 1, false);
  }
  used_[size_t(slot)] = true;
  return slot;
}

int TOWDGlyphList::AddGlyph(const Bitmap& image, TColor transparent) {
  const int slot = AllocSlot();
  AddMasked(image, transparent, slot);
  ++useCount_;
  return slot;
}

// The picture stays in the strip until the slot is reused. A slot out of range or already free is
// ignored, so a double release can't lower useCount_ twice.
void TOWDGlyphList::ReleaseGlyph(int slot) {
  if (slot < 0 || slot >= int(used_.size()) || !used_[size_t(slot)]) return;
  --useCount_;
  used_[size_t(slot)] = false;
}

TOWDGlyphList* TOWDGlyphCache::GetList(int width, int height, double ratio) {
  for (const auto& list : lists_)
    if (list->Width() == width && list->Height() == height && list->Ratio() == ratio) return list.get();
  lists_.push_back(std::make_unique<TOWDGlyphList>(width, height, ratio));
  return lists_.back().get();
}

// Frees the list once its use count is 0, so the caller has to release its slots first and drop
// its pointer afterwards.
void TOWDGlyphCache::ReturnList(TOWDGlyphList* list) {
  if (!list || list->UseCount() != 0) return;
  std::erase_if(lists_, [list](const auto& p) { return p.get() == list; });
}

TOWDGlyph::TOWDGlyph() {
  indexes_.fill(-1);
  if (glyphCount++ == 0 && !theCache) theCache = new TOWDGlyphCache;
  bitmap_.OnChange = [this](Persistent*) { BitmapChanged(); };
}

TOWDGlyph::~TOWDGlyph() {
  // Cut off first, so that bitmap_ can't call back into a glyph being destroyed.
  bitmap_.OnChange = nullptr;
  Release();
  if (--glyphCount == 0 && theCache && theCache->Empty()) {
    delete theCache;
    theCache = nullptr;
  }
}

void TOWDGlyph::Release() {
  for (int& slot : indexes_) {
    if (slot >= 0 && list_) list_->ReleaseGlyph(slot);
    slot = -1;
  }
  if (list_ && theCache) theCache->ReturnList(list_);
  list_ = nullptr;
}

void TOWDGlyph::BitmapChanged() {
  Release();
  if (takingIcon_) return;
  icon_ = QIcon();
  iconPictures_.clear();
  if (OnChange) OnChange(this);
}

void TOWDGlyph::SetBitmap(const ::Bitmap& value) {
  bitmap_.Assign(&value);
  SetNumGlyphsOfBitmap();
}

void TOWDGlyph::SetIcon(const QIcon& icon) {
  SetBitmap(::Bitmap());
  if (icon.isNull()) return;
  icon_ = icon;
  TakeIconPicture(1);
  if (OnChange) OnChange(this);
}

void TOWDGlyph::TakeIconPicture(double ratio) {
  auto [it, made] = iconPictures_.try_emplace(ratio, 16, 16, 24, ratio);
  if (made) {
    ::Bitmap& picture = it->second;
    PaintScope scope(picture.Canvas());
    picture.Canvas().Brush().SetColor(clFuchsia);
    picture.Canvas().FillRect({0, 0, 16, 16});
    // The icon's own pixmap at the device size, centred as QIcon::paint places it.
    const QPixmap pixmap = icon_.pixmap(QSize(16, 16), ratio);
    const QSize size = pixmap.deviceIndependentSize().toSize();
    QPainter p(&picture.Canvas().Image());
    p.drawPixmap(QPoint((16 - size.width()) / 2, (16 - size.height()) / 2), pixmap);
  }
  // Tells BitmapChanged that this assignment comes from the icon: the slots go, but icon_ and the
  // kept pictures must stay.
  takingIcon_ = true;
  bitmap_.Assign(&it->second);
  takingIcon_ = false;
  SetNumGlyphsOfBitmap();
}

// 64 x 16 gives 4 cells, 96 x 16 gives 6 and so falls to 1, and 50 x 16 leaves the count as it
// was.
void TOWDGlyph::SetNumGlyphsOfBitmap() {
  if (bitmap_.Height() > 0 && bitmap_.Width() % bitmap_.Height() == 0) {
    const int n = bitmap_.Width() / bitmap_.Height();
    SetNumGlyphs(n >= 1 && n < 6 ? n : 1);
  }
}

void TOWDGlyph::SetNumGlyphs(int value) {
  if (value < 1 || value == numGlyphs_) return;
  Release();
  numGlyphs_ = value;
}

void TOWDGlyph::SetButtonStyle(TOWDUserButtonStyle style) {
  const uint8_t byte = style == ubsFlatUnColored || style == ubsNavigator || style == ubsExplorer ? 1 : 0;
  if (byte == style_) return;
  Release();
  style_ = byte;
}

int TOWDGlyph::GetImageIndex(int state) {
  if (state < 0 || state >= kStates) return -1;
  // The disabled and embossed images are drawn in system colours.
  if (const unsigned generation = SystemColorGeneration(); generation != generation_) {
    Release();
    generation_ = generation;
  }
  // State 7 shares the disabled image of state 1. Other states without a cell fall back: with one
  // cell and style 0, state 3 uses cell 0; with style 1 it uses state 2's image, and state 6 uses
  // state 4's.
  int s = state;
  if (s == 7) {
    s = 1;
  } else if (s != 1 && s >= numGlyphs_) {
    s = style_ == 0 ? 0 : s == 6 ? 4 : 2;
  }
  if (indexes_[size_t(s)] >= 0) return indexes_[size_t(s)];
  if (bitmap_.Empty() || !theCache) return -1;
  const int cellWidth = bitmap_.Width() / numGlyphs_, height = bitmap_.Height();
  // With style 1, state 0 shows the embossed form of cell 0, even though it has a cell.
  const bool ownCell = s < numGlyphs_ && !(style_ == 1 && s == 0);
  if (cellWidth < 1 || (!ownCell && (s == 5 || s == 7 || s == 8))) return -1;
  // Taken only for an image: a list held without slots could be freed under us.
  if (!list_) list_ = theCache->GetList(cellWidth, height, bitmap_.Ratio());
  const TColor transparent = bitmap_.TransparentColor();
  auto cell = [&](int i) {
    ::Bitmap b(cellWidth, height, 24, bitmap_.Ratio());
    b.CopyRect({0, 0, cellWidth, height}, bitmap_, {i * cellWidth, 0, (i + 1) * cellWidth, height});
    return b;
  };
  int slot = -1;
  if (ownCell) {
    slot = list_->AddGlyph(cell(s), transparent);
  } else {
    switch (s) {
      case 0: {
        ::Bitmap embossed;
        OWDEmbossBitmap(embossed, cell(0));
        slot = list_->AddGlyph(embossed, embossed.TransparentColor());
        break;
      }
      case 1:
      case 6: {
        ::Bitmap disabled;
        OWDDrawDisabledBitmap(disabled, cell(0));
        slot = list_->AddGlyph(disabled, disabled.TransparentColor());
        break;
      }
      case 2:
      case 3:
      case 4:
        slot = list_->AddGlyph(cell(0), transparent);
        break;
      default:
        return -1;
    }
  }
  // Stored under the mapped state, so states that share an image share one slot and Release frees
  // it once.
  indexes_[size_t(s)] = slot;
  return slot;
}

void TOWDGlyph::Draw(Canvas& canvas, const QString& caption, const Rect& box, int state, unsigned format,
                     unsigned flags, TOWDGlyphTextLayout* layout, bool wordWrap, TOWD3DCaption* effect, Rect& textRect,
                     Rect& glyphRect) {
  if (!icon_.isNull() && canvas.Ratio() != bitmap_.Ratio()) TakeIconPicture(canvas.Ratio());
  const int slot = GetImageIndex(state);
  OWDGlyph glyph;
  ::Bitmap* mask = nullptr;
  if (slot >= 0 && list_) {
    glyph.canvas = &list_->Strip().Canvas();
    glyph.rect = {slot * list_->Width(), 0, (slot + 1) * list_->Width(), list_->Height()};
    mask = &list_->MaskStrip();
  }
  OWDDrawGlyphText(canvas, caption, format, flags | 0x400, box, glyph, true, clNone, mask, layout, wordWrap, effect,
                   textRect, glyphRect);
}
