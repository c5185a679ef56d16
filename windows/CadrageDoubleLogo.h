#pragma once

#include <QWidget>

#include "common/QtLinkTimer.h"
#include "windows/DoubleLogoFramingRules.h"
#include "windows/DrawnPicture.h"

// The double-logo framing control: a miniature of one output with the current input's two
// logos, or the logo capture window, that the operator drags. Its rules hold the geometry,
// the drags and the echo-paced queues; this class paints them on its white paint box and feeds
// them the mouse. The control takes the paint box's size whenever the miniature's size changes.
class TCadrageDoubleLogo : public QWidget {
 public:
  explicit TCadrageDoubleLogo(QWidget* parent = nullptr);

  DoubleLogoFramingRules& Rules() { return rules_; }
  const DoubleLogoFramingRules& Rules() const { return rules_; }
  QWidget* PaintBox() const { return paintBox_; }
  // The frame colour, 0x00BBGGRR: 0, clNone and clDefault draw black outlines.
  void SetColor(uint32_t color) { rules_.Set(DoubleLogoProperty::Color, color); }
  // The hint of the paint box (the hovered logo's name).
  void SetHint(const QString& hint);
  // Whether the paint box shows its hint; off until set.
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool show) { showHint_ = show; }
  // The miniature drawn into an image of the paint box's size.
  QImage Picture() const;
  void Paint(QPainter& p) const;
  // The notes the miniature shows in place of logos, in bold of the font given.
  std::vector<DrawnText> Notes(const QFont& font) const;

 private:
  class Box;

  QtLinkTimer echoTimer_;
  DoubleLogoFramingRules rules_;
  QWidget* paintBox_;
  bool showHint_ = false;
};
