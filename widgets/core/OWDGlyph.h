#pragma once

#include <QString>
#include <array>
#include <memory>
#include <vector>

#include "widgets/core/Bitmap.h"
#include "widgets/core/OWDButtonBase.h"
#include "widgets/core/OWDImageList.h"

class TOWD3DCaption;
class TOWDGlyphTextLayout;

// A masked strip of glyph images of one cell size, shared by the glyphs of that size.
class TOWDGlyphList : public TOWDImageListItem {
 public:
  TOWDGlyphList(int width, int height);
  int UseCount() const { return useCount_; }
  // The first free slot, appending an empty image when all are taken.
  int AllocSlot();
  int AddGlyph(const Bitmap& image, TColor transparent);
  // Frees an occupied slot.
  void ReleaseGlyph(int slot);

 private:
  int useCount_ = 0;
  std::vector<bool> used_;
};

// The process's glyph lists: made by the first glyph, freed with the last one.
class TOWDGlyphCache {
 public:
  // The list of that cell size, made when missing.
  TOWDGlyphList* GetList(int width, int height);
  // A list no glyph uses any more goes.
  void ReturnList(TOWDGlyphList* list);
  bool Empty() const { return lists_.empty(); }
  int ListCount() const { return int(lists_.size()); }

 private:
  std::vector<std::unique_ptr<TOWDGlyphList>> lists_;
};
// The cache while glyphs exist; nullptr otherwise.
TOWDGlyphCache* OWDGlyphCache();

// A button's glyph: a bitmap of NumGlyphs cells, one per button state, with the missing
// states' images derived (disabled, embossed) and kept in the shared cache.
class TOWDGlyph : public Persistent {
 public:
  static constexpr int kStates = 9;
  TOWDGlyph();
  ~TOWDGlyph() override;
  TOWDGlyph(const TOWDGlyph&) = delete;
  TOWDGlyph& operator=(const TOWDGlyph&) = delete;

  ::Bitmap& Bitmap() { return bitmap_; }
  // Takes the bitmap; NumGlyphs becomes width div height when that is a whole number below
  // 6 (1 otherwise); an empty bitmap leaves it.
  void SetBitmap(const ::Bitmap& value);
  int NumGlyphs() const { return numGlyphs_; }
  // Counts below 1 are ignored.
  void SetNumGlyphs(int value);
  uint8_t StyleByte() const { return style_; }
  void SetButtonStyle(TOWDUserButtonStyle style);
  NotifyEvent OnChange;

  // The glyph-list slot of a state's image; -1 for none (and for a state outside 0..8).
  int GetImageIndex(int state);
  TOWDGlyphList* List() const { return list_; }
  // The state's image and the caption, laid out by OWDDrawGlyphText.
  void Draw(Canvas& canvas, const QString& caption, const Rect& box, int state, unsigned format, unsigned flags,
            TOWDGlyphTextLayout* layout, bool wordWrap, TOWD3DCaption* effect, Rect& textRect, Rect& glyphRect);

 private:
  void Release();
  void BitmapChanged();

  ::Bitmap bitmap_;
  std::array<int, kStates> indexes_;
  unsigned generation_ = SystemColorGeneration();
  TOWDGlyphList* list_ = nullptr;
  int numGlyphs_ = 1;
  uint8_t style_ = 0;
};
