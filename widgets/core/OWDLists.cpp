/*
 * Implements the bitmap, wave and string lists, and a container that owns one of each plus an
 * image list. An item is stored as a common record followed by a data block when its flags
 * announce one; reading fills a temporary item that is then assigned, so a failed read leaves the
 * target as it was. Bitmap items can also fetch their picture on first access, according to the
 * list's storage mode. Changes travel from an item's content to the item, and from a list to the
 * container through OnChange.
 */
#include "widgets/core/OWDLists.h"

#include <QFile>
#include <QFileInfo>

#include "widgets/core/OWDError.h"
#include "widgets/core/OWDGraph.h"
#include "widgets/core/OWDText.h"

namespace {

constexpr TColor kWhite = 0xFFFFFF;

// Not owned. It is null until OWDSetDefaultContainer is called, and the container must stay alive
// for as long as it is registered here.
TOWDContainer* theDefaultContainer = nullptr;

QString PrefixFolder(const TOWDCustomContainer& list) {
  return QString::fromStdString(OWDGetPathPrefixDir(list.PathPrefix(), true));
}

}  // namespace

// ---- bitmap list ----

TOWDBitmapListItem::TOWDBitmapListItem(Component* owner) : TOWDListItem(owner) {
  // Painting on the bitmap or assigning it in place is a change of the item; a lazy load
  // and the item's own replacements say so themselves, once.
  bitmap_.OnChange = [this](Persistent*) {
    if (!loading_ && !quiet_) Change();
  };
}

void TOWDBitmapListItem::SetPixelFormat(int value) {
  // The value later indexes the five entries of kSavePixelFormatColors in WriteData, so anything
  // outside 0 to 4 must be kept out.
  if (value < 0 || value > 4 || value == pixelFormat_) return;
  pixelFormat_ = value;
  Change();
}

::Bitmap& TOWDBitmapListItem::Bitmap() {
  LoadLazily();
  return bitmap_;
}

// Fetches the picture by storage mode, with Ident choosing which one. Only an empty bitmap is
// loaded, so after Clear, or after a load that failed, the next access tries again.
void TOWDBitmapListItem::LoadLazily() {
  auto* list = dynamic_cast<TOWDCustomContainer*>(parent());
  if (!list || list->StorageMode() == 0 || !bitmap_.Empty() || list->IsLoading() || loading_) return;
  loading_ = true;
  // Resets loading_ even when a load throws. Left set, it would block later loads and silence the
  // bitmap's change notices.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{loading_};
  const QString fileName = list->FileName();
  const QString filePart = QFileInfo(fileName).fileName();
  switch (list->StorageMode()) {
    case 1: {
      const QString path = list->PathPrefix() == ppFixed ? fileName : PrefixFolder(*list) + filePart;
      // This temporary has no parent, so it cannot start a lazy load of its own. Only its picture
      // is taken over; whatever else was read with it is dropped.
      TOWDBitmapListItem read;
      LoadItemFromFile(path, TOWDBitmapList::kListFileKind, read, Ident());
      bitmap_ = read.bitmap_;
      break;
    }
    case 2: {
      // The leading ":/" addresses Qt's embedded resources: the item with Ident 12 is read from
      // ":/bitmaps/12.bmp".
      const QString path = QStringLiteral(":/bitmaps/%1.bmp").arg(Ident());
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) throw EOWDError("Cannot open file " + OWDFromQString(path));
      bitmap_.LoadFromBmp(file.readAll());
      break;
    }
    case 4: {
      const QString folder = list->PathPrefix() == ppFixed ? QFileInfo(fileName).path() + "/" : PrefixFolder(*list);
      // One file per picture, named after the first three characters of the list's file name. With
      // the fixed prefix, "/data/icons.dat" and Ident 7 give "/data/ico7" plus the list extension.
      const QString path = folder + filePart.left(3) + QString::number(Ident()) +
                           QString::fromStdString(GetListFileExt(TOWDBitmapList::kListFileKind, true));
      const auto file = OpenFileForReading(path);
      bitmap_.LoadFromBmp(file->readAll());
      break;
    }
    default:
      break;  // mode 3 names a shared object: nothing is taken from it
  }
}

void TOWDBitmapListItem::Clear() {
  quiet_ = true;
  bitmap_ = ::Bitmap();
  quiet_ = false;
  Change();
}

uint8_t TOWDBitmapListItem::GetFlags() const {
  // Tests bitmap_ directly rather than through Bitmap(), so a picture not yet loaded counts as no
  // data. WriteData makes the same test; the two must agree, because ReadData relies on the flag
  // to know whether a data block follows.
  return TOWDListItem::GetFlags() | (bitmap_.Empty() ? 0 : kFlagData) | PixelFormatFlag(pixelFormat_);
}

void TOWDBitmapListItem::Assign(const Persistent* source) {
  if (auto* other = dynamic_cast<const TOWDBitmapListItem*>(source)) {
    if (other == this) return;
    quiet_ = true;
    bitmap_ = other->bitmap_;
    quiet_ = false;
    pixelFormat_ = other->pixelFormat_;
  }
  // Runs for a source of any type: when it is not a bitmap item nothing has been copied above, and
  // the base class decides what to do with it.
  TOWDListItem::Assign(source);
}

void TOWDBitmapListItem::WriteData(QIODevice& s) const {
  WriteCommon(s);
  if (!bitmap_.Empty()) SaveBitmapToStream(s, bitmap_, Compressed(), kSavePixelFormatColors[size_t(pixelFormat_)]);
}

void TOWDBitmapListItem::ReadData(QIODevice& s) {
  TOWDBitmapListItem read;
  const uint8_t flags = read.ReadCommon(s);
  // The format travels in the flag bits: 0x20 comes back as 2 (spf4bit), which WriteData turns
  // into 16 colours.
  read.pixelFormat_ = PixelFormatFromFlags(flags);
  if (flags & kFlagData) LoadBitmapFromStream(s, read.bitmap_, flags & kFlagCompressed);
  Assign(&read);
}

TOWDBitmapList::TOWDBitmapList(Component* owner)
    : TOWDCustomImageList(owner, [](TOWDCustomContainer* o) { return new TOWDBitmapListItem(o); }) {}

TOWDBitmapListItem* TOWDBitmapList::GetBitmapItem(int Index) const {
  // The unchecked cast holds because the factory given to the constructor creates nothing but
  // TOWDBitmapListItem.
  return static_cast<TOWDBitmapListItem*>(Items(Index));
}

::Bitmap* TOWDBitmapList::ImageOf(int L) const {
  // The image methods below get their picture here, so a bad index, an empty bitmap and a failed
  // load all look the same to them: null. Exceptions other than EOWDError still pass through.
  if (L < 0 || L >= Count()) return nullptr;
  try {
    ::Bitmap& b = GetBitmapItem(L)->Bitmap();
    return b.Empty() ? nullptr : &b;
  } catch (const EOWDError&) {
    return nullptr;  // painting never throws: a picture that cannot be had is none
  }
}

Canvas* TOWDBitmapList::GetCanvas(int L) {
  ::Bitmap* b = ImageOf(L);
  return b ? &b->Canvas() : nullptr;
}

// Although const, this can trigger the lazy load, as can the other queries that go through
// ImageOf.
Rect TOWDBitmapList::GetImageRect(int L, int) const {
  const ::Bitmap* b = ImageOf(L);
  return b ? Rect{0, 0, b->Width(), b->Height()} : Rect{};
}

int TOWDBitmapList::GetDimension(int L, int kind) const {
  const ::Bitmap* b = ImageOf(L);
  if (!b) return 0;
  return kind == 0 ? b->Width() : b->Height();
}

// An item is one whole picture rather than a strip, which is why the methods of this class ignore
// the image index.
int TOWDBitmapList::GetImageCount(int) const { return 0; }

bool TOWDBitmapList::IsValidImage(int L, int) const { return ImageOf(L) != nullptr; }

bool TOWDBitmapList::GetBitmap(int L, int, ::Bitmap* bitmap) {
  const ::Bitmap* b = ImageOf(L);
  if (!b || !bitmap) return false;
  bitmap->Assign(b);
  return true;
}

std::optional<Palette> TOWDBitmapList::GetPalette(int L) const {
  const ::Bitmap* b = ImageOf(L);
  return b ? b->GetPalette() : std::nullopt;
}

TColor TOWDBitmapList::GetTransparentColor(int L, int) const {
  const ::Bitmap* b = ImageOf(L);
  return b ? b->TransparentColor() : kWhite;
}

TColor TOWDBitmapList::GetPixel(QPoint point, int L, int) const {
  const ::Bitmap* b = ImageOf(L);
  // The right and bottom edges are exclusive: a bitmap 16 wide accepts x from 0 to 15. White is
  // also the answer for a missing picture, so it does not prove that a pixel was read.
  if (!b || point.x() < 0 || point.y() < 0 || point.x() >= b->Width() || point.y() >= b->Height()) return kWhite;
  return FromQRgb(b->Pixel(point.x(), point.y()));
}

void TOWDBitmapList::Draw(Canvas& canvas, int X, int Y, int L, int, int) {
  // The target rectangle has the bitmap's own size, so nothing is scaled. The draw state is
  // ignored, and clNone is passed where DrawRect passes the bitmap's transparent colour.
  if (::Bitmap* b = ImageOf(L)) OWDDrawWholeBitmap(canvas, {X, Y, X + b->Width(), Y + b->Height()}, *b, 0, clNone);
}

Rect TOWDBitmapList::DrawRect(Canvas& canvas, const Rect& r, int L, int, unsigned flags) {
  ::Bitmap* b = ImageOf(L);
  return b ? OWDDrawWholeBitmap(canvas, r, *b, flags, b->TransparentColor()) : Rect{};
}

Rect TOWDBitmapList::DrawExt(Canvas& canvas, const Rect& r, TColor color, int L, int, QPoint clipOffset,
                             unsigned flags) {
  ::Bitmap* b = ImageOf(L);
  return b ? OWDDrawBitmapClipped(canvas, r, *b, flags, color, nullptr, clipOffset) : Rect{};
}

// ---- wave list ----

TOWDWaveListItem::TOWDWaveListItem(Component* owner) : TOWDListItem(owner), wave_(this) {}

void TOWDWaveListItem::Clear() {
  wave_.Assign(nullptr);
  Change();
}

uint8_t TOWDWaveListItem::GetFlags() const {
  return TOWDListItem::GetFlags() | (wave_.IsEmpty() ? 0 : kFlagData);
}

void TOWDWaveListItem::Assign(const Persistent* source) {
  if (auto* other = dynamic_cast<const TOWDWaveListItem*>(source)) {
    if (other == this) return;
    // A source without data is passed as null, the same call Clear uses to empty the wave.
    wave_.Assign(other->wave_.HasData() ? &other->wave_ : nullptr);
  }
  TOWDListItem::Assign(source);
}

void TOWDWaveListItem::WriteData(QIODevice& s) const {
  WriteCommon(s);
  if (!wave_.IsEmpty()) SaveObjectToStream(s, wave_, Compressed());
}

void TOWDWaveListItem::ReadData(QIODevice& s) {
  TOWDWaveListItem read;
  const uint8_t flags = read.ReadCommon(s);
  // Without the data flag the temporary's wave stays empty, and the Assign below then empties this
  // item's wave too.
  if (flags & kFlagData) LoadObjectFromStream(s, read.wave_, flags & kFlagCompressed);
  Assign(&read);
}

TOWDWaveList::TOWDWaveList(Component* owner)
    : TOWDCustomContainer(owner, [](TOWDCustomContainer* o) { return new TOWDWaveListItem(o); }) {}

// ---- string list ----

void TOWDStrings::Changed() {
  if (OnChange) OnChange(this);
}

void TOWDStrings::SetLines(std::vector<std::string> lines) {
  lines_ = std::move(lines);
  Changed();
}

void TOWDStrings::Add(const std::string& line) {
  lines_.push_back(line);
  Changed();
}

void TOWDStrings::Set(int index, const std::string& line) {
  // An index out of range is ignored and raises no notice; a valid one notifies even if the text
  // is the same.
  if (index < 0 || index >= Count()) return;
  lines_[size_t(index)] = line;
  Changed();
}

void TOWDStrings::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  lines_.erase(lines_.begin() + index);
  Changed();
}

void TOWDStrings::Clear() {
  lines_.clear();
  Changed();
}

void TOWDStrings::Assign(const Persistent* source) {
  if (auto* other = dynamic_cast<const TOWDStrings*>(source)) {
    // SetLines takes its argument by value, so the lines are copied before the old ones go and
    // assigning an object to itself is harmless.
    SetLines(other->lines_);
    return;
  }
  Persistent::Assign(source);
}

// The last line gets a line break too, which lets a trailing empty line survive: "a" and "" are
// written as two breaks after "a" and read back as two lines. A line that itself contains a break
// comes back as several.
void TOWDStrings::SaveToStream(QIODevice& s) const {
  QByteArray bytes;
  for (const std::string& line : lines_) {
    bytes.append(line.data(), qsizetype(line.size()));
    bytes.append("\r\n");
  }
  WriteExact(s, bytes);
}

// Consumes everything left in the stream, so the stream must end where the text ends. CR, LF and
// CR LF each end a line: "a", CR LF, LF, "b" gives "a", "" and "b".
void TOWDStrings::LoadFromStream(QIODevice& s) {
  const QByteArray bytes = s.readAll();
  std::vector<std::string> lines;
  std::string line;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      // A moved-from string has unspecified content, so it must be cleared before the next line is
      // collected.
      line.clear();
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // Text after the last break still forms a line; a text that ends with a break adds no extra
  // empty one.
  if (!line.empty()) lines.push_back(std::move(line));
  SetLines(std::move(lines));
}

TOWDStringListItem::TOWDStringListItem(Component* owner) : TOWDListItem(owner) {
  items_.OnChange = [this](Persistent*) { Change(); };
}

// Needs no Change of its own, since clearing the strings fires the OnChange set in the
// constructor.
void TOWDStringListItem::Clear() { items_.Clear(); }

uint8_t TOWDStringListItem::GetFlags() const {
  return TOWDListItem::GetFlags() | (items_.Count() ? kFlagData : 0);
}

void TOWDStringListItem::Assign(const Persistent* source) {
  // A bare TOWDStrings replaces only the lines; the base class is not involved and the item's
  // other properties stay.
  if (auto* strings = dynamic_cast<const TOWDStrings*>(source)) {
    items_.Assign(strings);
    return;
  }
  if (auto* other = dynamic_cast<const TOWDStringListItem*>(source)) {
    if (other == this) return;
    // SetLines fires OnChange and through it Change, so it runs inside the update bracket.
    BeginUpdate();
    items_.SetLines(other->items_.Lines());
    EndUpdate(false);
  }
  TOWDListItem::Assign(source);
}

void TOWDStringListItem::WriteData(QIODevice& s) const {
  WriteCommon(s);
  if (items_.Count()) SaveObjectToStream(s, items_, Compressed());
}

void TOWDStringListItem::ReadData(QIODevice& s) {
  TOWDStringListItem read;
  const uint8_t flags = read.ReadCommon(s);
  if (flags & kFlagData) LoadObjectFromStream(s, read.items_, flags & kFlagCompressed);
  Assign(&read);
}

TOWDStringList::TOWDStringList(Component* owner)
    : TOWDCustomContainer(owner, [](TOWDCustomContainer* o) { return new TOWDStringListItem(o); }) {}

// ---- container ----

TOWDContainer::TOWDContainer(Component* owner)
    : TOWDCustomComponent(owner),
      bitmapList_(new TOWDBitmapList(this)),
      imageList_(new TOWDImageList(this)),
      waveList_(new TOWDWaveList(this)),
      stringList_(new TOWDStringList(this)) {
  for (TOWDCustomContainer* list : std::initializer_list<TOWDCustomContainer*>{bitmapList_, imageList_, waveList_, stringList_})
    list->OnChange = [this](Persistent*) { Change(); };
}

TOWDContainer::~TOWDContainer() {
  Destroying();
  for (TOWDCustomContainer* list : std::initializer_list<TOWDCustomContainer*>{bitmapList_, imageList_, waveList_, stringList_}) {
    // The handler captures this container, so it is detached first; a change reported while the
    // list is being deleted would otherwise call Change on an object under destruction.
    list->OnChange = nullptr;
    delete list;
  }
}

TOWDContainer* OWDDefaultContainer() { return theDefaultContainer; }
void OWDSetDefaultContainer(TOWDContainer* container) { theDefaultContainer = container; }

// Compares addresses, not types: another TOWDImageList that is not the default container's own
// yields an empty name.
std::string OWDDefaultListName(const TOWDCustomImageList* list) {
  if (!list || !theDefaultContainer) return {};
  if (list == &theDefaultContainer->ImageList()) return std::string(kListFileKinds[0].signature);
  if (list == &theDefaultContainer->BitmapList()) return std::string(kListFileKinds[1].signature);
  return {};
}

// Inverse of OWDDefaultListName, so both must keep the same pairing: signature 0 for the image
// list, 1 for the bitmap list. The name is looked up in whichever container is the default at the
// time of the call.
TOWDCustomImageList* OWDDefaultListByName(const std::string& name) {
  if (!theDefaultContainer) return nullptr;
  if (name == kListFileKinds[0].signature) return &theDefaultContainer->ImageList();
  if (name == kListFileKinds[1].signature) return &theDefaultContainer->BitmapList();
  return nullptr;
}

// Also false for null and while no default container is set, as the name is empty in both cases.
bool OWDIsDefaultList(const TOWDCustomImageList* list) { return !OWDDefaultListName(list).empty(); }
