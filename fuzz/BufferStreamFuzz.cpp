// The block buffer's stream: damaged data is refused with the library's error and the buffer
// as it was; anything accepted is written back and reads the same blocks.
#include <QBuffer>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "widgets/core/OWDError.h"
#include "widgets/editors/OWDBuffer.h"

namespace {

std::vector<std::string> Blocks(const TOWDBuffer& b) {
  std::vector<std::string> out;
  TOWDBufferCursor c;
  for (b.First(c); !b.IsEnd(c); b.Next(c)) out.push_back(b.GetItem(c)->Bytes());
  return out;
}

void Sizes(TOWDBuffer& b) {
  b.OnGetItemSize = [](TOWDBuffer*, const TOWDBufferBlock* item, int& size) {
    size = int(item->Bytes().size());
  };
}

}  // namespace

TARNEL_FUZZ_TARGET {
  TOWDDynLIFOBuffer buffer;
  Sizes(buffer);
  buffer.Push(std::make_unique<TOWDBufferBlock>("keep"));
  QBuffer in;
  in.setData(reinterpret_cast<const char*>(data), qsizetype(size));
  in.open(QIODevice::ReadOnly);
  try {
    buffer.LoadFromStream(in);
  } catch (const EOWDError&) {
    FUZZ_CHECK(Blocks(buffer) == std::vector<std::string>{"keep"});
    return 0;
  }
  const std::vector<std::string> loaded = Blocks(buffer);
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  buffer.SaveToStream(out);
  TOWDDynLIFOBuffer again;
  QBuffer back;
  back.setData(out.data());
  back.open(QIODevice::ReadOnly);
  again.LoadFromStream(back);
  FUZZ_CHECK(Blocks(again) == loaded);
  return 0;
}
