#pragma once

#include <QBuffer>
#include <QByteArray>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "widgets/core/OWDContainer.h"

// A read-only stream over the input bytes (not copied: the bytes outlive the stream).
class InputStream : public QBuffer {
 public:
  InputStream(const uint8_t* data, size_t size) {
    setData(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    FUZZ_CHECK(open(QIODevice::ReadOnly));
  }
};

// An empty read-write stream.
class MemoryStream : public QBuffer {
 public:
  MemoryStream() { FUZZ_CHECK(open(QIODevice::ReadWrite)); }
};

// A list item with a text payload of its own after the common part, flagged by bit 4.
class TextItem : public TOWDListItem {
 public:
  using TOWDListItem::TOWDListItem;
  std::string payload;

  uint8_t GetFlags() const override { return TOWDListItem::GetFlags() | (payload.empty() ? 0 : 0x10); }
  void WriteData(QIODevice& s) const override {
    WriteCommon(s);
    if (!payload.empty()) WriteShortStr(s, payload);
  }
  void ReadData(QIODevice& s) override {
    const uint8_t flags = ReadCommon(s);
    payload = flags & 0x10 ? ReadShortStr(s) : std::string();
  }
  bool SameAs(const TextItem& o) const {
    return Description() == o.Description() && Ident() == o.Ident() && Compressed() == o.Compressed() &&
           payload == o.payload;
  }
};

class TextList : public TOWDCustomContainer {
 public:
  TextList() : TOWDCustomContainer(nullptr, [](TOWDCustomContainer* o) { return new TextItem(o); }) {}
  const TextItem& Item(int i) const { return *static_cast<TextItem*>(Items(i)); }
  bool SameItems(const TextList& o) const {
    if (Count() != o.Count()) return false;
    for (int i = 0; i < Count(); ++i)
      if (!Item(i).SameAs(o.Item(i))) return false;
    return true;
  }
};
