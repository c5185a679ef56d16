/*
 * Pins down how containers own, report, copy and store their items, down to the exact bytes.
 * TextItem, TextList and OtherList are small concrete classes that go through the library's own
 * base code. Most stream tests write to a memory buffer, compare it with hex bytes and read it
 * back; the file tests do the same with a header in front. Numbers are stored with the low byte
 * first, and damaged input has to end in EOWDError.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QPointer>
#include <QTemporaryDir>

#include "widgets/core/OWDContainer.h"
#include "widgets/core/OWDError.h"
#include "widgets/core/tests/TestBytes.h"

namespace {

// The constructor used here copies the bytes, so a temporary vector may be passed.
QByteArray Q(const std::vector<uint8_t>& v) {
  return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
}

// An item with a text payload, flagged by bit 4.
class TextItem : public TOWDListItem {
 public:
  using TOWDListItem::TOWDListItem;
  // A plain field: writing to it reports no change, unlike the setters of the base class.
  std::string payload;

  bool IsEmpty() const override { return payload.empty(); }
  void Clear() override { payload.clear(); }
  // Adds its bit to the flags of the base class. An item with an ident and a payload gets 0x04 |
  // 0x10 = 0x14, the first byte of the third record in StreamBytesAndIndexTable.
  uint8_t GetFlags() const override { return TOWDListItem::GetFlags() | (payload.empty() ? 0 : 0x10); }
  void WriteData(QIODevice& s) const override {
    // The common part comes first because it holds the flag byte from which ReadData learns
    // whether a payload follows.
    WriteCommon(s);
    if (!payload.empty()) WriteShortStr(s, payload);
  }
  void ReadData(QIODevice& s) override {
    const uint8_t flags = ReadCommon(s);
    // Without the flag the payload is emptied, so an item that is read into again keeps no old
    // text.
    payload = flags & 0x10 ? ReadShortStr(s) : std::string();
  }
  void Assign(const Persistent* source) override {
    TOWDListItem::Assign(source);
    // A source of another kind leaves the payload as it is.
    if (auto* other = dynamic_cast<const TextItem*>(source)) payload = other->payload;
  }
};

class TextList : public TOWDCustomContainer {
 public:
  // The factory creates the items, so the cast in Item holds as long as it makes TextItem objects.
  explicit TextList(Component* owner = nullptr)
      : TOWDCustomContainer(owner, [](TOWDCustomContainer* o) { return new TextItem(o); }) {}
  TextItem* Item(int i) const { return static_cast<TextItem*>(Items(i)); }
  void AddText(const std::string& description, uint16_t ident, const std::string& payload) {
    auto* item = Item(Add());
    item->SetDescription(description);
    item->SetIdent(ident);
    item->payload = payload;
  }
};

// Holds the same items as TextList and differs only in its class, which is what the failing Assign
// below needs.
class OtherList : public TOWDCustomContainer {
 public:
  OtherList() : TOWDCustomContainer(nullptr, [](TOWDCustomContainer* o) { return new TextItem(o); }) {}
};

// The prefix moves the starting position of the container within the stream; it is part of the
// returned bytes.
QByteArray Saved(const TOWDCustomContainer& c, bool withIndex, const QByteArray& prefix = {}) {
  QBuffer b;
  b.open(QIODevice::ReadWrite);
  b.write(prefix);
  c.SaveToStream(b, withIndex);
  return b.data();
}

// A record starts with a flag byte: 1 for compressed, 2 for a description, 4 for an ident. A
// description is a length byte and its characters, an ident takes four bytes, and what is empty or
// zero is left out. So "x" with ident 65535 and compression gives 07, then 01 78, then FF FF 00
// 00.
TEST(ListItem, RecordBytes) {
  struct Case {
    const char* name;
    std::string description;
    uint16_t ident;
    bool compressed;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"empty", "", 0, false, Hex("00")},
      {"compressed", "", 0, true, Hex("01")},
      {"description", "ab", 0, false, Hex("02 02 61 62")},
      {"ident", "", 0x1234, false, Hex("04 34 12 00 00")},
      {"all", "x", 65535, true, Hex("07 01 78 FF FF 00 00")},
  };
  for (const auto& c : cases) {
    TextItem item;
    item.SetDescription(c.description);
    item.SetIdent(c.ident);
    item.SetCompressed(c.compressed);
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    item.WriteData(b);
    EXPECT_EQ(b.data(), Q(c.bytes)) << c.name;
    b.seek(0);
    TextItem back;
    // Old values that the record does not mention must be reset: the empty record has to clear
    // both of these.
    back.SetDescription("old");
    back.SetIdent(9);
    back.ReadData(b);
    EXPECT_EQ(back.Description(), c.description) << c.name;
    EXPECT_EQ(back.Ident(), c.ident) << c.name;
    EXPECT_EQ(back.Compressed(), c.compressed) << c.name;
  }
  // The stored four bytes keep only their low 16 bits.
  QBuffer b;
  b.setData(Q(Hex("04 34 12 05 00")));
  b.open(QIODevice::ReadOnly);
  TextItem item;
  item.ReadData(b);
  EXPECT_EQ(item.Ident(), 0x1234);
}

TEST(Container, StreamBytesAndIndexTable) {
  TextList list;
  EXPECT_EQ(Saved(list, true), Q(Hex("00 00 00 00")));
  EXPECT_EQ(Saved(list, false), Q(Hex("00 00 00 00")));

  list.AddText("", 0, "");
  list.AddText("a", 0, "");
  list.AddText("", 2, "pq");
  // Three records of 1, 3 and 8 bytes. With the prefix of 5, the count of 4 and the table of 12
  // bytes, the first begins at 21 (0x15), the next at 22 (0x16) and the last at 25 (0x19).
  const QByteArray records = Q(Hex("00  02 01 61  14 02 00 00 00 02 70 71"));
  EXPECT_EQ(Saved(list, false), Q(Hex("03 00 00 00")) + records);
  // The table holds absolute positions: here the stream starts at 5.
  EXPECT_EQ(Saved(list, true, "12345"),
            "12345" + Q(Hex("03 00 00 00  15 00 00 00 16 00 00 00 19 00 00 00")) + records);

  for (bool withIndex : {false, true}) {
    QBuffer b;
    b.setData(Saved(list, withIndex));
    b.open(QIODevice::ReadOnly);
    TextList back;
    // Loading replaces the content, so this item must not be among the three counted afterwards.
    back.AddText("gone", 1, "");
    back.LoadFromStream(b, withIndex);
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(back.Item(1)->Description(), "a");
    EXPECT_EQ(back.Item(2)->Ident(), 2);
    EXPECT_EQ(back.Item(2)->payload, "pq");
    // The load must use up its bytes exactly, so that whatever is stored behind a container can be
    // read next.
    EXPECT_TRUE(b.atEnd());
  }
}

// There are two ways to hear of a change: the container's own OnChange and the registered links.
// Adding or clearing reaches both with the container as sender, while a change inside an item
// reaches only OnChange, with the item as sender.
TEST(Container, ChangesReachTheRightHandlers) {
  TextList list;
  list.SetName("List");
  std::vector<Persistent*> own, linked;
  TOWDChangeLink link;
  link.OnChange = [&](Persistent* s) { linked.push_back(s); };
  list.RegisterChanges(&link);
  list.OnChange = [&](Persistent* s) { own.push_back(s); };

  list.Add();
  EXPECT_EQ(own, std::vector<Persistent*>{&list});
  EXPECT_EQ(linked, std::vector<Persistent*>{&list});

  own.clear();
  linked.clear();
  TOWDListItem* item = list.Items(0);
  item->SetDescription("changed");
  EXPECT_EQ(own, std::vector<Persistent*>{item}) << "the item as Sender";
  EXPECT_TRUE(linked.empty()) << "no link broadcast";

  own.clear();
  list.Insert(0);
  // Two items go, but Clear reports once; with the one from Insert that makes two calls on either
  // side.
  list.Clear();
  EXPECT_EQ(own.size(), 2u);
  EXPECT_EQ(linked.size(), 2u);
}

TEST(Container, NewItemsTakeTheDefaultCompressionAndItemsLeaveWhenFreed) {
  auto* list = new TextList;
  list->SetDefaultCompressed(true);
  list->Add();
  EXPECT_TRUE(list->Items(0)->Compressed());
  EXPECT_EQ(list->Items(0)->Owner(), list);
  // A deleted item takes itself out of its container, so none is left to be freed twice.
  delete list->Items(0);
  EXPECT_EQ(list->Count(), 0);
  // QPointer turns null when its object is destroyed, which shows below that the container freed
  // the item.
  QPointer<TOWDListItem> held = list->Items(list->Add());
  EXPECT_THROW(list->Items(1), EOWDError);
  // The container holds one item, so position 3 is past the end.
  EXPECT_THROW(list->Insert(3), EOWDError);
  delete list;
  EXPECT_TRUE(held.isNull()) << "the container frees its items";
  EXPECT_EQ(TextList().PathPrefix(), ppProgram);
  EXPECT_EQ(TextList().StorageMode(), 0);
}

TEST(Container, AnItemAddedElsewhereLeavesItsOldContainer) {
  for (bool insert : {false, true}) {
    SCOPED_TRACE(insert ? "Insert" : "Add");
    // Both are on the heap so that the test can choose the order of deletion: the new owner goes
    // first, the old one after it.
    auto* a = new TextList;
    auto* b = new TextList;
    a->AddText("moved", 1, "");
    a->AddText("stays", 2, "");
    b->AddText("there", 3, "");
    int aChanges = 0;
    a->OnChange = [&](Persistent*) { ++aChanges; };
    TOWDListItem* item = a->Items(0);
    if (insert)
      b->Insert(0, item);
    else
      b->Add(item);
    EXPECT_EQ(a->Count(), 1);
    EXPECT_EQ(a->Item(0)->Description(), "stays");
    // The old container reports the loss of the item once, although it was the other one that was
    // called.
    EXPECT_EQ(aChanges, 1);
    ASSERT_EQ(b->Count(), 2);
    EXPECT_EQ(b->Items(insert ? 0 : 1), item);
    EXPECT_EQ(item->Owner(), b);
    // The item now tells its new container of its changes.
    int bChanges = 0;
    b->OnChange = [&](Persistent*) { ++bChanges; };
    item->SetDescription("renamed");
    EXPECT_EQ(bChanges, 1);
    EXPECT_EQ(aChanges, 1);
    // Each container frees only what it holds (a double free crashed here).
    delete b;
    delete a;
  }
}

TEST(Container, AssignCopiesItemsOfTheSameKind) {
  TextList a, b;
  a.SetDefaultCompressed(true);
  a.AddText("one", 1, "p1");
  a.AddText("two", 2, "");
  b.AddText("old", 7, "");
  int changes = 0;
  b.OnChange = [&](Persistent*) { ++changes; };
  b.Assign(&a);
  // Removing the old item and copying two new ones is reported as a single change.
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(b.DefaultCompressed());
  ASSERT_EQ(b.Count(), 2);
  // The items are copies, so each container goes on owning its own.
  EXPECT_NE(b.Items(0), a.Items(0));
  EXPECT_EQ(b.Item(0)->payload, "p1");
  EXPECT_EQ(b.Item(1)->Description(), "two");
  EXPECT_EQ(Saved(a, true), Saved(b, true));

  OtherList other;
  // The item class is the same; the different container class alone makes Assign throw, and the
  // next line shows that the target keeps its two items.
  EXPECT_THROW(b.Assign(&other), EOWDError);
  EXPECT_EQ(b.Count(), 2);
}

TEST(Container, DamagedStreamsLeaveItEmptyAndUnlocked) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool withIndex;
  };
  // Each stream ends too early or announces more than it holds. In "cut payload" the flag 10
  // promises a text of four bytes and only one follows; in "count above records" two items are
  // announced and one empty record is there.
  const Case cases[] = {
      {"cut count", Hex("01 00"), false},
      {"huge count with index", Hex("FF FF FF FF 00 00 00 00"), true},
      {"huge count", Hex("FF FF FF FF 00"), false},
      {"count above records", Hex("02 00 00 00 00"), false},
      {"index without records", Hex("01 00 00 00 09 00 00 00"), true},
      {"cut description", Hex("01 00 00 00 02 05 61"), false},
      {"cut ident", Hex("01 00 00 00 04 01 02"), false},
      {"cut payload", Hex("01 00 00 00 10 04 61"), false},
  };
  for (const auto& c : cases) {
    TextList list;
    // A failed load does not bring back the old content: this item is gone, and the handler has
    // still been called exactly once.
    list.AddText("kept", 1, "");
    int changes = 0;
    list.OnChange = [&](Persistent*) { ++changes; };
    QBuffer b;
    b.setData(Q(c.bytes));
    b.open(QIODevice::ReadOnly);
    EXPECT_THROW(list.LoadFromStream(b, c.withIndex), EOWDError) << c.name;
    EXPECT_EQ(list.Count(), 0) << c.name;
    EXPECT_FALSE(list.IsUpdating()) << c.name;
    EXPECT_EQ(changes, 1) << c.name;
  }
}

// Each test gets its own temporary directory, removed together with the fixture. Write stores raw
// bytes, which lets a test make files with damaged headers.
struct ListFiles : testing::Test {
  QTemporaryDir dir;
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    SaveFileAtomically(path, [&](QIODevice& s) { WriteExact(s, bytes); });
    return path;
  }
};

TEST_F(ListFiles, BytesKindsAndItems) {
  TextList list;
  list.AddText("first", 0, "");
  list.AddText("", 5, "xyz");
  list.AddText("third", 0, "");
  const QString path = dir.filePath("pictures.bmp");
  SaveListFile(path, 1, list);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  // The header is a length byte, eight characters and the count, 9 + 4 = 13 bytes, followed by 12
  // bytes of offsets, so the first record starts at 25. The records take 7 and 9 bytes, which puts
  // the others at 32 and 41.
  EXPECT_EQ(bytes.left(25), "\x08OWDBML30" + Q(Hex("03 00 00 00  19 00 00 00 20 00 00 00 29 00 00 00")));
  // Dropping the four bytes of the count leaves the records alone.
  EXPECT_EQ(bytes.mid(25), Saved(list, false).mid(4));

  uint32_t count = 0;
  std::vector<uint32_t> offsets;
  EXPECT_EQ(ReadListFileHeader(path, count, &offsets), 1);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(offsets, (std::vector<uint32_t>{25, 32, 41}));

  TextItem item;
  LoadItemFromFile(path, 1, item, 1);
  EXPECT_EQ(item.Ident(), 5);
  EXPECT_EQ(item.payload, "xyz");
  // Offsets read earlier can be handed in, as is done here for the third item.
  LoadItemFromFile(path, 1, item, 2, &offsets);
  EXPECT_EQ(item.Description(), "third");

  try {
    LoadItemFromFile(path, 0, item, 0);
    FAIL() << "wrong kind accepted";
  } catch (const EOWDError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + path.toStdString());
  }
  EXPECT_THROW(LoadItemFromFile(path, 1, item, 3), EOWDError) << "entry beyond the offsets";
  const std::vector<uint32_t> beyond = {5000};
  EXPECT_THROW(LoadItemFromFile(path, 1, item, 0, &beyond), EOWDError) << "offset beyond the file";
  // The three failed loads above leave the item as the last good one filled it.
  EXPECT_EQ(item.Description(), "third");
}

TEST_F(ListFiles, HeadersOfEveryKindAndDamagedOnes) {
  for (int kind = 0; kind < 6; ++kind) {
    TextList empty;
    const QString path = dir.filePath(QString("k%1").arg(kind));
    SaveListFile(path, kind, empty);
    // Starts at 99 so that the zero must come from the file.
    uint32_t count = 99;
    EXPECT_EQ(ReadListFileHeader(path, count), kind);
    EXPECT_EQ(count, 0u);
  }
  uint32_t count = 0;
  std::vector<uint32_t> offsets = {1, 2};
  // A well-formed header with a kind that is not known is no error: the result says so and nothing
  // is thrown. Headers that are cut short do throw, as the next cases show.
  EXPECT_EQ(ReadListFileHeader(Write("other", "\x08OWDXXX30" + Q(Hex("FF FF FF FF"))), count, &offsets),
            kUnknownListFile);
  EXPECT_EQ(offsets.size(), 2u) << "offsets untouched for an unknown kind";
  EXPECT_THROW(ReadListFileHeader(Write("short", "\x08OWD"), count), EOWDError);
  EXPECT_THROW(ReadListFileHeader(Write("nocount", "\x08OWDIML30\x01"), count), EOWDError);
  // Announces 0x0FFFFFFF entries but holds a single offset.
  EXPECT_THROW(ReadListFileHeader(Write("huge", "\x08OWDIML30" + Q(Hex("FF FF FF 0F 19 00 00 00"))), count, &offsets),
               EOWDError);
  EXPECT_THROW(ReadListFileHeader(dir.filePath("missing"), count), EOWDError);

  EXPECT_EQ(GetListFileExt(0, true), ".iml");
  EXPECT_EQ(GetListFileExt(2, false), "wav");
  EXPECT_EQ(GetListFileExt(4, true), ".*");
  // A kind outside the table gives an empty string, even when the prefix is asked for.
  EXPECT_EQ(GetListFileExt(6, true), "");
  EXPECT_EQ(GetListFileExt(-1, true), "");
}

}  // namespace
