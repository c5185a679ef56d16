#pragma once

#include <QToolButton>

#include "widgets/core/Canvas.h"

class QStyleOptionToolButton;

// The colour an ink takes to read on the whole face the style draws for a key in the option's
// state: the face may be a gradient, and a pressed key's face is not a raised one's.
TColor InkOnKeyFace(TColor ink, const QStyleOptionToolButton& option, const QWidget& key);

// A key whose caption colour is a colour value, system colours included. It is read each time
// the key is drawn, against the face the style draws for the key's state (a pressed key's face
// is not a raised one's), so that the caption reads in any palette and after a palette change.
// A disabled caption keeps the style's disabled colour.
class InkKey : public QToolButton {
 public:
  explicit InkKey(QWidget* parent = nullptr);

  TColor Ink() const { return ink_; }
  void SetInk(TColor ink);
  // The caption colour the key draws in its present state.
  QColor DrawnInk() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  // Puts the caption colour for the option's state into the option's palette.
  void ApplyInk(QStyleOptionToolButton& option) const;

 private:
  TColor ink_ = clWindowText;
};
