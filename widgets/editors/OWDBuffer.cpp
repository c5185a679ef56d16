/*
 * Saves and loads a buffer's blocks, and implements the last-in-first-out store over a vector kept
 * oldest first. Saving walks the blocks through the virtual cursor methods; loading parses the
 * whole stream, then clears the buffer and pushes the blocks, so MaxCount applies to them too.
 * Blocks the store drops or clears pass through Release before they are destroyed, while a popped
 * block goes to the caller without it.
 */
#include "widgets/editors/OWDBuffer.h"

#include <cstring>

#include "widgets/core/OWDError.h"

namespace {

// The 22 characters of kStreamHeader and the closing NUL.
constexpr uint32_t kHeaderLength = 23;

}  // namespace

void TOWDBuffer::Release(TOWDBufferBlock* item) {
  if (OnFreeItem) OnFreeItem(this, item);
}

void TOWDBuffer::LoadFromStream(QIODevice& s) {
  const uint32_t headerLength = ReadInt(s);
  if (headerLength > Remaining(s))
    throw EOWDError("Buffer stream: header length " + std::to_string(headerLength) +
                    " beyond the data");
  std::string header(headerLength, '\0');
  ReadExact(s, header.data(), headerLength);
  // Cuts the text at its first NUL, so that the stored terminator does not spoil the comparison.
  header.resize(std::strlen(header.c_str()));
  if (header != kStreamHeader) return;

  std::vector<std::unique_ptr<TOWDBufferBlock>> loaded;
  while (Remaining(s) > 0) {
    if (Remaining(s) < 4) throw EOWDError("Buffer stream: trailing bytes after the last block");
    const uint32_t n = ReadInt(s);
    if (n > Remaining(s))
      throw EOWDError("Buffer stream: block length " + std::to_string(n) + " beyond the data");
    std::string bytes(n, '\0');
    ReadExact(s, bytes.data(), n);
    loaded.push_back(std::make_unique<TOWDBufferBlock>(std::move(bytes)));
  }
  // Reached only when the whole stream was read: an error above leaves the old blocks in place.
  Clear();
  for (auto& block : loaded) Push(std::move(block));
}

void TOWDBuffer::SaveToStream(QIODevice& s) const {
  // Everything is collected here first, so a bad size throws before a byte reaches the stream.
  std::string out;
  auto putInt = [&out](uint32_t v) {
    // Lowest byte first: 23 becomes 17 00 00 00 in hexadecimal.
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
  };
  putInt(kHeaderLength);
  out.append(kStreamHeader, kHeaderLength - 1);
  out.push_back('\0');
  TOWDBufferCursor c;
  for (First(c); !IsEnd(c); Next(c)) {
    const TOWDBufferBlock* block = GetItem(c);
    int size = 0;
    if (OnGetItemSize) OnGetItemSize(const_cast<TOWDBuffer*>(this), block, size);
    const std::string bytes = block->Bytes();
    if (size < 0 || size_t(size) > bytes.size())
      throw EOWDError("Buffer stream: block size " + std::to_string(size) +
                      " does not fit the block's " + std::to_string(bytes.size()) + " bytes");
    putInt(uint32_t(size));
    out.append(bytes, 0, size_t(size));
  }
  WriteExact(s, out.data(), qint64(out.size()));
}

// Clear is called here because the base destructor could no longer reach this class's override.
TOWDDynLIFOBuffer::~TOWDDynLIFOBuffer() { Clear(); }

void TOWDDynLIFOBuffer::First(TOWDBufferCursor& cursor) const {
  cursor.index = blocks_.empty() ? -1 : 0;
}

void TOWDDynLIFOBuffer::Next(TOWDBufferCursor& cursor) const {
  if (cursor.index < 0) return;
  ++cursor.index;
  if (cursor.index >= int(blocks_.size())) cursor.index = -1;
}

TOWDBufferBlock* TOWDDynLIFOBuffer::GetItem(const TOWDBufferCursor& cursor) const {
  if (cursor.index < 0 || cursor.index >= int(blocks_.size())) return nullptr;
  return blocks_[size_t(cursor.index)].get();
}

bool TOWDDynLIFOBuffer::IsEnd(const TOWDBufferCursor& cursor) const {
  return GetItem(cursor) == nullptr;
}

bool TOWDDynLIFOBuffer::IsEmpty() const { return blocks_.empty(); }

bool TOWDDynLIFOBuffer::IsFull() const { return MaxCount != -1 && MaxCount <= count_; }

bool TOWDDynLIFOBuffer::Push(std::unique_ptr<TOWDBufferBlock>&& item) {
  if (!item) return false;
  if (IsFull()) {
    if (!DropOldest || MaxCount < 1) return false;
    if (MaxCount == 1) {
      Clear();
    } else {
      // A lowered MaxCount may leave more than one block to drop.
      while (IsFull()) {
        // Taken out and counted off before Release, so the handler sees the buffer without it.
        // With 5 blocks and a limit lowered to 3, the loop drops 3 and the push brings the count
        // back to 3.
        std::unique_ptr<TOWDBufferBlock> oldest = std::move(blocks_.front());
        blocks_.erase(blocks_.begin());
        --count_;
        Release(oldest.get());
      }
    }
  }
  blocks_.push_back(std::move(item));
  ++count_;
  return true;
}

std::unique_ptr<TOWDBufferBlock> TOWDDynLIFOBuffer::Pop() {
  if (blocks_.empty()) return nullptr;
  std::unique_ptr<TOWDBufferBlock> top = std::move(blocks_.back());
  blocks_.pop_back();
  --count_;
  return top;
}

void TOWDDynLIFOBuffer::Clear() {
  // Newest first; the blocks leave the buffer before anyone is told of them.
  std::vector<std::unique_ptr<TOWDBufferBlock>> gone = std::move(blocks_);
  blocks_.clear();
  count_ = 0;
  totalSize_ = 0;
  // Walks the local vector, so a handler may push to the buffer without disturbing the loop.
  for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
    Release(it->get());
    it->reset();
  }
}
