// A container stream of text items, without an index table (first byte even) or with one
// (odd): a refused stream leaves the container empty and unlocked; an accepted one holds the
// count it gives, and saved it loads back to the same items, each found at its table entry.
#include "fuzz/FuzzWidgets.h"
#include "widgets/core/OWDError.h"

namespace {

uint32_t U32(const QByteArray& b, qsizetype at) {
  uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = v << 8 | uint8_t(b[at + k]);
  return v;
}

}  // namespace

TARNEL_FUZZ_TARGET {
  static TextList list, back;
  static TextItem item;
  if (size == 0) return 0;
  const bool withIndex = data[0] & 1;
  InputStream s(data + 1, size - 1);

  list.Clear();
  list.Add();
  try {
    list.LoadFromStream(s, withIndex);
  } catch (const EOWDError&) {
    FUZZ_CHECK(list.Count() == 0 && !list.IsUpdating());
    return 0;
  }
  FUZZ_CHECK(!list.IsUpdating());
  FUZZ_CHECK(size - 1 >= 4 && uint32_t(list.Count()) == U32(s.data(), 0));

  MemoryStream saved;
  WriteByte(saved, 0xAB);  // the table holds positions in the whole stream
  list.SaveToStream(saved, withIndex);
  FUZZ_CHECK(saved.seek(1));
  back.LoadFromStream(saved, withIndex);
  FUZZ_CHECK(saved.atEnd() && back.SameItems(list));
  if (!withIndex) return 0;
  const QByteArray bytes = saved.data();
  for (int i = 0; i < list.Count(); ++i) {
    FUZZ_CHECK(saved.seek(U32(bytes, 5 + 4 * qsizetype(i))));
    item.ReadData(saved);
    FUZZ_CHECK(item.SameAs(list.Item(i)));
  }
  return 0;
}
