#pragma once

#include <QIODevice>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "widgets/core/OWDObject.h"
#include "widgets/core/OWDStream.h"

// A block a buffer holds. The buffer owns it; descendants carry their own data and are
// destroyed through the virtual destructor. Bytes() is what a save writes.
class TOWDBufferBlock {
 public:
  TOWDBufferBlock() = default;
  explicit TOWDBufferBlock(std::string bytes) : bytes_(std::move(bytes)) {}
  virtual ~TOWDBufferBlock() = default;
  TOWDBufferBlock(const TOWDBufferBlock&) = delete;
  TOWDBufferBlock& operator=(const TOWDBufferBlock&) = delete;

  virtual std::string Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// A position in a buffer: First gives the oldest block, Next moves towards the newest, and
// the end is past the newest.
struct TOWDBufferCursor {
  int index = -1;
};

// A container of owned blocks with a stream form:
//   u32 23, "@OWDBufferStream-V0.1@" and a NUL, then per block (oldest first) u32 n, n bytes.
class TOWDBuffer : public TOWDObject, public Streamable {
 public:
  // Told of each block the buffer discards, just before the block is destroyed.
  using FreeItemEvent = std::function<void(TOWDBuffer* Sender, TOWDBufferBlock* Item)>;
  // Tells the byte size of a block for saving; Size starts at 0.
  using GetItemSizeEvent =
      std::function<void(TOWDBuffer* Sender, const TOWDBufferBlock* Item, int& Size)>;

  static constexpr const char* kStreamHeader = "@OWDBufferStream-V0.1@";

  explicit TOWDBuffer(Persistent* owner = nullptr) : TOWDObject(owner) {}

  // -1: unbounded; otherwise the number of blocks at which the buffer is full. 0 and values
  // below -1 hold nothing.
  int MaxCount = -1;
  FreeItemEvent OnFreeItem;
  GetItemSizeEvent OnGetItemSize;

  int Count() const { return count_; }

  virtual void First(TOWDBufferCursor& cursor) const = 0;
  virtual void Next(TOWDBufferCursor& cursor) const = 0;
  // The block at the cursor; nullptr at the end.
  virtual TOWDBufferBlock* GetItem(const TOWDBufferCursor& cursor) const = 0;
  virtual bool IsEnd(const TOWDBufferCursor& cursor) const = 0;
  virtual bool IsEmpty() const = 0;
  virtual bool IsFull() const = 0;
  // Stores the block and takes it from item, or refuses and leaves it in item.
  virtual bool Push(std::unique_ptr<TOWDBufferBlock>&& item) = 0;
  // The newest block, handed to the caller; nullptr when empty.
  virtual std::unique_ptr<TOWDBufferBlock> Pop() = 0;
  virtual void Clear() = 0;

  // A wrong header text changes nothing and raises nothing. Malformed data (a length beyond
  // the bytes, 1 to 3 trailing bytes) raises EOWDError and leaves the buffer as it was.
  void LoadFromStream(QIODevice& s) override;
  // Raises EOWDError, writing nothing, when a size from OnGetItemSize is negative or larger
  // than the block's bytes.
  void SaveToStream(QIODevice& s) const override;

 protected:
  // Tells OnFreeItem of a block about to be destroyed.
  void Release(TOWDBufferBlock* item);

  int count_ = 0;
};

// The last-in-first-out buffer: Pop gives the newest block. When full, a push drops the
// oldest block (DropOldest) or is refused.
class TOWDDynLIFOBuffer : public TOWDBuffer {
 public:
  explicit TOWDDynLIFOBuffer(Persistent* owner = nullptr) : TOWDBuffer(owner) {}
  ~TOWDDynLIFOBuffer() override;

  bool DropOldest = true;
  uint32_t TotalSize() const { return totalSize_; }

  void First(TOWDBufferCursor& cursor) const override;
  void Next(TOWDBufferCursor& cursor) const override;
  TOWDBufferBlock* GetItem(const TOWDBufferCursor& cursor) const override;
  bool IsEnd(const TOWDBufferCursor& cursor) const override;
  bool IsEmpty() const override;
  bool IsFull() const override;
  bool Push(std::unique_ptr<TOWDBufferBlock>&& item) override;
  std::unique_ptr<TOWDBufferBlock> Pop() override;
  void Clear() override;

 private:
  // Oldest first.
  std::vector<std::unique_ptr<TOWDBufferBlock>> blocks_;
  uint32_t totalSize_ = 0;
};
