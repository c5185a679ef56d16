#pragma once

#include <QApplication>
#include <QColor>
#include <QPalette>

#include "widgets/core/Canvas.h"

// A dark desktop palette: every role in every colour group, the disabled texts greyed.
inline QPalette DarkPalette() {
  QPalette p;
  const auto grey = [](int level) { return QColor(level, level, level); };
  const std::pair<QPalette::ColorRole, QColor> roles[] = {
      {QPalette::Window, grey(53)},          {QPalette::Button, grey(53)},
      {QPalette::ToolTipBase, grey(53)},     {QPalette::Base, grey(42)},
      {QPalette::AlternateBase, grey(66)},   {QPalette::Midlight, grey(66)},
      {QPalette::WindowText, grey(255)},     {QPalette::Text, grey(255)},
      {QPalette::ButtonText, grey(255)},     {QPalette::ToolTipText, grey(255)},
      {QPalette::HighlightedText, grey(255)}, {QPalette::BrightText, QColor(255, 80, 80)},
      {QPalette::Light, grey(80)},           {QPalette::Mid, grey(44)},
      {QPalette::Dark, grey(35)},            {QPalette::Shadow, grey(20)},
      {QPalette::Highlight, QColor(42, 130, 218)}, {QPalette::Link, QColor(90, 160, 255)},
      {QPalette::PlaceholderText, grey(127)},
  };
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    for (const auto& [role, color] : roles) p.setColor(group, role, color);
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, grey(127));
  return p;
}

// The classic scheme on a light desktop's face (239), where a plain ink is drawn as given.
inline QPalette LightFacePalette() {
  QPalette p = ClassicSystemPalette();
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button}) p.setColor(g, role, QColor(239, 239, 239));
  return p;
}

// Gives the application's palette back at the end of a scope. Qt posts a palette change to the
// widgets: it reaches them once events are processed.
class PaletteScope {
 public:
  PaletteScope() : saved_(QApplication::palette()) {}
  explicit PaletteScope(const QPalette& palette) : PaletteScope() { Set(palette); }
  ~PaletteScope() { Set(saved_); }
  PaletteScope(const PaletteScope&) = delete;
  PaletteScope& operator=(const PaletteScope&) = delete;
  static void Set(const QPalette& palette) {
    QApplication::setPalette(palette);
    QApplication::processEvents();
  }

 private:
  QPalette saved_;
};
