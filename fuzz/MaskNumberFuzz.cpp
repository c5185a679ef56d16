// The mask edit's number readers and writers over any text: byte 0 picks the type (integer,
// word, float, fixed, number) and the locale characters, byte 1 the radix (any value), byte 2
// the digits, byte 3 the caret, the rest is the text. Nothing may raise or leave the type's
// range; what is written reads back.
#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>

#include "fuzz/FuzzCheck.h"
#include "widgets/editors/OWDMaskText.h"

namespace {

const MaskChars kLocales[] = {{u'.', u',', u':', u'/'}, {u',', u'.', u':', u'.'}, {u',', QChar(0xA0), u':', u'.'}};

bool Near(double a, double b, double absolute) {
  return std::fabs(a - b) <= std::max(absolute, std::fabs(b) * 1e-12);
}

}  // namespace

TARNEL_FUZZ_TARGET {
  if (size < 4) return 0;
  const int kind = data[0] % 5;
  const MaskChars& chars = kLocales[(data[0] / 5) % 3];
  const int rawRadix = int(int8_t(data[1]));
  const int radix = MaskClampRadix(rawRadix);
  const int digits = int(int8_t(data[2])) % 24;
  const int caret = int(data[3]) - 8;
  const std::string_view bytes = AsText(data + 4, size - 4);
  const QString text = (data[0] & 0x80) ? QString::fromLatin1(bytes.data(), qsizetype(bytes.size()))
                                        : QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));

  if (kind == 0) {
    const int64_t v = MaskTextToInteger(text, rawRadix);
    FUZZ_CHECK(MaskTextToInteger(MaskIntegerText(v, rawRadix), rawRadix) == v);
    FUZZ_CHECK(MaskTextToInteger(text, radix) == v);
    const int32_t small = MaskToInt32(v);
    FUZZ_CHECK(small == std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    if (text.isEmpty() || text == u"-") FUZZ_CHECK(v == 0);
    return 0;
  }
  if (kind == 1) {
    const uint16_t w = MaskTextToWord(text, rawRadix);
    FUZZ_CHECK(w == MaskToWord(MaskTextToInteger(text, rawRadix)));
    FUZZ_CHECK(MaskTextToWord(MaskIntegerText(w, rawRadix), rawRadix) == w);
    return 0;
  }

  const double v = MaskTextToFloat(text, rawRadix, chars);
  FUZZ_CHECK(std::isfinite(v));
  if (text.isEmpty() || text == u"-") FUZZ_CHECK(v == 0);
  const MaskFloatFormat format = MaskFloatFormat(kind - 2);
  const QString written = MaskFloatText(v, format, rawRadix, digits, chars);
  const double back = MaskTextToFloat(written, rawRadix, chars);
  FUZZ_CHECK(std::isfinite(back));
  const int places = std::clamp(digits, 0, 18);
  if (radix == 10) {
    const double step = format == MaskFloatFormat::General ? std::numeric_limits<double>::denorm_min()
                                                           : std::pow(10.0, -places);
    FUZZ_CHECK(Near(back, v, step));
  } else if (std::fabs(v) < 0x1p52) {
    // The fraction written by repeated multiplication, cut after its places.
    const double step = std::pow(double(radix), format == MaskFloatFormat::General ? -15 : -places);
    FUZZ_CHECK(Near(back, v, step * 1.01 + 1e-9));
  }
  // Written once more, the text is the same.
  FUZZ_CHECK(MaskFloatText(back, format, rawRadix, digits, chars) == written || radix != 10 ||
             format == MaskFloatFormat::General);

  if (format != MaskFloatFormat::General) {
    const MaskReformat r = MaskReformatFloat(text, caret, format, rawRadix, digits, chars);
    FUZZ_CHECK(r.caret >= 1 && r.caret <= r.text.size() + 1);
  }
  const int moved = MaskCaretAmongDigits(text, caret, written, rawRadix, chars.decimalSeparator);
  FUZZ_CHECK(moved >= 1 && moved <= written.size() + 1);
  FUZZ_CHECK(MaskTruncToInt32(v) == std::clamp<double>(std::trunc(v), INT32_MIN, INT32_MAX));
  return 0;
}
