#pragma once

#include <QToolButton>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/pages/TrioDescription.h"
#include "windows/AdjustmentTrio.h"

class AdjustmentTrioBinder;
class ILinkTimer;
class QAbstractButton;
class QLineEdit;
class QScrollBar;
class QWidget;
class TOWDRadioGroup;

// Makes the timer of a paced trio (a Qt timer in the program, a manual one in tests).
using PageTimerFactory = std::function<std::unique_ptr<ILinkTimer>()>;

// Sets a control's checked state without it counting as a click.
void ShowChecked(QAbstractButton* button, bool checked);

// Moves and sizes a control; the library's own go through their bounds.
void Place(QWidget* control, const QRect& bounds);

// A library radio group as the forms set it: items in columns, the buttons 28 pixels in and
// centred left, a hand cursor, the classic look; no item chosen yet.
TOWDRadioGroup* NewRadioGroup(QWidget* parent, const QString& name, const QString& caption,
                              const std::vector<std::string>& items, int columns);
// The item the device reports (the group clamps it to its items).
void ShowItem(TOWDRadioGroup* group, int index);
// An operator's pick goes to pick; the group goes back to the item last shown, and the device's
// echo moves it.
void OnPick(TOWDRadioGroup* group, std::function<void(int index)> pick);

// A speed button: a checkable tool button whose glyph count is kept and drawn as that many dots
// beside the caption.
class GlyphSpeedButton : public QToolButton {
 public:
  explicit GlyphSpeedButton(QWidget* parent = nullptr);
  int GlyphCount() const { return glyphCount_; }
  void SetGlyphCount(int count);

 private:
  int glyphCount_ = 0;
};

// One adjustment trio with its scroll bars and edits, named as its description says. Bar i
// and edit i are created on parents[i]; the page places them. The trio starts showing its
// initial position.
class PageTrio {
 public:
  // writer: the channel pointer, for a per-channel trio. timers: for a paced one.
  PageTrio(IRegisterSink& sink, IChannelWriter* writer, const TrioDescription& description,
           std::array<QWidget*, 2> parents, const PageTimerFactory& timers = {});
  ~PageTrio();
  PageTrio(const PageTrio&) = delete;
  PageTrio& operator=(const PageTrio&) = delete;

  AdjustmentTrio& Trio() { return *trio_; }
  const TrioDescription& Description() const { return description_; }
  size_t Bars() const { return bars_.size(); }
  QScrollBar* Bar(size_t i) const { return bars_.at(i); }
  QLineEdit* Edit(size_t i) const { return edits_.at(i); }

 private:
  TrioDescription description_;
  std::unique_ptr<ILinkTimer> timer_;  // outlives the trio's pacer
  std::unique_ptr<AdjustmentTrio> trio_;
  std::vector<QScrollBar*> bars_;
  std::vector<QLineEdit*> edits_;
  std::unique_ptr<AdjustmentTrioBinder> binder_;  // goes first
};
