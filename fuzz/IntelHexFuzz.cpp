// The picture records: a line from the device parses only when whole and right, and then
// re-encodes to the same bytes; any fields encode to a line that parses back to them; the
// run-length data of a record expands within its block and round-trips.
#include <algorithm>
#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "pictures/HexUtils.h"
#include "pictures/IntelHex.h"
#include "pictures/TransferFrame.h"

namespace {

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

unsigned HexByte(std::string_view text, size_t at) {
  unsigned value = 0;
  std::from_chars(text.data() + at, text.data() + at + 2, value, 16);
  return value;
}

void CheckHexToInt(std::string_view text) {
  const bool hex = !text.empty() && text.size() <= 8 && std::all_of(text.begin(), text.end(), IsHexDigit);
  uint32_t expected = 0;
  if (hex) std::from_chars(text.data(), text.data() + text.size(), expected, 16);
  FUZZ_CHECK(HexToInt(text) == expected);
}

void CheckParse(std::string_view line) {
  TIntelHexRecord record;
  const bool valid = IntelHexLineValid(line);
  FUZZ_CHECK(IntelHexParseLine(line, record) == valid);
  if (!valid) return;
  const size_t length = 11 + 2 * size_t(record.Count);
  FUZZ_CHECK(record.Count <= kMaxRecordData && line.size() >= length && line[0] == ':');
  // The bytes of a record, its checksum included, add up to zero.
  unsigned sum = 0;
  for (size_t at = 1; at < length; at += 2) sum += HexByte(line, at);
  FUZZ_CHECK(sum % 256 == 0);
  std::string upper(line.substr(0, length));
  for (char& c : upper)
    if (c >= 'a' && c <= 'f') c = char(c - 'a' + 'A');
  FUZZ_CHECK(IntelHexBuildLine(record.RecType, record.Address, BytesToHex(record.Data.data(), record.Count)) == upper);
}

void CheckBuild(const uint8_t* data, size_t size) {
  if (size < 3) return;
  const uint8_t type = data[0];
  const uint16_t address = uint16_t(data[1] << 8 | data[2]);
  const size_t count = std::min(size - 3, size_t(kMaxRecordData));
  const std::string line = IntelHexBuildLine(type, address, BytesToHex(data + 3, count));
  TIntelHexRecord back;
  FUZZ_CHECK(IntelHexParseLine(line, back));
  FUZZ_CHECK(back.RecType == type && back.Address == address && back.Count == count);
  FUZZ_CHECK(std::equal(data + 3, data + 3 + count, back.Data.begin()));
}

void CheckRunLength(const uint8_t* data, size_t size) {
  constexpr int kBlock = TThreadFrame::kBlockPixels;
  // A record's data as the device sends it, into one block; exact-size buffers, so that a
  // write past the block is caught.
  const int count = int(std::min<size_t>(size, 255));
  auto block = std::make_unique<uint8_t[]>(kBlock);
  const int decoded = RunLengthDecode(data, count, block.get(), kBlock);
  std::vector<uint8_t> expanded;
  for (int i = 0; i + 1 < count; i += 2) expanded.insert(expanded.end(), data[i], data[i + 1]);
  if (count % 2 != 0 || expanded.size() > size_t(kBlock)) {
    FUZZ_CHECK(decoded == -1);
  } else {
    FUZZ_CHECK(decoded == int(expanded.size()));
    FUZZ_CHECK(std::equal(expanded.begin(), expanded.end(), block.get()));
  }

  // A block's channel as the transfer sends it: coded only when shorter, and lossless.
  const int pixels = int(std::min<size_t>(size, kBlock));
  if (pixels == 0) return;
  auto coded = std::make_unique<uint8_t[]>(2 * kBlock + 2);
  const int codedLength = RunLengthEncode(data, pixels, coded.get());
  if (codedLength == -1) return;
  FUZZ_CHECK(codedLength > 0 && codedLength < pixels && codedLength % 2 == 0);
  auto back = std::make_unique<uint8_t[]>(kBlock);
  FUZZ_CHECK(RunLengthDecode(coded.get(), codedLength, back.get(), kBlock) == pixels);
  FUZZ_CHECK(std::equal(data, data + pixels, back.get()));
}

}  // namespace

TARNEL_FUZZ_TARGET {
  const std::string_view text = AsText(data, size);
  CheckHexToInt(text.substr(0, 9));
  CheckParse(text);
  CheckBuild(data, size);
  CheckRunLength(data, size);
  return 0;
}
