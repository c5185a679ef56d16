/*
 * Turns received bytes into register rows and values in two steps. ReplyLineBuffer collects chunks
 * and cuts them at CR LF, then MatchReplyLine looks up the name at the start of a line and has
 * ParseDeviceNumber read the rest. The lookup uses a sorted index built at compile time from the
 * register table. The buffer works with offsets into one string, so consumed text stays in place
 * until TrimTail compacts it.
 */
#include "model/ReplyParser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "model/VarTable.h"

bool ParseDeviceNumber(std::string_view s, int64_t& value) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n && s[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  unsigned base = 10;
  if (i < n && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < n && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // A lone sign or prefix, such as "-" or "0x", has no digits and is no number.
  if (i == n) return false;
  // A negative magnitude may reach 2^63, one more than the largest positive value.
  const uint64_t limit = negative ? uint64_t(1) << 63 : uint64_t(std::numeric_limits<int64_t>::max());
  uint64_t acc = 0;
  for (; i < n; ++i) {
    const char c = s[i];
    unsigned d;
    if (c >= '0' && c <= '9')
      d = unsigned(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = unsigned(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = unsigned(c - 'A' + 10);
    else
      return false;
    // Tests acc * base + d <= limit without overflowing. For 9223372036854775807 the last step has
    // acc 922337203685477580 and d 7, and the quotient is equal, so it passes; a last digit 8
    // lowers the quotient by one and fails.
    if (acc > (limit - d) / base) return false;
    acc = acc * base + d;
  }
  // Negating in unsigned arithmetic lets a magnitude of 2^63 become the smallest int64_t without
  // signed overflow.
  value = negative ? int64_t(0 - acc) : int64_t(acc);
  return true;
}

namespace {

constexpr size_t kMaxReplyName = 4;

// Reply names packed with their length, sorted, so that a line's possible names are found
// by a handful of binary searches instead of a walk over all rows.
struct NameKey {
  uint64_t key;
  uint16_t row;
  constexpr bool operator<(const NameKey& o) const { return key < o.key || (key == o.key && row < o.row); }
};

// Puts the length above bit 32 and the characters in the low four bytes, first one lowest: "AB"
// gives 0x200004241. A name over four characters would run into the length, which the
// static_assert below rules out.
constexpr uint64_t PackName(std::string_view name) {
  uint64_t key = uint64_t(name.size()) << 32;
  for (size_t i = 0; i < name.size(); ++i) key |= uint64_t(uint8_t(name[i])) << (8 * i);
  return key;
}

constexpr std::array<NameKey, kVarCount> BuildNameIndex() {
  std::array<NameKey, kVarCount> index{};
  for (int i = 0; i < kVarCount; ++i) index[i] = {PackName(VarTable[i].replyName), uint16_t(i)};
  std::sort(index.begin(), index.end());
  return index;
}

constexpr auto kNameIndex = BuildNameIndex();

static_assert([] {
  for (const auto& r : VarTable)
    if (r.replyName.empty() || r.replyName.size() > kMaxReplyName) return false;
  return true;
}());

}  // namespace

bool MatchReplyLine(std::string_view line, uint16_t& row, uint32_t& value) {
  // Rows whose reply name starts the line, in table order.
  uint16_t candidates[kVarCount];
  size_t count = 0;
  const size_t longest = std::min(line.size(), kMaxReplyName);
  for (size_t len = 1; len <= longest; ++len) {
    const uint64_t key = PackName(line.substr(0, len));
    // Row 0 sorts before any other row of the same key, so the search lands on the first. A row
    // has one name and matches at one length only, so candidates cannot overflow.
    auto it = std::lower_bound(kNameIndex.begin(), kNameIndex.end(), NameKey{key, 0});
    for (; it != kNameIndex.end() && it->key == key; ++it) candidates[count++] = it->row;
  }
  // Matches were gathered by name length. Sorting by row makes the earliest table row win, even
  // over a longer name.
  std::sort(candidates, candidates + count);
  for (size_t c = 0; c < count; ++c) {
    const uint16_t r = candidates[c];
    const std::string_view rest = line.substr(VarTable[r].replyName.size());
    if (rest.empty()) {
      row = r;
      value = 0;
      return true;
    }
    int64_t v;
    if (ParseDeviceNumber(rest, v) && v >= 0 && v <= int64_t(0xFFFFFFFFu)) {
      row = r;
      value = uint32_t(v);
      return true;
    }
  }
  return false;
}

bool ReplyLineBuffer::NextLine(std::string& line) {
  const char* data = buf_.data();
  const size_t end = buf_.size();
  for (size_t pos = std::max(start_, scanned_); pos + 1 < end;) {
    // The last character is left out of the search, so data[pos + 1] is always inside the buffer.
    const void* cr = std::memchr(data + pos, '\r', end - pos - 1);
    if (!cr) break;
    pos = size_t(static_cast<const char*>(cr) - data);
    if (data[pos + 1] == '\n') {
      line.assign(data + start_, pos - start_);
      start_ = scanned_ = pos + 2;
      return true;
    }
    ++pos;
  }
  // Only the last character may still begin a CR LF.
  scanned_ = end ? end - 1 : 0;
  return false;
}

void ReplyLineBuffer::TrimTail() {
  if (Size() > kMaxTail) start_ = buf_.size() - kMaxTail;
  // Consumed text is dropped in blocks, not on every call.
  if (start_ >= kCompactAt || start_ == buf_.size()) {
    buf_.erase(0, start_);
    // scanned_ can be behind start_: with 6 characters all consumed, start_ is 6 and scanned_ is
    // 5. The min stops the subtraction at 0.
    scanned_ -= std::min(scanned_, start_);
    start_ = 0;
  }
}

std::string ReplyLineBuffer::TakeAll() {
  std::string all = buf_.substr(start_);
  buf_.clear();
  start_ = scanned_ = 0;
  return all;
}
