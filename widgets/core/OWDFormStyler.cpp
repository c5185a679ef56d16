/*
 * Draws a caption bar inside a frameless form and leaves decorated windows alone. Hook reserves a
 * strip by enlarging the form's top margin and may blank the window title; Unhook undoes both. In
 * between, WndProc follows title, activation and size changes and paints the strip through an
 * off-screen image with PaintCaption. A non-empty strip_ is the sign that space is reserved, and
 * painting and repainting depend on it.
 */
#include "widgets/core/OWDFormStyler.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>

#include "widgets/core/OWDGraph.h"
#include "widgets/core/OWDProcs.h"

TOWDFormStyler::TOWDFormStyler(QWidget* form) : TOWDWndProcComponent(form) {}

TOWDFormStyler::~TOWDFormStyler() {
  // Comes first so that Unhook sees IsDestroying() and asks for no update of the form.
  Destroying();
  Unhook();
}

void TOWDFormStyler::SetAlignment(TAlignment v) {
  if (alignment_ == v) return;
  alignment_ = v;
  if (paintMode_ != pcNone) Repaint();
}

void TOWDFormStyler::SetColors(int v) {
  // Clamped before the comparison, so asking for 300 when the value is already 236 changes
  // nothing.
  v = std::clamp(v, 2, 236);
  if (colors_ == v) return;
  colors_ = v;
  if (paintMode_ == pcControl) Repaint();
}

void TOWDFormStyler::SetPaintMode(TOWDPaintMode v) {
  if (paintMode_ == v) return;
  // Only a move into or out of pcNone changes what Hook reserves; switching between pcControl and
  // pcOwnerDraw needs just a repaint.
  const bool noneChanged = (paintMode_ == pcNone) != (v == pcNone);
  paintMode_ = v;
  // pcNone gives the form its own caption back; painting again takes the strip and title.
  if (noneChanged && IsHooked()) {
    Unhook();
    Hook();
  }
  Repaint();
}

void TOWDFormStyler::SetOptions(TOWDFormStyleOptions v) {
  if (options_ == v) return;
  // Storing the new options before Unhook is harmless: Unhook goes by titleBlanked_, not by the
  // option, to decide whether a title must be restored.
  options_ = v;
  // The hook decides what the options change (the saved title); it runs again.
  if (IsHooked()) {
    Unhook();
    Hook();
  }
  Repaint();
}

bool TOWDFormStyler::Frameless() const {
  QWidget* f = Form();
  return f && f->isWindow() && (f->windowFlags() & Qt::FramelessWindowHint);
}

void TOWDFormStyler::CaptionRects(Rect& caption, Rect& text) const {
  // The form as a captioned window without border.
  QWidget* f = Form();
  OWDWindowDescription d = OWDDescribeWindow(*f);
  // Moves the frame to the origin, which gives the rectangles in form coordinates.
  d.frame = {0, 0, f->width(), f->height()};
  d.sizable = d.dialogFrame = false;
  int flags = 0;
  OWDGetCaptionRects(d, caption, text, flags);
}

void TOWDFormStyler::Hook() {
  if (!Enabled() || IsHooked()) return;
  TOWDWndProcComponent::Hook();
  QWidget* f = Form();
  // Checked again because the base class may have declined to hook.
  if (!IsHooked() || !f) return;
  // Read here since later events report only changes of activation.
  active_ = f->isActiveWindow();
  if (paintMode_ == pcNone) return;
  if (!Frameless()) {
    // The window manager draws every decorated title bar: leave it and its title alone.
    systemGradient_ = true;
    return;
  }
  systemGradient_ = false;
  Rect caption, text;
  CaptionRects(caption, text);
  strip_ = {0, 0, f->width(), caption.Bottom};
  // Kept for Unhook. A caption 23 high on a form with a top margin of 5 gives a top margin of 28.
  savedMargins_ = f->contentsMargins();
  f->setContentsMargins(savedMargins_ + QMargins(0, strip_.Height(), 0, 0));
  if (!HasOption(fsUseFormCaption)) {
    savedCaption_ = f->windowTitle();
    titleBlanked_ = true;
    // Setting the title sends a title change back into WndProc; drawing_ keeps it from taking the
    // blank for a new title.
    drawing_ = true;
    f->setWindowTitle(" ");
    drawing_ = false;
  }
  if (!IsLoading()) Repaint();
}

void TOWDFormStyler::Unhook() {
  // Read before the base class clears it.
  bool hooked = IsHooked();
  TOWDWndProcComponent::Unhook();
  QWidget* f = Form();
  if (hooked && f && !strip_.IsEmpty()) {
    if (titleBlanked_) {
      // Cleared before the title is put back, so that WndProc cannot blank it again.
      titleBlanked_ = false;
      f->setWindowTitle(savedCaption_);
    }
    f->setContentsMargins(savedMargins_);
    if (!IsDestroying()) f->update();
  }
  strip_ = {};
  systemGradient_ = false;
}

void TOWDFormStyler::Changed() {
  // No compositing window manager is asked to stop drawing the frame here: the composition
  // calls answer "not available", and a frameless form's strip is the styler's own.
}

void TOWDFormStyler::Repaint() {
  if (QWidget* f = Form(); f && !strip_.IsEmpty()) f->update(strip_.ToQRect());
}

// Returns false on each path, claiming no event. Events that arrive while the strip is being
// painted are ignored.
bool TOWDFormStyler::WndProc(QObject*, QEvent* event) {
  QWidget* f = Form();
  if (!f || strip_.IsEmpty() || painting_) return false;
  switch (event->type()) {
    case QEvent::WindowTitleChange:
      // A title set while hooked becomes the saved one; the window keeps reporting a blank.
      if (titleBlanked_ && !drawing_ && f->windowTitle() != " ") {
        savedCaption_ = f->windowTitle();
        drawing_ = true;
        f->setWindowTitle(" ");
        drawing_ = false;
      }
      Repaint();
      break;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
      active_ = event->type() == QEvent::WindowActivate;
      Repaint();
      break;
    case QEvent::Resize:
      // Only the width follows the form; the height stays as Hook measured it.
      strip_.Right = f->width();
      break;
    case QEvent::Paint: {
      if (paintMode_ == pcNone) break;
      painting_ = true;
      QPainter p(f);
      QImage image = DeviceImage(strip_.Width(), strip_.Height(), PaintRatio(p), QImage::Format_RGB32);
      // An owner-draw handler may leave parts unpainted; they show the form's window colour.
      image.fill(f->palette().window().color());
      {
        // The canvas goes out of scope before drawImage reads the image.
        Canvas canvas(image);
        Rect caption, text;
        CaptionRects(caption, text);
        PaintCaption(canvas, caption, text, active_, titleBlanked_ ? savedCaption_ : f->windowTitle());
      }
      p.drawImage(0, 0, image);
      painting_ = false;
      break;
    }
    default:
      break;
  }
  return false;
}

// pcControl draws background and title here; pcOwnerDraw hands the bar and then the text area to
// the events and draws no title itself.
void TOWDFormStyler::PaintCaption(Canvas& canvas, const Rect& caption, const Rect& text, bool active,
                                  const QString& title) {
  PaintScope scope(canvas);
  // The handler's clip is replaced by r for the call and restored after it, so one handler's
  // clipping does not affect the next.
  auto clipped = [&](const Rect& r, const TOWDPaintEvent& event) {
    auto saved = canvas.ClipRgn();
    canvas.SelectClipRect(r);
    event(this, canvas, r);
    canvas.SelectClipRgn(saved);
  };
  if (paintMode_ == pcControl) {
    // An inactive bar is a flat colour unless fsInactiveGradient asks for the ramp.
    if (active || HasOption(fsInactiveGradient)) {
      FillGradient(canvas, caption, active ? clActiveCaption : clInactiveCaption, clBlack, colors_, gstHorizontal, 0);
    } else {
      canvas.Brush().SetStyle(bsSolid);
      canvas.Brush().SetColor(clInactiveCaption);
      canvas.FillRect(caption);
    }
  } else if (paintMode_ == pcOwnerDraw) {
    if (OnPaint) clipped(caption, OnPaint);
    if (OnCaptionPaint) clipped(text, OnCaptionPaint);
    return;
  } else {
    return;
  }

  // With the default font, font_ is left out altogether: its colour and the 3D effect have no
  // influence.
  const bool defaultFont = HasOption(fsUseDefaultFont);
  ::Font font;
  if (defaultFont)
    font.SetBold(true);
  else
    font.Assign(&font_);
  // The font's own colour comes first, then the activation state. Black text on an active bar
  // turns white, as the gradient runs to black and would hide it.
  TColor color;
  if (HasOption(fsUseFontColor) && !defaultFont)
    color = font_.Color();
  else if (active)
    color = ColorToRGB(clCaptionText) == clBlack ? clWhite : clCaptionText;
  else
    color = clInactiveCaptionText;
  font.SetColor(color);
  canvas.SetFont(font);
  canvas.SetTextColor(color);
  canvas.Brush().SetStyle(bsClear);
  // Indexed by alignment_, so the order must follow TAlignment.
  static constexpr unsigned kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  // DT_NOPREFIX keeps an ampersand in the title as a plain character.
  unsigned format = DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | kAlign[alignment_];
  if (defaultFont) {
    Rect r = text;
    canvas.DrawTextEx(title, r, format);
  } else {
    OWDDraw3DText(canvas, title, &font3D_, nullptr, 2, format, text);
  }
}
