/*
 * Checks a last-in, first-out block buffer and its stream format against literal bytes. Most tests
 * build a Rig, whose handlers record freed blocks and report block sizes, then push, pop, save or
 * load and compare the surviving blocks with the freed ones. Expected streams are assembled by
 * Header and Le, independently of the buffer's own writer. A load has three outcomes here: the
 * contents are replaced, a foreign header is ignored quietly, or a malformed stream throws with
 * the old contents intact.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <memory>
#include <string>
#include <vector>

#include "widgets/core/OWDError.h"
#include "widgets/editors/OWDBuffer.h"

namespace {

// A buffer with its events recorded: the bytes of each freed block, and sizes from the bytes.
struct Rig {
  // Before the buffer: its destruction tells of the blocks it still holds.
  std::vector<std::string> freed;
  TOWDDynLIFOBuffer buffer;

  explicit Rig(int maxCount = -1, bool dropOldest = true) {
    buffer.MaxCount = maxCount;
    buffer.DropOldest = dropOldest;
    // The handler captures this, so a copied or moved Rig would still record into the original
    // object. Keep each Rig where it was constructed.
    buffer.OnFreeItem = [this](TOWDBuffer* sender, TOWDBufferBlock* item) {
      EXPECT_EQ(sender, &buffer);
      freed.push_back(item->Bytes());
    };
    // The size arrives as 0 and is returned through the reference; saving relies on it, so a Rig
    // without this handler would write blocks with no content.
    buffer.OnGetItemSize = [](TOWDBuffer*, const TOWDBufferBlock* item, int& size) {
      EXPECT_EQ(size, 0);
      size = int(item->Bytes().size());
    };
  }

  // The block is a temporary, so a refused one is destroyed at the end of the statement and does
  // not appear in freed.
  bool Push(const std::string& bytes) {
    return buffer.Push(std::make_unique<TOWDBufferBlock>(bytes));
  }

  // Oldest first, through the cursor.
  std::vector<std::string> Blocks() const {
    std::vector<std::string> out;
    TOWDBufferCursor c;
    for (buffer.First(c); !buffer.IsEnd(c); buffer.Next(c)) out.push_back(buffer.GetItem(c)->Bytes());
    return out;
  }

  QByteArray Save() const {
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    buffer.SaveToStream(b);
    return b.data();
  }

  void Load(const QByteArray& bytes) {
    QBuffer b;
    // The data has to be set before opening, because QBuffer ignores setData while it is open.
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    buffer.LoadFromStream(b);
  }
};

using Strings = std::vector<std::string>;

// The length field is 23: 22 visible characters plus the closing NUL. The explicit length 4 and
// the separately added NUL are needed because QByteArray stops at the first NUL of a plain
// literal.
QByteArray Header() {
  return QByteArray("\x17\x00\x00\x00", 4) + QByteArray("@OWDBufferStream-V0.1@") +
         QByteArray(1, '\0');
}

// Least significant byte first whatever the host's byte order: Le(25) gives 19 00 00 00 in hex.
QByteArray Le(uint32_t v) {
  QByteArray out;
  for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xFF));
  return out;
}

TEST(DynLIFOBuffer, PushesAgainstItsBound) {
  struct Case {
    const char* name;
    int maxCount;
    bool dropOldest;
    Strings pushed;
    std::vector<bool> accepted;
    Strings kept;   // oldest first
    Strings freed;  // in order
  };
  const Case cases[] = {
      {"unbounded", -1, true, {"1", "2", "3"}, {true, true, true}, {"1", "2", "3"}, {}},
      {"two drops the oldest", 2, true, {"1", "2", "3"}, {true, true, true}, {"2", "3"}, {"1"}},
      {"one keeps the newest", 1, true, {"1", "2", "3"}, {true, true, true}, {"3"}, {"1", "2"}},
      {"refused when full", 2, false, {"1", "2", "3"}, {true, true, false}, {"1", "2"}, {}},
      {"zero holds nothing", 0, true, {"1", "2"}, {false, false}, {}, {}},
      {"below -1 holds nothing", -2, true, {"1"}, {false}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.maxCount, c.dropOldest);
    for (size_t i = 0; i < c.pushed.size(); ++i) {
      auto block = std::make_unique<TOWDBufferBlock>(c.pushed[i]);
      // std::move is only a cast, so block can be examined afterwards: Push empties the pointer
      // when it stores the block and leaves it alone when it refuses.
      const bool ok = rig.buffer.Push(std::move(block));
      EXPECT_EQ(ok, c.accepted[i]) << i;
      // A refused block stays with the caller; a stored one is taken.
      EXPECT_EQ(block != nullptr, !ok) << i;
      if (block) {
        EXPECT_EQ(block->Bytes(), c.pushed[i]);
      }
    }
    EXPECT_EQ(rig.Blocks(), c.kept);
    EXPECT_EQ(rig.buffer.Count(), int(c.kept.size()));
    EXPECT_EQ(rig.buffer.IsEmpty(), c.kept.empty());
    EXPECT_EQ(rig.freed, c.freed);
  }
}

// Popping transfers ownership, so OnFreeItem stays silent; popping an empty buffer gives a null
// pointer and leaves the count at 0.
TEST(DynLIFOBuffer, PopHandsTheNewestBlockOver) {
  Rig rig;
  rig.Push("a");
  rig.Push("b");
  std::unique_ptr<TOWDBufferBlock> top = rig.buffer.Pop();
  ASSERT_TRUE(top);
  EXPECT_EQ(top->Bytes(), "b");
  EXPECT_EQ(rig.buffer.Count(), 1);
  EXPECT_TRUE(rig.freed.empty());
  EXPECT_EQ(rig.buffer.Pop()->Bytes(), "a");
  EXPECT_EQ(rig.buffer.Pop(), nullptr);
  EXPECT_EQ(rig.buffer.Count(), 0);
  EXPECT_TRUE(rig.freed.empty());
}

TEST(DynLIFOBuffer, ClearAndDestructionTellOfEveryBlock) {
  Rig rig(3, false);
  rig.Push("a");
  rig.Push("b");
  rig.Push("c");
  EXPECT_TRUE(rig.buffer.IsFull());
  rig.buffer.Clear();
  // Blocks are released newest first, the reverse of the order in which they were pushed.
  EXPECT_EQ(rig.freed, (Strings{"c", "b", "a"}));
  EXPECT_EQ(rig.buffer.Count(), 0);
  EXPECT_TRUE(rig.buffer.IsEmpty());
  EXPECT_FALSE(rig.buffer.IsFull());
  EXPECT_EQ(rig.buffer.TotalSize(), 0u);

  // Declared outside the inner scope because the handler still writes to it while the buffer is
  // being destroyed.
  Strings freed;
  {
    TOWDDynLIFOBuffer b;
    b.OnFreeItem = [&freed](TOWDBuffer*, TOWDBufferBlock* item) { freed.push_back(item->Bytes()); };
    b.Push(std::make_unique<TOWDBufferBlock>("x"));
    b.Push(std::make_unique<TOWDBufferBlock>("y"));
  }
  EXPECT_EQ(freed, (Strings{"y", "x"}));
}

// A block type of its own, destroyed through the base.
TEST(DynLIFOBuffer, DescendantBlocksAreDestroyedWhole) {
  struct Counted : TOWDBufferBlock {
    explicit Counted(int& alive) : alive_(alive) { ++alive_; }
    ~Counted() override { --alive_; }
    int& alive_;
  };
  int alive = 0;
  {
    TOWDDynLIFOBuffer b;
    b.MaxCount = 2;
    // The third push exceeds the bound of 2 and destroys the oldest block, so three constructions
    // and one destruction leave alive at 2.
    for (int i = 0; i < 3; ++i) b.Push(std::make_unique<Counted>(alive));
    EXPECT_EQ(alive, 2);
  }
  EXPECT_EQ(alive, 0);
}

TEST(BufferStream, WritesTheLiteralBytes) {
  Rig rig;
  EXPECT_EQ(rig.Save(), Header());
  EXPECT_EQ(rig.Save().size(), 27);
  rig.Push("ab");
  rig.Push("c");
  // The literals are split because a, b and c are hex digits and would be absorbed into the
  // preceding \x00 escape. The 11 bytes are 4 + 2 for "ab" and 4 + 1 for "c".
  EXPECT_EQ(rig.Save(), Header() + QByteArray("\x02\x00\x00\x00" "ab" "\x01\x00\x00\x00" "c", 11));

  // Without OnGetItemSize every block is saved empty.
  rig.buffer.OnGetItemSize = nullptr;
  // Two blocks still produce two length fields of zero, hence 8 bytes.
  EXPECT_EQ(rig.Save(), Header() + QByteArray(8, '\0'));
}

TEST(BufferStream, LoadsWithTheLastSavedOnTop) {
  Rig rig;
  rig.Push("old");
  rig.Load(Header() + Le(2) + "ab" + Le(1) + "c" + Le(0));
  EXPECT_EQ(rig.Blocks(), (Strings{"ab", "c", ""}));
  EXPECT_EQ(rig.freed, Strings{"old"});
  EXPECT_EQ(rig.buffer.Pop()->Bytes(), "");
  EXPECT_EQ(rig.buffer.Pop()->Bytes(), "c");

  // Round trip, and an empty stream empties the buffer.
  Rig back;
  back.Push("q");
  // The two pops above left only "ab" in rig, so that is all the saved stream carries; "q" is
  // replaced by it.
  back.Load(rig.Save());
  EXPECT_EQ(back.Blocks(), Strings{"ab"});
  back.Load(Header());
  EXPECT_TRUE(back.buffer.IsEmpty());

  // The header ends at its first NUL; a longer header field is still accepted.
  Rig padded;
  // The field length 25 covers the 22 characters and three NULs; the block "z" begins right after
  // them.
  padded.Load(Le(25) + QByteArray("@OWDBufferStream-V0.1@") + QByteArray(3, '\0') + Le(1) + "z");
  EXPECT_EQ(padded.Blocks(), Strings{"z"});
}

// A header field that is complete but different is not an error: the load returns without throwing
// and keeps the old block.
TEST(BufferStream, AWrongHeaderChangesNothing) {
  const QByteArray headers[] = {
      Le(23) + QByteArray("@OWDBufferStream-V0.2@") + QByteArray(1, '\0') + Le(1) + "z",
      Le(0) + Le(1) + "z",
      Le(3) + QByteArray("abc"),
  };
  for (const QByteArray& bytes : headers) {
    Rig rig;
    rig.Push("keep");
    EXPECT_NO_THROW(rig.Load(bytes));
    EXPECT_EQ(rig.Blocks(), Strings{"keep"});
    EXPECT_TRUE(rig.freed.empty());
  }
}

TEST(BufferStream, MalformedStreamsRaiseAndChangeNothing) {
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  // Lengths such as 0xFFFFFFF0 would turn negative in a signed 32-bit int, so they test the bounds
  // check. In "block cut short" a valid block precedes the bad one, which shows that blocks
  // already read must not reach the buffer until the whole stream has parsed.
  const Case cases[] = {
      {"empty", QByteArray()},
      {"short header length", QByteArray("\x17\x00", 2)},
      {"header length beyond the data", Le(0xFFFFFFF0u) + "@OWD"},
      {"header cut short", Le(23) + "@OWDBuffer"},
      {"block length beyond the data", Header() + Le(0xFFFFFFFFu) + "ab"},
      {"block cut short", Header() + Le(1) + "a" + Le(5) + "abcd"},
      {"one trailing byte", Header() + Le(1) + "a" + QByteArray(1, '\0')},
      {"two trailing bytes", Header() + QByteArray(2, '\0')},
      {"three trailing bytes", Header() + Le(0) + QByteArray(3, '\x01')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.Push("keep");
    EXPECT_THROW(rig.Load(c.bytes), EOWDError);
    EXPECT_EQ(rig.Blocks(), Strings{"keep"});
    EXPECT_TRUE(rig.freed.empty());
  }
}

TEST(BufferStream, ASizeBeyondTheBlockIsRefused) {
  // For "ab", 1 reports a size of 3, one past the end, while -4 is passed on as a negative size.
  for (int extra : {1, -4}) {
    SCOPED_TRACE(extra);
    Rig rig;
    rig.Push("ab");
    rig.buffer.OnGetItemSize = [extra](TOWDBuffer*, const TOWDBufferBlock* item, int& size) {
      size = extra < 0 ? extra : int(item->Bytes().size()) + extra;
    };
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    EXPECT_THROW(rig.buffer.SaveToStream(b), EOWDError);
    // Sizes have to be checked before writing starts, since not even the header may reach the
    // device.
    EXPECT_TRUE(b.data().isEmpty());
  }
  // A smaller size saves the block's first bytes.
  Rig rig;
  rig.Push("abc");
  rig.buffer.OnGetItemSize = [](TOWDBuffer*, const TOWDBufferBlock*, int& size) { size = 2; };
  EXPECT_EQ(rig.Save(), Header() + Le(2) + "ab");
}

}  // namespace
