/*
 * Paints a button as a main face and, with an arrow part, a second face beside it, each in its own
 * state, and then draws the content on top. Whether the face lets the background through follows
 * from the style and from theming, and csOpaque has to agree with that answer. The constructor and
 * the style, CtlXP and theme changes therefore all run UpdateOpacity.
 */
#include "widgets/editors/OWDSpeedButton.h"

#include <optional>

#include "widgets/core/OWDGraph.h"
#include "widgets/editors/OWDCursorSource.h"

namespace {

// The face draws its content one pixel down and right in these states.
bool FaceOffsetsContent(uint8_t state) { return state == 3 || state == 4 || state == 6 || state == 7; }

}  // namespace

TOWDCustomSpeedButton::TOWDCustomSpeedButton(QWidget* parent) : TOWDBaseGraphicButton(parent) {
  SetControlStyle(ControlStyle() | csReplicatable);
  hotTrack_ = true;
  shapedHit_ = false;
  SetBounds(0, 0, 23, 22);
  UpdateOpacity();
}

void TOWDCustomSpeedButton::SetButtonStyle(TOWDUserButtonStyle style) {
  if (buttonStyle_ == style) return;
  buttonStyle_ = style;
  glyph_.SetButtonStyle(style);
  UpdateOpacity();
  update();
}

void TOWDCustomSpeedButton::SetCtlXP(bool on) {
  // The base takes the new setting first, because UpdateOpacity asks IsThemed.
  TOWDBaseGraphicButton::SetCtlXP(on);
  UpdateOpacity();
  update();
}

const char* TOWDCustomSpeedButton::ThemeClassName() const {
  switch (buttonStyle_) {
    case ubsWin31:
    case ubsWin40:
    case ubsMorvel:
    case ubsIntegrated:
    case ubsWin40Ext:
      return "BUTTON";
    case ubsCombo:
      return "COMBOBOX";
    default:
      return "TOOLBAR";
  }
}

bool TOWDCustomSpeedButton::TransparentFace() const {
  return IsThemed() || buttonStyle_ == ubsExplorer || buttonStyle_ == ubsExplorerColored ||
         buttonStyle_ == ubsOfficeTransp;
}

bool TOWDCustomSpeedButton::HasPressedLook() const {
  return State() == kDown && (buttonStyle_ == ubsOffice || buttonStyle_ == ubsOfficeTransp || IsThemed());
}

bool TOWDCustomSpeedButton::HasFlatLook() const {
  // Both ranges rely on the declaration order of the styles: a style inserted between two bounds
  // becomes flat as well.
  return (buttonStyle_ >= ubsMorvelFlat && buttonStyle_ <= ubsExplorerColored) ||
         (buttonStyle_ >= ubsOffice && buttonStyle_ <= ubsWin40Ext) || IsThemed();
}

Rect TOWDCustomSpeedButton::CalcContentRect() const {
  Rect r{0, 0, Width(), Height()};
  if (HasArrowPart()) r.Right -= DropDownComboWidth();
  return r;
}

void TOWDCustomSpeedButton::ThemeChanged() {
  TOWDBaseGraphicButton::ThemeChanged();
  UpdateOpacity();
  update();
}

void TOWDCustomSpeedButton::UpdateOpacity() {
  const unsigned style = ControlStyle();
  // Changes the csOpaque bit alone and keeps the other style flags.
  SetControlStyle(TransparentFace() ? style & ~unsigned(csOpaque) : style | csOpaque);
}

void TOWDCustomSpeedButton::Paint(Canvas& canvas) {
  const Rect whole{0, 0, Width(), Height()};
  if (whole.IsEmpty()) return;
  if (!TransparentFace()) {
    canvas.Brush().SetColor(Color());
    canvas.FillRect(whole);
  }
  const bool themed = IsThemed();
  std::optional<ThemeHandle> theme;
  if (themed) theme = OpenThemeData(ThemeClassName());
  const ThemeHandle* handle = theme ? &*theme : nullptr;
  const QPoint cursor = mapFromGlobal(OWDCursorPos());
  // The hot state is not enough: the cursor must also lie inside the button at the time of
  // painting.
  const bool over = State() == kHot && PtInRect(whole, cursor.x(), cursor.y());
  const unsigned flags = 1u | (over ? 0x040u : 0u) | (themed ? 0x200u : 0u);
  const uint8_t state = State();
  Rect content = CalcContentRect();
  uint8_t faceState = state;
  if (HasArrowPart()) {
    Rect arrow{whole.Right - DropDownComboWidth(), 0, whole.Right, whole.Bottom};
    // The two parts never look pressed together. Dropped down, the arrow face is pushed and the
    // main face up; down or pushed, the main face shows it and the arrow face is up. Other states
    // go to both.
    faceState = state == kDroppedDown ? kUp : state;
    const uint8_t arrowState = state == kDroppedDown ? kPushed : state == kDown || state == kPushed ? kUp : state;
    Rect arrowInner = arrow;
    OWDDrawButtonFace(canvas, arrowInner, over, handle, Color(), flags, arrowState, buttonStyle_);
    // With a thick frame the main face reaches one pixel into the arrow part, so the two frames
    // overlap there.
    if (OWDButtonStyleFrameWidth(buttonStyle_) > 1) content.Right += 1;
    const int shift = state == kDroppedDown ? 1 : 0;
    OWDDrawArrow(canvas, arrow.Left + (arrow.Width() - 7) / 2 + shift, arrow.Top + (arrow.Height() - 4) / 2 + shift, 4,
                 clBlack, true, isEnabled());
  }
  OWDDrawButtonFace(canvas, content, over, handle, Color(), flags, faceState, buttonStyle_);
  // One pixel right and down while down, pushed or dropped down.
  const int faceShift = FaceOffsetsContent(faceState) ? 1 : 0;
  // The content moves by the difference between the shift wanted and the one the face has already
  // made: 1 - 1 leaves it in place, 1 - 0 moves it, and 0 - 1 takes the face's shift back.
  const int ownShift = state == kDown || state == kPushed || state == kDroppedDown ? 1 : 0;
  content.Left += ownShift - faceShift;
  content.Right += ownShift - faceShift;
  content.Top += ownShift - faceShift;
  content.Bottom += ownShift - faceShift;
  if (buttonStyle_ == ubsCombo && !themed)
    OWDDrawArrow(canvas, content.Left + (content.Width() - 7) / 2, content.Top + (content.Height() - 4) / 2, 4,
                 over ? clHighlight : clBlack, true, isEnabled());
  DrawContent(canvas, content);
}
