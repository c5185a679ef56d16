#include "model/CheckSum.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <stdexcept>

namespace {

constexpr std::string_view kName = "CheckSum";

// Characters past ASCII all weigh the same, whatever the code page.
uint64_t Weight(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 128 ? u : 128;
}

bool IsCheckSumLine(std::string_view line) {
  // The name is what precedes the first "="; a line without one has none.
  if (line.find('=') != kName.size()) return false;
  return std::equal(kName.begin(), kName.end(), line.begin(), [](char a, char b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return lower(a) == lower(b);
  });
}

std::vector<std::string>::const_iterator FindCheckSumLine(const std::vector<std::string>& List) {
  return std::find_if(List.begin(), List.end(), [](const std::string& line) { return IsCheckSumLine(line); });
}

// Whether List's checksum line disagrees with its sum; nothing when it cannot be checked.
std::optional<bool> Mismatch(const std::vector<std::string>& List) {
  uint32_t sum;
  try {
    sum = TCheckSum_Halvorn::Sum(List);
  } catch (const std::overflow_error&) {
    return std::nullopt;
  }
  const auto line = FindCheckSumLine(List);
  if (line == List.end()) return std::nullopt;
  const std::string_view value = std::string_view(*line).substr(line->find('=') + 1);
  int64_t stored;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), stored);
  if (ec != std::errc() || end != value.data() + value.size()) return std::nullopt;
  return stored != int64_t(sum);
}

}  // namespace

uint32_t TCheckSum_Halvorn::Sum(const std::vector<std::string>& List) {
  // Walks the lines as if joined with CR LF without building that text: "CheckSum" holds
  // no CR or LF, so it always lies inside one line.
  if (List.empty()) return 128;
  const uint64_t first = Weight(List.front().empty() ? '\r' : List.front()[0]);
  uint64_t sum = first;  // the first character counts twice
  for (const std::string& line : List) {
    const size_t found = line.find(kName);
    const size_t end = found == std::string::npos ? line.size() : found + 1;
    for (size_t i = 0; i < end; ++i) sum += Weight(line[i]);
    if (found != std::string::npos) {
      if (sum > std::numeric_limits<uint32_t>::max()) throw std::overflow_error("checksum does not fit 32 bits");
      return uint32_t(sum);
    }
    sum += '\r' + '\n';
  }
  return uint32_t(first);  // no "CheckSum": the first character alone, once
}

void TCheckSum_Halvorn::SetStringlist_With_CheckSum(std::vector<std::string>& List) {
  list_ = &List;
  if (readOrWrite_ == TTypeReadWrite::_Write)
    Stamp(List);
  else
    Verify(List);
}

void TCheckSum_Halvorn::Stamp(std::vector<std::string>& List) {
  // The placeholder ends the summed text unless an earlier "CheckSum" already does.
  List.push_back(std::string(kName) + "=Null");
  const uint32_t sum = Sum(List);
  // The first line so named gets the value: it is the one a check compares.
  const auto line = FindCheckSumLine(List);
  List[size_t(line - List.begin())] = std::string(kName) + "=" + std::to_string(sum);
}

void TCheckSum_Halvorn::Verify(const std::vector<std::string>& List) {
  if (Mismatch(List).value_or(false)) {
    invalideFile_ = true;
    if (OnInvalideFileNotifyChange) OnInvalideFileNotifyChange(*this);
  }
}
