/*
 * Lends one component's colour and font to Qt's application-wide tooltips and hands Qt's own look
 * back when that component is disabled or destroyed. The saved look and the current component are
 * shared by all instances, so the last one enabled sets the look.
 */
#include "widgets/core/OWDHints.h"

#include <QApplication>
#include <QToolTip>

namespace {

// Qt's tooltip look before any hint component changed it.
struct QtToolTipLook {
  QPalette palette;
  QFont font;
};
std::optional<QtToolTipLook>& SavedLook() {
  static std::optional<QtToolTipLook> look;
  return look;
}
// The component whose look the tooltips carry.
const TOWDCustomHint*& Current() {
  static const TOWDCustomHint* current = nullptr;
  return current;
}

}  // namespace

TOWDCustomHint::TOWDCustomHint(Component* owner) : TOWDCustomComponent(owner) {
  font_.SetName("MS Sans Serif");
  font_.SetSize(8);
  font_.SetColor(clInfoText);
}

TOWDCustomHint::~TOWDCustomHint() {
  if (installed_) Install(false);
}

void TOWDCustomHint::SetEnabled(bool on) {
  enabled_ = on;
  Install(on);
}

void TOWDCustomHint::Install(bool on) {
  // Without a QApplication there are no tooltips to restyle, so a late destructor simply returns
  // here.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  if (on) {
    // Saved once only: by a second install the tooltips already carry a component's look.
    if (!SavedLook()) SavedLook() = QtToolTipLook{QToolTip::palette(), QToolTip::font()};
    QPalette palette = SavedLook()->palette;
    palette.setColor(QPalette::ToolTipBase, ToQColor(color_));
    palette.setColor(QPalette::ToolTipText, ToQColor(font_.Color()));
    QToolTip::setPalette(palette);
    QToolTip::setFont(font_.ToQFont());
    Current() = this;
    installed_ = true;
  } else if (installed_ || Current() == this) {
    if (SavedLook()) {
      QToolTip::setPalette(SavedLook()->palette);
      QToolTip::setFont(SavedLook()->font);
    }
    if (Current() == this) Current() = nullptr;
    installed_ = false;
  }
  // The shown tooltip goes, so the next one takes the new look.
  QToolTip::hideText();
}

void TOWDCustomHint::Loaded() {
  TOWDCustomComponent::Loaded();
  // enabled_ starts true without an install, so the look may be first applied here; the virtual
  // call keeps TOWDMessageHint out.
  if (enabled_) SetEnabled(true);
}

TOWDCustomShapeHint::TOWDCustomShapeHint(Component* owner) : TOWDCustomHint(owner) {}

TOWDCustomShapeHint::~TOWDCustomShapeHint() { delete bubble_.data(); }

TOWDMessageHint::TOWDMessageHint(Component* owner) : TOWDCustomShapeHint(owner) {}

void TOWDMessageHint::HideMessage() {
  if (!bubble_) return;
  delete bubble_.data();
  bubble_ = nullptr;
}
