#pragma once

#include <QString>
#include <type_traits>
#include <typeinfo>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/core/OWDBaseController.h"
#include "widgets/core/OWDProcs.h"
#include "widgets/core/OWDStream.h"

class TOWDCustomContainer;

// An item of a container. Its record starts with the flags byte, the description and the
// ident (WriteCommon / ReadCommon); descendants follow with their own data.
class TOWDListItem : public TOWDCustomComponent {
 public:
  explicit TOWDListItem(Component* owner = nullptr) : TOWDCustomComponent(owner) {}
  ~TOWDListItem() override;

  enum : uint8_t { kFlagCompressed = 1, kFlagDescription = 2, kFlagIdent = 4 };

  const std::string& Description() const { return description_; }
  void SetDescription(const std::string& value);
  uint16_t Ident() const { return ident_; }
  void SetIdent(uint16_t value);
  bool Compressed() const { return compressed_; }
  void SetCompressed(bool value);

  virtual void Clear() {}
  virtual bool IsEmpty() const { return false; }
  virtual void ReadData(QIODevice&) {}
  virtual void WriteData(QIODevice&) const {}
  // Bit 0 compressed, bit 1 a description, bit 2 an ident; bits 4-7 are the descendant's.
  virtual uint8_t GetFlags() const;

  // Copies description, ident and compression from another item.
  void Assign(const Persistent* source) override;
  // The own OnChange, then the owning container's ItemChanged.
  void Change() override;

 protected:
  void WriteCommon(QIODevice& s) const;
  // Reads the common part and returns the flags byte for the descendant; the item is
  // changed only when the whole part was read.
  uint8_t ReadCommon(QIODevice& s);

 private:
  friend class TOWDCustomContainer;
  std::string description_;
  uint16_t ident_ = 0;
  bool compressed_ = false;
};

// A controller owning an ordered list of items of one class, saved to and loaded from
// container streams and list files.
class TOWDCustomContainer : public TOWDBaseController {
 public:
  using ItemFactory = std::function<TOWDListItem*(TOWDCustomContainer* owner)>;

  TOWDCustomContainer(Component* owner, ItemFactory itemClass);
  ~TOWDCustomContainer() override;

  bool DefaultCompressed() const { return defaultCompressed_; }
  void SetDefaultCompressed(bool value) { defaultCompressed_ = value; }
  // Where a relative file name is taken from, how items are stored (0: in the container),
  // and the container's file: set in code.
  TOWDPathPrefix PathPrefix() const { return pathPrefix_; }
  void SetPathPrefix(TOWDPathPrefix value) { pathPrefix_ = value; }
  uint8_t StorageMode() const { return storageMode_; }
  void SetStorageMode(uint8_t value) { storageMode_ = value; }
  const QString& FileName() const { return fileName_; }
  void SetFileName(const QString& value) { fileName_ = value; }

  virtual int Count() const { return int(items_.size()); }
  virtual bool IsEmpty() const { return Count() == 0; }
  // Raises "List index out of bounds (i)".
  virtual TOWDListItem* Items(int index) const;

  // nullptr makes a new item of the container's class; the container owns the item.
  int Add(TOWDListItem* item = nullptr);
  void Insert(int index, TOWDListItem* item = nullptr);
  void Clear();
  // From a container of the same kind (see SameKind).
  void Assign(const Persistent* source) override;
  // An item changed: the own OnChange with the item as Sender, no link broadcast.
  virtual void ItemChanged(TOWDListItem* item);

  virtual void SaveToStream(QIODevice& s, bool withIndex) const;
  // Refuses a count the stream cannot hold before creating anything; a failed load leaves
  // the container empty and unlocked.
  virtual void LoadFromStream(QIODevice& s, bool withIndex);

 protected:
  // Whether source may be assigned to this container: its class is this one's or descends
  // from it.
  virtual bool SameKind(const TOWDCustomContainer& source) const;
  // SameKind for a container of class C: sources of C and its descendants. A class below C
  // that does not answer for itself takes sources of its own class only.
  template <class C>
  bool SourceDescendsFrom(const TOWDCustomContainer& source) const {
    if (typeid(*this) != typeid(C)) return typeid(source) == typeid(*this);
    if constexpr (std::is_same_v<C, TOWDCustomContainer>)
      return true;
    else
      return dynamic_cast<const C*>(&source) != nullptr;
  }

 private:
  friend class TOWDListItem;
  TOWDListItem* Adopt(TOWDListItem* item);
  void Forget(TOWDListItem* item);

  ItemFactory itemClass_;
  std::vector<TOWDListItem*> items_;
  bool defaultCompressed_ = false;
  TOWDPathPrefix pathPrefix_ = ppProgram;
  uint8_t storageMode_ = 0;
  QString fileName_;
};

// List files: an 8-character signature (as a short string), then the container stream
// with index table.
struct ListFileKind {
  std::string_view signature;
  std::string_view extension;
};
inline constexpr std::array<ListFileKind, 6> kListFileKinds = {{
    {"OWDIML30", "iml"},
    {"OWDBML30", "bmp"},
    {"OWDWVL30", "wav"},
    {"OWDSLL30", "txt"},
    {"OWDGLL50", "*"},
    {"OWDRTL50", "rtf"},
}};
inline constexpr int kUnknownListFile = 6;

// The kind (0..5, 6 when the signature is unknown) and item count of a list file; with
// offsets and a known kind, the record offsets too.
int ReadListFileHeader(const QString& fileName, uint32_t& count, std::vector<uint32_t>* offsets = nullptr);
// Reads entry index of a list file into item. Without offsets the header is read first
// and a kind other than expectedKind raises "Cannot open file <name>".
void LoadItemFromFile(const QString& fileName, int expectedKind, TOWDListItem& item, int index,
                      const std::vector<uint32_t>* offsets = nullptr);
std::string GetListFileExt(int kind, bool withDot);
void WriteListFile(QIODevice& s, int kind, const TOWDCustomContainer& container);
// Written atomically.
void SaveListFile(const QString& fileName, int kind, const TOWDCustomContainer& container);
