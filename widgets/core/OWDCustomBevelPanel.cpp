/*
 * Frames a panel with its own bevel unless the base class supplies another one, and keeps child
 * alignment and the size grip inside the owned bevel. A change of the owned bevel goes through
 * StateChanged and recreates the window, while other senders are left to the base class. Painting
 * fills the background, then draws either the flat border or the effective bevel, and puts the
 * grip on top.
 */
#include "widgets/core/OWDCustomBevelPanel.h"

#include <QCoreApplication>

#include "widgets/core/OWDControl.h"
#include "widgets/core/OWDProcs.h"
#include "widgets/core/OWDTheme.h"

TOWDCustomBevelPanel::TOWDCustomBevelPanel(QWidget* parent) : TOWDCustomPanel(parent) {
  bevel_.SetWindowsZeroWidth(true);
  bevel_.OnChange = [this](Persistent*) { StateChanged(&bevel_); };
}

TOWDCustomBevelPanel::~TOWDCustomBevelPanel() {
  AsComponent()->Destroying();
  // The callback captures this and ends in a window recreation, so it is cut before bevel_ and the
  // base classes are destroyed.
  bevel_.OnChange = nullptr;
}

int TOWDCustomBevelPanel::RingWidth() const {
  if (bevel_.Mode() != bmWindows || IsThemed()) return 0;
  return Ctl3D() ? 2 : 1;
}

TOWDBevel* TOWDCustomBevelPanel::EffectiveBevel() const {
  // The base class's bevel wins when there is one; FaceBevel relies on this by comparing the
  // result with the address of bevel_.
  if (TOWDBevel* b = TOWDCustomPanel::EffectiveBevel()) return b;
  return const_cast<TOWDBevel*>(&bevel_);
}

Rect TOWDCustomBevelPanel::GetSizeGripRect() const {
  // The grip sits in the bottom right corner of the area inside the owned bevel, even when another
  // bevel is being painted.
  Rect r = bevel_.GetInnerRect(ClientRect());
  r.Left = r.Right - OWDGetSystemMetrics(21);  // SM_CXHSCROLL
  r.Top = r.Bottom - OWDGetSystemMetrics(20);  // SM_CYVSCROLL
  return r;
}

void TOWDCustomBevelPanel::StateChanged(Persistent* sender) {
  if (IsLoading() || IsReading() || IsDestroying()) return;
  if (sender == &bevel_)
    RecreateWnd();
  else
    TOWDCustomPanel::StateChanged(sender);
}

void TOWDCustomBevelPanel::ThemeChanged() {
  if (IsLoading()) return;
  // Windowless children are told directly and synchronously, which is why an event on the stack is
  // enough.
  for (QObject* o : children())
    if (auto* c = dynamic_cast<Control*>(o); c && !c->Windowed()) {
      QEvent e(QEvent::StyleChange);
      QCoreApplication::sendEvent(c, &e);
    }
  RecreateWnd();
}

void TOWDCustomBevelPanel::AlignControls(Rect r) { TOWDCustomPanel::AlignControls(bevel_.GetInnerRect(r)); }

void TOWDCustomBevelPanel::Ctl3DChanged() {
  // Only here does Ctl3D alter RingWidth, between 1 and 2, so other modes need no new window.
  if (bevel_.Mode() == bmWindows && !IsThemed()) RecreateWnd();
  TOWDCustomPanel::Ctl3DChanged();
}

void TOWDCustomBevelPanel::DoEnter() {
  // The focus state is read before the base handler runs; with a face controller the hot border is
  // painted whatever that state is.
  if ((!FocusedState() && Flat()) || FaceController()) PaintHotBorder();
  TOWDCustomPanel::DoEnter();
}

void TOWDCustomBevelPanel::MouseEnter() {
  if (!FocusedState() && Flat()) PaintHotBorder();
  TOWDCustomPanel::MouseEnter();
}

void TOWDCustomBevelPanel::DrawFlatLook(Canvas& window) {
  Rect inner;
  if (FaceBevel()) {
    EffectiveBevel()->PaintBevel(window, ClientRect(), true, inner);
    return;
  }
  if (bevel_.Mode() == bmWindows) {
    TOWDCustomPanel::DrawFlatLook(window);
    return;
  }
  // The bevel's band shows the background; where Qt composed the parent's pixels under the
  // control, they are that background already.
  if (themeBackgroundDrawn_) return;
  int w = bevel_.GetTotalWidth(), W = Width(), H = Height();
  const Rect strips[] = {{0, 0, W, w}, {0, w, w, H}, {w, H - w - 1, W, H}, {W - w, w, W, H}};
  bool parent = UsesParentBackground();
  // Each strip falls back separately to a solid fill when the parent's background is not used or
  // could not be drawn.
  for (const Rect& s : strips) {
    if (s.IsEmpty()) continue;
    if (parent && DrawParentBackground(window, s, 0, {0, 0})) continue;
    window.Brush().SetStyle(bsSolid);
    window.Brush().SetColor(EffectiveColor());
    window.FillRect(s);
  }
}

void TOWDCustomBevelPanel::DrawHotLook(Canvas& window) {
  if (bevel_.Mode() == bmWindows) {
    TOWDCustomPanel::DrawHotLook(window);
    return;
  }
  Rect inner;
  EffectiveBevel()->PaintBevel(window, ClientRect(), true, inner);
}

void TOWDCustomBevelPanel::Paint(Canvas& canvas) {
  if (IsLoading()) return;
  painting_ = true;
  FillBackground(canvas);
  // The flat border is for an unfocused flat panel with its own bevel; a bevel from the face
  // controller is painted directly in either state.
  if (!FocusedState() && Flat() && !FaceBevel()) {
    PaintFlatBorder();
  } else {
    Rect inner;
    EffectiveBevel()->PaintBevel(canvas, ClientRect(), Transparent(), inner);
  }
  if (SizeGrip()) PaintSizeGrip(canvas);
  painting_ = false;
}

void TOWDCustomBevelPanel::PaintSizeGrip(Canvas& canvas) {
  Rect grip = GetSizeGripRect();
  // A failed theme drawing falls through to the classic grip, so the corner is not left empty.
  if (IsThemed() && DrawThemeBackground(canvas, ThemeHandle{"STATUS"}, 3, 1, grip)) return;
  canvas.DrawFrameControl(grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}

bool TOWDCustomBevelPanel::event(QEvent* e) {
  if (e->type() == OWDEventType(OWDMessage::CM_OWDBEVELCHANGED)) {
    if (bevel_.WindowsZeroWidth()) RecreateWnd();
    // The message is consumed even when no window is recreated, so the base class does not see it.
    return true;
  }
  return TOWDCustomPanel::event(e);
}
