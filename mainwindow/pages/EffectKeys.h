#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "mainwindow/InkKey.h"
#include "mainwindow/pages/EffectRules.h"

class QMenu;
class QAction;
class QToolButton;
class QButtonGroup;
class TSmallCombo;
struct ModelLayout;

// The effect key column of the main window: the twelve keys with their arrows, the effect-type
// selector, the status key and TAKE. Every control calls the rules; the column then shows the
// rules' keys view, changing only what differs from what it shows.
class EffectKeys : public QWidget {
 public:
  EffectKeys(EffectRules& rules, QWidget* parent = nullptr);

  // Shows the rules' keys view as changes only.
  void Show();
  // A rules outcome: the popups it asks for, then the view; the rest goes to OnOutcome.
  void Apply(const EffectOutcome& outcome);
  void ApplyLayout(const ModelLayout& layout);
  // The glyph key 1..12 shows.
  int Glyph(int key) const { return shown_ ? shown_->keys[size_t(key)].glyph : kNoGlyph; }

  // What the window does with an outcome besides the popups (warnings, the input keys).
  std::function<void(const EffectOutcome&)> OnOutcome;
  // Where the popups open; the cursor unless set (tests).
  std::function<QPoint()> PopupPosition;
  // Pops a menu up; exec at the position unless set (tests record instead).
  std::function<void(QMenu*, QPoint)> PopupMenu;

  std::array<QToolButton*, kEffectKeys + 1> SpeedButton_Effet{};  // 1..12
  std::array<QToolButton*, kEffectKeys + 1> BitBtn_effect{};      // 1..12
  TSmallCombo* SmallCombo_Nom_Effect = nullptr;
  QMenu* PopupMenu_EFFECT = nullptr;
  std::array<QAction*, kEffectTypes> effectItems{};  // menuitem_Cut, _Fading, _title, _PIP
  QMenu* PopupMenu_time = nullptr;
  QAction* menuitem_duration = nullptr;
  std::array<QAction*, kDurationChoices> durationItems{};  // N_05s..N_5s
  QToolButton* SpeedButton_Effet_Status = nullptr;
  InkKey* BitBtn_Take = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ConnectEffectItems();
  void Pop(QMenu* menu);

  EffectRules& rules_;
  QButtonGroup* keyGroup_ = nullptr;
  std::optional<EffectKeysView> shown_;
};
