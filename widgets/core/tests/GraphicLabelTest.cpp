/*
 * Exercises a text label that bends its caption along an outline, mainly by painting it into
 * off-screen images and judging the pixels. The usual path is to set bounds, font, outline and
 * caption, then let PaintLabel render the label at its current size, after which colours are
 * counted or the drawn area is boxed. Other tests skip painting and compare the measured size of
 * the label's figure. The repaint test is the exception that needs an exposed window and the event
 * loop, because it watches which setters lead to a paint.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <climits>
#include <set>

#include "widgets/core/OWDGraphicLabel.h"
#include "widgets/core/tests/DrawTestUtil.h"

namespace {

using draw_test::Count;
using draw_test::InkBox;
using draw_test::Px;
using Kind = TOWDTransLabelTypes;

const TColor kBack = RGB(250, 250, 250), kInk = RGB(0, 0, 160);

// Replaces the label's default font so that measurements rest on one fixed face, and colours the
// text with kInk, the value the pixel counts look for.
void UseTestFont(TOWDGraphicLabel& label, int points = 14) {
  ::Font f;
  f.SetName(QStringLiteral("DejaVu Sans"));
  f.SetSize(points);
  f.SetColor(kInk);
  label.SetFont(f);
}

// The image takes the label's size at the time of the call, so bounds or auto-sizing must be
// settled first. The background colour remains only where the label paints nothing, which is how
// the transparent cases are judged.
QImage PaintLabel(TOWDGraphicLabel& label, TColor background = kBack) {
  QImage img(label.Width(), label.Height(), QImage::Format_RGB32);
  img.fill(ToQColor(background));
  Canvas canvas(img);
  label.Paint(canvas);
  return img;
}

TEST(GraphicLabel, Defaults) {
  TOWDGraphicLabel label;
  EXPECT_EQ(label.Transform(), Kind::tmWave);
  EXPECT_EQ(label.Attributes(), taAutoToggled);
  EXPECT_EQ(label.Perspective(), tpBird);
  EXPECT_EQ(label.PerspectiveDepth(), 5);
  EXPECT_EQ(label.Factor(), 5);
  EXPECT_EQ(label.Toggle(), 0);
  EXPECT_FALSE(label.InvertCaption());
  EXPECT_FALSE(label.AutoSize());
  EXPECT_EQ(label.BrushBackColor(), clBtnFace);
  EXPECT_FALSE(label.Transparent());
  EXPECT_EQ(label.Font().Name(), "Arial");
  EXPECT_EQ(label.Font().Size(), 24);
  EXPECT_TRUE(label.ControlStyle() & csReplicatable);
  // The toggle angle is limited to -180..180 rather than wrapped: 500 becomes 180, where wrapping
  // would have given 140.
  label.SetToggle(500);
  EXPECT_EQ(label.Toggle(), 180);
  label.SetToggle(-500);
  EXPECT_EQ(label.Toggle(), -180);
}

TEST(GraphicLabel, EmptyCaptionDrawsOnlyTheBase) {
  TOWDGraphicLabel label;
  label.SetBounds(0, 0, 120, 50);
  label.SetColor(clWhite);
  QImage img = PaintLabel(label);
  // PaintLabel starts from kBack, which differs from white, so 6000 white pixels prove that the
  // label itself painted its whole area.
  EXPECT_EQ(Count(img, clWhite), 120 * 50) << "the background";
  TOWDBevel bevel;
  bevel.SetStyleOuter(bvRaised);
  label.SetBevel(&bevel);
  img = PaintLabel(label);
  EXPECT_LT(Count(img, clWhite), 120 * 50) << "the bevel";
  EXPECT_EQ(Count(img, kInk), 0);
}

// Every outline draws a caption of any length, a single character included.
TEST(GraphicLabel, EveryOutlineDrawsAnyCaption) {
  // The cast back to Kind needs the outlines to be numbered without gaps from tmWave to
  // tmHalfmoon; one added outside that range would go untested.
  for (int k = int(Kind::tmWave); k <= int(Kind::tmHalfmoon); ++k)
    for (const char* caption : {"", "A", "1", "Tarnel label"}) {
      SCOPED_TRACE(testing::Message() << k << " '" << caption << "'");
      TOWDGraphicLabel label;
      label.SetBounds(0, 0, 400, 120);
      label.SetColor(kBack);
      UseTestFont(label, 24);
      label.SetTransform(Kind(k));
      label.SetCaption(QString::fromLatin1(caption));
      const QImage img = PaintLabel(label);
      // Setting E_DUMP, even to an empty value, writes the pictures out for viewing; the checks do
      // not depend on it.
      if (qEnvironmentVariableIsSet("E_DUMP")) img.save(QString("/tmp/e/gl_%1_%2.png").arg(k).arg(QString::fromLatin1(caption).size()));
      if (*caption) {
        EXPECT_GT(Count(img, kInk), 3);
      } else {
        EXPECT_EQ(Count(img, kInk), 0);
      }
    }
}

TEST(GraphicLabel, LongerCaptionsWidenTheFigure) {
  TOWDGraphicLabel label;
  UseTestFont(label);
  label.SetTransform(Kind::tmNone);
  label.SetCaption("A");
  const QSize one = OWDMeasureTextFigure(label.Figure());
  label.SetCaption("AAAA");
  const QSize four = OWDMeasureTextFigure(label.Figure());
  EXPECT_GT(one.width(), 0);
  // The width is exactly proportional with no outline: four equal characters take four times the
  // room of one, with no extra margin or spacing.
  EXPECT_EQ(four.width(), 4 * one.width());
  EXPECT_EQ(four.height(), one.height());
  label.SetCaption("");
  EXPECT_EQ(OWDMeasureTextFigure(label.Figure()), QSize(0, 0));
}

TEST(GraphicLabel, InvertedCaptionDrawsTheCharactersInReverse) {
  auto shot = [](const char* caption, bool invert) {
    TOWDGraphicLabel label;
    label.SetBounds(0, 0, 200, 60);
    label.SetColor(kBack);
    UseTestFont(label);
    label.SetTransform(Kind::tmStairs);
    label.SetInvertCaption(invert);
    label.SetCaption(caption);
    return PaintLabel(label);
  };
  EXPECT_EQ(shot("ABC", true), shot("CBA", false));
  // Guards the check above, which would also pass if the label drew nothing or ignored its
  // characters.
  EXPECT_NE(shot("ABC", true), shot("ABC", false));
}

// The effect's angle turns the figure's box.
TEST(GraphicLabel, AngleTurnsTheFigure) {
  TOWDGraphicLabel label;
  UseTestFont(label);
  label.SetTransform(Kind::tmNone);
  // Clears the attribute that is on by default, so the angle set below is the only turn asked for.
  label.SetAttributes(0);
  label.SetCaption("Turned");
  const QSize flat = OWDMeasureTextFigure(label.Figure());
  label.FontFX().SetAngle(90);
  const QSize upright = OWDMeasureTextFigure(label.Figure());
  // A quarter turn must swap width and height exactly, with no rounding left over.
  EXPECT_EQ(upright, flat.transposed());
  label.SetBounds(0, 0, 80, 200);
  label.SetColor(kBack);
  const Rect ink = InkBox(PaintLabel(label), kBack);
  EXPECT_GT(ink.Height(), ink.Width()) << "the text runs upwards";
}

// The fill shows where the figure was drawn, whatever the font colour.
TEST(GraphicLabel, FilledFigureWithTheFontInTheMaskColour) {
  // clBtnFace is also the default BrushBackColor, so text in that colour cannot be told from its
  // backing by colour alone; kInk is the ordinary case.
  for (TColor fontColor : {TColor(clBtnFace), TColor(kInk)}) {
    SCOPED_TRACE(fontColor);
    TOWDGraphicLabel label;
    label.SetBounds(0, 0, 300, 80);
    UseTestFont(label, 20);
    label.Font().SetColor(fontColor);
    label.SetTransparent(true);
    label.SetTransform(Kind::tmNone);
    label.SetCaption("Fade Color");
    label.FillObject().Brush().SetColor(clRed);
    label.FillObject().SetStyle(sfBrush);
    const QImage img = PaintLabel(label, clWhite);
    EXPECT_GT(Count(img, clRed), 50);
    // Red and white must add up to all 24000 pixels, so a single pixel in the font colour or a
    // blended edge shade breaks the sum.
    EXPECT_EQ(Count(img, clRed) + Count(img, clWhite), 300 * 80) << "nothing but fill and background";
  }
}

// The forms' label: a cube of Arial -32 bold italic, filled with an elliptic gradient of
// 236 colours, transparent: the gradient shows inside the letters only, smallest at both ends.
TEST(GraphicLabel, FormsCubeLabel) {
  TOWDGraphicLabel label;
  label.SetBounds(0, 0, 320, 70);
  label.SetTransform(Kind::tmCube);
  ::Font f;
  f.SetName("Arial");
  f.SetHeight(32);
  f.SetBold(true);
  f.SetItalic(true);
  label.SetFont(f);
  label.SetTransparent(true);
  label.FillObject().Gradient().SetStyle(gstElliptic);
  label.FillObject().Gradient().SetColorCount(236);
  label.FillObject().Gradient().SetColor(clBlue);
  label.FillObject().Gradient().SetEndColor(clYellow);
  label.FillObject().SetStyle(sfGradient);
  label.SetCaption("MMMMMMMMM");
  // A straight blend from blue to yellow keeps red and green equal, so this colour cannot turn up
  // inside the gradient.
  const TColor marker = RGB(1, 2, 3);
  const QImage img = PaintLabel(label, marker);
  const Rect ink = InkBox(img, marker);
  ASSERT_FALSE(ink.IsEmpty());
  // The background marker lands in the set too, so more than 10 entries means at least 10 shades
  // from the letters.
  std::set<TColor> colours;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) colours.insert(Px(img, x, y));
  EXPECT_GT(colours.size(), 10u) << "a gradient inside the letters";
  EXPECT_LT(Count(img, marker), 320 * 70 - 1000);
  EXPECT_GT(Count(img, marker), 320 * 70 / 2) << "the background stays outside the letters";
  // Ink heights: the columns at both ends are shorter than the middle ones.
  auto inkHeight = [&](int x0, int x1) {
    int top = img.height(), bottom = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = x0; x < x1; ++x)
        if (Px(img, x, y) != marker) top = std::min(top, y), bottom = std::max(bottom, y + 1);
    return bottom > top ? bottom - top : 0;
  };
  const int w = ink.Width();
  // With nine equal letters, a ninth of the ink width is roughly one letter. For a width of 270
  // the strips cover offsets 0 to 30, 120 to 150 and 240 to 270.
  const int left = inkHeight(ink.Left, ink.Left + w / 9), right = inkHeight(ink.Right - w / 9, ink.Right);
  const int middle = inkHeight(ink.Left + 4 * w / 9, ink.Left + 5 * w / 9);
  EXPECT_LT(left, middle);
  EXPECT_LT(right, middle);
}

// Counts paints and passes them on, so the label still draws as usual.
class CountingLabel : public TOWDGraphicLabel {
 public:
  using TOWDGraphicLabel::TOWDGraphicLabel;
  int paints = 0;
  void Paint(Canvas& canvas) override {
    ++paints;
    TOWDGraphicLabel::Paint(canvas);
  }
};

TEST(GraphicLabel, ToggleAndDepthRepaintOnlyWithTheirAttribute) {
  QWidget window;
  window.resize(300, 100);
  auto* label = new CountingLabel(&window);
  label->SetCaption("Abc");
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Events are processed first so that paints still pending from earlier steps are not counted,
  // then again to deliver those the change asked for. Qt may merge several update requests into
  // one paint, so callers test for none or some, not for an exact number.
  auto paintsAfter = [&](auto&& change) {
    QApplication::processEvents();
    label->paints = 0;
    change();
    QApplication::processEvents();
    return label->paints;
  };
  // Only the default attribute is set at this point, so neither an explicit toggle nor a depth
  // affects the picture.
  EXPECT_EQ(paintsAfter([&] { label->SetToggle(30); }), 0);
  EXPECT_EQ(paintsAfter([&] { label->SetPerspectiveDepth(8); }), 0);
  // The repaint this may cause is flushed at the start of the next paintsAfter call and does not
  // count there.
  label->SetAttributes(taToggled | taPerspective);
  EXPECT_GT(paintsAfter([&] { label->SetToggle(40); }), 0);
  EXPECT_GT(paintsAfter([&] { label->SetPerspectiveDepth(9); }), 0);
  EXPECT_GT(paintsAfter([&] { label->SetFactor(9); }), 0);
}

TEST(GraphicLabel, AutoSizeTakesTheFigurePlusTheBevel) {
  TOWDGraphicLabel label;
  // The starting size is too small for the text, so the final size has to come from auto-sizing,
  // while the odd position shows that the corner stays put.
  label.SetBounds(17, 23, 10, 10);
  UseTestFont(label);
  label.SetCaption("Sized");
  TOWDBevel bevel;
  bevel.SetStyleOuter(bvRaised);
  bevel.SetWidthOuter(3);
  label.SetBevel(&bevel);
  label.SetAutoSize(true);
  const QSize figure = OWDMeasureTextFigure(label.Figure());
  ASSERT_GT(figure.width(), 0);
  EXPECT_EQ(label.Left(), 17);
  EXPECT_EQ(label.Top(), 23);
  EXPECT_EQ(label.Width(), figure.width() + 2 * label.BevelExt());
  EXPECT_EQ(label.Height(), figure.height() + 2 * label.BevelExt());
  EXPECT_GT(label.BevelExt(), 0);
  // With auto-size on, a new caption must resize the label at once; no paint or event processing
  // happens in between.
  label.SetCaption("Sized longer");
  EXPECT_GT(label.Width(), figure.width() + 2 * label.BevelExt());
}

// The values set on the source differ from the defaults, such as factor 12 against 5 and tpFrog
// against tpBird, so a setting that Assign skips shows up.
TEST(GraphicLabel, AssignCopiesTheSettings) {
  TOWDGraphicLabel a, b;
  a.SetTransform(Kind::tmCube);
  a.SetAttributes(taPerspective);
  a.SetFactor(12);
  a.SetPerspective(tpFrog);
  a.SetInvertCaption(true);
  a.SetBrushBackColor(clRed);
  a.FillObject().SetStyle(sfGradient);
  a.FontFX().SetAngle(30);
  a.SetCaption("X");
  b.Assign(&a);
  EXPECT_EQ(b.Transform(), Kind::tmCube);
  EXPECT_EQ(b.Attributes(), taPerspective);
  EXPECT_EQ(b.Factor(), 12);
  EXPECT_EQ(b.Perspective(), tpFrog);
  EXPECT_TRUE(b.InvertCaption());
  EXPECT_EQ(b.BrushBackColor(), clRed);
  EXPECT_EQ(b.FillObject().Style(), sfGradient);
  EXPECT_EQ(b.FontFX().Angle(), 30);
}

// Huge factors and depths draw off the control instead of hanging or overflowing.
TEST(GraphicLabel, HugeValuesStayBounded) {
  for (int k = int(Kind::tmWave); k <= int(Kind::tmHalfmoon); ++k)
    for (int value : {INT_MAX, INT_MIN}) {
      SCOPED_TRACE(testing::Message() << k << " " << value);
      TOWDGraphicLabel label;
      label.SetBounds(0, 0, 200, 60);
      UseTestFont(label);
      label.SetTransform(Kind(k));
      label.SetAttributes(taPerspective | taAutoToggled);
      label.SetFactor(value);
      label.SetPerspectiveDepth(value);
      label.SetCaption("Huge");
      EXPECT_EQ(PaintLabel(label).size(), QSize(200, 60));
      label.SetPerspective(tpFrog);
      EXPECT_EQ(PaintLabel(label).size(), QSize(200, 60));
      // Comes last because it gives up the fixed 200 by 60 size checked above. From here only a
      // width that has not gone negative is required.
      label.SetAutoSize(true);
      EXPECT_GE(label.Width(), 0);
    }
}

}  // namespace

namespace {

// Without a list image the label answers from its fill: missing only when the fill has no
// picture of its own to show.
TEST(GraphicLabel, ImageMissingFromTheFill) {
  TOWDGraphicLabel label;
  ASSERT_EQ(label.ImageList(), nullptr);
  label.FillObject().SetStyle(sfBrush);
  EXPECT_FALSE(label.IsImageMissing());
  label.FillObject().SetStyle(sfGradient);
  EXPECT_FALSE(label.IsImageMissing());
  label.FillObject().SetStyle(sfNone);
  EXPECT_TRUE(label.IsImageMissing());
  label.FillObject().SetStyle(sfBitmap);
  EXPECT_TRUE(label.IsImageMissing()) << "an empty bitmap";
  Bitmap picture(4, 4);
  // The style stays sfBitmap, so the changed answer comes from the picture alone.
  label.FillObject().SetBitmap(&picture);
  EXPECT_FALSE(label.IsImageMissing());
}

// The ink rows of the characters of a straight figure, left to right: each character's ink
// is a run of columns.
std::vector<std::pair<int, int>> InkRowsByCharacter(const QImage& img) {
  // Each entry holds the first and last inked row, both inclusive. Ink in columns 5 to 9 and 11 to
  // 15 gives two entries because column 10 is blank; characters that touch would merge into one,
  // so callers need captions with clear gaps.
  std::vector<std::pair<int, int>> rows;
  bool inside = false;
  for (int x = 0; x < img.width(); ++x) {
    // A bottom still at -1 after the scan marks a column without ink, which ends the current
    // character.
    int top = INT_MAX, bottom = -1;
    for (int y = 0; y < img.height(); ++y)
      if (Px(img, x, y) != kBack) {
        top = std::min(top, y);
        // Rows are visited downwards, so the last inked one is the lowest and needs no comparison.
        bottom = y;
      }
    if (bottom < 0) {
      inside = false;
      continue;
    }
    if (!inside) rows.push_back({top, bottom});
    inside = true;
    // Widens the current character's range by this column; for a run's first column it changes
    // nothing.
    rows.back() = {std::min(rows.back().first, top), std::max(rows.back().second, bottom)};
  }
  return rows;
}

// A smaller character of a centred outline stands on a baseline raised across the line by
// half the size difference, at its place along the line. (Moved back along the line instead,
// the small characters would run into their neighbours and none would be centred.)
TEST(GraphicLabel, CentredSmallerCharactersRiseAcrossTheLine) {
  TOWDGraphicLabel label;
  label.SetBounds(0, 0, 300, 100);
  label.SetColor(kBack);
  UseTestFont(label, 24);
  label.SetAttributes(0);  // upright characters
  label.SetTransform(Kind::tmCube);
  label.SetCaption("HHH");
  const QImage img = PaintLabel(label);
  const auto rows = InkRowsByCharacter(img);
  // Stops here on a wrong count, since the checks below index three entries. The raises are half
  // the size difference in whole pixels: (24 - 8) / 2 = 8 and (24 - 19) / 2 = 2. Row numbers grow
  // downwards, so the middle character should end 6 rows below its neighbours.
  ASSERT_EQ(rows.size(), 3u);
  // Sizes 8, 19, 8 of 24: baselines raised by 8, 2 and 8.
  EXPECT_NEAR(rows[1].second - rows[0].second, 8 - 2, 1);
  EXPECT_NEAR(rows[2].second, rows[0].second, 1);
  // Small characters are centred on the big one's ink.
  const int middle = (rows[1].first + rows[1].second) / 2;
  // The tolerance is wider here because both middles are halved in whole numbers and glyph heights
  // are rounded to pixels.
  EXPECT_NEAR((rows[0].first + rows[0].second) / 2, middle, 3);
}

// Outlines whose sizes reach 0 keep the floor of a quarter of the font size: the last
// character of a four-character half circle still shows.
TEST(GraphicLabel, NoCharacterShrinksToNothing) {
  TOWDGraphicLabel label;
  label.SetBounds(0, 0, 300, 120);
  label.SetColor(kBack);
  UseTestFont(label, 24);
  label.SetAttributes(0);
  label.SetFactor(0);  // on the line
  for (Kind k : {Kind::tmEnterprise, Kind::tmHalfmoon}) {
    label.SetTransform(k);
    label.SetCaption("HHHH");
    // At size 24 the floor is 6. A character that vanished would leave only three runs of inked
    // columns.
    EXPECT_EQ(InkRowsByCharacter(PaintLabel(label)).size(), 4u) << int(k);
  }
}

}  // namespace
