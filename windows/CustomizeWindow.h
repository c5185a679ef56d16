#pragma once

// "Customize": the editor of the operator's names for inputs, frames, logos, audio and
// outputs. Its rules live in CustomizeRules; the grids show them.

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "windows/CustomizeRules.h"

class TForm_Customize : public QWidget {
 public:
  static constexpr int kWidth = 264;
  static constexpr int kRowHeight = 17;

  TForm_Customize(UserNames& names, ICustomizeHost& host, QWidget* parent = nullptr);

  CustomizeRules& Rules() { return rules_; }
  // Lays the window out for a section (see CustomizeRules) and fills the grids.
  void ShowCustomize(int section);
  // The connected model's groups and grid heights.
  void ApplyModelLayout(bool framesShown, bool logosShown, int inputHeight, int frameHeight, int audioHeight,
                        int outputHeight);

  QTableWidget* Grid(NameGroup group) const { return grids_[size_t(group)]; }
  QLabel* Panel(NameGroup group) const { return panels_[size_t(group)]; }

  QLabel* Panel2 = nullptr;
  QLabel* Panel_Frame = nullptr;
  QLabel* Panel_logo = nullptr;
  QLabel* Panel4 = nullptr;
  QLabel* Panel5 = nullptr;
  QTableWidget* StringGrid_Input = nullptr;
  QTableWidget* StringGrid_Frame = nullptr;
  QTableWidget* StringGrid_Logo = nullptr;
  QTableWidget* StringGrid_Audio = nullptr;
  QTableWidget* StringGrid_Output = nullptr;
  QPushButton* BitBtn_ok = nullptr;
  QPushButton* BitBtn_close = nullptr;

  // A refused name; a box unless replaced.
  std::function<void(const QString&)> ShowMessage;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void ShowLayout(const CustomizeLayout& layout);
  void Fill();
  void CellEdited(NameGroup group, QTableWidgetItem* item);

  CustomizeRules rules_;
  std::array<QLabel*, kNameGroups.size()> panels_{};
  std::array<QTableWidget*, kNameGroups.size()> grids_{};
  bool filling_ = false;
  bool logosShown_ = true;
  bool framesShown_ = true;
};

// The defaults shown in column 0 of a group's grid (row 0-based).
std::string DefaultName(NameGroup group, int row);
