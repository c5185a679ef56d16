// The compressed block stream read from a device: it decodes as the span decoder decodes the
// same bytes, using the total's bytes and no more, or is refused with the library's error
// leaving the destination as it was; what it decodes to is written and read back unchanged.
#include <vector>

#include "fuzz/FuzzWidgets.h"
#include "widgets/core/Lzrw.h"
#include "widgets/core/OWDError.h"

TARNEL_FUZZ_TARGET {
  InputStream source(data, size);
  MemoryStream dest;
  WriteByte(dest, 0xAB);
  std::vector<uint8_t> expected;
  bool spanRefused = false;
  size_t used = 0;
  try {
    used = DecompressBlockStream(std::span(data, size), expected);
  } catch (const EOWDError&) {
    spanRefused = true;
  }

  try {
    ReadCompressedStream(source, dest);
  } catch (const EOWDError&) {
    FUZZ_CHECK(spanRefused);
    FUZZ_CHECK(dest.data() == QByteArray("\xAB"));
    return 0;
  }
  FUZZ_CHECK(!spanRefused);
  FUZZ_CHECK(source.pos() == qint64(used));
  const QByteArray decoded = dest.data().mid(1);
  FUZZ_CHECK(decoded == QByteArray(reinterpret_cast<const char*>(expected.data()), qsizetype(expected.size())));

  QBuffer plain;
  plain.setData(decoded);
  FUZZ_CHECK(plain.open(QIODevice::ReadOnly));
  MemoryStream again;
  WriteCompressedStream(plain, again, decoded.size());
  FUZZ_CHECK(again.seek(0));
  MemoryStream back;
  ReadCompressedStream(again, back);
  FUZZ_CHECK(again.atEnd() && back.data() == decoded);
  return 0;
}
