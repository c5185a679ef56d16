/*
 * Covers the path from a control's state flags to the look it gets: the flags select a state, the
 * state names setting objects, and the controller returns the one of the wanted type. The rest
 * concerns the stream that stores those objects and states. Expected bytes are built with small
 * helpers, and loads are judged by saving again and comparing, so the tests pin the layout, the
 * property order, the skipping of unknown entries and the refusal of broken data.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QWidget>
#include <memory>

#include "widgets/core/OWD3DCaption.h"
#include "widgets/core/OWDEffects.h"
#include "widgets/core/OWDFaceController.h"
#include "widgets/core/tests/TestBytes.h"

namespace {

// A control whose flags the tests set directly. It starts enabled with the other flags off, which
// matches the normal state.
struct FakeControl : IOWDControlState {
  bool focused = false, hot = false, enabled = true, pressed = false, modified = false, readOnly = false, wrong = false;
  bool IsFocused() const override { return focused; }
  bool IsMouseAbove() const override { return hot; }
  bool GetTransparent() const override { return false; }
  bool GetCtlXP() const override { return true; }
  bool GetCtlXPBackground() const override { return false; }
  bool GetCtl3D() const override { return true; }
  bool GetEnabledState() const override { return enabled; }
  TColor GetColor() const override { return clBtnFace; }
  bool IsPressed() const override { return pressed; }
  bool IsModified() const override { return modified; }
  bool IsReadOnly() const override { return readOnly; }
  bool IsWrongData() const override { return wrong; }
};

// Leaves out the pressed, modified, read-only and wrong-data queries on purpose, so the
// interface's own answers are what gets tested.
struct DefaultControl : IOWDControlState {
  bool IsFocused() const override { return false; }
  bool IsMouseAbove() const override { return false; }
  bool GetTransparent() const override { return false; }
  bool GetCtlXP() const override { return true; }
  bool GetCtlXPBackground() const override { return false; }
  bool GetCtl3D() const override { return true; }
  bool GetEnabledState() const override { return true; }
  TColor GetColor() const override { return clBtnFace; }
};

// Besides checking bytes, this serves as a snapshot: two controllers with equal output hold the
// same stored content.
QByteArray Saved(const TOWDFaceController& fc) {
  QBuffer b;
  b.open(QIODevice::WriteOnly);
  fc.SaveToStream(b);
  return b.data();
}

void Load(TOWDFaceController& fc, const QByteArray& bytes) {
  QBuffer b;
  b.setData(bytes);
  b.open(QIODevice::ReadOnly);
  fc.LoadFromStream(b);
}

// A string in the stream is one length byte followed by its characters, so this helper is good for
// at most 255 of them.
QByteArray Str(const std::string& s) { return QByteArray(1, char(s.size())) + QByteArray::fromStdString(s); }
QByteArray B(const std::string& hex) {
  const auto v = Hex(hex);
  return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
}

TEST(FaceControllerStates, MatchTable) {
  // The first two rows set several flags and fix the precedence: disabled wins over focused, and
  // focused wins over hot. The other rows raise at most one flag each.
  const struct {
    bool focused, hot, enabled, pressed, modified, readOnly, wrong;
    TOWDCFCState expected;
  } cases[] = {
      {true, false, false, false, false, false, false, cfsDisabled},
      {true, true, true, false, false, false, false, cfsFocused},
      {false, false, true, false, false, false, false, cfsNormal},
      {false, false, true, false, false, false, true, cfsError},
      {false, false, true, false, false, true, false, cfsReadOnly},
      {false, true, true, false, false, false, false, cfsHot},
      {false, false, true, true, false, false, false, cfsPressed},
      {false, false, true, false, true, false, false, cfsModified},
  };
  for (const auto& c : cases) {
    FakeControl f;
    f.focused = c.focused, f.hot = c.hot, f.enabled = c.enabled, f.pressed = c.pressed, f.modified = c.modified,
    f.readOnly = c.readOnly, f.wrong = c.wrong;
    EXPECT_EQ(OWDMatchState(f), c.expected) << kCFCStateTable[c.expected].name;
  }
  DefaultControl d;
  EXPECT_FALSE(d.IsPressed() || d.IsModified() || d.IsReadOnly() || d.IsWrongData());
  EXPECT_EQ(OWDStateOfPattern({1, 0, 0, 0, 0, 2, 2}), cfsFocused);
  // A pattern that belongs to no state falls back to normal; the load of an unknown pattern
  // further down relies on this.
  EXPECT_EQ(OWDStateOfPattern({1, 1, 1, 1, 1, 1, 1}), cfsNormal);
}

TEST(TOWDCFCSettingObjects, NamesAndKinds) {
  TOWDCFCSettingObjects objects;
  EXPECT_NE(objects.CreateObject("TOWDColorObject"), nullptr);
  EXPECT_NE(objects.CreateObject("TOWDColorObject"), nullptr);
  EXPECT_NE(objects.CreateObject("TFont"), nullptr);
  // The shadow type is not one the collection can create. The call returns null and adds no entry,
  // which is why the copy below counts 3.
  EXPECT_EQ(objects.CreateObject("TOWDShadow"), nullptr);
  // Names are the type name without its leading T plus a number counted per type, so the font gets
  // 1 although it is the third object.
  EXPECT_EQ(objects.Entries()[0].name, "OWDColorObject1");
  EXPECT_EQ(objects.Entries()[1].name, "OWDColorObject2");
  EXPECT_EQ(objects.Entries()[2].name, "Font1");
  dynamic_cast<TOWDColorObject*>(objects.Find("OWDColorObject2"))->SetColor(0xFF);
  TOWDCFCSettingObjects copy;
  copy.Assign(&objects);
  ASSERT_EQ(copy.Count(), 3);
  EXPECT_EQ(dynamic_cast<TOWDColorObject*>(copy.Find("OWDColorObject2"))->Color(), 0xFFu);
  // Assign must make objects of its own; sharing them would let a change in one collection alter
  // the other.
  EXPECT_NE(copy.Find("OWDColorObject2"), objects.Find("OWDColorObject2"));
}

TEST(TOWDFaceController, QueryAndRepaint) {
  TOWDFaceController fc;
  auto* colour = dynamic_cast<TOWDColorObject*>(fc.Settings().CreateObject("TOWDColorObject"));
  auto* caption = fc.Settings().CreateObject("TOWD3DCaption");
  ASSERT_TRUE(colour && caption);
  TOWDCFCStateObject* focused = fc.States().Add();
  focused->SetKind(cfsFocused);
  // States refer to settings by name, so a name is kept only if the object exists by now. The
  // order given is preserved.
  focused->SetSettings({"OWD3DCaption1", "missing", "OWDColorObject1"});
  EXPECT_EQ(focused->Settings(), (std::vector<std::string>{"OWD3DCaption1", "OWDColorObject1"})) << "unknown names drop";
  TOWDCFCStateObject* second = fc.States().Add();
  // This second focused state holds no settings, and the queries below must still find those of
  // the first.
  second->SetKind(cfsFocused);

  FakeControl control;
  control.focused = true;
  EXPECT_EQ(fc.GetSettingObject(control, "TOWDColorObject"), colour);
  EXPECT_EQ(fc.GetSettingObject(control, "TOWD3DCaption"), caption);
  EXPECT_EQ(fc.GetSettingObject(control, "TFont"), nullptr);
  // The control now matches the normal state, for which no state object was added, so the query
  // gives null instead of borrowing from another state.
  control.focused = false;
  EXPECT_EQ(fc.GetSettingObject(control, "TOWDColorObject"), nullptr);

  int changes = 0;
  // Set only after the objects and states are built, so the count covers just the colour change
  // below.
  fc.OnChange = [&](Persistent*) { ++changes; };
  auto widget = std::make_unique<QWidget>();
  fc.LinkControl(widget.get());
  EXPECT_EQ(fc.LinkedCount(), 1);
  colour->SetColor(clRed);
  EXPECT_EQ(changes, 1);
  widget.reset();
  EXPECT_EQ(fc.LinkedCount(), 0);
  // With the widget gone, this change runs the notification once more and must not reach the
  // destroyed control.
  colour->SetColor(clBlue);
}

TEST(TOWDFaceController, StreamBytesAndRoundTrip) {
  TOWDFaceController fc;
  dynamic_cast<TOWDColorObject*>(fc.Settings().CreateObject("TOWDColorObject"))->SetColor(0xFF);
  TOWDCFCStateObject* state = fc.States().Add();
  state->SetKind(cfsFocused);
  state->SetSettings({"OWDColorObject1"});
  // The layout is an object count, then type name, object name, property count and properties.
  // Each property is a name, a kind byte and a value, here 0xFF as four bytes with the lowest
  // first. Then follow the state count, seven pattern bytes for each state, and its setting names
  // with their count.
  const QByteArray expected = B("01000000") + Str("TOWDColorObject") + Str("OWDColorObject1") + B("01000000") +
                              Str("Color") + B("01 FF000000") + B("01000000") + B("01000000 00 02 02") + B("01000000") +
                              Str("OWDColorObject1");
  EXPECT_EQ(Saved(fc), expected);

  // Every kind with something changed, sub-objects by dotted names.
  auto* fx = dynamic_cast<TOWDBitmapEffectObject*>(fc.Settings().CreateObject("TOWDBitmapEffectObject"));
  // 0.25 has an exact float form, so the loaded value can be compared with ==.
  fx->AlphaBlend().SetStrength(0.25f);
  fx->AlphaBlend().FillObject().SetStyle(sfGradient);
  fx->AlphaBlend().FillObject().Gradient().SetColorList({clRed, clBlue});
  fx->SetSwitch(TOWDBitmapEffectObject::kGrayScale, true);
  fx->SetBrightness(-7);
  auto* fill = dynamic_cast<TOWDFillObject*>(fc.Settings().CreateObject("TOWDFillObject"));
  Bitmap picture(2, 2, 24);
  picture.Fill(qRgb(0, 0, 255));
  fill->SetBitmap(&picture);
  auto* font = dynamic_cast<Font*>(fc.Settings().CreateObject("TFont"));
  font->SetName("DejaVu Serif");
  font->SetBold(true);
  dynamic_cast<TOWDCtlSettings*>(fc.Settings().CreateObject("TOWDCtlSettings"))->SetSetting(0, true);
  const QByteArray saved = Saved(fc);
  EXPECT_TRUE(saved.contains("AlphaBlend.FillObject.Style"));
  EXPECT_FALSE(saved.contains("AlphaBlend.ListIndex")) << "defaults are not written";

  TOWDFaceController back;
  Load(back, saved);
  // Equal bytes after a second save cover every property written; the checks below make sure the
  // values also reached the objects.
  EXPECT_EQ(Saved(back), saved);
  auto* fx2 = dynamic_cast<TOWDBitmapEffectObject*>(back.Settings().Find("OWDBitmapEffectObject1"));
  ASSERT_NE(fx2, nullptr);
  EXPECT_EQ(fx2->AlphaBlend().Strength(), 0.25f);
  EXPECT_EQ(fx2->AlphaBlend().FillObject().Gradient().ColorList(), (std::vector<TColor>{clRed, clBlue}));
  // A QRgb keeps blue in its lowest byte, so 0xFF is the blue the picture was filled with, whereas
  // 0xFF set as a TColor means red.
  EXPECT_EQ(dynamic_cast<TOWDFillObject*>(back.Settings().Find("OWDFillObject1"))->Bitmap().Pixel(1, 1) & 0xFFFFFF, 0xFFu);
  EXPECT_TRUE(dynamic_cast<Font*>(back.Settings().Find("Font1"))->Bold());
  EXPECT_EQ(back.States().Items(0)->Kind(), cfsFocused);
}

TEST(TOWDFaceController, FillPropertiesAreWrittenBitmapGradientStyleTileMode) {
  // Read in any order: properties are found by name.
  const QByteArray older = B("01000000") + Str("TOWDFillObject") + Str("F") + B("04000000") + Str("Style") +
                           B("01 03000000") + Str("TileMode") + B("01 01000000") + Str("Gradient.EndColor") +
                           B("01 FF000000") + Str("Alignment") + B("01 04000000") + B("00000000");
  TOWDFaceController fc;
  Load(fc, older);
  auto* fill = dynamic_cast<TOWDFillObject*>(fc.Settings().Find("F"));
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->Style(), sfBitmap);
  EXPECT_EQ(fill->TileMode(), tmCenter);
  EXPECT_EQ(fill->Gradient().EndColor(), 0xFFu);
  // The same four properties as in the input, but in the order the writer uses: the gradient moves
  // ahead of the style, and alignment stays last.
  const QByteArray expected = B("01000000") + Str("TOWDFillObject") + Str("F") + B("04000000") +
                              Str("Gradient.EndColor") + B("01 FF000000") + Str("Style") + B("01 03000000") +
                              Str("TileMode") + B("01 01000000") + Str("Alignment") + B("01 04000000") + B("00000000");
  // Hex text with spaces keeps a failure message readable.
  EXPECT_EQ(Saved(fc).toHex(' '), expected.toHex(' '));
  // A bitmap comes first of all, in the alpha blend's fill as well.
  Bitmap picture(2, 2, 24);
  fill->SetBitmap(&picture);
  auto* fx = dynamic_cast<TOWDBitmapEffectObject*>(fc.Settings().CreateObject("TOWDBitmapEffectObject"));
  fx->AlphaBlend().FillObject().SetBitmap(&picture);
  fx->AlphaBlend().FillObject().SetStyle(sfGradient);
  fx->AlphaBlend().FillObject().SetTileMode(tmStretch);
  fx->AlphaBlend().FillObject().Gradient().SetStyle(gstElliptic);
  const QByteArray saved = Saved(fc);
  for (const std::string prefix : {"", "AlphaBlend.FillObject."}) {
    SCOPED_TRACE(prefix);
    // Str puts the length byte in front, so a search for Style cannot hit the tail of
    // Gradient.Style, where a dot stands before it. A property left at its default is not written
    // and gives -1.
    const qsizetype bitmap = saved.indexOf(Str(prefix + "Bitmap")), gradient = saved.indexOf(Str(prefix + "Gradient.EndColor")),
                    style = saved.indexOf(Str(prefix + "Style")), tile = saved.indexOf(Str(prefix + "TileMode"));
    EXPECT_GE(bitmap, 0);
    // The two fills changed different gradient properties: the plain one has EndColor in the
    // stream, the blend's fill has Style. Each round must look for the one that was written.
    EXPECT_LT(bitmap, prefix.empty() ? gradient : saved.indexOf(Str(prefix + "Gradient.Style")));
    if (prefix.empty()) {
      EXPECT_LT(gradient, style);
    }
    EXPECT_LT(prefix.empty() ? gradient : saved.indexOf(Str(prefix + "Gradient.Style")), style);
    EXPECT_LT(style, tile);
  }
}

TEST(TOWDFaceController, UnknownThingsAreSkipped) {
  // Skipping depends on the kind byte, which tells how long a value is even when its name or
  // object type is unknown. The reader steps over the whole shadow and over Nope, and still finds
  // Color with 0x0A = 10.
  const QByteArray bytes = B("02000000") + Str("TOWDShadow") + Str("S1") + B("01000000") + Str("Depth") + B("01 05000000") +
                           Str("TOWDColorObject") + Str("C") + B("02000000") + Str("Nope") + B("04") + Str("x") +
                           Str("Color") + B("01 0A000000") + B("01000000") + B("07070707070707") + B("02000000") +
                           Str("C") + Str("S1");
  TOWDFaceController fc;
  Load(fc, bytes);
  ASSERT_EQ(fc.Settings().Count(), 1);
  EXPECT_EQ(dynamic_cast<TOWDColorObject*>(fc.Settings().Find("C"))->Color(), 10u);
  EXPECT_EQ(fc.States().Items(0)->Kind(), cfsNormal) << "an unknown pattern";
  // S1 was named by the state, but its object was never created, so the reference drops as well.
  EXPECT_EQ(fc.States().Items(0)->Settings(), (std::vector<std::string>{"C"}));
}

TEST(TOWDFaceController, MalformedStreamsLeaveItUnchanged) {
  TOWDFaceController fc;
  dynamic_cast<TOWDColorObject*>(fc.Settings().CreateObject("TOWDColorObject"))->SetColor(0xFF);
  fc.States().Add()->SetKind(cfsHot);
  const QByteArray before = Saved(fc);
  // Ends right after the property name, so each case can append its own kind byte and value.
  const QByteArray object = Str("TOWDColorObject") + Str("C") + B("01000000") + Str("Color");
  // An unknown kind, unlike an unknown name, cannot be skipped because its length is not known.
  // The last case cuts the final four-byte count in half, when all the setting objects have
  // already been read; the load may therefore replace nothing until the whole stream has been
  // accepted.
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"a count beyond the bytes", B("FFFFFF00") + object},
      {"an unknown type", B("01000000") + object + B("09 00000000") + B("00000000")},
      {"a value that is cut", B("01000000") + object + B("01 0A00")},
      {"a bitmap that does not load", B("01000000") + object + B("06 04000000 424D0000") + B("00000000")},
      {"a list beyond the bytes", B("01000000") + object + B("05 FFFFFFFF 01000000")},
      {"states cut", before.left(before.size() - 2)},
  };
  // All cases use the same controller, so damage done by one load would also show in the cases
  // after it.
  for (const auto& c : cases) {
    EXPECT_THROW(Load(fc, c.bytes), EOWDError) << c.name;
    EXPECT_EQ(Saved(fc), before) << c.name;
  }
}

}  // namespace
