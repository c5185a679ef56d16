// Text files as the program reads them (settings, customization and configuration files):
// lines end at CR LF, LF or CR; written back they read the same and are CR LF throughout.
#include "fuzz/FuzzFiles.h"
#include "model/TextFile.h"

TARNEL_FUZZ_TARGET {
  static FuzzTempDir dir;
  static const std::string read = dir.File("read.txt");
  static const std::string written = dir.File("written.txt");
  const std::string_view text = AsText(data, size);

  WriteBytes(read, text);
  const std::vector<std::string> lines = ReadTextLines(read);
  FUZZ_CHECK(lines == ReferenceLines(text));

  WriteTextLines(written, lines);
  std::string expected;
  for (const std::string& line : lines) expected += line + "\r\n";
  FUZZ_CHECK(ReadBytes(written) == expected);
  FUZZ_CHECK(ReadTextLines(written) == lines);
  return 0;
}
