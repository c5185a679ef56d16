#pragma once

#include <QIcon>
#include <QString>
#include <array>
#include <map>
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
  // Strips at the device pixel ratio of the glyphs drawn from it.
  TOWDGlyphList(int width, int height, double ratio = 1);
  double Ratio() const { return stripRatio_; }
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
  // The list of that cell size and ratio, made when missing.
  TOWDGlyphList* GetList(int width, int height, double ratio = 1);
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
  // The icon's 16 x 16 picture on a fuchsia ground becomes the bitmap; it is made again at
  // the ratio drawn, from the icon's pixmap at that size (kept per ratio). Another bitmap
  // ends it.
  void SetIcon(const QIcon& icon);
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
  // The bitmap for the icon at a ratio.
  void TakeIconPicture(double ratio);
  // NumGlyphs from the bitmap's shape, as SetBitmap sets it.
  void SetNumGlyphsOfBitmap();

  ::Bitmap bitmap_;
  std::array<int, kStates> indexes_;
  unsigned generation_ = SystemColorGeneration();
  TOWDGlyphList* list_ = nullptr;
  int numGlyphs_ = 1;
  uint8_t style_ = 0;
  QIcon icon_;
  std::map<double, ::Bitmap> iconPictures_;
  bool takingIcon_ = false;
};
