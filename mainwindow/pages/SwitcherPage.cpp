/*
 * Builds eight rows of input controls and connects them to the rules in SwitcherChannels. A click
 * on a check box or selector writes to the device and at once puts the control back to its earlier
 * state; the new state appears when ShowRefresh applies the device's echo. For the selectors,
 * signalTypeShown_ and standardShown_ hold the index to go back to, so ShowRefresh must keep them
 * current. ApplyLayout then hides the rows of inputs that are not present.
 */
#include "mainwindow/pages/SwitcherPage.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

#include "mainwindow/pages/PageWidgets.h"
#include "windows/RegisterSink.h"
#include "widgets/core/OWDRadioGroup.h"
#include "windows/SmallCombo.h"

namespace {

// Rows of controls, one per input, under the group boxes' titles.
constexpr int kTop = 2;
constexpr int kTitle = 22;
constexpr int kPitch = 42;
constexpr int kControlHeight = 22;
// Title, rows and a 4 pixel margin: 8 rows give 22 + 8 * 42 + 4 = 362.
constexpr int BoxHeight(int rows) { return kTitle + rows * kPitch + 4; }
constexpr int kBoxHeight = BoxHeight(SwitcherChannels::kRows);

// Columns: left and width.
constexpr int kUsedLeft = 2, kUsedWidth = 80;
// The load groups' buttons stand 28 pixels in: their column is wide enough for "75 Ohms".
constexpr int kLoadLeft = 85, kLoadWidth = 120;
constexpr int kTypeLeft = 208, kTypeWidth = 188;
constexpr int kStandardLeft = 399, kStandardWidth = 195;
constexpr int kVcrLeft = 597, kVcrWidth = 34;
constexpr int kSyncLeft = 633, kSyncWidth = 100;

// Top of row n's controls, inside a group box.
constexpr int RowTop(int n) { return kTitle + (n - 1) * kPitch + (kPitch - kControlHeight) / 2; }

}  // namespace

// The signal type menu comes from the caller and is shared by all eight selectors; only the
// standard menu is created here.
SwitcherPage::SwitcherPage(IChannelWriter& writer, QMenu* signalTypes, QWidget* parent)
    : QWidget(parent), PopupMenu_PRGBI(signalTypes), writer_(writer) {
  setObjectName(QStringLiteral("TabSheet_Setting"));
  used_ = new QGroupBox(tr("Used"), this);
  used_->setObjectName(QStringLiteral("GroupBox_Used"));
  used_->setGeometry(kUsedLeft, kTop, kUsedWidth, kBoxHeight);
  loads_ = new QGroupBox(tr("H. sync load"), this);
  loads_->setObjectName(QStringLiteral("GroupBox_HSyncLoad"));
  loads_->setGeometry(kLoadLeft, kTop, kLoadWidth, kBoxHeight);
  synchronized_ = new QGroupBox(tr("Synchronized"), this);
  synchronized_->setObjectName(QStringLiteral("GroupBox_Synchronized"));
  synchronized_->setGeometry(kSyncLeft, kTop, kSyncWidth, kBoxHeight);
  const struct {
    const char* name;
    const char* caption;
    int left, width;
  } headers[] = {{"Label_signaltype", "Signal type", kTypeLeft, kTypeWidth},
                 {"Label_standard", "Standard", kStandardLeft, kStandardWidth},
                 {"Label_PProc", "VCR", kVcrLeft, kVcrWidth}};
  for (const auto& h : headers) {
    auto* label = new QLabel(tr(h.caption), this);
    label->setObjectName(QString::fromLatin1(h.name));
    // In line with the group boxes' titles.
    label->setGeometry(h.left, kTop - 2, h.width, 18);
    // Only the narrow VCR column gets a centred label.
    label->setAlignment(h.width < 60 ? Qt::AlignHCenter | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
  }

  PopupMenu_STANDARD = new QMenu(this);
  PopupMenu_STANDARD->setObjectName(QStringLiteral("PopupMenu_STANDARD"));
  // The item's position is the value StandardClicked writes to PISTD, so the order of
  // StandardNames matters.
  for (const char* item : StandardNames) PopupMenu_STANDARD->addAction(QString::fromLatin1(item));

  // Comes last because CreateRow needs the group boxes and the standard menu.
  for (int n = 1; n <= kRows; ++n) CreateRow(n);
}

void SwitcherPage::CreateRow(int n) {
  const size_t i = size_t(n);
  const QString number = QString::number(n);
  // For controls placed directly on the page. Those inside a group box use RowTop alone, since the
  // box already sits at kTop: row 1 is at 34 on the page and at 32 in a box.
  const int top = kTop + RowTop(n);

  // The boxes act once they have toggled, and go back to what the device said until it echoes.
  auto box = [](QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QCheckBox(caption, parent);
    b->setObjectName(name);
    return b;
  };
  CheckBox_input_[i] = box(used_, "CheckBox_input_" + number, "Input" + number);
  CheckBox_input_[i]->setGeometry(8, RowTop(n), kUsedWidth - 12, kControlHeight);
  connect(CheckBox_input_[i], &QCheckBox::clicked, this, [this, n, i](bool checked) {
    SwitcherChannels::UsedClicked(writer_, n, checked);
    // The box has already toggled when clicked fires, so the old state is !checked. setChecked
    // does not emit clicked, so putting the box back writes nothing.
    ShowChecked(CheckBox_input_[i], !checked);
  });

  std::vector<std::string> items;
  for (const char* item : LoadItems) items.emplace_back(item);
  TOWDRadioGroup* group = NewRadioGroup(loads_, "OWDRadioButton_HiZ" + number, QString(), items, 1);
  // Two pixels less than the pitch, so neighbouring groups do not touch: row 1 covers 23 to 63 and
  // row 2 starts at 65.
  group->SetBounds(6, kTitle + (n - 1) * kPitch + 1, kLoadWidth - 10, kPitch - 2);
  OWDRadioButton_HiZ[i] = group;
  OnPick(group, [this, n](int item) { SwitcherChannels::LoadChanged(writer_, n, item); });

  auto* type = new TSmallCombo(this);
  type->setObjectName("ComboBox_signaltype" + number);
  type->SetPopUpMenu(PopupMenu_PRGBI);
  type->setGeometry(kTypeLeft, top, kTypeWidth, kControlHeight);
  ComboBox_signaltype[i] = type;
  // Only channel 1 takes a DVI signal.
  type->OnDropDown = [this, n](TSmallCombo&) {
    // The menu is shared, so the item is set again at each opening: channel 3 disables it and
    // channel 1 enables it. A menu too short to hold the item is left alone.
    const QList<QAction*> items = PopupMenu_PRGBI->actions();
    if (items.size() > qsizetype(SwitcherChannels::kComputerDvi))
      items[qsizetype(SwitcherChannels::kComputerDvi)]->setEnabled(SwitcherChannels::ComputerDviEnabled(n));
  };
  // The combo already holds the picked index here; it is written first, then replaced by the last
  // index the device reported.
  type->OnClick = [this, n, i](TSmallCombo& combo) {
    SwitcherChannels::SignalTypeClicked(writer_, n, combo.ItemIndex());
    combo.SetItemIndex(signalTypeShown_[i]);
  };

  auto* standard = new TSmallCombo(this);
  standard->setObjectName("ComboBox_standard" + number);
  standard->SetPopUpMenu(PopupMenu_STANDARD);
  standard->setGeometry(kStandardLeft, top, kStandardWidth, kControlHeight);
  ComboBox_standard[i] = standard;
  standard->OnClick = [this, n, i](TSmallCombo& combo) {
    SwitcherChannels::StandardClicked(writer_, n, combo.ItemIndex());
    combo.SetItemIndex(standardShown_[i]);
  };

  CheckBox_PProc_pchan_[i] = box(this, "CheckBox_PProc_pchan_" + number, QString());
  // Centres a 16 pixel box in the 34 pixel column, at 597 + 9 = 606.
  CheckBox_PProc_pchan_[i]->setGeometry(kVcrLeft + (kVcrWidth - 16) / 2, top, 20, kControlHeight);
  connect(CheckBox_PProc_pchan_[i], &QCheckBox::clicked, this, [this, n, i](bool checked) {
    SwitcherChannels::VcrClicked(writer_, n, checked);
    ShowChecked(CheckBox_PProc_pchan_[i], !checked);
  });

  CheckBox_Input[i] = box(synchronized_, "CheckBox_Input" + number, "Input" + number);
  CheckBox_Input[i]->setGeometry(8, RowTop(n), kSyncWidth - 12, kControlHeight);
  connect(CheckBox_Input[i], &QCheckBox::clicked, this, [this, n, i](bool checked) {
    SwitcherChannels::SynchronizedClicked(writer_, n, checked);
    ShowChecked(CheckBox_Input[i], !checked);
  });
}

// The last colour is remembered per row, so a repeated refresh does not set the font again.
void SwitcherPage::ShowLoadColor(int n, uint32_t color) {
  LoadGroup& group = load_[size_t(n)];
  if (group.color == color) return;
  group.color = color;
  OWDRadioButton_HiZ[size_t(n)]->Font().SetColor(color);
}

// Colour values are compared, not what they resolve to: a system colour and a plain one that
// look alike now may part at the next palette change.
void SwitcherPage::ShowColor(TSmallCombo* combo, uint32_t color) {
  if (combo->Color() != color) combo->SetColor(color);
}

// Touches only controls whose field is filled. The logo, level, balance and input key fields are
// not applied here.
void SwitcherPage::ShowRefresh(const SwitcherRefresh& refresh) {
  for (int n = 1; n <= kRows; ++n) {
    const size_t i = size_t(n);
    const SwitcherRow& row = refresh.rows[i];
    if (row.used) ShowChecked(CheckBox_input_[i], *row.used);
    if (row.loadFontColor) ShowLoadColor(n, *row.loadFontColor);
    if (row.loadIndex) ShowItem(OWDRadioButton_HiZ[i], *row.loadIndex);
    if (row.signalTypeIndex) {
      // Stored even if the combo already shows this index, because the click handler goes back to
      // this value.
      signalTypeShown_[i] = *row.signalTypeIndex;
      if (ComboBox_signaltype[i]->ItemIndex() != signalTypeShown_[i]) ComboBox_signaltype[i]->SetItemIndex(signalTypeShown_[i]);
    }
    if (row.signalTypeColor) ShowColor(ComboBox_signaltype[i], *row.signalTypeColor);
    if (row.standardIndex) {
      standardShown_[i] = *row.standardIndex;
      if (ComboBox_standard[i]->ItemIndex() != standardShown_[i]) ComboBox_standard[i]->SetItemIndex(standardShown_[i]);
    }
    if (row.standardColor) ShowColor(ComboBox_standard[i], *row.standardColor);
    if (row.vcr) ShowChecked(CheckBox_PProc_pchan_[i], *row.vcr);
    if (row.synchronized) ShowChecked(CheckBox_Input[i], *row.synchronized);
  }
}

// The array counts from 0, so input n is entry n - 1. The boxes reach down to the last shown
// input, and hidden rows before it leave a gap: inputs 1, 2 and 5 give a height for 5 rows, 22 +
// 210 + 4 = 236. With none shown, 26 remains.
void SwitcherPage::ApplyLayout(const std::array<bool, 8>& inputShown) {
  int lastShown = 0;
  for (int n = 1; n <= kRows; ++n) {
    const size_t i = size_t(n);
    const bool shown = inputShown[i - 1];
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox_input_[i], OWDRadioButton_HiZ[i], ComboBox_signaltype[i],
                                                      ComboBox_standard[i], CheckBox_PProc_pchan_[i], CheckBox_Input[i]})
      w->setVisible(shown);
    if (shown) lastShown = n;
  }
  // The group boxes end under the last input the model has.
  for (QGroupBox* box : {used_, loads_, synchronized_}) box->resize(box->width(), BoxHeight(lastShown));
}
