/*
 * Tests the message box from its parts up to the running dialog. The button and icon tables, the
 * geometry calculation, the formatter and the image list link are checked without opening a box.
 * The dialog tests go through BoxFixture, since Execute blocks until its box closes: inspect sees
 * the finished form before it shows, and act runs inside the event loop and has to close the box.
 * The answer is then read from Execute's return value or the component's properties.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "InteractiveTestUtil.h"
#include "widgets/core/OWDButton.h"
#include "widgets/core/OWDCheckBox.h"
#include "widgets/core/OWDError.h"
#include "widgets/core/OWDForm.h"
#include "widgets/core/OWDFormStyler.h"
#include "widgets/core/OWDGlyphLabel.h"
#include "widgets/core/OWDLists.h"
#include "widgets/core/OWDMsg.h"
#include "widgets/core/OWDProcs.h"
#include "widgets/core/OWDStream.h"
#include "widgets/core/SoundOutput.h"

using namespace interactive_test;

namespace {

// ---- GUI-free parts ----

TEST(MessageBoxTables, ButtonsAndIcons) {
  // The rows are compared by index, so they must stand in the order of kMsgButtons. Button titles
  // and hints are given by position in the same order.
  struct Row {
    TMsgDlgBtn button;
    const char* name;
    const char* title;
    int result;
  } want[] = {
      {mbYes, "mbYes", "&Yes", 6},         {mbNo, "mbNo", "&No", 7},
      {mbOK, "mbOK", "OK", 1},             {mbCancel, "mbCancel", "Cancel", 2},
      {mbAbort, "mbAbort", "Abort", 3},    {mbRetry, "mbRetry", "&Retry", 4},
      {mbIgnore, "mbIgnore", "&Ignore", 5}, {mbAll, "mbAll", "&All", 8},
      {mbNoToAll, "mbNoToAll", "N&o to All", 9}, {mbYesToAll, "mbYesToAll", "Yes to &All", 10},
      {mbHelp, "mbHelp", "&Help", 0},
  };
  // An assertion and not an expectation, because the loop would otherwise read past the end of
  // want if the table had grown.
  ASSERT_EQ(std::size(want), kMsgButtons.size());
  for (size_t i = 0; i < kMsgButtons.size(); ++i) {
    EXPECT_EQ(kMsgButtons[i].button, want[i].button) << i;
    EXPECT_STREQ(kMsgButtons[i].name, want[i].name) << i;
    EXPECT_STREQ(kMsgButtons[i].title, want[i].title) << i;
    // mbHelp has result 0, which does not end the dialog; the other buttons give a value that
    // does.
    EXPECT_EQ(kMsgButtons[i].modalResult, want[i].result) << i;
  }
  // -1 stands for no icon.
  EXPECT_EQ(kMsgIcons[mtCustom], -1);
  TMsgDlgButtons set{mbYes, mbNo, mbHelp};
  EXPECT_EQ(set.Count(), 3);
  EXPECT_TRUE(set.Contains(mbHelp));
  EXPECT_FALSE(set.Contains(mbOK));
  EXPECT_TRUE(TMsgDlgButtons{}.Empty());
}

TEST(MessageBoxTables, OldButtonStyleIdentifiers) {
  EXPECT_EQ(OWDReadMsgButtonStyle("nbsAutoDetect"), ubsWin40);
  EXPECT_EQ(OWDReadMsgButtonStyle("nbsWin31"), ubsWin31);
  EXPECT_EQ(OWDReadMsgButtonStyle("nbsWin40"), ubsWin40);
  // An unknown name gives no value rather than a default, so the reader can tell the two apart.
  EXPECT_EQ(OWDReadMsgButtonStyle("nbsOther"), std::nullopt);
}

TEST(MessageBoxGeometry, Table) {
  struct Case {
    const char* what;
    // A row has 80 pixels for each button and 20 more. If the message needs less, the form gets 6
    // extra: two buttons give 160 + 20 + 6 = 186, and the first button sits at (186 - 160) / 2 =
    // 13. A message that needs exactly 180 gets no extra, so its buttons start at 10.
    TOWDMsgBoxMeasures m;
    // The panel starts at 19 + label height + 10, so at 49 for a label of 20, and is 47 high. A
    // check box adds its height, 6 and its vertical offset: 47 + 17 + 6 + 4 = 74. Without buttons
    // both panel values are 0 and the height ends at 19 + 30 + 10 = 59.
    int width, height, panelTop, panelHeight;
    std::vector<int> lefts;
    // Set only in the rows with a check box. Its place is 10 and 50 plus the offsets, so offsets
    // of 5 and 4 give 15 and 54.
    int checkLeft = 0, checkTop = 0;
  } cases[] = {
      {"two buttons under a short message", {.labelWidth = 60, .labelHeight = 20, .offsetX = 10, .buttons = 2},
       186, 19 + 20 + 10 + 47, 49, 47, {13, 93}},
      {"a wide message centres the row", {.labelWidth = 400, .labelHeight = 20, .offsetX = 10, .buttons = 2},
       420, 96, 49, 47, {130, 210}},
      {"odd leftover truncates", {.labelWidth = 401, .labelHeight = 20, .offsetX = 10, .buttons = 2},
       421, 96, 49, 47, {130, 210}},
      {"one button", {.labelWidth = 10, .labelHeight = 20, .offsetX = 10, .buttons = 1}, 106, 96, 49, 47, {13}},
      {"eleven buttons", {.labelWidth = 10, .labelHeight = 20, .offsetX = 10, .buttons = 11},
       906, 96, 49, 47, {13, 93, 173, 253, 333, 413, 493, 573, 653, 733, 813}},
      {"exactly 80n + 20 keeps its width", {.labelWidth = 160, .labelHeight = 20, .offsetX = 10, .buttons = 2},
       180, 96, 49, 47, {10, 90}},
      {"no buttons: no panel", {.labelWidth = 100, .labelHeight = 30, .offsetX = 10}, 120, 59, 0, 0, {}},
      {"fixed sizes", {.labelWidth = 500, .labelHeight = 200, .offsetX = 10, .buttons = 2, .boxWidth = 300, .boxHeight = 100},
       304, 120, 229, 47, {72, 152}},
      {"check box with offsets",
       {.labelWidth = 60, .labelHeight = 20, .offsetX = 10, .buttons = 2, .checkBox = true, .checkBoxWidth = 105,
        .checkBoxHeight = 17, .showAgainOffsetX = 5, .showAgainOffsetY = 4},
       186, 19 + 20 + 10 + 47 + 17 + 6 + 4, 49, 74, {13, 93}, 15, 54},
      {"a check box wider than the form widens it",
       {.labelWidth = 60, .labelHeight = 20, .offsetX = 10, .buttons = 1, .checkBox = true, .checkBoxWidth = 105,
        .checkBoxHeight = 17, .showAgainOffsetX = 100},
       105 + 220 + 7, 119, 49, 70, {126}, 110, 50},
  };
  for (const Case& c : cases) {
    // A fixed box size replaces the computed one with 4 added to the width and 20 to the height:
    // 300 by 100 becomes 304 by 120. The panel still follows the label, at 19 + 200 + 10 = 229.
    const TOWDMsgBoxGeometry g = OWDMessageBoxGeometry(c.m);
    EXPECT_EQ(g.width, c.width) << c.what;
    EXPECT_EQ(g.height, c.height) << c.what;
    EXPECT_EQ(g.panelTop, c.panelTop) << c.what;
    EXPECT_EQ(g.panelHeight, c.panelHeight) << c.what;
    EXPECT_EQ(g.buttonLefts, c.lefts) << c.what;
    if (c.m.checkBox) {
      EXPECT_EQ(g.checkBoxLeft, c.checkLeft) << c.what;
      EXPECT_EQ(g.checkBoxTop, c.checkTop) << c.what;
    }
  }
}

TEST(OWDFormat, Directives) {
  using A = std::vector<TOWDFormatArg>;
  // An explicit index also moves the position for what follows: "%1:s %0:s %s" takes b, then a,
  // then the argument after a, which is b again. A star takes the width from the arguments before
  // the value. For %e the precision counts all digits, so 3 gives 5.00, and the exponent always
  // has three.
  struct Case {
    const char* format;
    A args;
    const char* want;
  } cases[] = {
      {"plain", {}, "plain"},
      {"%d items", {int64_t(42)}, "42 items"},
      {"%d", {int64_t(-7)}, "-7"},
      {"[%5d]", {int64_t(42)}, "[   42]"},
      {"[%-5d]", {int64_t(42)}, "[42   ]"},
      {"%.3d", {int64_t(7)}, "007"},
      {"%u", {int64_t(-1)}, "4294967295"},
      {"%x", {int64_t(255)}, "FF"},
      {"%p", {int64_t(255)}, "000000FF"},
      {"%s and %s", {QString("a"), QString("b")}, "a and b"},
      {"%.2s", {QString("abc")}, "ab"},
      {"%1:s %0:s %s", {QString("a"), QString("b")}, "b a b"},
      {"%*d", {int64_t(4), int64_t(1)}, "   1"},
      {"%f", {1.5}, "1.50"},
      {"%.1f", {2.25}, "2.2"},
      {"%e", {1234.5}, "1.23450000000000E+003"},
      {"%.3e", {-0.5}, "-5.00E-001"},
      {"%g", {1234.5}, "1234.5"},
      {"%n", {1234567.891}, "1,234,567.89"},
      {"100%%", {}, "100%"},
  };
  for (const Case& c : cases) EXPECT_EQ(OWDFormat(c.format, c.args).toStdString(), c.want) << c.format;

  // Types are not converted: an integer given to %f is refused just like a string given to %d. The
  // message quotes the whole format, not only the directive at fault.
  struct Bad {
    const char* format;
    A args;
    const char* message;
  } bad[] = {
      {"%d", {QString("x")}, "Format '%d' invalid or incompatible with argument"},
      {"%s", {int64_t(1)}, "Format '%s' invalid or incompatible with argument"},
      {"%f", {int64_t(1)}, "Format '%f' invalid or incompatible with argument"},
      {"%d %d", {int64_t(1)}, "No argument for format '%d %d'"},
      {"%z", {int64_t(1)}, "Format '%z' invalid or incompatible with argument"},
      {"tail %", {}, "Format 'tail %' invalid or incompatible with argument"},
  };
  // Written out with try and catch because the message text matters; ADD_FAILURE is reached only
  // when nothing was thrown.
  for (const Bad& b : bad) {
    try {
      OWDFormat(b.format, b.args);
      ADD_FAILURE() << b.format;
    } catch (const EOWDError& e) {
      EXPECT_STREQ(e.what(), b.message);
    }
  }
}

TEST(TOWDContainerComponent, ListLinkAndIndexes) {
  // Counts the calls of the hook that a component overrides to redraw or resize when its picture
  // changes.
  struct Probe : TOWDContainerComponent {
    int changes = 0;
    void ImageListChanged() override { ++changes; }
  } probe;
  // The index is kept without a linked list but not reported, since no picture depends on it yet.
  probe.SetImageIndex(3);
  probe.SetListIndex(-1);
  EXPECT_EQ(probe.ImageIndex(), 3);
  // Negative indexes are stored as 0.
  EXPECT_EQ(probe.ListIndex(), 0);
  EXPECT_EQ(probe.changes, 0) << "no list linked";
  // Allocated on the heap so that the test can delete it while the probe is still linked.
  auto* list = new TOWDBitmapList;
  probe.SetImageList(list);
  EXPECT_EQ(probe.changes, 1);
  probe.SetImageIndex(3);
  EXPECT_EQ(probe.changes, 1) << "unchanged";
  probe.SetListIndex(2);
  EXPECT_EQ(probe.changes, 2);
  list->Add();
  EXPECT_EQ(probe.changes, 3) << "the list's change reaches the hook";
  delete list;
  // A deleted list unlinks itself from its users, so the probe is not left with a dangling
  // pointer, and the hook runs once more for the lost picture.
  EXPECT_EQ(probe.ImageList(), nullptr);
  EXPECT_EQ(probe.changes, 4);
}

// ---- the box ----

class RecordingOutput : public SoundOutput {
 public:
  // Holds the byte size of each wave handed over, so the tests can count the sounds.
  std::vector<int> played;
  // Reports a device on every machine, so the tests do not depend on real sound hardware.
  bool Available() const override { return true; }
  bool Play(std::shared_ptr<const QByteArray> wave) override {
    played.push_back(int(wave->size()));
    return true;
  }
  void Stop() override {}
};

QByteArray WaveImage() {
  QByteArray b;
  QBuffer s(&b);
  s.open(QIODevice::WriteOnly);
  s.write("RIFF");
  // The RIFF length counts what follows it: 4 bytes for WAVE, 24 for the fmt chunk, 8 for the data
  // header and 8 of data, 44 in all.
  WriteInt(s, 36 + 8);
  s.write("WAVEfmt ");
  WriteInt(s, 16);
  const uint8_t fmt[] = {1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0, 2, 0, 16, 0};
  s.write(reinterpret_cast<const char*>(fmt), sizeof fmt);
  s.write("data");
  WriteInt(s, 8);
  s.write(QByteArray(8, '\x10'));
  return b;
}

void Key(QWidget* w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  // Delivered straight to the widget and handled before the call returns, so the result does not
  // depend on which window the system has made active.
  QApplication::sendEvent(w, &press);
}

// Runs a box without a user. inspect and act can be replaced between two calls of Execute, and
// form points to the form of the latest one. An act that does not close the box keeps Execute from
// returning.
struct BoxFixture : ClockScope {
  TOWDMessageBoxDlg box;
  TOWDForm* form = nullptr;
  std::function<void(TOWDForm&)> inspect, act;
  BoxFixture() {
    box.OnCustomize = [this](Persistent* sender) {
      form = dynamic_cast<TOWDForm*>(sender);
      ASSERT_NE(form, nullptr);
      EXPECT_FALSE(form->isVisible()) << "customized before it shows";
      if (inspect) inspect(*form);
      // OnCustomize comes before the form shows, so clicks and keys would be too early here. The
      // zero timer puts act off until the event loop runs; with the form as its context it is
      // dropped if the form goes first.
      QTimer::singleShot(0, form, [this] {
        if (act) act(*form);
      });
    };
  }
  // Buttons carry the name column of kMsgButtons as their object name. The result is null for a
  // button that was not created, which ShapeOf relies on.
  TOWDButton* Button(const char* name) { return form->findChild<TOWDButton*>(name); }
  TOWDGlyphLabel* Label() { return form->findChild<TOWDGlyphLabel*>("MessageLabel"); }
  int EraseAll() {
    // The titles change only the captions: Logos is still mbYes and returns 6, and Frames is still
    // mbNo and returns 7.
    box.ButtonTitles = {"Logos", "Frames"};
    return box.Execute("ERASE ALL", mtConfirmation, {mbYes, mbNo}, 0);
  }
};

TEST(TOWDMessageBoxDlg, Defaults) {
  ClockScope s;
  TOWDMessageBoxDlg box;
  EXPECT_EQ(box.DlgType, mtCustom);
  EXPECT_EQ(box.Buttons, (TMsgDlgButtons{mbOK}));
  EXPECT_EQ(box.Colors, 32);
  EXPECT_EQ(box.Color, clBtnFace);
  EXPECT_EQ(box.ButtonsStyle, ubsWin40);
  EXPECT_TRUE(box.CtlXP);
  EXPECT_TRUE(box.ShowAgain);
  EXPECT_FALSE(box.ShowAgainBox);
  EXPECT_EQ(box.Position, bpCenter);
  EXPECT_EQ(box.RelatePos, brScreen);
  EXPECT_EQ(box.CaptionAlignment, taLeftJustify);
  // Negative indexes become 0, as in the container component.
  box.SetWaveIndex(-1);
  box.SetCustomGlyphListIndex(-2);
  EXPECT_EQ(box.WaveIndex(), 0);
  EXPECT_EQ(box.CustomGlyphListIndex(), 0);
}

TEST(TOWDMessageBoxDlg, EraseAllBoxAnswers) {
  struct Case {
    const char* what;
    std::function<void(BoxFixture&)> act;
    // Escape and the close box give 2, the value of mbCancel, although this box has no such
    // button.
    int want;
  } cases[] = {
      {"Enter", [](BoxFixture& f) { Key(f.form->focusWidget(), Qt::Key_Return); }, 6},
      {"Tab then Enter",
       [](BoxFixture& f) {
         Key(f.form->focusWidget(), Qt::Key_Tab);
         // Focus must have moved before Return is sent, or the default button would answer
         // instead.
         EXPECT_EQ(f.form->focusWidget(), f.Button("mbNo"));
         Key(f.form->focusWidget(), Qt::Key_Return);
       },
       7},
      {"click on Frames", [](BoxFixture& f) { QTest::mouseClick(f.Button("mbNo"), Qt::LeftButton); }, 7},
      {"Escape", [](BoxFixture& f) { Key(f.form->focusWidget(), Qt::Key_Escape); }, 2},
      {"close box", [](BoxFixture& f) { f.form->close(); }, 2},
  };
  for (const Case& c : cases) {
    BoxFixture f;
    f.inspect = [&](TOWDForm& form) {
      TOWDButton* yes = f.Button("mbYes");
      TOWDButton* no = f.Button("mbNo");
      ASSERT_TRUE(yes && no);
      EXPECT_EQ(yes->Caption(), "Logos");
      EXPECT_EQ(no->Caption(), "Frames");
      EXPECT_TRUE(yes->Default());
      EXPECT_FALSE(no->Default());
      EXPECT_EQ(form.findChildren<TOWDButton*>().size(), 2);
      EXPECT_EQ(f.Label()->Caption(), "ERASE ALL");
    };
    f.act = [&](TOWDForm& form) {
      // Focus is tested here and not in inspect, because the form is not yet visible there.
      EXPECT_EQ(form.focusWidget(), f.Button("mbYes")) << c.what;
      c.act(f);
    };
    EXPECT_EQ(f.EraseAll(), c.want) << c.what;
  }
}

TEST(TOWDMessageBoxDlg, EveryButtonReturnsItsTableValue) {
  for (const TOWDMsgButtonRow& row : kMsgButtons) {
    // Help does not close the box, so Execute would not return.
    if (row.button == mbHelp) continue;
    BoxFixture f;
    f.act = [&](TOWDForm&) { f.Button(row.name)->click(); };
    EXPECT_EQ(f.box.Execute("x", mtInformation, {row.button}), row.modalResult) << row.name;
  }
}

TEST(TOWDMessageBoxDlg, HelpCallsItsHandlerAndStaysOpen) {
  BoxFixture f;
  std::vector<Persistent*> helps;
  Persistent* help = nullptr;
  f.box.OnHelpClick = [&](Persistent* sender) { helps.push_back(sender); };
  f.act = [&](TOWDForm& form) {
    help = f.Button("mbHelp");
    f.Button("mbHelp")->click();
    // Lets any queued close take effect first, so that the visibility check below means something.
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isVisible()) << "help never closes";
    f.Button("mbOK")->click();
  };
  EXPECT_EQ(f.box.Execute("x", mtCustom, {mbOK, mbHelp}), 1);
  ASSERT_EQ(helps.size(), 1u);
  // Only the addresses are compared, as the button belongs to a form that has closed by now.
  EXPECT_EQ(helps[0], help);
}

TEST(TOWDMessageBoxDlg, TitlesCaptionsAndHints) {
  QApplication::setApplicationDisplayName("Tarnel test");
  BoxFixture f;
  f.box.ButtonTitles = {"", "Nope"};  // Yes: empty line; OK: beyond the list
  // One hint for each of the eleven buttons in table order, then the message's own hint at index
  // 11.
  f.box.Hints = {"yes hint", "", "", "", "", "", "", "", "", "", "", "message hint"};
  f.box.ShowHints = true;
  QString title;
  f.inspect = [&](TOWDForm& form) {
    title = form.windowTitle();
    EXPECT_EQ(f.Button("mbYes")->Caption(), "&Yes");
    EXPECT_EQ(f.Button("mbNo")->Caption(), "Nope");
    EXPECT_EQ(f.Button("mbOK")->Caption(), "OK");
    EXPECT_EQ(f.Button("mbYes")->toolTip(), "yes hint");
    EXPECT_EQ(f.Button("mbNo")->toolTip(), "");
    EXPECT_EQ(f.Label()->Hint(), "message hint");
    EXPECT_TRUE(f.Label()->ShowHint());
  };
  f.act = [](TOWDForm& form) { form.close(); };
  f.box.Execute("m", mtCustom, {mbYes, mbNo, mbOK});
  // The title is copied in inspect because the form is gone from the screen once Execute returns.
  EXPECT_EQ(title, "Tarnel test") << "no caption given: the application's title";
  f.box.CaptionTitle = "Own title";
  f.box.Execute("m", mtCustom, {mbYes, mbNo, mbOK});
  EXPECT_EQ(title, "Own title");
  f.inspect = [&](TOWDForm& form) { title = form.windowTitle(); };
  // The title passed in wins over CaptionTitle, which is still set.
  f.box.ExecuteBox("Given", "m", std::nullopt, {mbOK}, std::nullopt, 0);
  EXPECT_EQ(title, "Given");
  // The default index picks the default button among those created.
  f.inspect = [&](TOWDForm&) {
    EXPECT_FALSE(f.Button("mbYes")->Default());
    EXPECT_TRUE(f.Button("mbOK")->Default());
  };
  // The index counts the buttons of this box and not the rows of the table: 1 is the second one
  // created, mbOK.
  f.box.ExecuteBox("", "m", std::nullopt, {mbYes, mbOK}, std::nullopt, 1);
  // Empty set and no type: the component's.
  f.box.Buttons = {mbRetry};
  f.inspect = [&](TOWDForm& form) { EXPECT_EQ(form.findChildren<TOWDButton*>().size(), 1); };
  f.act = [&](TOWDForm&) { f.Button("mbRetry")->click(); };
  // 4 is the value of mbRetry, so the button taken from the component's own set was the one shown.
  EXPECT_EQ(f.box.ExecuteBox("", "m", std::nullopt, {}, std::nullopt, 0), 4);
}

// A copy of everything the layout decides, so two runs can be compared after their forms have
// closed.
struct Shape {
  QSize client;
  std::vector<QRect> buttons;
  int offsetX, offsetY, spacing;
  bool image;
  bool operator==(const Shape&) const = default;
};

Shape ShapeOf(BoxFixture& f, TOWDForm& form) {
  Shape s{form.size(), {}, 0, 0, 0, false};
  // Going through the table gives a fixed order whatever order the form created its children in;
  // absent buttons are skipped.
  for (const TOWDMsgButtonRow& row : kMsgButtons)
    if (TOWDButton* b = f.Button(row.name)) s.buttons.push_back(b->geometry());
  TOWDGlyphLabel* label = f.Label();
  s.offsetX = label->Alignment().OffsetX();
  s.offsetY = label->Alignment().OffsetY();
  s.spacing = label->Alignment().Spacing();
  s.image = !label->IsImageMissing();
  return s;
}

TEST(TOWDMessageBoxDlg, GeometryIconsAndRepeatedExecutes) {
  BoxFixture f;
  std::vector<Shape> shapes;
  f.inspect = [&](TOWDForm& form) { shapes.push_back(ShapeOf(f, form)); };
  f.act = [](TOWDForm& form) { form.close(); };
  // The geometry gives outer sizes and the form's size() excludes the frame, so the frame and
  // caption are added before comparing.
  const int frameW = 2 * OWDFixedFrameWidth(), frameH = 2 * OWDFixedFrameHeight() + OWDCaptionHeight();

  f.box.Execute("Hi", mtCustom, {mbYes, mbNo});
  ASSERT_EQ(shapes.size(), 1u);
  // The same 186 as in the geometry table: a short message leaves the width to the two buttons.
  EXPECT_EQ(shapes[0].client.width() + frameW, 186);
  // Buttons sit in the panel: x 13 and 93, top 10, width 75.
  f.box.Execute("Hi", mtCustom, {mbYes, mbNo});
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[1], shapes[0]) << "a second Execute builds the same form";
  EXPECT_EQ(shapes[0].buttons, (std::vector<QRect>{QRect(13, 10, 75, 25), QRect(93, 10, 75, 25)}));
  EXPECT_FALSE(shapes[0].image) << "mtCustom shows no icon";
  EXPECT_EQ(shapes[0].offsetX, 10);
  EXPECT_EQ(shapes[0].offsetY, 3);
  EXPECT_EQ(shapes[0].spacing, 2);
  EXPECT_EQ(f.box.MessageAlignment().OffsetX(), 0) << "the offsets go to the label's copy";

  f.box.Execute("Hi", mtConfirmation, {mbYes, mbNo});
  EXPECT_TRUE(shapes[2].image);
  // With an icon the gap to the text grows from 2 to 6, while the horizontal offset stays the
  // same.
  EXPECT_EQ(shapes[2].spacing, 6);
  EXPECT_EQ(shapes[2].offsetX, 10);
  // Height: caption + label + 10 + 47 outer; the label holds the 32-pixel icon.
  EXPECT_EQ(shapes[2].client.height() + frameH, OWDCaptionHeight() + 32 + 3 + 10 + 47);

  f.box.BoxWidth = 300;
  f.box.Execute("A much longer message than the fixed width would hold on one line", mtCustom, {mbOK});
  EXPECT_EQ(shapes[3].client.width() + frameW, 304);
  // 0 switches the fixed width off again, so only the height is fixed in the next run.
  f.box.BoxWidth = 0;
  f.box.BoxHeight = 100;
  f.box.Execute("Hi", mtCustom, {mbOK});
  EXPECT_EQ(shapes[4].client.height() + frameH, 120);
}

TEST(TOWDMessageBoxDlg, ShowAgainCheckBox) {
  BoxFixture f;
  f.box.ShowAgainBox = true;
  f.box.ShowAgainOffsetX = 5;
  f.box.ShowAgainOffsetY = 4;
  f.box.ShowAgain = false;
  TOWDCheckBox* check = nullptr;
  f.inspect = [&](TOWDForm& form) {
    check = form.findChild<TOWDCheckBox*>("ShowAgainBox");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->Caption(), "Don't show again");
    EXPECT_EQ(QPoint(check->Left(), check->Top()), QPoint(10 + 5, 50 + 4));
    // The box is labelled "Don't show again", so its tick is the opposite of ShowAgain.
    EXPECT_EQ(check->Checked(), !f.box.ShowAgain);
  };
  f.act = [&](TOWDForm&) { f.Button("mbOK")->click(); };
  EXPECT_EQ(f.box.Execute("Hi", mtCustom, {mbOK}), 1);
  // Closing without touching the check box writes back the same value.
  EXPECT_FALSE(f.box.ShowAgain);

  // Ticking it leaves ShowAgain false after the box closes; unticking sets it again.
  f.box.ShowAgain = true;
  f.act = [&](TOWDForm& form) {
    QApplication::setActiveWindow(&form);
    EXPECT_FALSE(check->Checked());
    // The click goes near the left edge at half height, where the check mark is.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
    EXPECT_TRUE(check->Checked());
    f.Button("mbOK")->click();
  };
  f.box.Execute("Hi", mtCustom, {mbOK});
  EXPECT_FALSE(f.box.ShowAgain);
  f.act = [&](TOWDForm& form) {
    QApplication::setActiveWindow(&form);
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
    f.Button("mbOK")->click();
  };
  // ShowAgain is false from the run before, so the check box starts ticked and one click clears
  // it.
  f.box.Execute("Hi", mtCustom, {mbOK});
  EXPECT_TRUE(f.box.ShowAgain);
  // No buttons: no panel, no check box.
  f.inspect = [&](TOWDForm& form) {
    EXPECT_EQ(form.findChild<QWidget*>("ShowAgainBox"), nullptr);
    EXPECT_EQ(form.findChildren<TOWDButton*>().size(), 0);
  };
  f.act = [](TOWDForm& form) { form.close(); };
  // An empty set in the call falls back to the component's, so that one has to be empty too.
  f.box.Buttons = {};
  f.box.ExecuteBox("", "Hi", std::nullopt, {}, mtCustom, 0);
}

TEST(TOWDMessageBoxDlg, PlaysTheChosenWave) {
  RecordingOutput output;
  // Installed for the whole program, so it must be taken out again before output goes out of
  // scope.
  OWDSetSoundOutput(&output);
  {
    BoxFixture f;
    TOWDWaveList waves;
    waves.Add();
    QBuffer s;
    s.setData(WaveImage());
    s.open(QIODevice::ReadOnly);
    waves.GetWaveItem(0)->Wave().LoadFromStream(s);
    f.act = [](TOWDForm& form) { form.close(); };
    f.box.SetWaveList(&waves);
    f.box.Execute("Hi", mtCustom, {mbOK});
    // A linked wave list alone is silent; PlayWave has to be on as well.
    EXPECT_TRUE(output.played.empty()) << "PlayWave off";
    f.box.PlayWave = true;
    f.box.Execute("Hi", mtCustom, {mbOK});
    EXPECT_EQ(output.played.size(), 1u);
    // The list holds one wave, so index 1 finds none. The box still opens, without sound and
    // without an error.
    f.box.SetWaveIndex(1);
    f.box.Execute("Hi", mtCustom, {mbOK});
    EXPECT_EQ(output.played.size(), 1u) << "index beyond the list";
  }
  OWDSetSoundOutput(nullptr);
}

TEST(TOWDMessageBoxDlg, FormatArgumentsAndErrors) {
  BoxFixture f;
  QString caption;
  f.inspect = [&](TOWDForm&) { caption = f.Label()->Caption(); };
  f.act = [](TOWDForm& form) { form.close(); };
  f.box.ExecuteBox("", "%d of %s", std::vector<TOWDFormatArg>{int64_t(3), QString("logos")}, {mbOK}, mtCustom, 0);
  EXPECT_EQ(caption, "3 of logos");
  // Together with customized, this shows that formatting fails before a form exists, so nothing is
  // left behind.
  const auto before = QApplication::topLevelWidgets().size();
  bool customized = false;
  // This replaces the fixture's handler, so act no longer runs and nothing would close a box. The
  // calls below rely on the error coming first.
  f.box.OnCustomize = [&](Persistent*) { customized = true; };
  EXPECT_THROW(f.box.ExecuteBox("", "%d", std::vector<TOWDFormatArg>{QString("x")}, {mbOK}, mtCustom, 0), EOWDError);
  // An empty argument list still formats and so misses an argument, unlike std::nullopt, which
  // shows the text as given.
  EXPECT_THROW(f.box.ExecuteBox("", "%d", std::vector<TOWDFormatArg>{}, {mbOK}, mtCustom, 0), EOWDError);
  EXPECT_FALSE(customized);
  EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
}

TEST(TOWDMessageBoxDlg, CustomGlyphPlacementAndCaptionBar) {
  BoxFixture f;
  TOWDBitmapList glyphs;
  glyphs.Add();
  glyphs.Add();
  // Only the second item gets a picture; the first stays empty for the last part of the test.
  glyphs.GetBitmapItem(1)->Bitmap().SetSize(20, 12);
  f.box.CustomGlyph = true;
  f.box.SetCustomGlyphImageList(&glyphs);
  f.box.SetCustomGlyphListIndex(1);
  f.box.Position = bpCustom;
  f.box.BoxLeft = 40;
  f.box.BoxTop = 30;
  f.box.CaptionFill = true;
  bool image = false;
  QRect glyph;
  QPoint at;
  TOWDFormStyler* styler = nullptr;
  f.inspect = [&](TOWDForm& form) {
    image = !f.Label()->IsImageMissing();
    glyph = QRect(0, 0, f.Label()->ImageList()->GetImageRect(1, 0).Width(), f.Label()->ImageList()->GetImageRect(1, 0).Height());
    at = form.pos();
    // The children are tried one by one with dynamic_cast, which needs no object name.
    for (QObject* child : form.children())
      if (auto* s = dynamic_cast<TOWDFormStyler*>(child)) styler = s;
    ASSERT_NE(styler, nullptr);
    EXPECT_TRUE(styler->Enabled());
    EXPECT_TRUE(styler->HasOption(fsCheckSystemGradient));
    EXPECT_EQ(styler->Colors(), 32);
  };
  f.act = [](TOWDForm& form) { form.close(); };
  f.box.Execute("Own glyph", mtError, {mbOK});
  EXPECT_TRUE(image);
  EXPECT_EQ(glyph.size(), QSize(20, 12)) << "the custom list's image, not the error icon";
  const Rect screen = OWDGetReferenceRect(brScreen);
  // The position counts from the corner of the reference rectangle and not from the desktop's
  // origin.
  EXPECT_EQ(at, QPoint(screen.Left + 40, screen.Top + 30)) << "bpCustom: the rectangle moved by BoxLeft, BoxTop";
  // A missing image shows no glyph.
  f.box.SetCustomGlyphListIndex(0);
  f.box.Execute("Own glyph", mtError, {mbOK});
  // The error icon does not step in: a custom glyph that cannot be found leaves the message
  // without a picture.
  EXPECT_FALSE(image);
  // The list was declared after the fixture and is destroyed before it, so the link is cut first.
  f.box.SetCustomGlyphImageList(nullptr);
}

}  // namespace
