// One stored block, decoded into the room the first two bytes give: it decodes within the
// room or is refused with the library's error, and a block refused for want of room decodes
// to more than that room when given all a block can hold.
#include <algorithm>
#include <memory>
#include <optional>

#include "fuzz/FuzzCheck.h"
#include "widgets/core/Lzrw.h"
#include "widgets/core/OWDError.h"

namespace {

// Decoded bytes into exactly room bytes (a write past them is caught), or nothing when refused.
std::optional<std::vector<uint8_t>> Decode(std::span<const uint8_t> block, size_t room) {
  auto out = std::make_unique<uint8_t[]>(room);
  try {
    const size_t length = LzrwDecompress(block, std::span(out.get(), room));
    FUZZ_CHECK(length <= room);
    return std::vector<uint8_t>(out.get(), out.get() + length);
  } catch (const EOWDError&) {
    return std::nullopt;
  }
}

}  // namespace

TARNEL_FUZZ_TARGET {
  if (size < 2) return 0;
  const size_t room = size_t(data[0] | data[1] << 8) % (kLzrwBlockSize + 1);
  const std::span<const uint8_t> block(data + 2, size - 2);

  const auto decoded = Decode(block, room);
  if (!decoded) {
    if (room < kLzrwBlockSize) {
      const auto whole = Decode(block, kLzrwBlockSize);
      FUZZ_CHECK(!whole || whole->size() > room);
    }
    return 0;
  }
  if (block[0] == 0x80) FUZZ_CHECK(std::equal(block.begin() + 1, block.end(), decoded->begin(), decoded->end()));
  // Room beyond the decoded length plays no part.
  FUZZ_CHECK(Decode(block, decoded->size()) == decoded);
  if (!decoded->empty()) FUZZ_CHECK(!Decode(block, decoded->size() - 1));
  return 0;
}
