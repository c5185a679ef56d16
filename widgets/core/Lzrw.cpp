/*
 * Packs bytes in blocks of literals, repeated-byte runs and back references, with a 16-bit control
 * word ahead of each group of up to 16 items to tell literals from coded items. A block that would
 * not get smaller than its input is stored as it is behind another flag. The stream functions cut
 * the data into such blocks and put a little-endian length before each and a total before them
 * all. Bad input ends in an EOWDError, and the decoder checks input and room before each copy.
 */
#include "widgets/core/Lzrw.h"

#include <array>
#include <cstring>
#include <string>

#include "widgets/core/OWDError.h"

namespace {

constexpr uint8_t kCompressedFlag = 0x40;
constexpr uint8_t kStoredFlag = 0x80;
// Keeps the run count at 4079 or less, so its high byte is at most 0x0F; the decoder relies on
// that to recognise a run.
constexpr size_t kMaxRun = 4095;
constexpr size_t kMinRun = 16;
// Four bits hold the length less kMinMatch: 3 + 15 = 18.
constexpr size_t kMaxMatch = 18;
constexpr size_t kMinMatch = 3;
constexpr int kMaxOffset = 4095;
constexpr uint16_t kEmpty = 0xFFFF;
constexpr uint32_t kHashMultiplier = 40543;

[[noreturn]] void Damaged(const char* what) {
  throw EOWDError(std::string("Damaged compressed data: ") + what);
}

// Mixes three bytes into a 12-bit index for the 4096-entry table. Collisions cost only a missed
// match, since LzrwFindMatch compares the bytes themselves.
uint32_t Hash(const uint8_t* p) {
  return ((((uint32_t(p[0]) << 4) ^ p[1]) << 4 ^ p[2]) * kHashMultiplier >> 4) & 0xFFF;
}

void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) out[at + size_t(k)] = uint8_t(v >> (8 * k));
}

uint32_t GetU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

// Returns the number of equal bytes, which may be below kMinMatch. The match may run into the
// bytes at i: for "ABABAB" with i = 2 and candidate 0 it is 4.
size_t LzrwFindMatch(std::span<const uint8_t> input, size_t i, uint16_t candidate) {
  if (candidate == kEmpty) return 0;
  // Read as signed, so positions from 0x8000 up turn negative and are refused below.
  const int c = int16_t(candidate);
  // Also guards callers other than the coder: the candidate must lie before i.
  if (i >= input.size() || c < 0 || size_t(c) >= i || int(i) - c > kMaxOffset) return 0;
  const size_t from = size_t(c);
  const size_t limit = std::min(kMaxMatch, input.size() - i);
  size_t m = 0;
  while (m < limit && input[from + m] == input[i + m]) ++m;
  return m;
}

size_t LzrwCompress(std::span<const uint8_t> input, std::span<uint8_t> output) {
  const size_t n = input.size();
  if (n > kLzrwBlockSize || output.size() < LzrwCompressBound(n))
    throw EOWDError("LZRW Error!");
  std::array<uint16_t, 4096> table;
  table.fill(kEmpty);

  const uint8_t* in = input.data();
  uint8_t* out = output.data();
  out[0] = kCompressedFlag;
  size_t controlAt = 1;
  // Byte 0 is the flag and bytes 1 and 2 are kept for the first control word, filled in once its
  // items are known.
  size_t o = 3;
  unsigned items = 0;
  uint32_t control = 0;
  size_t i = 0;
  // Stops as soon as the output has outgrown the input, because the block will then be stored.
  while (i < n && o <= n) {
    // Flushed only when another item follows, so a block does not end in an unused control word.
    if (items == 16) {
      out[controlAt] = uint8_t(control >> 8);
      out[controlAt + 1] = uint8_t(control);
      controlAt = o;
      o += 2;
      items = 0;
      control = 0;
    }
    const uint8_t b = in[i];
    size_t k = 1;
    const size_t runLimit = std::min(kMaxRun, n - i);
    while (k < runLimit && in[i + k] == b) ++k;
    if (k >= kMinRun) {
      const size_t count = k - kMinRun;
      // A zero byte and a count byte below 0x10 read as offset 0, which no copy has. A run of 20
      // is written as 0, 0, 4 and the byte.
      out[o] = 0;
      out[o + 1] = uint8_t(count >> 8);
      out[o + 2] = uint8_t(count);
      out[o + 3] = b;
      o += 4;
      i += k;
      control = control << 1 | 1;
    } else {
      size_t length = 0;
      size_t candidate = 0;
      // No copy can start within the last two bytes: the finder does not run there.
      if (n - i >= kMinMatch) {
        uint16_t& slot = table[Hash(in + i)];
        candidate = slot;
        length = LzrwFindMatch(input, i, slot);
        // Updated after the search; otherwise position i would find itself.
        slot = uint16_t(i);
      }
      if (length >= kMinMatch) {
        // Twelve bits of offset, then four of length: a match of 5 bytes at distance 10 gives 10
        // << 4 | 2, the bytes 0x00 and 0xA2.
        const uint32_t item = uint32_t(i - size_t(int16_t(candidate))) << 4 | uint32_t(length - kMinMatch);
        out[o] = uint8_t(item >> 8);
        out[o + 1] = uint8_t(item);
        o += 2;
        i += length;
        control = control << 1 | 1;
      } else {
        out[o++] = b;
        ++i;
        control <<= 1;
      }
    }
    ++items;
  }
  // Moves a partly filled word up so that its first item is in the top bit, where the decoder
  // starts; three items shift by 13.
  control <<= 16 - items;
  out[controlAt] = uint8_t(control >> 8);
  out[controlAt + 1] = uint8_t(control);
  if (o > n) {
    out[0] = kStoredFlag;
    if (n) std::memcpy(out + 1, in, n);
    return n + 1;
  }
  return o;
}

size_t LzrwDecompress(std::span<const uint8_t> block, std::span<uint8_t> output) {
  const size_t length = block.size();
  if (length == 0) Damaged("an empty block");
  const uint8_t* in = block.data();
  uint8_t* out = output.data();
  const size_t room = output.size();
  if (in[0] == kStoredFlag) {
    if (length - 1 > room) Damaged("a stored block too long");
    if (length > 1) std::memcpy(out, in + 1, length - 1);
    return length - 1;
  }
  if (in[0] != kCompressedFlag) Damaged("an unknown block flag");
  if (length <= 3) return 0;

  uint32_t control = uint32_t(in[1]) << 8 | in[2];
  unsigned bits = 16;
  size_t p = 3;
  size_t o = 0;
  while (p < length) {
    if (bits == 0) {
      if (length - p < 2) Damaged("a control word cut short");
      control = uint32_t(in[p]) << 8 | in[p + 1];
      p += 2;
      bits = 16;
      if (p == length) break;
    }
    const bool coded = control & 0x8000;
    control <<= 1;
    --bits;
    if (!coded) {
      if (o == room) Damaged("a block decoding too long");
      out[o++] = in[p++];
      continue;
    }
    if (length - p < 2) Damaged("an item cut short");
    const size_t offset = size_t(in[p]) << 4 | in[p + 1] >> 4;
    if (offset == 0) {
      if (length - p < 4) Damaged("a run cut short");
      const size_t count = (size_t(in[p + 1]) << 8 | in[p + 2]) + kMinRun;
      if (count > room - o) Damaged("a block decoding too long");
      std::memset(out + o, in[p + 3], count);
      o += count;
      p += 4;
    } else {
      const size_t count = (in[p + 1] & 0xF) + kMinMatch;
      // An offset may not reach back past the bytes decoded so far in this block.
      if (offset > o) Damaged("a copy before the start");
      if (count > room - o) Damaged("a block decoding too long");
      const uint8_t* from = out + o - offset;
      // Byte by byte and ascending on purpose: offset 1 with count 5 repeats the last byte five
      // times, which memcpy does not promise.
      for (size_t k = 0; k < count; ++k) out[o + k] = from[k];  // may overlap
      o += count;
      p += 2;
    }
  }
  return o;
}

// Appends to out, which must not hold the source, since growing it may move the data. An empty
// source gives just a total of 0.
void CompressBlockStream(std::span<const uint8_t> source, std::vector<uint8_t>& out) {
  const size_t start = out.size();
  const size_t blocks = (source.size() + kLzrwBlockSize - 1) / kLzrwBlockSize;
  out.reserve(start + 4 + blocks * (4 + kLzrwMaxBlockLength));
  out.resize(start + 4);
  uint64_t total = 0;
  for (size_t at = 0; at < source.size(); at += kLzrwBlockSize) {
    const auto chunk = source.subspan(at, std::min(kLzrwBlockSize, source.size() - at));
    const size_t header = out.size();
    // Room for the worst case first, cut back to the real length afterwards.
    out.resize(header + 4 + LzrwCompressBound(chunk.size()));
    const size_t length = LzrwCompress(chunk, std::span(out).subspan(header + 4));
    out.resize(header + 4 + length);
    PutU32(out, header, uint32_t(length));
    // The total includes the length fields: blocks of 10 and 20 bytes make 38.
    total += 4 + length;
  }
  if (total > 0xFFFFFFFFu) throw EOWDError("LZRW Error!");
  PutU32(out, start, uint32_t(total));
}

// Appends the decoded bytes and returns how much of the stream was used, its four leading bytes
// included; whatever follows is left to the caller.
size_t DecompressBlockStream(std::span<const uint8_t> stream, std::vector<uint8_t>& out) {
  if (stream.size() < 4) Damaged("the stream is cut short");
  const size_t total = GetU32(stream.data());
  if (total > stream.size() - 4) Damaged("the blocks run past the stream's end");
  const size_t start = out.size();
  try {
    size_t p = 4;
    const size_t end = 4 + total;
    while (p < end) {
      if (end - p < 4) Damaged("a block beyond the total");
      const size_t length = GetU32(stream.data() + p);
      p += 4;
      if (length == 0 || length > kLzrwMaxBlockLength) Damaged("a block length out of range");
      if (length > end - p) Damaged("a block beyond the total");
      const size_t at = out.size();
      out.resize(at + kLzrwBlockSize);
      const size_t decoded = LzrwDecompress(stream.subspan(p, length), std::span(out).subspan(at));
      out.resize(at + decoded);
      p += length;
    }
    return end;
  } catch (...) {
    // Drops blocks already decoded, so a failure leaves out with its earlier contents only.
    out.resize(start);
    throw;
  }
}
