// The transitions page off screen with a recording sink: what its controls write and what the
// echoes show.
#include <gtest/gtest.h>

#include <QAction>
#include <tuple>
#include <vector>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QToolButton>

#include "mainwindow/pages/EffectRules.h"
#include "mainwindow/pages/TransitionPage.h"
#include "mainwindow/DeviceIdentity.h"
#include "mainwindow/tests/LibraryInput.h"
#include "mainwindow/tests/RecordingSinks.h"
#include "widgets/core/OWDGraphicLabel.h"
#include "widgets/core/OWDRadioGroup.h"
#include "widgets/editors/OWDTrackBar.h"
#include "widgets/editors/OWDSpinEdit.h"
#include "windows/tests/PictureRatio.h"

namespace {

class TransitionPageTest : public ::testing::Test {
 protected:
  TransitionPageTest() {
    page.AdoptEffectPanel(&panel, QRect(0, 0, 32, 32), {new QWidget(&panel), new QWidget(&panel)});
    page.RecordFadeFrameChoices();
  }
  void Set(const char* property, uint32_t value) { sink.values[detail::RowOf(property)] = value; }
  std::string Take() { return std::exchange(sink.writes, {}); }

  RecordingSink sink;
  EffectRules effects{sink};
  TransitionRules rules{sink, effects};
  QWidget host;
  QWidget panel;
  TransitionPage page{rules, &host};
};

TEST_F(TransitionPageTest, ControlsCarryTheirNames) {
  for (const char* name : {"ScrollBar_Tbar", "Label_Tbar", "BitBtn_DownTransition"})
    EXPECT_NE(host.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
  for (const char* name : {"OWDRadioGroup_SwitchEffects", "OWDGraphicLabel_Transition", "Panel_Transition_CacheFrame1",
                           "Label_FadeFrame4", "Panel_Transition_CacheFCleanFade", "PopupMenu_SwitchEffect"})
    EXPECT_NE(page.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
  for (const char* name : {"Image_animation_effect", "SpinEdit_Animation_Effect_Open", "Edit_Animation_Effect_Close"})
    EXPECT_NE(panel.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
  EXPECT_EQ(page.Autotake_On->objectName(), QStringLiteral("Autotake_On"));
  EXPECT_EQ(page.OWDGraphicLabel_Transition->Hint(), QStringLiteral("Click to choose fade color"));
  for (int half = 0; half < 2; ++half) {
    TOWDSpinEdit* spin = page.SpinEdit_Animation_Effect[size_t(half)];
    EXPECT_EQ(spin->objectName(), half ? "SpinEdit_Animation_Effect_Close" : "SpinEdit_Animation_Effect_Open");
    EXPECT_EQ(spin->MaxValue(), 255);
    EXPECT_EQ(spin->Bevel().Mode(), bmWindows);
    EXPECT_EQ(spin->Caret().BlinkRate(), 530);
    EXPECT_TRUE(spin->AutoSelect());
    EXPECT_EQ(spin->CustomButtons().Count(), 0);
    EXPECT_EQ(spin->toolTip(), QStringLiteral("Press enter to validate"));
  }
}

// The spin edit's own steps write the duration and redraw the edit above it.
TEST_F(TransitionPageTest, DurationSpinStepsWriteAndShowTheSeconds) {
  TOWDSpinEdit* spin = page.SpinEdit_Animation_Effect[1];
  spin->SetValue(20);
  EXPECT_EQ(Take(), "EFFCLSDUR=20");
  QTest::keyClick(spin, Qt::Key_Up);
  EXPECT_EQ(Take(), "EFFCLSDUR=21");
  EXPECT_EQ(page.Edit_Animation_Effect[1]->text(), QStringLiteral("2.1s"));
  page.ShowAnimationDurations(0, 21);
  EXPECT_EQ(Take(), "");
}

// The written values, in order.
std::vector<int> TbarWrites(const std::string& writes) {
  std::vector<int> values;
  for (size_t at = writes.find("TBARPO="); at != std::string::npos; at = writes.find("TBARPO=", at + 1))
    values.push_back(std::stoi(writes.substr(at + 7)));
  return values;
}

TEST_F(TransitionPageTest, TbarDragsAndKeysWriteEachNewPositionOnce) {
  host.resize(200, 420);
  page.PlaceBesideKeys(QRect(0, 10, 100, 300), QRect(0, 340, 100, 40));
  host.show();
  TOWDTrackBar* bar = page.ScrollBar_Tbar;
  EXPECT_FALSE(bar->GetCtlXP());
  EXPECT_EQ(bar->Position(), 0);
  // The minimum at the bottom: up the track to the top, then back down.
  library_input::DragTbar(bar, {255, 0});
  const std::vector<int> written = TbarWrites(Take());
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(std::count(written.begin(), written.end(), 255), 1);
  EXPECT_EQ(written.back(), 0);
  for (size_t i = 1; i < written.size(); ++i) EXPECT_NE(written[i], written[i - 1]) << i;
  EXPECT_EQ(bar->Position(), 0);
  // The device's report moves nothing; the next value still goes out.
  Set("TBARPO", 0);
  rules.TbarEchoed();
  QTest::keyClick(bar, Qt::Key_Up);
  EXPECT_EQ(Take(), "TBARPO=1");
  QTest::keyClick(bar, Qt::Key_PageUp);
  EXPECT_EQ(Take(), "TBARPO=2");
  QTest::keyClick(bar, Qt::Key_Down);
  EXPECT_EQ(Take(), "TBARPO=1");
  EXPECT_EQ(bar->Position(), 1);
}

TEST_F(TransitionPageTest, TbarThumbBlinksAndFollowsTheModel) {
  TOWDTrackBar* bar = page.ScrollBar_Tbar;
  page.ShowTbarThumb(true);
  EXPECT_EQ(bar->ThumbColor(), clBlue);
  page.ShowTbarThumb(false);
  EXPECT_EQ(bar->ThumbColor(), clBtnFace);
  for (int model : {12, 13}) {
    page.ApplyLayout(AdaptUiToDeviceModel(model, 0));
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_EQ(bar->ThumbStyle(), tsStandard);
    EXPECT_EQ(bar->TrackFillObject().Style(), sfGradient);
  }
  ModelLayout layout = AdaptUiToDeviceModel(12, 0);
  layout.tbarEnabled = false;
  page.ApplyLayout(layout);
  EXPECT_FALSE(bar->isEnabled());
  EXPECT_EQ(bar->ThumbStyle(), tsCustom);
  EXPECT_EQ(bar->TrackFillObject().Style(), sfBrush);
}

TEST_F(TransitionPageTest, SwitchEffectPicksAndTheEcho) {
  TOWDRadioGroup* group = page.OWDRadioGroup_SwitchEffects;
  host.show();
  page.show();
  EXPECT_EQ(group->ItemIndex(), 0);
  library_input::ClickGlyph(group->Buttons(13));
  EXPECT_EQ(Take(), "EFFSW=3");
  // The group waits for the device.
  EXPECT_EQ(group->ItemIndex(), 0);
  library_input::ClickGlyph(group->Buttons(0));  // the item shown: nothing
  EXPECT_EQ(Take(), "");
  page.SwitchMenuItems[TransitionRules::kCleancutfromvideo]->trigger();
  EXPECT_EQ(Take(), "EFFSW=6");
  Set("EFFSW", 3);
  page.ShowSwitchEffect();
  EXPECT_EQ(group->ItemIndex(), 13);
  EXPECT_TRUE(page.SwitchMenuItems[TransitionRules::kFadeFrameMain]->isChecked());
  EXPECT_TRUE(page.SwitchMenuItems[TransitionRules::kFadeframe2]->isChecked());
  EXPECT_TRUE(page.ScrollBar_frame2_fade_duration->isEnabled());
  // Names on the fade-frame choices: the group rebuilds them and keeps its item.
  page.ShowFadeFrameChoices({"Fade frame n\xB0" "1 (Sky)", "Fade frame n\xB0" "2 (Logo wall)", "Fade frame n\xB0" "3",
                             "Fade frame n\xB0" "4"});
  EXPECT_EQ(group->Buttons(13)->Caption(), QStringLiteral("Fade frame n\u00B02 (Logo wall)"));
  EXPECT_EQ(group->ItemIndex(), 13);
  EXPECT_TRUE(group->Buttons(13)->GetChecked());
  EXPECT_TRUE(group->Buttons(1)->isHidden());
  Set("EFFSW", 6);
  page.ShowSwitchEffect();
  EXPECT_FALSE(page.ScrollBar_frame2_fade_duration->isEnabled());
  EXPECT_FALSE(page.SwitchMenuItems[TransitionRules::kFadeFrameMain]->isChecked());
  // A blank item writes nothing.
  group->Buttons(1)->show();
  library_input::ClickGlyph(group->Buttons(1));
  EXPECT_EQ(Take(), "");
}

TEST_F(TransitionPageTest, AutotakeMarkFollowsTheEchoOnly) {
  page.Autotake_On->trigger();
  EXPECT_EQ(Take(), "TAKEAUTO=1");
  EXPECT_TRUE(page.Autotake_Off->isChecked());  // the device has not answered
  Set("TAKEAUTO", 1);
  page.ShowAutotake();
  EXPECT_TRUE(page.Autotake_On->isChecked());
}

TEST_F(TransitionPageTest, FadeColourLabelOpensTheDialogAndWritesBlueFirst) {
  Set("BCFRED", 1);
  Set("BCFGREEN", 2);
  Set("BCFBLUE", 3);
  uint32_t offered = 0;
  page.ChooseColor = [&](uint32_t color) {
    offered = color;
    return color;  // Cancel
  };
  library_input::Click(page.OWDGraphicLabel_Transition);
  EXPECT_EQ(offered, 0x030201u);
  EXPECT_EQ(Take(), "BCFBLUE=3 BCFGREEN=2 BCFRED=1");
}

TEST_F(TransitionPageTest, DurationEditTakesEnterAndRestoresRefusals) {
  QLineEdit* edit = page.Edit_Animation_Effect[0];
  TOWDSpinEdit* spin = page.SpinEdit_Animation_Effect[0];
  for (const char* text : {"2.5s", "2,5"}) {
    spin->SetValue(0);
    Take();
    edit->setText(QString::fromLatin1(text));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(spin->Value(), 25) << text;
    EXPECT_EQ(Take(), "EFFOPNDUR=25") << text;
  }
  for (const char* text : {"30", "2.55", "abc"}) {
    edit->setText(QString::fromLatin1(text));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(spin->Value(), 25) << text;
    EXPECT_EQ(edit->text(), QStringLiteral("2.5s")) << text;
    EXPECT_EQ(Take(), "") << text;
  }
}

TEST_F(TransitionPageTest, DownTransitionKeyFollowsTheReference) {
  effects.EffectSlots().EFFECT[2] = 0;
  page.UpdateDownTransitionButton(2, 11, 0, 3, 4);
  EXPECT_FALSE(page.BitBtn_DownTransition->isEnabled());
  page.UpdateDownTransitionButton(2, 0, 0, 3, 4);
  EXPECT_TRUE(page.BitBtn_DownTransition->isEnabled());
  Set("EFFON", 1);
  page.UpdateDownTransitionButton(2, 11, 0, 3, 4);
  EXPECT_TRUE(page.BitBtn_DownTransition->isEnabled());
}

TEST_F(TransitionPageTest, PreviewShowsTheStripFrames) {
  page.strip = QImage(EffectAnimation::kFrames * EffectAnimation::kFrameSize, EffectAnimation::kFrameSize,
                      QImage::Format_RGB32);
  page.strip.fill(Qt::white);
  // Frame 132 black: the first step of closing animation 4.
  for (int y = 0; y < 64; ++y)
    for (int x = 132 * 64; x < 133 * 64; ++x) page.strip.setPixel(x, y, qRgb(0, 0, 0));
  page.SetAnimation(1, 5, 4);
  page.DrawEffectAnimationFrame();
  const QImage shown = page.Image_animation_effect->pixmap().toImage();
  EXPECT_EQ(shown.pixel(10, 10), qRgb(0, 0, 0));
  page.DrawEffectAnimationFrame();
  EXPECT_EQ(page.Image_animation_effect->pixmap().toImage().pixel(10, 10), qRgb(255, 255, 255));
}

// The program's own frames are drawn at the ratio the preview is painted at: at 2 the 32-pixel
// preview shows the 64-pixel frame's own pixels, at 1.5 the frame drawn at 48 rather than a
// smoothed shrink, and at 1 the label's shrunk frame as before.
TEST_F(TransitionPageTest, DrawnFramesArePaintedAtTheDeviceRatio) {
  page.SetAnimation(4, 5, 4);  // set B: closing 4 plays 531, 532, ...
  DrawnPictureLabel* preview = nullptr;
  int sharper = 0;  // frames a blown-up preview would show coarser
  for (int frame = 531; frame < 531 + 16; ++frame) {
    page.DrawEffectAnimationFrame();
    preview = page.Image_animation_effect;
    const QImage drawn = EffectAnimation::DrawFrame(frame);
    QLabel plain;
    plain.setScaledContents(true);
    plain.setPixmap(QPixmap::fromImage(drawn));
    plain.resize(preview->size());
    const QImage one = RenderAt(*preview, 1);
    EXPECT_EQ(one, RenderAt(plain, 1)) << frame;
    const QImage two = RenderAt(*preview, 2);
    EXPECT_EQ(two.convertToFormat(QImage::Format_RGB32), drawn) << frame;
    sharper += !IsBlownUp(two, one);
    QImage at48(48, 48, QImage::Format_RGB32);
    {
      QPainter p(&at48);
      p.scale(0.75, 0.75);
      EffectAnimation::PaintFrame(p, frame);
    }
    EXPECT_EQ(RenderAt(*preview, 1.5).convertToFormat(QImage::Format_RGB32), at48) << frame;
    EXPECT_EQ(RenderAt(*preview, 1), one) << frame;
  }
  EXPECT_GT(sharper, 0);
}

// Without "AnimationEffects.bmp" the preview shows the program's own strip, each frame drawn
// when first shown: the same pixels as that frame's cell of the whole strip.
TEST_F(TransitionPageTest, PreviewDrawsItsOwnFramesWhenShown) {
  ASSERT_TRUE(page.strip.isNull());
  const QImage whole = EffectAnimation::DrawStrip();
  const int size = EffectAnimation::kFrameSize;
  for (int frame = 0; frame < EffectAnimation::kFrames; ++frame)
    ASSERT_EQ(EffectAnimation::DrawFrame(frame), whole.copy(frame * size, 0, size, size)) << frame;
  QImage white(size, size, QImage::Format_RGB32);
  white.fill(Qt::white);
  EXPECT_EQ(EffectAnimation::DrawFrame(EffectAnimation::kFrames), white);

  page.SetAnimation(4, 5, 4);  // set B: closing 4 plays 531, 532, ...
  for (int frame : {531, 532}) {
    page.DrawEffectAnimationFrame();
    EXPECT_EQ(page.Image_animation_effect->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              whole.copy(frame * size, 0, size, size))
        << frame;
  }
  EXPECT_NE(whole.copy(531 * size, 0, size, size), white);
}

// The effect panel's call opens the manual window through the framing host's right-button
// press, and closes an open one when the selected key is not a PiP.
TEST_F(TransitionPageTest, ManualFramingGoesThroughTheFramingHost) {
  struct Manual : IEffectFraming {
    bool ManualFramingVisible() const override { return visible; }
    void CloseManualFraming() override { visible = false; }
    bool visible = false;
  } manual;
  std::vector<std::tuple<ShiftState, int, int>> presses;
  page.ShowManualFraming(true);  // nothing bound yet
  page.ManualFraming = &manual;
  page.CadragePIP1MouseDown = [&](ShiftState shift, int x, int y) {
    presses.emplace_back(shift, x, y);
    manual.visible = true;
  };
  effects.KeyClicked(9);
  effects.EffectSlots().EFFECT[9] = kEffectPip;
  page.ShowManualFraming(true);
  EXPECT_EQ(presses, (std::vector<std::tuple<ShiftState, int, int>>{{framing_shift::fsRight, 0, 0}}));
  page.ShowManualFraming(false);
  EXPECT_TRUE(manual.visible);
  effects.EffectSlots().EFFECT[9] = kEffectFade;
  page.ShowManualFraming(false);
  EXPECT_FALSE(manual.visible);
  EXPECT_EQ(presses.size(), 1u);
}

// The covers of unavailable choices are opaque in the group's own face, whatever the palette,
// and show their text in the group's font colour: nothing of the covered button shows.
TEST_F(TransitionPageTest, CoversHideTheirChoiceInTheGroupsFace) {
  TOWDRadioGroup* group = page.OWDRadioGroup_SwitchEffects;
  const TColor face = RGB(30, 160, 90), ink = RGB(120, 20, 200);
  group->SetColor(face);
  group->Font().SetColor(ink);
  page.show();
  std::vector<QWidget*> covers(page.Panel_Transition_CacheFrame.begin(), page.Panel_Transition_CacheFrame.end());
  covers.push_back(page.Panel_Transition_CacheFCleanFade);
  for (QWidget* cover : covers) cover->show();
  const QImage shot = group->grab().toImage().convertToFormat(QImage::Format_RGB32);
  for (QWidget* cover : covers) {
    const QRect place = cover->geometry();
    ASSERT_FALSE(place.isEmpty()) << cover->objectName().toStdString();
    int text = 0;
    for (int y = place.top(); y <= place.bottom(); ++y)
      for (int x = place.left(); x <= place.right(); ++x) {
        const TColor pixel = FromQRgb(shot.pixel(x, y));
        // The glyph's place, left of the text, is all face.
        if (x < place.left() + 16) {
          ASSERT_EQ(pixel, face) << cover->objectName().toStdString() << " " << x << "," << y;
        }
        ASSERT_TRUE(pixel == face || pixel == ink) << cover->objectName().toStdString() << " " << x << "," << y;
        text += pixel == ink;
      }
    // The fade-frame covers say "(Empty)"; the clean-fade one is blank.
    if (cover == page.Panel_Transition_CacheFCleanFade)
      EXPECT_EQ(text, 0);
    else
      EXPECT_GT(text, 0) << cover->objectName().toStdString();
  }
}

// With the clean-fade option, "Fade Frame" and "Clean Fade" read as two captions: each on a line
// of its own, clear of the duration's caption below.
TEST_F(TransitionPageTest, FadeFrameAndCleanFadeStandOnLinesOfTheirOwn) {
  OptionPanels panels;
  panels.cleanFadeCoverShown = false;
  panels.cleanFadeShown = true;
  page.ShowOptionPanels(panels);
  page.show();
  // Where a label's text stands in the page.
  auto text = [](const QLabel* label) {
    const QFontMetrics fm(label->font());
    const QSize size(fm.horizontalAdvance(label->text()), fm.height());
    return QStyle::alignedRect(label->layoutDirection(), label->alignment(), size, label->contentsRect())
        .translated(label->pos());
  };
  const QLabel* fadeFrame = page.Label_FadeFrame;
  const QLabel* cleanFade = page.Label_CleanFade;
  const QLabel* duration = page.findChild<QLabel*>(QStringLiteral("Label10"));
  ASSERT_NE(duration, nullptr);
  for (const QLabel* label : {fadeFrame, cleanFade, duration}) {
    ASSERT_TRUE(label->isVisible()) << label->objectName().toStdString();
    EXPECT_TRUE(page.rect().contains(text(label))) << label->objectName().toStdString();
  }
  auto sameLine = [](QRect a, QRect b) { return a.top() <= b.bottom() && b.top() <= a.bottom(); };
  EXPECT_FALSE(sameLine(text(fadeFrame), text(cleanFade)));
  EXPECT_LT(text(fadeFrame).bottom(), text(cleanFade).top());
  EXPECT_FALSE(text(cleanFade).intersects(text(duration)));
}

}  // namespace
