/*
 * Builds the about window from two constant tables and paints its device pictures in code. The
 * constructor creates the labels and group boxes, keeps the checksum labels by name for whoever
 * fills them, and hides the checksum and status groups until Button_advancedClick shows them.
 * Pictures come from OWDBitmapList1, which draws an entry at its first request, and
 * SetPictureIndex puts the chosen one into Image1. The first showEvent places the window; later
 * ones leave it where the operator put it.
 */
#include "windows/AboutWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <utility>

namespace {

// Both name and state are object names, for the left and the right label of a row; the text of the
// right label is chosen in the constructor.
struct OptionRow {
  const char* name;
  const char* caption;
  const char* state;
};

// Table order is display order: entry 0 goes to grid row 1, so the LAN entry, index 6, lands in
// row 7. The array size must equal the number of entries, since a missing one would hold null
// pointers that AddLabel reads through.
constexpr std::array<OptionRow, 11> kOptions = {{
    {"Label_Entree_SDI", "- SDI Input ", "Label_installed_Entree_SDI"},
    {"Label_Entree_DVI", "- DVI Input ", "Label_installed_Entree_DVI"},
    {"Label_1re_sortie_video_SDTV", "- SDTV video Out", "Label_installed_1re_sortie_video_SDTV"},
    {"Label_2me_sortie_video_SDTV", "- Second SDTV video Out", "Label_installed_2me_sortie_video_SDTV"},
    {"Label_1re_sortie_video_HDTV", "- HDTV video Out", "Label_installed_1re_sortie_video_HDTV"},
    {"Label_2me_sortie_video_HDTV", "- Second HDTV video Out", "Label_installed_2me_sortie_video_HDTV"},
    {"Label_Carte_LAN", "- LAN", "Label_installed_Carte_LAN"},
    {"Label_Audio", "- Audio", "Label_installed_Audio"},
    {"Label_Cross_blender", "- Cross Blender", "Label_installed_Cross_blender"},
    {"Label_Out_SDI", "- HD-SDI Out", "Label_installed_Out_SDI"},
    {"Label_Out_DVI", "- DVI Out", "Label_installed_Out_DVI"},
}};

// Checksum labels: name (empty for a caption only) and design caption, by grid cell.
struct CheckLabel {
  const char* name;
  const char* caption;
  int row;
  int column;
};

// The 18 entries fill a grid of 6 rows by 3 columns. Names must stay unique because they become
// map keys, and the three muxout names must stay present: the constructor looks them up to set
// members that the Setversion methods use without a null check.
constexpr std::array<CheckLabel, 18> kChecksums = {{
    {"", "SDTV video out :", 0, 0},
    {"muxout_MTBmax", "?", 0, 1},
    {"muxout_MFX", "?", 0, 2},
    {"label_k", "K =", 1, 0},
    {"Label_MuxIN", "Mux IN = ...", 1, 1},
    {"Label_Error", "Ex = ...", 1, 2},
    {"Label_A", "A =", 2, 0},
    {"Label_B", "B =", 2, 1},
    {"Label_C", "C =", 2, 2},
    {"Label_D", "D =", 3, 0},
    {"Label_O", "O =", 3, 1},
    {"Label_R", "R =", 3, 2},
    {"label_I1", "I1  =", 4, 0},
    {"label_I2", "I2  =", 4, 1},
    {"label_I3", "I3  =", 4, 2},
    {"label_I4", "I4  =", 5, 0},
    {"", "PFX  =", 5, 1},
    {"muxout_PFX", "?", 5, 2},
}};

constexpr int kPictureSize = 64;

// A device front: a dark case with its row of input keys, tinted by model, the count of keys
// telling the size of the model.
QPixmap DevicePicture(int model) {
  QPixmap pixmap(kPictureSize, kPictureSize);
  // A new pixmap has undefined contents, so it is cleared before anything is painted around the
  // case.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // Hue moves 29 degrees per model and wraps at 360: model 12 gets 348, model 13 gets 377 - 360 =
  // 17.
  const QColor tint = QColor::fromHsv((model * 29) % 360, 120, 200);
  p.setPen(QPen(QColor(30, 30, 40), 1.5));
  p.setBrush(QColor(60, 64, 72));
  p.drawRoundedRect(QRectF(3, 18, 58, 30), 3, 3);
  p.setBrush(tint);
  p.drawRect(QRectF(7, 22, 18, 10));
  // Gives 4 to 8 keys, repeating every five models: model 12 has 6, model 13 has 7. At 8 keys the
  // last one ends at 28 + 7 x 3.8 + 2.8 = 57.4, still inside the case, which ends at 61.
  const int keys = 4 + model % 5;
  for (int k = 0; k < keys; ++k) {
    p.setBrush(k == 0 ? QColor(230, 80, 60) : QColor(200, 200, 200));
    p.drawRect(QRectF(28 + k * 3.8, 24, 2.8, 4));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(120, 220, 120));
  p.drawEllipse(QPointF(10, 42), 2, 2);
  p.setPen(tint.lighter(130));
  QFont f = p.font();
  f.setPixelSize(9);
  f.setBold(true);
  p.setFont(f);
  // The number painted is one-based, so index 12 reads 13.
  p.drawText(QRectF(28, 34, 30, 12), Qt::AlignCenter, QString::number(model + 1));
  return pixmap;
}

}  // namespace

// A negative count becomes 0 before the cast to size_t, which would otherwise turn it into a huge
// vector size. Entries start as null pixmaps, which Item takes to mean not drawn yet.
AboutPictureList::AboutPictureList(int count, std::function<QPixmap(int)> draw)
    : pictures_(size_t(std::max(count, 0))), draw_(std::move(draw)) {}

QPixmap AboutPictureList::Item(int index) const {
  if (index < 0 || index >= Count()) return {};
  QPixmap& picture = pictures_[size_t(index)];
  // The result is stored through the reference into the mutable vector, so later calls reuse it.
  // If draw_ gives a null pixmap, the entry still counts as undrawn and is tried again next time.
  if (picture.isNull() && draw_) picture = draw_(index);
  return picture;
}

AboutPictureList MakeAboutPictures() {
  // The served models are 12 and 13; not connected, the window alternates their two pictures.
  // Most are never shown: each is drawn when first asked for.
  return AboutPictureList(TAbout_KTR::kPictures, DevicePicture);
}

// The name must not be null; an empty one leaves the object name unset. The parent owns the label.
QLabel* TAbout_KTR::AddLabel(const char* name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  if (*name) label->setObjectName(QString::fromLatin1(name));
  return label;
}

TAbout_KTR::TAbout_KTR(QWidget* parent) : QWidget(parent, Qt::Tool), OWDBitmapList1(MakeAboutPictures()) {
  setObjectName(QStringLiteral("TAbout_KTR"));
  setWindowTitle(tr("About Tarnel remote control"));
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetMinimumSize);

  auto* top = new QHBoxLayout;
  Image1 = AddLabel("Image1", QString(), this);
  Image1->setFixedSize(kPictureSize, kPictureSize);
  Panel_notice = AddLabel("Panel_notice",
                          tr("Tarnel remote control for the video processor.\n"
                             "Connect the device by RS-232 or by the network, then use the main window's keys "
                             "and the Settings window's pages."),
                          this);
  Panel_notice->setWordWrap(true);
  Panel_notice->setFrameShape(QFrame::StyledPanel);
  Panel_notice->setMargin(6);
  Panel_notice->setMinimumWidth(300);
  top->addWidget(Image1, 0, Qt::AlignTop);
  top->addWidget(Panel_notice, 1);
  layout->addLayout(top);

  GroupBox_software = new QGroupBox(tr("Software"), this);
  GroupBox_software->setObjectName(QStringLiteral("GroupBox_software"));
  auto* software = new QVBoxLayout(GroupBox_software);
  Label_version = AddLabel("Label_version", QStringLiteral("Version : ?.?.?.?"), GroupBox_software);
  label_verupd = AddLabel("label_verupd", QStringLiteral("Version : ?.?"), GroupBox_software);
  software->addWidget(Label_version);
  software->addWidget(label_verupd);
  layout->addWidget(GroupBox_software);

  GroupBox_device = new QGroupBox(tr("Device"), this);
  GroupBox_device->setObjectName(QStringLiteral("GroupBox_device"));
  auto* device = new QGridLayout(GroupBox_device);
  label_opt = AddLabel("label_opt", QStringLiteral("OPTIONS:"), GroupBox_device);
  // The heading spans both columns of row 0, which is why the options start at row 1.
  device->addWidget(label_opt, 0, 0, 1, 2);
  int row = 1;
  for (const OptionRow& option : kOptions) {
    QLabel* name = AddLabel(option.name, QString::fromLatin1(option.caption), GroupBox_device);
    // Wrapping the name in a string_view compares the characters; comparing two const char
    // pointers would compare addresses.
    const bool lan = std::string_view(option.name) == "Label_Carte_LAN";
    QLabel* state = AddLabel(option.state, lan ? QStringLiteral("..........ok") : QStringLiteral("..........installed"),
                             GroupBox_device);
    device->addWidget(name, row, 0);
    device->addWidget(state, row, 1);
    ++row;
    if (lan) {
      Label_Carte_LAN = name;
      Label_installed_Carte_LAN = state;
    }
  }
  // Column 2 stays empty and takes the spare width, so each state stays next to its caption.
  device->setColumnStretch(2, 1);
  layout->addWidget(GroupBox_device);

  GroupBox_checksums = new QGroupBox(tr("Checksums"), this);
  GroupBox_checksums->setObjectName(QStringLiteral("GroupBox_checksums"));
  auto* sums = new QGridLayout(GroupBox_checksums);
  for (const CheckLabel& c : kChecksums) {
    QLabel* label = AddLabel(c.name, QString::fromLatin1(c.caption), GroupBox_checksums);
    sums->addWidget(label, c.row, c.column);
    if (*c.name) idLabels_.insert(QString::fromLatin1(c.name), label);
  }
  // Taking these three out of the map means IdLabel returns null for them; they are set through
  // their own methods. Of the 16 named entries 13 stay, and Label_test_code joins them below.
  muxout_MTBmax = idLabels_.take(QStringLiteral("muxout_MTBmax"));
  muxout_MFX = idLabels_.take(QStringLiteral("muxout_MFX"));
  muxout_PFX = idLabels_.take(QStringLiteral("muxout_PFX"));
  // An explicit hide keeps the group hidden when the window itself is shown, and makes the first
  // click on the advanced button open it.
  GroupBox_checksums->hide();
  layout->addWidget(GroupBox_checksums);

  GroupBox3 = new QGroupBox(tr("Status"), this);
  GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
  auto* status = new QVBoxLayout(GroupBox3);
  Label_test_code = AddLabel("Label_test_code", QString(), GroupBox3);
  Label_test_code->setAlignment(Qt::AlignCenter);
  status->addWidget(Label_test_code);
  idLabels_.insert(QStringLiteral("Label_test_code"), Label_test_code);
  GroupBox3->hide();
  layout->addWidget(GroupBox3);

  auto* buttons = new QHBoxLayout;
  Button_advanced = new QPushButton(tr("Advanced >>"), this);
  Button_advanced->setObjectName(QStringLiteral("Button_advanced"));
  Button_advanced->setCursor(Qt::WhatsThisCursor);
  Button_ok = new QPushButton(tr("OK"), this);
  Button_ok->setObjectName(QStringLiteral("Button_ok"));
  buttons->addWidget(Button_advanced);
  buttons->addStretch();
  buttons->addWidget(Button_ok);
  layout->addLayout(buttons);
  connect(Button_advanced, &QPushButton::clicked, this, [this] { Button_advancedClick(); });
  connect(Button_ok, &QPushButton::clicked, this, [this] { Button_okClick(); });
  // Needs Image1 and the picture list, both ready by now. It draws just the starting picture,
  // index 12.
  SetPictureIndex(pictureIndex_);
  adjustSize();
}

void TAbout_KTR::Button_advancedClick() {
  // isHidden reports the group's own flag, so the toggle is right even while the whole window is
  // not on screen. The status group and the button text follow this one flag.
  const bool show = GroupBox_checksums->isHidden();
  GroupBox_checksums->setVisible(show);
  GroupBox3->setVisible(show);
  Button_advanced->setText(show ? tr("<< Advanced") : tr("Advanced >>"));
  // The window fits its contents.
  layout()->activate();
  // Activating the layout first refreshes the minimum size it imposes on the window; with the old,
  // larger minimum the window could not shrink when the groups are hidden.
  resize(sizeHint());
}

// The index is stored without a check: one out of range yields a null pixmap, which empties
// Image1, and PictureIndex still returns it.
void TAbout_KTR::SetPictureIndex(int index) {
  pictureIndex_ = index;
  Image1->setPixmap(OWDBitmapList1.Item(index));
}

void TAbout_KTR::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (placed_) return;
  placed_ = true;
  // The window given to SetCentreOn must still exist at the first show, and setting it later has
  // no effect. Without one, the rectangle is invalid and the screen's available area is used.
  QRect area = centreOn_ ? centreOn_->frameGeometry() : QRect();
  if (!area.isValid() && screen()) area = screen()->availableGeometry();
  if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
}
