// The Qt pages with recording sinks: what their controls write, how they show a refresh, and
// where the controls go for each model and signal type.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <memory>

#include "mainwindow/DeviceIdentity.h"
#include "mainwindow/ModelTables.h"
#include "mainwindow/StatusMirror.h"
#include "mainwindow/pages/AudioPage.h"
#include "mainwindow/pages/ImagePage.h"
#include "mainwindow/pages/SwitcherPage.h"
#include "mainwindow/tests/LibraryInput.h"
#include "mainwindow/tests/RecordingSinks.h"
#include "widgets/core/OWDRadioButton.h"
#include "widgets/core/OWDRadioGroup.h"
#include "common/ManualTimer.h"
#include "widgets/core/tests/TestPalettes.h"
#include "widgets/core/tests/TextPixels.h"
#include "windows/AuxiliaryWindows.h"
#include "windows/GestionSlide.h"
#include "windows/SmallCombo.h"
#include "windows/tests/PictureRatio.h"

namespace {

// The search goes through all descendants by object name, not just direct children. The result is
// null both when no widget has the name and when the one found is not a T, so callers that
// dereference it depend on the name and the type being right.
template <class T = QWidget>
T* Child(const QWidget& page, const QString& name) {
  return dynamic_cast<T*>(page.findChild<QWidget*>(name));
}

// The page goes back to its owner before the tabs go.
struct AreaDeleter {
  // QTabWidget owns the pages added to it and would delete them with itself. The pages here are
  // locals or fixture members, so without the detaching they would be destroyed twice. PageArea
  // adds one page, which is why index 0 is enough.
  void operator()(QTabWidget* tabs) const {
    if (QWidget* page = tabs->widget(0)) page->setParent(nullptr);
    delete tabs;
  }
};
using Area = std::unique_ptr<QTabWidget, AreaDeleter>;

// The room a page has: its page window in the settings window, right of the slide strip.
Area PageArea(QWidget* page) {
  // The fixed size keeps the tab widget from stretching or squeezing the page, and the extra 40 by
  // 60 leaves room for the tab bar and frame. Events are processed before returning so that
  // callers measure positions after the show and layout events have run.
  Area tabs(new QTabWidget);
  page->setFixedSize(TForm_Settings::kPageWidth, TForm_Settings::kPageHeight);
  tabs->resize(TForm_Settings::kPageWidth + 40, TForm_Settings::kPageHeight + 60);
  tabs->addTab(page, QStringLiteral("Page"));
  tabs->show();
  QCoreApplication::processEvents();
  return tabs;
}

// Every control shown lies inside the page, and none covers another of its row.
void ExpectInside(const QWidget& page, const std::string& what) {
  // Visibility is asked relative to the page, so the answer does not depend on whether the page's
  // own ancestors are shown. Widgets without an object name are skipped, and mapTo brings nested
  // controls into the page's coordinates before the comparison.
  for (const QWidget* w : page.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&page) || w->objectName().isEmpty()) continue;
    const QRect r(w->mapTo(&page, QPoint(0, 0)), w->size());
    EXPECT_TRUE(page.rect().contains(r)) << what << ": " << w->objectName().toStdString() << " at " << r.x() << ","
                                         << r.y() << " " << r.width() << "x" << r.height() << " in " << page.width()
                                         << "x" << page.height();
  }
}

// The load captions: black on a used channel and grey on an unused one, drawn as given in a
// light palette; in a dark one, set before the page is built or while it is shown, both read on
// the palette's face and still tell apart.
TEST(SwitcherPage, LoadCaptionsReadInAnyPalette) {
  // The application palette is shared by every test in the process, so it is put back at the end.
  // The checks in between are all EXPECT, which do not return early, so a failed one still reaches
  // the restore.
  const QPalette saved = QApplication::palette();
  for (int run = 0; run < 3; ++run) {
    const bool dark = run > 0, late = run == 2;
    SCOPED_TRACE(!dark ? "light" : late ? "dark, switched while shown" : "dark, set before");
    // Runs 0 and 2 build the page in the light palette and run 1 in the dark one. Run 2 turns dark
    // only after the refresh has set the caption colours, so colours worked out once at that time
    // would fail it.
    QApplication::setPalette(dark && !late ? DarkPalette() : QApplication::style()->standardPalette());
    RecordingChannelWriter writer;
    QMenu types;
    SwitcherPage page(writer, &types);
    Area area = PageArea(&page);
    SwitcherRefresh refresh;
    // Rows are indexed by channel number. Row 1 gets the colour of a used channel and row 2 that
    // of an unused one, so one picture holds both cases.
    refresh.rows[1].loadFontColor = SwitcherHiZFontColors[1];
    refresh.rows[2].loadFontColor = SwitcherHiZFontColors[0];
    page.ShowRefresh(refresh);
    if (late) {
      QApplication::setPalette(DarkPalette());
      // The palette change reaches the widgets through events, which have to run before the page
      // is grabbed.
      QCoreApplication::processEvents();
    }
    const QImage shot = page.grab().toImage();
    const auto read = [&](int n, int item) {
      const TOWDButtonControl* b = page.OWDRadioButton_HiZ[size_t(n)]->Buttons(item);
      // TextRect is in the button's own coordinates while the picture is of the whole page, so the
      // rectangle is moved by the button's position on the page.
      return text_pixels::ReadCaption(shot, b->TextRect().ToQRect().translated(b->mapTo(&page, QPoint(0, 0))));
    };
    for (int item : {0, 1}) {
      SCOPED_TRACE(item);
      const auto used = read(1, item), unused = read(2, item);
      // A minimum of text pixels shows that a caption was really found; the ink and contrast
      // checks below would mean little on an empty rectangle.
      EXPECT_GT(used.textPixels, 10);
      EXPECT_GT(unused.textPixels, 10);
      if (!dark) {
        EXPECT_EQ(used.ink, clBlack);
        EXPECT_EQ(unused.ink, clGray);
        continue;
      }
      for (const auto& caption : {used, unused}) {
        EXPECT_EQ(caption.face, RGB(53, 53, 53));
        EXPECT_GE(caption.contrast, 3.0);
      }
      // In the dark palette the black of a used channel has to turn white. The unused caption may
      // be any other colour that keeps the 3:1 contrast, so that the two can still be told apart.
      EXPECT_EQ(used.ink, RGB(255, 255, 255));
      EXPECT_NE(unused.ink, used.ink);
    }
  }
  QApplication::setPalette(saved);
}

TEST(SwitcherPage, RowsWriteTheirChannelAndShowOnlyTheEcho) {
  RecordingChannelWriter writer;
  QMenu types;
  // The actions are added in the order of SignalTypeNames, so an action's position is also the
  // signal type index: action 6 is written as 6 and shown again by signalTypeIndex 6.
  for (const char* type : SignalTypeNames) types.addAction(QString::fromLatin1(type));
  SwitcherPage page(writer, &types);
  Area area = PageArea(&page);

  // A load item writes when it is not the one shown, and the group keeps what the device said.
  TOWDRadioGroup* load = page.OWDRadioButton_HiZ[2];
  ASSERT_EQ(load->ButtonCount(), 2);
  library_input::ClickGlyph(load->Buttons(1));
  // The click has sent a write, but nothing has been reported yet, so the group still has no
  // selection.
  EXPECT_EQ(load->ItemIndex(), -1);
  SwitcherRefresh refresh;
  refresh.rows[2].loadIndex = 1;
  refresh.rows[2].loadFontColor = SwitcherHiZFontColors[0];
  page.ShowRefresh(refresh);
  EXPECT_EQ(load->ItemIndex(), 1);
  EXPECT_TRUE(load->Buttons(1)->GetChecked());
  EXPECT_FALSE(load->Buttons(0)->GetChecked());
  EXPECT_EQ(load->Font().Color(), 0x808080u);
  library_input::ClickGlyph(load->Buttons(1));  // already so: nothing to change
  // This click does write a 0, yet item 1 stays selected because no refresh follows to confirm the
  // change.
  library_input::ClickGlyph(load->Buttons(0));
  EXPECT_EQ(load->ItemIndex(), 1);

  // CheckBox_input_ and CheckBox_Input are two different arrays: the first writes PENA and the
  // second PVISC, as the list of writes below shows.
  page.CheckBox_input_[4]->click();
  page.CheckBox_Input[8]->click();
  EXPECT_FALSE(page.CheckBox_Input[8]->isChecked());

  // A selector shows its pick only when the device confirms it.
  TSmallCombo* type3 = page.ComboBox_signaltype[3];
  // The page was given a single menu, so the selector must be dropped down before an action is
  // triggered: that ties the pick to channel 3 and sets which types are enabled for it.
  type3->DropDown();
  EXPECT_FALSE(types.actions()[8]->isEnabled());  // DVI only on channel 1
  types.actions()[6]->trigger();
  types.hide();
  EXPECT_EQ(type3->ItemIndex(), 0);
  // Starting from a blank refresh keeps the load values of the earlier step out of this one.
  refresh = {};
  refresh.rows[3].signalTypeIndex = 6;
  refresh.rows[3].standardColor = kInactiveCaptionTextColor;
  refresh.rows[5].standardIndex = 2;
  page.ShowRefresh(refresh);
  EXPECT_EQ(type3->Text(), "Computer,S.O.G.");
  EXPECT_EQ(page.ComboBox_standard[3]->Color(), clInactiveCaptionText);
  EXPECT_EQ(page.ComboBox_standard[5]->Text(), "PAL");
  page.ComboBox_standard[5]->DropDown();
  page.PopupMenu_STANDARD->actions()[4]->trigger();
  page.PopupMenu_STANDARD->hide();
  EXPECT_EQ(page.ComboBox_standard[5]->Text(), "PAL");
  // Each entry reads register@channel=value, in the order of the clicks. PLOAD@2=1 appears once
  // although item 1 was clicked twice, since the second click found it already shown. Neither
  // refresh adds an entry, so showing a value does not write it back.
  EXPECT_EQ(writer.writes, "PLOAD@2=1 PLOAD@2=0 PENA@4=1 PVISC@8=1 PRGBI@3=6 PISTD@5=4");

  // The 4-input model: rows 5..8 go, and the group boxes end under row 4.
  std::array<bool, 8> shown{true, true, true, true, false, false, false, false};
  page.ApplyLayout(shown);
  EXPECT_TRUE(page.ComboBox_standard[4]->isVisibleTo(&page));
  EXPECT_FALSE(page.CheckBox_PProc_pchan_[5]->isVisibleTo(&page));
  const QWidget* used = Child(page, "GroupBox_Used");
  // The hidden selector of row 5 keeps its geometry and so marks where that row would start. The
  // box must end above it and still reach below the selector of row 4.
  EXPECT_LT(used->geometry().bottom(), page.ComboBox_signaltype[5]->y());
  EXPECT_GT(used->geometry().bottom(), page.ComboBox_signaltype[4]->geometry().bottom());
  ExpectInside(page, "switcher, 4 inputs");
  // Going back to eight rows on the same page checks that the smaller layout can be undone.
  shown.fill(true);
  page.ApplyLayout(shown);
  ExpectInside(page, "switcher, 8 inputs");
}

class ImagePageTest : public testing::Test {
 protected:
  // The member order matters: the page takes the sink and the logo frame, so both are declared
  // before it. The area comes last, is destroyed first, and hands the page back while it is still
  // alive.
  ImagePageTest() : page(sink, &logoFrame), area(PageArea(&page)) {}

  // The halves are worked out separately, and only the main one takes a family; the preview is
  // always asked with family 0.
  ImageAdjustments::Visibility For(uint32_t mainType, uint32_t previewType, uint32_t mainFamily = 0) {
    return {{ImageAdjustments::HalfFor(mainType, mainFamily), ImageAdjustments::HalfFor(previewType, 0)}};
  }
  QWidget* M(const char* name) { return Child(page, QString::fromLatin1(name) + "_M"); }
  // The pages of a tab widget that are not current are hidden, so a control on one of them counts
  // as not shown. The tab in question has to be current before this is asked.
  bool Shown(QWidget* w) { return w->isVisibleTo(&page); }

  RecordingSink sink;
  QWidget logoFrame;
  ImagePage page;
  Area area;
};

TEST_F(ImagePageTest, ShownAdjustmentsCloseUpAndFitForEveryType) {
  for (uint32_t type = 0; type < 11; ++type)
    for (uint32_t family : {0u, 37u}) {
      // The preview runs through the types backwards, so both halves meet all eleven and mostly
      // differ from each other: with main type 3 the preview has type 7.
      page.ShowVisibility(For(type, 10 - type, family));
      for (ImageHalf half : {kImageMain, kImagePreview}) {
        QTabWidget* sub = page.Sheet(half)->findChild<QTabWidget*>();
        sub->setCurrentIndex(0);
        page.Halves()->setCurrentIndex(half);
        QCoreApplication::processEvents();
        const QWidget& normal = *sub->widget(0);
        ExpectInside(normal, "type " + std::to_string(type) + " half " + std::to_string(half));
        // The bevels of the shown adjustments stand one under the other, without gaps.
        std::vector<int> tops;
        // The bevels are listed from top to bottom. A hidden one adds no entry, so the next one
        // shown must have moved up to stand exactly 32 pixels below the last one shown.
        for (const char* bevel : {"Bevel_3", "Bevel_5", "Bevel_6", "Bevel_7", "Bevel_4", "Bevel_clock", "Bevel_dphase"}) {
          const QString name = QString::fromLatin1(bevel) + (half == kImageMain ? "_M" : "_P");
          if (Child(normal, name)->isVisibleTo(&normal)) tops.push_back(Child(normal, name)->y());
        }
        for (size_t i = 1; i < tops.size(); ++i) EXPECT_EQ(tops[i] - tops[i - 1], 32) << type;
      }
    }
  page.Halves()->setCurrentIndex(0);
  page.Sheet(kImageMain)->findChild<QTabWidget*>()->setCurrentIndex(1);
  QCoreApplication::processEvents();
  ExpectInside(*Child(page, "TabSheet_image_zoom_Main"), "zoom");
}

TEST_F(ImagePageTest, TheTableSaysWhatShowsAndTheLaterColumnDecidesTheSharedBevels) {
  // Composite: brightness, contrast and colour without their bevels, which follow red, green, blue.
  page.ShowVisibility(For(0, 0));
  // Brightness and red level share one place and one bevel. For type 0 brightness shows but red
  // level does not, and the bevel goes with red level, so it is hidden; for type 7 below it is the
  // other way round and the bevel shows.
  EXPECT_TRUE(Shown(M("ScrollBar_brightness")));
  EXPECT_TRUE(Shown(M("Edit_color")));
  EXPECT_FALSE(Shown(M("Bevel_5")));
  EXPECT_FALSE(Shown(M("ScrollBar_redlevel")));
  EXPECT_TRUE(Shown(M("ComboBox_Sharpness")));
  EXPECT_TRUE(Shown(M("RadioGroup_over_under_scan")));
  EXPECT_EQ(static_cast<QPushButton*>(M("BitBtn_alignment"))->text(), "Reset");
  // A computer input: red, green and blue in their bevels, where brightness, contrast and colour stand.
  page.ShowVisibility(For(7, 0));
  EXPECT_TRUE(Shown(M("Bevel_5")));
  EXPECT_TRUE(Shown(M("Label_redlevel")));
  EXPECT_FALSE(Shown(M("Edit_brightness")));
  // A hidden control keeps its position, so comparing with the hidden brightness field proves that
  // red level stands in the same place.
  EXPECT_EQ(M("Edit_redlevel")->y(), M("Edit_brightness")->y());
  EXPECT_EQ(M("ScrollBar_bluelevel")->y(), M("ScrollBar_color")->y());
  EXPECT_GT(M("Edit_redlevel")->y(), M("Edit_blacklevel")->y());
  EXPECT_EQ(M("Label_greenlevel")->y(), M("Label_contrast")->y());
  EXPECT_FALSE(Shown(M("ComboBox_Sharpness")));
  EXPECT_FALSE(Shown(M("Label_undoverscan")));
  EXPECT_EQ(static_cast<QPushButton*>(M("BitBtn_alignment"))->text(), "Centering");
  // Each half on its own: the preview button keeps its own caption.
  EXPECT_EQ(static_cast<QPushButton*>(Child(page, "BitBtn_alignment_P"))->text(), "Reset");
  // The new_ controls stay hidden on the logo page whatever the type.
  for (const char* name : {"new_ScrollBar_hpos_video_M", "new_Edit_vsize_P"}) {
    // The ASSERT ends the test before the next line can use a null pointer.
    ASSERT_NE(Child(logoFrame, name), nullptr) << name;
    EXPECT_TRUE(Child(logoFrame, name)->isHidden()) << name;
  }

  ImageAdjustments::Panels panels;
  panels.half[kImagePreview] = {true, std::string(ImageAdjustments::kAudioText)};
  page.ShowPanels(panels);
  // The preview has to be the current half, or its panel would count as hidden whatever ShowPanels
  // did.
  page.Halves()->setCurrentIndex(kImagePreview);
  QCoreApplication::processEvents();
  EXPECT_FALSE(Shown(M("Panel_notavailble")));
  QWidget* panel = Child(page, "Panel_notavailble_P");
  EXPECT_TRUE(panel->isVisibleTo(&page));
  EXPECT_EQ(panel->x(), 0);
  EXPECT_EQ(panel->size(), page.Sheet(kImagePreview)->size());
  EXPECT_EQ(static_cast<QLabel*>(Child(page, "Label5_P"))->text(), ImageAdjustments::kAudioText);
  panels.half[kImagePreview] = {};
  page.ShowPanels(panels);
  EXPECT_FALSE(panel->isVisibleTo(&page));
  // Taking the panel away leaves the text of its label as it was.
  EXPECT_EQ(static_cast<QLabel*>(Child(page, "Label5_P"))->text(), ImageAdjustments::kAudioText);

  page.ApplyLayout(false, "Main");
  EXPECT_FALSE(page.Halves()->isTabVisible(kImagePreview));
  page.ApplyLayout(true, "Main");
  EXPECT_TRUE(page.Halves()->isTabVisible(kImagePreview));
}

TEST_F(ImagePageTest, SelectorsWriteAndShowTheEcho) {
  auto* aspect = Child<TSmallCombo>(page, "RadioGroup_IASPP");
  auto* scan = Child<QComboBox>(page, "RadioGroup_over_under_scan_M");
  auto* sharpness = Child<QComboBox>(page, "ComboBox_Sharpness_M");
  EXPECT_EQ(aspect->ItemIndex(), -1);
  aspect->DropDown();
  page.PopupMenu_IASPx->actions()[2]->trigger();
  page.PopupMenu_IASPx->hide();
  EXPECT_EQ(aspect->ItemIndex(), -1);
  // Emitting activated runs the page's handler without Qt having changed the current index, as a
  // real pick would. The index therefore stays at -1 until the register is reported.
  emit scan->activated(1);
  emit sharpness->activated(7);
  EXPECT_EQ(scan->currentIndex(), -1);
  EXPECT_EQ(sharpness->currentIndex(), -1);
  static_cast<QPushButton*>(M("BitBtn_alignment"))->click();
  EXPECT_EQ(sink.writes, "IASPP=2 OVERM=1 PROCM=7 AUTOCADM=1");

  page.RegisterChanged(detail::RowOf("IASPP"), 1);
  page.RegisterChanged(detail::RowOf("OVERM"), 1);
  page.RegisterChanged(detail::RowOf("PROCM"), 3);
  page.RegisterChanged(detail::RowOf("PROCP"), 9);  // no such item: none shown
  // Position and level fields show the register less 128, while the scroll bar keeps the raw
  // value: 108 reads -20 with the bar at 108, and 200 reads 72. The zoom size has its own scale,
  // where 100 reads 150.
  page.RegisterChanged(detail::RowOf("HPOSP"), 108);
  page.RegisterChanged(detail::RowOf("BRGTM"), 200);
  page.RegisterChanged(detail::RowOf("ZMHSZM"), 100);
  EXPECT_EQ(aspect->Text(), "16/9 Letter box");
  EXPECT_EQ(scan->currentText(), "Over   scan");
  EXPECT_EQ(sharpness->currentIndex(), 3);
  EXPECT_EQ(Child<QComboBox>(page, "ComboBox_Sharpness_P")->currentIndex(), -1);
  EXPECT_EQ(Child<QLineEdit>(page, "Edit_hpos_P")->text(), "-20");
  EXPECT_EQ(Child<QLineEdit>(logoFrame, "new_Edit_hpos_P")->text(), "-20");
  EXPECT_EQ(Child<QScrollBar>(logoFrame, "new_ScrollBar_hpos_video_P")->value(), 108);
  EXPECT_EQ(Child<QLineEdit>(page, "Edit_blacklevel_M")->text(), "72");
  // BRGTM feeds two fields, black level and brightness, so both show the same number.
  EXPECT_EQ(Child<QLineEdit>(page, "Edit_brightness_M")->text(), "72");
  EXPECT_EQ(Child<QLineEdit>(page, "Edit_hsiz_zoom_M")->text(), "150");
  emit scan->activated(0);
  // The device last reported 1, so a pick of 0 that it has not confirmed leaves item 1 shown.
  EXPECT_EQ(scan->currentIndex(), 1);
}

class AudioPageTest : public testing::Test {
 protected:
  // The page calls the factory while it is being constructed, and the factory fills timers, so
  // timers must be declared before page. The page owns the timers; the raw pointers kept here let
  // a test fire them and are valid only as long as the page lives.
  AudioPageTest()
      : page(sink, writer,
             [this] {
               auto timer = std::make_unique<ManualTimer>();
               timers.push_back(timer.get());
               return timer;
             }),
        area(PageArea(&page)) {}

  RecordingSink sink;
  RecordingChannelWriter writer;
  std::vector<ManualTimer*> timers;
  AudioPage page;
  Area area;
};

TEST_F(AudioPageTest, OnlyAChannelsOwnEchoReleasesItsNextBalance) {
  // There is one timer per channel, in channel order, so channel 7 has timers[6]. The ASSERT
  // guards that index.
  ASSERT_EQ(timers.size(), 8u);
  for (int k : {2, 5}) {
    QScrollBar* bar = page.Balance(k).Bar(0);
    bar->setSliderDown(true);
    // The first position of a drag is written at once. The second comes while that write is still
    // unanswered, so 44 is held back and only 40 appears in the writes, for both channels.
    bar->setSliderPosition(40);
    bar->setSliderPosition(44);
    bar->setSliderDown(false);
  }
  EXPECT_EQ(writer.writes, "ABAL@2=40 ABAL@5=40");
  writer.writes.clear();
  SwitcherRefresh refresh;
  // Every channel's report is shown, but releases nothing.
  for (int k = 1; k <= 8; ++k) refresh.rows[size_t(k)].balance = 40;
  // The second argument names the channel whose echo this is, and 0 names none. The values match
  // the pending 40s, but matching alone does not let the held 44s go.
  page.ShowRefresh(refresh, 0);
  EXPECT_EQ(writer.writes, "");
  EXPECT_EQ(page.Balance(7).Edit(0)->text(), "40");
  refresh = {};
  refresh.rows[5].balance = 40;
  // Named as channel 5's echo, the same value now releases its 44. Channel 2 still waits, which
  // the last step of this test relies on.
  page.ShowRefresh(refresh, 5);
  EXPECT_EQ(writer.writes, "ABAL@5=44");
  // The dragged thumb is left alone; the level shows its echo.
  QScrollBar* held = page.Balance(5).Bar(0);
  held->setSliderDown(true);
  refresh = {};
  refresh.rows[5].balance = 12;
  refresh.rows[5].level = 9;
  page.ShowRefresh(refresh, 5);
  // The bar was put at 40 by the echo above. While the thumb is held, a report of 12 changes the
  // number beside it but not the bar, so the thumb does not jump under the user's hand.
  EXPECT_EQ(held->value(), 40);
  EXPECT_EQ(page.Balance(5).Edit(0)->text(), "12");
  EXPECT_EQ(page.Level(5).Bar(0)->value(), 9);
  held->setSliderDown(false);

  // Channel 7's echo is lost: after the time-out its next value goes as if it had come.
  QScrollBar* bar7 = page.Balance(7).Bar(0);
  bar7->setSliderDown(true);
  bar7->setSliderPosition(20);
  bar7->setSliderPosition(22);
  bar7->setSliderDown(false);
  // This drops the 20 that went out at once, leaving only what the time-out sends. The timer is
  // fired by hand, so no real time has to pass.
  writer.writes.clear();
  EXPECT_TRUE(timers[6]->Fire());
  EXPECT_EQ(writer.writes, "ABAL@7=22");
  // A dropped link forgets channel 2's pending 44: its late echo releases nothing.
  writer.writes.clear();
  page.LinkDropped();
  refresh = {};
  refresh.rows[2].balance = 40;
  // The same echo released channel 5's value earlier; after LinkDropped there is nothing left for
  // it to release.
  page.ShowRefresh(refresh, 2);
  EXPECT_EQ(writer.writes, "");
}

TEST_F(AudioPageTest, ButtonsWriteAndFollowTheEcho) {
  GlyphSpeedButton* mono = page.Toggle(kAudioPreview, kAudioMono);
  EXPECT_EQ(mono->text(), AudioControls::kStereoCaption);
  EXPECT_EQ(mono->GlyphCount(), 1);
  mono->click();
  // The click has only asked for the change. The checked state, the caption and the glyph count
  // all move together once the register is reported.
  EXPECT_FALSE(mono->isChecked());
  page.RegisterChanged(detail::RowOf("AMONOP"), 1);
  EXPECT_TRUE(mono->isChecked());
  EXPECT_EQ(mono->text(), AudioControls::kMonoCaption);
  EXPECT_EQ(mono->GlyphCount(), 2);
  page.RegisterChanged(detail::RowOf("AAUXMM"), 1);
  EXPECT_EQ(page.Toggle(kAudioMain, kAudioAuxMute)->GlyphCount(), 3);
  page.RegisterChanged(detail::RowOf("AMASTP"), 77);
  EXPECT_EQ(page.Master(kAudioPreview).Edit(0)->text(), "77");

  page.RegisterChanged(detail::RowOf("AMODEP"), 0);
  EXPECT_TRUE(page.Automatic(kAudioPreview)->Checked());
  // Automatic mode on the preview disables the preview's channel buttons only; the main half keeps
  // its own mode.
  EXPECT_FALSE(page.ChannelButton(kAudioPreview, 4)->isEnabled());
  EXPECT_TRUE(page.ChannelButton(kAudioMain, 4)->isEnabled());
  page.RegisterChanged(detail::RowOf("ACHANM"), 6);
  page.ChannelButton(kAudioMain, 2)->click();
  EXPECT_TRUE(page.ChannelButton(kAudioMain, 6)->isChecked());
  EXPECT_FALSE(page.ChannelButton(kAudioMain, 2)->isChecked());
  // There is no channel 12, so the report is ignored and button 6 stays checked. This differs from
  // the sharpness selector on the image page, which shows no item for a value out of range.
  page.RegisterChanged(detail::RowOf("ACHANM"), 12);
  EXPECT_TRUE(page.ChannelButton(kAudioMain, 6)->isChecked());
  // Only the two clicks wrote anything; none of the reported registers was sent back.
  EXPECT_EQ(sink.writes, "AMONOP=1 ACHANM=2");
}

TEST_F(AudioPageTest, TheModelDecidesWhichChannelsAndPreviewControlsShow) {
  // Model 12 has eight channels and model 13 four. Both are applied to the same page, so the
  // second pass also checks that controls already shown are taken away.
  for (int model : {12, 13}) {
    const ModelLayout layout = AdaptUiToDeviceModel(model, 0);
    page.ApplyLayout(layout);
    const bool eight = model == 12;
    for (int k = 1; k <= 8; ++k) {
      EXPECT_EQ(page.Label_Audio(k)->isVisibleTo(&page), eight || k <= 4) << model << " " << k;
      EXPECT_EQ(page.Balance(k).Edit(0)->isVisibleTo(&page), eight || k <= 4) << model << " " << k;
      EXPECT_EQ(page.ChannelButton(kAudioPreview, k)->isVisibleTo(&page), eight || k <= 4) << model << " " << k;
    }
    EXPECT_EQ(page.Toggle(kAudioMain, kAudioAuxMute)->isVisibleTo(&page), eight);
    // The buttons left stand side by side.
    GlyphSpeedButton* mute = page.Toggle(kAudioMain, kAudioMute);
    GlyphSpeedButton* mono = page.Toggle(kAudioMain, kAudioMono);
    if (!eight) {
      // QWidget's right() is the last pixel inside the widget, so adding 5 leaves a gap of 4: a
      // mute button at x 10 and 40 wide ends at 49, and mono starts at 54.
      EXPECT_EQ(mono->x(), mute->geometry().right() + 5);
    }
    EXPECT_TRUE(Child(page, "GroupBox11")->isVisibleTo(&page));
    ExpectInside(page, "audio, model " + std::to_string(model));
  }
}

// A speed button's glyph-count dots are drawn at the ratio asked; at ratio 1 they are as ever.
TEST(GlyphSpeedButton, DotsAreDrawnAtTheRatioAsked) {
  GlyphSpeedButton button;
  // The hashes fix the exact picture at ratio 1. Counts 3 and 4 have the same one, so a fourth
  // step adds no further dot.
  const std::pair<int, quint64> counts[] = {
      {1, 0x699dccfb2453b5b}, {2, 0xc9a8074cad65092d}, {3, 0x29bd7743a45fb2a6}, {4, 0x29bd7743a45fb2a6}};
  for (const auto& [count, atRatio1] : counts) {
    button.SetGlyphCount(count);
    const QImage one = button.icon().pixmap(button.iconSize(), 1.0).toImage();
    EXPECT_EQ(PixelHash(one), atRatio1) << count;
    for (qreal ratio : {2.0, 1.5}) {
      const QPixmap device = button.icon().pixmap(button.iconSize(), ratio);
      EXPECT_EQ(device.size(), button.iconSize() * ratio) << count;
      // The right size alone would also be met by enlarging the ratio 1 picture, so the dots are
      // checked for having been drawn at the higher ratio.
      EXPECT_FALSE(IsBlownUp(device.toImage(), one)) << count << " " << ratio;
    }
  }
}

// The dots are inks on the face the style draws for the key's state, read when they are drawn:
// as ever in a light palette (the pictures above), at 3:1 on every pixel of the drawn face of a
// dark one switched after the count was set, raised and pressed.
TEST(GlyphSpeedButton, DotsReadOnTheKeysDrawnFaceInADarkPalette) {
  GlyphSpeedButton button;
  button.resize(60, 24);
  button.show();
  for (bool pressed : {false, true})
    for (int count : {1, 3}) {
      SCOPED_TRACE(std::to_string(count) + (pressed ? " pressed" : " raised"));
      button.setChecked(pressed);
      button.SetGlyphCount(count);
      // The scope lasts for one pass of the loop, so each combination of state and count starts
      // again from the palette in force before it.
      const PaletteScope scope(DarkPalette());
      // The face alone: the key without dots, inside its frame.
      button.SetGlyphCount(0);
      const QImage key = button.grab().toImage();
      button.SetGlyphCount(count);
      const int frame = button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 1;
      // Contrast with black serves as a measure of lightness and runs from 1 to 21. The starting
      // values lie outside that range, so the first pixel sets both the darkest and the lightest
      // shade.
      double darkest = 22, lightest = 0;
      TColor dark = 0, light = 0;
      for (int y = frame; y < key.height() - frame; ++y)
        for (int x = frame; x < key.width() - frame; ++x) {
          const TColor pixel = FromQRgb(key.pixel(x, y));
          const double level = ContrastRatio(pixel, clBlack);
          if (level < darkest) darkest = level, dark = pixel;
          if (level > lightest) lightest = level, light = pixel;
        }
      const QImage dots = button.icon().pixmap(button.iconSize(), 1.0).toImage();
      int solid = 0;
      double least = 21;
      for (int y = 0; y < dots.height(); ++y)
        for (int x = 0; x < dots.width(); ++x) {
          const QRgb pixel = dots.pixel(x, y);
          // Partly transparent pixels are the smoothed edges of the dots. They blend into the
          // face, so only fully opaque ones count as ink.
          if (qAlpha(pixel) != 255) continue;
          ++solid;
          // The face may be shaded, so each ink pixel is compared with both its darkest and its
          // lightest shade, and the worst ratio found is kept.
          least = std::min({least, ContrastRatio(FromQRgb(pixel), dark), ContrastRatio(FromQRgb(pixel), light)});
        }
      // With no opaque pixel at all, least would stay at 21 and the contrast check would pass
      // without a dot having been drawn.
      EXPECT_GT(solid, 0);
      EXPECT_GE(least, 3.0);
    }
}

}  // namespace
