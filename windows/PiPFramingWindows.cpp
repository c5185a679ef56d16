/*
 * Builds the two framing windows in code, with the children parented to their window so that Qt
 * deletes them together. The first hosts the framing control and switches the part it edits
 * through the control's rules; the second holds the typed values, the locks and the ratio
 * controls. Neither passes values on by itself: the widgets are public for other code to connect,
 * and a click on a part's label is reported through OnPartClick.
 */
#include "windows/PiPFramingWindows.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMouseEvent>
#include <QMenu>
#include <QPushButton>

#include "widgets/core/OWDLists.h"
#include "widgets/core/TextInk.h"
#include "windows/CadragePIP.h"
#include "windows/CommitSpinEdit.h"
#include "windows/SmallCombo.h"
#include "windows/StoredBitmapList.h"

TForm_CadragePIP::TForm_CadragePIP(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("TForm_CadragePIP"));
  setWindowTitle(QStringLiteral("Cadrage PiP"));
  // The framing control ends at 29 + 255 = 284, one pixel inside this height, so enlarging it
  // means enlarging the window.
  setFixedSize(kWidth, kHeight);
  CadragePIP1 = new TCadragePIP(this, this);
  CadragePIP1->setObjectName(QStringLiteral("CadragePIP1"));
  // With 2.0 a size value of 255 draws the image at twice the window: 1 + 2 * 255 / 510. The
  // setter does not redraw.
  CadragePIP1->Rules().SetPiPCoeffSize(2.0);
  // Room above for the tab strip.
  CadragePIP1->setGeometry(0, 29, 340, 255);
  CadragePIP1->Layout();
  BitBtn_Tampon = new QPushButton(QStringLiteral("Tampon: Off"), this);
  BitBtn_Tampon->setObjectName(QStringLiteral("BitBtn_Tampon"));
  BitBtn_Tampon->setGeometry(250, 2, 88, 23);
}

// Redraws at once but does not raise OnTabChange, which only TabChanged does.
void TForm_CadragePIP::SelectMask() { CadragePIP1->Rules().SetTabTypeOfPiP(TTabTypeOfPiP::top_Mask); }
void TForm_CadragePIP::SelectPiP() { CadragePIP1->Rules().SetTabTypeOfPiP(TTabTypeOfPiP::top_PiP); }

void TForm_CadragePIP::SelectMask(QAbstractButton* sender) {
  SelectMask();
  if (sender) sender->setText(QStringLiteral("Mask"));
}

void TForm_CadragePIP::SelectPiP(QAbstractButton* sender) {
  SelectPiP();
  if (sender) sender->setText(QStringLiteral("pip"));
}

namespace {

QLabel* Label(QWidget* parent, const char* name, const char* caption, int x, int y, int w) {
  auto* l = new QLabel(QString::fromLatin1(caption), parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setGeometry(x, y, w, 20);
  return l;
}

void Bold(QLabel& label) {
  // font() gives a read-only reference, so a copy is changed and set back.
  QFont font = label.font();
  font.setBold(true);
  label.setFont(font);
}

constexpr const char* kCaptions[4] = {"Horizontal position", "Vertical position", "Horizontal size", "Vertical size"};

}  // namespace

TForm_ManuelCadrage::TForm_ManuelCadrage(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("TForm_ManuelCadrage"));
  setWindowTitle(QStringLiteral("PiP adjustment"));
  setFixedSize(360, 300);
  Label_Mask = Label(this, "Label_Mask", "PiP Window", 10, 8, 140);
  SetWidgetColors(*Label_Mask, {clNone, QPalette::Window, clRed, QPalette::WindowText});
  Bold(*Label_Mask);
  Label_Mask->setCursor(Qt::PointingHandCursor);
  Label_PiP = Label(this, "Label_PiP", "Image", 10, 128, 140);
  SetWidgetColors(*Label_PiP, {clNone, QPalette::Window, clBlue, QPalette::WindowText});
  Bold(*Label_PiP);
  Label_PiP->setCursor(Qt::PointingHandCursor);
  // A QLabel has no clicked signal, so eventFilter watches both labels for the button's release.
  Label_Mask->installEventFilter(this);
  Label_PiP->installEventFilter(this);
  for (int i = 0; i < 8; ++i) {
    // Items 0 to 3 are the window's rows and 4 to 7 the image's: item 5 lands at 152 + 24 = 176
    // and its names end in F.
    const int y = (i < 4 ? 32 : 152) + (i % 4) * 24;
    const QByteArray letter(1, char('A' + i));
    Label_EFFP[size_t(i)] = Label(this, ("Label_EFFP" + letter).constData(), kCaptions[i % 4], 10, y, 150);
    // A value counts when committed, not per keystroke.
    auto* spin = new CommitSpinEdit(this);
    spin->setObjectName(QString::fromLatin1("SpinEdit_EFFP" + letter));
    spin->Bevel().SetMode(bmWindows);
    spin->Caret().SetBlinkRate(530);
    spin->SetAutoSelect(true);
    spin->SetMaxValue(255);
    spin->SetBounds(165, y, 70, 22);
    SpinEdit_EFFP[size_t(i)] = spin;
  }
  // Loaded before the SetLockGlyph calls below, which read it.
  LockGlyphs = LoadStoredBitmapList(QStringLiteral(":/windows/ManuelCadrageGlyphs.owd"), QStringLiteral("LockGlyphs"));
  LockGlyphs->setParent(this);
  BitBtn_Window = new QPushButton(this);
  BitBtn_Window->setObjectName(QStringLiteral("BitBtn_Window"));
  BitBtn_Window->setGeometry(250, 56, 40, 40);
  BitBtn_Image = new QPushButton(this);
  BitBtn_Image->setObjectName(QStringLiteral("BitBtn_Image"));
  BitBtn_Image->setGeometry(250, 176, 40, 40);
  SetLockGlyph(BitBtn_Window, false);
  SetLockGlyph(BitBtn_Image, false);
  Label1 = Label(this, "Label1", "Aspect ratio", 10, 260, 90);
  PopupMenu_AspectRatioPiP = new QMenu(this);
  PopupMenu_AspectRatioPiP->setObjectName(QStringLiteral("PopupMenu_AspectRatioPiP"));
  PopupMenu_AspectRatioPiP->addAction(QStringLiteral("4/3"));
  PopupMenu_AspectRatioPiP->addAction(QStringLiteral("16/9"));
  SmallCombo_AspectRatioPiP = new TSmallCombo(this);
  SmallCombo_AspectRatioPiP->setObjectName(QStringLiteral("SmallCombo_AspectRatioPiP"));
  SmallCombo_AspectRatioPiP->SetPopUpMenu(PopupMenu_AspectRatioPiP);
  SmallCombo_AspectRatioPiP->setGeometry(100, 260, 70, 21);
  SpeedButton_NoScale = new QPushButton(QStringLiteral("1:1"), this);
  SpeedButton_NoScale->setObjectName(QStringLiteral("SpeedButton_NoScale"));
  SpeedButton_NoScale->setCheckable(true);
  SpeedButton_NoScale->setGeometry(180, 258, 80, 25);
  Button_Ok = new QPushButton(QStringLiteral("Ok"), this);
  Button_Ok->setObjectName(QStringLiteral("Button_Ok"));
  Button_Ok->setGeometry(270, 258, 80, 25);
  // Hiding keeps the window and what was typed for the next time it is shown.
  connect(Button_Ok, &QPushButton::clicked, this, &QWidget::hide);
}

// The type is checked before the cast, as other events are not a QMouseEvent. Qt sends the release
// to the label that was pressed, so letting go elsewhere counts too. The base result is returned,
// so the label still gets the event.
bool TForm_ManuelCadrage::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == Label_Mask || watched == Label_PiP) && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && OnPartClick)
    OnPartClick(watched == Label_PiP);
  return QWidget::eventFilter(watched, event);
}

void TForm_ManuelCadrage::SetLockGlyph(QPushButton* button, bool locked) {
  const QPixmap glyph = GlyphPixmap(LockGlyphs->GetBitmapItem(locked ? 1 : 0)->Bitmap());
  button->setIcon(QIcon(glyph));
  // The icon is shown at the bitmap's own size rather than the button's default one.
  button->setIconSize(glyph.size());
  button->setProperty("glyph", locked ? 1 : 0);
}

void TForm_ManuelCadrage::ShowImageControls(bool visible) {
  // Rows 6 and 7 are the image's two sizes; its positions, 4 and 5, stay visible.
  for (int i : {6, 7}) {
    SpinEdit_EFFP[size_t(i)]->setVisible(visible);
    Label_EFFP[size_t(i)]->setVisible(visible);
  }
  BitBtn_Image->setVisible(visible);
}
