/*
 * Checks what the main and preview halves of the image adjustments show for the signal type on
 * their inputs, which registers the controls write, and that the control tables agree between the
 * halves. WithTypes feeds signal types into a SwitcherChannels, and the ImageAdjustments functions
 * turn one input number per half into a result indexed by kImageMain and kImagePreview. HalfFor
 * takes the type directly, skipping the input lookup. Register writes land as text in a
 * RecordingSink. Each test builds its own channels and sinks and otherwise reads only the tables,
 * so the tests can run in any order.
 */
#include "mainwindow/pages/ImageAdjustments.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "mainwindow/pages/SwitcherChannels.h"
#include "mainwindow/tests/RecordingSinks.h"

namespace {

// Inputs 1..8 get the signal types given.
SwitcherChannels WithTypes(const std::vector<std::pair<uint32_t, uint32_t>>& inputTypes) {
  // Inputs left out of the list keep the type a fresh SwitcherChannels gives them; several tests
  // rely on this for inputs such as 0, 2 and 4.
  SwitcherChannels channels;
  for (const auto& [input, type] : inputTypes) channels.Changed(kSwitcherPRGBI, input, type);
  return channels;
}

// The named controls of a half that show, in the order given.
std::string Shown(const ImageAdjustments::HalfVisibility& v, ImageHalf half, const std::vector<const char*>& names) {
  // Names that do not show are dropped and the rest joined by single blanks, so one string
  // comparison catches both a missing control and one too many.
  std::string text;
  for (const char* name : names)
    if (v.Shows(name, half)) text += std::string(text.empty() ? "" : " ") + name;
  return text;
}

// Turns a main control's name into its preview twin's by changing the M of "_M", wherever it
// stands: "ScrollBar_vpos_M_video" becomes "ScrollBar_vpos_P_video". The marker must occur exactly
// once, or the twin would be ambiguous; a name breaking this fails the test but is still returned.
std::string PreviewName(std::string name) {
  const size_t at = name.find("_M");
  EXPECT_NE(at, std::string::npos) << name;
  EXPECT_EQ(name.find("_M", at + 1), std::string::npos) << name;
  if (at != std::string::npos) name[at + 1] = 'P';
  return name;
}

}  // namespace

TEST(ImageAdjustments, TableRowsAsTheDeviceOffersThem) {
  using Row = std::array<uint8_t, kAdjustmentColumns>;
  // The row index is the signal type and each 1 marks a column of controls that shows.
  EXPECT_EQ(AdjustmentVisibilityTable[0], (Row{1, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1}));
  EXPECT_EQ(AdjustmentVisibilityTable[2], (Row{1, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 1}));
  EXPECT_EQ(AdjustmentVisibilityTable[6], (Row{0, 1, 1, 0, 1, 1, 0, 0, 0, 1, 1, 1, 0, 1}));
  EXPECT_EQ(AdjustmentVisibilityTable[8], (Row{0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 1}));
  EXPECT_EQ(AdjustmentVisibilityTable[9], (Row{0, 1, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1}));
  // Type 10 has a row of its own, all zero, so it hides every column and yet has a caption below.
  EXPECT_EQ(AdjustmentVisibilityTable[10], Row{});
  EXPECT_STREQ(AlignmentCaptions[5], "Reset");
  EXPECT_STREQ(AlignmentCaptions[6], "Centering");
  EXPECT_STREQ(AlignmentCaptions[9], "Centering");
  EXPECT_STREQ(AlignmentCaptions[10], "No Fct");
}

TEST(ImageAdjustments, ComputerInputOnMain) {
  const SwitcherChannels channels = WithTypes({{3, 7}});
  // Main takes input 3, which has type 7; preview takes input 0; both family values are 0, so hue
  // stays hidden.
  const auto v = ImageAdjustments::UpdateAdjustmentVisibility(channels, 3, 0, 0, 0);
  const auto& main = v.half[kImageMain];
  // Fifteen names are asked for and nine come back: brightness, contrast, colour, hue, sharpness
  // and the scan group must be missing.
  EXPECT_EQ(Shown(main, kImageMain,
                  {"RadioGroup_over_under_scan_M", "Label_blacklevel_M", "Edit_blacklevel_M", "ScrollBar_clock_M",
                   "Edit_dphase_M", "Label_brightness_M", "Edit_contrast_M", "ScrollBar_color_M", "Edit_hue_M",
                   "ScrollBar_redlevel_M", "Edit_greenlevel_M", "Label_bluelevel_M", "ComboBox_Sharpness_M",
                   "BitBtn_alignment_M", "BitBtn_preset_M"}),
            "Label_blacklevel_M Edit_blacklevel_M ScrollBar_clock_M Edit_dphase_M ScrollBar_redlevel_M "
            "Edit_greenlevel_M Label_bluelevel_M BitBtn_alignment_M BitBtn_preset_M");
  EXPECT_EQ(main.alignmentCaption, "Centering");
  // Preview is on input 0, of type 0.
  EXPECT_EQ(v.half[kImagePreview].alignmentCaption, "Reset");
  EXPECT_TRUE(v.half[kImagePreview].Shows("Edit_contrast_P", kImagePreview));
  // A half answers only to names with its own suffix: the main twin of a control that shows on
  // preview still comes out false.
  EXPECT_FALSE(v.half[kImagePreview].Shows("Edit_contrast_M", kImagePreview));
}

TEST(ImageAdjustments, SharedBevelsFollowTheLaterColumn) {
  // Composite: brightness, contrast and colour show, red, green and blue do not, and their
  // shared bevels go with the later columns.
  const auto composite = ImageAdjustments::HalfFor(0, 0);
  EXPECT_TRUE(composite.Shows("Label_brightness_M", kImageMain));
  for (const char* bevel : {"Bevel_5_M", "Bevel_6_M", "Bevel_7_M"}) EXPECT_FALSE(composite.Shows(bevel, kImageMain)) << bevel;
  // Each shared bevel serves two columns, and the result is the later one's alone, not an OR of
  // both: brightness shows here, yet all three are false.
  EXPECT_EQ(composite.sharedBevel, (std::array<bool, 3>{false, false, false}));
  EXPECT_FALSE(composite.Shows("Bevel_3_M", kImageMain));

  // Type 6 is the reverse case, with the later columns on and brightness off, so the bevels must
  // show.
  const auto computer = ImageAdjustments::HalfFor(6, 0);
  for (const char* bevel : {"Bevel_5_P", "Bevel_6_P", "Bevel_7_P"}) EXPECT_TRUE(computer.Shows(bevel, kImagePreview)) << bevel;
  EXPECT_EQ(computer.sharedBevel, (std::array<bool, 3>{true, true, true}));
  EXPECT_TRUE(computer.Shows("Bevel_3_P", kImagePreview));
  EXPECT_FALSE(computer.Shows("Label_brightness_P", kImagePreview));
}

TEST(ImageAdjustments, HueShowsForTheTwoFamiliesOfItsOwnHalf) {
  // Both inputs have the same type, so only the family values can make the difference between the
  // cases.
  const SwitcherChannels channels = WithTypes({{1, 8}, {2, 8}});
  struct Case {
    uint32_t IFAMM, IFAMP;
    bool mainHue, previewHue;
  };
  // Families 2 and 37 bring up hue. The neighbours 3 and 36 are tried as well, so a range check
  // from 2 to 37 would fail. The one-sided rows prove that a family does not reach the other half.
  const Case cases[] = {
      {0, 0, false, false}, {2, 0, true, false}, {37, 0, true, false},
      {0, 37, false, true}, {3, 36, false, false}, {2, 2, true, true},
  };
  for (const Case& c : cases) {
    const auto v = ImageAdjustments::UpdateAdjustmentVisibility(channels, 1, 2, c.IFAMM, c.IFAMP);
    EXPECT_EQ(v.half[kImageMain].Shows("Edit_hue_M", kImageMain), c.mainHue) << c.IFAMM << " " << c.IFAMP;
    EXPECT_EQ(v.half[kImagePreview].Shows("ScrollBar_hue_P", kImagePreview), c.previewHue) << c.IFAMM << " " << c.IFAMP;
  }
}

TEST(ImageAdjustments, EachAlignmentButtonTakesItsOwnHalfsCaption) {
  const SwitcherChannels channels = WithTypes({{1, 2}, {4, 9}, {5, 10}});
  struct Case {
    uint32_t ICHNM, ICHNP;
    const char* main;
    const char* preview;
  };
  // The halves get different captions in every row, so mixing them up fails. In the second row
  // input 5 has type 10, giving "No Fct" on main, while input 1 has type 2, giving "Reset" on
  // preview.
  const Case cases[] = {{1, 4, "Reset", "Centering"}, {5, 1, "No Fct", "Reset"}, {4, 5, "Centering", "No Fct"}};
  for (const Case& c : cases) {
    const auto v = ImageAdjustments::UpdateAdjustmentVisibility(channels, c.ICHNM, c.ICHNP, 0, 0);
    EXPECT_EQ(v.half[kImageMain].alignmentCaption, c.main);
    EXPECT_EQ(v.half[kImagePreview].alignmentCaption, c.preview);
  }
  // A type beyond the table hides everything.
  const auto unknown = ImageAdjustments::HalfFor(11, 0);
  EXPECT_EQ(unknown.column, (std::array<bool, kAdjustmentColumns>{}));
  // The caption is empty here, unlike type 10, which also hides every column but reads "No Fct".
  EXPECT_EQ(unknown.alignmentCaption, "");
}

TEST(ImageAdjustments, PanelsCoverWhatCannotBeAdjusted) {
  const SwitcherChannels channels = WithTypes({{1, 7}, {3, 10}, {8, 7}});
  using P = ImageAdjustments::Panel;
  const P hidden{};
  const P seamless{true, ImageAdjustments::kSeamlessText};
  const P audio{true, ImageAdjustments::kAudioText};
  struct Case {
    const char* name;
    uint32_t ICHM, ICHP, REFSTAM;
    P main, preview;
  };
  // The seamless panel needs input and reference to match: 9 goes with input 1 and 10 with input
  // 8. With both halves on input 8, a reference of 9 therefore covers neither. The audio panel
  // depends on type 10 alone and appears even with reference 0.
  const Case cases[] = {
      {"nothing", 2, 4, 0, hidden, hidden},
      {"audio on preview", 2, 3, 0, hidden, audio},
      {"input 8, seamless 8", 8, 2, 10, seamless, hidden},
      {"input 1 on both, seamless 1", 1, 1, 9, seamless, seamless},
      {"input 8, seamless 1", 8, 8, 9, hidden, hidden},
      {"input 1, seamless 8", 1, 2, 10, hidden, hidden},
      {"audio on main, internal reference", 3, 2, 0, audio, hidden},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto panels = ImageAdjustments::UpdateNotAvailablePanels(channels, c.ICHM, c.ICHP, c.REFSTAM);
    EXPECT_EQ(panels.half[kImageMain], c.main);
    EXPECT_EQ(panels.half[kImagePreview], c.preview);
  }
  // The five leading blanks belong to the text; trimming it breaks this check.
  EXPECT_EQ(std::string(ImageAdjustments::kAudioText).substr(0, 6), "     N");
  // The audio text wins over the seamless one.
  const SwitcherChannels audioOne = WithTypes({{1, 10}});
  // Input 1 meets both conditions here, type 10 for audio and reference 9 for seamless, so the
  // order of the two checks decides.
  EXPECT_EQ(ImageAdjustments::UpdateNotAvailablePanels(audioOne, 1, 0, 9).half[kImageMain], audio);
}

TEST(ImageAdjustments, VisibilityFollowsTheNextInputsAndPanelsTheInputsOnTheBuses) {
  const SwitcherChannels channels = WithTypes({{2, 10}, {5, 7}});
  // Audio input on main, computer input coming to main.
  const auto v = ImageAdjustments::UpdateAdjustmentVisibility(channels, 5, 5, 0, 0);
  // The same main half gives two answers: its controls follow input 5, of type 7, while its panel
  // still covers input 2, of type 10.
  EXPECT_TRUE(v.half[kImageMain].Shows("ScrollBar_clock_M", kImageMain));
  EXPECT_TRUE(ImageAdjustments::UpdateNotAvailablePanels(channels, 2, 5, 0).half[kImageMain].shown);
}

TEST(ImageAdjustments, SelectorsAndButtonsWrite) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; all they use
    // comes in through the sink.
    void (*act)(IRegisterSink&);
    // The expected log as "register=value"; an empty string means the action must write nothing.
    std::string writes;
  };
  // An index of -1 stands for no selected item and must not reach the register. Sharpness is tried
  // on both sides of its upper limit: 7 is written, 8 is dropped.
  const Case cases[] = {
      {"aspect", [](IRegisterSink& s) { ImageAdjustments::AspectClicked(s, kImageMain, 2); }, "IASPM=2"},
      {"aspect preview", [](IRegisterSink& s) { ImageAdjustments::AspectClicked(s, kImagePreview, 0); }, "IASPP=0"},
      {"aspect, no item", [](IRegisterSink& s) { ImageAdjustments::AspectClicked(s, kImageMain, -1); }, ""},
      {"under scan", [](IRegisterSink& s) { ImageAdjustments::ScanClicked(s, kImageMain, 0); }, "OVERM=0"},
      {"over scan", [](IRegisterSink& s) { ImageAdjustments::ScanClicked(s, kImagePreview, 1); }, "OVERP=1"},
      {"scan, no item", [](IRegisterSink& s) { ImageAdjustments::ScanClicked(s, kImageMain, -1); }, ""},
      {"sharpness", [](IRegisterSink& s) { ImageAdjustments::SharpnessChanged(s, kImageMain, 7); }, "PROCM=7"},
      {"sharpness beyond", [](IRegisterSink& s) { ImageAdjustments::SharpnessChanged(s, kImageMain, 8); }, ""},
      {"alignment", [](IRegisterSink& s) { ImageAdjustments::AlignmentClicked(s, kImageMain); }, "AUTOCADM=1"},
      {"alignment preview", [](IRegisterSink& s) { ImageAdjustments::AlignmentClicked(s, kImagePreview); }, "AUTOCADP=1"},
      {"preset preview", [](IRegisterSink& s) { ImageAdjustments::PresetClicked(s, kImagePreview); }, "PRESETP=1"},
  };
  for (const Case& c : cases) {
    // A new sink for each case keeps the writes of one action out of the next comparison.
    RecordingSink sink;
    c.act(sink);
    EXPECT_EQ(sink.writes, c.writes) << c.name;
  }
}

TEST(ImageAdjustments, TriosOfBothHalves) {
  // Pinned rows of the trio table.
  const TrioDescription& vpos = ImageTrios[kImageMain][1];
  // A trio names its register by a row number in VarTable, so inserting rows there without
  // adjusting the trios would show up here.
  EXPECT_EQ(VarTable[vpos.row].property, "VPOSM");
  EXPECT_STREQ(vpos.bars[0], "ScrollBar_vpos_M_video");
  EXPECT_STREQ(vpos.bars[1], "new_ScrollBar_vpos_video_M");
  EXPECT_STREQ(vpos.edits[1], "new_Edit_vpos_M");
  EXPECT_EQ(vpos.conversion, DisplayConversion::Conversion1);
  // Edit limits are in displayed units, after the conversion, which is why they can be negative.
  EXPECT_EQ(vpos.editMin, -128);
  EXPECT_EQ(vpos.editMax, 127);

  const TrioDescription& brightness = ImageTrios[kImagePreview][4];
  EXPECT_EQ(VarTable[brightness.row].property, "BRGTP");
  EXPECT_STREQ(brightness.bars[1], "ScrollBar_brightness_P");
  // One register serves both the black level and the brightness controls, so the trio's bars and
  // edits carry names from either group.
  EXPECT_STREQ(brightness.edits[0], "Edit_blacklevel_P");

  const TrioDescription& clock = ImageTrios[kImageMain][11];
  EXPECT_EQ(VarTable[clock.row].property, "DIVM");
  EXPECT_EQ(clock.barMin, 512);
  EXPECT_EQ(clock.barMax, 2800);
  // The bar starts midway between its limits: (512 + 2800) / 2 = 1656.
  EXPECT_EQ(clock.initialPosition, 1656);
  EXPECT_EQ(clock.editMin, 512);
  EXPECT_EQ(clock.editMax, 2800);

  const TrioDescription& phase = ImageTrios[kImagePreview][12];
  EXPECT_EQ(VarTable[phase.row].property, "PHASEP");
  EXPECT_EQ(phase.initialPosition, 16);
  EXPECT_EQ(phase.largeStep, 4);
  EXPECT_EQ(phase.barMax, 31);

  // Zoom sizes accept the display of the registers' range 10..200 only.
  const TrioDescription& zoom = ImageTrios[kImagePreview][16];
  EXPECT_EQ(VarTable[zoom.row].property, "ZMVSZP");
  EXPECT_STREQ(zoom.edits[0], "Edit_vsiz_zoom_P");
  EXPECT_EQ(zoom.conversion, DisplayConversion::ConversionZoom);
  EXPECT_EQ(zoom.barMax, 200);
  EXPECT_EQ(zoom.initialPosition, 100);
  // The lower edit limit is 105 and not 10 because it applies to the converted number the user
  // types.
  EXPECT_EQ(zoom.editMin, 105);
  EXPECT_EQ(zoom.editMax, 200);

  // Each preview trio is its main twin on the preview register and controls.
  for (size_t i = 0; i < ImageTrios[kImageMain].size(); ++i) {
    const TrioDescription& m = ImageTrios[kImageMain][i];
    const TrioDescription& p = ImageTrios[kImagePreview][i];
    SCOPED_TRACE(VarTable[m.row].property);
    std::string mainReg(VarTable[m.row].property), previewReg(VarTable[p.row].property);
    EXPECT_EQ(mainReg.back(), 'M');
    // Only the last letter may differ, as in VPOSM and VPOSP.
    EXPECT_EQ(mainReg.substr(0, mainReg.size() - 1) + "P", previewReg);
    for (size_t k = 0; k < 2; ++k) {
      // A slot may be null, but then it must be null in both halves; names are compared only for
      // filled slots.
      EXPECT_EQ(m.bars[k] == nullptr, p.bars[k] == nullptr);
      EXPECT_EQ(m.edits[k] == nullptr, p.edits[k] == nullptr);
      if (m.bars[k]) {
        EXPECT_EQ(PreviewName(m.bars[k]), p.bars[k]);
      }
      if (m.edits[k]) {
        EXPECT_EQ(PreviewName(m.edits[k]), p.edits[k]);
      }
    }
    // The first bar and the first edit are mandatory in each trio; the second of either is
    // optional.
    EXPECT_NE(m.bars[0], nullptr);
    EXPECT_NE(m.edits[0], nullptr);
    EXPECT_EQ(m.conversion, p.conversion);
    // Tying the six numbers compares them in one go; a failure means that a limit or step was
    // changed for one half only.
    EXPECT_EQ(std::tie(m.barMin, m.barMax, m.initialPosition, m.largeStep, m.editMin, m.editMax),
              std::tie(p.barMin, p.barMax, p.initialPosition, p.largeStep, p.editMin, p.editMax));
    EXPECT_EQ(m.channel, 0u);
    EXPECT_FALSE(m.paced);
  }
  // The column table follows the same twin rule, with up to four controls per column and null for
  // unused places.
  for (size_t c = 0; c < size_t(kAdjustmentColumns); ++c)
    for (size_t k = 0; k < 4; ++k) {
      const char* m = AdjustmentColumnControls[kImageMain][c][k];
      const char* p = AdjustmentColumnControls[kImagePreview][c][k];
      EXPECT_EQ(m == nullptr, p == nullptr);
      if (m) {
        EXPECT_EQ(PreviewName(m), p);
      }
    }
}
