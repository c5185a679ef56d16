/*
 * Builds the output page and connects its controls to the device registers in both directions. A
 * pick is sent to the register sink, while RegisterChanged and the Show methods move the controls
 * when the device reports its values. The radio groups and aspect selectors go through
 * OutputSettings, which maps selectors to rows; the reference, format and rate selectors write
 * their rows directly. StatusMirror decides which formats and rates may be chosen together, and
 * the page applies that to menus it shares with its creator.
 */
#include "mainwindow/pages/OutputPage.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

#include "mainwindow/StatusMirror.h"
#include "mainwindow/VersionInfo.h"
#include "mainwindow/pages/PageWidgets.h"
#include "model/VarTable.h"
#include "widgets/core/OWDRadioGroup.h"
#include "widgets/core/TextInk.h"
#include "windows/Latin1Text.h"
#include "windows/LookupUtils.h"
#include "windows/RegisterSink.h"
#include "windows/SmallCombo.h"

namespace {

std::vector<std::string> Items(const auto& captions) {
  return std::vector<std::string>(captions.begin(), captions.end());
}

}  // namespace

OutputPage::OutputPage(IRegisterSink& sink, QMenu* references, QMenu* formats, QMenu* rates, QWidget* parent)
    : QWidget(parent), sink_(sink) {
  setObjectName(QStringLiteral("TabSheet_Output"));
  CreateReferenceSelectors(references, formats, rates);

  // Each entry describes one radio group; the selector decides both its item list and, later, the
  // register its picks write. A new entry with another selector falls into the test pattern items
  // unless the chain below is extended.
  struct GroupLayout {
    OutputSelector selector;
    const char* name;
    const char* caption;
    QRect place;
    int columns;
  };
  const GroupLayout layouts[] = {
      {kOutputSyncMain, "OWDRadioGroup_osyn_Main", "Main:", {8, 114, 140, 96}, 1},
      {kOutputSyncPreview, "OWDRadioGroup_osyn_Preview", "Preview:", {156, 114, 140, 96}, 1},
      {kTestPatternMain, "OWDRadioGroup_test_pattern_Main", "Main:", {312, 114, 200, 170}, 1},
      {kTestPatternPreview, "OWDRadioGroup_test_pattern_Preview", "Preview:", {520, 114, 200, 170}, 1},
      {kScreenType, "OWDRadioGroup_typeofscreen", "Main && Preview", {8, 220, 140, 72}, 1},
  };
  for (const GroupLayout& g : layouts) {
    std::vector<std::string> items;
    if (g.selector == kOutputSyncMain || g.selector == kOutputSyncPreview)
      items = Items(OutputSettings::kSyncItems);
    else if (g.selector == kScreenType)
      items = Items(OutputSettings::kScreenItems);
    else
      items = Items(OutputSettings::kTestPatternItems);
    TOWDRadioGroup* group = NewRadioGroup(this, QString::fromLatin1(g.name), tr(g.caption), items, g.columns);
    group->SetBounds(g.place.x(), g.place.y(), g.place.width(), g.place.height());
    // The selector is copied into the handler because the layout table is gone once the
    // constructor returns.
    OnPick(group, [this, selector = g.selector](int index) { OutputSettings::Clicked(sink_, selector, index); });
    // The slots for the two aspect selectors stay null, since those are combos rather than radio
    // groups; Group() returns null for them.
    groups_[size_t(g.selector)] = group;
  }
  // These named members point to the same widgets as groups_, so both ways of reaching a group
  // must stay in step.
  OWDRadioGroup_osyn_Main = groups_[kOutputSyncMain];
  OWDRadioGroup_osyn_Preview = groups_[kOutputSyncPreview];
  OWDRadioGroup_test_pattern_Main = groups_[kTestPatternMain];
  OWDRadioGroup_test_pattern_Preview = groups_[kTestPatternPreview];
  OWDRadioGroup_typeofscreen = groups_[kScreenType];
  auto* syncHeading = new QLabel(tr("Output Sync"), this);
  syncHeading->setGeometry(8, 96, 288, 16);
  auto* patternHeading = new QLabel(tr("Test Pattern"), this);
  patternHeading->setGeometry(312, 96, 300, 16);

  PopupMenu_OASPx = new QMenu(this);
  PopupMenu_OASPx->setObjectName(QStringLiteral("PopupMenu_OASPx"));
  for (const char* item : OutputSettings::kAspectItems) PopupMenu_OASPx->addAction(QString::fromLatin1(item));
  auto* aspect = new QLabel(tr("Aspect"), this);
  aspect->setGeometry(8, 300, 150, 16);
  int left = 8;
  // The first pass puts the caption at x = 8 and the combo at 64; adding 222 puts the second pair
  // at 230 and 286.
  for (OutputSelector selector : {kAspectMain, kAspectPreview}) {
    auto* caption = new QLabel(selector == kAspectMain ? tr("Main:") : tr("Preview:"), this);
    caption->setGeometry(left, 322, 56, 18);
    auto* combo = new TSmallCombo(this);
    combo->setObjectName(selector == kAspectMain ? QStringLiteral("RadioGroup_OASPM") : QStringLiteral("RadioGroup_OASPP"));
    combo->SetPopUpMenu(PopupMenu_OASPx);
    combo->setGeometry(left + 56, 320, 150, 22);
    combo->OnClick = [this, selector](TSmallCombo& c) { OutputSettings::Clicked(sink_, selector, c.ItemIndex()); };
    (selector == kAspectMain ? RadioGroup_OASPM : RadioGroup_OASPP) = combo;
    left += 222;
  }
}

// The main output's reference, format and rate.
void OutputPage::CreateReferenceSelectors(QMenu* references, QMenu* formats, QMenu* rates) {
  // The menus are kept because ShowMainFormat and ShowMainRate later enable and disable their
  // entries. The page does not own them, so they must still exist whenever those methods run.
  formats_ = formats;
  rates_ = rates;
  auto selector = [this](QMenu* menu, int top) {
    auto* combo = new TSmallCombo(this);
    combo->SetPopUpMenu(menu);
    combo->setGeometry(100, top, 160, 22);
    return combo;
  };
  ComboBox_REFREQM_Main = selector(references, 8);
  ComboBox_OFTMTM_Main = selector(formats, 36);
  ComboBox_ORATEM_Main = selector(rates, 64);
  // Captions start at 10 and step by 28, giving 10, 38 and 66, two pixels below the tops of the
  // matching combos at 8, 36 and 64. Moving one series means moving the other.
  int top = 10;
  for (const char* caption : {"Reference", "Format", "Rate"}) {
    (new QLabel(tr(caption), this))->setGeometry(8, top, 88, 20);
    top += 28;
  }
  StaticText_REFREQM = new QLabel(this);
  StaticText_REFREQM->setGeometry(270, 10, 200, 20);
  RefreqM_Label_no_signal_Main_refreq = new QLabel(this);
  RefreqM_Label_no_signal_Main_refreq->setGeometry(270, 38, 420, 20);
  SetWidgetColors(*RefreqM_Label_no_signal_Main_refreq, {clNone, QPalette::Window, clRed, QPalette::WindowText});
  RefreqM_Label_no_signal_Main_refreq->hide();

  ComboBox_REFREQM_Main->OnClick = [this](TSmallCombo& combo) {
    // A negative index means no entry is chosen, so nothing is written. Otherwise the list
    // position itself is the register value.
    if (combo.ItemIndex() >= 0) sink_.Write(detail::RowOf("REFREQM"), uint32_t(combo.ItemIndex()));
  };
  ComboBox_OFTMTM_Main->OnClick = [this](TSmallCombo& combo) {
    // Unlike reference and rate, a format's list position is not its register value; the code is
    // looked up in OutputFormatCodeTable.
    sink_.Write(detail::RowOf("OFMTM"), uint32_t(TableEntryAt(combo.ItemIndex(), OutputFormatCodeTable)));
  };
  ComboBox_ORATEM_Main->OnClick = [this](TSmallCombo& combo) {
    if (combo.ItemIndex() >= 0) sink_.Write(detail::RowOf("ORATEM"), uint32_t(combo.ItemIndex()));
  };
}

// Changes whether the rate and format selectors can be used, leaving their selected entries as
// they are.
void OutputPage::ShowReferenceUsed(uint32_t REFSTAM) {
  const StatusMirror::ReferenceUsed used = StatusMirror::ReferenceUsedChanged(REFSTAM);
  ComboBox_ORATEM_Main->setEnabled(used.rateSelector);
  ComboBox_OFTMTM_Main->setEnabled(used.formatSelector);
}

void OutputPage::ShowReference(uint32_t REFREQM) { ComboBox_REFREQM_Main->SetItemIndex(int(REFREQM)); }

std::optional<int> OutputPage::ShowMainFormat(uint32_t OFMTM) {
  const StatusMirror::OutputFormat format = StatusMirror::OutputFormatChanged(OFMTM);
  // A format without a list position leaves the combo on its previous entry, but the rate entries
  // are still updated below.
  if (format.position) ComboBox_OFTMTM_Main->SetItemIndex(*format.position);
  const QList<QAction*> rates = rates_->actions();
  // The shorter of the flag list and the menu ends the loop, so surplus menu entries keep their
  // state. Flag k belongs to menu action k, which makes the order of the rates menu significant.
  for (size_t k = 0; k < format.rateEnabled.size() && qsizetype(k) < rates.size(); ++k)
    rates[qsizetype(k)]->setEnabled(format.rateEnabled[k]);
  return format.position;
}

void OutputPage::ShowMainRate(uint32_t ORATEM) {
  ComboBox_ORATEM_Main->SetItemIndex(int(ORATEM));
  // The counterpart of ShowMainFormat: the current rate decides which of up to 16 format entries
  // can be picked, again matched by position in the menu.
  const std::array<bool, 16> enabled = StatusMirror::FormatEntriesEnabled(ORATEM);
  const QList<QAction*> formats = formats_->actions();
  for (size_t k = 0; k < enabled.size() && qsizetype(k) < formats.size(); ++k)
    formats[qsizetype(k)]->setEnabled(enabled[k]);
}

void OutputPage::ShowReferenceRate(uint32_t REFREQM, uint32_t REFSTAM, const UserNames& names) {
  const StatusMirror::ReferenceRate rate = StatusMirror::MainReferenceRate(REFREQM, REFSTAM, names);
  StaticText_REFREQM->setText(Latin1(rate.used));
  // A warning only gets its text here; the label is not shown, because BlinkNoSignal makes it
  // appear on its next call. Without a warning it is hidden at once.
  if (rate.noSignal)
    RefreqM_Label_no_signal_Main_refreq->setText(Latin1(*rate.noSignal));
  else
    RefreqM_Label_no_signal_Main_refreq->hide();
}

void OutputPage::BlinkNoSignal() {
  // isHidden reports the label's own flag, whereas isVisible would also be false while the page
  // itself is hidden and would break the alternation. The flip does not look at the reference
  // state, so the caller must call this only while a warning stands.
  RefreqM_Label_no_signal_Main_refreq->setHidden(!RefreqM_Label_no_signal_Main_refreq->isHidden());
}

std::optional<OutputSettings::Echo::Zoom> OutputPage::RegisterChanged(uint16_t row, uint32_t value) {
  const OutputSettings::Echo echo = OutputSettings::Echoed(row, value);
  // A row that belongs to no selector, or a value without an index, moves no control.
  if (!echo.selector || !echo.index) return echo.zoom;
  // Aspects have no entry in groups_ and must be handled before the lookup below. For example,
  // OASPM = 3 selects item 3 of the main combo and returns a zoom result with main and tabShown
  // true. The other selectors go through ShowItem, which also records the item a later pick falls
  // back to.
  if (*echo.selector == kAspectMain)
    RadioGroup_OASPM->SetItemIndex(*echo.index);
  else if (*echo.selector == kAspectPreview)
    RadioGroup_OASPP->SetItemIndex(*echo.index);
  else
    ShowItem(groups_[size_t(*echo.selector)], *echo.index);
  return echo.zoom;
}

void OutputPage::ApplyLayout(bool previewShown, const std::string& screenTypeCaption) {
  // The preview groups are hidden, not removed, so echoes keep updating them and they are current
  // when shown again.
  OWDRadioGroup_osyn_Preview->setVisible(previewShown);
  OWDRadioGroup_test_pattern_Preview->setVisible(previewShown);
  OWDRadioGroup_typeofscreen->SetCaption(Latin1(screenTypeCaption));
}
