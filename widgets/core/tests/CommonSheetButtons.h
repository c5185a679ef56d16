#pragma once

#include <QRect>

class QWidget;

// The group boxes, check boxes, radio buttons and radio groups of the common-controls sample
// sheet, placed inside area of sheet.
void AddButtonSamples(QWidget* sheet, const QRect& area);
