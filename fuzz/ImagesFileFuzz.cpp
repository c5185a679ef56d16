// "ImagesFile.ini": any bytes read as a list of at most 256 distinct storable names; written and
// read again, the same list.
#include "fuzz/FuzzFiles.h"
#include "pictures/ImageHistoryList.h"

TARNEL_FUZZ_TARGET {
  static FuzzTempDir dir;
  const std::string path = dir.File("ImagesFile.ini");
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  auto all = [](const std::string&) { return true; };
  ImageHistoryList list;
  list.Read(path, all);
  FUZZ_CHECK(list.Count() <= ImageHistoryList::kMaxEntries);
  for (const std::string& name : list.Names()) {
    FUZZ_CHECK(!name.empty());
    FUZZ_CHECK(name.find_first_of("\r\n") == std::string::npos);
  }
  list.Write(path);
  ImageHistoryList again;
  again.Read(path, all);
  FUZZ_CHECK(again.Names() == list.Names());
  return 0;
}
