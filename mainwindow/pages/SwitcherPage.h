#pragma once

#include <QWidget>
#include <array>
#include <optional>

#include "mainwindow/pages/SwitcherChannels.h"

class IChannelWriter;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class TOWDRadioGroup;
class TSmallCombo;

// "Inputs Settings" (TabSheet_Setting): per input whether it is used, its sync load, signal
// type, standard, VCR mode and synchronized switching. Every write names its channel through
// the channel pointer; the controls show only what the device echoes.
class SwitcherPage : public QWidget {
 public:
  static constexpr int kRows = SwitcherChannels::kRows;

  // signalTypes: PopupMenu_PRGBI, which the status window reads too; item 8 is Computer_DVI.
  SwitcherPage(IChannelWriter& writer, QMenu* signalTypes, QWidget* parent = nullptr);

  // The switcher's fields of a refresh; the level, balance and logo fields belong elsewhere.
  void ShowRefresh(const SwitcherRefresh& refresh);
  // Rows of inputs the model lacks are hidden (index 0 is input 1).
  void ApplyLayout(const std::array<bool, 8>& inputShown);

  // Index n is input n (0 unused).
  std::array<QCheckBox*, kRows + 1> CheckBox_input_{};
  std::array<TOWDRadioGroup*, kRows + 1> OWDRadioButton_HiZ{};
  std::array<TSmallCombo*, kRows + 1> ComboBox_signaltype{};
  std::array<TSmallCombo*, kRows + 1> ComboBox_standard{};
  std::array<QCheckBox*, kRows + 1> CheckBox_PProc_pchan_{};
  std::array<QCheckBox*, kRows + 1> CheckBox_Input{};
  QMenu* PopupMenu_PRGBI = nullptr;
  QMenu* PopupMenu_STANDARD = nullptr;

 private:
  struct LoadGroup {
    std::optional<uint32_t> color;
  };
  void CreateRow(int n);
  void ShowLoadColor(int n, uint32_t color);
  static void ShowColor(TSmallCombo* combo, uint32_t color);

  IChannelWriter& writer_;
  std::array<LoadGroup, kRows + 1> load_{};
  std::array<int, kRows + 1> signalTypeShown_{};
  std::array<int, kRows + 1> standardShown_{};
  QGroupBox* used_ = nullptr;
  QGroupBox* loads_ = nullptr;
  QGroupBox* synchronized_ = nullptr;
};
