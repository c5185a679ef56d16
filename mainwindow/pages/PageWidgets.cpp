/*
 * Supplies the controls and helpers that pages share: radio groups that follow the device, a
 * button with drawn dots, and adjustment trios. NewRadioGroup, ShowItem and OnPick cooperate
 * through a property on the group holding the item last shown, so device values must be set with
 * ShowItem for picks to fall back correctly. PageTrio creates its bars and edits from a
 * description, then the trio, and finally the binder that joins them.
 */
#include "mainwindow/pages/PageWidgets.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOptionToolButton>

#include "mainwindow/InkKey.h"
#include "mainwindow/pages/SwitcherChannels.h"
#include "mainwindow/Tally.h"
#include "model/Conversion.h"
#include "model/LinkInterfaces.h"
#include "widgets/core/OWDRadioGroup.h"
#include "widgets/core/TextInk.h"
#include "windows/AdjustmentTrioBinder.h"
#include "windows/DrawnPicture.h"

namespace {

// The conversions are static so that the returned pointers stay valid for every trio built from
// them. Decimal yields null.
const TConversion* ConversionOf(DisplayConversion conversion) {
  static const TConversion conversion1 = MakeConversion1();
  static const TConversion zoom = MakeConversionZoom();
  switch (conversion) {
    case DisplayConversion::Conversion1: return &conversion1;
    case DisplayConversion::ConversionZoom: return &zoom;
    case DisplayConversion::Decimal: break;
  }
  return nullptr;
}

constexpr int kGlyphSide = 12;
constexpr const char* kShownItem = "shownItem";

}  // namespace

void ShowChecked(QAbstractButton* button, bool checked) {
  if (button->isChecked() == checked) return;
  // setChecked would otherwise emit toggled, and a device update would look like an operator's
  // action.
  const QSignalBlocker quiet(button);
  button->setChecked(checked);
}

void Place(QWidget* control, const QRect& bounds) {
  if (auto* library = dynamic_cast<Control*>(control))
    library->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
  else
    control->setGeometry(bounds);
}

TOWDRadioGroup* NewRadioGroup(QWidget* parent, const QString& name, const QString& caption,
                              const std::vector<std::string>& items, int columns) {
  auto* group = new TOWDRadioGroup(parent);
  group->setObjectName(name);
  group->SetCtlXP(false);
  group->SetCaption(caption);
  group->SetColumns(columns);
  group->SetItemOffset(28);
  group->BtnAlignment().SetAlignment(agCenterLeft);
  group->SetCursor(Qt::PointingHandCursor);
  group->Items().SetLines(items);
  group->setProperty(kShownItem, -1);
  return group;
}

void ShowItem(TOWDRadioGroup* group, int index) {
  group->SetItemIndex(index);
  // The index is read back from the group because it may have been clamped, and the property must
  // hold what is really shown.
  group->setProperty(kShownItem, group->ItemIndex());
}

void OnPick(TOWDRadioGroup* group, std::function<void(int index)> pick) {
  group->OnChange = [group, pick = std::move(pick)](Persistent*, int index) {
    // The pick runs before the property is read, so an echo that arrives during the call is
    // respected. With item 1 shown and 2 clicked, 2 is passed on and the group returns to 1 until
    // ShowItem reports otherwise.
    pick(index);
    group->SetItemIndex(group->property(kShownItem).toInt());
  };
}

GlyphSpeedButton::GlyphSpeedButton(QWidget* parent) : QToolButton(parent) {
  setCheckable(true);
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  setIconSize(QSize(kGlyphSide, kGlyphSide));
  // The count starts at 0, so this call passes the early return and draws the first icon.
  SetGlyphCount(1);
}

void GlyphSpeedButton::SetGlyphCount(int count) {
  if (count == glyphCount_) return;
  glyphCount_ = count;
  // One dot per glyph, red from three on: an ink on the face the style draws for the key's
  // state, read when drawn.
  setIcon(DrawnPicture{QSize(kGlyphSide, kGlyphSide), [count, key = QPointer<GlyphSpeedButton>(this)](QPainter& painter) {
            const TColor ink = count >= 3 ? RGB(200, 30, 30) : RGB(90, 90, 90);
            QStyleOptionToolButton option;
            if (key) key->initStyleOption(&option);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(ToQColor(key ? InkOnKeyFace(ink, option, *key) : TextInk(ink, clBtnFace)));
            // At most three dots are drawn, at x = 0.5, 4.5 and 8.5; the third ends at 12, exactly
            // kGlyphSide.
            for (int i = 0; i < count && i < 3; ++i) painter.drawEllipse(QRectF(0.5 + i * 4, 4, 3.5, 3.5));
          }}.Icon());
}

PageTrio::PageTrio(IRegisterSink& sink, IChannelWriter* writer, const TrioDescription& d,
                   std::array<QWidget*, 2> parents, const PageTimerFactory& timers)
    : description_(d) {
  AdjustmentTrioSpec spec;
  spec.row = d.row;
  spec.conversion = ConversionOf(d.conversion);
  spec.editMin = d.editMin;
  spec.editMax = d.editMax;
  // The first null name ends the list, so names must be filled from the front.
  for (size_t i = 0; i < d.bars.size() && d.bars[i]; ++i) {
    auto* bar = new QScrollBar(Qt::Horizontal, parents[i]);
    bar->setObjectName(QString::fromLatin1(d.bars[i]));
    bar->setRange(d.barMin, d.barMax);
    bar->setSingleStep(1);
    bar->setPageStep(d.largeStep);
    bars_.push_back(bar);
  }
  for (size_t i = 0; i < d.edits.size() && d.edits[i]; ++i) {
    auto* edit = new QLineEdit(parents[i]);
    edit->setObjectName(QString::fromLatin1(d.edits[i]));
    edits_.push_back(edit);
  }
  // The counts must be final before the trio is constructed from the spec.
  spec.bars = bars_.size();
  spec.edits = edits_.size();
  trio_ = std::make_unique<AdjustmentTrio>(sink, spec);
  if (d.channel != 0 && writer) trio_->SetChannel(*writer, d.channel);
  if (d.paced && timers) {
    timer_ = timers();
    trio_->SetPacing(*timer_);
  }
  binder_ = std::make_unique<AdjustmentTrioBinder>(*trio_, bars_, edits_);
  // The initial position is shown last, once the binder has been given the bars and edits.
  trio_->Show(uint32_t(d.initialPosition));
}

// Defined here because the header only forward-declares types held by unique_ptr. Members are
// destroyed in reverse order: binder, trio, then timer.
PageTrio::~PageTrio() = default;
