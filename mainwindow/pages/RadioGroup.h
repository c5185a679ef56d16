#pragma once

#include <QGroupBox>
#include <QStringList>
#include <functional>
#include <vector>

class QRadioButton;

// A radio group until the widget library's own exists: a framed caption over buttons in
// columns. Setting ItemIndex clamps it to -1..count-1 and fires nothing; an operator's pick
// fires OnChange with the picked button's index.
class PageRadioGroup : public QGroupBox {
 public:
  PageRadioGroup(const QString& caption, const QStringList& items, int columns = 1, QWidget* parent = nullptr);

  int ItemIndex() const { return index_; }
  void SetItemIndex(int index);
  int Count() const { return int(buttons_.size()); }
  QRadioButton* Button(int index) const { return buttons_.at(size_t(index)); }

  std::function<void(PageRadioGroup&, int index)> OnChange;

 private:
  std::vector<QRadioButton*> buttons_;
  int index_ = -1;
};
