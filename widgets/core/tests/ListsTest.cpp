/*
 * Tests list items and the lists that hold them: their byte format, change notices, loading on
 * first use, and the default lists of a running library. Items are written to and read from memory
 * buffers, and the results are compared with hand-written hex, which pins the format itself and
 * not merely that writing and reading agree. Small pictures with known pixels serve as bitmap data
 * throughout. Tests of change notices attach their handlers after or clear their records before
 * the step they measure, so setup is not counted.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <functional>

#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDError.h"
#include "widgets/core/OWDLists.h"
#include "widgets/core/tests/TestBytes.h"

namespace {

QByteArray Bytes(const std::vector<uint8_t>& v) { return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size())); }

// Returns exactly what the item writes, which lets tests compare an item's whole saved state as
// one value.
QByteArray Record(const TOWDListItem& item) {
  QBuffer b;
  b.open(QIODevice::WriteOnly);
  item.WriteData(b);
  return b.data();
}

// Reads from the start of a fresh buffer into an item that may already hold data, so a test can
// see what a second read replaces. Bytes left over after the record are not reported.
void ReadRecord(TOWDListItem& item, const QByteArray& bytes) {
  QBuffer b;
  b.setData(bytes);
  b.open(QIODevice::ReadOnly);
  item.ReadData(b);
}

// Colours every reduced table holds.
Bitmap PureColours() {
  Bitmap b(3, 2, 24);
  // White fills first, so pixels (2, 0) and (1, 1), which are not set below, have a known colour.
  // The picture then holds five colours.
  b.Fill(qRgb(255, 255, 255));
  b.SetPixel(0, 0, qRgb(255, 0, 0));
  b.SetPixel(1, 0, qRgb(0, 255, 0));
  b.SetPixel(2, 1, qRgb(0, 0, 255));
  b.SetPixel(0, 1, qRgb(0, 0, 0));
  return b;
}

Bitmap Picture() {
  Bitmap b(3, 2, 24);
  b.SetPixel(0, 0, qRgb(255, 0, 0));
  b.SetPixel(1, 0, qRgb(0, 255, 0));
  b.SetPixel(2, 1, qRgb(0, 0, 255));
  // The bottom-left pixel has a colour found nowhere else in the picture, so a test can tell that
  // the transparent colour was taken from this corner.
  b.SetPixel(0, 1, qRgb(10, 20, 30));
  return b;
}

// Sizes are compared first, so the loops never read outside either bitmap. The mask drops the top
// byte, so a difference in alpha alone does not count.
bool SamePixels(const Bitmap& a, const Bitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if ((a.Pixel(x, y) & 0xFFFFFF) != (b.Pixel(x, y) & 0xFFFFFF)) return false;
  return true;
}

// Gives just the bitmap part of a record, to be appended to a hand-written header.
QByteArray BitmapRecord(const Bitmap& b) {
  QBuffer s;
  s.open(QIODevice::WriteOnly);
  SaveBitmapToStream(s, b, false, -1);
  return s.data();
}

TEST(ListItems, BitmapItemBytes) {
  TOWDBitmapListItem item;
  EXPECT_EQ(Record(item), Bytes(Hex("00")));
  item.SetDescription("ab");
  item.SetIdent(5);
  // The first byte is a set of flags: 02 says a description follows and 04 an ident, together 06.
  // Then come the length 02, the letters "ab", and 5 as four bytes, lowest first.
  EXPECT_EQ(Record(item), Bytes(Hex("06 02 61 62 05 00 00 00")));

  TOWDBitmapListItem read;
  // Bit 1 is the name: 0x0A is a named plain bitmap of format 0.
  ReadRecord(read, Bytes(Hex("0A 01 6E")) + BitmapRecord(Picture()));
  EXPECT_TRUE(SamePixels(read.Bitmap(), Picture()));
  EXPECT_EQ(read.PixelFormat(), 0);
  EXPECT_EQ(read.Description(), "n");
  EXPECT_EQ(read.Ident(), 0);
  // 0E is the 0A used above plus 04, so a four-byte ident now stands between the name and the
  // bitmap.
  ReadRecord(read, Bytes(Hex("0E 01 6E 09000000")) + BitmapRecord(Picture()));
  EXPECT_EQ(read.Ident(), 9);
  EXPECT_TRUE(SamePixels(read.Bitmap(), Picture()));
  // An item read without data empties its bitmap.
  ReadRecord(read, Bytes(Hex("00")));
  EXPECT_TRUE(read.Bitmap().Empty());
}

TEST(ListItems, StringItemBytesAndLines) {
  TOWDStringListItem item;
  EXPECT_EQ(Record(item), Bytes(Hex("00")));
  item.Items().Add("a");
  item.Items().Add("b");
  // Flag 08 announces data, followed by its length in four bytes. Each line is saved with CR LF,
  // so "a" and "b" take three bytes apiece, which makes 6.
  EXPECT_EQ(Record(item), Bytes(Hex("08 06000000 61 0D 0A 62 0D 0A")));

  TOWDStringListItem read;
  // Reading is more lenient than writing: CR LF, a lone LF and a lone CR each end a line, and the
  // final "d" counts without any ending.
  ReadRecord(read, Bytes(Hex("08 08000000 61 0D 0A 62 0A 63 0D 64")));
  EXPECT_EQ(read.Items().Lines(), (std::vector<std::string>{"a", "b", "c", "d"}));
  ReadRecord(read, Bytes(Hex("00")));
  EXPECT_EQ(read.Items().Count(), 0);

  TOWDStrings plain;
  plain.SetLines({"x"});
  read.Assign(&plain);
  EXPECT_EQ(read.Items().Lines(), (std::vector<std::string>{"x"}));
}

TEST(ListItems, WaveItemReadWithoutDataIsEmpty) {
  // The smallest wave image: a RIFF header with a PCM fmt chunk and no samples.
  const QByteArray wave = Bytes(Hex("52494646 24000000 57415645 666D7420 10000000 0100 0100 401F0000 401F0000 0100 0800 "
                                    "64617461 00000000"));
  TOWDWaveListItem item;
  QBuffer b;
  b.open(QIODevice::WriteOnly);
  // Builds the record by hand: the data flag, the size of the wave image (44 bytes here), then the
  // image itself. Writing the item again must give back the same bytes.
  WriteByte(b, 8);
  WriteInt(b, uint32_t(wave.size()));
  b.write(wave);
  ReadRecord(item, b.data());
  ASSERT_FALSE(item.Wave().IsEmpty());
  EXPECT_EQ(Record(item), b.data());
  ReadRecord(item, Bytes(Hex("00")));
  EXPECT_TRUE(item.Wave().IsEmpty());
}

TEST(ListItems, CutOffDataLeavesTheItem) {
  TOWDBitmapListItem bitmapItem;
  TOWDStringListItem stringItem;
  TOWDWaveListItem waveItem;
  const struct {
    const char* name;
    TOWDListItem* item;
  } items[] = {{"bitmap", &bitmapItem}, {"string", &stringItem}, {"wave", &waveItem}};
  for (const auto& c : items) {
    c.item->SetDescription("kept");
    const QByteArray before = Record(*c.item);
    // Each record promises more than it holds. "08 10000000 41", for instance, gives string and
    // wave items a length of 16 but one byte of data, and "0A 02 61" announces a two-letter name
    // with one letter.
    for (const char* bytes : {"08", "08 10000000 41", "09 05000000", "0A 02 61"}) {
      EXPECT_THROW(ReadRecord(*c.item, Bytes(Hex(bytes))), EOWDError) << c.name << " " << bytes;
      // A failed read must leave the item as it was, description included, so a reader may not
      // store fields before the whole record has been read.
      EXPECT_EQ(Record(*c.item), before) << c.name << " " << bytes;
    }
  }
}

// Saves the list and loads it into a new one, first with every item plain and then with every item
// compressed. The same check runs both times, so it must not depend on compression. The buffer is
// rewound between the two because saving leaves it at the end.
template <class List>
void RoundTrip(List& list, const std::function<void(List&)>& check) {
  for (bool compressed : {false, true}) {
    for (int i = 0; i < list.Count(); ++i) list.Items(i)->SetCompressed(compressed);
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    list.SaveToStream(b, true);
    b.seek(0);
    List back;
    back.LoadFromStream(b, true);
    check(back);
  }
}

TEST(Lists, RoundTripPlainAndCompressed) {
  TOWDBitmapList bitmaps;
  // The five items get formats 0, 0, 2, 3 and 4.
  for (int pf = 0; pf < 5; ++pf) {
    auto* item = bitmaps.GetBitmapItem(bitmaps.Add());
    const Bitmap picture = PureColours();
    item->Bitmap().Assign(&picture);
    item->SetPixelFormat(pf == 1 ? 0 : pf);  // two colours would lose the primaries
  }
  RoundTrip<TOWDBitmapList>(bitmaps, [](TOWDBitmapList& back) {
    ASSERT_EQ(back.Count(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(SamePixels(back.GetBitmapItem(i)->Bitmap(), PureColours())) << i;
    EXPECT_EQ(back.GetBitmapItem(4)->PixelFormat(), 4);
  });

  TOWDStringList strings;
  // The empty middle line shows that blank lines survive and are not merged with their neighbours.
  strings.GetStringItem(strings.Add())->Items().SetLines({"one", "", "three"});
  RoundTrip<TOWDStringList>(strings, [](TOWDStringList& back) {
    EXPECT_EQ(back.GetStringItem(0)->Items().Lines(), (std::vector<std::string>{"one", "", "three"}));
  });
}

TEST(TOWDBitmapList, AnswersBeyondItsItems) {
  TOWDBitmapList list;
  // The cast allows the address of a temporary to be taken. The picture lives until the end of the
  // statement, long enough for Assign to read it.
  list.GetBitmapItem(list.Add())->Bitmap().Assign(&static_cast<const Bitmap&>(Picture()));
  EXPECT_EQ(list.GetDimension(0, 0), 3);
  EXPECT_EQ(list.GetDimension(0, 1), 2);
  EXPECT_EQ(list.GetPixel({0, 0}, 0, 0), clRed);
  // This is the colour of pixel (0, 1), the bottom-left corner.
  EXPECT_EQ(list.GetTransparentColor(0, 0), RGB(10, 20, 30));
  // The list has one item, so index 1 is already past the end. These queries answer with zero or
  // white instead of throwing, as does x = 3 in a picture three pixels wide. GetBitmapItem, in
  // contrast, throws.
  EXPECT_EQ(list.GetDimension(1, 0), 0);
  EXPECT_EQ(list.GetDimension(1, 1), 0);
  EXPECT_EQ(list.GetTransparentColor(1, 0), 0xFFFFFFu);
  EXPECT_EQ(list.GetPixel({0, 0}, 1, 0), 0xFFFFFFu);
  EXPECT_EQ(list.GetPixel({3, 0}, 0, 0), 0xFFFFFFu);
  EXPECT_FALSE(list.IsValidImage(1, 0));
  try {
    list.GetBitmapItem(3);
    ADD_FAILURE();
  } catch (const EOWDError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (3)");
  }
}

TEST(TOWDBitmapList, EditingAnItemsBitmapInPlaceIsTheItemsChange) {
  TOWDBitmapList list;
  TOWDBitmapListItem* item = list.GetBitmapItem(list.Add());
  std::vector<Persistent*> itemChanges, listChanges;
  item->OnChange = [&](Persistent* s) { itemChanges.push_back(s); };
  list.OnChange = [&](Persistent* s) { listChanges.push_back(s); };
  // Comparing with this one-element vector checks two things together: that the notice came once,
  // and that the sender was the item.
  const std::vector<Persistent*> once{item};
  struct Case {
    const char* what;
    std::function<void()> edit;
  };
  // The cases share one item and run in order: assigning the picture first gives the later ones
  // pixels to paint on.
  const Case cases[] = {
      {"assigned", [&] { item->Bitmap().Assign(&static_cast<const Bitmap&>(Picture())); }},
      {"painted", [&] { item->Bitmap().Canvas().SetPixel(0, 0, clBlue); }},
      {"resized", [&] { item->Bitmap().SetSize(5, 5); }},
      {"through the list's canvas", [&] { list.GetCanvas(0)->SetPixel(1, 1, clRed); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    itemChanges.clear();
    listChanges.clear();
    c.edit();
    EXPECT_EQ(itemChanges, once);
    EXPECT_EQ(listChanges, once) << "the container's ItemChanged, the item as Sender";
  }
  // The item's own replacements tell once.
  TOWDBitmapListItem other;
  other.Bitmap() = Picture();
  itemChanges.clear();
  item->Assign(&other);
  EXPECT_EQ(itemChanges.size(), 1u);
  itemChanges.clear();
  item->Clear();
  EXPECT_EQ(itemChanges.size(), 1u);
}

TEST(TOWDBitmapList, StorageModesLoadOnFirstUse) {
  QTemporaryDir dir;
  // Mode 1: item 1 of a list file.
  TOWDBitmapList source;
  // Item 0 stays empty, so the picture can be found only by asking for index 1.
  source.Add();
  source.GetBitmapItem(source.Add())->Bitmap().Assign(&static_cast<const Bitmap&>(Picture()));
  const QString listFile = dir.filePath("pics.bmp");
  SaveListFile(listFile, TOWDBitmapList::kListFileKind, source);
  // Mode 4: "<first three letters><Index>.bmp" beside it.
  QFile single(dir.filePath("pic4.bmp"));
  ASSERT_TRUE(single.open(QIODevice::WriteOnly));
  Picture().SaveToStream(single);
  // Closed before any list reads it, so that its contents have reached the disk.
  single.close();

  const struct {
    uint8_t mode;
    uint16_t index;
    bool loads;
  } cases[] = {{1, 1, true}, {2, 7, true}, {3, 4, false}, {4, 4, true}};
  for (const auto& c : cases) {
    TOWDBitmapList list;
    list.SetPathPrefix(ppFixed);
    list.SetFileName(listFile);
    list.SetStorageMode(c.mode);
    TOWDBitmapListItem* item = list.GetBitmapItem(list.Add());
    // In these storage modes the ident picks what to load: the item's index in a list file, or the
    // number in a file name.
    item->SetIdent(c.index);
    int changes = 0;
    // Attached after the setup calls, so the count covers just the first call of Bitmap() below,
    // which does the loading.
    list.OnChange = [&](Persistent*) { ++changes; };
    EXPECT_EQ(item->Bitmap().Empty(), !c.loads) << int(c.mode);
    EXPECT_EQ(changes, 0) << "a lazy load tells nobody";
    if (c.mode == 2) {
      // The picture in both files is three pixels wide, so a width of 2 shows that mode 2 takes
      // its image from elsewhere.
      EXPECT_EQ(item->Bitmap().Width(), 2);
      EXPECT_EQ(item->Bitmap().Pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    } else if (c.loads) {
      EXPECT_TRUE(SamePixels(item->Bitmap(), Picture())) << int(c.mode);
    }
  }
  // A failed load raises from the getter and is no image to the image-list operations.
  TOWDBitmapList missing;
  missing.SetPathPrefix(ppFixed);
  missing.SetFileName(dir.filePath("none.bmp"));
  missing.SetStorageMode(1);
  // Adding the item succeeds although the file does not exist; the error appears when the bitmap
  // is first asked for.
  missing.Add();
  EXPECT_THROW(missing.GetBitmapItem(0)->Bitmap(), EOWDError);
  EXPECT_FALSE(missing.IsValidImage(0, 0));
  EXPECT_EQ(missing.GetDimension(0, 0), 0);
}

TEST(TOWDContainer, ListChangesAndDefaultNames) {
  TOWDContainer container;
  int changes = 0;
  container.OnChange = [&](Persistent* s) {
    // The container names itself as the sender, whereas a bitmap list passes on the item that
    // changed.
    EXPECT_EQ(s, &container);
    ++changes;
  };
  container.BitmapList().Add();
  container.ImageList().Add();
  container.WaveList().Add();
  container.StringList().Add();
  EXPECT_EQ(changes, 4);

  EXPECT_EQ(OWDDefaultListByName("OWDBML30"), nullptr) << "no library started";
  {
    // The default container exists only while this scope does, so pointers to it or its lists must
    // not be kept past the closing brace.
    OWDLibraryScope scope;
    TOWDContainer* def = OWDDefaultContainer();
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(OWDDefaultListByName("OWDBML30"), &def->BitmapList());
    EXPECT_EQ(OWDDefaultListByName("OWDIML30"), &def->ImageList());
    // The default container's wave list cannot be looked up by this name, unlike its bitmap and
    // image lists.
    EXPECT_EQ(OWDDefaultListByName("OWDWVL30"), nullptr);
    EXPECT_EQ(OWDDefaultListByName("x"), nullptr);
    EXPECT_EQ(OWDDefaultListName(&def->BitmapList()), "OWDBML30");
    EXPECT_EQ(OWDDefaultListName(&def->ImageList()), "OWDIML30");
    EXPECT_TRUE(OWDIsDefaultList(&def->ImageList()));
    EXPECT_FALSE(OWDIsDefaultList(&container.BitmapList()));
    EXPECT_EQ(OWDDefaultListName(&container.BitmapList()), "");
  }
  EXPECT_EQ(OWDDefaultContainer(), nullptr);
}

}  // namespace

namespace {

// Adds nothing to its base, so the outcome of Assign below can depend only on the class
// relationship.
class OwnBitmapList : public TOWDBitmapList {
 public:
  using TOWDBitmapList::TOWDBitmapList;
};

}  // namespace

// A list takes the items of a list whose class descends from its own, and of no other.
TEST(TOWDBitmapList, AssignTakesASourceOfADescendantClass) {
  OwnBitmapList derived;
  for (const char* description : {"first", "second"}) derived.GetBitmapItem(derived.Add())->SetDescription(description);
  TOWDBitmapList plain;
  plain.Assign(&derived);
  ASSERT_EQ(plain.Count(), 2);
  EXPECT_EQ(plain.GetBitmapItem(1)->Description(), "second");
  OwnBitmapList other;
  EXPECT_THROW(other.Assign(&plain), EOWDError) << "a source of the base class";
  TOWDImageList images;
  EXPECT_THROW(images.Assign(&plain), EOWDError) << "a sibling class";
}
