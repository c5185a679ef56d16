/*
 * Paints a panel from a prepared background, then adds a border or bevel and the caption.
 * BuildBackground layers the panel colour, the provider's picture with its effect, and the fill,
 * in that order. Changes arrive in StateChanged, which updates the background unless just the
 * caption effects changed, and tells the children when the bevel did. EffectiveFill and
 * EffectiveFontFX put objects supplied from elsewhere before the panel's own.
 */
#include "widgets/core/OWDCustomPanelFill.h"

#include <QCoreApplication>

#include "widgets/core/OWDControl.h"
#include "widgets/core/OWDGraph.h"
#include "widgets/core/OWDImageList.h"
#include "widgets/core/OWDTheme.h"

TOWDCustomPanelFill::TOWDCustomPanelFill(QWidget* parent) : TOWDCustomParentPanel(parent) {
  SetControlStyle(ControlStyle() | csSetCaption);
  // Each handler passes its object's address, by which StateChanged tells a caption change from
  // one that needs a new background.
  fill_.OnChange = [this](Persistent*) { StateChanged(&fill_); };
  fontFX_.OnChange = [this](Persistent*) { StateChanged(&fontFX_); };
}

TOWDCustomPanelFill::~TOWDCustomPanelFill() {
  AsComponent()->Destroying();
  fill_.OnChange = nullptr;
  fontFX_.OnChange = nullptr;
}

void TOWDCustomPanelFill::SetCaptionAlignment(TOWDAlignment alignment) {
  if (alignment_ == alignment) return;
  alignment_ = alignment;
  Invalidate();
}

void TOWDCustomPanelFill::SetFillBevel(bool on) {
  if (fillBevel_ == on) return;
  fillBevel_ = on;
  Invalidate();
}

TOWDFillObject* TOWDCustomPanelFill::EffectiveFill() const {
  if (TOWDFillObject* f = TOWDCustomParentPanel::EffectiveFill()) return f;
  return const_cast<TOWDFillObject*>(&fill_);
}

TOWDFxCaption* TOWDCustomPanelFill::EffectiveFontFX() const {
  // A controller that returns null or an object of another type leaves the panel's own effects in
  // use.
  if (FaceController())
    if (auto* fx = dynamic_cast<TOWDFxCaption*>(FaceController()->GetSettingObject(*this, "TOWDFxCaption"))) return fx;
  return const_cast<TOWDFxCaption*>(&fontFX_);
}

bool TOWDCustomPanelFill::WantsCache() {
  // The qualified call skips overrides in derived classes and asks the base control whether there
  // is a provider.
  bool fromParent = EffectiveTransparent() && TOWDCustomControl::HasBackgroundProvider();
  return EffectiveFill()->Style() != sfNone || fromParent;
}

void TOWDCustomPanelFill::BuildBackground(Bitmap& cache) {
  // Drawing from the fill's pictures reports them changed: no rebuild from inside the build.
  building_ = true;
  Rect whole{0, 0, cache.Width(), cache.Height()};
  Canvas& canvas = cache.Canvas();
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(Color());
  // The solid colour goes down first, so it shows wherever the picture or the fill leaves pixels
  // untouched.
  canvas.FillRect(whole);
  if (EffectiveTransparent() && TOWDCustomControl::HasBackgroundProvider()) {
    // The parent's picture under the panel, asked of the provider itself: the cache is ours.
    QPoint origin(0, 0);
    // The origin is moved back by the ring width before copying: (10, 20) with a ring of 2 reads
    // from (8, 18).
    TOWDCustomControl::GetBackgroundOffset(origin);
    if (Bitmap* picture = OWDBackgroundProvider(this)->GetBackgroundBitmap())
      OWDCopyPicture(canvas, whole, *picture, origin - QPoint(RingWidth(), RingWidth()), Color());
    // The effect comes before the fill, so it alters the provider's picture and not the fill
    // painted over it.
    if (EffectiveBackFX().IsActive()) EffectiveBackFX().Apply(cache);
  }
  EffectiveFill()->PaintRect(canvas, whole, Color());
  building_ = false;
}

void TOWDCustomPanelFill::TellChildren() {
  for (QObject* o : children()) {
    if (!o->isWidgetType()) continue;
    QEvent back(OWDEventType(OWDMessage::CM_OWDBACKCHANGED));
    // sendEvent delivers at once and takes no ownership, so an event on the stack is enough.
    QCoreApplication::sendEvent(o, &back);
  }
}

void TOWDCustomPanelFill::StateChanged(Persistent* sender) {
  if (IsUpdating() || building_) return;
  // Caption effects do not touch the background, so a repaint will do. Setting the angle to 0 may
  // call this method again through OnChange, but the angle test then fails and the nesting ends.
  if (sender == &fontFX_) {
    // A rotated caption needs a scalable font.
    if (fontFX_.Angle() > 0 && !OWDIsTrueTypeFontObj(Font())) fontFX_.SetAngle(0);
    Invalidate();
    return;
  }
  if (IsLoading() || IsReading() || IsDestroying()) return;
  UpdateBackground(true);
  // The panel itself hears of the bevel change before its children are told that their background
  // changed.
  if (sender == &Bevel()) {
    QEvent e(OWDEventType(OWDMessage::CM_OWDBEVELCHANGED));
    QCoreApplication::sendEvent(this, &e);
    TellChildren();
  }
  Invalidate();
}

void TOWDCustomPanelFill::FontChanged() {
  TOWDCustomParentPanel::FontChanged();
  if (fontFX_.Angle() > 0 && !OWDIsTrueTypeFontObj(Font())) {
    // Arial is tried first to keep the rotation; the angle is dropped just when that font is not
    // TrueType either.
    Font().SetName("Arial");
    if (!OWDIsTrueTypeFontObj(Font())) fontFX_.SetAngle(0);
  }
}

void TOWDCustomPanelFill::ImageListChanged() {
  // The fill's list picture follows the linked list.
  Bitmap picture;
  if (ImageList() && !IsImageMissing()) ImageList()->GetBitmap(ListIndex(), ImageIndex(), &picture);
  // Without an image the picture is empty, and passing it on replaces the one the fill had before.
  fill_.SetListBitmap(&picture);
  TOWDCustomParentPanel::ImageListChanged();
}

void TOWDCustomPanelFill::Loaded() {
  TOWDCustomParentPanel::Loaded();
  if (ImageList()) ImageListChanged();
}

void TOWDCustomPanelFill::Paint(Canvas& canvas) {
  if (IsLoading()) return;
  painting_ = true;
  FillBackground(canvas);
  // When the theme has drawn the background, the border, bevel and caption are left out.
  if (!themeBackgroundDrawn_) {
    // The flat border applies while the panel has neither focus nor a face bevel, and the caption
    // then gets the whole client area. Otherwise the caption is kept within the rectangle the
    // bevel leaves.
    if (Flat() && !FocusedState() && !FaceBevel()) {
      PaintFlatBorder();
      PaintCaption(canvas, ClientRect());
    } else {
      Rect inner;
      EffectiveBevel()->PaintBevel(canvas, ClientRect(), !fillBevel_, inner);
      PaintCaption(canvas, inner);
    }
  }
  painting_ = false;
}

void TOWDCustomPanelFill::PaintCaption(Canvas& canvas, const Rect& box) {
  if (Caption().isEmpty()) return;
  canvas.Brush().SetStyle(bsClear);
  canvas.Brush().SetColor(Color());
  canvas.SetFont(EffectiveFont());
  TOWDFxCaption* fx = EffectiveFontFX();
  unsigned format = DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER;
  Rect r = box;
  // A turned caption gets its rectangle from the full alignment beforehand. Level text stays
  // vertically centred in the box and takes just its column from alignment_ % 3, so a value of 5
  // gives DT_RIGHT.
  if (fx->Angle() > 0) {
    r = OWDAlignTextRect(canvas, Caption(), fx, alignment_, box, false);
  } else {
    static constexpr unsigned kHorizontal[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    format |= kHorizontal[alignment_ % 3];
  }
  OWDDraw3DText(canvas, Caption(), fx, nullptr, Enabled() ? 2 : 0, format, r);
}

bool TOWDCustomPanelFill::event(QEvent* e) {
  if (e->type() == OWDEventType(OWDMessage::CM_OWDBACKCHANGED)) {
    // A gradient panel rebuilds and passes the message on, so the change travels down through
    // nested gradient panels and stops at a panel with another fill style.
    if (!IsLoading() && !IsReading() && !IsDestroying() && EffectiveFill()->Style() == sfGradient) {
      UpdateBackground(true);
      TellChildren();
    }
  }
  // The base class sees the event in either case.
  return TOWDCustomParentPanel::event(e);
}
