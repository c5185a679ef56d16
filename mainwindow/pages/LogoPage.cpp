/*
 * Builds the Qt page for the logo and frame memories and links it to LogoRules. Operator actions
 * are passed to the rules, several of which answer with a LogoView; Apply puts that view on the
 * controls, and a field left unset leaves its control as it is. Controls are found by object name,
 * built from the constant tables and a side suffix, so a name must agree wherever it appears. The
 * constructor makes the page's own parts, while framing controls, the loader, the picture controls
 * and one frame-fade pair are attached later through their own methods.
 */
#include "mainwindow/pages/LogoPage.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "mainwindow/DeviceIdentity.h"
#include "mainwindow/pages/PageWidgets.h"
#include "windows/AdjustmentTrio.h"
#include "windows/AuxiliaryWindows.h"
#include "windows/AdjustmentTrioBinder.h"
#include "windows/Latin1Text.h"
#include "windows/LogoFrameLoader.h"
#include "windows/SmallCombo.h"
// After the framing headers: the library's frame sides share names with their shift flags.
#include "widgets/core/OWDRadioGroup.h"
#include "widgets/core/OWDSBar.h"

namespace {

// Geometry inside a mode strip: the controls of a mode left of the docked framing control.
constexpr int kLabelLeft = 8, kLabelWidth = 100;
// The columns of a row follow on from each other: label 8 to 108, bar 112 to 196, edit 200 to 236,
// then a unit label from 239 to 251, just short of the framing control at 252. Widening one column
// means moving those to its right.
constexpr int kBarLeft = 112, kBarWidth = 84, kBarHeight = 18;
constexpr int kEditLeft = 200, kEditWidth = 36, kEditHeight = 22;
constexpr int kFramingLeft = 252, kFramingTop = 52;
// The names of the input's logos, side by side above the framing control, which takes the
// output's aspect and may be as wide as the strip.
constexpr int kStateLeft = kFramingLeft, kStateTop = 28, kStateWidth = 170;
constexpr int kStoreWidth = 236;
constexpr int kStoreHeight = 36;
// The logo selectors under the logo display buttons of the input panel.
constexpr int kSelectorTop[2] = {114, 136};
constexpr int kSelectorHeight = 20;

// One row of a group: its label, created here, and the bar and edit of its trio (or of the
// image page's bindings), by name stem; the side's "M" or "P" ends every name.
struct RowPlace {
  const char* label;
  const char* caption;
  const char* bar;
  const char* edit;
  int top;
};
// Rows of different modes reuse the same tops, for instance 52 for both the logo 1 position and
// the capture position. They do not collide because LayoutFor never shows those groups together.
constexpr RowPlace kRows[] = {
    {"Label_lhpos_1", "Logo 1 H. pos.", "ScrollBar_hpos_logo_1", "Edit_lhpos_1", 52},
    {"Label_lvpos_1", "Logo 1 V. pos.", "ScrollBar_vpos_logo_1", "Edit_lvpos_1", 76},
    {"Label_Transparence_ltrans1", "Transparency 1", "OWDScrollBar_Transparence_ltrans1", "Edit_Transparence_ltrans1",
     100},
    {"Label_lhpos_2", "Logo 2 H. pos.", "ScrollBar_hpos_logo_2", "Edit_lhpos_2", 132},
    {"Label_lvpos_2", "Logo 2 V. pos.", "ScrollBar_vpos_logo_2", "Edit_lvpos_2", 156},
    {"Label_Transparence_ltrans2", "Transparency 2", "OWDScrollBar_Transparence_ltrans2", "Edit_Transparence_ltrans2",
     180},
    {"Label_Logo_Fade_duration_", "Logo fade", "ScrollBar_Logo_Fade_duration_", "Edit_Logo_Fade_duration_", 212},
    {"Label_Frame_Fade_duration_", "Frame fade", "ScrollBar_Frame_Fade_duration_", "Edit_Frame_Fade_duration_", 236},
    {"new_Label_lhpos_1", "Capture H. pos.", "new_ScrollBar_hpos_logo_1", "new_Edit_lhpos_1", 52},
    {"new_Label_lvpos_1", "Capture V. pos.", "new_ScrollBar_vpos_logo_1", "new_Edit_lvpos_1", 76},
    {"new_Label_lhsiz_1", "Capture H. size", "new_ScrollBar_hsiz_logo_1", "new_Edit_lhsiz_1", 100},
    {"new_Label_lvisz_1", "Capture V. size", "new_ScrollBar_vsiz_logo_1", "new_Edit_lvsiz_1", 124},
    {"new_Label_lumakey_", "Luma key", "new_ScrollBar_luma_key_", "new_Edit_luma_key_", 148},
    {"Label_black_logo_", "Background", "ScrollBar_black_logo_", "Edit_black_logo_", 216},
};
// The image page's picture position and size bindings, shown in record-frame mode.
constexpr RowPlace kPictureRows[] = {
    {"new_Label_logo_hpos_", "H. position", "new_ScrollBar_hpos_video_", "new_Edit_hpos_", 52},
    {"new_Label_logo_hsiz_", "H. size", "new_ScrollBar_hsiz_video_", "new_Edit_hsize_", 76},
    {"new_Label_logo_vpos_", "V. position", "new_ScrollBar_vpos_video_", "new_Edit_vpos_", 100},
    {"new_Label_logo_vsiz_", "V. size", "new_ScrollBar_vsiz_video_", "new_Edit_vsize_", 124},
};
// Fits between two rows of the table above: the luma key row ends at 148 + 22 = 170, and the 40
// high radio group runs from 172 to 212, before the background row at 216.
constexpr int kLumaKeyTypeTop = 172;
constexpr int kRecordingTimeTop = 240;
constexpr int kPreviewStoreTop = 284;

QString Suffix(LogoSide side) { return side == kLogoMain ? QStringLiteral("M") : QStringLiteral("P"); }

// The side of a control by the last letter of its name.
LogoSide SideOf(const char* name) {
  // The name has to end with its side letter. Anything not ending in P counts as main, and a main
  // control such as Edit_LTIMECAP would be taken for a preview one, so use this for names with the
  // suffix only.
  const QString n = QString::fromLatin1(name);
  return n.endsWith(QLatin1Char('P')) ? kLogoPreview : kLogoMain;
}

// Trio controls that live on a page not built here.
bool OnAnotherPage(const char* name) {
  // CreateTrios leaves such names out, and AdoptFrameFadePair later puts the real controls in
  // their place.
  return QString::fromLatin1(name).contains(QLatin1String("frame2"), Qt::CaseInsensitive);
}

bool IsFadeEdit(const QString& name) { return name.contains(QLatin1String("Fade_duration")); }

// A transparency bar as the forms stream it: a gradient track, a raised thumb, one step a
// click.
TOWDScrollBar* NewTransparencyBar(QWidget* parent, const char* name, int min, int max) {
  // The range comes from the trio's description, as for the ordinary scroll bars. The caller
  // positions the bar afterwards with PlaceRow.
  auto* bar = new TOWDScrollBar(parent);
  bar->setObjectName(QString::fromLatin1(name));
  bar->SetMax(max);
  bar->SetMin(min);
  bar->LargeChange = 1;
  bar->SetThumbLength(14);
  bar->SetButtonWidth(21);
  bar->SetFlat(true);
  bar->SetCursor(Qt::PointingHandCursor);
  bar->ThumbCursor = Qt::PointingHandCursor;
  bar->Bevel().SetMode(bmStandard);
  bar->Bevel().SetEdgeStyle(etSunkenOuter);
  bar->SetBackStyle(bsUser);
  bar->Back().SetStyle(sfGradient);
  bar->Back().Gradient().SetStyle(gstHorizontal);
  bar->Back().Gradient().SetColorCount(236);
  bar->Back().Gradient().SetEndColor(clWhite);
  bar->Back().SetOptions(foGrUseBitmap);
  bar->ThumbBevel().SetMode(bmCustom);
  bar->ThumbBevel().SetStyleOuter(bvRaised);
  return bar;
}

}  // namespace

// The order of the steps matters. The menus come first because the selectors use PopupMenu_Logos,
// the panels next because the trios and erase buttons are placed in areas_, and the first layout
// last because it reaches into all of them.
LogoPage::LogoPage(LogoRules& rules, QWidget* selectorParent, QWidget* parent) : QWidget(parent), rules_(rules) {
  setObjectName(QStringLiteral("TabSheet_LogoFrame"));
  CreateMenus();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  panels_ = new QTabWidget(this);
  panels_->setObjectName(QStringLiteral("PageControl_Logo"));
  layout->addWidget(panels_);
  for (LogoSide side : {kLogoMain, kLogoPreview}) CreatePanel(side);
  CreateTrios();
  CreateEraseButtons();
  // Without a parent for them no selectors exist. ShowSelectors and ApplyLayout test
  // selectors_[0][1] for this case before using any of them.
  if (selectorParent) CreateSelectors(selectorParent);
  // Under the docked framing control: its host window, in front.
  for (LogoSide side : {kLogoMain, kLogoPreview}) {
    auto* framing = new QPushButton(tr("Logo framing..."), areas_[side]);
    framingButtons_[side] = framing;
    framing->setObjectName(side == kLogoMain ? QStringLiteral("BitBtn_mouse_menuitem_cadrelogo_1M")
                                             : QStringLiteral("BitBtn_mouse_menuitem_cadrelogo_1P"));
    framing->setGeometry(kFramingLeft, kFramingTop + DoubleLogoHostWindow::kFramingHeight + 8,
                         DoubleLogoHostWindow::kFramingWidth, 25);
    connect(framing, &QPushButton::clicked, this, [this, side] {
      if (side == kLogoMain)
        rules_.FramingMainClicked();
      else
        rules_.FramingPreviewClicked();
    });
  }

  // The main window asks through its "ERASE ALL" box; unasked, neither memory is erased.
  rules_.Store().AskEraseAll = [this] { return AskEraseAll ? AskEraseAll() : EraseAllChoice::Closed; };
  // Before the first report: the page of LMODE 0 with the names in effect.
  ShowLayout(LayoutFor(kModeNormal));
  // The normal layout carries no store caption, so the key gets its first text here, together with
  // the "storing" property that later calls read.
  ShowStoreFace({LogoStore::kStore, false});
  // Going through Apply also settles the framing buttons, which stay hidden until a framing
  // control is docked.
  Apply(rules_.ApplyUserNames());
}

LogoPage::~LogoPage() {
  // The binders go before the controls they watch.
  binders_.clear();
  // The rules and the loader are not owned by the page's widgets and hold lambdas that capture
  // this page. Clearing them keeps a later call from reaching a destroyed object.
  rules_.Store().AskEraseAll = nullptr;
  if (loader_) {
    loader_->OnClosed = nullptr;
    loader_->OnLLEVELEvent = nullptr;
    loader_->OnLLUMTYPEEvent = nullptr;
  }
}

// The page's controls by name, looked up once: a register dump applies views by the hundred.
// The names are those of the page's constant tables, so their addresses are the keys.
QWidget* LogoPage::Named(const char* name) const {
  // The group tables are padded with nullptr up to 14 names, so a null name is ordinary input and
  // simply finds nothing.
  if (!name) return nullptr;
  const auto known = named_.find(name);
  if (known != named_.end() && known->second) return known->second;
  QWidget* w = findChild<QWidget*>(QString::fromLatin1(name));
  // A failed search is not remembered. Controls that join the page later, such as the picture
  // bars, are therefore found by the next call.
  if (w) named_[name] = w;
  return w;
}

// The name is copied into a QString, so callers may pass the data of a temporary byte array. The
// height is that of the edits, which lines the label up with its row.
QLabel* LogoPage::AddLabel(QWidget* parent, const char* name, const QString& caption, int x, int y, int width) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(x, y, width, kEditHeight);
  return label;
}

// Any of the three may be null, which lets AdoptPictureControls place a bar and an edit beside a
// label that is already in position. The bar starts 2 lower to centre its 18 in the row's 22: for
// y = 52 it covers 54 to 70 + 2.
void LogoPage::PlaceRow(QWidget* label, QWidget* bar, QWidget* edit, int y) {
  if (label) label->setGeometry(kLabelLeft, y, kLabelWidth, kEditHeight);
  if (bar) Place(bar, QRect(kBarLeft, y + 2, kBarWidth, kBarHeight));
  if (edit) edit->setGeometry(kEditLeft, y, kEditWidth, kEditHeight);
}

void LogoPage::CreateMenus() {
  PopupMenu_Logos = new QMenu(this);
  PopupMenu_Logos->setObjectName(QStringLiteral("PopupMenu_Logos"));
  for (const LogoMenuItem& item : LogoMenuItems) {
    // Separators get an action too, so an action's position in the menu equals its position in the
    // table. LogoMenuMap and kNormalItem index actions() on that basis; skipping an item here
    // would shift them all.
    QAction* action = std::string_view(item.caption) == "-" ? PopupMenu_Logos->addSeparator()
                                                              : PopupMenu_Logos->addAction(QString::fromLatin1(item.caption));
    action->setObjectName(QString::fromLatin1(item.name));
  }
  for (int index : {kNormalItem, kGlobalItem}) PopupMenu_Logos->actions()[index]->setCheckable(true);
  PopupMenu_Frames = new QMenu(this);
  PopupMenu_Frames->setObjectName(QStringLiteral("PopupMenu_Frames"));
  for (const LogoMenuItem& item : FrameMenuItems) {
    QAction* action = std::string_view(item.caption) == "-" ? PopupMenu_Frames->addSeparator()
                                                              : PopupMenu_Frames->addAction(QString::fromLatin1(item.caption));
    action->setObjectName(QString::fromLatin1(item.name));
  }
}

// Creates one side's sheet: mode strip, labels, luma key choice, state labels, and store key with
// its list. The bars and edits of the rows are not made here but in CreateTrios or on the image
// page.
void LogoPage::CreatePanel(LogoSide side) {
  const bool main = side == kLogoMain;
  const QString s = Suffix(side);
  auto* sheet = new QWidget;
  sheet->setObjectName(main ? QStringLiteral("TabSheet_Logo_MAIN") : QStringLiteral("TabSheet_Logo_PREVIEW"));
  panels_->addTab(sheet, main ? tr("Main") : tr("Preview"));
  sheets_[side] = sheet;
  auto* sheetLayout = new QVBoxLayout(sheet);
  sheetLayout->setContentsMargins(0, 0, 0, 0);
  QWidget* area = new QWidget(sheet);
  area->setObjectName(main ? QStringLiteral("TabControl_Mode_Main") : QStringLiteral("TabControl_Mode_Preview"));
  sheetLayout->addWidget(area);
  areas_[side] = area;

  QTabBar* strip = new QTabBar(area);
  strip->setObjectName(main ? QStringLiteral("TabBar_Mode_Main") : QStringLiteral("TabBar_Mode_Preview"));
  strip->setExpanding(false);
  strip->setDrawBase(true);
  if (main)
    for (const char* tab : MainModeTabs) strip->addTab(QString::fromLatin1(tab));
  else
    for (const char* tab : PreviewModeTabs) strip->addTab(QString::fromLatin1(tab));
  strip->setGeometry(0, 0, 734, strip->sizeHint().height());
  // The tabs are added before the handlers are connected because the first addTab already changes
  // the current tab, which would otherwise be taken for a click and write LMODE.
  strips_[side] = strip;
  // A tab the operator picks; the strip shows the echo, the rules say when it goes back.
  connect(strip, &QTabBar::currentChanged, this, [this, side](int tab) {
    // showingTab_ is set while ShowStripTab moves the strip. Without this test, showing a reported
    // mode would send it back as a new request.
    if (!showingTab_) ModeTabClicked(side, tab);
  });
  // The preview strip's one tab, clicked while it does not show the mode.
  connect(strip, &QTabBar::tabBarClicked, this, [this, side](int tab) {
    // Qt gives no currentChanged for a tab that is already current. With LMODE 1 the preview strip
    // has index 0 but stripShown_ is -1, so a click on tab 0 passes here and asks for normal use.
    // A click on a different tab fails the first comparison, as the index has not moved yet, and
    // is handled above, so it is not sent twice.
    if (!showingTab_ && tab == strips_[side]->currentIndex() && stripShown_[side] != tab) ModeTabClicked(side, tab);
  });

  for (const RowPlace& row : kRows)
    AddLabel(area, (row.label + s).toLatin1().constData(), tr(row.caption), kLabelLeft, row.top, kLabelWidth);
  for (const RowPlace& row : kPictureRows)
    AddLabel(area, (row.label + s).toLatin1().constData(), tr(row.caption), kLabelLeft, row.top, kLabelWidth);
  AddLabel(area, ("Label_s_logo_" + s).toLatin1().constData(), QStringLiteral("s"), kEditLeft + kEditWidth + 3, 212, 12);
  AddLabel(area, ("Label_s_frame_" + s).toLatin1().constData(), QStringLiteral("s"), kEditLeft + kEditWidth + 3, 236, 12);
  if (main) {
    // Each frame encloses two picture rows: this one covers 49 to 99 around the rows at 52 and 76,
    // and the next covers 97 to 147 around those at 100 and 124.
    auto* bevel18 = new QFrame(area);
    bevel18->setObjectName(QStringLiteral("Bevel18_M"));
    bevel18->setFrameShape(QFrame::Box);
    bevel18->setFrameShadow(QFrame::Sunken);
    bevel18->setGeometry(4, 49, 244, 50);
    auto* bevel19 = new QFrame(area);
    bevel19->setObjectName(QStringLiteral("Bevel19_M"));
    bevel19->setFrameShape(QFrame::Box);
    bevel19->setFrameShadow(QFrame::Sunken);
    bevel19->setGeometry(4, 97, 244, 50);
  } else {
    // Each frame encloses the three rows of one logo: 49 to 125 for the rows from 52 to 100, and
    // 129 to 205 for those from 132 to 180.
    for (int logo : {1, 2}) {
      auto* bevel = new QFrame(area);
      bevel->setObjectName(QStringLiteral("Bevel_hpos_logo_%1P").arg(logo));
      bevel->setFrameShape(QFrame::Box);
      bevel->setFrameShadow(QFrame::Sunken);
      bevel->setGeometry(4, logo == 1 ? 49 : 129, 244, 76);
    }
  }

  std::vector<std::string> types(LumaKeyTypeItems.begin(), LumaKeyTypeItems.end());
  TOWDRadioGroup* group = NewRadioGroup(area, "OWDRadioGroup_LumaKeyType" + s, QString(), types, 2);
  group->SetBounds(kLabelLeft, kLumaKeyTypeTop, kEditLeft + kEditWidth - kLabelLeft, 40);
  // Both sides call the same rule because they show one shared setting; ApplyContent sets both
  // groups from a single value.
  OnPick(group, [this](int id) { rules_.LumaKeyTypeClicked(id); });
  lumaKeyTypes_[side] = group;

  if (main) {
    captureTimeBar_ = new QScrollBar(Qt::Horizontal, area);
    captureTimeBar_->setObjectName(QStringLiteral("ScrollBar_LTIMECAP"));
    captureTimeBar_->setRange(0, 100);
    captureTimeBar_->setPageStep(10);
    captureTimeBar_->setGeometry(kBarLeft, kRecordingTimeTop + 2, 48, kBarHeight);
    connect(captureTimeBar_, &QAbstractSlider::actionTriggered, this, [this](int action) {
      // actionTriggered comes from user actions and not from setValue, so a value shown from a
      // view is not sent back. At this moment the slider position is already the new one while
      // value() is still the old, hence sliderPosition().
      if (action != QAbstractSlider::SliderNoAction) rules_.CaptureTimeScrolled(captureTimeBar_->sliderPosition());
    });
    captureTimeEdit_ = new QLineEdit(area);
    captureTimeEdit_->setObjectName(QStringLiteral("Edit_LTIMECAP"));
    captureTimeEdit_->setReadOnly(true);
    captureTimeEdit_->setGeometry(kBarLeft + 52, kRecordingTimeTop, 84, kEditHeight);
    AddLabel(area, "Label_LTIMECAP", tr("Rec. time"), kLabelLeft, kRecordingTimeTop, kLabelWidth);

    auto* bevel = new QFrame(area);
    bevel->setObjectName(QStringLiteral("Bevel11"));
    bevel->setFrameShape(QFrame::Box);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(kStateLeft - 4, kStateTop - 3, 2 * kStateWidth + 12, kFramingTop - kStateTop + 1);
    // The frame is sent to the back so that it does not cover the two state labels, which lie
    // inside it at 252 to 422 and 426 to 596.
    bevel->lower();
  }
  // The names of the logos of the panel's input.
  AddLabel(area, main ? "Label_Etat_ScrollDuHaut_LMODE_Main" : "Label_Etat_ScrollDuHaut_LMODE_Preview", QString(),
           kStateLeft, kStateTop, kStateWidth);
  AddLabel(area, main ? "Label_Etat_ScrollDuBas_LMODE_Main" : "Label_Etat_ScrollDuBas_LMODE_Preview", QString(),
           kStateLeft + kStateWidth + 4, kStateTop, kStateWidth);

  // The store key and the list it drops down (under the key, covered by it).
  auto* list = new TSmallCombo(area);
  list->setObjectName(main ? QStringLiteral("ComboBox_lstore_main") : QStringLiteral("ComboBox_lstore_preview"));
  // The list starts 12 below the top of the key. On the main side these are just starting
  // positions, since ShowLayout moves list and panel when the mode changes; the preview ones stay
  // put.
  list->setGeometry(kLabelLeft, main ? 296 : kPreviewStoreTop + 12, kStoreWidth, kSelectorHeight);
  list->OnClick = [this, side](TSmallCombo& combo) { rules_.ComboBox_lstore_Click(side, combo.ItemIndex()); };
  // Only its list shows, dropped down by the key.
  list->hide();
  storeLists_[side] = list;
  QWidget* keyParent = area;
  if (main) {
    // The main key sits in a panel of its own, so moving the panel moves the key. The key's offset
    // of 4 inside the panel makes up for the panel starting 4 further left, which keeps it in line
    // with the labels.
    auto* panel = new QFrame(area);
    panel->setObjectName(QStringLiteral("Panel_Store"));
    panel->setGeometry(kLabelLeft - 4, 284, kStoreWidth + 8, kStoreHeight + 8);
    storePanels_[side] = panel;
    keyParent = panel;
  }
  auto* key = new QToolButton(keyParent);
  key->setObjectName("new_SpeedButton_store_" + s);
  key->setCheckable(true);
  key->setCursor(Qt::PointingHandCursor);
  QFont bold = key->font();
  bold.setBold(true);
  key->setFont(bold);
  key->setGeometry(main ? 4 : kLabelLeft, main ? 4 : kPreviewStoreTop, kStoreWidth, kStoreHeight);
  connect(key, &QToolButton::clicked, this, [this, side] { StoreClicked(side); });
  storeButtons_[side] = key;
  list->lower();
}

// Makes the bars and edits named by each trio, on whichever side their names say, and ties them to
// the trio with one binder. Both sides share the trio, so they show the same value. Rows are
// placed in a second pass, once all the controls exist to be found by name.
void LogoPage::CreateTrios() {
  LogoAdjustments& adjustments = rules_.Adjustments();
  for (int t = 0; t < kLogoTrios; ++t) {
    const LogoTrioDescription& d = LogoTrios[size_t(t)];
    std::vector<QScrollBar*> bars;
    std::vector<TOWDScrollBar*> libraryBars;
    std::vector<QLineEdit*> edits;
    // The third frame-fade pair belongs to the transitions page, bound when that page exists.
    for (const char* name : d.bars) {
      if (!name || OnAnotherPage(name)) continue;
      // Transparency bars are library widgets and not QScrollBar, so they are collected in a list
      // of their own for the binder.
      if (QLatin1String(name).startsWith(QLatin1String("OWDScrollBar_"))) {
        libraryBars.push_back(NewTransparencyBar(areas_[SideOf(name)], name, d.barMin, d.barMax));
        continue;
      }
      auto* bar = new QScrollBar(Qt::Horizontal, areas_[SideOf(name)]);
      bar->setObjectName(QString::fromLatin1(name));
      bar->setRange(d.barMin, d.barMax);
      bar->setPageStep(d.largeStep);
      bars.push_back(bar);
    }
    for (const char* name : d.edits) {
      if (!name || OnAnotherPage(name)) continue;
      auto* edit = new QLineEdit(areas_[SideOf(name)]);
      edit->setObjectName(QString::fromLatin1(name));
      if (IsFadeEdit(edit->objectName())) edit->installEventFilter(this);
      edits.push_back(edit);
    }
    AdjustmentTrio& trio = adjustments.Trio(LogoTrio(t));
    // One binder is added per trio, without gaps, so binders_[t] belongs to trio t.
    // AdoptFrameFadePair relies on this when it replaces a single entry.
    binders_.push_back(std::make_unique<AdjustmentTrioBinder>(trio, bars, edits, libraryBars));
    // A value may have been reported before the page was built; showing it now saves the new
    // controls from waiting for the next report.
    if (const std::optional<uint32_t> shown = adjustments.ShownValue(LogoTrio(t))) trio.Show(*shown);
  }
  for (LogoSide side : {kLogoMain, kLogoPreview}) {
    const QString s = Suffix(side);
    for (const RowPlace& row : kRows)
      PlaceRow(areas_[side]->findChild<QWidget*>(row.label + s), areas_[side]->findChild<QWidget*>(row.bar + s),
               areas_[side]->findChild<QWidget*>(row.edit + s), row.top);
  }
}

// Moves the picture bars and edits into the areas beside their labels. They are searched for below
// this page, so they must already be its descendants when this is called; missing ones are
// skipped.
void LogoPage::AdoptPictureControls() {
  for (LogoSide side : {kLogoMain, kLogoPreview}) {
    const QString s = Suffix(side);
    for (const RowPlace& row : kPictureRows) {
      auto* bar = findChild<QWidget*>(row.bar + s);
      auto* edit = findChild<QWidget*>(row.edit + s);
      for (QWidget* w : {bar, edit})
        if (w) w->setParent(areas_[side]);
      PlaceRow(nullptr, bar, edit, row.top);
    }
  }
  // setParent hides a widget, so the layout is applied again to bring the moved controls back if
  // the current mode shows them.
  if (layoutShown_) ShowLayout(*layoutShown_);
}

void LogoPage::DockFraming(QWidget* mainFraming, QWidget* previewFraming) {
  framing_ = {mainFraming, previewFraming};
  for (LogoSide side : {kLogoMain, kLogoPreview}) {
    QWidget* framing = framing_[side];
    if (!framing) continue;
    // isHidden tells whether the control itself was hidden, whereas isVisible would also be false
    // when just a parent is not on screen. The answer is kept because setParent below hides the
    // control in any case.
    const bool visible = !framing->isHidden();
    framing->setParent(areas_[side]);
    framing->move(kFramingLeft, kFramingTop);
    framing->setVisible(visible);
  }
  ShowFramingButtons();
}

void LogoPage::SetLoader(ILogoFrameLoader* loader) {
  loader_ = loader;
  if (!loader_) return;
  // The strip is read at the moment of closing. If it still stands on "Transfer", the rules return
  // the remembered tab; if a mode change has moved it meanwhile, there is nothing to restore.
  loader_->OnClosed = [this] { Apply(rules_.CurrentLogoModeTab(strips_[kLogoMain]->currentIndex())); };
  // Changes made in the loader go out to the rules here, and values from a view go the other way
  // in ApplyContent.
  loader_->OnLLEVELEvent = [this](uint32_t level) { rules_.LogoLoadLumaKeyChange(level); };
  loader_->OnLLUMTYPEEvent = [this](uint32_t type) { rules_.LogoLoadLumaTypeChange(type); };
}

void LogoPage::CreateEraseButtons() {
  QWidget* area = areas_[kLogoMain];
  // The buttons are stored in table order, and ShowNames finds them by position, so reordering the
  // table means changing the offsets there. A button without a caption stays blank until the first
  // names arrive.
  for (const EraseButtonPlace& place : EraseButtons) {
    auto* button = new QPushButton(place.caption ? tr(place.caption) : QString(), area);
    button->setObjectName(QString::fromLatin1(place.name));
    button->setGeometry(place.left, place.top, place.width, place.height);
    button->setCursor(Qt::PointingHandCursor);
    // The keys keep their places; the memory names in them are long.
    QFont small = button->font();
    // A font is sized in pixels or in points, and pixelSize() is -1 when it is in points. Scaling
    // the unit in use avoids setting a negative size.
    if (small.pixelSize() > 0)
      small.setPixelSize(std::max(1, qRound(small.pixelSize() * 0.85)));
    else
      small.setPointSizeF(small.pointSizeF() * 0.85);
    button->setFont(small);
    // The tag carries both mode and memory: logo 3 is 4 * 256 + 3 = 1027 and frame 2 is 5 * 256 +
    // 2 = 1282.
    connect(button, &QPushButton::clicked, this, [this, tag = place.tag] { rules_.EraseButtonClicked(tag); });
    eraseButtons_.push_back(button);
  }
  eraseBevel_ = new QFrame(area);
  eraseBevel_->setObjectName(QString::fromLatin1(EraseBevel.name));
  eraseBevel_->setFrameShape(QFrame::HLine);
  eraseBevel_->setFrameShadow(QFrame::Sunken);
  eraseBevel_->setGeometry(EraseBevel.left, EraseBevel.top, EraseBevel.width, EraseBevel.height);
  eraseBevel_->lower();
}

// Makes two rows of selectors, one per logo, with a column per input. They are stored by logo - 1
// and by the input number itself, so slot 0 of each row stays empty.
void LogoPage::CreateSelectors(QWidget* parent) {
  const InputColumns columns = LayoutInputColumns(LogoAssignment::kInputs);
  for (int logo : {1, 2}) {
    for (int input = 1; input <= LogoAssignment::kInputs; ++input) {
      auto* combo = new TSmallCombo(parent);
      combo->setObjectName(QStringLiteral("LINDEX%1_Combologo%2").arg(logo).arg(input));
      combo->SetPopUpMenu(PopupMenu_Logos);
      combo->SetItemIndex(-1);
      combo->setGeometry(columns.left[size_t(input - 1)], kSelectorTop[logo - 1], columns.width, kSelectorHeight);
      // All selectors share one popup menu, so the ticks and the enabling that depend on the logo
      // and input are set again for the selector being opened. Otherwise it would show the state
      // left by the last one.
      combo->OnDropDown = [this, logo, input](TSmallCombo&) {
        const LogoSelectorMenu menu = rules_.SelectorDropDown(logo, input);
        const QList<QAction*> items = PopupMenu_Logos->actions();
        items[kNormalItem]->setChecked(menu.normalChecked);
        items[kGlobalItem]->setChecked(menu.globalChecked);
        items[kGlobalItem]->setEnabled(menu.globalEnabled);
        items[LogoMenuMap[0]]->setEnabled(menu.noneEnabled);
      };
      combo->OnClick = [this, logo, input](TSmallCombo& c) { Apply(rules_.SelectorClicked(logo, input, c.ItemIndex())); };
      selectors_[size_t(logo - 1)][size_t(input)] = combo;
    }
  }
  // The lower row ends at 136 + 20, and 4 more gives 160. The parent is only ever made taller,
  // never cut down.
  const int bottom = kSelectorTop[1] + kSelectorHeight + 4;
  if (parent->height() < bottom) parent->resize(parent->width(), bottom);
}

// Runs for the fade edits, on which this filter is installed. Selecting on release rather than
// press matters, because the press places the cursor and would clear the selection; the event is
// then passed on as usual.
bool LogoPage::eventFilter(QObject* watched, QEvent* event) {
  // A click into a fade edit selects its whole text.
  if (event->type() == QEvent::MouseButtonRelease)
    if (auto* edit = qobject_cast<QLineEdit*>(watched)) edit->selectAll();
  return QWidget::eventFilter(watched, event);
}

void LogoPage::AdoptFrameFadePair(QScrollBar* bar, QLineEdit* edit) {
  const LogoTrioDescription& d = LogoTrios[kTrioLFRAMEDUR];
  std::vector<QScrollBar*> bars;
  std::vector<QLineEdit*> edits;
  // The full lists are rebuilt in the order of the description, with the given pair standing in
  // for the names that CreateTrios left out.
  for (const char* name : d.bars)
    if (name) bars.push_back(OnAnotherPage(name) ? bar : findChild<QScrollBar*>(QString::fromLatin1(name)));
  for (const char* name : d.edits)
    if (name) edits.push_back(OnAnotherPage(name) ? edit : findChild<QLineEdit*>(QString::fromLatin1(name)));
  // If a control is missing, the method returns before anything has changed, so the existing
  // binder keeps working with the controls it has.
  if (std::find(bars.begin(), bars.end(), nullptr) != bars.end() ||
      std::find(edits.begin(), edits.end(), nullptr) != edits.end())
    return;
  bar->setRange(d.barMin, d.barMax);
  bar->setPageStep(d.largeStep);
  edit->installEventFilter(this);
  LogoAdjustments& adjustments = rules_.Adjustments();
  AdjustmentTrio& trio = adjustments.Trio(kTrioLFRAMEDUR);
  // The old binder lets go of the trio before the new one takes it.
  binders_[kTrioLFRAMEDUR].reset();
  binders_[kTrioLFRAMEDUR] = std::make_unique<AdjustmentTrioBinder>(trio, bars, edits);
  // The newly joined controls take over the value already known, as in CreateTrios.
  if (const std::optional<uint32_t> shown = adjustments.ShownValue(kTrioLFRAMEDUR)) trio.Show(*shown);
}

void LogoPage::ModeTabClicked(LogoSide side, int tab) {
  // The answer may open the loader or, after a dropped write, put the strips back, so it has to be
  // applied.
  Apply(rules_.TabControl_ModeChange(side == kLogoMain ? LogoModes::Strip::Main : LogoModes::Strip::Preview, tab));
}

// Fills the side's list from the rules and drops it down. Picking an entry is what reaches
// ComboBox_lstore_Click; the press of the key on its own just offers the choice.
void LogoPage::StoreClicked(LogoSide side) {
  QToolButton* key = storeButtons_[side];
  // The key shows the store, not the click.
  ShowChecked(key, side == kLogoMain && key->property("storing").toBool());
  const ::StoreList list = rules_.StoreButtonClicked(side);
  TSmallCombo* combo = storeLists_[side];
  combo->Clear();
  for (const std::string& entry : list.entries) combo->AddItem(Latin1(entry));
  // Hidden entries are still added and then made invisible, so the index reported by a pick keeps
  // matching the position in the rules' list.
  for (size_t i = 0; i < list.hidden.size(); ++i) combo->SetItemVisible(int(i), !list.hidden[i]);
  combo->DropDown();
}

// The "storing" property is the page's memory of a running store. StoreClicked uses it to undo the
// toggle Qt makes on a click, and ShowLayout uses it to leave the caption alone.
void LogoPage::ShowStoreFace(const StoreButtonFace& face) {
  QToolButton* key = storeButtons_[kLogoMain];
  key->setText(Latin1(face.caption));
  key->setProperty("storing", face.down);
  ShowChecked(key, face.down);
}

void LogoPage::ShowStripTab(LogoSide side, int tab) {
  QTabBar* strip = strips_[side];
  // Also recorded when it is -1. The strip then keeps its old current tab, since a mode without a
  // tab has nothing to select, and this value is what tells the click handler and the ink that the
  // tab does not show the mode.
  stripShown_[side] = tab;
  showingTab_ = true;
  if (tab >= 0 && tab < strip->count()) strip->setCurrentIndex(tab);
  showingTab_ = false;
  ShowStripInk(side);
}

// A strip whose mode is not among its tabs shows its tabs greyed. The grey is the palette's and
// is read again at each palette change; the other tabs keep the style's ink.
void LogoPage::ShowStripInk(LogoSide side) {
  QTabBar* strip = strips_[side];
  // An invalid colour tells the tab bar to use the style's own ink, so this both greys the tabs
  // and takes the grey away again.
  const QColor text = stripShown_[side] >= 0 ? QColor() : palette().color(QPalette::Disabled, QPalette::WindowText);
  for (int i = 0; i < strip->count(); ++i)
    if (strip->tabTextColor(i) != text) strip->setTabTextColor(i, text);
}

// A palette change can arrive while the page is still being built, which is why a strip is tested
// before use.
void LogoPage::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange)
    for (LogoSide side : {kLogoMain, kLogoPreview})
      if (strips_[side]) ShowStripInk(side);
}

// Sets visibility, enabling, captions and positions for a mode. The layout's framing and preview
// host fields are not read here; the framing buttons follow the docked controls in
// ShowFramingButtons.
void LogoPage::ShowLayout(const LogoModeLayout& layout) {
  // Kept so that AdoptPictureControls can apply it once more to controls that join later.
  layoutShown_ = layout;
  for (LogoSide side : {kLogoMain, kLogoPreview})
    for (int g = 0; g < kLogoGroups; ++g)
      for (const char* name : LogoGroupControls[side][size_t(g)])
        if (QWidget* w = Named(name)) w->setVisible(layout.groupShown[side][size_t(g)]);
  for (QPushButton* button : eraseButtons_) button->setVisible(layout.eraseButtonsShown);
  eraseBevel_->setVisible(layout.eraseButtonsShown);
  for (const char* name : LogoStateControls)
    if (QWidget* w = Named(name)) w->setVisible(layout.stateLabelsShown);
  for (const char* name : LogoPositionEdits)
    if (QWidget* w = Named(name)) w->setEnabled(layout.positionEditsEnabled);
  // While a store is running the key's text belongs to ShowStoreFace, and a mode change must not
  // replace it with "STORE" or "ERASE".
  if (layout.storeCaptionMain && !storeButtons_[kLogoMain]->property("storing").toBool())
    storeButtons_[kLogoMain]->setText(Latin1(*layout.storeCaptionMain));
  if (layout.storeCaptionPreview) storeButtons_[kLogoPreview]->setText(Latin1(*layout.storeCaptionPreview));
  // Just the height changes, for instance from 284 to 40 in an erase mode, and the key moves along
  // inside its panel.
  if (layout.panelStoreTop) storePanels_[kLogoMain]->move(storePanels_[kLogoMain]->x(), *layout.panelStoreTop);
  if (layout.storeListMainTop) storeLists_[kLogoMain]->move(storeLists_[kLogoMain]->x(), *layout.storeListMainTop);
  if (layout.closeStoreLists)
    for (TSmallCombo* list : storeLists_)
      for (QMenu* menu : list->findChildren<QMenu*>())
        if (menu->isVisible()) menu->close();
}

void LogoPage::ShowSelectors(int logo, const std::array<int, LogoAssignment::kInputs + 1>& indexes) {
  // Remembered before the test below, so that ApplyContent can show the same indexes again when
  // the names change.
  selectorShown_[size_t(logo - 1)] = indexes;
  if (!selectors_[0][1]) return;
  for (int input = 1; input <= LogoAssignment::kInputs; ++input)
    selectors_[size_t(logo - 1)][size_t(input)]->SetItemIndex(indexes[size_t(input)]);
}

void LogoPage::ShowNames(const LogoPageNames& names) {
  const QList<QAction*> logos = PopupMenu_Logos->actions();
  // The names count from 0 and the memories from 1, and the map skips the separators: the animated
  // logo, k = 9, takes name 8 and menu position 11.
  for (int k = 1; k <= 9; ++k) logos[LogoMenuMap[size_t(k)]]->setText(Latin1(names.logoItems[size_t(k - 1)]));
  const QList<QAction*> frames = PopupMenu_Frames->actions();
  for (int k = 1; k <= 4; ++k) frames[FrameMenuMap[size_t(k)]]->setText(Latin1(names.frameItems[size_t(k - 1)]));
  // Erase keys: logos 1..8, the animated logo, frames 1..4, after the two "all" keys.
  for (int k = 1; k <= 9; ++k) eraseButtons_[size_t(k + 1)]->setText(Latin1(names.logoEraseButtons[size_t(k - 1)]));
  // Two "all" buttons and nine logos come first, so frame 1 is button 11 and frame 4 is button 14.
  for (int k = 1; k <= 4; ++k) eraseButtons_[size_t(k + 10)]->setText(Latin1(names.frameEraseButtons[size_t(k - 1)]));
}

// The framing buttons are settled after the content, so that they follow the state the framing
// controls are in by then.
void LogoPage::Apply(const LogoView& view) {
  ApplyContent(view);
  ShowFramingButtons();
}

// The view is returned without being applied, so putting it on the page is left to the caller.
LogoView LogoPage::SettingsPageChanged(bool logoPageShown, bool mainWindowFocused) {
  return rules_.PageChanged(logoPageShown, panels_->currentIndex() == kLogoPreview, mainWindowFocused);
}

// The framing buttons go with the framing control the rules show or hide.
void LogoPage::ShowFramingButtons() {
  for (LogoSide side : {kLogoMain, kLogoPreview})
    if (framingButtons_[side]) framingButtons_[side]->setVisible(framing_[side] && !framing_[side]->isHidden());
}

// Applies the fields that are set, in an order that matters where two of them touch the same
// control: layout before enabling, names before selectors, and the loader opened at the end.
void LogoPage::ApplyContent(const LogoView& view) {
  if (view.closeLoader && loader_ && loader_->IsLoaderShowing()) loader_->CloseLoader();
  if (view.mainTab) ShowStripTab(kLogoMain, *view.mainTab);
  if (view.previewTab) ShowStripTab(kLogoPreview, *view.previewTab);
  if (view.layout) ShowLayout(*view.layout);
  // Comes after ShowLayout because both set the enabling of the logo 1 position edits; when a view
  // carries both, the value here stands.
  for (LogoSide side : {kLogoMain, kLogoPreview}) {
    for (int logo : {1, 2}) {
      const std::optional<bool>& enabled = (logo == 1 ? view.logo1Enabled : view.logo2Enabled)[side];
      if (!enabled) continue;
      for (const char* name : LogoGroupControls[side][logo == 1 ? kGroupLogo1Position : kGroupLogo2Position])
        if (QWidget* w = Named(name)) w->setEnabled(*enabled);
    }
  }
  // The order has to match the positions in view.stateLabels: upper and lower label of main, then
  // of preview.
  static const char* const kStateNames[kStateLabels] = {
      "Label_Etat_ScrollDuHaut_LMODE_Main", "Label_Etat_ScrollDuBas_LMODE_Main",
      "Label_Etat_ScrollDuHaut_LMODE_Preview", "Label_Etat_ScrollDuBas_LMODE_Preview"};
  for (int i = 0; i < kStateLabels; ++i)
    if (view.stateLabels[size_t(i)])
      if (auto* label = qobject_cast<QLabel*>(Named(kStateNames[i]))) label->setText(Latin1(*view.stateLabels[size_t(i)]));
  if (view.logoItemsEnabled) {
    const QList<QAction*> items = PopupMenu_Logos->actions();
    // Covers memories 1 to 9 only. "None" and "Global" depend on the selector and are set when one
    // drops down.
    for (int k = 1; k <= 9; ++k) items[LogoMenuMap[size_t(k)]]->setEnabled((*view.logoItemsEnabled)[size_t(k)]);
  }
  if (view.framesAvailable) {
    const QList<QAction*> items = PopupMenu_Frames->actions();
    for (int k = 1; k <= 4; ++k) items[FrameMenuMap[size_t(k)]]->setEnabled((*view.framesAvailable)[size_t(k)]);
  }
  // Names go into the menu before the selectors are set, because a selector takes its caption from
  // there. If a view brings names but no indexes, the remembered indexes are set again to refresh
  // the captions.
  if (view.names) ShowNames(*view.names);
  for (int logo : {1, 2}) {
    if (const auto& indexes = view.selectors[size_t(logo - 1)])
      ShowSelectors(logo, *indexes);
    else if (view.names && selectorShown_[size_t(logo - 1)])
      ShowSelectors(logo, *selectorShown_[size_t(logo - 1)]);  // the new captions
  }
  if (view.lumaKeyType)
    for (TOWDRadioGroup* group : lumaKeyTypes_) ShowItem(group, *view.lumaKeyType);
  if (loader_) {
    if (view.loaderLumaLevel) loader_->SetLLEVEL(*view.loaderLumaLevel);
    if (view.loaderLumaType) loader_->SetLLUMTYPE(*view.loaderLumaType);
  }
  if (view.captureTiming) {
    const QSignalBlocker quiet(captureTimeBar_);
    // A bar the operator is holding is not pulled away from the hand, while the text beside it is
    // still brought up to date.
    if (!captureTimeBar_->isSliderDown()) captureTimeBar_->setValue(view.captureTiming->bar);
    captureTimeEdit_->setText(Latin1(view.captureTiming->text));
  }
  if (view.storeButton) ShowStoreFace(*view.storeButton);
  // Done last so that the rest of the view is already on the page when the loader opens. Closing
  // it leads back into Apply through OnClosed.
  if (view.openLoader && loader_) loader_->OpenLoader();
}

// Fits the page to a device model: which inputs have selectors and where, which logos the menu
// lists, and whether there is a preview panel. This governs visibility only, so the enabling set
// from the memory flags is left untouched.
void LogoPage::ApplyLayout(const ModelLayout& layout) {
  if (selectors_[0][1]) {
    for (int input = 1; input <= LogoAssignment::kInputs; ++input) {
      const size_t k = size_t(input - 1);
      for (int logo : {1, 2}) {
        TSmallCombo* combo = selectors_[size_t(logo - 1)][size_t(input)];
        combo->setVisible(layout.inputLogoShown[k]);
        combo->setGeometry(layout.columns.left[k], kSelectorTop[logo - 1], layout.columns.width, kSelectorHeight);
      }
    }
  }
  const QList<QAction*> items = PopupMenu_Logos->actions();
  for (int k = 1; k <= 8; ++k) items[LogoMenuMap[size_t(k)]]->setVisible(layout.logoMenuShown[size_t(k - 1)]);
  items[kAnimatedLogoItem]->setVisible(layout.animatedLogoMenuShown);
  // The separator above the animated logo goes with it, or the menu would show two separators in a
  // row.
  items[MenuIndexOf(LogoMenuItems, "N_SeparateAnimatedLogo")]->setVisible(layout.animatedLogoMenuShown);
  const QString caption = Latin1(layout.mainTabCaption);
  // Visibility and caption are written only when they differ, so applying the same model again
  // leaves the tab widget undisturbed.
  if (panels_->isTabVisible(kLogoPreview) != layout.previewShown) panels_->setTabVisible(kLogoPreview, layout.previewShown);
  if (panels_->tabText(kLogoMain) != caption) panels_->setTabText(kLogoMain, caption);
}
