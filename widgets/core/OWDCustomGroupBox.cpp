/*
 * Paints a frame with a caption band on one of its four sides and keeps child controls clear of
 * that band. The alignment selects a kPlaces entry, which gives the side, angle and text position
 * used for measuring, aligning and painting. MeasureCaption keeps captionExtent_, the band
 * thickness AlignControls and CaptionGeometry rely on, so it must run after a change of side,
 * caption font or effects. Paint draws the frame, clears a gap in it behind the text, then writes
 * the caption through rotated_, which takes its settings from captionFont3D_ and its angle from
 * the side.
 */
#include "widgets/core/OWDCustomGroupBox.h"

#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <array>

#include "widgets/core/OWDGraph.h"
#include "widgets/core/TextInk.h"

namespace {

struct CaptionPlace {
  int side;  // 0 top, 1 left, 2 bottom, 3 right
  int angle;
  TOWDAlignment alignment;
};

// Indexed by TOWDGroupCaptionAlign, so the rows must keep the enum's order, three per side. Text
// on the left side runs upwards, so its start is the bottom: gcaLeftBottom, value 3, gives side 1,
// angle 90 and agBottomLeft. On the right side it runs downwards and starts at the top.
constexpr std::array<CaptionPlace, 12> kPlaces = {{
    {0, 0, agTopLeft}, {0, 0, agTopCenter}, {0, 0, agTopRight},
    {1, 90, agBottomLeft}, {1, 90, agCenterLeft}, {1, 90, agTopLeft},
    {2, 0, agBottomLeft}, {2, 0, agBottomCenter}, {2, 0, agBottomRight},
    {3, 270, agTopRight}, {3, 270, agCenterRight}, {3, 270, agBottomRight},
}};

// Picked by alignment % 3 here and alignment / 3 below: a value of 5 gives DT_RIGHT with
// DT_VCENTER. The top row is 0 because DT_TOP has no bit of its own.
constexpr unsigned kHorizontal[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
constexpr unsigned kVertical[] = {0, DT_VCENTER, DT_BOTTOM};

// How far inside its rectangle the style draws a group-box frame on each side: a style may
// keep a title band of its own above the frame. Found by drawing one into a probe.
QMargins StyleFrameInset(const QStyle& style, QStyleOptionFrame option, const QWidget* widget) {
  constexpr int kProbe = 96;
  QImage probe(kProbe, kProbe, QImage::Format_ARGB32_Premultiplied);
  probe.fill(Qt::transparent);
  option.rect = QRect(0, 0, kProbe, kProbe);
  {
    QPainter p(&probe);
    style.drawPrimitive(QStyle::PE_FrameGroupBox, &option, &p, widget);
  }
  auto ink = [&](int x, int y) { return qAlpha(probe.pixel(x, y)) != 0; };
  // The middle column is scanned from both ends for the top and bottom lines. The side lines are
  // then sought on the row halfway between those two, which lies inside the frame even when a
  // title band shifts it down.
  const int mid = kProbe / 2;
  int top = 0, bottom = kProbe - 1;
  while (top < kProbe && !ink(mid, top)) ++top;
  // A style that draws nothing in this column yields zero margins, so the frame rectangle is used
  // unchanged.
  if (top == kProbe) return {};
  while (bottom > top && !ink(mid, bottom)) --bottom;
  const int row = (top + bottom) / 2;
  int left = 0, right = kProbe - 1;
  while (left < mid && !ink(left, row)) ++left;
  while (right > mid && !ink(right, row)) --right;
  // The margins count the empty pixels outside the ink: lines found at left 0, top 10, right 95
  // and bottom 95 give {0, 10, 0, 0}.
  return {left, top, kProbe - 1 - right, kProbe - 1 - bottom};
}

// The caption without leading and trailing blanks and control characters.
bool BlankCaption(const QString& s) {
  // One character above the space is enough to make the caption visible; an empty string counts as
  // blank.
  for (QChar ch : s)
    if (ch > QChar(' ')) return false;
  return true;
}

}  // namespace

bool IsAccel(QChar c, const QString& caption) {
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      // Steps over both characters of the pair, so in "A&&B &C" the marked character is C.
      ++i;
      continue;
    }
    // The first single mark decides and later ones are ignored: "&File &Open" answers to F but not
    // to O.
    return caption[i + 1].toUpper() == c.toUpper();
  }
  return false;
}

TOWDCustomGroupBox::TOWDCustomGroupBox(QWidget* parent) : TOWDCustomParentPanel(parent), captionFont3D_(this), rotated_(this) {
  SetControlStyle(csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks | csReplicatable);
  // The font is copied before its handler is set, so StateChanged cannot take this copy for an
  // explicit choice and clear captionParentFont_.
  captionFont_.Assign(&Font());
  captionFont_.OnChange = [this](Persistent*) { StateChanged(&captionFont_); };
  captionFont3D_.OnChange = [this](Persistent*) { StateChanged(&captionFont3D_); };
  Bevel().SetMode(bmWindows);
  Bevel().SetWindowsZeroWidth(false);
  SetParentColor(true);
  SetBounds(Left(), Top(), 185, 105);
  MeasureCaption();
}

TOWDCustomGroupBox::~TOWDCustomGroupBox() {
  captionFont_.OnChange = nullptr;
  captionFont3D_.OnChange = nullptr;
}

void TOWDCustomGroupBox::SetShowAccelChar(bool on) {
  if (showAccelChar_ == on) return;
  showAccelChar_ = on;
  StateChanged();
}

void TOWDCustomGroupBox::SetAlignment(TOWDGroupCaptionAlign v) {
  // A value past gcaRightBottom would index beyond the end of kPlaces.
  if (alignment_ == v || v > gcaRightBottom) return;
  alignment_ = v;
  // Naming captionFont3D_ as the sender runs the branch that measures again, which also gives
  // rotated_ the angle of the new side. The children are realigned after that because they need
  // the new extent.
  StateChanged(&captionFont3D_);
  Realign();
}

void TOWDCustomGroupBox::SetCaptionOffset(int v) {
  if (captionOffset_ == v) return;
  captionOffset_ = v;
  StateChanged();
}

void TOWDCustomGroupBox::SetCaptionParentFont(bool on) {
  if (captionParentFont_ == on) return;
  captionParentFont_ = on;
  // When following is switched on, this takes over the font at once; without a parent the choice
  // is just stored.
  if (parentWidget()) ParentFontChanged();
}

void TOWDCustomGroupBox::SetCtlXPCaptionColor(bool on) {
  if (ctlXPCaptionColor_ == on) return;
  ctlXPCaptionColor_ = on;
  Invalidate();
}

void TOWDCustomGroupBox::MeasureCaption() {
  const CaptionPlace& place = kPlaces[alignment_];
  rotated_.SetAngle(place.angle);
  if (place.angle != 0 && !OWDIsTrueTypeFontObj(captionFont_)) {
    // A turned caption needs a TrueType font, so another kind is replaced by Arial. The flag tells
    // StateChanged that this is not a choice by the user of the class, and restoring the saved
    // value instead of false keeps nested calls correct.
    const bool saved = std::exchange(internalFontChange_, true);
    captionFont_.SetName("Arial");
    internalFontChange_ = saved;
  }
  captionExtent_ = OWDGetCaptionHeight(captionFont_, &captionFont3D_);
}

void TOWDCustomGroupBox::StateChanged(Persistent* sender) {
  if (sender == &captionFont3D_) {
    // The angle belongs to the caption side and not to captionFont3D_, so it is carried across the
    // Assign.
    const int angle = rotated_.Angle();
    rotated_.Assign(&captionFont3D_);
    rotated_.SetAngle(angle);
    MeasureCaption();
    if (!IsLoading()) Invalidate();
  } else if (sender == &captionFont_ && !internalFontChange_) {
    // An outside edit of the caption font ends the following of the control's font; changes made
    // under internalFontChange_ do not.
    captionParentFont_ = false;
  }
  if (sender == &captionFont_) MeasureCaption();
  // The two caption objects belong to this class, so the base is given null in their place.
  TOWDCustomParentPanel::StateChanged(sender == &captionFont3D_ || sender == &captionFont_ ? nullptr : sender);
}

void TOWDCustomGroupBox::FollowFont() {
  const bool saved = std::exchange(internalFontChange_, true);
  captionFont_.Assign(&Font());
  internalFontChange_ = saved;
  MeasureCaption();
}

void TOWDCustomGroupBox::FontChanged() {
  TOWDCustomParentPanel::FontChanged();
  if (captionParentFont_) FollowFont();
}

void TOWDCustomGroupBox::ParentFontChanged() {
  TOWDCustomParentPanel::ParentFontChanged();
  if (captionParentFont_) FollowFont();
}

void TOWDCustomGroupBox::EnabledChanged() {
  TOWDCustomParentPanel::EnabledChanged();
  Repaint();
}

void TOWDCustomGroupBox::TextChanged() {
  Invalidate();
  Realign();
}

void TOWDCustomGroupBox::AlignControls(Rect r) {
  // Takes the band off the side that holds the caption before the base class places the children:
  // an extent of 16 on the left moves r.Left from 0 to 16.
  switch (kPlaces[alignment_].side) {
    case 0: r.Top += captionExtent_; break;
    case 1: r.Left += captionExtent_; break;
    case 2: r.Bottom -= captionExtent_; break;
    default: r.Right -= captionExtent_; break;
  }
  TOWDCustomParentPanel::AlignControls(r);
}

bool TOWDCustomGroupBox::DialogChar(QChar c) {
  if (!showAccelChar_ || !IsAccel(c, Caption()) || !isEnabled() || !isVisible()) return false;
  // The first child in tab order that can take the focus.
  for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
    // The focus chain runs through the whole window, so widgets outside this box are passed over
    // until the walk comes back to the box.
    if (!isAncestorOf(w)) continue;
    if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)) {
      w->setFocus(Qt::ShortcutFocusReason);
      return true;
    }
  }
  // The accelerator was this box's own, so it counts as handled even when no child can take the
  // focus.
  return true;
}

void TOWDCustomGroupBox::CaptionGeometry(Rect& band, Rect& frame) const {
  // Half the extent, less one, puts the frame line near the middle of the band. With a 185x105
  // box, extent 16, offset 8 and gcaTopLeft, h is 7, the band is {8, 0, 185, 16} and the frame {0,
  // 7, 185, 105}.
  const int W = width(), H = height(), c = captionExtent_, h = c / 2 - 1;
  const int pos = alignment_ % 3;
  // The offset moves the caption away from the corner it starts or ends at; a centred caption
  // ignores it.
  const int a = pos == 0 ? captionOffset_ : 0, b = pos == 2 ? captionOffset_ : 0;
  switch (kPlaces[alignment_].side) {
    case 0:
      band = {a, 0, W - b, c};
      frame = {0, h, W, H};
      break;
    case 2:
      band = {a, H - c, W - b, H};
      frame = {0, 0, W, H - h};
      break;
    case 1:
      // Text starts at the bottom here, so the start offset shortens the band from below and the
      // end offset from above.
      band = {0, b, c, H - a};
      frame = {h, 0, W, H};
      break;
    default:
      band = {W - c, a + 2, W, H - b};
      frame = {0, 0, W - h, H};
      break;
  }
}

void TOWDCustomGroupBox::DrawFrame(Canvas& canvas, const Rect& frame) {
  Bevel().SetWindowsZeroWidth(false);
  // A bevel mode other than bmWindows paints the frame itself. Otherwise the style draws it when
  // themed, and a plain inset frame is the fallback.
  if (Bevel().Mode() != bmWindows) {
    Rect inner;
    Bevel().PaintBevel(canvas, frame, true, inner);
  } else if (IsThemed()) {
    PaintScope scope(canvas);
    QPainter p(&canvas.Image());
    canvas.PreparePainter(p);
    QStyleOptionFrame option;
    option.initFrom(this);
    option.rect = frame.ToQRect();
    option.state = isEnabled() ? QStyle::State_Enabled : QStyle::State_None;
    option.palette.setCurrentColorGroup(isEnabled() ? QPalette::Active : QPalette::Disabled);
    option.lineWidth = 1;
    option.frameShape = QFrame::StyledPanel;
    // The caption band is this box's own: the style's frame goes where the frame rectangle says.
    option.rect = frame.ToQRect().marginsAdded(StyleFrameInset(*style(), option, this));
    // The rectangle given to the style reaches past the frame by the measured inset: a frame top
    // of 7 and an inset of 10 start it at -3. Clipping keeps the surplus out of the caption band.
    p.setClipRect(frame.ToQRect(), Qt::IntersectClip);
    style()->drawPrimitive(QStyle::PE_FrameGroupBox, &option, &p, this);
  } else {
    Rect r = frame;
    OWDDrawFrameStyle(canvas, r, lsFrameInset);
  }
}

void TOWDCustomGroupBox::Paint(Canvas& canvas) {
  if (IsLoading()) return;
  FillBackground(canvas);
  // Reset first, so that a blank caption leaves an empty rectangle for CaptionRect().
  captionRect_ = {};
  if (BlankCaption(Caption())) {
    DrawFrame(canvas, ClientRect());
    return;
  }
  Rect band, frame;
  CaptionGeometry(band, frame);
  DrawFrame(canvas, frame);

  const CaptionPlace& place = kPlaces[alignment_];
  canvas.SetFont(captionFont_);
  Rect text = OWDAlignTextRect(canvas, Caption(), &rotated_, place.alignment, band, false);
  captionRect_ = text;
  Rect clear = text;
  // The cleared area grows by 2 pixels where the text begins: left for level text, the bottom for
  // upward text and the top for downward text. This keeps the frame line from touching the first
  // letter.
  switch (place.side) {
    case 0:
    case 2: clear.Left -= 2; break;
    case 1: clear.Bottom += 2; break;
    default: clear.Top -= 2; break;
  }
  // The frame line behind the text is erased by the first way that applies: a copy of the parent's
  // background, clearing to transparent, or a fill with the box's own colour.
  if (!(UsesParentBackground() && DrawParentBackground(canvas, clear, 0, {}))) {
    if (IsThemed() && UseThemeParentBackground() && canvas.Image().hasAlphaChannel()) {
      // Qt composes the parent's pixels under a transparent control: clearing shows them.
      PaintScope scope(canvas);
      QPainter p(&canvas.Image());
      canvas.PreparePainter(p);
      p.setCompositionMode(QPainter::CompositionMode_Clear);
      p.fillRect(clear.ToQRect(), Qt::transparent);
    } else {
      canvas.Brush().SetStyle(bsSolid);
      canvas.Brush().SetColor(Color());
      canvas.FillRect(clear);
    }
  }
  // The palette colour replaces the caption font's colour just when the box is themed and
  // ctlXPCaptionColor_ is set; otherwise the ink is worked out from the font colour and the
  // background.
  if (IsThemed() && ctlXPCaptionColor_)
    canvas.Font().SetColor(FromQColor(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText)));
  else
    canvas.Font().SetColor(isEnabled() ? TextInk(captionFont_.Color(), Color()) : DisabledInk(captionFont_.Color(), Color()));
  canvas.Brush().SetStyle(bsClear);
  unsigned format = DT_SINGLELINE | DT_EXPANDTABS | kHorizontal[place.alignment % 3] | kVertical[place.alignment / 3];
  if (!showAccelChar_) format |= DT_NOPREFIX;
  OWDDraw3DText(canvas, Caption(), &rotated_, nullptr, isEnabled() ? 2 : 0, format, text);
  // Puts the control's own font back, since the caption font was selected for measuring and
  // drawing.
  canvas.SetFont(Font());
}
