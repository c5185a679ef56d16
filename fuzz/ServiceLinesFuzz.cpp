// The text-file player's line splitter: the lines and their ends give back the file.
#include "fuzz/FuzzCheck.h"
#include "windows/ServiceRules.h"

TARNEL_FUZZ_TARGET {
  const std::string_view text = AsText(data, size);
  const std::vector<TextLine> lines = SplitTextLines(text);
  std::string back;
  for (size_t i = 0; i < lines.size(); ++i) {
    FUZZ_CHECK(lines[i].text.find_first_of("\r\n") == std::string::npos);
    FUZZ_CHECK(lines[i].end == "\r\n" || lines[i].end == "\n" || lines[i].end == "\r" ||
               (lines[i].end.empty() && i + 1 == lines.size()));
    back += lines[i].text + lines[i].end;
  }
  FUZZ_CHECK(back == text);
  return 0;
}
