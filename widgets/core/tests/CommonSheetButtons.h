#pragma once

#include <QRect>

class QWidget;

// The buttons, check boxes and radio groups of the common-controls sheet, inside area.
void AddButtonSamples(QWidget* sheet, const QRect& area);
