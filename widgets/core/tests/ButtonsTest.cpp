/*
 * Drives check boxes and radio buttons with mouse, key and accelerator events and compares the
 * order of the handler calls, then compares their painted pixels with reference drawings. The two
 * window fixtures attach a log whose handlers write the check state at the moment of the call, so
 * a line such as "a enter unchecked" also fixes when the check happens. Painting is tested in two
 * looks: the classic one against frame-control cells, the themed one against Qt's own indicator.
 * The focus and key tests activate the window first, since delivery depends on it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWidget>

#include "widgets/core/OWDCheckBox.h"
#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDImageList.h"
#include "widgets/core/OWDRadioButton.h"
#include "widgets/core/tests/DrawTestUtil.h"
#include "widgets/core/tests/EventTestUtil.h"

namespace {

using draw_test::Px;

using event_test::Accel;
using event_test::Activate;

QImage Shot(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The frame-control cell of the given flags, drawn on the key colour.
QImage Cell(unsigned flags) {
  QImage img(13, 13, QImage::Format_RGB32);
  // Olive is also the default transparent colour of the radio glyph, so what the cell leaves
  // unpainted can be told apart later.
  img.fill(ToQColor(clOlive));
  Canvas c(img);
  c.DrawFrameControl({0, 0, 13, 13}, DFC_BUTTON, flags);
  return img;
}

// Records the events of the controls it is attached to, in order.
struct Log {
  std::vector<std::string> lines;
  void Radio(TOWDRadioButton& b, const std::string& name) {
    // Checked is read inside the handler, not when it is attached, so the line shows the state at
    // that moment.
    b.OnEnter = [this, &b, name](Persistent*) { Add(name + " enter " + (b.Checked() ? "checked" : "unchecked")); };
    b.OnClick = [this, &b, name](Persistent*) { Add(name + " click " + (b.Checked() ? "checked" : "unchecked")); };
    b.OnMouseUp = [this, name](Persistent*, TMouseButton, TShiftState, int, int) { Add(name + " up"); };
  }
  void Check(TOWDCheckBox& b) {
    // A sender other than the box adds " ?" to the line, which makes the comparison of lines fail.
    // The numbers are 0 for unchecked, 1 for checked and 2 for grayed.
    b.OnChange = [this, &b](Persistent* s) { Add("change " + std::to_string(int(b.State())) + (s == &b ? "" : " ?")); };
    b.OnClick = [this, &b](Persistent* s) { Add("click " + std::to_string(int(b.State())) + (s == &b ? "" : " ?")); };
  }
  void Add(const std::string& s) { lines.push_back(s); }
};

using Lines = std::vector<std::string>;

struct RadioWindow {
  // The window is declared before its children, so it is destroyed after them. The other way round
  // QWidget would delete members that were not made with new.
  QWidget window;
  TOWDCheckBox before{&window};
  TOWDRadioButton a{&window}, b{&window};
  Log log;
  RadioWindow() {
    window.resize(300, 100);
    before.SetBounds(5, 5, 100, 17);
    a.SetBounds(5, 30, 100, 17);
    b.SetBounds(5, 55, 100, 17);
    a.SetCaption("First");
    b.SetCaption("Second");
    log.Radio(a, "a");
    log.Radio(b, "b");
  }
};

TEST(RadioButton, Defaults) {
  TOWDRadioButton r;
  EXPECT_EQ(r.Width(), 105);
  EXPECT_EQ(r.Height(), 17);
  EXPECT_EQ(r.GlyphSize(), 13);
  EXPECT_TRUE(r.GlyphTransparent());
  EXPECT_EQ(r.GlyphTransparentColor(), clOlive);
  EXPECT_EQ(r.Alignment().Spacing(), 4);
  EXPECT_EQ(r.FocusStyle(), fcText);
  EXPECT_EQ(r.FocusColor(), clGray);
  EXPECT_TRUE(r.MultiLine());
  EXPECT_TRUE(r.ParentColor());
  EXPECT_FALSE(r.Checked());
  EXPECT_TRUE(r.ControlStyle() & csDoubleClicks);
  TOWDCheckBox c;
  EXPECT_EQ(c.GlyphSize(), 13);
  EXPECT_FALSE(c.GlyphTransparent());
  EXPECT_TRUE(c.TabStop());
  EXPECT_EQ(c.GlyphNumber(), 3);
  EXPECT_FALSE(c.ControlStyle() & csDoubleClicks);
  c.SetGlyphNumber(0);
  EXPECT_EQ(c.GlyphNumber(), 1);
}

TEST(RadioButton, MouseClickChecksOnFocusAndClicksOnRelease) {
  RadioWindow w;
  // Checking b first gives the click a sibling to uncheck; the log is cleared afterwards so that
  // the setup leaves no lines.
  w.b.SetChecked(true);
  w.log.lines.clear();
  Activate(w.window);
  QTest::mouseClick(&w.a, Qt::LeftButton, {}, QPoint(30, 8));
  // The press moves the focus, and OnEnter runs while the button is still unchecked. The check
  // follows, and OnClick waits for the release, coming after OnMouseUp.
  EXPECT_EQ(w.log.lines, (Lines{"a enter unchecked", "a up", "a click checked"}));
  EXPECT_TRUE(w.a.Checked());
  EXPECT_FALSE(w.b.Checked()) << "the sibling is unchecked";
  // A click on the checked button clicks again and changes nothing.
  w.log.lines.clear();
  QTest::mouseClick(&w.a, Qt::LeftButton, {}, QPoint(30, 8));
  EXPECT_EQ(w.log.lines, (Lines{"a up", "a click checked"}));
}

TEST(RadioButton, TabOntoItChecksAndClicksOnce) {
  RadioWindow w;
  w.a.SetTabStop(true);
  Activate(w.window);
  w.before.setFocus();
  ASSERT_TRUE(w.before.hasFocus());
  QTest::keyClick(&w.before, Qt::Key_Tab);
  ASSERT_TRUE(w.a.hasFocus());
  // No mouse release is involved here, so taking the focus by key produces the click itself, after
  // the check.
  EXPECT_EQ(w.log.lines, (Lines{"a enter unchecked", "a click checked"}));
}

TEST(RadioButton, ReadOnlyTakesTheFocusUnchecked) {
  RadioWindow w;
  w.a.SetReadOnly(true);
  Activate(w.window);
  QTest::mouseClick(&w.a, Qt::LeftButton, {}, QPoint(30, 8));
  EXPECT_TRUE(w.a.hasFocus());
  EXPECT_FALSE(w.a.Checked());
  // Read-only blocks the check alone; enter, mouse up and click are still reported.
  EXPECT_EQ(w.log.lines, (Lines{"a enter unchecked", "a up", "a click unchecked"}));
}

TEST(RadioButton, LosingTheCheckGivesUpTheFocus) {
  RadioWindow w;
  Activate(w.window);
  // Focus alone checks the button. The two go together, so unchecking it through its sibling must
  // also take the focus away.
  w.a.SetFocus();
  ASSERT_TRUE(w.a.Checked());
  w.b.SetChecked(true);
  EXPECT_FALSE(w.a.Checked());
  EXPECT_FALSE(w.a.hasFocus());
}

TEST(RadioButton, AcceleratorFocusesAndChecks) {
  RadioWindow w;
  w.b.SetCaption("&Second");
  Activate(w.window);
  Accel(w.window, Qt::Key_S, "s");
  EXPECT_TRUE(w.b.hasFocus());
  EXPECT_TRUE(w.b.Checked());
  // The accelerator goes the way of the focus: enter while unchecked, then one click with the
  // check set.
  EXPECT_EQ(w.log.lines, (Lines{"b enter unchecked", "b click checked"}));
}

struct CheckWindow {
  QWidget window;
  TOWDCheckBox box{&window};
  TOWDCheckBox other{&window};
  Log log;
  CheckWindow() {
    window.resize(200, 60);
    box.SetBounds(5, 5, 120, 17);
    other.SetBounds(5, 30, 120, 17);
    box.SetCaption("&Smoothing");
    log.Check(box);
  }
};

TEST(CheckBox, ClicksRunTheStates) {
  struct Case {
    bool allowGrayed;
    Lines events;
  };
  // Without the grayed state the clicks go 0, 1, 0, 1. With it they go 0, 2, 1, 0, so grayed comes
  // before checked. OnChange runs before OnClick each time.
  const Case cases[] = {
      {false, {"change 1", "click 1", "change 0", "click 0", "change 1", "click 1"}},
      {true, {"change 2", "click 2", "change 1", "click 1", "change 0", "click 0"}},
  };
  for (const Case& k : cases) {
    CheckWindow w;
    w.box.SetAllowGrayed(k.allowGrayed);
    Activate(w.window);
    for (int i = 0; i < 3; ++i) QTest::mouseClick(&w.box, Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_EQ(w.log.lines, k.events) << k.allowGrayed;
  }
}

TEST(CheckBox, SpaceTogglesWithoutClick) {
  CheckWindow w;
  Activate(w.window);
  w.box.SetFocus();
  QTest::keyClick(&w.box, Qt::Key_Space);
  // Space changes the state without OnClick, unlike a mouse click, which reports both.
  EXPECT_EQ(w.log.lines, (Lines{"change 1"}));
  EXPECT_TRUE(w.box.Checked());
}

TEST(CheckBox, ReadOnlyIgnoresClicksAndSpaceButClicks) {
  CheckWindow w;
  w.box.SetReadOnly(true);
  Activate(w.window);
  QTest::mouseClick(&w.box, Qt::LeftButton, {}, QPoint(5, 8));
  QTest::keyClick(&w.box, Qt::Key_Space);
  // The single line comes from the mouse click, with the state still 0; Space reports nothing.
  EXPECT_EQ(w.log.lines, (Lines{"click 0"}));
  EXPECT_EQ(w.box.State(), cbUnchecked);
}

TEST(CheckBox, StateSetWhileLoadingFiresNothing) {
  CheckWindow w;
  // Between BeginLoading and Loaded the state is stored without OnChange. The last step shows that
  // the handler works again afterwards.
  w.box.BeginLoading();
  w.box.SetState(cbGrayed);
  w.box.Loaded();
  EXPECT_TRUE(w.log.lines.empty());
  EXPECT_EQ(w.box.State(), cbGrayed);
  w.box.SetChecked(true);
  EXPECT_EQ(w.log.lines, (Lines{"change 1"}));
}

TEST(CheckBox, AcceleratorFocusesAndToggles) {
  CheckWindow w;
  Activate(w.window);
  // The focus starts on the other box, so that the accelerator has to move it.
  w.other.SetFocus();
  Accel(w.window, Qt::Key_S, "s");
  EXPECT_TRUE(w.box.hasFocus());
  EXPECT_EQ(w.log.lines, (Lines{"change 1"}));
}

TEST(CheckBox, ActionAndCheckFollowEachOther) {
  CheckWindow w;
  QAction action;
  action.setCheckable(true);
  action.setChecked(true);
  // Linking takes over the action's check at once. After that the test changes each side in turn
  // and expects the other to follow, last through a mouse click.
  w.box.SetAction(&action);
  EXPECT_TRUE(w.box.Checked());
  action.setChecked(false);
  EXPECT_FALSE(w.box.Checked());
  w.box.SetChecked(true);
  EXPECT_TRUE(action.isChecked());
  Activate(w.window);
  QTest::mouseClick(&w.box, Qt::LeftButton, {}, QPoint(5, 8));
  EXPECT_FALSE(action.isChecked());
}

TEST(RadioButton, CheckingThroughTheActionDoesNotClick) {
  RadioWindow w;
  QAction action;
  action.setCheckable(true);
  w.a.SetAction(&action);
  action.setChecked(true);
  EXPECT_TRUE(w.a.Checked());
  // A check that arrives from the action is silent, whereas focusing the button reports both enter
  // and click.
  EXPECT_TRUE(w.log.lines.empty());
}

// One look of the box and the frame-control flags expected for it. flat belongs to the control and
// leaves the idle cell as it is; glyphFlat is what adds DFCS_FLAT.
struct GlyphCase {
  const char* name;
  TCheckBoxState state;
  bool enabled;
  bool flat;
  bool glyphFlat;
  unsigned flags;
};

TEST(CheckBox, EachStateShowsItsFrameControlCell) {
  const GlyphCase cases[] = {
      {"unchecked", cbUnchecked, true, false, false, DFCS_BUTTONCHECK},
      {"checked", cbChecked, true, false, false, DFCS_BUTTONCHECK | DFCS_CHECKED},
      {"grayed", cbGrayed, true, false, false, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_BUTTON3STATE},
      {"unchecked disabled", cbUnchecked, false, false, false, DFCS_BUTTONCHECK | DFCS_INACTIVE},
      {"checked disabled", cbChecked, false, false, false, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE},
      {"grayed disabled", cbGrayed, false, false, false,
       DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_BUTTON3STATE | DFCS_INACTIVE},
      {"flat idle", cbChecked, true, true, false, DFCS_BUTTONCHECK | DFCS_CHECKED},
      {"glyph flat", cbChecked, true, false, true, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_FLAT},
  };
  for (const GlyphCase& k : cases) {
    QWidget window;
    window.resize(200, 40);
    TOWDCheckBox box(&window);
    // The reference cells are classic frame controls, so the themed look is switched off.
    box.SetCtlXP(false);
    box.SetCaption("Check");
    box.SetColor(clWhite);
    box.SetState(k.state);
    box.SetEnabled(k.enabled);
    box.SetFlat(k.flat);
    box.SetGlyphFlat(k.glyphFlat);
    window.show();
    const QImage img = Shot(box);
    const Rect g = box.GlyphRect();
    ASSERT_EQ(g.Width(), 13) << k.name;
    ASSERT_EQ(g.Height(), 13) << k.name;
    const QImage cell = Cell(k.flags);
    int wrong = 0;
    // Mismatches are added up, so a wrong glyph gives one failure per case instead of up to 169.
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 13; ++x) wrong += Px(img, g.Left + x, g.Top + y) != Px(cell, x, y);
    EXPECT_EQ(wrong, 0) << k.name;
  }
}

TEST(RadioButton, TransparentGlyphShowsTheBackgroundRoundItsCircle) {
  for (bool transparent : {true, false}) {
    QWidget window;
    window.resize(200, 40);
    TOWDRadioButton r(&window);
    r.SetCtlXP(false);
    r.SetColor(clWhite);
    r.SetCaption("Radio");
    r.SetChecked(true);
    r.SetGlyphTransparent(transparent);
    window.show();
    const QImage img = Shot(r);
    const Rect g = r.GlyphRect();
    const QImage cell = Cell(DFCS_BUTTONRADIO | DFCS_CHECKED);
    int keyed = 0, wrong = 0;
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 13; ++x) {
        const TColor want = Px(cell, x, y);
        const TColor got = Px(img, g.Left + x, g.Top + y);
        // Olive pixels are the ones the frame control left unpainted. They must show the white
        // control colour when the glyph is transparent and stay olive when it is not; the other
        // pixels are the same both ways.
        if (want == clOlive) {
          ++keyed;
          wrong += got != (transparent ? clWhite : clOlive);
        } else {
          wrong += got != want;
        }
      }
    // Without a single olive pixel in the cell the transparency check would pass without testing
    // anything.
    EXPECT_GT(keyed, 0);
    EXPECT_EQ(wrong, 0) << transparent;
  }
}

// Qt's indicator drawn with the state the themed look maps to.
QImage Indicator(QWidget& w, bool radio, QStyle::State state, const Rect& r, QRgb background) {
  QImage img(r.Width(), r.Height(), QImage::Format_RGB32);
  img.fill(background);
  QPainter p(&img);
  QStyleOptionButton o;
  // initFrom fills the option from the widget, so it has to come before the rectangle and the
  // state, which it would otherwise overwrite.
  o.initFrom(&w);
  o.rect = QRect(0, 0, r.Width(), r.Height());
  o.state = state;
  // Qt picks the colours from the palette's current group, so a disabled indicator needs the
  // disabled group as well as the missing State_Enabled.
  o.palette.setCurrentColorGroup(state & QStyle::State_Enabled ? QPalette::Active : QPalette::Disabled);
  w.style()->drawPrimitive(radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, &o, &p, &w);
  return img;
}

TEST(CheckBox, ThemedLookIsQtsIndicatorWithTheMappedState) {
  OWDLibraryScope scope;
  struct Case {
    const char* name;
    bool radio;
    int state;  // check state
    bool enabled;
    QStyle::State expected;
  };
  const Case cases[] = {
      {"check off", false, cbUnchecked, true, QStyle::State_Off | QStyle::State_Enabled},
      {"check on", false, cbChecked, true, QStyle::State_On | QStyle::State_Enabled},
      {"check grayed", false, cbGrayed, true, QStyle::State_NoChange | QStyle::State_Enabled},
      {"check on disabled", false, cbChecked, false, QStyle::State_On},
      {"radio off", true, 0, true, QStyle::State_Off | QStyle::State_Enabled},
      {"radio on", true, 1, true, QStyle::State_On | QStyle::State_Enabled},
      {"radio on disabled", true, 1, false, QStyle::State_On},
  };
  for (const Case& k : cases) {
    QWidget window;
    window.resize(200, 40);
    std::unique_ptr<TOWDButtonControl> control;
    if (k.radio) {
      auto r = std::make_unique<TOWDRadioButton>(&window);
      r->SetChecked(k.state == 1);
      control = std::move(r);
    } else {
      auto c = std::make_unique<TOWDCheckBox>(&window);
      c->SetState(TCheckBoxState(k.state));
      control = std::move(c);
    }
    control->SetColor(clWhite);
    control->SetCaption("Themed");
    control->SetEnabled(k.enabled);
    window.show();
    ASSERT_TRUE(control->IsThemed()) << k.name;
    const QImage img = Shot(*control);
    const Rect g = control->GlyphRect();
    ASSERT_FALSE(g.IsEmpty()) << k.name;
    // The reference starts from the control's own corner pixel, so that the parts the indicator
    // leaves free match the background.
    const QImage want = Indicator(*control, k.radio, k.expected, g, img.pixel(0, 0));
    EXPECT_EQ(img.copy(g.ToQRect()), want) << k.name;
  }
}

TEST(CheckBox, ThemedStatesFollowTheTable) {
  OWDLibraryScope scope;
  TOWDCheckBox c;
  TOWDRadioButton r;
  // Index (after the set added for a non-flat control) -> part state.
  const std::pair<int, int> check[] = {{0, 2}, {2, 6}, {4, 10}, {6, 1}, {8, 5}, {10, 9}, {12, 3}, {14, 7}, {16, 11}};
  for (auto [index, state] : check) EXPECT_EQ(c.ThemedState(index), state) << index;
  const std::pair<int, int> radio[] = {{0, 2}, {2, 6}, {4, 1}, {6, 5}, {8, 3}, {10, 7}};
  for (auto [index, state] : radio) EXPECT_EQ(r.ThemedState(index), state) << index;
  // Odd indexes are the disabled half of each pair, and the control is first put in the matching
  // check state. Index 7 is 4 for the second radio set, 2 for checked and 1 for disabled, and
  // gives 8.
  EXPECT_EQ(r.ThemedState(5), 4);
  r.SetChecked(true);
  EXPECT_EQ(r.ThemedState(7), 8);
  c.SetState(cbGrayed);
  EXPECT_EQ(c.ThemedState(11), 12);
}

TEST(CheckBox, FormsLayoutPutsTheGlyphSpacingRightOfTheCaption) {
  QWidget window;
  window.resize(300, 40);
  TOWDCheckBox box(&window);
  box.SetCtlXP(false);
  box.SetColor(clWhite);
  box.SetBounds(10, 10, 220, 17);
  box.SetCaption("Edge smoothing");
  box.Alignment().SetAlignment(agTopRight);
  box.Alignment().SetAlignText2Glyph(taLeft);
  box.Alignment().SetSpacing(48);
  window.show();
  const QImage img = Shot(box);
  const Rect t = box.TextRect(), g = box.GlyphRect();
  ASSERT_FALSE(t.IsEmpty());
  EXPECT_EQ(g.Left, t.Right + 48);
  EXPECT_EQ(g.Right, 220 - 1) << "the pair at the right, inside the 1-pixel margin";
  // The higher of the two rectangles touches the top edge, whichever it is with the current font.
  EXPECT_EQ(std::min(g.Top, t.Top), 0) << "at the top";
  // The glyph's sunken frame is where the layout put it; the caption's ink left of it.
  const QImage cell = Cell(DFCS_BUTTONCHECK);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(Px(img, g.Left + i, g.Top), Px(cell, i, 0)) << i;
  const Rect ink = draw_test::InkBox(img.copy(0, 0, g.Left, 17), clWhite);
  EXPECT_LE(ink.Right, t.Right);
  EXPECT_GE(ink.Left, t.Left);
}

TEST(CheckBox, AutoSizeFitsGlyphAndCaption) {
  TOWDCheckBox box;
  box.SetCaption("Auto");
  box.SetAutoSize(true);
  const Rect t = box.TextRect(), g = box.GlyphRect();
  // The control ends where the further of the two rectangles ends. A 13-pixel glyph covers x from
  // 1 to 14, and the caption starts 4 further on, at 18.
  EXPECT_EQ(box.Width(), std::max(t.Right, g.Right));
  EXPECT_EQ(box.Height(), std::max(t.Bottom, g.Bottom));
  EXPECT_EQ(g.Left, 1);
  EXPECT_EQ(t.Left, g.Right + 4);
}

// A strip of 60 x 10 pixels whose 12 cells of 5 pixels each have their own colour.
TColor StripCell(int k) { return RGB(20 * k, 255 - 20 * k, 100); }

TEST(CheckBox, ImageListStripCells) {
  TOWDImageList list;
  auto* item = static_cast<TOWDImageListItem*>(list.Items(list.Add()));
  item->SetWidth(60);
  item->SetHeight(10);
  Bitmap strip(60, 10);
  for (int x = 0; x < 60; ++x)
    for (int y = 0; y < 10; ++y) strip.Canvas().SetPixel(x, y, StripCell(x / 5));
  item->Add(&strip, nullptr);
  struct Case {
    const char* name;
    bool radio;
    int state;
    bool enabled, flat, downGlyph;
    int glyphNumber;
    int cellWidth, cell;  // cell in units of cellWidth
  };
  // Set sizes: 4 for the radio button, 2 x glyph number for the check box; sets: 1, plus flat,
  // plus pressed glyphs.
  const Case cases[] = {
      {"check unchecked", false, cbUnchecked, true, false, false, 3, 10, 0},
      {"check checked", false, cbChecked, true, false, false, 3, 10, 2},
      {"check grayed disabled", false, cbGrayed, false, false, false, 3, 10, 5},
      {"check flat idle", false, cbChecked, true, true, false, 3, 5, 8},
      {"check flat and down", false, cbChecked, true, true, true, 3, 3, 8},
      {"check one glyph", false, cbChecked, true, false, false, 1, 30, 0},
      {"check two glyphs grayed", false, cbGrayed, true, false, false, 2, 15, 2},
      {"radio checked", true, 1, true, false, false, 3, 15, 2},
      {"radio flat idle", true, 1, true, true, false, 3, 7, 6},
  };
  for (const Case& k : cases) {
    QWidget window;
    window.resize(200, 40);
    std::unique_ptr<TOWDButtonControl> control;
    if (k.radio) {
      auto r = std::make_unique<TOWDRadioButton>(&window);
      r->SetChecked(k.state == 1);
      control = std::move(r);
    } else {
      auto c = std::make_unique<TOWDCheckBox>(&window);
      // When there are fewer glyphs than states, the rows expect the last glyph: with one the
      // checked box uses cell 0, with two the grayed box uses cell 2, the start of the second
      // pair.
      c->SetGlyphNumber(uint8_t(k.glyphNumber));
      c->SetAllowGrayed(true);
      c->SetState(TCheckBoxState(k.state));
      control = std::move(c);
    }
    control->SetCtlXP(false);
    control->SetGlyphTransparent(false);
    control->SetColor(clWhite);
    control->SetCaption("Strip");
    control->SetDownGlyph(k.downGlyph);
    control->SetFlat(k.flat);
    control->SetEnabled(k.enabled);
    control->SetImageList(&list);
    window.show();
    const QImage img = Shot(*control);
    const Rect g = control->GlyphRect();
    // The width is the strip's 60 pixels divided by the cell count, rounded down. Three glyphs
    // make 6 cells of 10; flat doubles them to 12 of 5; pressed glyphs make 18 of 3. Flat radio
    // cells are 60 / 8 = 7 wide, so cell 6 starts at x = 42, in strip colour 42 / 5 = 8.
    EXPECT_EQ(g.Width(), k.cellWidth) << k.name;
    // The cell's first column shows the strip's colour there.
    EXPECT_EQ(Px(img, g.Left, g.Top + 5), StripCell(k.cell * k.cellWidth / 5)) << k.name;
  }
}

TEST(CheckBox, FocusRectangleByFocusStyle) {
  struct Case {
    const char* name;
    TOWDGlyphTextFocusStyle style;
    bool useColor;
  };
  const Case cases[] = {{"control", fcControl, true}, {"text", fcText, true},   {"glyph and text", fcGlyphText, true},
                        {"none", fcNone, true},       {"system", fcControl, false}};
  for (const Case& k : cases) {
    QWidget window;
    window.resize(200, 40);
    TOWDCheckBox box(&window);
    box.SetCtlXP(false);
    box.SetColor(clWhite);
    box.SetBounds(5, 5, 150, 20);
    box.SetCaption("Focus");
    box.SetFocusColor(clRed);
    box.SetUseFocusColor(k.useColor);
    box.SetFocusStyle(k.style);
    Activate(window);
    // Activating the window may already have focused the box, so the focus is cleared for the idle
    // picture.
    box.clearFocus();
    ASSERT_FALSE(box.hasFocus());
    const QImage idle = Shot(box);
    box.SetFocus();
    ASSERT_TRUE(box.hasFocus());
    const QImage img = Shot(box);
    QPoint corner;
    switch (k.style) {
      case fcControl: corner = {0, 0}; break;
      // The focus frame starts 2 pixels left of the text and 1 above it, and its top is kept at 0
      // when the text begins there.
      case fcText: corner = {box.TextRect().Left - 2, std::max(box.TextRect().Top - 1, 0)}; break;
      default: corner = {box.GlyphTextRect().Left, box.GlyphTextRect().Top}; break;
    }
    if (k.style == fcNone) {
      EXPECT_EQ(img, idle) << k.name;
    } else if (k.useColor) {
      EXPECT_EQ(Px(img, corner.x(), corner.y()), clRed) << k.name;
      EXPECT_EQ(Px(img, corner.x() + 2, corner.y()), clRed) << k.name << ": dotted";
      EXPECT_NE(Px(img, corner.x() + 1, corner.y()), clRed) << k.name << ": dotted";
    } else {
      // Without the focus colour the frame is drawn in some other colour, so the test asks for a
      // change against the idle picture and for no red at all.
      EXPECT_NE(Px(img, corner.x(), corner.y()), Px(idle, corner.x(), corner.y())) << k.name;
      EXPECT_EQ(draw_test::Count(img, clRed), 0) << k.name;
    }
  }
}

TEST(CheckBox, OffScreenBitmapPaintsTheSame) {
  QWidget window;
  window.resize(200, 40);
  TOWDCheckBox box(&window);
  box.SetCtlXP(false);
  box.SetCaption("Buffered");
  box.SetState(cbChecked);
  window.show();
  const QImage direct = Shot(box);
  box.SetUseBitmap(true);
  EXPECT_EQ(Shot(box), direct);
}

TEST(RadioButton, ACaptionBesideTheGlyphWrapsInsideTheButton) {
  TOWDRadioButton r;
  r.SetCtlXP(false);
  r.SetBounds(0, 0, 130, 40);
  r.SetCaption("Clean cut from video and computer");
  r.grab();
  const Rect t = r.TextRect(), g = r.GlyphRect();
  EXPECT_EQ(t.Left, g.Right + 4);
  // 129 is the width of 130 less the 1-pixel margin at the right.
  EXPECT_LE(t.Right, 129);
  // A height beyond one line plus 4 pixels means that the caption has wrapped.
  EXPECT_GT(t.Height(), r.Font().Height() + 4) << "two lines";
}

}  // namespace
