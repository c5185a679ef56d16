// Any bytes compress within the bound, never longer than their stored form, and decode back;
// the block stream of them (two blocks when the input starts with "T": the rest is repeated
// past one block) decodes back too, using exactly its own bytes.
#include <algorithm>
#include <memory>

#include "fuzz/FuzzCheck.h"
#include "widgets/core/Lzrw.h"

namespace {

uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void CheckBlock(std::span<const uint8_t> input) {
  const size_t n = input.size();
  // Exact sizes, so that a write past the bound or past the decoded length is caught.
  const size_t bound = LzrwCompressBound(n);
  auto coded = std::make_unique<uint8_t[]>(bound);
  const size_t length = LzrwCompress(input, std::span(coded.get(), bound));
  FUZZ_CHECK(length >= 1 && length <= n + 1);
  FUZZ_CHECK(coded[0] == 0x40 || (coded[0] == 0x80 && length == n + 1));
  auto back = std::make_unique<uint8_t[]>(n);
  FUZZ_CHECK(LzrwDecompress(std::span(coded.get(), length), std::span(back.get(), n)) == n);
  FUZZ_CHECK(std::equal(input.begin(), input.end(), back.get()));
}

void CheckStream(std::span<const uint8_t> source) {
  std::vector<uint8_t> stream = {0xAB};
  CompressBlockStream(source, stream);
  const size_t blocks = (source.size() + kLzrwBlockSize - 1) / kLzrwBlockSize;
  FUZZ_CHECK(stream.size() <= 1 + 4 + blocks * (4 + kLzrwMaxBlockLength));
  FUZZ_CHECK(U32(stream.data() + 1) == stream.size() - 5);
  stream.push_back(0xCD);  // a byte after the stream is not part of it

  std::vector<uint8_t> out = {0xEF};
  const auto body = std::span<const uint8_t>(stream).subspan(1);
  FUZZ_CHECK(DecompressBlockStream(body, out) == body.size() - 1);
  FUZZ_CHECK(out.size() == source.size() + 1 && out[0] == 0xEF);
  FUZZ_CHECK(std::equal(source.begin(), source.end(), out.begin() + 1));
}

}  // namespace

TARNEL_FUZZ_TARGET {
  const std::span<const uint8_t> input(data, size);
  CheckBlock(input.first(std::min(size, kLzrwBlockSize)));
  if (size > 1 && data[0] == 'T') {
    std::vector<uint8_t> repeated;
    repeated.reserve(kLzrwBlockSize + size + 100);
    while (repeated.size() < kLzrwBlockSize + 100) repeated.insert(repeated.end(), data + 1, data + size);
    CheckStream(repeated);
  } else {
    CheckStream(input);
  }
  return 0;
}
