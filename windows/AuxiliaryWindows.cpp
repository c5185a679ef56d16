/*
 * Builds a floating tool window around one double-logo framing control and ties the control's
 * rules to the handlers. The constructor makes the control; the handlers exist only once Bind has
 * run. The control can be reparented or destroyed elsewhere while the window lives, so a QPointer
 * holds it and each show, close and width call tests its parent.
 */
#include "windows/AuxiliaryWindows.h"

#include <QFrame>
#include <QScreen>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

void Title(QWidget* window, const char* title) { window->setWindowTitle(QObject::tr(title)); }

}  // namespace

DoubleLogoHostWindow::DoubleLogoHostWindow(int bus, const char* title, const char* framingName, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), bus_(bus) {
  Title(this, title);
  setAutoFillBackground(true);  // clBtnFace
  framing_ = new TCadrageDoubleLogo(this);
  framing_->setObjectName(QString::fromLatin1(framingName));
  framing_->SetColor(0);  // clBlack: black outlines
  framing_->SetShowHint(true);  // the hovered logo's name
  resize(framing_->size());
}

DoubleLogoHostWindow::~DoubleLogoHostWindow() {
  if (framing_) {
    // Emptied before the handlers are destroyed, because the control may still be alive at that
    // point and its rules would otherwise keep these callbacks.
    framing_->Rules().OnChange = nullptr;
    framing_->Rules().OnNoneOrLogo1OrLogo2Change = nullptr;
  }
  handlers_.reset();
  // A docked control lives on the logo page; it must not call into this host any more.
  if (framing_ && framing_->parent() != this) delete framing_.data();
}

void DoubleLogoHostWindow::Bind(IRegisterSink& sink, IChannelWriter& channels, IDoubleLogoMainWindow& main) {
  handlers_ = std::make_unique<DoubleLogoHandlers>(bus_, framing_->Rules(), sink, channels, main);
  // Only bus 0 forwards the change. OnChange is looked up at call time, so it may be assigned
  // after Bind.
  if (bus_ == 0)
    handlers_->OnChange = [this] {
      if (OnChange) OnChange(*this);
    };
  handlers_->SetHint = [this](const std::string& hint) {
    if (framing_) framing_->SetHint(QString::fromLatin1(hint.data(), qsizetype(hint.size())));
  };
}

void DoubleLogoHostWindow::LinkDropped() {
  if (framing_) framing_->Rules().ClearQueues();
}

void DoubleLogoHostWindow::LinkBack() {
  if (framing_) framing_->Rules().ClearQueues();
}

// The parent is the only record of docking; a destroyed control counts as not docked.
bool DoubleLogoHostWindow::Docked() const { return framing_ && framing_->parent() != this; }

void DoubleLogoHostWindow::SetFraming(DoubleLogoProperty property, uint32_t value) {
  if (framing_) framing_->Rules().Set(property, value);
}

void DoubleLogoHostWindow::ShowHost() {
  hostShown_ = true;
  if (Docked()) return;
  // Centred on the screen, the first time.
  if (!isVisible()) {
    // Runs whenever the window is hidden, so reopening after CloseHost sizes and centres it again.
    // A 340x255 window on a 1920x1040 area at the origin moves to (959 - 169, 519 - 127) = (790,
    // 392).
    resize(framing_->size());
    if (const QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
  }
  show();
  raise();
}

void DoubleLogoHostWindow::CloseHost() {
  hostShown_ = false;
  if (!Docked()) hide();
}

void DoubleLogoHostWindow::SetHostWidth(int width) {
  if (!Docked()) resize(std::max(width, 0), height());
}

void DoubleLogoHostWindow::SetFramingVisible(bool visible) {
  if (framing_) framing_->setVisible(visible);
}

TForm_doubleLogo_Main::TForm_doubleLogo_Main(QWidget* parent)
    : DoubleLogoHostWindow(0, "Cadrage logo(s) main", "CadrageDoubleLogoMain", parent),
      CadrageDoubleLogoMain(FramingControl()) {
  setObjectName(QStringLiteral("TForm_doubleLogo_Main"));
}

TForm_doubleLogo_Preview::TForm_doubleLogo_Preview(QWidget* parent)
    : DoubleLogoHostWindow(1, "Cadrage logo(s) preview", "CadrageDoubleLogopreview", parent),
      CadrageDoubleLogopreview(FramingControl()) {
  setObjectName(QStringLiteral("TForm_doubleLogo_Preview"));
}
