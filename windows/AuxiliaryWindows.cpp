#include "windows/AuxiliaryWindows.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

void Title(QWidget* window, const char* title) { window->setWindowTitle(QObject::tr(title)); }

}  // namespace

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

