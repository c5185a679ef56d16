/*
 * Fills one area of a sample sheet with group boxes, check boxes, radio buttons and radio groups
 * in different states, to be looked at in one picture. AddButtonSamples does the layout and calls
 * the small builders above it, which create a control as a child of the widget they are given, so
 * the parent owns it. Positions on the sheet pass through two lambdas that add the corner of the
 * area, while controls inside a box are placed in that box's own coordinates. No result is checked
 * here.
 */
#include "widgets/core/tests/CommonSheetButtons.h"

#include <QLabel>

#include "widgets/core/OWDCheckBox.h"
#include "widgets/core/OWDRadioButton.h"
#include "widgets/core/OWDRadioGroup.h"

namespace {

void Title(QWidget* parent, QPoint at, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->move(at);
  l->adjustSize();
}

TOWDCustomGroupBox* Box(QWidget* parent, QRect r, const QString& caption, TOWDGroupCaptionAlign align) {
  auto* box = new TOWDCustomGroupBox(parent);
  box->SetCtlXP(false);
  box->SetBounds(r.x(), r.y(), r.width(), r.height());
  box->SetCaption(caption);
  box->SetAlignment(align);
  return box;
}

// The fixed width of 150 suits the columns used below at x = 10, 165 and 320: a box at 10 ends at
// 160, five pixels before the next one. The control is returned so that a caller can change one
// more property of it.
TOWDCheckBox* Check(QWidget* parent, QPoint at, const QString& caption, TCheckBoxState state, bool enabled,
                    bool themed = false) {
  auto* c = new TOWDCheckBox(parent);
  c->SetCtlXP(themed);
  c->SetBounds(at.x(), at.y(), 150, 17);
  c->SetCaption(caption);
  c->SetAllowGrayed(true);
  c->SetState(state);
  c->SetEnabled(enabled);
  return c;
}

// The caller decides which button is checked. Below, each parent holds exactly one checked button,
// so no sample depends on how buttons with the same parent affect each other.
TOWDRadioButton* Radio(QWidget* parent, QPoint at, const QString& caption, bool checked, bool enabled,
                       bool themed = false) {
  auto* r = new TOWDRadioButton(parent);
  r->SetCtlXP(themed);
  r->SetBounds(at.x(), at.y(), 150, 17);
  r->SetCaption(caption);
  r->SetChecked(checked);
  r->SetEnabled(enabled);
  return r;
}

// A radio group as the forms set it.
TOWDRadioGroup* Group(QWidget* parent, QRect r, const QString& caption, int columns, std::vector<std::string> items,
                      int index) {
  auto* g = new TOWDRadioGroup(parent);
  g->SetCtlXP(false);
  g->SetBounds(r.x(), r.y(), r.width(), r.height());
  g->SetCaption(caption);
  g->SetItemOffset(28);
  g->BtnAlignment().SetAlignment(agCenterLeft);
  g->SetColumns(columns);
  g->SetCursor(Qt::PointingHandCursor);
  // The items go in before the index is set, because the index names one of them.
  g->Items().SetLines(std::move(items));
  g->SetItemIndex(index);
  return g;
}

}  // namespace

void AddButtonSamples(QWidget* sheet, const QRect& area) {
  const QPoint o = area.topLeft();
  // Turns a position within the area into one on the sheet: with an area starting at (900, 0),
  // at(10, 2) would give (910, 2).
  auto at = [&](int x, int y) { return o + QPoint(x, y); };
  // Only the corner is moved by the area; width and height are taken as given.
  auto rect = [&](int x, int y, int w, int h) { return QRect(at(x, y), QSize(w, h)); };

  Title(sheet, at(10, 2), "Group boxes, caption on each side");
  Box(sheet, rect(10, 20, 185, 105), "Top left", gcaTopLeft);
  auto* left = Box(sheet, rect(205, 20, 185, 105), "Left centre", gcaLeftCenter);
  // The box is the parent here, so (30, 20) counts from the box and must not go through at().
  Radio(left, {30, 20}, "Inside a box", true, true);
  Box(sheet, rect(400, 20, 185, 105), "Bottom right", gcaBottomRight);
  auto* right = Box(sheet, rect(595, 20, 185, 105), "Right top", gcaRightTop);
  Check(right, {10, 20}, "Inside a box", cbChecked, true);
  // The empty caption is a case of its own: a frame without text.
  Box(sheet, rect(790, 20, 100, 105), "", gcaTopLeft);

  Title(sheet, at(10, 132), "Check boxes: unchecked, checked, grayed; enabled, disabled; flat; themed");
  auto* checks = Box(sheet, rect(10, 150, 480, 160), "Check boxes", gcaTopLeft);
  Check(checks, {10, 22}, "Unchecked", cbUnchecked, true);
  Check(checks, {10, 44}, "Checked", cbChecked, true);
  Check(checks, {10, 66}, "Grayed", cbGrayed, true);
  Check(checks, {165, 22}, "Unchecked, disabled", cbUnchecked, false);
  Check(checks, {165, 44}, "Checked, disabled", cbChecked, false);
  Check(checks, {165, 66}, "Grayed, disabled", cbGrayed, false);
  // Starts as an ordinary checked box; the returned pointer serves to turn on the one property
  // this sample shows.
  Check(checks, {10, 90}, "Flat glyph", cbChecked, true)->SetGlyphFlat(true);
  Check(checks, {165, 90}, "Flat, idle", cbChecked, true)->SetFlat(true);
  Check(checks, {320, 22}, "Themed", cbUnchecked, true, true);
  Check(checks, {320, 44}, "Themed, checked", cbChecked, true, true);
  Check(checks, {320, 66}, "Themed, grayed", cbGrayed, true, true);
  Check(checks, {320, 90}, "Themed, disabled", cbChecked, false, true);
  // The edge-smoothing box of the main window.
  auto* smoothing = Check(checks, {10, 120}, "Edge smoothing", cbChecked, true);
  // Replaces the width of 150 given by Check with 300, to make room for the wide spacing of 48 set
  // below.
  smoothing->SetBounds(10, 120, 300, 17);
  smoothing->Alignment().SetAlignment(agTopRight);
  smoothing->Alignment().SetAlignText2Glyph(taLeft);
  smoothing->Alignment().SetSpacing(48);

  Title(sheet, at(500, 132), "Radio buttons");
  auto* radios = Box(sheet, rect(500, 150, 390, 160), "Radio buttons", gcaTopLeft);
  Radio(radios, {10, 22}, "Automatic", true, true);
  Radio(radios, {10, 44}, "Manual", false, true);
  Radio(radios, {10, 66}, "Disabled", false, false);
  // A plain QRect, as the parent is the radio button box: rect() would add the corner of the area
  // a second time. The right edge, 200 + 180 = 380, stays within the box's width of 390.
  auto* keys = Box(radios, QRect(200, 18, 180, 70), "Key", gcaTopLeft);
  Radio(keys, {10, 20}, "Black", true, true);
  Radio(keys, {10, 42}, "White", false, true);
  auto* themed = Box(radios, QRect(10, 92, 370, 60), "Themed", gcaTopLeft);
  Radio(themed, {10, 20}, "Themed, checked", true, true, true);
  Radio(themed, {170, 20}, "Themed", false, true, true);

  Title(sheet, at(10, 318), "Radio groups: 2 and 4 columns (ItemOffset 28, agCenterLeft, CtlXP False)");
  // Index 1 counts from zero, so "Color bars" is selected; six items in two columns make three
  // rows.
  Group(sheet, rect(10, 336, 270, 105), "Test pattern", 2,
        {"Off", "Color bars", "Gray scale", "Cross hatch", "Ramp", "Full white"}, 1);
  Group(sheet, rect(290, 336, 185, 50), "Input 1", 2, {"Hi-Z", "75 Ohms"}, 1);
  auto* readOnly = Group(sheet, rect(290, 391, 185, 50), "Read-only, disabled", 2, {"Hi-Z", "75 Ohms"}, 0);
  // Group has already selected item 0 by now, so the group shows a selection in its read-only and
  // disabled state.
  readOnly->SetReadOnly(true);
  readOnly->SetEnabled(false);
  Group(sheet, rect(485, 336, 405, 105), "Output sync", 4,
        {"Auto", "Internal", "Genlock", "Black burst", "Tri-level", "Composite", "SDI", "DVI"}, 2);

  Title(sheet, at(10, 450), "Switch effects: 16 items in 4 columns with blank items");
  // Blank strings count as items and keep their places, so index 4 is the fifth string, "Clean cut
  // from all"; dropping a blank would shift the selection. The literals are split after \xB0
  // because a hex escape takes in all hex digits that follow, and the 1 would become part of it.
  Group(sheet, rect(10, 468, 720, 104), "", 4,
        {"Color Switch", "", "", "", "Clean cut from all", "Clean cut from video", "Clean cut from computer", "",
         "Clean Fade ", "", "", "", "Fade frame n\xB0" "1", "Fade frame n\xB0" "2", "Fade frame n\xB0" "3",
         "Fade frame n\xB0" "4"},
        4);

  Title(sheet, at(10, 580), "Caption on the left; flat glyphs");
  // Index 3 selects "Free". The caption side and flat glyphs are set on the finished group, since
  // Group has no parameters for them.
  auto* side = Group(sheet, rect(10, 598, 310, 104), "Screen type", 2, {"4:3", "16:9", "16:10", "Free"}, 3);
  side->SetAlignment(gcaLeftCenter);
  side->SetFlatGlyphs(true);
}
