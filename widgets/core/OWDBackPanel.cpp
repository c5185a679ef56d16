/*
 * Passes the parent widget to the base panel and adds no set-up.
 */
#include "widgets/core/OWDBackPanel.h"

TOWDBackPanel::TOWDBackPanel(QWidget* parent) : TOWDCustomParentPanel(parent) {}
