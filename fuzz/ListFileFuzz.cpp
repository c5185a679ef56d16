// List files: the header gives the kind its signature names, the count and the record
// offsets as stored, or raises the library's error for a file cut short; an entry reads from
// the file as from the same bytes in memory, or both are refused.
#include <algorithm>

#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzWidgets.h"
#include "widgets/core/OWDError.h"

namespace {

uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int KindOf(const uint8_t* data) {
  for (size_t k = 0; k < kListFileKinds.size(); ++k)
    if (data[0] == 8 && AsText(data + 1, 8) == kListFileKinds[k].signature) return int(k);
  return kUnknownListFile;
}

// The entry at offset read from the bytes in memory; false when refused.
bool ReadEntry(const uint8_t* data, size_t size, uint32_t offset, TextItem& item) {
  InputStream s(data, size);
  if (offset >= size || !s.seek(offset)) return false;
  try {
    item.ReadData(s);
  } catch (const EOWDError&) {
    return false;
  }
  return true;
}

// The entry read from the file, with the header read again or with the offsets given.
bool LoadEntry(const QString& path, int kind, TextItem& item, int index, const std::vector<uint32_t>* offsets) {
  try {
    LoadItemFromFile(path, kind, item, index, offsets);
    return true;
  } catch (const EOWDError&) {
    return false;
  }
}

}  // namespace

TARNEL_FUZZ_TARGET {
  static FuzzTempDir dir;
  static const std::string file = dir.File("list");
  static const QString path = QString::fromStdString(file);
  static TextItem expected, loaded;
  WriteBytes(file, AsText(data, size));

  uint32_t count = 7;
  std::vector<uint32_t> offsets = {1, 2, 3};
  int kind;
  try {
    kind = ReadListFileHeader(path, count, &offsets);
  } catch (const EOWDError&) {
    FUZZ_CHECK(size < 13 || (KindOf(data) != kUnknownListFile && uint64_t(U32(data + 9)) * 4 > size - 13));
    return 0;
  }
  FUZZ_CHECK(size >= 13 && kind == KindOf(data) && count == U32(data + 9));
  if (kind == kUnknownListFile) {
    FUZZ_CHECK(offsets == (std::vector<uint32_t>{1, 2, 3}));
    FUZZ_CHECK(!LoadEntry(path, 0, loaded, 0, nullptr));
    return 0;
  }
  FUZZ_CHECK(offsets.size() == count);
  for (uint32_t i = 0; i < count; ++i) FUZZ_CHECK(offsets[i] == U32(data + 13 + 4 * size_t(i)));

  // The first entries, and one past the last.
  const int last = int(std::min<uint32_t>(count, 4));
  for (int i = 0; i <= last; ++i) {
    const int index = i < last ? i : int(count);
    const bool read = index < int(count) && ReadEntry(data, size, offsets[size_t(index)], expected);
    FUZZ_CHECK(LoadEntry(path, kind, loaded, index, nullptr) == read);
    if (read) FUZZ_CHECK(loaded.SameAs(expected));
    FUZZ_CHECK(LoadEntry(path, kind, loaded, index, &offsets) == read);
    if (read) FUZZ_CHECK(loaded.SameAs(expected));
  }
  FUZZ_CHECK(!LoadEntry(path, (kind + 1) % int(kListFileKinds.size()), loaded, 0, nullptr));
  return 0;
}
