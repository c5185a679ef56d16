// The switcher, image and audio pages of the real main window, off screen, against the simulated
// device over TCP, with the device answering late.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "mainwindow/InputPanel.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/pages/AudioPage.h"
#include "mainwindow/pages/ImagePage.h"
#include "mainwindow/pages/SwitcherPage.h"
#include "mainwindow/pages/TransitionPage.h"
#include "tools/simdevice/SimDeviceServer.h"
#include "tools/simdevice/WaitFor.h"
#include "mainwindow/tests/LibraryInput.h"
#include "widgets/core/OWDRadioButton.h"
#include "widgets/core/OWDRadioGroup.h"
#include "windows/SmallCombo.h"

namespace {

using Wire = std::vector<std::string>;

std::string TempDir() {
  std::string dir = testing::TempDir() + "tarnel-pages-XXXXXX";
  return mkdtemp(dir.data());
}

// A control of any of the program's windows, by its system name.
template <class T = QWidget>
T* Find(const char* name) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->objectName() == name) return dynamic_cast<T*>(top);
    if (auto* w = top->findChild<QWidget*>(QString::fromLatin1(name))) return dynamic_cast<T*>(w);
  }
  return nullptr;
}

void Type(QLineEdit* edit, const char* text) {
  edit->setText(QString::fromLatin1(text));
  QTest::keyClick(edit, Qt::Key_Return);
}

// The operator holds the thumb, moves it through the positions and lets it go.
void Drag(QScrollBar* bar, std::initializer_list<int> positions, bool release = true) {
  bar->setSliderDown(true);
  for (int p : positions) bar->setSliderPosition(p);
  if (release) bar->setSliderDown(false);
}

std::vector<QMessageBox*> VisibleBoxes() {
  std::vector<QMessageBox*> boxes;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) boxes.push_back(box);
  return boxes;
}

class PagesEndToEnd : public testing::Test {
 protected:
  PagesEndToEnd() : dir(TempDir()) {
    options.settingsFile = dir + "/Tarnel.ini";
    options.logoTimingFile = dir + "/TarnelLogo.ini";
    // Slow enough that the supervisor waits out the device's delay.
    options.linkTimeScale = 0.25;
    options.sysClassTty = dir + "/no-serial-ports";
    options.showWarning = [this](const std::string& text) { warnings.push_back(text); };
    options.askConfirmation = [](const std::string&) { return true; };
    // Every input used; what a test needs besides, it feeds before Start.
    sim.device().Feed("0PC1PE");
    sim.device().SetOnCommand([this](std::string_view command, std::string_view) {
      // Writes only: the supervisor's probes and dump requests are not the pages' doing.
      if (!command.empty() && command[0] >= '0' && command[0] <= '9' && command != "1#") wire.emplace_back(command);
    });
  }
  ~PagesEndToEnd() override {
    for (QMessageBox* box : VisibleBoxes()) box->close();
  }

  void Start(bool connect = true) {
    windows = StartProgram(options);
    main = windows->Form_Main_Zorvane.get();
    if (connect) Connect();
  }
  void Connect() {
    ASSERT_TRUE(sim.listenTcp(0));
    TKTR_417_d& model = main->KTR_417_d1();
    model.SetIpRemoteAddress("127.0.0.1");
    model.SetIpRemotePort(sim.tcpPort());
    model.SetConType(CON_TCP);
    ASSERT_TRUE(DumpDone());
    wire.clear();
  }
  // Connected, and the device has sent all its registers.
  bool DumpDone(int ms = 8000) {
    TKTR_417_d& model = main->KTR_417_d1();
    return WaitFor([&] { return model.Connected() && model.DEV() == 88 && main->Panel_initial_please->isHidden(); }, ms);
  }
  Wire Take() { return std::exchange(wire, {}); }
  // The writes once at least n have reached the device.
  Wire Arrived(size_t n) {
    WaitFor([&] { return wire.size() >= n; });
    return Take();
  }
  // The writes once the device has had time to answer them all.
  Wire Settled(int ms = 700) {
    RunFor(ms);
    return Take();
  }
  uint32_t DeviceValue(const char* reg, int channel) {
    return sim.device().Value(detail::RowOf(reg), channel);
  }
  uint32_t DeviceValue(const char* reg) { return sim.device().Value(detail::RowOf(reg)); }

  std::string dir;
  TForm_Main_Zorvane::Options options;
  std::vector<std::string> warnings;
  SimDeviceServer sim;
  Wire wire;
  std::unique_ptr<ProgramWindows> windows;
  TForm_Main_Zorvane* main = nullptr;
};

TEST_F(PagesEndToEnd, BeforeTheFirstReportControlsShowTheirInitialStateAndSendNothing) {
  Start(false);
  // Every key control, by its system name.
  std::vector<std::string> names = {
      "TabSheet_Setting", "TabSheet_Image", "TabSheet_IMAGE_MAIN", "TabSheet_IMAGE_PREVIEW", "TabSheet_Audio",
      "TabSheet_LogoFrame", "GroupBox11", "Label6", "PopupMenu_PRGBI", "Computer_DVI", "PopupMenu_STANDARD",
      "PopupMenu_IASPx", "RadioButton_TranstionFrame1_M", "RadioButton_TranstionFrame4_M",
      "TabSheet_image_normal_Main", "TabSheet_image_zoom_Preview"};
  for (int k = 1; k <= 8; ++k)
    for (const char* stem : {"CheckBox_input_", "OWDRadioButton_HiZ", "ComboBox_signaltype", "ComboBox_standard",
                             "CheckBox_PProc_pchan_", "CheckBox_Input", "BitBtn_Input_", "Label_Audio_",
                             "ScrollBar_ALEV_PCHAN", "Edit_ALEV_PCHAN", "ScrollBar_ABAL_PCHAN", "Edit_ABAL_PCHAN",
                             "Radiobutton_audio_ACHANM_", "Radiobutton_audio_ACHANP_"})
      names.push_back(stem + std::to_string(k));
  for (const char* half : {"M", "P"}) {
    for (const TrioDescription& d : ImageTrios[half[0] == 'M' ? 0 : 1])
      for (const char* control : {d.bars[0], d.bars[1], d.edits[0], d.edits[1]})
        if (control) names.emplace_back(control);
    for (const char* stem : {"RadioGroup_over_under_scan_", "ComboBox_Sharpness_", "BitBtn_alignment_", "BitBtn_preset_",
                             "Panel_notavailble_", "Label5_", "Label_undoverscan_", "Label_blacklevel_", "Label_hue_",
                             "Label_clock_", "Label_dphase_", "Label_brightness_", "Label_contrast_", "Label_color_",
                             "Label_redlevel_", "Label_greenlevel_", "Label_bluelevel_", "Label_Sharpness_", "Bevel_3_",
                             "Bevel_4_", "Bevel_5_", "Bevel_6_", "Bevel_7_", "Bevel_clock_", "Bevel_dphase_"})
      names.push_back(stem + std::string(half));
    for (const char* stem : {"RadioGroup_IASP", "ScrollBar_AMAST", "Edit_AMAST", "SpeedButton_AMUTE", "SpeedButton_AAUXM",
                             "SpeedButton_AMONO", "OWDRadioButton_AMODE"})
      names.push_back(stem + std::string(half));
  }
  for (const std::string& name : names) {
    QObject* found = Find<QWidget>(name.c_str());
    if (!found)
      for (QWidget* top : QApplication::topLevelWidgets())
        if ((found = top->findChild<QObject*>(QString::fromStdString(name)))) break;
    EXPECT_NE(found, nullptr) << name;
  }

  // Bars at their initial positions, edits showing them in display units.
  EXPECT_EQ(Find<QScrollBar>("ScrollBar_hpos_M_video")->value(), 128);
  EXPECT_EQ(Find<QLineEdit>("Edit_hpos_M")->text(), "0");
  EXPECT_EQ(Find<QLineEdit>("new_Edit_vpos_P")->text(), "0");
  EXPECT_EQ(Find<QScrollBar>("ScrollBar_clock_P")->value(), 1656);
  EXPECT_EQ(Find<QLineEdit>("Edit_dphase_M")->text(), "16");
  EXPECT_EQ(Find<QLineEdit>("Edit_hsiz_zoom_M")->text(), "150");
  EXPECT_EQ(Find<QScrollBar>("ScrollBar_vsiz_zoom_P")->value(), 100);
  EXPECT_EQ(Find<QLineEdit>("Edit_AMASTP")->text(), "191");
  EXPECT_EQ(Find<QScrollBar>("ScrollBar_ABAL_PCHAN8")->value(), 32);
  EXPECT_EQ(Find<QLineEdit>("Edit_ALEV_PCHAN3")->text(), "32");
  // Boxes clear, panels hidden, the alignment buttons asking for auto-centering.
  for (int k = 1; k <= 8; ++k) {
    EXPECT_FALSE(Find<QCheckBox>(("CheckBox_input_" + std::to_string(k)).c_str())->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(("CheckBox_Input" + std::to_string(k)).c_str())->isChecked());
  }
  EXPECT_TRUE(Find<QWidget>("Panel_notavailble_M")->isHidden());
  EXPECT_TRUE(Find<QWidget>("Panel_notavailble_P")->isHidden());
  EXPECT_EQ(Find<QPushButton>("BitBtn_alignment_M")->text(), "Auto-centering");
  EXPECT_EQ(Find<QPushButton>("BitBtn_alignment_P")->text(), "Auto-centering");
  EXPECT_EQ(Find<QComboBox>("RadioGroup_over_under_scan_M")->currentIndex(), -1);

  // Operable, but nothing goes out and nothing waits to go out later.
  Drag(Find<QScrollBar>("ScrollBar_ABAL_PCHAN2"), {20, 24, 28});
  Type(Find<QLineEdit>("Edit_ALEV_PCHAN5"), "10");
  Find<QCheckBox>("CheckBox_input_3")->click();
  EXPECT_FALSE(Find<QCheckBox>("CheckBox_input_3")->isChecked());
  Find<QPushButton>("BitBtn_preset_M")->click();
  Connect();
  EXPECT_EQ(Settled(), Wire{});
  EXPECT_TRUE(warnings.empty());
}

TEST_F(PagesEndToEnd, ImageTriosWriteWhatIsTypedOrMovedAndShowTheEcho) {
  sim.device().Feed("140CT40HU");
  sim.setReplyDelayMs(100);
  Start();
  QLineEdit* vpos = Find<QLineEdit>("Edit_vpos_M");
  QScrollBar* vposBar = Find<QScrollBar>("ScrollBar_vpos_M_video");
  QScrollBar* held = Find<QScrollBar>("new_ScrollBar_vpos_video_M");
  const int heldAt = held->value();
  held->setSliderDown(true);  // the operator holds this one
  Type(vpos, "-20");
  EXPECT_EQ(Arrived(1), Wire{"108VP"});
  ASSERT_TRUE(WaitFor([&] { return vposBar->value() == 108; }));
  EXPECT_EQ(vpos->text(), "-20");
  EXPECT_EQ(Find<QLineEdit>("new_Edit_vpos_M")->text(), "-20");
  EXPECT_EQ(held->value(), heldAt);
  held->setSliderDown(false);  // let go where it was held: that position goes out
  EXPECT_EQ(Arrived(1), Wire{std::to_string(heldAt) + "VP"});
  ASSERT_TRUE(WaitFor([&] { return vposBar->value() == heldAt; }));

  // Out of range: the current value again, silently. Not a number: a message, nothing sent.
  Type(Find<QLineEdit>("Edit_contrast_M"), "300");
  EXPECT_EQ(Arrived(1), Wire{"140CT"});
  EXPECT_TRUE(VisibleBoxes().empty());
  Type(Find<QLineEdit>("Edit_contrast_M"), "4x");
  ASSERT_EQ(VisibleBoxes().size(), 1u);
  EXPECT_EQ(VisibleBoxes().front()->text(), "'4x' is not a valid integer value");
  EXPECT_EQ(Settled(300), Wire{});
  Type(Find<QLineEdit>("Edit_vsiz_zoom_P"), "150");
  Type(Find<QLineEdit>("Edit_clock_M"), "2000");
  EXPECT_EQ(Arrived(2), (Wire{"100zs", "2000MC"}));

  // One step of the right arrow: the new position, then the end of the scroll.
  Find<QScrollBar>("ScrollBar_hue_M")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(Arrived(2), (Wire{"41HU", "41HU"}));
  // A list opened and closed without a choice sends nothing; the buttons send their request.
  QComboBox* scan = Find<QComboBox>("RadioGroup_over_under_scan_M");
  scan->showPopup();
  scan->hidePopup();
  Find<QPushButton>("BitBtn_preset_P")->click();
  EXPECT_EQ(Arrived(1), Wire{"1yp"});
  EXPECT_EQ(Settled(), Wire{});
  EXPECT_EQ(DeviceValue("VPOSM"), uint32_t(heldAt));
  EXPECT_EQ(DeviceValue("ZMVSZP"), 100u);
  EXPECT_EQ(DeviceValue("DIVM"), 2000u);
  EXPECT_EQ(Find<QLineEdit>("Edit_hue_M")->text(), "41");
  EXPECT_EQ(Find<QLineEdit>("Edit_vsiz_zoom_P")->text(), "150");
}

TEST_F(PagesEndToEnd, AdjustmentsFollowTheSignalTypesAndPanelsCoverWhatCannotBeAdjusted) {
  // Input 2 (a computer) comes next on main; input 8 is on main and the seamless reference;
  // input 3 (audio only) is on preview.
  sim.device().Feed("2PC7PR3PC10PR0PC2CN8CC10XA3cc0IF");
  sim.setReplyDelayMs(50);
  Start();
  const auto shown = [](const char* name) { return !Find<QWidget>(name)->isHidden(); };
  for (const char* name : {"ScrollBar_blacklevel_M", "Edit_clock_M", "Label_dphase_M", "ScrollBar_redlevel_M",
                           "Edit_greenlevel_M", "Bevel_7_M", "BitBtn_preset_M", "BitBtn_alignment_M"})
    EXPECT_TRUE(shown(name)) << name;
  for (const char* name : {"RadioGroup_over_under_scan_M", "ScrollBar_brightness_M", "Edit_contrast_M",
                           "Label_color_M", "ScrollBar_hue_M", "ComboBox_Sharpness_M"})
    EXPECT_FALSE(shown(name)) << name;
  EXPECT_EQ(Find<QPushButton>("BitBtn_alignment_M")->text(), "Centering");
  // Red, green and blue stand where brightness, contrast and colour stand for a video input.
  EXPECT_EQ(Find<QWidget>("ScrollBar_redlevel_M")->y(), Find<QWidget>("ScrollBar_brightness_M")->y());

  EXPECT_TRUE(shown("Panel_notavailble_M"));
  EXPECT_EQ(Find<QLabel>("Label5_M")->text(), "Not available for the referenced input (SEAMLESS mode)");
  EXPECT_TRUE(shown("Panel_notavailble_P"));
  EXPECT_EQ(Find<QLabel>("Label5_P")->text(), "     Not available for the audio input (SIGNAL TYPE)");

  // The families 2 and 37 take a hue adjustment.
  TKTR_417_d& model = main->KTR_417_d1();
  for (const char* family : {"2IF", "37IF", "5IF"}) {
    sim.device().Feed(family);
    model.QueryVar(detail::RowOf("IFAMM"));
    ASSERT_TRUE(WaitFor([&] { return model.IFAMM() == uint32_t(std::atoi(family)); }));
    EXPECT_EQ(shown("ScrollBar_hue_M"), family[0] != '5') << family;
  }
  // Visibility follows the next input, the panels the input on the bus.
  model.SetICHNM(3);
  ASSERT_TRUE(WaitFor([&] { return model.ICHNM() == 3; }));
  EXPECT_FALSE(shown("ScrollBar_blacklevel_M"));
  EXPECT_EQ(Find<QPushButton>("BitBtn_alignment_M")->text(), "No Fct");
  EXPECT_EQ(Find<QLabel>("Label5_M")->text(), "Not available for the referenced input (SEAMLESS mode)");
  EXPECT_TRUE(shown("Panel_notavailble_P"));
  EXPECT_TRUE(warnings.empty());
}

TEST_F(PagesEndToEnd, SwitcherRowsWriteTheirChannelAndShowTheEcho) {
  sim.setReplyDelayMs(100);
  Start();
  SwitcherPage& page = *main->TabSheet_Setting;
  const SwitcherChannels& channels = main->Channels();

  // "HDTV YUV" for input 6: the selector shows it once the device has echoed it.
  TSmallCombo* type6 = Find<TSmallCombo>("ComboBox_signaltype6");
  type6->DropDown();
  main->PopupMenu_PRGBI->actions()[9]->trigger();
  main->PopupMenu_PRGBI->hide();
  EXPECT_EQ(Arrived(2), (Wire{"6PC", "9PR"}));
  EXPECT_EQ(type6->ItemIndex(), 0);
  EXPECT_EQ(channels.ChannelPRGBI()[6], 0u);
  ASSERT_TRUE(WaitFor([&] { return type6->ItemIndex() == 9; }));
  EXPECT_EQ(type6->Text(), "HDTV YUV");
  EXPECT_EQ(channels.ChannelPRGBI()[6], 9u);
  EXPECT_EQ(DeviceValue("PRGBI", 6), 9u);

  QCheckBox* vcr7 = Find<QCheckBox>("CheckBox_PProc_pchan_7");
  vcr7->click();
  EXPECT_EQ(Arrived(2), (Wire{"7PC", "1PP"}));
  EXPECT_FALSE(vcr7->isChecked());
  ASSERT_TRUE(WaitFor([&] { return vcr7->isChecked(); }));
  EXPECT_EQ(DeviceValue("PPROC", 7), 1u);
  EXPECT_EQ(DeviceValue("PPROC", 6), 0u);

  // Only channel 1 offers a DVI signal.
  for (int k = 1; k <= 8; ++k) {
    TSmallCombo* combo = page.ComboBox_signaltype[size_t(k)];
    combo->DropDown();
    EXPECT_EQ(main->PopupMenu_PRGBI->actions()[8]->isEnabled(), k == 1) << k;
    main->PopupMenu_PRGBI->hide();
  }

  // Every channel at once: used boxes, the input keys, the colours, and the tables copied.
  sim.setReplyDelayMs(0);
  TKTR_417_d& model = main->KTR_417_d1();
  model.SetPCHAN(0);
  model.SetPENA(false);
  ASSERT_TRUE(WaitFor([&] { return !page.CheckBox_input_[8]->isChecked(); }));
  for (int k = 1; k <= 8; ++k) {
    EXPECT_FALSE(page.CheckBox_input_[size_t(k)]->isChecked()) << k;
    EXPECT_EQ(page.ComboBox_signaltype[size_t(k)]->Color(), clSilver) << k;
    EXPECT_EQ(page.OWDRadioButton_HiZ[size_t(k)]->Font().Color(), 0x808080u) << k;
  }
  for (int key = 1; key <= 12; ++key) EXPECT_FALSE(main->Panel_inputs->Key(key)->isEnabled()) << key;
  for (int ch = 0; ch <= 12; ++ch) EXPECT_EQ(channels.ChannelPENA()[size_t(ch)], 0u) << ch;

  // A level for every channel shows on every row but leaves each channel's own entry.
  const SwitcherChannels::Table levels = channels.ChannelALEV();
  model.SetALEV(40);
  ASSERT_TRUE(WaitFor([&] { return Find<QLineEdit>("Edit_ALEV_PCHAN8")->text() == "40"; }));
  for (int k = 1; k <= 8; ++k) {
    EXPECT_EQ(main->TabSheet_Audio->Level(k).Edit(0)->text(), "40") << k;
    EXPECT_EQ(main->TabSheet_Audio->Level(k).Bar(0)->value(), 40) << k;
  }
  for (int ch = 1; ch <= 12; ++ch) EXPECT_EQ(channels.ChannelALEV()[size_t(ch)], levels[size_t(ch)]) << ch;

  // The logo display button sends the opposite of what it shows, through the pointer.
  model.SetPCHAN(3);
  ASSERT_TRUE(WaitFor([&] { return model.PCHAN() == 3; }));
  Take();
  main->Panel_inputs->BitBtn_Input[3]->click();
  main->Panel_inputs->BitBtn_Input[5]->click();
  EXPECT_EQ(Arrived(3), (Wire{"1LD", "5PC", "1LD"}));
  ASSERT_TRUE(WaitFor([&] { return main->Panel_inputs->BitBtn_Input[5]->text() == "ON"; }));
  EXPECT_EQ(main->Panel_inputs->BitBtn_Input[3]->text(), "ON");
  EXPECT_EQ(main->Panel_inputs->BitBtn_Input[4]->text(), "OFF");
  EXPECT_TRUE(warnings.empty());
}

TEST_F(PagesEndToEnd, AudioLevelsAndBalancesGoThroughThePointerAndThePacing) {
  sim.device().Feed("4PC30AL2PC20AB0PC");
  sim.setReplyDelayMs(150);
  Start();
  QScrollBar* level4 = Find<QScrollBar>("ScrollBar_ALEV_PCHAN4");
  ASSERT_EQ(level4->value(), 30);
  Drag(level4, {31, 32, 33});
  EXPECT_EQ(Arrived(5), (Wire{"4PC", "31AL", "32AL", "33AL", "33AL"}));
  EXPECT_EQ(Settled(), Wire{});

  // Faster than the device answers: the first position now, the newest on the echo, once more
  // on the next echo, then nothing. Never two balance writes in flight.
  QScrollBar* balance2 = Find<QScrollBar>("ScrollBar_ABAL_PCHAN2");
  Drag(balance2, {30, 33, 36});
  EXPECT_EQ(Arrived(2), (Wire{"2PC", "30AB"}));
  ASSERT_TRUE(WaitFor([&] { return !wire.empty(); }));
  EXPECT_EQ(Arrived(1), Wire{"36AB"});
  ASSERT_TRUE(WaitFor([&] { return !wire.empty(); }));
  EXPECT_EQ(Arrived(1), Wire{"36AB"});
  EXPECT_EQ(Settled(), Wire{});
  EXPECT_EQ(DeviceValue("ABAL", 2), 36u);
  EXPECT_EQ(DeviceValue("ALEV", 4), 33u);
  EXPECT_EQ(Find<QLineEdit>("Edit_ABAL_PCHAN2")->text(), "36");
  EXPECT_EQ(balance2->value(), 36);

  // Toggles go down with the echo, not the click.
  GlyphSpeedButton* mute = main->TabSheet_Audio->Toggle(kAudioPreview, kAudioMute);
  EXPECT_EQ(Find<QToolButton>("SpeedButton_AMUTEP"), mute);
  mute->click();
  EXPECT_EQ(Arrived(1), Wire{"1at"});
  EXPECT_FALSE(mute->isChecked());
  EXPECT_EQ(mute->GlyphCount(), 2);
  ASSERT_TRUE(WaitFor([&] { return mute->isChecked(); }));
  EXPECT_EQ(mute->GlyphCount(), 3);
  GlyphSpeedButton* mono = main->TabSheet_Audio->Toggle(kAudioMain, kAudioMono);
  mono->click();
  ASSERT_TRUE(WaitFor([&] { return mono->isChecked(); }));
  EXPECT_EQ(mono->text(), "Mono         ");
  EXPECT_EQ(mono->GlyphCount(), 2);
  EXPECT_EQ(Arrived(1), Wire{"1AS"});

  // Automatic: checked with the channel buttons greyed; a click asks for the manual choice.
  TOWDRadioButton* automatic = Find<TOWDRadioButton>("OWDRadioButton_AMODEM");
  QRadioButton* channel3 = Find<QRadioButton>("Radiobutton_audio_ACHANM_3");
  ASSERT_EQ(DeviceValue("AMODEM"), 0u);
  EXPECT_TRUE(automatic->Checked());
  EXPECT_FALSE(channel3->isEnabled());
  library_input::ClickGlyph(automatic);
  EXPECT_EQ(Arrived(1), Wire{"1AO"});
  EXPECT_TRUE(automatic->Checked());
  ASSERT_TRUE(WaitFor([&] { return channel3->isEnabled(); }));
  EXPECT_FALSE(automatic->Checked());
  // Unchecked by the echo from code: nothing written. A click asks for automatic again.
  EXPECT_EQ(Settled(300), Wire{});
  library_input::ClickGlyph(automatic);
  EXPECT_EQ(Arrived(1), Wire{"0AO"});
  EXPECT_FALSE(automatic->Checked());
  ASSERT_TRUE(WaitFor([&] { return automatic->Checked(); }));
  EXPECT_FALSE(channel3->isEnabled());
  EXPECT_EQ(Settled(300), Wire{});
  library_input::ClickGlyph(automatic);
  EXPECT_EQ(Arrived(1), Wire{"1AO"});
  ASSERT_TRUE(WaitFor([&] { return channel3->isEnabled(); }));
  channel3->click();
  EXPECT_EQ(Arrived(1), Wire{"3AC"});
  ASSERT_TRUE(WaitFor([&] { return channel3->isChecked(); }));
  // A channel beyond the buttons changes none of them.
  main->KTR_417_d1().SetACHANM(10);
  ASSERT_TRUE(WaitFor([&] { return main->KTR_417_d1().ACHANM() == 10; }));
  EXPECT_TRUE(channel3->isChecked());
  EXPECT_TRUE(warnings.empty());
}

// The two faults of per-channel writes: a restored level must be the channel's own, and a
// pending balance must reach its own channel whatever was pointed at meanwhile.
TEST_F(PagesEndToEnd, EveryPerChannelWriteReachesTheChannelItNames) {
  sim.device().Feed("1PC50AL6PC20AL2PC10AB6PC12AB1PC");
  sim.setReplyDelayMs(150);
  Start();
  ASSERT_EQ(main->KTR_417_d1().PCHAN(), 1u);
  Type(Find<QLineEdit>("Edit_ALEV_PCHAN6"), "70");
  EXPECT_EQ(Arrived(2), (Wire{"6PC", "20AL"}));

  QScrollBar* balance2 = Find<QScrollBar>("ScrollBar_ABAL_PCHAN2");
  Drag(balance2, {30, 33, 36}, false);
  Type(Find<QLineEdit>("Edit_ALEV_PCHAN6"), "45");  // points the device at channel 6 meanwhile
  balance2->setSliderDown(false);
  EXPECT_EQ(Arrived(4), (Wire{"2PC", "30AB", "6PC", "45AL"}));
  RunFor(1200);
  Wire rest = Take();
  EXPECT_EQ(rest, (Wire{"2PC", "36AB", "36AB"}));
  EXPECT_EQ(Settled(), Wire{});
  const uint32_t levels[] = {50, 0, 0, 0, 0, 45, 0, 0};
  const uint32_t balances[] = {0, 36, 0, 0, 0, 12, 0, 0};
  for (int ch = 1; ch <= 8; ++ch) {
    EXPECT_EQ(DeviceValue("ALEV", ch), levels[ch - 1]) << ch;
    EXPECT_EQ(DeviceValue("ABAL", ch), balances[ch - 1]) << ch;
  }
  EXPECT_EQ(Find<QLineEdit>("Edit_ABAL_PCHAN2")->text(), "36");
  EXPECT_EQ(Find<QLineEdit>("Edit_ABAL_PCHAN6")->text(), "12");
  EXPECT_EQ(Find<QLineEdit>("Edit_ALEV_PCHAN6")->text(), "45");
}

TEST_F(PagesEndToEnd, ADeviceStoppedInAPacedDragGetsNothingStaleWhenItIsBack) {
  sim.device().Feed("6PC17AL0PC");
  sim.setReplyDelayMs(150);
  Start();
  QScrollBar* balance3 = Find<QScrollBar>("ScrollBar_ABAL_PCHAN3");
  Drag(balance3, {25, 28}, false);
  EXPECT_EQ(Arrived(2), (Wire{"3PC", "25AB"}));
  sim.stop();
  TKTR_417_d& model = main->KTR_417_d1();
  ASSERT_TRUE(WaitFor([&] { return !model.Connected(); }, 5000));
  // The pages keep what the device said last.
  EXPECT_EQ(Find<QLineEdit>("Edit_ALEV_PCHAN6")->text(), "17");
  balance3->setSliderPosition(31);
  balance3->setSliderDown(false);
  ASSERT_TRUE(sim.start());
  ASSERT_TRUE(DumpDone());
  // Nothing of the drag comes after the reconnection.
  EXPECT_EQ(Settled(), Wire{});
  EXPECT_NE(DeviceValue("ABAL", 3), 28u);
  EXPECT_NE(DeviceValue("ABAL", 3), 31u);

  // The pointer follows the device again: each write lands on its channel.
  Type(Find<QLineEdit>("Edit_ALEV_PCHAN5"), "50");
  Drag(balance3, {40});
  Type(Find<QLineEdit>("Edit_ABAL_PCHAN7"), "9");
  Settled(1200);
  EXPECT_EQ(DeviceValue("ALEV", 5), 50u);
  EXPECT_EQ(DeviceValue("ABAL", 3), 40u);
  EXPECT_EQ(DeviceValue("ABAL", 7), 9u);
  for (int ch : {1, 2, 4, 6, 8}) {
    EXPECT_EQ(DeviceValue("ALEV", ch), ch == 6 ? 17u : 0u) << ch;
    EXPECT_EQ(DeviceValue("ABAL", ch), 0u) << ch;
  }
}

TEST_F(PagesEndToEnd, AudioNamesFollowTheOneNamesPath) {
  // A customization file that renames audio channel 2, written by the program itself.
  {
    Start(false);
    main->Names().SetName(NameGroup::Audio, 2, "Stage mics");
    main->close();
    windows.reset();
  }
  const std::string customization = dir + "/stage.usr";
  std::filesystem::copy_file(options.settingsFile, customization);
  options.settingsFile = dir + "/Other.ini";
  Start(false);
  QLabel* label = Find<QLabel>("Label_Audio_2");
  const TStatusTqCustomControl_2& status = *windows->Form_Status->StatusTqCustomControl1;
  EXPECT_EQ(label->text(), "Audio 2");
  main->OpenCustomization(customization);
  EXPECT_EQ(label->text(), "Stage mics");
  EXPECT_EQ(status.Values().AudioName(2), "Stage mics");
  EXPECT_EQ(Find<QLabel>("Label_Audio_3")->text(), "Audio 3");
  main->NewClick();
  EXPECT_EQ(label->text(), "Audio 2");
  EXPECT_EQ(status.Values().AudioName(2), "Audio 2");
  // The fade-frame choices of the transition window take the frame names the same way.
  main->Names().SetName(NameGroup::Frames, 2, "Logo wall");
  main->ApplyUserNames();
  EXPECT_EQ(Find<QRadioButton>("RadioButton_TranstionFrame2_M")->text(), "Fade Frame 2 -> (Logo wall)");
  EXPECT_TRUE(warnings.empty());
}

// The device's reports lag behind a quick stroke: the bar still ends the device where it is.
TEST_F(PagesEndToEnd, QuickTbarStrokeWithDelayedRepliesEndsTheDeviceAtTheBar) {
  Start();
  sim.setReplyDelayMs(150);
  TOWDTrackBar* bar = main->Panel_Transition->ScrollBar_Tbar;
  for (Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down}) QTest::keyClick(bar, key);
  EXPECT_EQ(Arrived(4), (Wire{"1TP", "2TP", "1TP", "0TP"}));
  EXPECT_EQ(Settled(1000), Wire{});
  EXPECT_EQ(DeviceValue("TBARPO"), 0u);
  EXPECT_EQ(main->KTR_417_d1().TBARPO(), 0u);
}

TEST_F(PagesEndToEnd, SwitchEffectItemWritesAndTheEchoSelectsIt) {
  Start();
  TOWDRadioGroup* group = main->Panel_Transition->OWDRadioGroup_SwitchEffects;
  library_input::ClickGlyph(group->Buttons(13));
  EXPECT_EQ(Arrived(1), Wire{"3SW"});
  ASSERT_TRUE(WaitFor([&] { return main->Panel_Transition->SwitchMenuItems[TransitionRules::kFadeframe2]->isChecked(); }));
  EXPECT_EQ(group->ItemIndex(), 13);
  // The echo selected it: a click on it writes nothing.
  library_input::ClickGlyph(group->Buttons(13));
  EXPECT_EQ(Settled(300), Wire{});
}

}  // namespace
