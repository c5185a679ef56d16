/*
 * Table and bit lookups that tolerate bad indices, with a replaceable handler for the warning.
 */
#include "windows/LookupUtils.h"

#include <QMessageBox>
#include <QString>
#include <utility>

namespace {

void ShowWarningBox(const std::string& text) {
  QMessageBox::warning(nullptr, QObject::tr("Warning"), QString::fromStdString(text), QMessageBox::Ok);
}

TableWarningHandler& WarningHandler() {
  static TableWarningHandler handler = ShowWarningBox;
  return handler;
}

}  // namespace

int IndexInTable(int value, std::span<const int> table) {
  // With duplicates the first match wins.
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i] == value) return int(i);
  return -1;
}

int TableEntryAt(int index, std::span<const int> table) {
  if (index >= 0 && std::size_t(index) < table.size()) return table[std::size_t(index)];
  // The caller gets 0 after the warning, which may also be a genuine table entry.
  WarningHandler()(kTableIndexWarning);
  return 0;
}

bool IsBitSet(int n, std::int64_t mask) {
  // Shifting a 64-bit value by a count outside 0..63 is undefined.
  if (n < 0 || n > 63) return false;
  return (std::uint64_t(mask) >> n) & 1u;
}

TableWarningHandler SetTableWarningHandler(TableWarningHandler handler) {
  // An empty handler brings the message box back, so TableEntryAt always has one to call.
  if (!handler) handler = ShowWarningBox;
  return std::exchange(WarningHandler(), std::move(handler));
}
