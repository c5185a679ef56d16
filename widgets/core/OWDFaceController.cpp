/*
 * Finds the setting object a control should use in its current state, and saves and loads all such
 * objects and states as a binary stream. A control's conditions are matched to a state, the state
 * lists setting objects by name, and the wanted class picks one of them. A table of kinds, built
 * once, gives each storable class a factory and named, typed properties; saving and loading work
 * through it alone. States hold names and not pointers, so the setting objects must be in place
 * before names are given to a state. A change in a setting object or a state travels up to the
 * controller, which repaints its linked controls.
 */
#include "widgets/core/OWDFaceController.h"

#include <QBuffer>
#include <cstring>
#include <functional>

#include "widgets/core/Bitmap.h"
#include "widgets/core/Canvas.h"
#include "widgets/core/OWD3DCaption.h"
#include "widgets/core/OWDBevel.h"
#include "widgets/core/OWDEffects.h"
#include "widgets/core/OWDFXCaption.h"
#include "widgets/core/OWDFillObject.h"
#include "widgets/core/OWDLists.h"

// ---- states ----

TOWDCFCState OWDMatchState(const IOWDControlState& control) {
  // The order is that of the pattern's columns in kCFCStateTable; moving one here without the
  // table would match the wrong states.
  const bool conditions[7] = {control.IsFocused(),  control.IsMouseAbove(), control.IsPressed(),
                              control.IsModified(), control.IsReadOnly(),   control.IsWrongData(),
                              !control.GetEnabledState()};
  // The first row that fits wins, so the order of the table is the priority among states whose
  // patterns overlap.
  for (int s = 0; s < kCFCStates; ++s) {
    bool fits = true;
    for (int c = 0; c < 7 && fits; ++c) {
      const uint8_t want = kCFCStateTable[size_t(s)].pattern[size_t(c)];
      // 0 accepts either value, 1 needs the condition to be true, and another value needs it to be
      // false. With want 2 on a pressed control, false == true fails and the row is dropped.
      fits = want == 0 || (want == 1) == conditions[c];
    }
    if (fits) return TOWDCFCState(s);
  }
  // No row fits, so the control counts as normal.
  return cfsNormal;
}

// Compares whole patterns exactly, with no wildcard meaning for 0, because it turns a stored
// pattern back into its state. A pattern that is not in the table becomes cfsNormal.
TOWDCFCState OWDStateOfPattern(const TOWDCFCPattern& pattern) {
  for (int s = 0; s < kCFCStates; ++s)
    if (kCFCStateTable[size_t(s)].pattern == pattern) return TOWDCFCState(s);
  return cfsNormal;
}

// ---- the stored properties of the setting objects ----

namespace {

// These numbers are written to the stream as the type byte, so existing ones must keep their
// values. 0 is not used, and ReadValue refuses it.
enum PropType : uint8_t { ptInt = 1, ptBool, ptSingle, ptString, ptIntList, ptBitmap };

// One property value of one of the types; only the member that belongs to type counts, and the
// others keep their defaults.
struct PropValue {
  PropType type = ptInt;
  int32_t i = 0;
  bool b = false;
  float f = 0;
  std::string s;
  std::vector<int32_t> list;
  QByteArray bitmap;  // the uncompressed own-format record
  // Decides in SaveToStream whether a property still has its default value and can be left out.
  bool operator==(const PropValue& o) const {
    if (type != o.type) return false;
    switch (type) {
      case ptInt: return i == o.i;
      case ptBool: return b == o.b;
      // Compares the bits and not the numbers: 0.0 and -0.0 differ, while a NaN equals an
      // identical NaN.
      case ptSingle: return std::memcmp(&f, &o.f, sizeof f) == 0;
      case ptString: return s == o.s;
      case ptIntList: return list == o.list;
      default: return bitmap == o.bitmap;
    }
  }
};

// Name and type together identify a stored value when loading, so after renaming a property or
// changing its type, values saved before are skipped.
struct Property {
  std::string name;
  PropType type;
  // Both functions cast the object without a check, so they may only be given an object of the
  // kind that lists this property.
  std::function<PropValue(Persistent&)> get;
  std::function<void(Persistent&, const PropValue&)> set;
};

// Leads from the stored object to the part that holds the property, which is the object itself or
// something nested in it, such as the fill of an alpha blend.
template <class T>
using Access = std::function<T&(Persistent&)>;

// The cast is unchecked; T must be the class made by the kind that the property is listed under.
template <class T>
Access<T> Self() {
  return [](Persistent& p) -> T& { return static_cast<T&>(p); };
}

// Numbers, enums, colours and flag sets all pass through int32_t; the setter given here casts back
// to the real type. The lambdas capture by value, since they outlive this call.
template <class T, class G, class S>
Property Int(const std::string& name, Access<T> acc, G get, S set) {
  return {name, ptInt,
          [=](Persistent& p) {
            PropValue v;
            v.type = ptInt;
            v.i = int32_t(get(acc(p)));
            return v;
          },
          [=](Persistent& p, const PropValue& v) { set(acc(p), v.i); }};
}

template <class T, class G, class S>
Property Bool(const std::string& name, Access<T> acc, G get, S set) {
  return {name, ptBool,
          [=](Persistent& p) {
            PropValue v;
            v.type = ptBool;
            v.b = get(acc(p));
            return v;
          },
          [=](Persistent& p, const PropValue& v) { set(acc(p), v.b); }};
}

// Gives the bytes that are both compared with the default picture and written to the stream.
// BitmapFromRecord has to read with the same flag as is used here.
QByteArray BitmapRecord(const Bitmap& b) {
  QBuffer s;
  s.open(QIODevice::WriteOnly);
  SaveBitmapToStream(s, b, false, -1);
  return s.data();
}

Bitmap BitmapFromRecord(const QByteArray& record) {
  QBuffer s;
  s.setData(record);
  s.open(QIODevice::ReadOnly);
  Bitmap b;
  LoadBitmapFromStream(s, b, false);
  return b;
}

// In the shape fill's order (Bitmap, Gradient, Style, TileMode), then the fill object's own.
std::vector<Property> FillProperties(const std::string& prefix, Access<TOWDFillObject> acc) {
  using F = TOWDFillObject;
  // Gradient values sit one level deeper: the prefix "AlphaBlend.FillObject." gives names such as
  // "AlphaBlend.FillObject.Gradient.Color".
  const std::string g = prefix + "Gradient.";
  // SaveToStream writes values in this order and LoadFromStream sets them in stream order, so
  // moving an entry also changes the order in which the setters run.
  return {
      {prefix + "Bitmap", ptBitmap,
       [acc](Persistent& p) {
         PropValue v;
         v.type = ptBitmap;
         v.bitmap = BitmapRecord(acc(p).Bitmap());
         return v;
       },
       [acc](Persistent& p, const PropValue& v) {
         const Bitmap b = BitmapFromRecord(v.bitmap);
         acc(p).SetBitmap(&b);
       }},
      Int<F>(g + "Color", acc, [](F& o) { return o.Gradient().Color(); }, [](F& o, int v) { o.Gradient().SetColor(TColor(v)); }),
      Int<F>(g + "EndColor", acc, [](F& o) { return o.Gradient().EndColor(); }, [](F& o, int v) { o.Gradient().SetEndColor(TColor(v)); }),
      Int<F>(g + "ColorCount", acc, [](F& o) { return o.Gradient().ColorCount(); }, [](F& o, int v) { o.Gradient().SetColorCount(v); }),
      Int<F>(g + "Style", acc, [](F& o) { return o.Gradient().Style(); },
             [](F& o, int v) { o.Gradient().SetStyle(TOWDGradientStyle(v)); }),
      Bool<F>(g + "TwoColors", acc, [](F& o) { return o.Gradient().TwoColors(); }, [](F& o, bool v) { o.Gradient().SetTwoColors(v); }),
      Bool<F>(g + "PaletteRealize", acc, [](F& o) { return o.Gradient().PaletteRealize(); },
              [](F& o, bool v) { o.Gradient().SetPaletteRealize(v); }),
      {g + "ColorList", ptIntList,
       [acc](Persistent& p) {
         PropValue v;
         v.type = ptIntList;
         for (TColor c : acc(p).Gradient().ColorList()) v.list.push_back(int32_t(c));
         return v;
       },
       [acc](Persistent& p, const PropValue& v) {
         std::vector<TColor> colors;
         for (int32_t c : v.list) colors.push_back(TColor(c));
         acc(p).Gradient().SetColorList(colors);
       }},
      Int<F>(prefix + "Style", acc, [](F& o) { return o.Style(); }, [](F& o, int v) { o.SetStyle(TOWDFillStyle(v)); }),
      Int<F>(prefix + "TileMode", acc, [](F& o) { return o.TileMode(); }, [](F& o, int v) { o.SetTileMode(TOWDTileMode(v)); }),
      Int<F>(prefix + "Alignment", acc, [](F& o) { return o.Alignment(); }, [](F& o, int v) { o.SetAlignment(TOWDAlignment(v)); }),
      Int<F>(prefix + "OffsetX", acc, [](F& o) { return o.OffsetX(); }, [](F& o, int v) { o.SetOffsetX(v); }),
      Int<F>(prefix + "OffsetY", acc, [](F& o) { return o.OffsetY(); }, [](F& o, int v) { o.SetOffsetY(v); }),
      Int<F>(prefix + "Brush.Color", acc, [](F& o) { return o.Brush().Color(); }, [](F& o, int v) { o.Brush().SetColor(TColor(v)); }),
      Int<F>(prefix + "Brush.Style", acc, [](F& o) { return o.Brush().Style(); },
             [](F& o, int v) { o.Brush().SetStyle(TBrushStyle(v)); }),
      Int<F>(prefix + "Options", acc, [](F& o) { return o.Options(); }, [](F& o, int v) { o.SetOptions(TOWDFillOptions(v)); }),
  };
}

// What is needed to store one class: the name that identifies it in the stream, a factory for an
// object with default values, and its properties. The name is a key of its own and need not be the
// C++ name, as "TFont" for Font shows.
struct Kind {
  const char* className;
  std::function<std::unique_ptr<Persistent>()> make;
  std::vector<Property> properties;
};

std::vector<Kind> MakeKinds() {
  std::vector<Kind> kinds;
  {
    using T = Font;
    auto a = Self<T>();
    kinds.push_back({"TFont", [] { return std::make_unique<Font>(); },
                     {Int<T>("Color", a, [](T& o) { return o.Color(); }, [](T& o, int v) { o.SetColor(TColor(v)); }),
                      Int<T>("Height", a, [](T& o) { return o.Height(); }, [](T& o, int v) { o.SetHeight(v); }),
                      {"Name", ptString,
                       [](Persistent& p) {
                         PropValue v;
                         v.type = ptString;
                         v.s = static_cast<T&>(p).Name().toStdString();
                         return v;
                       },
                       [](Persistent& p, const PropValue& v) { static_cast<T&>(p).SetName(QString::fromStdString(v.s)); }},
                      Int<T>("Style", a,
                             [](T& o) { return (o.Bold() ? 1 : 0) | (o.Italic() ? 2 : 0) | (o.Underline() ? 4 : 0) | (o.StrikeOut() ? 8 : 0); },
                             [](T& o, int v) {
                               // One bit for each font style: bold 1, italic 2, underline 4,
                               // strikeout 8. A bold, underlined font is stored as 5, and reading
                               // 5 turns the other two off.
                               o.SetBold(v & 1);
                               o.SetItalic(v & 2);
                               o.SetUnderline(v & 4);
                               o.SetStrikeOut(v & 8);
                             })}});
  }
  {
    using T = TOWD3DCaption;
    auto a = Self<T>();
    kinds.push_back(
        {"TOWD3DCaption", [] { return std::make_unique<TOWD3DCaption>(); },
         {Int<T>("DisabledStyle", a, [](T& o) { return o.DisabledStyle(); }, [](T& o, int v) { o.SetDisabledStyle(TOWDDisabledStyle(v)); }),
          Int<T>("LightDepth", a, [](T& o) { return o.LightDepth(); }, [](T& o, int v) { o.SetLightDepth(uint8_t(v)); }),
          Int<T>("ShadowDepth", a, [](T& o) { return o.ShadowDepth(); }, [](T& o, int v) { o.SetShadowDepth(uint8_t(v)); }),
          Int<T>("LightColor", a, [](T& o) { return o.LightColor(); }, [](T& o, int v) { o.SetLightColor(TColor(v)); }),
          Int<T>("ShadowColor", a, [](T& o) { return o.ShadowColor(); }, [](T& o, int v) { o.SetShadowColor(TColor(v)); }),
          Int<T>("Style", a, [](T& o) { return o.Style(); }, [](T& o, int v) { o.SetStyle(TOWDThreeDStyle(v)); }),
          Int<T>("Orientation", a, [](T& o) { return o.Orientation(); }, [](T& o, int v) { o.SetOrientation(TOWDThreeDOrientation(v)); }),
          Int<T>("Tracing", a, [](T& o) { return o.Tracing(); }, [](T& o, int v) { o.SetTracing(v); })}});
  }
  {
    using T = TOWDFxCaption;
    auto a = Self<T>();
    kinds.push_back({"TOWDFxCaption", [] { return std::make_unique<TOWDFxCaption>(); },
                     {Int<T>("Angle", a, [](T& o) { return o.Angle(); }, [](T& o, int v) { o.SetAngle(v); }),
                      Int<T>("PosX", a, [](T& o) { return o.PosX(); }, [](T& o, int v) { o.SetPosX(int16_t(v)); }),
                      Int<T>("PosY", a, [](T& o) { return o.PosY(); }, [](T& o, int v) { o.SetPosY(int16_t(v)); })}});
  }
  {
    using T = TOWDBevel;
    auto a = Self<T>();
    kinds.push_back(
        {"TOWDBevel", [] { return std::make_unique<TOWDBevel>(); },
         {Int<T>("StyleInner", a, [](T& o) { return o.StyleInner(); }, [](T& o, int v) { o.SetStyleInner(TOWDBevelStyle(v)); }),
          Int<T>("StyleOuter", a, [](T& o) { return o.StyleOuter(); }, [](T& o, int v) { o.SetStyleOuter(TOWDBevelStyle(v)); }),
          Int<T>("WidthInner", a, [](T& o) { return o.WidthInner(); }, [](T& o, int v) { o.SetWidthInner(v); }),
          Int<T>("WidthOuter", a, [](T& o) { return o.WidthOuter(); }, [](T& o, int v) { o.SetWidthOuter(v); }),
          Int<T>("BorderColor", a, [](T& o) { return o.BorderColor(); }, [](T& o, int v) { o.SetBorderColor(TColor(v)); }),
          Int<T>("BorderInnerWidth", a, [](T& o) { return o.BorderInnerWidth(); }, [](T& o, int v) { o.SetBorderInnerWidth(v); }),
          Int<T>("BorderWidth", a, [](T& o) { return o.BorderWidth(); }, [](T& o, int v) { o.SetBorderWidth(v); }),
          Int<T>("BorderSides", a, [](T& o) { return o.BorderSides(); }, [](T& o, int v) { o.SetBorderSides(TOWDFrameSides(v)); }),
          Int<T>("EdgeStyle", a, [](T& o) { return o.EdgeStyle(); }, [](T& o, int v) { o.SetEdgeStyle(TOWDEdgeStyle(v)); }),
          Int<T>("LightColor", a, [](T& o) { return o.LightColor(); }, [](T& o, int v) { o.SetLightColor(TColor(v)); }),
          Int<T>("Mode", a, [](T& o) { return o.Mode(); }, [](T& o, int v) { o.SetMode(TOWDBevelMode(v)); }),
          Int<T>("ShadowColor", a, [](T& o) { return o.ShadowColor(); }, [](T& o, int v) { o.SetShadowColor(TColor(v)); }),
          Int<T>("StandardStyle", a, [](T& o) { return o.StandardStyle(); }, [](T& o, int v) { o.SetStandardStyle(TOWDBorderStyle(v)); }),
          Bool<T>("WindowsZeroWidth", a, [](T& o) { return o.WindowsZeroWidth(); }, [](T& o, bool v) { o.SetWindowsZeroWidth(v); })}});
  }
  {
    using T = TOWDBitmapEffectObject;
    auto a = Self<T>();
    // Steps from the effect object to its alpha blend, so the properties below can be written
    // against the nested object while the table still hands over the outer one.
    Access<TOWDAlphaObject> alpha = [](Persistent& p) -> TOWDAlphaObject& { return static_cast<T&>(p).AlphaBlend(); };
    using A = TOWDAlphaObject;
    std::vector<Property> props = {
        {"AlphaBlend.ImageList", ptString,
         [alpha](Persistent& p) {
           PropValue v;
           v.type = ptString;
           v.s = OWDDefaultListName(alpha(p).ImageList());  // only shared default lists are named
           return v;
         },
         [alpha](Persistent& p, const PropValue& v) { alpha(p).SetImageList(OWDDefaultListByName(v.s)); }},
        {"AlphaBlend.Strength", ptSingle,
         [alpha](Persistent& p) {
           PropValue v;
           v.type = ptSingle;
           v.f = alpha(p).Strength();
           return v;
         },
         [alpha](Persistent& p, const PropValue& v) { alpha(p).SetStrength(v.f); }},
        Int<A>("AlphaBlend.ImageIndex", alpha, [](A& o) { return o.ImageIndex(); }, [](A& o, int v) { o.SetImageIndex(v); }),
        Int<A>("AlphaBlend.ListIndex", alpha, [](A& o) { return o.ListIndex(); }, [](A& o, int v) { o.SetListIndex(v); }),
    };
    // Reuses the fill's property list under a longer prefix, with an accessor that goes through
    // the alpha blend to its fill. The entries can be moved because the list is a temporary that
    // lives until the loop ends.
    for (Property& p : FillProperties("AlphaBlend.FillObject.",
                                      [alpha](Persistent& p) -> TOWDFillObject& { return alpha(p).FillObject(); }))
      props.push_back(std::move(p));
    // Pairs the stored name with the index of the switch, so the enum can be renumbered without
    // making saved streams unreadable.
    const struct {
      const char* name;
      int index;
    } switches[] = {{"Invert", T::kInvert}, {"Buffered", T::kBuffered}, {"GrayScale", T::kGrayScale},
                    {"FlipVertical", T::kFlipVertical}, {"FlipHorizontal", T::kFlipHorizontal}};
    for (const auto& sw : switches) {
      // A copy for the lambdas to capture by value, as they are called long after this loop and
      // its table are gone.
      const int index = sw.index;
      props.push_back(Bool<T>(sw.name, a, [index](T& o) { return o.GetSwitch(index); },
                              [index](T& o, bool v) { o.SetSwitch(index, v); }));
    }
    props.push_back(Int<T>("Brightness", a, [](T& o) { return o.Brightness(); }, [](T& o, int v) { o.SetBrightness(v); }));
    kinds.push_back({"TOWDBitmapEffectObject", [] { return std::make_unique<TOWDBitmapEffectObject>(); }, std::move(props)});
  }
  kinds.push_back({"TOWDFillObject", [] { return std::make_unique<TOWDFillObject>(); }, FillProperties("", Self<TOWDFillObject>())});
  {
    using T = TOWDColorObject;
    kinds.push_back({"TOWDColorObject", [] { return std::make_unique<TOWDColorObject>(); },
                     {Int<T>("Color", Self<T>(), [](T& o) { return o.Color(); }, [](T& o, int v) { o.SetColor(TColor(v)); })}});
  }
  {
    using T = TOWDCtlSettings;
    auto a = Self<T>();
    kinds.push_back({"TOWDCtlSettings", [] { return std::make_unique<TOWDCtlSettings>(); },
                     {Bool<T>("Transparent", a, [](T& o) { return o.GetSetting(0); }, [](T& o, bool v) { o.SetSetting(0, v); }),
                      Bool<T>("CtlXP", a, [](T& o) { return o.GetSetting(1); }, [](T& o, bool v) { o.SetSetting(1, v); })}});
  }
  return kinds;
}

// Built at the first call and constant from then on, so pointers to kinds and properties stay
// valid; FindKind and SaveToStream rely on that.
const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = MakeKinds();
  return kinds;
}

// Needs the exact name, including case; nullptr means that the class can be neither created nor
// stored.
const Kind* FindKind(const std::string& className) {
  for (const Kind& k : Kinds())
    if (className == k.className) return &k;
  return nullptr;
}

[[noreturn]] void Malformed(const std::string& what) { throw EOWDError("Invalid face controller data: " + what); }

// Reads a count and checks it before anyone loops on it. leastEach is the fewest bytes one entry
// can take: 1000 entries of at least 4 bytes need 4000, so with 100 bytes left the stream is
// refused. The product is taken in 64 bits so that it cannot wrap.
uint32_t ReadCount(QIODevice& s, qint64 leastEach) {
  const uint32_t n = ReadInt(s);
  if (uint64_t(n) * uint64_t(leastEach) > uint64_t(Remaining(s))) Malformed("a count beyond the stream's end");
  return n;
}

// Writes the type byte and then the payload; ReadValue must mirror every case.
void WriteValue(QIODevice& s, const PropValue& v) {
  WriteByte(s, v.type);
  switch (v.type) {
    case ptInt: WriteInt(s, uint32_t(v.i)); break;
    case ptBool: WriteByte(s, v.b); break;
    case ptSingle: {
      // The float travels as its 32 bits inside an integer, copied with memcpy because reading it
      // through an integer pointer would be undefined behaviour.
      uint32_t bits;
      std::memcpy(&bits, &v.f, sizeof bits);
      WriteInt(s, bits);
      break;
    }
    case ptString: WriteShortStr(s, v.s); break;
    case ptIntList:
      WriteInt(s, uint32_t(v.list.size()));
      for (int32_t c : v.list) WriteInt(s, uint32_t(c));
      break;
    // No length is written here, because the record already begins with its own size, which
    // ReadValue uses.
    case ptBitmap: WriteExact(s, v.bitmap); break;
  }
}

PropValue ReadValue(QIODevice& s) {
  PropValue v;
  const uint8_t type = ReadByte(s);
  // The cast comes before the check, but an unknown number ends in the default branch and throws,
  // so no such value is returned.
  v.type = PropType(type);
  switch (type) {
    case ptInt: v.i = int32_t(ReadInt(s)); break;
    case ptBool: v.b = ReadByte(s) != 0; break;
    case ptSingle: {
      const uint32_t bits = ReadInt(s);
      std::memcpy(&v.f, &bits, sizeof bits);
      break;
    }
    case ptString: v.s = ReadShortStr(s); break;
    case ptIntList: {
      const uint32_t n = ReadCount(s, 4);
      for (uint32_t i = 0; i < n; ++i) v.list.push_back(int32_t(ReadInt(s)));
      break;
    }
    case ptBitmap: {
      // Reading takes the size off the front, so it is put back below. The record then has the
      // same form as one from BitmapRecord: 10 bytes of picture become the size followed by those
      // 10 bytes.
      const QByteArray bytes = ReadSizedBytes(s);
      QBuffer record;
      record.open(QIODevice::WriteOnly);
      WriteInt(record, uint32_t(bytes.size()));
      WriteExact(record, bytes);
      v.bitmap = record.data();
      BitmapFromRecord(v.bitmap);  // a picture that does not load refuses the stream
      break;
    }
    default:
      // The length of an unknown type is not known, so the value cannot be stepped over and the
      // whole stream is refused. An unknown class or property name is milder and is skipped by
      // LoadFromStream.
      Malformed("an unknown value type " + std::to_string(type));
  }
  return v;
}

}  // namespace

// ---- setting objects ----

bool TOWDCFCSettingObjects::IsKnownClass(const std::string& className) { return FindKind(className) != nullptr; }

// Makes the object, connects it and stores it, but reports no change itself; callers do that. The
// entry owns the object and the returned pointer is only borrowed. Names are not checked for
// duplicates here, and an unknown class gives nullptr.
Persistent* TOWDCFCSettingObjects::Add(const std::string& className, const std::string& name) {
  const Kind* kind = FindKind(className);
  if (!kind) return nullptr;
  std::unique_ptr<Persistent> object = kind->make();
  auto changed = [this](Persistent*) { Change(); };
  // The two base classes each have their own OnChange, so both are tried; either way a change in
  // the object becomes a change of this collection.
  if (auto* look = dynamic_cast<TOWDObject*>(object.get())) look->OnChange = changed;
  if (auto* graphics = dynamic_cast<GraphicsObject*>(object.get())) graphics->OnChange = changed;
  // Taken before the move below, which leaves object empty.
  Persistent* raw = object.get();
  entries_.push_back({className, name, std::move(object)});
  return raw;
}

Persistent* TOWDCFCSettingObjects::CreateObject(const std::string& className) {
  if (!IsKnownClass(className)) return nullptr;
  // The name is the class name without its first letter plus the first free number: the first
  // "TOWDBevel" becomes "OWDBevel1", the next "OWDBevel2". If 1 and 3 are taken, the new one gets
  // 2.
  const std::string base = className.substr(1);
  int counter = 1;
  while (FindEntry(base + std::to_string(counter))) ++counter;
  Persistent* object = Add(className, base + std::to_string(counter));
  Change();
  return object;
}

// Returns the first entry with that name. The pointer leads into entries_, so don't keep it while
// entries are added or cleared.
const TOWDCFCSettingObjects::Entry* TOWDCFCSettingObjects::FindEntry(const std::string& name) const {
  for (const Entry& e : entries_)
    if (e.name == name) return &e;
  return nullptr;
}

Persistent* TOWDCFCSettingObjects::Find(const std::string& name) const {
  const Entry* e = FindEntry(name);
  return e ? e->object.get() : nullptr;
}

// Destroys the objects, so pointers handed out by Add or Find are dead afterwards. States may
// still list the names; GetSettingObject looks them up each time and then finds nothing.
void TOWDCFCSettingObjects::Clear() {
  entries_.clear();
  Change();
}

void TOWDCFCSettingObjects::Assign(const Persistent* source) {
  auto* other = dynamic_cast<const TOWDCFCSettingObjects*>(source);
  if (!other) {
    TOWDCustomComponent::Assign(source);
    return;
  }
  // Without this, assigning an object to itself would clear the very entries it is about to copy.
  if (other == this) return;
  BeginUpdate();
  entries_.clear();
  // Each entry gets a new object, connected to this collection by Add and then filled from the
  // source, so the two collections share no objects.
  for (const Entry& e : other->entries_)
    if (Persistent* copy = Add(e.className, e.name)) copy->Assign(e.object.get());
  EndUpdate(true);
}

// ---- state objects ----

TOWDFaceController* TOWDCFCStateObject::Controller() const {
  // Goes from the item to its collection and on to the owner; nullptr if the item is in no such
  // collection or the owner is not a face controller.
  auto* states = dynamic_cast<TOWDCFCStateObjects*>(Collection());
  return states ? dynamic_cast<TOWDFaceController*>(states->Owner()) : nullptr;
}

void TOWDCFCStateObject::SetKind(TOWDCFCState value) {
  if (value == kind_) return;
  kind_ = value;
  Changed(false);
}

// Keeps only names that the controller's settings know at this moment, in the given order. An item
// without a controller therefore ends up with no names at all, and setting objects must exist
// before they are listed here.
void TOWDCFCStateObject::SetSettings(const std::vector<std::string>& names) {
  std::vector<std::string> kept;
  TOWDFaceController* controller = Controller();
  for (const std::string& name : names)
    if (controller && controller->Settings().Find(name)) kept.push_back(name);
  settings_ = std::move(kept);
  Changed(false);
}

void TOWDCFCStateObject::Assign(const Persistent* source) {
  if (auto* other = dynamic_cast<const TOWDCFCStateObject*>(source)) {
    // Set directly and not through SetKind, so that the whole copy reports one change, the one
    // from SetSettings. The names are checked against this item's controller, not the source's.
    kind_ = other->kind_;
    SetSettings(other->settings_);
    return;
  }
  CollectionItem::Assign(source);
}

TOWDCFCStateObjects::TOWDCFCStateObjects(TOWDFaceController* owner)
    : TOWDCollection(owner, [] { return std::make_unique<TOWDCFCStateObject>(); }) {}

// A change to the collection or one of its items counts as a change of the controller, whichever
// item it was.
void TOWDCFCStateObjects::Update(CollectionItem*) {
  if (auto* controller = dynamic_cast<TOWDFaceController*>(Owner())) controller->Change();
}

// ---- face controller ----

TOWDFaceController::TOWDFaceController(Component* owner)
    : TOWDCustomComponent(owner), states_(this), settings_(new TOWDCFCSettingObjects(this)) {
  // Completes the chain from a setting object through the collection to the controller.
  settings_->OnChange = [this](Persistent*) { Change(); };
}

TOWDFaceController::~TOWDFaceController() {
  // From here on Change returns at once. Together with clearing OnChange, which captures this, it
  // keeps the teardown of the members from notifying or repainting through a half-destroyed
  // controller.
  Destroying();
  settings_->OnChange = nullptr;
}

void TOWDFaceController::LinkControl(QWidget* control) {
  if (!control) return;
  // A QPointer turns null when its widget is destroyed; dropping those here keeps the list from
  // growing as controls come and go. The loop below then makes sure that a control is linked only
  // once.
  std::erase_if(controls_, [](const QPointer<QWidget>& c) { return c.isNull(); });
  for (const auto& c : controls_)
    if (c == control) return;
  controls_.emplace_back(control);
}

void TOWDFaceController::UnlinkControl(QWidget* control) {
  std::erase_if(controls_, [control](const QPointer<QWidget>& c) { return c.isNull() || c == control; });
}

// Counts living widgets only, since entries of destroyed ones stay in the list until the next link
// or unlink.
int TOWDFaceController::LinkedCount() const {
  return int(std::count_if(controls_.begin(), controls_.end(), [](const QPointer<QWidget>& c) { return !c.isNull(); }));
}

void TOWDFaceController::Change() {
  if (IsDestroying()) return;
  TOWDCustomComponent::Change();
  // update() only schedules a paint, so several changes in a row normally lead to a single repaint
  // of each control.
  for (const auto& c : controls_)
    if (c) c->update();
}

// The result is borrowed from the settings, and nullptr means that nothing is set for this state.
// Class names must be equal: a "TOWDFxCaption" is not returned for "TOWD3DCaption", although it
// derives from it.
Persistent* TOWDFaceController::GetSettingObject(const IOWDControlState& control, const std::string& className) const {
  const TOWDCFCState state = OWDMatchState(control);
  for (int i = 0; i < states_.Count(); ++i) {
    const TOWDCFCStateObject* object = states_.Items(i);
    if (object->Kind() != state) continue;
    for (const std::string& name : object->Settings()) {
      const TOWDCFCSettingObjects::Entry* e = settings_->FindEntry(name);
      if (e && e->className == className) return e->object.get();
    }
    // Only the first state object of the matching kind is asked; neither a later one of the same
    // kind nor the normal state fills in.
    return nullptr;
  }
  return nullptr;
}

// Layout: a count of setting objects, each with class, name and its changed properties; then a
// count of states, each with its pattern and setting names. LoadFromStream reads exactly this
// order.
void TOWDFaceController::SaveToStream(QIODevice& s) const {
  WriteInt(s, uint32_t(settings_->Count()));
  for (const auto& e : settings_->Entries()) {
    // Found for each entry, because Add accepts known classes only.
    const Kind* kind = FindKind(e.className);
    WriteShortStr(s, e.className);
    WriteShortStr(s, e.name);
    const std::unique_ptr<Persistent> defaults = kind->make();
    std::vector<std::pair<const Property*, PropValue>> changed;
    for (const Property& p : kind->properties) {
      PropValue v = p.get(*e.object);
      // Only values that differ from a new object's are stored, as loading starts from a new
      // object too. A bevel with just WidthInner changed writes one property. Changing a class's
      // defaults therefore also changes what older streams load as.
      if (!(v == p.get(*defaults))) changed.emplace_back(&p, std::move(v));
    }
    WriteInt(s, uint32_t(changed.size()));
    for (const auto& [p, v] : changed) {
      WriteShortStr(s, p->name);
      WriteValue(s, v);
    }
  }
  WriteInt(s, uint32_t(states_.Count()));
  for (int i = 0; i < states_.Count(); ++i) {
    const TOWDCFCStateObject* state = states_.Items(i);
    // The pattern identifies the state in the stream, not its number, so states can be reordered
    // without breaking saved data.
    const TOWDCFCPattern& pattern = kCFCStateTable[state->Kind()].pattern;
    WriteExact(s, pattern.data(), qint64(pattern.size()));
    WriteInt(s, uint32_t(state->Settings().size()));
    for (const std::string& name : state->Settings()) WriteShortStr(s, name);
  }
}

void TOWDFaceController::LoadFromStream(QIODevice& s) {
  // Everything is read before anything changes.
  struct ReadObject {
    std::string className, name;
    std::vector<std::pair<std::string, PropValue>> values;
  };
  struct ReadState {
    TOWDCFCState kind;
    std::vector<std::string> names;
  };
  std::vector<ReadObject> objects;
  // The smallest object takes 6 bytes: a length byte for each of two empty strings and 4 for the
  // property count.
  const uint32_t count = ReadCount(s, 6);
  for (uint32_t i = 0; i < count; ++i) {
    ReadObject o;
    o.className = ReadShortStr(s);
    o.name = ReadShortStr(s);
    // At least 3 bytes: the name's length byte, the type byte and one byte of value, as for a
    // bool.
    const uint32_t properties = ReadCount(s, 3);
    for (uint32_t p = 0; p < properties; ++p) {
      // Read in a statement of its own, because the order in which two arguments of one call are
      // evaluated is not fixed.
      std::string name = ReadShortStr(s);
      o.values.emplace_back(std::move(name), ReadValue(s));
    }
    objects.push_back(std::move(o));
  }
  std::vector<ReadState> states;
  // At least 11 bytes: 7 for the pattern and 4 for the count of names.
  const uint32_t stateCount = ReadCount(s, 11);
  for (uint32_t i = 0; i < stateCount; ++i) {
    TOWDCFCPattern pattern;
    ReadExact(s, pattern.data(), qint64(pattern.size()));
    ReadState st{OWDStateOfPattern(pattern), {}};
    const uint32_t names = ReadCount(s, 1);
    for (uint32_t n = 0; n < names; ++n) st.names.push_back(ReadShortStr(s));
    states.push_back(std::move(st));
  }

  // Reading is done, so a malformed stream has already thrown and left the controller as it was.
  BeginUpdate();
  settings_->BeginUpdate();
  // Clears the entries directly, as Clear would also call Change.
  settings_->entries_.clear();
  for (const ReadObject& o : objects) {
    const Kind* kind = FindKind(o.className);
    Persistent* object = kind ? settings_->Add(o.className, o.name) : nullptr;
    // Its values have already been read, so skipping it does not disturb the rest of the stream.
    if (!object) continue;  // a class this library does not make
    // A value whose name or type does not match a property is ignored, and the object keeps its
    // default there.
    for (const auto& [name, value] : o.values)
      for (const Property& p : kind->properties)
        if (p.name == name && p.type == value.type) p.set(*object, value);
  }
  settings_->EndUpdate(false);
  // Must come after the setting objects, because SetSettings drops names it cannot find. Names of
  // objects skipped above disappear here in the same way.
  states_.BeginUpdate();
  states_.Clear();
  for (const ReadState& st : states) {
    TOWDCFCStateObject* object = states_.Add();
    object->SetKind(st.kind);
    object->SetSettings(st.names);
  }
  states_.EndUpdate();
  // The inner update above ended with false; the load as a whole is reported here, once objects
  // and states fit together again.
  EndUpdate(true);
}
