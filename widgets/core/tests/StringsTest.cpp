/*
 * Pins down the helpers for byte strings: blank tests and trimming, folder separators, a keyed
 * cipher, a text form for binary data, and conversion to and from Windows-1252. Fixed vectors hold
 * the exact output, while round trips over the shared 256-byte string show that no byte value is
 * lost.
 */
#include <gtest/gtest.h>

#include <string>

#include "widgets/core/OWDError.h"
#include "widgets/core/OWDStrUtils.h"
#include "widgets/core/OWDText.h"

namespace {

std::string Bytes(std::initializer_list<int> values) {
  // Appending byte by byte keeps zeros, where a C string would end at the first one.
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

// The byte at index i has the value i, which lets tests look up a code by its index.
std::string AllBytes() {
  std::string s;
  for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
  return s;
}

TEST(StringUtils, BlankFillTrim) {
  EXPECT_TRUE(OWDIsBlank(""));
  EXPECT_TRUE(OWDIsBlank("   "));
  // A tab is not blank here, although OWDTrim removes it.
  EXPECT_FALSE(OWDIsBlank(" \t "));
  EXPECT_FALSE(OWDIsBlank(" a"));

  EXPECT_EQ(OWDFillString('x', 3), "xxx");
  EXPECT_EQ(OWDFillString('x', 0), "");
  EXPECT_EQ(OWDFillString('x', -2), "");

  EXPECT_EQ(OWDTrim(" \t\r\n a b \x01\x1f "), "a b");
  EXPECT_EQ(OWDTrim("\x7f\xe9"), "\x7f\xe9") << "bytes above 32 stay";
  EXPECT_EQ(OWDTrim(Bytes({0, 'a', 0})), "a");
  EXPECT_EQ(OWDTrim("  "), "");
}

TEST(StringUtils, FolderSeparators) {
  struct Case {
    std::string in, added, removed;
  };
  // Adding leaves an existing separator alone. The edge cases are the empty name, which gains "/",
  // and "/" itself, which becomes empty when removed.
  const Case cases[] = {
      {"/usr/lib", "/usr/lib/", "/usr/lib"},
      {"/usr/lib/", "/usr/lib/", "/usr/lib"},
      {"", "/", ""},
      {"   ", "   /", "   "},
      {"   /", "   /", "   "},
      {"/", "/", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OWDAddBackslash(c.in), c.added) << '"' << c.in << '"';
    EXPECT_EQ(OWDRemoveBackslash(c.in), c.removed) << '"' << c.in << '"';
  }
}

TEST(Cipher, VectorAndRoundTrips) {
  // The key is 0x7C66, and its high byte gives the first result: 0x61 xor 0x7C is 0x1D.
  EXPECT_EQ(EncryptString("abc", 31846), Bytes({0x1D, 0x24, 0x28}));
  EXPECT_EQ(DecryptString(Bytes({0x1D, 0x24, 0x28}), 31846), "abc");
  EXPECT_EQ(EncryptString("", 31846), "");

  const std::string samples[] = {"", "a", "password", AllBytes(), std::string(300, '\0')};
  for (uint16_t key : {0, 1, 255, 256, 31846, 65535})
    for (const auto& s : samples) EXPECT_EQ(DecryptString(EncryptString(s, key), key), s) << key;

  // The first byte sees only the key's high byte; the key's low byte reaches later ones.
  EXPECT_EQ(EncryptString("s", 0x1200), EncryptString("s", 0x12FF));
  // This needs more than one character, since the first byte alone would come out equal.
  EXPECT_NE(EncryptString("settings", 0x1200), EncryptString("settings", 0x12FF));
  EXPECT_NE(EncryptString("settings", 0x1200), EncryptString("settings", 0x1300));
}

TEST(TextCodec, VectorsAndRoundTrips) {
  // The 24 bits of "abc" split into the values 24, 22, 9 and 35; adding each to '0' gives H, F, 9
  // and S.
  EXPECT_EQ(BinToText("abc"), "3:HF9S");
  // Short groups are filled with spaces: 61 20 20 gives 24, 18, 0, 32, or "HB0P". The length in
  // front tells filling from data.
  EXPECT_EQ(BinToText("a"), "1:HB0P");
  EXPECT_EQ(BinToText(""), "0:");
  EXPECT_EQ(TextToBin("3:HF9S"), "abc");
  EXPECT_EQ(TextToBin("1:HB0P"), "a");
  EXPECT_EQ(TextToBin("0:"), "");
  EXPECT_EQ(TextToBin("0:820P"), "");
  EXPECT_EQ(TextToBin("2:HF9S"), "ab") << "groups beyond the length are cut";

  const std::string all = AllBytes();
  for (size_t n = 0; n <= 7; ++n) {
    const std::string s = all.substr(250, n);
    EXPECT_EQ(TextToBin(BinToText(s)), s) << n;
  }
  const std::string text = BinToText(all);
  for (char c : text.substr(text.find(':') + 1)) {
    // Six bits reach 63, and '0' + 63 is 'o'.
    EXPECT_GE(c, '0');
    EXPECT_LE(c, 'o');
  }
  EXPECT_EQ(TextToBin(text), all);
}

TEST(TextCodec, MalformedTextIsRefused) {
  const char* cases[] = {
      "HF9S",            // no ":"
      ":HF9S",           // no length
      "+3:HF9S",         // not plain digits
      " 3:HF9S",
      "3x:HF9S",
      "99999999999999999999999:HF9S",  // too large
      "3:HF9",           // ragged group
      "3:HF9SA",
      "3:HF9p",          // outside 0..o
      "3:HF/S",
      "4:HF9S",          // longer than decoded
      "1:",
  };
  for (const char* c : cases) EXPECT_THROW(TextToBin(c), EOWDError) << c;
}

TEST(Windows1252, EveryByteRoundTripsAndTheHighRowIsTheCodePages) {
  const std::string all = AllBytes();
  const QString text = OWDToQString(all);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(text[0x80], QChar(0x20AC));
  EXPECT_EQ(text[0x92], QChar(0x2019));
  // Windows-1252 assigns no character to 0x81, so it maps to the same code number and still
  // survives the way back.
  EXPECT_EQ(text[0x81], QChar(0x81));
  EXPECT_EQ(text[0xE9], QChar(0xE9));
  EXPECT_EQ(OWDFromQString(text), all);
  EXPECT_EQ(OWDFromQString(QString::fromUtf8("€ é Ω")), "\x80 \xe9 ?");
}

}  // namespace
