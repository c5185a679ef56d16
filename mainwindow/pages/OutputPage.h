#pragma once

#include <QWidget>
#include <array>

#include "mainwindow/pages/OutputSettings.h"

class IRegisterSink;
class QLabel;
class QMenu;
class TOWDRadioGroup;
class TSmallCombo;
struct UserNames;

// "Outputs": the main output's reference, format and rate, both outputs' sync and test
// pattern, the screen shape and the aspects. Picks write; the controls show the device's echo.
class OutputPage : public QWidget {
 public:
  // The reference, format and rate menus are the main window's: the status window reads them.
  OutputPage(IRegisterSink& sink, QMenu* references, QMenu* formats, QMenu* rates, QWidget* parent = nullptr);

  // An echo of one of OutputSettings::Rows(); what it means for the image page is returned.
  std::optional<OutputSettings::Echo::Zoom> RegisterChanged(uint16_t row, uint32_t value);
  // The model adaptation: the preview's selectors and the screen shape's caption.
  void ApplyLayout(bool previewShown, const std::string& screenTypeCaption);

  // The main output's reference, format and rate selectors follow the device.
  void ShowReferenceUsed(uint32_t REFSTAM);
  void ShowReference(uint32_t REFREQM);
  // The list position the format has, if any.
  std::optional<int> ShowMainFormat(uint32_t OFMTM);
  void ShowMainRate(uint32_t ORATEM);
  // The reference used, and the no-signal warning when it is not the one asked for.
  void ShowReferenceRate(uint32_t REFREQM, uint32_t REFSTAM, const UserNames& names);
  // The clock makes the warning blink.
  void BlinkNoSignal();

  TOWDRadioGroup* Group(OutputSelector selector) const { return groups_[size_t(selector)]; }

  TSmallCombo* ComboBox_REFREQM_Main = nullptr;
  TSmallCombo* ComboBox_OFTMTM_Main = nullptr;
  TSmallCombo* ComboBox_ORATEM_Main = nullptr;
  QLabel* StaticText_REFREQM = nullptr;
  QLabel* RefreqM_Label_no_signal_Main_refreq = nullptr;
  TOWDRadioGroup* OWDRadioGroup_osyn_Main = nullptr;
  TOWDRadioGroup* OWDRadioGroup_osyn_Preview = nullptr;
  TOWDRadioGroup* OWDRadioGroup_test_pattern_Main = nullptr;
  TOWDRadioGroup* OWDRadioGroup_test_pattern_Preview = nullptr;
  TOWDRadioGroup* OWDRadioGroup_typeofscreen = nullptr;
  TSmallCombo* RadioGroup_OASPM = nullptr;
  TSmallCombo* RadioGroup_OASPP = nullptr;
  QMenu* PopupMenu_OASPx = nullptr;

 private:
  void CreateReferenceSelectors(QMenu* references, QMenu* formats, QMenu* rates);

  IRegisterSink& sink_;
  QMenu* formats_ = nullptr;
  QMenu* rates_ = nullptr;
  std::array<TOWDRadioGroup*, kOutputSelectors> groups_{};
};
