/*
 * Converts between byte strings and QString one character per byte, with both directions using the
 * same table for 0x80 to 0x9F.
 */
#include "widgets/core/OWDText.h"

#include <array>

namespace {

// 0x80..0x9F; the other bytes are Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

QString OWDToQString(std::string_view bytes) {
  QString text(qsizetype(bytes.size()), Qt::Uninitialized);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Plain char may be signed, and a negative value would miss the range test below.
    const auto b = static_cast<unsigned char>(bytes[i]);
    text[qsizetype(i)] = QChar(b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char16_t(b));
  }
  return text;
}

std::string OWDFromQString(const QString& text) {
  std::string bytes;
  bytes.reserve(size_t(text.size()));
  for (const QChar ch : text) {
    const char16_t u = ch.unicode();
    char out = '?';
    if (u < 0x80 || (u >= 0xA0 && u < 0x100)) {
      out = static_cast<char>(u);
    } else {
      // An undefined byte such as 0x81 is found here as itself; U+0080 is not in the table and
      // stays "?".
      for (size_t k = 0; k < kHighControls.size(); ++k)
        if (kHighControls[k] == u) out = static_cast<char>(0x80 + k);
    }
    bytes += out;
  }
  return bytes;
}
