/*
 * Checks where an edit puts its text, caret, selection, buttons and frame, both through its
 * geometry getters and through the pixels it paints. A test adds edits to a Fixture, shows the
 * window, changes a setting and compares the result with numbers worked out from the edit's own
 * measurements. Grabbed images and caret positions include a ring around the client area, so
 * RingWidth is added or taken off wherever they meet client coordinates. Steps that depend on
 * focus or the caret come after Show, once the window is active.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <cmath>
#include <string>
#include <vector>

#include "DrawTestUtil.h"
#include "InteractiveTestUtil.h"
#include "widgets/core/OWDCaret.h"
#include "widgets/core/OWDClass.h"
#include "widgets/editors/OWDCustomEdit.h"

using namespace interactive_test;
using draw_test::Px;

namespace {

// The window is the parent of the edits and deletes them; the vector holds plain pointers for
// counting. The ClockScope base is built before the window and outlives it.
struct Fixture : ClockScope {
  QWidget window;
  std::vector<TOWDCustomEdit*> edits;

  Fixture() { window.resize(400, 200); }
  // The row comes from the number of edits added so far: the first sits at y 10, the second at y
  // 40, each 21 high. The order of adding is also the tab order.
  TOWDCustomEdit* Add(const std::string& text, int width = 150) {
    auto* e = new TOWDCustomEdit(&window);
    e->SetCtlXP(false);
    e->SetBounds(10, 10 + 30 * int(edits.size()), width, 21);
    e->SetEditText(text);
    edits.push_back(e);
    return e;
  }
  // Call it after the edits are added, because a child created under a visible parent stays hidden
  // until it is shown itself. An inactive window is recorded as a failure, but the test runs on.
  void Show() {
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
};

// The draw area of an edit as painted, in client coordinates.
QImage DrawArea(TOWDCustomEdit* e) {
  const QImage all = e->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const Rect d = e->DrawArea();
  const int ring = e->RingWidth();
  // The draw area is in client coordinates while the grab starts at the outer edge of the widget,
  // hence the shift by the ring.
  return all.copy(d.Left + ring, d.Top + ring, d.Width(), d.Height());
}

// Counts exact colour matches; the right and bottom edges are excluded. One column can be left
// out, such as the one under the caret; the default of -1 matches no column of an image.
int CountIn(const QImage& img, const Rect& r, TColor color, int skipX = -1) {
  int n = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) n += x != skipX && Px(img, x, y) == color;
  return n;
}

TEST(EditPaint, TextOriginForTheThreeAlignments) {
  Fixture f;
  TOWDCustomEdit* e = f.Add("Wy");
  f.Show();
  const Rect d = e->DrawArea();
  const int w = e->TextWidthOf("Wy");
  // With a draw area 140 wide and a text 20 wide, the origins lie 0, 120 and 60 pixels from its
  // left edge.
  const struct {
    TAlignment alignment;
    int origin;
  } rows[] = {
      {taLeftJustify, d.Left},
      {taRightJustify, d.Right - w},
      {taCenter, d.Left + (d.Width() - w) / 2},
  };
  const TColor back = ColorToRGB(clWindow);
  for (const auto& row : rows) {
    SCOPED_TRACE(int(row.alignment));
    e->SetAlignment(row.alignment);
    EXPECT_EQ(e->TextOrigin(), row.origin);
    const Rect ink = draw_test::InkBox(DrawArea(e), back);
    // An image without ink would make the edge comparisons below meaningless, so the test stops
    // here.
    ASSERT_FALSE(ink.IsEmpty());
    // Ink positions are relative to the draw area.
    EXPECT_GE(ink.Left + d.Left, row.origin - 1);  // antialiased edge
    // Glyphs rarely fill their advance width exactly, so the ink may start up to two pixels late
    // and end up to three pixels early.
    EXPECT_LE(ink.Left + d.Left, row.origin + 2);
    EXPECT_LE(ink.Right + d.Left, row.origin + w);
    EXPECT_GE(ink.Right + d.Left, row.origin + w - 3);
  }
}

TEST(EditPaint, SelectionFillAndHighlightedTextOnlyWhileShown) {
  Fixture f;
  TOWDCustomEdit* other = f.Add("other");  // first in the chain: it takes the focus
  TOWDCustomEdit* e = f.Add("MMMM");
  f.Show();
  ASSERT_FALSE(e->hasFocus());
  const TColor back = ColorToRGB(clHighlight), fore = ColorToRGB(clHighlightText), text = ColorToRGB(clWindowText);
  e->EmSetSel(0, -1);
  const Rect whole{0, 0, e->DrawArea().Width(), e->DrawArea().Height()};
  EXPECT_EQ(CountIn(DrawArea(e), whole, back), 0);  // never focused: hidden

  e->setFocus();
  ASSERT_TRUE(e->hasFocus());
  QImage img = DrawArea(e);
  // Position 4 lies just after the last of the four letters, which gives the right edge of the
  // selection, here made relative to the draw area.
  const int selRight = e->EmPosFromChar(4).x() - e->DrawArea().Left;
  const Rect sel{0, 0, selRight, e->TextHeight()};
  // Taking off the ring and the left of the draw area turns the caret position into a column of
  // the grabbed image.
  const int caretX = owdcaret::Pos().x() - e->RingWidth() - e->DrawArea().Left;
  // The letters cover part of the fill, so a third of the area is enough to prove that it was
  // painted.
  EXPECT_GT(CountIn(img, sel, back), sel.Width() * sel.Height() / 3);
  // The caret's column is skipped here and below, so that its pixels are not counted as text.
  EXPECT_GT(CountIn(img, sel, fore, caretX), 10);
  EXPECT_EQ(CountIn(img, sel, text, caretX), 0);

  other->setFocus();
  EXPECT_EQ(CountIn(DrawArea(e), whole, back), 0);  // HideSelection

  e->SetHideSelection(false);
  // The edit gains and loses the focus once more, so that the check covers a real loss of focus
  // with the option off.
  e->setFocus();
  other->setFocus();
  EXPECT_GT(CountIn(DrawArea(e), sel, back), 0);
}

TEST(EditPaint, PasswordCharactersOncePerCharacter) {
  Fixture f;
  TOWDCustomEdit* secret = f.Add("abc");
  secret->SetPasswordChar('*');
  TOWDCustomEdit* stars = f.Add("***");
  f.Show();
  EXPECT_EQ(secret->DisplayText(), "***");
  EXPECT_EQ(secret->EmGetPasswordChar(), '*');
  // The twin holds three literal asterisks, so equal images mean that glyphs, spacing and origin
  // all agree.
  EXPECT_EQ(DrawArea(secret), DrawArea(stars));
  secret->SetPasswordChar(0);
  EXPECT_EQ(secret->DisplayText(), "abc");
}

TEST(EditPaint, TypingPastTheRightEdgeScrollsWithTheCaretInside) {
  Fixture f;
  TOWDCustomEdit* e = f.Add("", 80);
  f.Show();
  e->setFocus();
  QTest::keyClicks(e, "abcdefghijklmnopqrstuvwxyz");
  const Rect d = e->DrawArea();
  EXPECT_GT(e->ScrollOffset(), 0);
  const int caretX = owdcaret::Pos().x() - e->RingWidth();
  // At the start of the text the caret stands one pixel left of the draw area, so that much is
  // allowed.
  EXPECT_GE(caretX, d.Left - 1);
  EXPECT_LE(caretX, d.Right);
  // The end of the text is painted inside the draw area, its start scrolled away.
  const Rect ink = draw_test::InkBox(DrawArea(e), ColorToRGB(clWindow));
  EXPECT_LE(ink.Right, d.Width());
  // The end of the text must lie within 12 pixels of the right edge, which rules out scrolling
  // much too far.
  EXPECT_GE(ink.Right, d.Width() - 12);
  QTest::keyClick(e, Qt::Key_Home);
  EXPECT_EQ(e->ScrollOffset(), 0);
  EXPECT_EQ(owdcaret::Pos().x() - e->RingWidth(), d.Left - 1);
  // The alignment setter starts from the left again.
  QTest::keyClick(e, Qt::Key_End);
  ASSERT_GT(e->ScrollOffset(), 0);
  e->SetAlignment(taCenter);
  EXPECT_GT(e->ScrollOffset(), 0);  // scrolled again to keep the caret inside
  EXPECT_LE(owdcaret::Pos().x() - e->RingWidth(), d.Right);
}

TEST(EditPaint, ThreeDFontMovesTheCaret) {
  Fixture f;
  TOWDCustomEdit* e = f.Add("ab");
  f.Show();
  e->setFocus();
  QTest::keyClick(e, Qt::Key_End);
  const int plain = owdcaret::Pos().x();
  EXPECT_EQ(plain - e->RingWidth(), e->DrawArea().Left - 1 + e->TextWidthOf("ab"));
  // The expected shift is the shadow depth for the sunken row (3), the light depth for the raised
  // row (2) and nothing for the shadow row.
  const struct {
    TOWDThreeDStyle style;
    int light, shadow, shift;
  } rows[] = {{tdSunken, 1, 3, 3}, {tdRaised, 2, 1, 2}, {tdShadow, 1, 3, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(int(row.style));
    e->Font3D().SetLightDepth(uint8_t(row.light));
    e->Font3D().SetShadowDepth(uint8_t(row.shadow));
    e->Font3D().SetStyle(row.style);
    EXPECT_EQ(owdcaret::Pos().x() - plain, row.shift);
  }
  // A shadow adds its depth to the text height.
  e->Font3D().SetStyle(tdNone);
  const int h = e->TextHeight();
  e->Font3D().SetStyle(tdShadow);
  // The 3 is the shadow depth left over from the last row of the table above; changing or
  // reordering the rows changes this number.
  EXPECT_EQ(e->TextHeight(), h + 3);
}

TEST(EditPaint, UserButtonsTakeTheirPlaceAtTheRight) {
  Fixture f;
  TOWDCustomEdit* e = f.Add("text");
  TOWDCustomEdit* plain = f.Add("text");
  std::vector<std::string> order;
  for (int i = 0; i < 2; ++i) {
    auto* b = e->CustomButtons().Add();
    // The index i is captured by value, because the handler runs after the loop has ended.
    b->OnClick = [&order, i](Persistent*, int index) { order.push_back("item " + std::to_string(i) + ":" + std::to_string(index)); };
  }
  e->OnCustomButtonClick = [&](Persistent*, int index) { order.push_back("edit:" + std::to_string(index)); };
  f.Show();
  QApplication::processEvents();  // the queued layout
  const Rect client = e->ClientRect();
  // Two buttons of 16 pixels and the one pixel that the plain edit also leaves free make 33.
  EXPECT_EQ(e->TextArea().Right, client.Right - 33);
  EXPECT_EQ(plain->TextArea().Right, client.Right - 1);
  EXPECT_EQ(e->DrawArea().Right, e->TextArea().Right - 1);
  for (int i = 0; i < 2; ++i) {
    TOWDSpeedButton* b = e->CustomButtons().Items(i)->Button();
    ASSERT_NE(b, nullptr);
    // The first button starts 32 pixels before the right of the client area and the second 16, so
    // the second ends exactly at the edge.
    EXPECT_EQ(b->Left(), e->TextArea().Right + 1 + i * 16);
    EXPECT_EQ(b->Top(), 0);
    EXPECT_EQ(b->Width(), 16);
    EXPECT_EQ(b->Height(), e->TextArea().Height());
    EXPECT_EQ(b->ButtonStyle(), ubsIntegrated);
  }
  // The buttons paint over the right of the client area.
  const QImage img = e->grab().toImage();
  const int ring = e->RingWidth();
  // The first sample falls inside the first button, the second on the bare background just left of
  // the text area's end.
  EXPECT_NE(Px(img, ring + e->TextArea().Right + 8, ring + 8), ColorToRGB(clWindow));
  EXPECT_EQ(Px(img, ring + e->TextArea().Right - 4, ring + 8), ColorToRGB(clWindow));

  TOWDSpeedButton* second = e->CustomButtons().Items(1)->Button();
  Press(second, {5, 5});
  Release(second, {5, 5});
  // The item's own handler runs before the edit's, and both get the index of the button.
  EXPECT_EQ(order, (std::vector<std::string>{"item 1:1", "edit:1"}));

  e->SetCustomButtonWidth(20);
  QApplication::processEvents();
  // Two buttons of 20 pixels plus one make 41. The button pointer taken before the change is used
  // again below, so the relayout has to keep the same object.
  EXPECT_EQ(e->TextArea().Right, client.Right - 41);
  EXPECT_EQ(second->Left(), e->TextArea().Right + 21);

  // A new style reaches every button with the next layout.
  e->SetCustomButtonsStyle(ubsFlat);
  QApplication::processEvents();
  for (int i = 0; i < 2; ++i) EXPECT_EQ(e->CustomButtons().Items(i)->Button()->ButtonStyle(), ubsFlat);
}

TEST(EditPaint, AutoSizeFollowsTheFont) {
  Fixture f;
  TOWDCustomEdit* e = f.Add("x", 20);
  TOWDCustomEdit* buttons = f.Add("x", 20);
  buttons->CustomButtons().Add();
  buttons->CustomButtons().Add();
  // A single pixel is enough, since the canvas serves only to measure the font.
  QImage probe(1, 1, QImage::Format_RGB32);
  Canvas c(probe);
  c.SetFont(e->Font());
  const int qp = c.TextHeight("Qp");
  e->SetAutoSize(true);
  buttons->SetAutoSize(true);
  // The division is in whole numbers: a text height of 13 gives 65 / 4 = 16, plus 5 makes 21.
  EXPECT_EQ(e->Height(), qp * 5 / 4 + 5);
  // The given width of 20 grows to 30, and two buttons of 16 bring the other edit to 62.
  EXPECT_EQ(e->Width(), 30);
  EXPECT_EQ(buttons->Width(), 62);
  // The font is changed with automatic sizing already on, so the height has to follow without
  // another call.
  e->Font().SetSize(16);
  c.SetFont(e->Font());
  EXPECT_EQ(e->Height(), c.TextHeight("Qp") * 5 / 4 + 5);
  e->Bevel().SetMode(bmStandard);
  e->Bevel().SetWidthOuter(2);
  // Switching the option off and on has the size worked out again with the new bevel, whose total
  // width, counted twice, takes the place of the constant 5.
  e->SetAutoSize(false);
  e->SetAutoSize(true);
  EXPECT_EQ(e->Height(), c.TextHeight("Qp") * 5 / 4 + 2 * e->Bevel().GetTotalWidth());
}

}  // namespace

// The themed frame covers the client area at any device pixel ratio: the style's panel as
// QPainter draws it over the same rectangle at that ratio.
TEST(EditPaint, ThemedFrameAtTheDeviceRatio) {
  Fixture f;
  TOWDCustomEdit* e = f.Add("", 60);
  TOWDCustomEdit* other = f.Add("", 60);
  e->SetCtlXP(true);
  f.Show();
  // The focus goes to the other edit because the expected panel is drawn without the focus state.
  other->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  ASSERT_TRUE(e->IsThemed());
  for (double r : {1.0, 1.5, 2.0}) {
    SCOPED_TRACE(r);
    // Rounds half up: at a ratio of 1.5 the size 60 by 21 becomes 90 by 32, from 31.5.
    const int w = int(std::floor(60 * r + 0.5)), h = int(std::floor(21 * r + 0.5));
    QImage shot(w, h, QImage::Format_RGB32);
    shot.setDevicePixelRatio(r);
    shot.fill(Qt::white);
    e->render(&shot);
    QImage expected(w, h, QImage::Format_RGB32);
    expected.setDevicePixelRatio(r);
    // The edit's own colour goes underneath, for the pixels that the style's panel leaves
    // untouched.
    expected.fill(ToQColor(e->Color()));
    {
      // The inner block ends the painter before the pixels of the image are read.
      QPainter p(&expected);
      QStyleOptionFrame o;
      o.initFrom(e);
      o.rect = QRect(0, 0, 60, 21);
      o.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e);
      o.state.setFlag(QStyle::State_MouseOver, false);
      o.state.setFlag(QStyle::State_HasFocus, false);
      e->style()->drawPrimitive(QStyle::PE_PanelLineEdit, &o, &p, e);
    }
    // Differences are added up so that a mismatch gives one failure per ratio instead of one per
    // pixel; the mask drops the unused top byte.
    int differences = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) differences += (shot.pixel(x, y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(differences, 0);
  }
}
