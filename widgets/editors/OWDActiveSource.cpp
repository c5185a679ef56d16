/*
 * Answers whether the program is active from one replaceable function, asking Qt only while that
 * function is empty.
 */
#include "widgets/editors/OWDActiveSource.h"

#include <QGuiApplication>

namespace {
std::function<bool()>& Source() {
  static std::function<bool()> source;
  return source;
}
}  // namespace

bool OWDApplicationActive() {
  return Source() ? Source()() : QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void OWDSetApplicationActiveSource(std::function<bool()> source) { Source() = std::move(source); }
