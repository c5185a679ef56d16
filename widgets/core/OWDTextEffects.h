#pragma once

#include <QSize>
#include <QString>
#include <cstdint>

#include "widgets/core/Canvas.h"

class TOWDFxCaption;

// The outlines along which a caption's characters are placed and sized.
enum class TOWDTransLabelTypes : uint8_t {
  tmWave, tmNone, tmHalfcircle, tmArrow, tmSpeaker, tmInvSpeaker, tmFly, tmChair, tmStairs,
  tmInvStairs, tmBuckled, tmEnterprise, tmLNoseUp, tmLNoseDown, tmRNoseUp, tmRNoseDown, tmCube,
  tmHalfmoon,
};
enum TOWDTransLabelAttribute : uint8_t { taPerspective = 1, taToggled = 2, taAutoToggled = 4, taEqualLetters = 8 };
// A set of TOWDTransLabelAttribute bits.
using TOWDTransLabelAttributes = uint8_t;
enum TOWDPerspective : uint8_t { tpFrog, tpBird };
// -180..180 degrees.
using TOWDToggle = int;

// What a text figure is drawn from.
struct TOWDTextFigure {
  const ::Font* font = nullptr;
  TOWDTransLabelAttributes attributes = taAutoToggled;
  int perspectiveDepth = 5;
  TOWDPerspective perspective = tpBird;
  bool invertCaption = false;
  int factor = 5;
  TOWDToggle toggle = 0;
  TOWDTransLabelTypes transform = TOWDTransLabelTypes::tmWave;
  QString caption;
  const TOWDFxCaption* fontFX = nullptr;
};

// Draws the caption figure into r. With maskOnly every copy of every character is drawn in
// black, so the result shows where the figure lies whatever its colours.
void OWDDrawTextFigure(Canvas& canvas, const Rect& r, const TOWDTextFigure& figure, bool maskOnly = false);
// The figure's width and height (0 x 0 for an empty caption).
QSize OWDMeasureTextFigure(const TOWDTextFigure& figure);
