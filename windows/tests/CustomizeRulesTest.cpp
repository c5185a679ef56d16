/*
 * Checks the rules behind the name editor without a window, using a fake host that records what it
 * is told. ShowCustomize lays out the groups for a section, EditName changes a name in effect at
 * once, and FormClose decides what becomes of it. Every name exists twice, as the one in effect
 * and the one kept: OK or Yes makes the edit the kept name, while No or Cancel brings the kept
 * name back.
 */
#include "windows/CustomizeRules.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "windows/tests/FakeCustomizeHost.h"

namespace {

using G = NameGroup;

// One section with the layout it must give. A place holds whether the group is shown, then two
// tops that lie 15 apart in every row of the table.
struct SectionCase {
  int section;
  std::map<G, CustomizeGroupPlace> places;  // the groups that matter for the case
  int buttonsTop;
  int height;
  bool autoSize;
  std::optional<FramedRow> framed;
};

// A section for a single name shows one group and frames one row. Section 9 frames row 1 of the
// frames and section 22 row 2 of the audio names, which fits rows counted from 8 and 20. Sections
// 15 and -1 show several groups and frame nothing.
TEST(CustomizeRules, SectionTable) {
  const CustomizeGroupPlace hidden{false, 0, 15};
  const SectionCase cases[] = {
      {0, {{G::Inputs, {true, 0, 15}}, {G::Frames, {false, 152, 167}}}, 156, 208, false, FramedRow{G::Inputs, 0}},
      {3, {{G::Inputs, {true, 0, 15}}, {G::Frames, {false, 152, 167}}}, 156, 208, false, FramedRow{G::Inputs, 3}},
      {9, {{G::Frames, {true, 0, 15}}, {G::Inputs, {false, 0, 15}}}, 88, 140, false, FramedRow{G::Frames, 1}},
      {22, {{G::Audio, {true, 0, 15}}, {G::Inputs, hidden}, {G::Frames, {false, 152, 167}}}, 156, 208, false,
       FramedRow{G::Audio, 2}},
      {15,
       {{G::Inputs, {true, 0, 15}},
        {G::Frames, {true, 152, 167}},
        {G::Logos, {true, 236, 251}},
        {G::Audio, {true, 405, 420}},
        {G::Outputs, {true, 558, 573}}},
       611, 670, true, std::nullopt},
      {-1, {{G::Inputs, {true, 0, 15}}, {G::Outputs, {true, 558, 573}}}, 611, 670, true, std::nullopt},
  };
  for (const SectionCase& c : cases) {
    // Fresh names and a fresh host for each case keep the host's counters at one per opening.
    UserNames names;
    FakeCustomizeHost host;
    CustomizeRules rules(names, host);
    const CustomizeLayout l = rules.ShowCustomize(c.section);
    for (const auto& [group, place] : c.places) EXPECT_EQ(l.Group(group), place) << c.section << " group " << int(group);
    EXPECT_EQ(l.buttonsTop, c.buttonsTop) << c.section;
    EXPECT_EQ(l.windowHeight, c.height) << c.section;
    EXPECT_EQ(l.autoSize, c.autoSize) << c.section;
    EXPECT_EQ(rules.Framed(), c.framed) << c.section;
    EXPECT_EQ(rules.Section(), c.section);
    // The captions and the status names follow the names in effect.
    EXPECT_EQ(host.captions, 1);
    EXPECT_EQ(host.logoNames, 1);
    EXPECT_EQ(host.inputNames.size(), 8u);
    EXPECT_EQ(host.inputNames.at(2), "Input 2");
    EXPECT_EQ(host.outputNames.size(), 2u);
    // Opening the editor applies nothing.
    EXPECT_EQ(host.applied, 0);
  }
}

TEST(CustomizeRules, ModelWithoutFramesOrLogosHidesTheirGroups) {
  UserNames names;
  FakeCustomizeHost host;
  CustomizeRules rules(names, host);
  // Set before ShowCustomize, whose returned layout must already leave the two groups out.
  rules.SetGroupsShown(false, false);
  const CustomizeLayout l = rules.ShowCustomize(-1);
  EXPECT_FALSE(l.Group(G::Frames).shown);
  EXPECT_FALSE(l.Group(G::Logos).shown);
  EXPECT_TRUE(l.Group(G::Audio).shown);
}

// Every test starts with section 3 open and one edit that is in effect but not yet kept.
struct CloseFixture : ::testing::Test {
  UserNames names;
  FakeCustomizeHost host;
  CustomizeRules rules{names, host};
  std::vector<std::string> questions;
  CloseAnswer answer = CloseAnswer::Yes;
  int layouts = 0;

  void SetUp() override {
    rules.Ask = [this](const std::string& q) {
      questions.push_back(q);
      return answer;
    };
    rules.OnLayout = [this](const CustomizeLayout&) { ++layouts; };
    rules.ShowCustomize(3);
    // Rows count from 0 and names from 1, so row 1 is name 2. An empty result means the text was
    // taken.
    EXPECT_EQ(rules.EditName(G::Inputs, 1, u"Camera"), "");
    EXPECT_EQ(names.Name(G::Inputs, 2), "Camera");
    EXPECT_EQ(names.KeptName(G::Inputs, 2), "Input 2");
  }
};

TEST_F(CloseFixture, OkAppliesWithoutAQuestion) {
  // OkClick only notes the decision; the test still calls FormClose to carry it out.
  rules.OkClick();
  EXPECT_TRUE(rules.FormClose());
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(names.KeptName(G::Inputs, 2), "Camera");
  EXPECT_EQ(host.applied, 1);
  // The flag is spent: the next close asks.
  answer = CloseAnswer::No;
  EXPECT_TRUE(rules.FormClose());
  EXPECT_EQ(questions.size(), 1u);
}

TEST_F(CloseFixture, ClosingAsksEveryTime) {
  struct Case {
    CloseAnswer answer;
    bool closes;
    const char* kept;
    const char* inEffect;
    int applied;
  };
  // The cases run in order on the same rules. Yes keeps the name and applies it once; the later No
  // finds the kept name equal to the one in effect, and the count stays at 1.
  const Case cases[] = {
      {CloseAnswer::Yes, true, "Camera", "Camera", 1},
      {CloseAnswer::No, true, "Camera", "Camera", 1},  // after Yes nothing is left to undo
  };
  for (const Case& c : cases) {
    answer = c.answer;
    EXPECT_EQ(rules.FormClose(), c.closes);
    EXPECT_EQ(names.KeptName(G::Inputs, 2), c.kept);
    EXPECT_EQ(names.Name(G::Inputs, 2), c.inEffect);
    EXPECT_EQ(host.applied, c.applied);
  }
  EXPECT_EQ(questions, (std::vector<std::string>(2, "Do you want to save the changes ?")));
}

TEST_F(CloseFixture, NoRestoresTheNamesInEffectAndCloses) {
  answer = CloseAnswer::No;
  EXPECT_TRUE(rules.FormClose());
  EXPECT_EQ(names.Name(G::Inputs, 2), "Input 2");
  EXPECT_EQ(host.applied, 0);
  // The window is closing, so no new layout is sent.
  EXPECT_EQ(layouts, 0);
}

TEST_F(CloseFixture, CancelRestoresAndStaysOnTheFirstInput) {
  answer = CloseAnswer::Cancel;
  EXPECT_FALSE(rules.FormClose());
  EXPECT_EQ(names.Name(G::Inputs, 2), "Input 2");
  EXPECT_EQ(host.applied, 0);
  // Staying open needs a fresh layout, because the section moves from 3 to 0.
  EXPECT_EQ(layouts, 1);
  EXPECT_EQ(rules.Section(), 0);
  EXPECT_EQ(rules.Framed(), (FramedRow{G::Inputs, 0}));
}

TEST(CustomizeRules, EditsReachEveryRowAndRefuseWhatAFileCannotHold) {
  UserNames names;
  FakeCustomizeHost host;
  CustomizeRules rules(names, host);
  // Inputs have 8 filled rows in a grid of 12, so the last four can be edited too.
  EXPECT_EQ(CustomizeRules::FilledRows(G::Inputs), 8);
  EXPECT_EQ(CustomizeRules::GridRows(G::Inputs), 12);
  EXPECT_EQ(CustomizeRules::FilledRows(G::Audio), 8);
  EXPECT_EQ(CustomizeRules::GridRows(G::Logos), 9);

  // Rows 8..11 are edited, rows beyond ignored.
  EXPECT_EQ(rules.EditName(G::Inputs, 9, u"Spare"), "");
  EXPECT_EQ(names.Name(G::Inputs, 10), "Spare");
  EXPECT_EQ(rules.EditName(G::Audio, 11, u"Mic"), "");
  EXPECT_EQ(names.Name(G::Audio, 12), "Mic");
  // A row outside the group is no refusal: the result is empty, as for a text that was taken.
  EXPECT_EQ(rules.EditName(G::Outputs, 2, u"Beyond"), "");
  EXPECT_EQ(rules.EditName(G::Frames, -1, u"Before"), "");

  struct Case {
    std::u16string text;
    bool taken;
    std::string stored;
  };
  const Case cases[] = {
      {u"Caf\u00e9", true, "Caf\xE9"},
      {u"", true, ""},
      {u"Two\nlines", false, "Logo 1"},
      {u"Two\rlines", false, "Logo 1"},
      {u"\u03a9mega", false, "Logo 1"},
      {u"Euro \u20ac", false, "Logo 1"},
  };
  for (const Case& c : cases) {
    // Put back each round, so the stored name shows whether this text got through.
    names.SetName(G::Logos, 1, "Logo 1");
    const std::string refusal = rules.EditName(G::Logos, 0, c.text);
    EXPECT_EQ(refusal.empty(), c.taken) << refusal;
    EXPECT_EQ(names.Name(G::Logos, 1), c.stored);
  }
}

}  // namespace
