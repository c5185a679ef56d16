#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <vector>

#include "windows/AdjustmentTrio.h"

class QLineEdit;
class QScrollBar;
class TOWDScrollBar;

// Binds Qt's scroll bars and line edits to a trio. A drag gives a scroll event per move and
// the end of the scroll at release; an arrow, page, key or wheel step gives one event followed
// by the end of the scroll. Only Enter acts in an edit. What an echo sets never writes.
// A refused text is shown in a message box that does not block: the link's events go on.
class AdjustmentTrioBinder : public QObject, private IAdjustmentView {
 public:
  // Bar i and edit i are the trio's bar i and edit i; the trio's counts must match.
  AdjustmentTrioBinder(AdjustmentTrio& trio, std::vector<QScrollBar*> bars, std::vector<QLineEdit*> edits,
                       QObject* parent = nullptr);
  // The library's scroll bars are the trio's bars after the Qt ones. The thumb is held from its
  // press to its release, whatever codes it gets meanwhile; any other scroll ends at once. An
  // echo of the value a bar already stands for leaves it where it is: its steps are finer than
  // the value.
  AdjustmentTrioBinder(AdjustmentTrio& trio, std::vector<QScrollBar*> bars, std::vector<QLineEdit*> edits,
                       std::vector<TOWDScrollBar*> libraryBars, QObject* parent = nullptr);
  ~AdjustmentTrioBinder() override;

  // The open refusal box, if any.
  QMessageBox* RefusalBox() const { return refusalBox_; }

 private:
  void SetEditText(size_t edit, const std::string& text) override;
  void SetBarPosition(size_t bar, int32_t position) override;
  void ShowRefusal(const std::string& message);

  AdjustmentTrio& trio_;
  std::vector<QPointer<QScrollBar>> bars_;
  std::vector<QPointer<TOWDScrollBar>> libraryBars_;
  std::vector<QPointer<QLineEdit>> edits_;
  QPointer<QMessageBox> refusalBox_;
  bool showing_ = false;
};
