// The logo timing file: any file loads, its speeds read the same after it is saved and loaded
// back, and the gauge maximum it gives is always a usable one.
#include "fuzz/FuzzFiles.h"
#include "mainwindow/pages/LogoStoreTiming.h"

TARNEL_FUZZ_TARGET {
  static FuzzTempDir dir;
  static const std::string loaded = dir.File("loaded.ini");
  static const std::string saved = dir.File("saved.ini");
  const std::string_view text = AsText(data, size);
  const char* const keys[] = {kTempoFixedLogo, kTempoAnimatedLogo, "tempofixedlogo", ""};

  WriteBytes(loaded, text);
  LogoTimingFile file(loaded);
  file.Load();
  LogoTimingFile copy(saved);
  copy.SetLines(file.Lines());
  copy.Save();
  LogoTimingFile again(saved);
  again.Load();
  FUZZ_CHECK(again.Lines() == file.Lines());
  for (const char* key : keys) {
    FUZZ_CHECK(again.Value(key) == file.Value(key));
    FUZZ_CHECK(again.Number(key) == file.Number(key));
  }

  // What a store reads from it, for capture sizes taken from the input.
  FuzzRandom choose{uint32_t(size)};
  const uint32_t mode = choose.Below(6);
  const int64_t bytes = LogoStoreBytes(mode, choose.Below(65536), choose.Below(65536), choose.Below(256));
  FUZZ_CHECK(ReadLogoStoreTiming(loaded, mode, bytes) >= 1);
  FUZZ_CHECK(ReadBytes(loaded) == text);

  // A learned speed replaces only its own key.
  FUZZ_CHECK(!SaveLogoStoreTempo(saved, mode, 300).has_value());
  again.Load();
  FUZZ_CHECK(again.Number(LogoTempoKey(mode)) == 300);
  const char* other = mode == 2 ? kTempoFixedLogo : kTempoAnimatedLogo;
  FUZZ_CHECK(again.Value(other) == file.Value(other));
  return 0;
}
