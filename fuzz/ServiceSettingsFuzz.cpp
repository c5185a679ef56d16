// The service window's settings: any text reads, and what was read, written and read again
// gives the same state.
#include "fuzz/FuzzCheck.h"
#include "windows/ServiceRules.h"

namespace {

bool Same(const ServiceSettings& a, const ServiceSettings& b) {
  for (size_t i = 0; i < a.macros.size(); ++i)
    if (a.macros[i].descriptor != b.macros[i].descriptor || a.macros[i].text != b.macros[i].text) return false;
  return a.checked == b.checked && a.top == b.top && a.left == b.left && a.width == b.width && a.height == b.height;
}

}  // namespace

TARNEL_FUZZ_TARGET {
  std::vector<std::string> lines;
  for (const TextLine& line : SplitTextLines(AsText(data, size))) lines.push_back(line.text);
  ServiceSettings read;
  read.checked.assign(size % 7, true);
  ReadSettingsLines(lines, read);
  ServiceSettings again;
  again.checked.assign(read.checked.size(), !read.checked.empty() && !read.checked[0]);
  again.top = read.top + 1;
  ReadSettingsLines(SettingsLines(read), again);
  FUZZ_CHECK(Same(read, again));
  return 0;
}
