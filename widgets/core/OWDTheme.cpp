/*
 * Supplies the event types for the library's messages and answers theme queries from the running
 * Qt application.
 */
#include "widgets/core/OWDTheme.h"

#include <QApplication>
#include <array>

QEvent::Type OWDEventType(OWDMessage message) {
  // Indexed by the enumerator's value, so the size must grow with OWDMessage.
  static const std::array<QEvent::Type, 7> types = [] {
    std::array<QEvent::Type, 7> t{};
    for (auto& type : t) type = QEvent::Type(QEvent::registerEventType());
    return t;
  }();
  return types[size_t(message)];
}

bool OWDIsThemeEvent(const QEvent& event) {
  switch (event.type()) {
    case QEvent::StyleChange:
    case QEvent::ThemeChange:
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
      return true;
    default:
      return false;
  }
}

bool QtThemeLayer::ThemeLibraryAvailable() const {
  // A missing application or a plain QCoreApplication counts as no theme library.
  return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

bool QtThemeLayer::VisualStylesActive() const {
  return ThemeLibraryAvailable() && QApplication::style() != nullptr;
}
