/*
 * Builds the main and preview halves of the image page and keeps their widgets in step with the
 * registers. User choices leave through the sink, and the selectors then fall back to the last
 * reported value until RegisterChanged delivers the new one. Targets maps each register row to the
 * half and control it feeds, and Rows lists the rows that have one. ShowVisibility and ShowPanels
 * take the computed rules and touch a half only when its state differs from what it last showed.
 * Hiding controls is always followed by LayOut, which closes the gaps they leave.
 */
#include "mainwindow/pages/ImagePage.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstring>

#include "mainwindow/pages/PageWidgets.h"
#include "model/VarTable.h"
#include "windows/SmallCombo.h"

namespace {

// These values index ImageTrios, so their order must match that table. CreateHalf also relies on
// it as ranges: up to kVsize are positions and sizes, from kZoomHpos on are the zoom trios.
enum TrioIndex : int {
  kHpos, kVpos, kHsize, kVsize, kBrightness, kContrast, kColor, kRed, kGreen, kBlue, kHue, kClock, kPhase,
  kZoomHpos, kZoomVpos, kZoomHsize, kZoomVsize,
};

struct SelectorRows {
  uint16_t IASP, OVER, PROC;
};
constexpr std::array<SelectorRows, kImageHalves> kSelectorRows = {{
    {detail::RowOf("IASPM"), detail::RowOf("OVERM"), detail::RowOf("PROCM")},
    {detail::RowOf("IASPP"), detail::RowOf("OVERP"), detail::RowOf("PROCP")},
}};

// What a register's echo reaches: a trio, or one of the selectors.
enum Target : int16_t { kNone = -1, kAspect = kImageTrios, kScan, kSharpness };
// A target of 0 to 16 is a trio index, and 17, 18 and 19 are the aspect, scan and sharpness
// selectors. With kNone the half is -1 and must not be used as an index.
struct RowTarget {
  int16_t half = -1;
  int16_t target = kNone;
};
const std::array<RowTarget, kVarCount>& Targets() {
  // Built once on the first call, so each register change costs one array lookup instead of a
  // search through both halves.
  static const std::array<RowTarget, kVarCount> targets = [] {
    // Every row starts without a target (filled explicitly: g++ 12 at -O2 was seen to leave
    // the value-initialised elements zero here).
    std::array<RowTarget, kVarCount> t;
    t.fill(RowTarget{-1, kNone});
    for (int16_t h = 0; h < kImageHalves; ++h) {
      // The row of VPOSP, for instance, gets {1, 1}: preview half, second trio.
      for (int16_t i = 0; i < kImageTrios; ++i) t[ImageTrios[size_t(h)][size_t(i)].row] = {h, i};
      t[kSelectorRows[size_t(h)].IASP] = {h, kAspect};
      t[kSelectorRows[size_t(h)].OVER] = {h, kScan};
      t[kSelectorRows[size_t(h)].PROC] = {h, kSharpness};
    }
    return t;
  }();
  return targets;
}

// The suffix completes the object names, which must equal those in AdjustmentColumnControls, as
// CreateNormalPage looks the widgets up by name.
const char* Suffix(ImageHalf half) { return half == kImageMain ? "_M" : "_P"; }
const char* LongSuffix(ImageHalf half) { return half == kImageMain ? "_Main" : "_Preview"; }

// Geometry of the "Image" sub-page: position, size and selectors on the left, the level
// adjustments in their bevels on the right.
constexpr int kRowHeight = 26;
constexpr int kControlHeight = 22;
constexpr int kLeftLabel = 6, kLeftLabelWidth = 118;
constexpr int kLeftBar = 128, kLeftBarWidth = 170;
constexpr int kLeftEdit = 302, kEditWidth = 48;
constexpr int kRight = 362, kRightWidth = 361;
constexpr int kSlotHeight = 32;
// With kRight at 362 a slot's label starts at 368, its bar runs from 454 to 660 and its edit from
// 666 to 714, inside the bevel's right edge at 723.
constexpr int kSlotLabel = kRight + 6, kSlotLabelWidth = 82;
constexpr int kSlotBar = kRight + 92, kSlotBarWidth = 206;
constexpr int kSlotEdit = kRight + 304;
constexpr int kTopMargin = 6;

void Place(QWidget* w, int x, int y, int width, int height = kControlHeight) { w->setGeometry(x, y, width, height); }

}  // namespace

ImagePage::ImagePage(IRegisterSink& sink, QWidget* logoFramePage, QWidget* parent) : QWidget(parent), sink_(sink) {
  setObjectName(QStringLiteral("TabSheet_Image"));
  // Made before the halves, because CreateNormalPage hands this one menu to the aspect selectors
  // of both.
  PopupMenu_IASPx = new QMenu(this);
  PopupMenu_IASPx->setObjectName(QStringLiteral("PopupMenu_IASPx"));
  for (const char* item : AspectItems) PopupMenu_IASPx->addAction(QString::fromLatin1(item));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  halvesTabs_ = new QTabWidget(this);
  halvesTabs_->setObjectName(QStringLiteral("PageControl_IMAGE"));
  layout->addWidget(halvesTabs_);
  // Main has to be added first: ApplyLayout uses the ImageHalf values as tab indexes.
  for (ImageHalf half : {kImageMain, kImagePreview}) CreateHalf(half, logoFramePage);
}

ImagePage::~ImagePage() = default;

// The rows come out ascending and without repeats, and they are exactly those RegisterChanged acts
// on.
const std::vector<uint16_t>& ImagePage::Rows() {
  static const std::vector<uint16_t> rows = [] {
    std::vector<uint16_t> r;
    for (uint16_t row = 0; row < kVarCount; ++row)
      if (Targets()[row].target != kNone) r.push_back(row);
    return r;
  }();
  return rows;
}

// Both lookups go through at(), so a half or index out of range throws instead of reading past the
// end.
PageTrio& ImagePage::Trio(ImageHalf half, int index) const { return *halves_.at(size_t(half)).trios.at(size_t(index)); }

QLabel* ImagePage::AddLabel(QWidget* parent, const QString& name, const char* caption) {
  auto* label = new QLabel(tr(caption), parent);
  label->setObjectName(name);
  return label;
}

// The trios come first because the two page builders only place bars and edits that already exist.
// The covering panel comes after the sub-pages so that it stacks above them.
void ImagePage::CreateHalf(ImageHalf half, QWidget* logoFramePage) {
  Half& h = halves_[size_t(half)];
  h.sheet = new QWidget;
  h.sheet->setObjectName(half == kImageMain ? QStringLiteral("TabSheet_IMAGE_MAIN") : QStringLiteral("TabSheet_IMAGE_PREVIEW"));
  halvesTabs_->addTab(h.sheet, half == kImageMain ? tr("Main") : tr("Preview"));
  // The panel lies over the sub-pages, from the left edge.
  auto* grid = new QGridLayout(h.sheet);
  grid->setContentsMargins(0, 0, 0, 0);
  h.sub = new QTabWidget(h.sheet);
  h.sub->setObjectName(QString("PageControl_image") + Suffix(half));
  grid->addWidget(h.sub, 0, 0);
  h.normal = new QWidget;
  h.normal->setObjectName(QString("TabSheet_image_normal") + LongSuffix(half));
  h.zoom = new QWidget;
  h.zoom->setObjectName(QString("TabSheet_image_zoom") + LongSuffix(half));
  h.sub->addTab(h.normal, tr("Image"));
  h.sub->addTab(h.zoom, tr("Zoom"));

  for (int i = 0; i < kImageTrios; ++i) {
    const TrioDescription& d = ImageTrios[size_t(half)][size_t(i)];
    const bool zoom = i >= kZoomHpos;
    // The second position and size controls wait hidden on the logo and frame page.
    QWidget* second = i <= kVsize ? logoFramePage : zoom ? h.zoom : h.normal;
    // The two parents belong to the first and second bar and edit pair. For the brightness trio
    // both are the normal page, where black level and brightness sit as separate controls on one
    // register.
    h.trios[size_t(i)] = std::make_unique<PageTrio>(sink_, nullptr, d, std::array<QWidget*, 2>{zoom ? h.zoom : h.normal, second});
  }
  for (int i = kHpos; i <= kVsize; ++i) {
    PageTrio& t = *h.trios[size_t(i)];
    // Index 1 exists only for trios with two bars, and without a logo and frame page there is
    // nowhere to place the second pair.
    if (t.Bars() < 2 || !logoFramePage) continue;
    t.Bar(1)->setGeometry(8, 8 + i * kRowHeight, kLeftBarWidth, kControlHeight);
    t.Edit(1)->setGeometry(8 + kLeftBarWidth + 4, 8 + i * kRowHeight, kEditWidth, kControlHeight);
    t.Bar(1)->hide();
    t.Edit(1)->hide();
  }
  CreateNormalPage(half);
  CreateZoomPage(half);

  h.panel = new QFrame(h.sheet);
  h.panel->setObjectName(QString("Panel_notavailble") + Suffix(half));
  h.panel->setFrameShape(QFrame::Panel);
  h.panel->setFrameShadow(QFrame::Raised);
  // A plain child widget does not paint its background, so without this the covered controls would
  // show through.
  h.panel->setAutoFillBackground(true);
  auto* panelLayout = new QVBoxLayout(h.panel);
  h.panelLabel = AddLabel(h.panel, QString("Label5") + Suffix(half), "");
  h.panelLabel->setAlignment(Qt::AlignCenter);
  QFont bold = h.panelLabel->font();
  bold.setBold(true);
  h.panelLabel->setFont(bold);
  panelLayout->addWidget(h.panelLabel);
  // Same grid cell as the sub-pages, which makes the panel cover them and follow their size.
  grid->addWidget(h.panel, 0, 0);
  h.panel->hide();

  // Before the first report: the columns of signal type 0, which the switcher's tables start at.
  ApplyColumns(h, ImageAdjustments::HalfFor(0, 0));
  // Has to follow ApplyColumns, as it skips what is hidden. The half's shown state is not set
  // here, so the first ShowVisibility still applies in full.
  LayOut(h);
}

// Creates the rows of the left side and the bevel slots of the right side with their x and width
// only; the y of 0 is provisional until LayOut stacks them. The column table is resolved at the
// end, once every widget it names exists.
void ImagePage::CreateNormalPage(ImageHalf half) {
  Half& h = halves_[size_t(half)];
  QWidget* page = h.normal;
  const QString s = Suffix(half);

  struct TrioRow {
    int trio;
    const char* label;
    const char* caption;
  };
  const TrioRow positions[] = {{kHpos, "Label_hpos", "Horizontal position"},
                               {kVpos, "Label_vpos", "Vertical position"},
                               {kHsize, "Label_hsize", "Horizontal size"},
                               {kVsize, "Label_vsize", "Vertical size"}};
  for (const TrioRow& r : positions) {
    PageTrio& t = *h.trios[size_t(r.trio)];
    QLabel* label = AddLabel(page, r.label + s, r.caption);
    // Only the first pair goes in the row; the second belongs to the logo and frame page.
    h.left.push_back({{label, t.Bar(0), t.Edit(0)}, kRowHeight});
  }

  QLabel* scanLabel = AddLabel(page, "Label_undoverscan" + s, "Scan");
  h.scan = new QComboBox(page);
  h.scan->setObjectName("RadioGroup_over_under_scan" + s);
  for (const char* item : ScanItems) h.scan->addItem(QString::fromLatin1(item));
  // Nothing is selected until the register reports a value.
  h.scan->setCurrentIndex(-1);
  h.left.push_back({{scanLabel, h.scan}, kRowHeight + 2});
  // The activated signal comes only from the user, not from setCurrentIndex, so showing an echo
  // never writes back. If the box shows 0 and the user picks 1, 1 is written and the box returns
  // to 0 until the register reports 1. scanShown is read after the write, so an echo arriving
  // during the write is kept.
  connect(h.scan, &QComboBox::activated, this, [this, half](int index) {
    Half& hh = halves_[size_t(half)];
    ImageAdjustments::ScanClicked(sink_, half, index);
    const QSignalBlocker quiet(hh.scan);
    hh.scan->setCurrentIndex(hh.scanShown);
  });

  QLabel* sharpnessLabel = AddLabel(page, "Label_Sharpness" + s, "Sharpness");
  h.sharpness = new QComboBox(page);
  h.sharpness->setObjectName("ComboBox_Sharpness" + s);
  for (const char* item : SharpnessItems) h.sharpness->addItem(QString::fromLatin1(item));
  h.sharpness->setCurrentIndex(-1);
  h.left.push_back({{sharpnessLabel, h.sharpness}, kRowHeight + 2});
  // Same pattern as the scan box: write the picked index, 0 to 7, then go back to the last
  // reported one.
  connect(h.sharpness, &QComboBox::activated, this, [this, half](int index) {
    Half& hh = halves_[size_t(half)];
    ImageAdjustments::SharpnessChanged(sink_, half, index);
    const QSignalBlocker quiet(hh.sharpness);
    hh.sharpness->setCurrentIndex(hh.sharpnessShown);
  });

  QLabel* aspectLabel = AddLabel(page, "Label_IASP" + QString(half == kImageMain ? "M" : "P"), "Input aspect");
  h.aspect = new TSmallCombo(page);
  h.aspect->setObjectName(half == kImageMain ? QStringLiteral("RadioGroup_IASPM") : QStringLiteral("RadioGroup_IASPP"));
  h.aspect->SetPopUpMenu(PopupMenu_IASPx);
  h.aspect->SetItemIndex(-1);
  h.left.push_back({{aspectLabel, h.aspect}, kRowHeight + 2});
  // The picked index is read before SetItemIndex puts the reported aspect back, so the order of
  // these two calls matters.
  h.aspect->OnClick = [this, half](TSmallCombo& combo) {
    ImageAdjustments::AspectClicked(sink_, half, combo.ItemIndex());
    combo.SetItemIndex(halves_[size_t(half)].aspectShown);
  };
  // The output aspect selector of the output settings comes under the input aspect.

  for (const Slot& row : h.left) {
    Place(row.widgets[0], kLeftLabel, 0, kLeftLabelWidth);
    // Rows of three are label, bar and edit. Rows of two hold a selector, which gets its own width
    // below.
    if (row.widgets.size() == 3) {
      // The bar is 18 high in a 22 high row; LayOut moves it down by 2, which centres it beside
      // the edit.
      Place(row.widgets[1], kLeftBar, 0, kLeftBarWidth, kControlHeight - 4);
      Place(row.widgets[2], kLeftEdit, 0, kEditWidth);
    }
  }
  Place(h.scan, kLeftBar, 0, 150);
  Place(h.sharpness, kLeftBar, 0, 200);
  Place(h.aspect, kLeftBar, 0, 170);

  // The level adjustments, each in its bevel; red, green and blue share the bevels of
  // brightness, contrast and colour, which the table never shows together with them.
  struct LevelLabel {
    int trio;
    // Which bar and edit pair of the trio to use. Only brightness needs 1: its pair 0 is the black
    // level and its pair 1 the brightness.
    size_t bar;
    const char* label;
    const char* caption;
  };
  // The order here is the order from top to bottom on the page.
  const std::vector<std::pair<const char*, std::vector<LevelLabel>>> levelSlots = {
      {"Bevel_3", {{kBrightness, 0, "Label_blacklevel", "Black level"}}},
      {"Bevel_5", {{kBrightness, 1, "Label_brightness", "Brightness"}, {kRed, 0, "Label_redlevel", "Red"}}},
      {"Bevel_6", {{kContrast, 0, "Label_contrast", "Contrast"}, {kGreen, 0, "Label_greenlevel", "Green"}}},
      {"Bevel_7", {{kColor, 0, "Label_color", "Colour"}, {kBlue, 0, "Label_bluelevel", "Blue"}}},
      {"Bevel_4", {{kHue, 0, "Label_hue", "Hue"}}},
      {"Bevel_clock", {{kClock, 0, "Label_clock", "Clock"}}},
      {"Bevel_dphase", {{kPhase, 0, "Label_dphase", "Phase"}}},
  };
  for (const auto& [bevelName, levels] : levelSlots) {
    auto* bevel = new QFrame(page);
    bevel->setObjectName(bevelName + s);
    bevel->setFrameShape(QFrame::Box);
    bevel->setFrameShadow(QFrame::Sunken);
    // The bevel must stay the first widget of the slot, since LayOut moves the front one as the
    // frame and the others as its contents.
    Slot slot{{bevel}, kSlotHeight};
    for (const LevelLabel& l : levels) {
      PageTrio& t = *h.trios[size_t(l.trio)];
      QLabel* label = AddLabel(page, l.label + s, l.caption);
      Place(label, kSlotLabel, 0, kSlotLabelWidth);
      Place(t.Bar(l.bar), kSlotBar, 0, kSlotBarWidth, kControlHeight - 4);
      Place(t.Edit(l.bar), kSlotEdit, 0, kEditWidth);
      // The slot of Bevel_5 ends with seven widgets: the bevel, then label, bar and edit of
      // brightness and the same three of red, lying on the same spot.
      slot.widgets.insert(slot.widgets.end(), {label, t.Bar(l.bar), t.Edit(l.bar)});
    }
    Place(bevel, kRight, 0, kRightWidth, kSlotHeight - 2);
    // The bars and edits were created before the bevel, which would otherwise be stacked above
    // them.
    bevel->lower();
    h.right.push_back(slot);
  }

  // This caption stands until ShowVisibility brings the one for the half's signal type.
  h.alignment = new QPushButton(tr(ImageAdjustments::kAlignmentCaption), page);
  h.alignment->setObjectName("BitBtn_alignment" + s);
  h.preset = new QPushButton(tr("Preset"), page);
  h.preset->setObjectName("BitBtn_preset" + s);
  connect(h.alignment, &QPushButton::clicked, this, [this, half] { ImageAdjustments::AlignmentClicked(sink_, half); });
  connect(h.preset, &QPushButton::clicked, this, [this, half] { ImageAdjustments::PresetClicked(sink_, half); });

  // Each control of the column table with the column that decides: the later one.
  std::vector<std::pair<QWidget*, int>>& controls = h.columnControls;
  for (int c = 0; c < kAdjustmentColumns; ++c)
    for (const char* name : AdjustmentColumnControls[size_t(half)][size_t(c)]) {
      if (!name) continue;
      // Found by object name, so a control whose name differs from the table is skipped and its
      // visibility is never changed by a signal type.
      auto* w = page->findChild<QWidget*>(QString::fromLatin1(name));
      if (!w) continue;
      // One entry per widget, so its visibility is set once. Bevel_5 is entered with column 6
      // (brightness) and then changed to column 9 (red).
      auto it = std::find_if(controls.begin(), controls.end(), [w](const auto& p) { return p.first == w; });
      if (it == controls.end())
        controls.emplace_back(w, c);
      else
        it->second = c;
    }
}

// The zoom rows are in no column of the table, so they never close up and get their final y here:
// 6, 32, 58 and 84.
void ImagePage::CreateZoomPage(ImageHalf half) {
  Half& h = halves_[size_t(half)];
  const QString s = Suffix(half);
  struct ZoomRow {
    int trio;
    const char* label;
    const char* caption;
    bool percent;
  };
  const ZoomRow rows[] = {{kZoomHpos, "Label_hpos_zoom", "Horizontal position", false},
                          {kZoomVpos, "Label_vpos_zoom", "Vertical position", false},
                          {kZoomHsize, "Label_hsiz_zoom", "Horizontal size", true},
                          {kZoomVsize, "Label_vsiz_zoom", "Vertical size", true}};
  int y = kTopMargin;
  for (const ZoomRow& r : rows) {
    PageTrio& t = *h.trios[size_t(r.trio)];
    Place(AddLabel(h.zoom, r.label + s, r.caption), kLeftLabel, y, kLeftLabelWidth);
    Place(t.Bar(0), kLeftBar, y + 2, kLeftBarWidth, kControlHeight - 4);
    Place(t.Edit(0), kLeftEdit, y, kEditWidth);
    // The percent sign starts at x 354, 4 past the right edge of the edit.
    if (r.percent) Place(AddLabel(h.zoom, r.label + QString("_percent") + s, "%"), kLeftEdit + kEditWidth + 4, y, 16);
    y += kRowHeight;
  }
}

// Changes visibility only; positions are stale until LayOut runs.
void ImagePage::ApplyColumns(Half& h, const ImageAdjustments::HalfVisibility& v) {
  for (const auto& [w, column] : h.columnControls) w->setVisible(v.column[size_t(column)]);
}

// Shown rows and slots close up, so a signal type leaves no gaps between what it offers.
void ImagePage::LayOut(Half& h) {
  int y = kTopMargin;
  for (const Slot& row : h.left) {
    // The label stands for its whole row. isHidden tells whether the widget itself was hidden,
    // whereas isVisible would also be false while the page or its tab is not on screen, and every
    // row would then be skipped.
    if (row.widgets.front()->isHidden()) continue;
    for (QWidget* w : row.widgets) {
      const bool bar = qobject_cast<QScrollBar*>(w) != nullptr;
      // Only y changes; x stays as set when the widget was placed.
      w->move(w->x(), y + (bar ? 2 : 0));
    }
    y += row.height;
  }
  y = kTopMargin;
  for (const Slot& slot : h.right) {
    // Any unhidden widget keeps the slot. With signal type 0 Bevel_5 is hidden because red is off,
    // yet the brightness controls still need the space.
    const bool shown = std::any_of(slot.widgets.begin(), slot.widgets.end(), [](QWidget* w) { return !w->isHidden(); });
    if (!shown) continue;
    slot.widgets.front()->move(kRight, y);  // the bevel
    for (size_t i = 1; i < slot.widgets.size(); ++i) {
      QWidget* w = slot.widgets[i];
      // These offsets centre the contents in the 30 high bevel: 4 for a 22 high edit, 6 for an 18
      // high bar.
      w->move(w->x(), y + (qobject_cast<QScrollBar*>(w) ? 6 : 4));
    }
    y += kSlotHeight;
  }
  // The buttons follow the last shown slot. Signal type 0 without hue shows three slots, so y is 6
  // + 3 * 32 = 102 and the buttons start at 106.
  const int buttonsTop = y + 4;
  int x = kRight;
  for (QPushButton* button : {h.alignment, h.preset}) {
    // At least 110 wide, more if the size hint asks for it. At the minimum width the second button
    // starts at 362 + 110 + 6 = 478.
    const int width = std::max(110, button->sizeHint().width());
    Place(button, x, buttonsTop, width, kControlHeight + 4);
    x += width + 6;
  }
}

// Brings a reported register value to its control. Both returns come before any use of the half:
// the first keeps the row inside the table, the second stops the -1 of an untargeted row from
// becoming an index.
void ImagePage::RegisterChanged(uint16_t row, uint32_t value) {
  if (row >= kVarCount) return;
  const RowTarget target = Targets()[row];
  if (target.target == kNone) return;
  Half& h = halves_[size_t(target.half)];
  switch (target.target) {
    case kAspect:
      // The reported index is kept because the click handler restores the selector from it.
      h.aspectShown = int(value);
      h.aspect->SetItemIndex(h.aspectShown);
      break;
    case kScan:
      // Any nonzero value counts as over scan, so a 3 selects item 1.
      h.scanShown = value != 0 ? 1 : 0;
      if (h.scan->currentIndex() != h.scanShown) h.scan->setCurrentIndex(h.scanShown);
      break;
    case kSharpness:
      // A value of 8 or more has no item and leaves the box blank rather than on a wrong level.
      h.sharpnessShown = value < SharpnessItems.size() ? int(value) : -1;
      if (h.sharpness->currentIndex() != h.sharpnessShown) h.sharpness->setCurrentIndex(h.sharpnessShown);
      break;
    default:
      // What remains is a trio index, and the trio turns the raw value into its own display.
      h.trios[size_t(target.target)]->Trio().Echo(value);
      break;
  }
}

void ImagePage::ShowVisibility(const ImageAdjustments::Visibility& visibility) {
  for (ImageHalf half : {kImageMain, kImagePreview}) {
    Half& h = halves_[size_t(half)];
    const ImageAdjustments::HalfVisibility& v = visibility.half[size_t(half)];
    // Reports that change nothing for this half stop here, without moving or repainting its
    // widgets.
    if (h.shown == v) continue;
    // The layout depends on the columns alone. Going from signal type 10 to 11 with the same
    // family changes only the caption, from "No Fct" to empty, and skips it.
    if (!h.shown || h.shown->column != v.column) {
      ApplyColumns(h, v);
      LayOut(h);
    }
    // Each button names the action of its own half's signal type.
    h.alignment->setText(QString::fromLatin1(v.alignmentCaption));
    // Stored last, since the comparisons above need the previous state.
    h.shown = v;
  }
}

void ImagePage::ShowPanels(const ImageAdjustments::Panels& panels) {
  for (ImageHalf half : {kImageMain, kImagePreview}) {
    Half& h = halves_[size_t(half)];
    const ImageAdjustments::Panel& p = panels.half[size_t(half)];
    // Both the flag and the text count, so a panel that stays up still changes its message when
    // the reason changes.
    if (h.panelShown == p) continue;
    // Without a text the label keeps its last one, unseen while the panel is hidden.
    if (p.text) h.panelLabel->setText(QString::fromLatin1(*p.text));
    h.panel->setVisible(p.shown);
    // Brings the panel above its siblings in the sheet, so the sub-pages cannot cover it.
    if (p.shown) h.panel->raise();
    h.panelShown = p;
  }
}

void ImagePage::ApplyLayout(bool previewShown, const std::string& mainCaption) {
  const QString caption = QString::fromLatin1(mainCaption);
  // The preview tab is hidden rather than removed, which keeps its index equal to kImagePreview
  // and its widgets able to take register changes.
  if (halvesTabs_->isTabVisible(kImagePreview) != previewShown) halvesTabs_->setTabVisible(kImagePreview, previewShown);
  if (halvesTabs_->tabText(kImageMain) != caption) halvesTabs_->setTabText(kImageMain, caption);
}

void ImagePage::ShowZoomTab(ImageHalf half, bool shown, bool firstPage) {
  const Half& h = halves_[size_t(half)];
  // Index 0 is the "Image" sub-page, added first in CreateHalf. This happens whether or not the
  // zoom tab is shown.
  if (firstPage) h.sub->setCurrentIndex(0);
  // The tab widget lays itself out and repaints whole on every call: only a change is passed.
  const int zoom = h.sub->indexOf(h.zoom);
  // A hidden tab keeps its index, so indexOf finds the zoom page in either state.
  if (h.sub->isTabVisible(zoom) != shown) h.sub->setTabVisible(zoom, shown);
}
