/*
 * Keeps an ordered list of owned items and moves it between memory, streams and list files. An
 * item reports a change to its parent container and takes itself off that container's list when
 * destroyed, so the list is emptied by deleting items, not by clearing the vector. Saving writes a
 * count, an optional table of stream positions and then the records; loading reads the records in
 * order, while a single entry of a list file is reached through the table. Assigning or loading a
 * whole container runs between BeginUpdate and EndUpdate, on failure too.
 */
#include "widgets/core/OWDContainer.h"

#include <QFile>
#include <algorithm>
#include <memory>
#include <typeinfo>

#include "widgets/core/OWDError.h"
#include "widgets/core/OWDText.h"

namespace {

[[noreturn]] void IndexError(int index) {
  throw EOWDError(std::string("List index out of bounds (") + std::to_string(index) + ")");
}

}  // namespace

TOWDListItem::~TOWDListItem() {
  Destroying();
  if (auto* container = dynamic_cast<TOWDCustomContainer*>(parent())) container->Forget(this);
}

void TOWDListItem::SetDescription(const std::string& value) {
  if (value == description_) return;
  description_ = value;
  Change();
}

void TOWDListItem::SetIdent(uint16_t value) {
  if (value == ident_) return;
  ident_ = value;
  Change();
}

void TOWDListItem::SetCompressed(bool value) {
  if (value == compressed_) return;
  compressed_ = value;
  Change();
}

// A compressed item with ident 7 and no description gives 1 + 4 = 5. Ident 0 and an empty
// description count as absent, so WriteCommon stores nothing for them.
uint8_t TOWDListItem::GetFlags() const {
  return uint8_t((compressed_ ? kFlagCompressed : 0) | (description_.empty() ? 0 : kFlagDescription) |
                 (ident_ ? kFlagIdent : 0));
}

void TOWDListItem::Assign(const Persistent* source) {
  if (auto* other = dynamic_cast<const TOWDListItem*>(source)) {
    // The fields are set directly, not through the setters, so that three differences do not make
    // three separate Change calls.
    BeginUpdate();
    description_ = other->description_;
    ident_ = other->ident_;
    compressed_ = other->compressed_;
    EndUpdate(true);
    return;
  }
  TOWDCustomComponent::Assign(source);
}

void TOWDListItem::Change() {
  TOWDCustomComponent::Change();
  if (auto* container = dynamic_cast<TOWDCustomContainer*>(parent())) container->ItemChanged(this);
}

void TOWDListItem::WriteCommon(QIODevice& s) const {
  const uint8_t flags = GetFlags();
  WriteByte(s, flags);
  if (flags & kFlagDescription) WriteShortStr(s, description_);
  if (flags & kFlagIdent) WriteInt(s, ident_);
}

uint8_t TOWDListItem::ReadCommon(QIODevice& s) {
  const uint8_t flags = ReadByte(s);
  std::string description = flags & kFlagDescription ? ReadShortStr(s) : std::string();
  // Stored as four bytes; only the low 16 bits are the ident.
  const uint16_t ident = flags & kFlagIdent ? uint16_t(ReadInt(s)) : 0;
  // Set without Change: reading a record does not by itself notify the container.
  compressed_ = flags & kFlagCompressed;
  description_ = std::move(description);
  ident_ = ident;
  return flags;
}

TOWDCustomContainer::TOWDCustomContainer(Component* owner, ItemFactory itemClass)
    : TOWDBaseController(owner), itemClass_(std::move(itemClass)) {}

TOWDCustomContainer::~TOWDCustomContainer() {
  Destroying();
  // Freed here, while the container is whole: an item leaving tells it.
  while (!items_.empty()) delete items_.back();
}

TOWDListItem* TOWDCustomContainer::Items(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return items_[size_t(index)];
}

// Makes this container the item's parent but leaves the item out of items_; Add and Insert must
// then place it.
TOWDListItem* TOWDCustomContainer::Adopt(TOWDListItem* item) {
  if (!item) {
    item = itemClass_(this);
    item->compressed_ = defaultCompressed_;  // a new item: nothing to tell yet
  }
  // An item held by another container leaves it first, so that only one list holds it.
  if (auto* old = dynamic_cast<TOWDCustomContainer*>(item->parent()); old && old != this) {
    old->Forget(item);
    item->setParent(this);
    old->Change();
  }
  if (item->parent() != this) item->setParent(this);
  // An item already held is moved, not doubled.
  items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
  return item;
}

int TOWDCustomContainer::Add(TOWDListItem* item) {
  item = Adopt(item);
  items_.push_back(item);
  Change();
  return Count() - 1;
}

void TOWDCustomContainer::Insert(int index, TOWDListItem* item) {
  if (index < 0 || index > Count()) IndexError(index);
  item = Adopt(item);
  // Adopt may have shortened the list after the index was checked. With three items, Insert(3,
  // first) leaves two, so the index is cut to 2 and the item goes to the end.
  items_.insert(items_.begin() + std::min(index, Count()), item);
  Change();
}

void TOWDCustomContainer::Clear() {
  while (!items_.empty()) delete items_.back();
  Change();
}

// Neither deletes nor notifies; an item that is not in the list changes nothing.
void TOWDCustomContainer::Forget(TOWDListItem* item) {
  items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
}

bool TOWDCustomContainer::SameKind(const TOWDCustomContainer& source) const {
  return SourceDescendsFrom<TOWDCustomContainer>(source);
}

void TOWDCustomContainer::Assign(const Persistent* source) {
  auto* other = dynamic_cast<const TOWDCustomContainer*>(source);
  if (!other || !SameKind(*other)) {
    TOWDBaseController::Assign(source);
    return;
  }
  // Must come before Clear, which would delete the very items to be copied.
  if (other == this) return;
  BeginUpdate();
  try {
    Clear();
    defaultCompressed_ = other->defaultCompressed_;
    for (const TOWDListItem* from : other->items_) {
      // Held by the unique_ptr until Add, so an item whose Assign throws is freed. Items already
      // added stay in the list.
      std::unique_ptr<TOWDListItem> item(itemClass_(this));
      item->Assign(from);
      Add(item.release());
    }
  } catch (...) {
    EndUpdate(true);
    throw;
  }
  EndUpdate(true);
}

void TOWDCustomContainer::ItemChanged(TOWDListItem* item) {
  if (!IsUpdating() && OnChange) OnChange(item);
}

void TOWDCustomContainer::SaveToStream(QIODevice& s, bool withIndex) const {
  const uint32_t count = uint32_t(items_.size());
  WriteInt(s, count);
  if (!withIndex || count == 0) {
    for (const TOWDListItem* item : items_) item->WriteData(s);
    return;
  }
  // The table is filled with zeros first, because a record's position is known only once those
  // before it are written. The stream must therefore be able to seek back.
  const qint64 table = s.pos();
  for (uint32_t i = 0; i < count; ++i) WriteInt(s, 0);
  std::vector<uint32_t> positions;
  positions.reserve(count);
  for (const TOWDListItem* item : items_) {
    positions.push_back(uint32_t(s.pos()));
    item->WriteData(s);
  }
  const qint64 end = s.pos();
  SeekTo(s, table);
  for (uint32_t p : positions) WriteInt(s, p);
  SeekTo(s, end);
}

void TOWDCustomContainer::LoadFromStream(QIODevice& s, bool withIndex) {
  BeginUpdate();
  try {
    Clear();
    const uint64_t count = ReadInt(s);
    // Every item takes at least its flags byte, and its index entry.
    const uint64_t least = count * (withIndex ? 5 : 1);
    // With an index, 100 items need at least 500 bytes after the count. The product is 64-bit, so
    // a huge count cannot wrap round and pass.
    if (least > uint64_t(Remaining(s))) throw EOWDError("Stream read error: an item count beyond the stream's end");
    // The table is skipped, since the records follow it in list order.
    if (withIndex) SeekTo(s, s.pos() + qint64(count * 4));
    // The item joins the list before it is read, so if ReadData throws, the cleanup below deletes
    // it with the others.
    for (uint64_t i = 0; i < count; ++i) Items(Add())->ReadData(s);
  } catch (...) {
    while (!items_.empty()) delete items_.back();
    EndUpdate(true);
    throw;
  }
  EndUpdate(true);
}

int ReadListFileHeader(const QString& fileName, uint32_t& count, std::vector<uint32_t>* offsets) {
  const auto file = OpenFileForReading(fileName);
  char signature[9];
  ReadExact(*file, signature, 9);
  int kind = kUnknownListFile;
  // The signature is a short string: a length byte of 8, then eight characters. Without a match
  // the kind stays 6, and offsets is left untouched.
  for (size_t k = 0; k < kListFileKinds.size(); ++k)
    if (signature[0] == 8 && std::string_view(signature + 1, 8) == kListFileKinds[k].signature) kind = int(k);
  count = ReadInt(*file);
  if (kind != kUnknownListFile && offsets) {
    // Widened before multiplying: in 32 bits a count of 1073741824 times 4 would wrap to 0 and
    // pass.
    if (uint64_t(count) * 4 > uint64_t(Remaining(*file)))
      throw EOWDError("Stream read error: an item count beyond the file's end");
    offsets->clear();
    offsets->reserve(count);
    for (uint32_t i = 0; i < count; ++i) offsets->push_back(ReadInt(*file));
  }
  return kind;
}

void LoadItemFromFile(const QString& fileName, int expectedKind, TOWDListItem& item, int index,
                      const std::vector<uint32_t>* offsets) {
  std::vector<uint32_t> read;
  // Given offsets skip the header and the kind check, so they must come from this same file.
  if (!offsets) {
    uint32_t count = 0;
    if (ReadListFileHeader(fileName, count, &read) != expectedKind)
      throw EOWDError("Cannot open file " + OWDFromQString(fileName));
    offsets = &read;
  }
  if (index < 0 || size_t(index) >= offsets->size()) IndexError(index);
  const auto file = OpenFileForReading(fileName);
  const uint32_t offset = (*offsets)[size_t(index)];
  if (offset >= file->size()) throw EOWDError("Stream read error: an entry beyond the file's end");
  SeekTo(*file, offset);
  item.ReadData(*file);
}

// Kind 0 gives ".iml" with the dot and "iml" without; a kind outside the table gives an empty
// string.
std::string GetListFileExt(int kind, bool withDot) {
  if (kind < 0 || kind >= int(kListFileKinds.size())) return {};
  const std::string_view ext = kListFileKinds[size_t(kind)].extension;
  return std::string(withDot && !ext.empty() ? "." : "") + std::string(ext);
}

void WriteListFile(QIODevice& s, int kind, const TOWDCustomContainer& container) {
  // Checked before anything is written, so a bad kind leaves the stream as it was.
  if (kind < 0 || kind >= int(kListFileKinds.size())) throw EOWDError("Unknown list file kind");
  WriteShortStr(s, kListFileKinds[size_t(kind)].signature);
  // The table holds positions in the whole stream, so the signature has to start at position 0 for
  // LoadItemFromFile to find the entries.
  container.SaveToStream(s, true);
}

void SaveListFile(const QString& fileName, int kind, const TOWDCustomContainer& container) {
  SaveFileAtomically(fileName, [&](QIODevice& s) { WriteListFile(s, kind, container); });
}
