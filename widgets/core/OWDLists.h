#pragma once

#include <QString>
#include <string>
#include <vector>

#include "widgets/core/Bitmap.h"
#include "widgets/core/OWDContainer.h"
#include "widgets/core/OWDImageList.h"
#include "widgets/core/OWDWave.h"

// Flag bit 3 of a list item record: data follows.
inline constexpr uint8_t kFlagData = 8;

// A named bitmap of a bitmap list. Record: the common part (pixel format in bits 4-7, bit
// 3 when the bitmap is not empty), then the bitmap record.
class TOWDBitmapListItem : public TOWDListItem {
 public:
  explicit TOWDBitmapListItem(Component* owner = nullptr);

  // With a storage mode other than 0 the bitmap is loaded on first use; a failed load
  // raises here.
  ::Bitmap& Bitmap();
  // The bitmap as it is held, without loading.
  const ::Bitmap& StoredBitmap() const { return bitmap_; }
  // 0 keeps the bitmap's format, 1..4 store 2, 16, 256 or 65536 colours.
  int PixelFormat() const { return pixelFormat_; }
  void SetPixelFormat(int value);

  bool IsEmpty() const override { return bitmap_.Empty(); }
  void Clear() override;
  uint8_t GetFlags() const override;
  void Assign(const Persistent* source) override;
  void WriteData(QIODevice& s) const override;
  // A malformed record leaves the item as it was.
  void ReadData(QIODevice& s) override;

 private:
  void LoadLazily();

  ::Bitmap bitmap_;
  int pixelFormat_ = 0;
  bool loading_ = false;
  bool quiet_ = false;
};

// Bitmaps by list index; also an image list of one image per item.
class TOWDBitmapList : public TOWDCustomImageList {
 public:
  static constexpr int kListFileKind = 1;
  explicit TOWDBitmapList(Component* owner = nullptr);
  bool SameKind(const TOWDCustomContainer& source) const override { return SourceDescendsFrom<TOWDBitmapList>(source); }

  // Raises "List index out of bounds (i)".
  TOWDBitmapListItem* GetBitmapItem(int Index) const;

  Canvas* GetCanvas(int L) override;
  Rect GetImageRect(int L, int I) const override;
  int GetDimension(int L, int kind) const override;
  int GetImageCount(int L) const override;
  bool IsValidImage(int L, int I) const override;
  bool GetBitmap(int L, int I, ::Bitmap* bitmap) override;
  bool IsMasked(int L) const override { (void)L; return false; }
  std::optional<Palette> GetPalette(int L) const override;
  TColor GetTransparentColor(int L, int I) const override;
  TColor GetPixel(QPoint point, int L, int I) const override;
  void Draw(Canvas& canvas, int X, int Y, int L, int I, int drawState) override;
  Rect DrawRect(Canvas& canvas, const Rect& r, int L, int I, unsigned flags) override;
  Rect DrawExt(Canvas& canvas, const Rect& r, TColor color, int L, int I, QPoint clipOffset, unsigned flags) override;

 private:
  // The item's bitmap when it has one (loading it lazily); nullptr otherwise, also when
  // the load fails.
  ::Bitmap* ImageOf(int L) const;
};

// A named sound.
class TOWDWaveListItem : public TOWDListItem {
 public:
  explicit TOWDWaveListItem(Component* owner = nullptr);
  TOWDWave& Wave() { return wave_; }
  const TOWDWave& Wave() const { return wave_; }

  bool IsEmpty() const override { return wave_.IsEmpty(); }
  void Clear() override;
  uint8_t GetFlags() const override;
  void Assign(const Persistent* source) override;
  void WriteData(QIODevice& s) const override;
  void ReadData(QIODevice& s) override;

 private:
  TOWDWave wave_;
};

class TOWDWaveList : public TOWDCustomContainer {
 public:
  static constexpr int kListFileKind = 2;
  explicit TOWDWaveList(Component* owner = nullptr);
  bool SameKind(const TOWDCustomContainer& source) const override { return SourceDescendsFrom<TOWDWaveList>(source); }
  TOWDWaveListItem* GetWaveItem(int Index) const { return static_cast<TOWDWaveListItem*>(Items(Index)); }
};

// Lines of bytes with a change notice. Stored as the lines, each followed by CR LF.
class TOWDStrings : public Persistent, public Streamable {
 public:
  NotifyEvent OnChange;
  const std::vector<std::string>& Lines() const { return lines_; }
  void SetLines(std::vector<std::string> lines);
  void Add(const std::string& line);
  // Replaces line index; an index outside the list changes nothing.
  void Set(int index, const std::string& line);
  void Delete(int index);
  void Clear();
  int Count() const { return int(lines_.size()); }
  void Assign(const Persistent* source) override;
  void SaveToStream(QIODevice& s) const override;
  // Lines end at CR LF, LF or CR; a last line without a break counts.
  void LoadFromStream(QIODevice& s) override;

 private:
  void Changed();
  std::vector<std::string> lines_;
};

class TOWDStringListItem : public TOWDListItem {
 public:
  explicit TOWDStringListItem(Component* owner = nullptr);
  TOWDStrings& Items() { return items_; }
  const TOWDStrings& Items() const { return items_; }

  bool IsEmpty() const override { return items_.Count() == 0; }
  void Clear() override;
  uint8_t GetFlags() const override;
  // From another string item or from plain strings.
  void Assign(const Persistent* source) override;
  void WriteData(QIODevice& s) const override;
  void ReadData(QIODevice& s) override;

 private:
  TOWDStrings items_;
};

class TOWDStringList : public TOWDCustomContainer {
 public:
  static constexpr int kListFileKind = 3;
  explicit TOWDStringList(Component* owner = nullptr);
  bool SameKind(const TOWDCustomContainer& source) const override { return SourceDescendsFrom<TOWDStringList>(source); }
  TOWDStringListItem* GetStringItem(int Index) const { return static_cast<TOWDStringListItem*>(Items(Index)); }
};

// One list of each kind; a change of any list is the container's change.
class TOWDContainer : public TOWDCustomComponent {
 public:
  explicit TOWDContainer(Component* owner = nullptr);
  ~TOWDContainer() override;

  TOWDBitmapList& BitmapList() const { return *bitmapList_; }
  TOWDImageList& ImageList() const { return *imageList_; }
  TOWDWaveList& WaveList() const { return *waveList_; }
  TOWDStringList& StringList() const { return *stringList_; }

 private:
  TOWDBitmapList* bitmapList_;
  TOWDImageList* imageList_;
  TOWDWaveList* waveList_;
  TOWDStringList* stringList_;
};

// The library's default container, made by the library scope; nullptr outside it.
TOWDContainer* OWDDefaultContainer();
void OWDSetDefaultContainer(TOWDContainer* container);
// The names of the default image and bitmap lists ("OWDIML30", "OWDBML30"): a list's name
// (empty for any other list), and the default list of a name (nullptr for any other).
std::string OWDDefaultListName(const TOWDCustomImageList* list);
TOWDCustomImageList* OWDDefaultListByName(const std::string& name);
bool OWDIsDefaultList(const TOWDCustomImageList* list);
