#include "widgets/core/tests/CommonSheetButtons.h"

void AddButtonSamples(QWidget*, const QRect&) {}
