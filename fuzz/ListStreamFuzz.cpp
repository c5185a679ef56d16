// The container streams of the image, bitmap, wave and string lists, with their item
// records: damaged data is refused with the library's error and an empty list; anything
// accepted is written back and reads the same.
#include <QBuffer>
#include <memory>

#include "fuzz/FuzzCheck.h"
#include "widgets/core/OWDError.h"
#include "widgets/core/OWDLists.h"

namespace {

std::unique_ptr<TOWDCustomContainer> MakeList(uint8_t kind) {
  switch (kind % 4) {
    case 0: return std::make_unique<TOWDImageList>();
    case 1: return std::make_unique<TOWDBitmapList>();
    case 2: return std::make_unique<TOWDWaveList>();
    default: return std::make_unique<TOWDStringList>();
  }
}

QByteArray Save(const TOWDCustomContainer& list, bool withIndex) {
  QBuffer b;
  b.open(QIODevice::WriteOnly);
  list.SaveToStream(b, withIndex);
  return b.data();
}

}  // namespace

// First byte: the list kind; second: bit 0 an index table.
TARNEL_FUZZ_TARGET {
  if (size < 2) return 0;
  const bool withIndex = data[1] & 1;
  auto list = MakeList(data[0]);
  QBuffer in;
  in.setData(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
  in.open(QIODevice::ReadOnly);
  try {
    list->LoadFromStream(in, withIndex);
  } catch (const EOWDError&) {
    FUZZ_CHECK(list->Count() == 0);
    return 0;
  }
  const QByteArray saved = Save(*list, withIndex);
  auto again = MakeList(data[0]);
  QBuffer back;
  back.setData(saved);
  back.open(QIODevice::ReadOnly);
  again->LoadFromStream(back, withIndex);
  FUZZ_CHECK(again->Count() == list->Count());
  FUZZ_CHECK(Save(*again, withIndex) == saved);
  return 0;
}
