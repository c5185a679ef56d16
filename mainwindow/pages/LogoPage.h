#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "mainwindow/pages/LogoRules.h"

class AdjustmentTrioBinder;
class ILogoFrameLoader;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QTabBar;
class QTabWidget;
class QToolButton;
class TOWDRadioGroup;
class TOWDScrollBar;
class TSmallCombo;
struct ModelLayout;

// "Logos & Frames" (TabSheet_LogoFrame): one panel per output (TabSheet_Logo_MAIN,
// TabSheet_Logo_PREVIEW), each with its mode strip over the controls of the current logo mode.
// The rules decide everything; the page forwards the operator's actions and applies the views
// it gets back. The logo selectors LINDEX1_Combologo1..8 and LINDEX2_Combologo1..8 sit in the
// input columns of the widget given for them.
class LogoPage : public QWidget {
 public:
  LogoPage(LogoRules& rules, QWidget* selectorParent, QWidget* parent = nullptr);
  ~LogoPage() override;

  // The image page's picture position and size bindings (new_..._video_), created on this
  // page, go to the panels where the record-frame mode shows them.
  void AdoptPictureControls();
  // The double-logo hosts' framing controls, docked into the mode strips.
  void DockFraming(QWidget* mainFraming, QWidget* previewFraming);
  void SetLoader(ILogoFrameLoader* loader);
  // The transitions page's frame-fade bar and edit join this page's pairs of the frame fade.
  void AdoptFrameFadePair(QScrollBar* bar, QLineEdit* edit);

  // What an event or an action changed on this page; the main window applies the rest.
  void Apply(const LogoView& view);
  // The settings window shows another page (PageControl1Change): the rules' page change, with
  // the panel this page has in front.
  LogoView SettingsPageChanged(bool logoPageShown, bool mainWindowFocused);
  // The model adaptation: selectors, logo menu items, the preview panel, the main caption.
  void ApplyLayout(const ModelLayout& layout);

  QTabBar* ModeStrip(LogoSide side) const { return strips_[side]; }
  QWidget* ModeArea(LogoSide side) const { return areas_[side]; }
  QTabWidget* Panels() const { return panels_; }
  TSmallCombo* Selector(int logo, int input) const { return selectors_.at(size_t(logo - 1)).at(size_t(input)); }
  QToolButton* StoreButton(LogoSide side) const { return storeButtons_[side]; }
  TSmallCombo* StoreListCombo(LogoSide side) const { return storeLists_[side]; }
  QMenu* PopupMenu_Logos = nullptr;
  QMenu* PopupMenu_Frames = nullptr;

  // Asks "ERASE ALL"; unset, the answer is Closed.
  std::function<EraseAllChoice()> AskEraseAll;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:

  void CreatePanel(LogoSide side);
  void CreateTrios();
  void CreateSelectors(QWidget* parent);
  void CreateEraseButtons();
  void CreateMenus();
  void ApplyContent(const LogoView& view);
  void ShowFramingButtons();
  QLabel* AddLabel(QWidget* parent, const char* name, const QString& caption, int x, int y, int width = 100);
  void PlaceRow(QWidget* label, QWidget* bar, QWidget* edit, int y);
  void ModeTabClicked(LogoSide side, int tab);
  void StoreClicked(LogoSide side);
  void ShowStoreFace(const StoreButtonFace& face);
  void ShowLayout(const LogoModeLayout& layout);
  void ShowStripTab(LogoSide side, int tab);
  void ShowStripInk(LogoSide side);
  void ShowSelectors(int logo, const std::array<int, LogoAssignment::kInputs + 1>& indexes);
  void ShowNames(const LogoPageNames& names);
  QWidget* Named(const char* name) const;

  LogoRules& rules_;
  ILogoFrameLoader* loader_ = nullptr;
  QTabWidget* panels_ = nullptr;
  std::array<QWidget*, kLogoSides> sheets_{};
  std::array<QWidget*, kLogoSides> areas_{};  // TabControl_Mode_Main / _Preview
  std::array<QTabBar*, kLogoSides> strips_{};
  std::array<int, kLogoSides> stripShown_{};
  std::array<QToolButton*, kLogoSides> storeButtons_{};
  std::array<TSmallCombo*, kLogoSides> storeLists_{};
  std::array<QFrame*, kLogoSides> storePanels_{};
  std::array<TOWDRadioGroup*, kLogoSides> lumaKeyTypes_{};
  QScrollBar* captureTimeBar_ = nullptr;
  QLineEdit* captureTimeEdit_ = nullptr;
  std::vector<QPushButton*> eraseButtons_;
  QFrame* eraseBevel_ = nullptr;
  std::array<std::array<TSmallCombo*, LogoAssignment::kInputs + 1>, 2> selectors_{};
  std::array<std::optional<std::array<int, LogoAssignment::kInputs + 1>>, 2> selectorShown_{};
  std::vector<std::unique_ptr<AdjustmentTrioBinder>> binders_;
  std::array<QWidget*, kLogoSides> framing_{};
  std::array<QWidget*, kLogoSides> framingButtons_{};  // BitBtn_mouse_menuitem_cadrelogo_1M / _1P
  std::optional<LogoModeLayout> layoutShown_;
  mutable std::unordered_map<const char*, QPointer<QWidget>> named_;
  bool showingTab_ = false;
};
