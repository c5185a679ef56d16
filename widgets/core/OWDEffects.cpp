/*
 * Changes bitmap pixels (grey, mirror, invert, brightness, blend) and holds the settings objects
 * that choose these effects. The free functions work on 24 and 32 bit bitmaps, most of them
 * through Transform(), which does the clipping. TOWDBitmapEffectObject runs them in a fixed order,
 * blends in the fill of its alpha object and can buffer the result. Nested objects report changes
 * to their owner through OnChange, so destructors unhook that first, and the Assign() methods that
 * copy several fields group them between BeginUpdate() and EndUpdate().
 */
#include "widgets/core/OWDEffects.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>

#include "common/Rounding.h"
#include "widgets/core/OWDImageList.h"

namespace {

bool TrueColour(const Bitmap& b) { return !b.Empty() && (b.BitDepth() == 24 || b.BitDepth() == 32); }

// Takes 64 bits so that a channel plus a large offset can't overflow before it is limited.
int Clamp(int64_t v) { return int(std::clamp<int64_t>(v, 0, 255)); }

// The part of sourceRect that lies in source and, moved to targetPoint, in target.
struct Area {
  Rect source;
  QPoint target;
  bool empty = true;
};

// Trims the rectangle to the source, then to the target, moving the other side along each time so
// that pixels keep their pairing. For a source rectangle starting at -2 and a target x of -3, Left
// becomes 0 and tx -1; the second step makes them 1 and 0. With a target 5 wide, Right is at most
// 6.
Area ClipArea(const Bitmap& source, const Rect& sourceRect, const Bitmap& target, QPoint p) {
  Rect s{std::max(sourceRect.Left, 0), std::max(sourceRect.Top, 0), std::min(sourceRect.Right, source.Width()),
         std::min(sourceRect.Bottom, source.Height())};
  int tx = p.x() + (s.Left - sourceRect.Left), ty = p.y() + (s.Top - sourceRect.Top);
  if (tx < 0) s.Left -= tx, tx = 0;
  if (ty < 0) s.Top -= ty, ty = 0;
  s.Right = std::min(s.Right, s.Left + (target.Width() - tx));
  s.Bottom = std::min(s.Bottom, s.Top + (target.Height() - ty));
  Area a;
  a.source = s;
  a.target = {tx, ty};
  a.empty = s.IsEmpty();
  return a;
}

// Makes target ready for source's pixels: sized when empty, in source's format.
void PrepareTarget(const Bitmap& source, Bitmap& target) {
  // One bitmap in both roles already has the right size and format.
  if (&source == &target) return;
  if (target.Empty()) target = Bitmap(source.Width(), source.Height(), source.BitDepth());
  if (target.BitDepth() != source.BitDepth()) target.SetBitDepth(source.BitDepth());
}

// Writes fn(x, y) for every pixel that fits: x and y count from the top-left of the source
// rectangle (clipped to the source).
void Transform(const Bitmap& source, const Rect& sourceRect, Bitmap& target, QPoint p,
               const std::function<QRgb(const QImage& from, const Rect& area, int x, int y)>& fn) {
  // Other formats, and empty bitmaps, are passed on unchanged as a whole; rectangle and target
  // point are ignored.
  if (!TrueColour(source)) {
    if (&source != &target) target.Assign(&source);
    return;
  }
  PrepareTarget(source, target);
  const Area a = ClipArea(source, sourceRect, target, p);
  if (a.empty) return;
  // Mirrors turn about the source rectangle, whatever part of it fits the target.
  const Rect whole{std::max(sourceRect.Left, 0), std::max(sourceRect.Top, 0), std::min(sourceRect.Right, source.Width()),
                   std::min(sourceRect.Bottom, source.Height())};
  // Tells fn where the visible part lies within the whole rectangle. If one column was cut off at
  // the left, dx is 1, and a horizontal mirror of a 10 wide area starts by reading column 10 - 1 -
  // 1 = 8.
  const int dx = a.source.Left - whole.Left, dy = a.source.Top - whole.Top;
  const QImage from = source.Image().copy();  // source and target may be one bitmap
  for (int y = 0; y < a.source.Height(); ++y)
    for (int x = 0; x < a.source.Width(); ++x)
      target.SetPixel(a.target.x() + x, a.target.y() + y, fn(from, whole, x + dx, y + dy));
}

// Coordinates count from the area's corner and aren't checked; Transform() keeps them inside.
QRgb At(const QImage& image, const Rect& area, int x, int y) { return image.pixel(area.Left + x, area.Top + y); }

// Built once, on first use. Each weighted channel is rounded on its own, so a pixel costs three
// lookups and a sum: (200, 100, 0) gives 60 + 59 + 0 = 119.
const std::array<std::array<int, 256>, 3>& GrayTables() {
  static const auto tables = [] {
    std::array<std::array<int, 256>, 3> t{};
    const double weights[3] = {0.3, 0.59, 0.11};
    for (int c = 0; c < 3; ++c)
      for (int v = 0; v < 256; ++v) t[size_t(c)][size_t(v)] = int(RoundHalfEven(weights[c] * v));
    return t;
  }();
  return tables;
}

}  // namespace

void OWDGrayScale(const Bitmap& source, const Rect& sourceRect, Bitmap& target, QPoint targetPoint) {
  const auto& t = GrayTables();
  Transform(source, sourceRect, target, targetPoint, [&](const QImage& from, const Rect& area, int x, int y) {
    const QRgb c = At(from, area, x, y);
    const int g = Clamp(t[0][size_t(qRed(c))] + t[1][size_t(qGreen(c))] + t[2][size_t(qBlue(c))]);
    return qRgb(g, g, g);
  });
}

// Row y is read from Height - 1 - y, so in a 10 high area row 0 takes row 9. In place this works
// only because Transform() reads from a copy.
void OWDFlipVertical(const Bitmap& source, const Rect& sourceRect, Bitmap& target, QPoint targetPoint) {
  Transform(source, sourceRect, target, targetPoint, [](const QImage& from, const Rect& area, int x, int y) {
    return At(from, area, x, area.Height() - 1 - y);
  });
}

void OWDFlipHorizontal(const Bitmap& source, const Rect& sourceRect, Bitmap& target, QPoint targetPoint) {
  Transform(source, sourceRect, target, targetPoint, [](const QImage& from, const Rect& area, int x, int y) {
    return At(from, area, area.Width() - 1 - x, y);
  });
}

void OWDInvert(const Bitmap& source, const Rect& sourceRect, Bitmap& target, QPoint targetPoint) {
  Transform(source, sourceRect, target, targetPoint, [](const QImage& from, const Rect& area, int x, int y) {
    const QRgb c = At(from, area, x, y);
    return qRgb(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c));
  });
}

// Adds the same amount to each channel and stops at the ends: 250 with brightness 20 becomes 255,
// 10 with -20 becomes 0.
void OWDBrightness(const Bitmap& source, const Rect& sourceRect, Bitmap& target, QPoint targetPoint, int brightness) {
  Transform(source, sourceRect, target, targetPoint, [&](const QImage& from, const Rect& area, int x, int y) {
    const QRgb c = At(from, area, x, y);
    return qRgb(Clamp(int64_t(qRed(c)) + brightness), Clamp(int64_t(qGreen(c)) + brightness),
                Clamp(int64_t(qBlue(c)) + brightness));
  });
}

// Computes source2 + (source1 - source2) * strength per channel, so strength 1 yields source1 and
// 0 yields source2. Unlike the other effects it throws on a wrong format, and an empty target
// counts as one.
void OWDAlphaBlend(const Bitmap& source1, const Bitmap& source2, const Rect& sourceRect, Bitmap& target,
                   QPoint targetPoint, double strength) {
  const struct {
    const Bitmap* bitmap;
    const char* name;
  } checks[] = {{&source1, "Source 1"}, {&source2, "Source 2"}, {&target, "Target"}};
  for (const auto& c : checks)
    if (!TrueColour(*c.bitmap)) throw EOWDWrongPixelFormat(std::string("Wrong PixelFormat in ") + c.name + " bitmap!");
  // Holds the scaled value of each possible channel difference, shifted by 255 to give an index
  // from 0. For 200 over 100 at strength 0.25, entry 355 holds 25 and the result is 125.
  std::array<int, 511> table{};
  for (int d = -255; d <= 255; ++d)
    table[size_t(d + 255)] = int(std::clamp<int64_t>(RoundHalfEven(d * strength), -511, 511));
  // Both sources are read at the same place; the area is clipped to both.
  Area a = ClipArea(source1, sourceRect, target, targetPoint);
  // Only right and bottom need trimming for the second source, since ClipArea() already keeps left
  // and top at 0 or more.
  a.source.Right = std::min(a.source.Right, source2.Width());
  a.source.Bottom = std::min(a.source.Bottom, source2.Height());
  if (a.source.IsEmpty()) return;
  // Copies, so that the target may also be one of the sources.
  const QImage one = source1.Image().copy(), two = source2.Image().copy();
  for (int y = 0; y < a.source.Height(); ++y)
    for (int x = 0; x < a.source.Width(); ++x) {
      const QRgb c1 = one.pixel(a.source.Left + x, a.source.Top + y), c2 = two.pixel(a.source.Left + x, a.source.Top + y);
      auto channel = [&](int v1, int v2) { return Clamp(int64_t(table[size_t(v1 - v2 + 255)]) + v2); };
      target.SetPixel(a.target.x() + x, a.target.y() + y,
                      qRgb(channel(qRed(c1), qRed(c2)), channel(qGreen(c1), qGreen(c2)), channel(qBlue(c1), qBlue(c2))));
    }
}

// ---- alpha object ----

TOWDAlphaObject::TOWDAlphaObject(Persistent* owner) : TOWDObject(owner), fill_(this) {
  // A change in the fill is passed up as a change of this object, while a change in the image list
  // first fetches the picture again.
  fill_.OnChange = [this](Persistent* s) { NotifyChange(s); };
  link_.OnChange = [this](Persistent*) { UpdateImage(); };
}

TOWDAlphaObject::~TOWDAlphaObject() {
  // Unhooked first, so that nothing calls back into this object while its members are being
  // destroyed.
  fill_.OnChange = nullptr;
  // A sender means the list still exists; without one list_ may dangle and must not be followed.
  if (link_.Sender()) {
    list_->UnRegisterChanges(&link_);
    if (notified_) list_->RemoveFreeNotification(notified_);
  }
}

TOWDCustomImageList* TOWDAlphaObject::ImageList() const {
  // The link loses its sender when the list goes: no pointer is handed out after that.
  return link_.Sender() ? list_ : nullptr;
}

bool TOWDAlphaObject::IsImageList(const Component* component) const {
  // Compares addresses only, so it can be asked about a list that is already being destroyed.
  return component && component == listComponent_;
}

void TOWDAlphaObject::SetImageList(TOWDCustomImageList* value) {
  const bool alive = link_.Sender() != nullptr;
  // The same address with a dead link may be a new list in the old one's place, so it is
  // registered afresh. Only an unchanged living list, or null again, is skipped.
  if (value == list_ && (!value || alive)) return;
  if (alive) {
    list_->UnRegisterChanges(&link_);
    if (notified_) list_->RemoveFreeNotification(notified_);
  }
  list_ = value;
  listComponent_ = value;
  if (value) {
    value->RegisterChanges(&link_);
    if (notified_) value->FreeNotification(notified_);
  }
  UpdateImage();
}

void TOWDAlphaObject::SetImageIndex(int value) {
  if (value == imageIndex_) return;
  imageIndex_ = value;
  UpdateImage();
}

void TOWDAlphaObject::SetListIndex(int value) {
  if (value == listIndex_) return;
  listIndex_ = value;
  UpdateImage();
}

// Without a list, or with an index that isn't valid, the picture stays empty and replaces the
// earlier one in the fill.
void TOWDAlphaObject::UpdateImage() {
  Bitmap picture;
  TOWDCustomImageList* list = ImageList();
  if (list && list->IsValidImage(listIndex_, imageIndex_)) list->GetBitmap(listIndex_, imageIndex_, &picture);
  fill_.BeginUpdate();
  fill_.SetListBitmap(&picture);
  // Closed with false, leaving the single notice to Change() below.
  fill_.EndUpdate(false);
  Change();
}

// A gradient at half strength reads "{Enabled (grad), strength: 0.500}".
std::string TOWDAlphaObject::GetSetStr() const {
  if (fill_.Style() == sfNone) return "{Disabled}";
  const char* kind = "";
  switch (fill_.Style()) {
    case sfBrush: kind = "brush"; break;
    case sfBitmap:
    case sfBitmapList: kind = "bmp"; break;
    case sfGradient: kind = "grad"; break;
    default: break;
  }
  char strength[32];
  std::snprintf(strength, sizeof strength, "%.3f", double(strength_));
  return std::string("{Enabled (") + kind + "), strength: " + strength + "}";
}

void TOWDAlphaObject::Assign(const Persistent* source) {
  if (auto* other = dynamic_cast<const TOWDAlphaObject*>(source)) {
    BeginUpdate();
    strength_ = other->strength_;
    imageIndex_ = other->imageIndex_;
    listIndex_ = other->listIndex_;
    fill_.Assign(&other->fill_);
    // Asks the accessor, not the field, so a list that has gone arrives as null.
    SetImageList(other->ImageList());
    EndUpdate(true);
    return;
  }
  TOWDObject::Assign(source);
}

// ---- background effect ----

TOWDBitmapEffectObject::TOWDBitmapEffectObject(Persistent* owner) : TOWDObject(owner), alpha_(this) {
  alpha_.OnChange = [this](Persistent* s) { NotifyChange(s); };
}

TOWDBitmapEffectObject::~TOWDBitmapEffectObject() { alpha_.OnChange = nullptr; }

void TOWDBitmapEffectObject::SetSwitch(int index, bool value) {
  // An index out of range is ignored, as is a value already set.
  if (index < 0 || index > kMonochrome || switches_[index] == value) return;
  switches_[index] = value;
  if (index == kBuffered) {
    // The buffer exists only while buffering is on; a new one is empty, hence the cache is marked
    // invalid.
    buffer_ = value ? std::make_unique<Bitmap>() : nullptr;
    cacheValid_ = false;
  }
  Change();
}

// Buffering and the monochrome switch don't count as effects here.
bool TOWDBitmapEffectObject::IsActive() const {
  return FlipVertical() || FlipHorizontal() || GrayScale() || Invert() || alpha_.IsActive() || brightness_ != 0;
}

void TOWDBitmapEffectObject::AlphaStep(Bitmap& bitmap, const Rect& area, int margin) {
  if (alpha_.FillObject().Style() == sfNone || area.IsEmpty()) return;
  // The fill is painted over the area grown by margin; its top-left part is blended.
  Bitmap fill(area.Width() + margin, area.Height() + margin, 24);
  fill.Fill(qRgb(255, 255, 255));
  alpha_.FillObject().PaintRect(fill.Canvas(), {0, 0, fill.Width(), fill.Height()}, clWhite);
  fill.Canvas().Unlock();
  fill.SetTransparentColor(alpha_.FillObject().ListBitmap().TransparentColor());
  // Converted beforehand because OWDAlphaBlend() throws on other formats.
  if (!TrueColour(bitmap)) bitmap.SetBitDepth(24);
  // Cuts the area out so that picture and fill both start at (0, 0). The picture is the first
  // source, so a higher strength shows more of it and less of the fill.
  Bitmap picture(area.Width(), area.Height(), 24);
  picture.CopyRect({0, 0, area.Width(), area.Height()}, bitmap, area);
  OWDAlphaBlend(picture, fill, {0, 0, area.Width(), area.Height()}, bitmap, {area.Left, area.Top}, alpha_.Strength());
}

namespace {

// Each step works in place on the result of the one before, so the order matters: 100 inverted and
// then brightened by 20 is 175, the other way round 135.
void ApplyEffects(TOWDBitmapEffectObject& fx, Bitmap& bitmap, const Rect& area, bool monochrome) {
  const QPoint at{area.Left, area.Top};
  if (fx.FlipVertical()) OWDFlipVertical(bitmap, area, bitmap, at);
  if (fx.FlipHorizontal()) OWDFlipHorizontal(bitmap, area, bitmap, at);
  if (fx.GrayScale()) OWDGrayScale(bitmap, area, bitmap, at);
  if (fx.Invert()) OWDInvert(bitmap, area, bitmap, at);
  if (monochrome) bitmap.SetMonochrome(true);
  if (fx.Brightness() != 0) OWDBrightness(bitmap, area, bitmap, at, fx.Brightness());
}

}  // namespace

// A valid buffer replaces the bitmap without comparing contents, so a caller with a different
// picture must have the cache invalidated first. Render() shares the same buffer.
void TOWDBitmapEffectObject::Apply(Bitmap& bitmap) {
  if (Buffered() && CacheValid() && buffer_) {
    bitmap.Assign(buffer_.get());
    return;
  }
  const Rect all{0, 0, bitmap.Width(), bitmap.Height()};
  ApplyEffects(*this, bitmap, all, switches_[kMonochrome]);
  AlphaStep(bitmap, all);
  if (Buffered() && buffer_) {
    buffer_->Assign(&bitmap);
    cacheValid_ = true;
    // Records which system colours the result was drawn with, as a fill may depend on them.
    cacheGeneration_ = SystemColorGeneration();
  }
}

void TOWDBitmapEffectObject::Render(const Bitmap& source, const Rect& sourceRect, const Rect& targetRect,
                                    Bitmap& target) {
  if (Buffered() && CacheValid() && buffer_) {
    // The buffer holds the whole target from the earlier call, so it is copied back in full and
    // both rectangles are ignored.
    target.CopyRect({0, 0, buffer_->Width(), buffer_->Height()}, *buffer_, {0, 0, buffer_->Width(), buffer_->Height()});
    return;
  }
  target.CopyRect(targetRect, source, sourceRect);
  // Kept inside the target, because AlphaStep() sizes its bitmaps from this area.
  const Rect area{std::max(targetRect.Left, 0), std::max(targetRect.Top, 0), std::min(targetRect.Right, target.Width()),
                  std::min(targetRect.Bottom, target.Height())};
  // Monochrome is left out: it would convert the whole target, not just the area.
  ApplyEffects(*this, target, area, false);
  AlphaStep(target, area, 2);
  if (Buffered() && buffer_) {
    buffer_->Assign(&target);
    cacheValid_ = true;
    cacheGeneration_ = SystemColorGeneration();
  }
}

// Lists the active effects by short name, such as "{FV,GS}" for a vertical flip with grey scale;
// the brightness value itself isn't shown.
std::string TOWDBitmapEffectObject::GetSetStr() const {
  std::string parts;
  auto add = [&](bool on, const char* name) {
    if (!on) return;
    if (!parts.empty()) parts += ",";
    parts += name;
  };
  add(alpha_.IsActive(), "alpha");
  add(FlipVertical(), "FV");
  add(FlipHorizontal(), "FH");
  add(GrayScale(), "GS");
  add(Invert(), "INV");
  add(brightness_ != 0, "B");
  return parts.empty() ? "{Disabled}" : "{" + parts + "}";
}

void TOWDBitmapEffectObject::Assign(const Persistent* source) {
  if (auto* other = dynamic_cast<const TOWDBitmapEffectObject*>(source)) {
    BeginUpdate();
    alpha_.Assign(&other->alpha_);
    // Goes through SetSwitch() so that the buffer is created or dropped to match. Its contents
    // aren't copied, and the next drawing fills it again.
    for (int i = 0; i <= kMonochrome; ++i) SetSwitch(i, other->switches_[i]);
    brightness_ = other->brightness_;
    cacheValid_ = false;
    EndUpdate(true);
    return;
  }
  TOWDObject::Assign(source);
}

// ---- colour, settings, shadow ----

void TOWDColorObject::Assign(const Persistent* source) {
  if (auto* other = dynamic_cast<const TOWDColorObject*>(source)) {
    SetColor(other->color_);
    return;
  }
  TOWDObject::Assign(source);
}

std::string TOWDCtlSettings::GetSetStr() const {
  return std::string("Transp.: ") + (Transparent() ? "True" : "False") + ", CtlXP: " + (CtlXP() ? "True" : "False");
}

void TOWDCtlSettings::Assign(const Persistent* source) {
  if (auto* other = dynamic_cast<const TOWDCtlSettings*>(source)) {
    BeginUpdate();
    settings_[0] = other->settings_[0];
    settings_[1] = other->settings_[1];
    EndUpdate(true);
    return;
  }
  TOWDObject::Assign(source);
}

void TOWDShadow::SetDepth(int value) {
  // Values outside 0 to 40 are refused, not limited: 41 leaves the old depth in place.
  if (value < 0 || value > 40) return;
  SetValue(depth_, value);
}

// Any style other than none and solid reads as tracing; a solid shadow of depth 5 gives "{solid,
// 5}".
std::string TOWDShadow::GetSetStr() const {
  if (style_ == hssNone) return "{Disabled}";
  return std::string("{") + (style_ == hssSolid ? "solid" : "tracing") + ", " + std::to_string(depth_) + "}";
}

void TOWDShadow::Assign(const Persistent* source) {
  if (auto* other = dynamic_cast<const TOWDShadow*>(source)) {
    BeginUpdate();
    color_ = other->color_;
    // Written directly, since the source's depth has already passed its own SetDepth() check or is
    // its initial value.
    depth_ = other->depth_;
    style_ = other->style_;
    EndUpdate(true);
    return;
  }
  TOWDObject::Assign(source);
}
