// The effect panel page with a recording sink: what its controls store and write, and what the
// rules' view shows on it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>

#include "mainwindow/DeviceIdentity.h"
#include "mainwindow/pages/EffectPage.h"
#include "mainwindow/tests/LibraryInput.h"
#include "widgets/core/OWDCheckBox.h"
#include "widgets/core/OWDRadioGroup.h"
#include "mainwindow/pages/TransitionPage.h"
#include "mainwindow/tests/RecordingSinks.h"
#include "windows/GestionSlide.h"
#include "windows/PiPFramingWindows.h"

namespace {

// Checks the effect page in both directions, then its layout. An edit, bar or button stores into
// the selected key's slot in EffectRules, and a gate in the rules decides whether the value also
// goes out to the sink; tests tell the two apart by comparing the Slots tables with sink.writes.
// The other way, Report plants a register value and passes the rules' answer to page.Apply. A last
// test outside the fixture joins the page with TransitionPage and the framing host, and walks the
// widget tree for controls that overlap or stick out.
class EffectPageTest : public ::testing::Test {
 protected:
  EffectPageTest() {
    // Outcomes without a warning are dropped, so an empty list means that no input was answered
    // with one.
    page.OnOutcome = [this](const EffectOutcome& outcome) {
      if (!outcome.warning.empty()) warnings.push_back(outcome.warning);
    };
  }

  void Set(const char* property, uint32_t value) { sink.values[detail::RowOf(property)] = value; }
  // A device echo, as the window forwards it.
  void Report(const char* property, uint32_t value) {
    // RegisterChanged gets only the row, not the value, so the value must be in the sink before
    // the call.
    Set(property, value);
    page.Apply(rules.RegisterChanged(detail::RowOf(property)));
  }
  template <typename T>
  T* Find(const char* name) {
    return page.findChild<T*>(QString::fromLatin1(name));
  }
  // setText emits no returnPressed, so the signal is raised by hand to commit the text as the
  // Enter key would.
  void Type(const char* edit, const char* text) {
    QLineEdit* e = Find<QLineEdit>(edit);
    e->setText(QString::fromLatin1(text));
    emit e->returnPressed();
  }
  // User effect 8 runs on the device.
  void RunUserEffect8() {
    rules.KeyClicked(8);  // downloaded while nothing runs
    // Set only changes the sink's values and sends no echo, so the rules are not told of the
    // change as Report would tell them.
    Set("EFFBTN", 7);
    Set("EFFINDEX", 7);
    Set("EFFON", 1);
    page.Show();
  }
  // Show brings the new slot's values to the controls, and the writes made by the click are
  // dropped, so that a test sees only what its own input writes.
  void Select(int key) {
    rules.KeyClicked(key);
    page.Show();
    sink.writes.clear();
  }

  RecordingSink sink;
  EffectRules rules{sink};
  EffectPage page{rules, sink};
  std::vector<std::string> warnings;
};

TEST_F(EffectPageTest, ThePanelCarriesItsNames) {
  EXPECT_EQ(page.objectName(), QStringLiteral("TabSheet_transition"));
  for (const char* name : {"Panel_Effects", "GroupBox_Mask", "GroupBox_PIP", "ScrollBar_duree", "Edit_duree",
                           "SpeedButton_holding", "Button_1s", "Button_3s", "Button_5s", "SpeedButton_size",
                           "SpeedButton_1pour1_Horizontal", "SpeedButton_1pour1_Vertical",
                           "OWD_RadioGroup_Option_effect_courant", "CheckBox_EdgeSmooth", "RadioGroup_TitleFade",
                           "BitBtn_reset_effet", "StaticText_nro_effect"})
    EXPECT_NE(Find<QWidget>(name), nullptr) << name;
  for (const EffectTrioDescription& d : EffectTrios) {
    EXPECT_NE(Find<QScrollBar>(d.bar), nullptr) << d.bar;
    EXPECT_NE(Find<QLineEdit>(d.edit), nullptr) << d.edit;
  }
  for (const auto& column : EffectCapabilityControls)
    for (const char* name : column)
      if (name) {
        EXPECT_NE(Find<QWidget>(name), nullptr) << name;
      }
  for (int n = 0; n < kAnimationChoices; ++n) {
    QRadioButton* open = Find<QRadioButton>(qPrintable(QStringLiteral("RadioButton_Open%1").arg(n)));
    QRadioButton* close = Find<QRadioButton>(qPrintable(QStringLiteral("RadioButton_Close%1").arg(n)));
    ASSERT_NE(open, nullptr) << n;
    ASSERT_NE(close, nullptr) << n;
    EXPECT_EQ(open->property("Tag").toInt(), n);
    EXPECT_EQ(close->property("Tag").toInt(), CloseChoiceTag(n));
    // Only the values 0 and 1 show in their groups.
    EXPECT_EQ(open->isVisibleTo(open->parentWidget()), n < 2) << n;
    EXPECT_EQ(close->isVisibleTo(close->parentWidget()), n < 2) << n;
  }
  EXPECT_EQ(Find<QRadioButton>("RadioButton_Close2")->text(), QStringLiteral("Slide to Left"));
  // A single ampersand in a button text marks a shortcut key, so it is doubled to show one.
  EXPECT_EQ(Find<QRadioButton>("RadioButton_Open14")->text(), QStringLiteral("Wipe H && V to Center"));
  EXPECT_FALSE(page.StaticText_nro_effect->isVisibleTo(&page));
  EXPECT_TRUE(sink.writes.empty());
}

// Every edit is at least as high as the window layout has it, and high enough for its text.
TEST_F(EffectPageTest, EditsAreHighEnoughForTheirFont) {
  EXPECT_GE(page.Edit_duree->height(), 18);
  EXPECT_GE(page.Edit_duree->height(), page.Edit_duree->minimumSizeHint().height());
  for (QLineEdit* edit : page.edits) {
    EXPECT_GE(edit->height(), 16) << edit->objectName().toStdString();
    EXPECT_GE(edit->height(), edit->minimumSizeHint().height()) << edit->objectName().toStdString();
  }
  // A larger font: the next refresh measures again.
  QFont large = page.font();
  large.setPixelSize(30);
  page.setFont(large);
  page.Show(false);
  EXPECT_GE(page.Edit_duree->height(), page.Edit_duree->minimumSizeHint().height());
  // The hint check alone would also pass if the new font never reached the edit, since both sizes
  // would stay small together; this line rules that out.
  EXPECT_GT(page.Edit_duree->height(), 30);
  for (QLineEdit* edit : page.edits)
    EXPECT_GE(edit->height(), edit->minimumSizeHint().height()) << edit->objectName().toStdString();
}

// Every window and picture pair stores in the selected slot and writes its own register, through
// the gate: nothing while another user effect runs.
TEST_F(EffectPageTest, TrioEditsAndBarsGoThroughTheGateToTheirRegister) {
  // The table is a pointer to a member, read below as rules.Slots().*c.table, so one loop can
  // check the stored value for each pair. The intensity and the horizontal mask position share
  // EFFPE.
  struct Case {
    EffectTrio trio;
    const char* property;
    EffectSlotTables::Table EffectSlotTables::*table;
  };
  const Case cases[] = {
      {kTrioHorizontalPosition, "EFFPA", &EffectSlotTables::EFFPA},
      {kTrioVerticalPosition, "EFFPB", &EffectSlotTables::EFFPB},
      {kTrioHorizontalSize, "EFFPC", &EffectSlotTables::EFFPC},
      {kTrioVerticalSize, "EFFPD", &EffectSlotTables::EFFPD},
      {kTrioMaskHorizontalPosition, "EFFPE", &EffectSlotTables::EFFPE},
      {kTrioMaskVerticalPosition, "EFFPF", &EffectSlotTables::EFFPF},
      {kTrioMaskHorizontalSize, "EFFPG", &EffectSlotTables::EFFPG},
      {kTrioMaskVerticalSize, "EFFPH", &EffectSlotTables::EFFPH},
      {kTrioIntensity, "EFFPE", &EffectSlotTables::EFFPE},  // the intensity, not the picture height
  };
  RunUserEffect8();
  for (const Case& c : cases) {
    const EffectTrioDescription& d = EffectTrios[size_t(c.trio)];
    SCOPED_TRACE(d.edit);
    Select(9);  // another user key: stored only
    Type(d.edit, "77");
    EXPECT_EQ((rules.Slots().*c.table)[9], 77);
    EXPECT_EQ(sink.writes, "");
    // triggerAction moves the bar as an operator's click on its arrow would, here from the typed
    // 77 to 78, which also shows that the edit had moved the bar.
    page.bars[size_t(c.trio)]->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ((rules.Slots().*c.table)[9], 78);
    EXPECT_EQ(sink.writes, "");

    Select(8);  // the running one: written
    Type(d.edit, "300");  // brought into the bar's range
    // 300 is limited to 255 before it is stored; cut to eight bits it would have become 44.
    EXPECT_EQ((rules.Slots().*c.table)[8], 255);
    EXPECT_EQ(sink.writes, std::string(c.property) + "=255");
    EXPECT_EQ(page.edits[size_t(c.trio)]->text(), QStringLiteral("255"));
    sink.writes.clear();
    page.bars[size_t(c.trio)]->triggerAction(QAbstractSlider::SliderPageStepSub);
    const int32_t stepped = 255 - d.largeStep;
    EXPECT_EQ(sink.writes, std::string(c.property) + "=" + std::to_string(stepped));
    EXPECT_EQ(page.edits[size_t(c.trio)]->text(), QString::number(stepped));
  }
  EXPECT_TRUE(warnings.empty());

  // A text that is no number is refused in words, and nothing is stored or written.
  Select(8);
  Type("Edit_Vertical_position", "12a");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("12a"), std::string::npos);
  EXPECT_EQ(sink.writes, "");
  EXPECT_EQ(page.edits[kTrioVerticalPosition]->text(), QStringLiteral("12a"));  // kept for correcting
}

TEST_F(EffectPageTest, DurationControlsStoreAndWriteThroughTheGate) {
  // A Cut hides the duration controls, so slot 9 gets a type that has them before it is selected.
  rules.EffectSlots().EFFECT[9] = kEffectTitle;
  RunUserEffect8();
  Select(9);
  Type("Edit_duree", "2,5 s");
  page.durationButtons[1]->click();  // 3 s
  page.SpeedButton_holding->click();
  // Holding is stored as 255 in the duration itself. The second click brings back 30, the 3 s
  // picked before, so the earlier duration has to be kept elsewhere meanwhile.
  EXPECT_EQ(rules.Slots().EFFDUR[9], 255);
  EXPECT_FALSE(page.ScrollBar_duree->isEnabled());
  page.SpeedButton_holding->click();
  EXPECT_EQ(rules.Slots().EFFDUR[9], 30);
  EXPECT_EQ(sink.writes, "");
  EXPECT_EQ(page.Edit_duree->text(), QStringLiteral("3s"));

  Select(8);
  Type("Edit_duree", "2.5s");
  EXPECT_EQ(sink.writes, "EFFDUR=25");
  EXPECT_EQ(page.ScrollBar_duree->value(), 25);
  sink.writes.clear();
  Set("EFFDUR", 25);
  // A number without a unit counts as seconds, so 30 means 30 s, or 300 tenths, and not the 3 s
  // that 30 tenths would be.
  Type("Edit_duree", "30");  // out of range: the current duration again, at once and on the wire
  EXPECT_EQ(page.Edit_duree->text(), QStringLiteral("2.5s"));
  EXPECT_EQ(sink.writes, "EFFDUR=25");
  EXPECT_EQ(rules.Slots().EFFDUR[8], 25);
  // Once the device confirms the key, the running key's duration cannot be edited.
  Report("EFFINDEX", 7);
  EXPECT_FALSE(page.SpeedButton_holding->isEnabled());
  EXPECT_FALSE(page.ScrollBar_duree->isEnabled());
  EXPECT_FALSE(page.Edit_duree->isEnabled());
  EXPECT_FALSE(page.durationButtons[0]->isEnabled());
}

TEST_F(EffectPageTest, ChoiceButtonsPickTheOpeningAndClosingAnimation) {
  rules.EffectSlots().EFFECT[8] = kEffectTitle;
  rules.EffectSlots().EFFECT[9] = kEffectTitle;
  RunUserEffect8();
  Select(8);
  QRadioButton* fadeIn = Find<QRadioButton>("RadioButton_Open1");
  QRadioButton* fadeOut = Find<QRadioButton>("RadioButton_Close1");
  ASSERT_TRUE(fadeIn->isEnabled());
  fadeIn->click();
  fadeOut->click();
  EXPECT_EQ(sink.writes, "EFFOPEN=1 EFFCLOSE=1");
  EXPECT_EQ(rules.Slots().EFFOPEN[8], 1);
  EXPECT_EQ(rules.Slots().EFFCLOSE[8], 1);

  Select(9);  // its own slot: Cut In and Cut Out again, stored only
  EXPECT_TRUE(Find<QRadioButton>("RadioButton_Open0")->isChecked());
  EXPECT_FALSE(fadeIn->isChecked());
  fadeOut->click();
  EXPECT_EQ(sink.writes, "");
  EXPECT_EQ(rules.Slots().EFFCLOSE[9], 1);
  EXPECT_TRUE(fadeOut->isChecked());
}

TEST_F(EffectPageTest, TheViewShowsEachTypesControlsAndTheSlotsState) {
  Set("EFFINDEX", 7);
  rules.EffectSlots().EFFECT[9] = kEffectCut;
  Select(9);
  // The page itself is never shown in this fixture, so visibility is asked relative to the page.
  auto shown = [this](const char* name) { return Find<QWidget>(name)->isVisibleTo(&page); };
  EXPECT_FALSE(shown("ScrollBar_duree"));
  EXPECT_FALSE(shown("GroupBox_Mask"));
  EXPECT_FALSE(shown("GroupBox_Animation_Effect_Close"));
  EXPECT_FALSE(Find<QRadioButton>("RadioButton_Open1")->isEnabled());

  rules.EffectSlots().EFFECT[9] = kEffectTitle;
  rules.EffectSlots().EFFDUR[9] = 255;
  // Writing to EffectSlots goes past the rules' view, so ShowSelectedEffect has to bring that up
  // to date first; page.Show then carries it to the controls.
  rules.ShowSelectedEffect();
  page.Show();
  EXPECT_TRUE(shown("GroupBox_Mask"));
  EXPECT_TRUE(shown("ScrollBar_Intensity"));
  EXPECT_TRUE(shown("ScrollBar_Vertical_Size"));
  EXPECT_FALSE(shown("ScrollBar_Horizontale_size"));
  EXPECT_FALSE(shown("GroupBox_PIP"));
  EXPECT_TRUE(page.SpeedButton_holding->isChecked());
  EXPECT_FALSE(page.ScrollBar_duree->isEnabled());

  rules.EffectSlots().EFFECT[9] = kEffectPip;
  rules.EffectSlots().EFFDUR[9] = 40;
  rules.EffectSlots().EFFPC[9] = 0;  // 1:1 width
  rules.ShowSelectedEffect();
  page.Show();
  EXPECT_TRUE(shown("GroupBox_PIP"));
  EXPECT_TRUE(shown("OWD_RadioGroup_Option_effect_courant"));
  EXPECT_FALSE(shown("ScrollBar_Intensity"));
  EXPECT_FALSE(page.SpeedButton_holding->isChecked());
  EXPECT_EQ(page.Edit_duree->text(), QStringLiteral("4s"));
  EXPECT_TRUE(page.SpeedButton_1pour1_Horizontal->isChecked());
  EXPECT_FALSE(page.bars[kTrioHorizontalSize]->isEnabled());
  EXPECT_FALSE(page.edits[kTrioHorizontalSize]->isEnabled());
  // The 0 stored for a 1:1 width is not shown; the edit gives the size the rules keep for key 9 in
  // its place.
  EXPECT_EQ(page.edits[kTrioHorizontalSize]->text(), QString::number(rules.SizeBackupH(9)));

  // An echo changes only what it shows: the edit being typed in keeps its text.
  page.edits[kTrioHorizontalPosition]->setText(QStringLiteral("6"));
  Report("EFFPB", 40);
  EXPECT_EQ(page.edits[kTrioHorizontalPosition]->text(), QStringLiteral("6"));
  EXPECT_EQ(page.edits[kTrioVerticalPosition]->text(), QStringLiteral("40"));
  EXPECT_EQ(page.bars[kTrioVerticalPosition]->value(), 40);
  Report("EFFOPT", 5);
  // One register sets three controls: 5 gives option item 3, a checked edge box and title fade
  // item 1, so an item index is not the raw register value.
  EXPECT_EQ(page.OWD_RadioGroup_Option_effect_courant->ItemIndex(), 3);
  EXPECT_TRUE(page.CheckBox_EdgeSmooth->Checked());
  EXPECT_EQ(page.RadioGroup_TitleFade->ItemIndex(), 1);
  // They only show the state: the operator's clicks change nothing.
  library_input::ClickGlyph(page.CheckBox_EdgeSmooth);
  library_input::ClickGlyph(page.OWD_RadioGroup_Option_effect_courant->Buttons(0));
  library_input::ClickGlyph(page.RadioGroup_TitleFade->Buttons(0));
  EXPECT_TRUE(page.CheckBox_EdgeSmooth->Checked());
  EXPECT_EQ(page.OWD_RadioGroup_Option_effect_courant->ItemIndex(), 3);
  EXPECT_EQ(page.RadioGroup_TitleFade->ItemIndex(), 1);
  EXPECT_EQ(page.optionLabels[0]->text(), QStringLiteral("Edge size"));
  EXPECT_TRUE(sink.writes.empty());
}

TEST_F(EffectPageTest, TheFramingHostIsDockedHiddenAndHandedBack) {
  // The host lives on the stack and a Qt parent deletes its children, so a page that kept it would
  // delete an object it does not own. The inner block ends the page first to show that it lets the
  // host go.
  QWidget host(nullptr, Qt::Window);
  {
    EffectPage docking(rules, sink);
    docking.DockFramingHost(&host);
    EXPECT_EQ(host.parentWidget(), docking.Panel_Effects);
    EXPECT_EQ(host.pos(), QPoint(192, -4));
    EXPECT_FALSE(host.isVisibleTo(&docking));
  }
  EXPECT_EQ(host.parentWidget(), nullptr);  // it outlives the page
}

// The framing host shows with the picture controls, as the framing windows make it.
class HostFraming : public IEffectFraming {
 public:
  explicit HostFraming(QWidget& host) : host_(host) {}
  void SetHostVisible(bool visible) override { host_.setVisible(visible); }

 private:
  QWidget& host_;
};

// Frames and lines that enclose rows by design, and the covers laid over switch-effect items.
bool EnclosesByDesign(const QWidget* w) {
  // These are left out of the overlap check altogether; the transition covers get their own check
  // at the end of the layout test.
  const QString name = w->objectName();
  return name.startsWith("Bevel_") || name.startsWith("OWDDrawEdge") || name.startsWith("OWDTechnicalLine") ||
         name.startsWith("Panel_Transition_Cache");
}

// Every shown child of container lies inside bounds and apart from the others, and so on down
// through the groups and panels. The duration edit lies over its spin edit's text on purpose.
void ExpectShownApart(const QWidget* container, const QRect& bounds, const std::string& what) {
  std::vector<const QWidget*> shown;
  // Only direct children are taken, because geometry is relative to the parent and can be compared
  // between siblings alone. isHidden asks about the widget's own state, whatever its parents do.
  for (const QWidget* w : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!w->isHidden() && !EnclosesByDesign(w) && !qobject_cast<const QMenu*>(w)) shown.push_back(w);
  for (size_t i = 0; i < shown.size(); ++i) {
    const QWidget* w = shown[i];
    const std::string name = what + " " + w->objectName().toStdString();
    // The host is docked 4 px above the panel's top.
    const QRect inside = w->objectName() == "TForm_CadragePIP" ? bounds.adjusted(0, -4, 0, 0) : bounds;
    // A control 10 wide at x 90 ends at 99 and fits a width of 100; one pixel more fails.
    EXPECT_TRUE(inside.contains(w->geometry())) << name;
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const QString a = w->objectName(), b = shown[j]->objectName();
      // Each pair is met once, in whichever order the children come, so both orders of the names
      // have to be let through.
      if (a.startsWith("Edit_Animation_Effect_") && b.startsWith("SpinEdit_Animation_Effect_")) continue;
      if (b.startsWith("Edit_Animation_Effect_") && a.startsWith("SpinEdit_Animation_Effect_")) continue;
      // Touching is allowed: one control covering x 0 to 9 and the next starting at 10 do not
      // intersect.
      EXPECT_FALSE(w->geometry().intersects(shown[j]->geometry())) << name << " / " << b.toStdString();
    }
    // The child's own rect becomes the bounds one level down, as its children's positions count
    // from its own corner. Other containers are checked as a whole and not entered, among them the
    // docked host.
    if (qobject_cast<const QGroupBox*>(w) || w->objectName().startsWith("Panel_"))
      ExpectShownApart(w, w->rect(), name);
  }
}

TEST(EffectPageLayoutTest, ShownControlsFitThePageApartFromEachOtherAndTheDockedHost) {
  RecordingSink sink;
  EffectRules rules{sink};
  TransitionRules transitionRules{sink, rules};
  EffectPage page{rules, sink};
  page.setFixedSize(TForm_Settings::kPageWidth, TForm_Settings::kPageHeight);
  QWidget tbarParent;
  TransitionPage transitions(transitionRules, &tbarParent);
  page.AdoptTransitions(&transitions);
  transitions.RecordFadeFrameChoices();
  transitions.AdoptEffectPanel(page.Panel_Effects, EffectPage::PreviewPlace(),
                               {page.GroupBox_Animation_Effect_Open, page.GroupBox_Animation_Effect_Close});
  TForm_CadragePIP host;
  page.DockFramingHost(&host);
  HostFraming framing(host);
  // The rules decide when the host shows; without this link the picture type would leave it
  // hidden, as docking made it.
  rules.SetFraming(&framing);
  rules.SetTransitions(&transitions);
  page.show();
  QCoreApplication::processEvents();
  // The checks below measure against this panel, so with a wrong size they would prove nothing;
  // ASSERT stops the test here.
  ASSERT_EQ(page.Panel_Effects->rect(), QRect(0, 0, TForm_Settings::kPageWidth, TForm_Settings::kPageHeight));

  sink.values[detail::RowOf("EFFINDEX")] = 7;
  rules.KeyClicked(9);
  for (int model : {0, 5, 13}) {
    for (uint32_t OPT : {0u, ~0u}) {
      transitions.ApplyLayout(AdaptUiToDeviceModel(model, OPT));
      for (int type = 0; type < kEffectTypes; ++type) {
        rules.EffectSlots().EFFECT[9] = uint8_t(type);
        rules.ShowSelectedEffect();
        page.Show();
        const std::string what = "model " + std::to_string(model) + " OPT " + std::to_string(OPT) + " " +
                                 EffectTypeNames[size_t(type)];
        // The host takes its place in the panel just for the picture type, so only then does it
        // count as a shown child in the overlap check below.
        EXPECT_EQ(host.isVisibleTo(&page), type == kEffectPip) << what;
        ExpectShownApart(page.Panel_Effects, page.Panel_Effects->rect(), what);
        // A shown cover hides its own switch-effect item and no other.
        TOWDRadioGroup& group = *transitions.OWDRadioGroup_SwitchEffects;
        const std::pair<QFrame*, int> covers[] = {{transitions.Panel_Transition_CacheFrame[0], 12},
                                                  {transitions.Panel_Transition_CacheFrame[1], 13},
                                                  {transitions.Panel_Transition_CacheFrame[2], 14},
                                                  {transitions.Panel_Transition_CacheFrame[3], 15},
                                                  {transitions.Panel_Transition_CacheFCleanFade, 8}};
        for (const auto& [cover, item] : covers) {
          if (cover->isHidden()) continue;
          for (int i = 0; i < group.ButtonCount(); ++i) {
            if (group.Buttons(i)->isHidden()) continue;
            // The equality checks both ways at once: the cover of item 12 must touch item 12 and
            // must miss item 13 and the rest.
            EXPECT_EQ(cover->geometry().intersects(group.Buttons(i)->geometry()), i == item)
                << what << ": cover of item " << item << ", item " << i;
          }
        }
      }
    }
  }
  // The rules were declared before framing and transitions and so are destroyed after them; the
  // links are cut while both still exist, so that no pointer is left to objects already gone.
  rules.SetFraming(nullptr);
  rules.SetTransitions(nullptr);
}

}  // namespace
