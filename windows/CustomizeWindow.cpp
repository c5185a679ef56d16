#include "windows/CustomizeWindow.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>

#include "widgets/core/TextInk.h"
#include "windows/Latin1Text.h"

namespace {

constexpr std::array<const char*, 5> kPanelNames = {"Panel2", "Panel_Frame", "Panel_logo", "Panel4", "Panel5"};
constexpr std::array<const char*, 5> kPanelCaptions = {"Input", "Frame", "Logo", "Audio", "Output"};
constexpr std::array<const char*, 5> kGridNames = {"StringGrid_Input", "StringGrid_Frame", "StringGrid_Logo",
                                                   "StringGrid_Audio", "StringGrid_Output"};
constexpr std::array<int, 5> kDefaultHeights = {139, 70, 156, 139, 37};
constexpr int kPanelHeight = 15;
constexpr int kButtonHeight = 25;

// Draws the fixed first column in the button face and a red frame around the framed row, one
// pixel beyond its cells.
class FramedRowDelegate : public QStyledItemDelegate {
 public:
  FramedRowDelegate(CustomizeRules& rules, NameGroup group, QObject* parent)
      : QStyledItemDelegate(parent), rules_(rules), group_(group) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() != 0) return;
    // Resolved at each paint, so that the column follows the palette.
    option->backgroundBrush = ToQColor(ColorToRGB(clBtnFace));
    option->palette.setColor(QPalette::Text, ToQColor(TextInk(PaletteInk(clBtnFace), clBtnFace)));
  }

 public:
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    const auto framed = rules_.Framed();
    if (!framed || framed->group != group_ || framed->row != index.row()) return;
    painter->save();
    painter->setPen(QPen(Qt::red, 2));
    const QRect r = option.rect.adjusted(0, 0, 0, 0);
    painter->drawLine(r.topLeft(), r.topRight());
    painter->drawLine(r.bottomLeft() + QPoint(0, 1), r.bottomRight() + QPoint(0, 1));
    if (index.column() == 0) painter->drawLine(r.topLeft() + QPoint(1, 0), r.bottomLeft() + QPoint(1, 1));
    if (index.column() == 1) painter->drawLine(r.topRight(), r.bottomRight() + QPoint(0, 1));
    painter->restore();
  }

 private:
  CustomizeRules& rules_;
  NameGroup group_;
};

}  // namespace

std::string DefaultName(NameGroup group, int row) {
  const int n = row + 1;
  switch (group) {
    case NameGroup::Inputs:
      return n <= 8 ? "Input " + std::to_string(n) : std::string();
    case NameGroup::Frames:
      return "Frame " + std::to_string(n);
    case NameGroup::Logos:
      return n == 9 ? std::string("Animated Logo") : "Logo " + std::to_string(n);
    case NameGroup::Audio:
      return n <= 8 ? "Audio " + std::to_string(n) : std::string();
    case NameGroup::Outputs:
      return "Output " + std::to_string(n);
  }
  return {};
}

TForm_Customize::TForm_Customize(UserNames& names, ICustomizeHost& host, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), rules_(names, host) {
  setObjectName(QStringLiteral("TForm_Customize"));
  setWindowTitle(tr("Customize"));
  for (NameGroup group : kNameGroups) {
    const size_t g = size_t(group);
    auto* panel = new QLabel(tr(kPanelCaptions[g]), this);
    panel->setObjectName(QString::fromLatin1(kPanelNames[g]));
    panel->setFrameShape(QFrame::Box);
    panel->setAlignment(Qt::AlignCenter);
    panel->setGeometry(0, 0, kWidth, kPanelHeight);
    QFont small = panel->font();
    small.setPixelSize(11);
    panel->setFont(small);
    panels_[g] = panel;

    auto* grid = new QTableWidget(CustomizeRules::GridRows(group), 2, this);
    grid->setObjectName(QString::fromLatin1(kGridNames[g]));
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setMinimumSectionSize(kRowHeight);
    grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setColumnWidth(0, 110);
    grid->setColumnWidth(1, kWidth - 110 - 4);
    grid->setFont(small);
    grid->setItemDelegate(new FramedRowDelegate(rules_, group, grid));
    for (int row = 0; row < grid->rowCount(); ++row) {
      auto* fixed = new QTableWidgetItem(Latin1(DefaultName(group, row)));
      fixed->setFlags(Qt::ItemIsEnabled);
      grid->setItem(row, 0, fixed);
      grid->setItem(row, 1, new QTableWidgetItem);
    }
    grid->setGeometry(0, 0, kWidth, kDefaultHeights[g]);
    connect(grid, &QTableWidget::itemChanged, this, [this, group](QTableWidgetItem* item) { CellEdited(group, item); });
    grids_[g] = grid;
  }
  Panel2 = panels_[0];
  Panel_Frame = panels_[1];
  Panel_logo = panels_[2];
  Panel4 = panels_[3];
  Panel5 = panels_[4];
  StringGrid_Input = grids_[0];
  StringGrid_Frame = grids_[1];
  StringGrid_Logo = grids_[2];
  StringGrid_Audio = grids_[3];
  StringGrid_Output = grids_[4];

  BitBtn_ok = new QPushButton(tr("OK"), this);
  BitBtn_ok->setObjectName(QStringLiteral("BitBtn_ok"));
  BitBtn_close = new QPushButton(tr("Close"), this);
  BitBtn_close->setObjectName(QStringLiteral("BitBtn_close"));
  connect(BitBtn_ok, &QPushButton::clicked, this, [this] {
    rules_.OkClick();
    close();
  });
  connect(BitBtn_close, &QPushButton::clicked, this, [this] { close(); });

  rules_.Ask = [this](const std::string& question) {
    const auto answer = QMessageBox::question(this, windowTitle(), QString::fromLatin1(question.c_str()),
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    return answer == QMessageBox::Yes ? CloseAnswer::Yes : answer == QMessageBox::No ? CloseAnswer::No : CloseAnswer::Cancel;
  };
  rules_.OnLayout = [this](const CustomizeLayout& layout) { ShowLayout(layout); };
  ShowLayout(rules_.LayoutFor(-1));
  if (QScreen* s = screen()) move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void TForm_Customize::ShowCustomize(int section) { ShowLayout(rules_.ShowCustomize(section)); }

void TForm_Customize::ApplyModelLayout(bool framesShown, bool logosShown, int inputHeight, int frameHeight,
                                       int audioHeight, int outputHeight) {
  rules_.SetGroupsShown(framesShown, logosShown);
  const std::array<int, 5> heights = {inputHeight, frameHeight, StringGrid_Logo->height(), audioHeight, outputHeight};
  for (NameGroup group : kNameGroups) grids_[size_t(group)]->resize(kWidth, heights[size_t(group)]);
  Panel_Frame->setVisible(framesShown);
  StringGrid_Frame->setVisible(framesShown);
  Panel_logo->setVisible(logosShown);
  StringGrid_Logo->setVisible(logosShown);
}

void TForm_Customize::ShowLayout(const CustomizeLayout& layout) {
  for (NameGroup group : kNameGroups) {
    const CustomizeGroupPlace& place = layout.Group(group);
    QLabel* panel = panels_[size_t(group)];
    QTableWidget* grid = grids_[size_t(group)];
    panel->move(0, place.panelTop);
    grid->move(0, place.gridTop);
    panel->setVisible(place.shown);
    grid->setVisible(place.shown);
  }
  const int half = (kWidth - 12) / 2;
  BitBtn_ok->setGeometry(4, layout.buttonsTop, half, kButtonHeight);
  BitBtn_close->setGeometry(8 + half, layout.buttonsTop, half, kButtonHeight);
  int height = layout.windowHeight;
  if (layout.autoSize) {
    // Sized to its content: the lowest shown control and the buttons' margin below it.
    int bottom = 0;
    for (QObject* child : children())
      if (auto* w = qobject_cast<QWidget*>(child); w && !w->isHidden()) bottom = std::max(bottom, w->geometry().bottom() + 1);
    height = bottom + 4;
  }
  setFixedSize(kWidth, height);
  Fill();
}

void TForm_Customize::Fill() {
  filling_ = true;
  for (NameGroup group : kNameGroups) {
    QTableWidget* grid = grids_[size_t(group)];
    for (int row = 0; row < CustomizeRules::FilledRows(group); ++row)
      grid->item(row, 1)->setText(Latin1(rules_.Name(group, row)));
    grid->viewport()->update();
  }
  filling_ = false;
}

void TForm_Customize::CellEdited(NameGroup group, QTableWidgetItem* item) {
  if (filling_ || item->column() != 1) return;
  const QString text = item->text();
  const std::string refusal = rules_.EditName(group, item->row(), text.toStdU16String());
  if (refusal.empty()) return;
  filling_ = true;
  item->setText(Latin1(rules_.Name(group, item->row())));
  filling_ = false;
  if (ShowMessage)
    ShowMessage(QString::fromLatin1(refusal.c_str()));
  else
    QMessageBox::warning(this, windowTitle(), QString::fromLatin1(refusal.c_str()));
}

void TForm_Customize::closeEvent(QCloseEvent* event) {
  if (rules_.FormClose())
    event->accept();
  else
    event->ignore();
}
