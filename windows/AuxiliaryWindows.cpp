#include "windows/AuxiliaryWindows.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

void Title(QWidget* window, const char* title) { window->setWindowTitle(QObject::tr(title)); }

}  // namespace

TForm_Debug2007::TForm_Debug2007(QWidget* parent) : QWidget(parent, Qt::Window) { Title(this, "Service"); }
DoubleLogoHostWindow::DoubleLogoHostWindow(const char* title, const char* framingName, QWidget* parent)
    : QWidget(parent, Qt::Window) {
  Title(this, title);
  auto* framing = new QFrame(this);
  framing->setObjectName(QString::fromLatin1(framingName));
  framing->setFrameShape(QFrame::Box);
  framing->setFrameShadow(QFrame::Sunken);
  framing->setFixedSize(kFramingWidth, kFramingHeight);
  framing_ = framing;
}

void DoubleLogoHostWindow::SetFramingVisible(bool visible) {
  StoredDoubleLogoHost::SetFramingVisible(visible);
  if (framing_) framing_->setVisible(visible);
}

TForm_doubleLogo_Main::TForm_doubleLogo_Main(QWidget* parent)
    : DoubleLogoHostWindow("Logos Main", "CadrageDoubleLogo_Main", parent) {}
TForm_doubleLogo_Preview::TForm_doubleLogo_Preview(QWidget* parent)
    : DoubleLogoHostWindow("Logos Preview", "CadrageDoubleLogo_Preview", parent) {}
TForm_ManuelCadrage::TForm_ManuelCadrage(QWidget* parent) : QWidget(parent, Qt::Window) {
  Title(this, "Manual Framing");
}

TAbout_KTR::TAbout_KTR(QWidget* parent) : QWidget(parent, Qt::Window) {
  Title(this, "About");
  auto* layout = new QVBoxLayout(this);
  Label_version = new QLabel(this);
  label_verupd = new QLabel(this);
  layout->addWidget(Label_version);
  layout->addWidget(label_verupd);
  auto* ids = new QGridLayout;
  const char* names[] = {"label_I1", "label_I2", "label_I3", "label_I4", "label_k",     "Label_A",
                         "Label_B",  "Label_C",  "Label_D",  "Label_O",  "Label_R",     "Label_MuxIN",
                         "Label_Error", "Label_test_code"};
  int i = 0;
  for (const char* name : names) {
    auto* label = new QLabel(this);
    label->setObjectName(name);
    ids->addWidget(label, i / 2, i % 2);
    idLabels_.insert(name, label);
    ++i;
  }
  layout->addLayout(ids);
  Label_Carte_LAN = new QLabel(tr("LAN board"), this);
  Label_Carte_LAN->setEnabled(false);
  Label_installed_Carte_LAN = new QLabel(tr("installed"), this);
  Label_installed_Carte_LAN->hide();
  auto* lan = new QHBoxLayout;
  lan->addWidget(Label_Carte_LAN);
  lan->addWidget(Label_installed_Carte_LAN);
  lan->addStretch();
  layout->addLayout(lan);
  layout->addStretch();
}

QLabel* TAbout_KTR::IdLabel(const QString& name) { return idLabels_.value(name, nullptr); }

TForm_CadragePIP::TForm_CadragePIP(QWidget* parent) : QWidget(parent, Qt::Window) { Title(this, "PiP Framing"); }
