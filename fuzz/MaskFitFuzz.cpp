// The type-8 mask over any mask and text, and the key and insertion filters of every type:
// byte 0 the mask's length in the rest, byte 1 the type, byte 2 the selection start, byte 3
// its length, byte 4 the key; then the mask, then the text. Nothing may raise, and what the
// filters let through keeps the mask's promises.
#include <QString>
#include <algorithm>

#include "fuzz/FuzzCheck.h"
#include "widgets/editors/OWDMaskText.h"

// Builds a mask layout, a text, a selection and a key from one input, then holds the mask
// functions to each other: an empty text fits, blanking part of a fitting text keeps it fitting,
// and a key or insertion let through still fits when its effect is worked out here. The start runs
// from -4 to 251 and the length from -2 to 13, so selections outside the text occur too. The check
// and the key input both refer to the layout, which must outlive them.
TARNEL_FUZZ_TARGET {
  if (size < 5) return 0;
  const std::string_view rest = AsText(data + 5, size - 5);
  const size_t maskBytes = std::min<size_t>(data[0], rest.size());
  const QString mask = QString::fromUtf8(rest.data(), qsizetype(maskBytes));
  const QString text = QString::fromUtf8(rest.data() + maskBytes, qsizetype(rest.size() - maskBytes));
  const MaskLayout layout = MaskParse(mask);
  FUZZ_CHECK(layout.size() <= size_t(mask.size()));
  const QChar blank = u'_';
  const MaskCharCheck check = [&](int position, QChar c) {
    FUZZ_CHECK(position >= 1 && size_t(position) <= layout.size());
    // Depends on position as well as character, so a position off by one changes the verdict: 'A'
    // (65) passes at position 1 but not at 2.
    return (c.unicode() + position) % 3 == 0;
  };

  const QString empty = MaskEmptyText(layout, blank);
  FUZZ_CHECK(size_t(empty.size()) == layout.size());
  FUZZ_CHECK(MaskTextFits(empty, layout, blank, check));
  const bool fits = MaskTextFits(text, layout, blank, check);
  const int unfilled = MaskFirstUnfilled(text, layout, check);
  FUZZ_CHECK(unfilled >= 0 && size_t(unfilled) <= layout.size());
  if (unfilled > 0) FUZZ_CHECK(layout[size_t(unfilled - 1)].required);
  const int start = int(data[2]) - 4;
  const int length = int(data[3] % 16) - 2;
  const QString blanked = MaskBlanked(text, layout, blank, start, length);
  FUZZ_CHECK(blanked.size() == text.size());
  if (fits) FUZZ_CHECK(MaskTextFits(blanked, layout, blank, check));

  MaskKeyInput in;
  in.type = MaskType(data[1] % 10);
  in.radix = int(int8_t(data[1])) / 10;
  in.text = text;
  in.suffixLength = (data[1] / 10) % 4;
  in.selStart = start;
  in.selLength = length;
  in.layout = (data[4] & 1) ? &layout : nullptr;
  in.check = check;
  const QChar key = QChar(char16_t(data[4] >> 1 < 0x60 ? (data[4] >> 1) + 0x20 : (data[4] >> 1) + 0xA0));
  const MaskKeyResult r = MaskFilterKey(in, key);
  if (r.setText || r.moveCaret) FUZZ_CHECK(r.caret >= 1 && r.caret <= (r.setText ? r.text : text).size() + 1);
  if (in.type == MaskType::Mask && r.insert && in.layout) {
    // Positions count from 1, and a start before the text, such as -4, means position 1.
    const int at = std::max(start, 1);
    FUZZ_CHECK(size_t(at) <= layout.size());
    FUZZ_CHECK(key == blank || MaskFits(layout[size_t(at - 1)], at, key, check));
  }

  const QString insert = text.left(3);
  if (MaskInsertFits(in, insert) && in.type == MaskType::Mask && in.layout) {
    QString result = text;
    const int s = std::clamp(start, 1, int(text.size()) + 1);
    const int l = std::clamp(length, 0, int(text.size()) - s + 1);
    // Without a selection the insertion overwrites as many characters as it brings, up to the
    // text's end: "123" at position 4 of "12345" replaces two and gives "123123". With one, just
    // the selected characters go.
    result.replace(s - 1, l > 0 ? l : std::min<int>(int(insert.size()), int(text.size()) - s + 1), insert);
    FUZZ_CHECK(MaskTextFits(result, layout, blank, check));
  }
  if ((in.type == MaskType::Integer || in.type == MaskType::Word) && MaskInsertFits(in, insert)) {
    // Only Integer may lead with a minus; for Word it stays in and must pass as a digit.
    const QStringView digits = insert.startsWith(u'-') && in.type == MaskType::Integer ? QStringView(insert).sliced(1)
                                                                                       : QStringView(insert);
    for (QChar c : digits) FUZZ_CHECK(MaskIsRadixDigit(c, in.radix));
  }
  return 0;
}
