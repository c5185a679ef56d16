/*
 * Lays out radio buttons column by column and keeps them on the index set by the program; a pick
 * is only reported through OnChange.
 */
#include "mainwindow/pages/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>

PageRadioGroup::PageRadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(caption, parent) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(8, 4, 8, 4);
  grid->setVerticalSpacing(2);
  auto* group = new QButtonGroup(this);
  // Rounds up: 5 items in 2 columns give 3 rows, so item 3 starts the second column.
  const int rows = (int(items.size()) + std::max(columns, 1) - 1) / std::max(columns, 1);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    grid->addWidget(button, i % std::max(rows, 1), i / std::max(rows, 1));
    group->addButton(button, i);
    buttons_.push_back(button);
  }
  // An exclusive group refuses to uncheck its checked button, so index -1 could not be shown.
  group->setExclusive(false);
  connect(group, &QButtonGroup::idClicked, this, [this](int id) {
    // The group shows the device's echo, not the click.
    SetItemIndex(index_);
    if (OnChange) OnChange(*this, id);
  });
}

void PageRadioGroup::SetItemIndex(int index) {
  index_ = std::clamp(index, -1, Count() - 1);
  for (int i = 0; i < Count(); ++i) {
    const QSignalBlocker quiet(buttons_[size_t(i)]);
    buttons_[size_t(i)]->setChecked(i == index_);
  }
}
