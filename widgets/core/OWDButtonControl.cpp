/*
 * Draws and runs a check box or radio control: picks a glyph cell from the state, lays it out
 * beside the caption and paints both with the focus mark. Property setters drop or reload the
 * glyph as needed and end in StateChanged, which measures again and asks for a repaint. Painting
 * goes from Paint through DrawContent to DrawCaption, which leaves the text and glyph rectangles
 * behind for the focus drawing. AdjustBounds runs the same DrawContent without real painting, so
 * measured and painted layouts agree. A linked QAction and the checked state are kept equal in
 * both directions.
 */
#include "widgets/core/OWDButtonControl.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <map>
#include <tuple>
#include <vector>

#include "widgets/core/OWDGraph.h"
#include "widgets/core/OWDImageList.h"
#include "widgets/core/TextInk.h"

TOWDButtonActionLink::TOWDButtonActionLink(TOWDButtonControl& client, QAction& action) : client_(client), action_(&action) {
  // The link is the context object of the connection, so destroying the link in SetAction also
  // ends the connection.
  connect(&action, &QAction::toggled, this, [this](bool checked) {
    if (action_ && action_->isCheckable()) SetChecked(checked);
  });
}

bool TOWDButtonActionLink::IsCheckedLinked() const {
  return action_ && action_->isCheckable() && client_.GetChecked() == action_->isChecked();
}

void TOWDButtonActionLink::SetChecked(bool value) { client_.SetCheckedSilently(value); }

TOWDButtonControl::TOWDButtonControl(QWidget* parent) : TOWDCustomPanel(parent) {
  SetControlStyle((ControlStyle() | csSetCaption | csOpaque) & ~(csAcceptsControls | csDoubleClicks));
  alignment_.SetSpacing(4);
  alignment_.OnChange = [this](Persistent*) { StateChanged(&alignment_); };
  font3D_.OnChange = [this](Persistent*) { StateChanged(&font3D_); };
  SetParentColor(true);
  setFocusPolicy(FocusPolicyFor(TabStop()));
  SetBounds(Left(), Top(), 105, 17);
}

TOWDButtonControl::~TOWDButtonControl() {
  // The handlers capture this, so they are taken off before the members and base classes are torn
  // down.
  alignment_.OnChange = nullptr;
  font3D_.OnChange = nullptr;
}

void TOWDButtonControl::SetDownGlyph(bool on) {
  if (downGlyph_ == on) return;
  downGlyph_ = on;
  FreeGlyph();
  StateChanged();
}

void TOWDButtonControl::SetBool(int index, bool on) {
  // The order of the fields is the order of the cases below: 0 auto size, 1 transparent, 2 flat.
  // Other indexes are ignored.
  bool* fields[] = {&autoSize_, &glyphTransparent_, &glyphFlat_};
  if (index < 0 || index > 2 || *fields[index] == on) return;
  *fields[index] = on;
  switch (index) {
    case 0: AdjustBounds(); break;
    case 1: Invalidate(); break;
    default:
      // Flatness is drawn into the built-in cells by DrawBuiltInCell, so the strip must be made
      // again; pictures from an image list do not depend on it.
      if (!UsesImageList()) {
        LoadGlyph();
        StateChanged();
      }
      break;
  }
}

void TOWDButtonControl::SetUseBitmap(bool on) {
  if (useBitmap_ == on) return;
  useBitmap_ = on;
  Invalidate();
}

void TOWDButtonControl::SetFocusStyle(TOWDGlyphTextFocusStyle v) {
  if (focusStyle_ == v) return;
  focusStyle_ = v;
  // The focus mark is drawn only while the control has the focus, so without it nothing visible
  // changes.
  if (hasFocus()) StateChanged();
}

void TOWDButtonControl::SetFocusColor(TColor v) {
  if (focusColor_ == v) return;
  focusColor_ = v;
  if (hasFocus()) StateChanged();
}

void TOWDButtonControl::SetUseFocusColor(bool on) {
  if (useFocusColor_ == on) return;
  useFocusColor_ = on;
  if (hasFocus()) StateChanged();
}

void TOWDButtonControl::SetMultiLine(bool on) {
  if (multiLine_ == on) return;
  multiLine_ = on;
  StateChanged();
}

void TOWDButtonControl::SetGlyphSize(uint8_t v) {
  if (glyphSize_ == v) return;
  glyphSize_ = v;
  if (!UsesImageList()) LoadGlyph();
  StateChanged();
}

void TOWDButtonControl::SetGlyphTransparentColor(TColor v) {
  if (glyphTransparentColor_ == v) return;
  glyphTransparentColor_ = v;
  // The built-in strip is filled with the key colour.
  FreeGlyph();
  StateChanged();
}

void TOWDButtonControl::SetAction(QAction* action) {
  // The old link goes first, so a null action simply detaches. With a new checkable action it is
  // the action's state that wins at the start.
  actionLink_.reset();
  if (!action) return;
  actionLink_ = std::make_unique<TOWDButtonActionLink>(*this, *action);
  if (action->isCheckable()) actionLink_->SetChecked(action->isChecked());
}

void TOWDButtonControl::SetCheckedSilently(bool value) {
  // The previous value is put back rather than false, so a call made while clicks are already
  // disabled leaves them disabled.
  const bool saved = std::exchange(clicksDisabled_, true);
  SetChecked(value);
  clicksDisabled_ = saved;
}

void TOWDButtonControl::CheckChanged() {
  QAction* action = Action();
  // The comparison stops the echo: when the change came from the action both sides are already
  // equal, and toggled is not raised again.
  if (action && action->isCheckable() && action->isChecked() != GetChecked()) action->setChecked(GetChecked());
}

void TOWDButtonControl::StateChanged(Persistent*) {
  // While loading, each property would cause a measurement; Loaded does a single one at the end.
  if (IsLoading()) return;
  AdjustBounds();
  if (!repaintHeld_) Invalidate();
}

void TOWDButtonControl::ThemeChanged() {
  TOWDCustomPanel::ThemeChanged();
  FreeGlyph();
  Invalidate();
}

void TOWDButtonControl::ImageListChanged() {
  LoadGlyph();
  StateChanged();
}

void TOWDButtonControl::FlatChanged() {
  // The cell width follows the strip's set count.
  if (glyph_) LoadGlyph();
  Invalidate();
}

void TOWDButtonControl::Loaded() {
  TOWDCustomPanel::Loaded();
  AdjustBounds();
}

void TOWDButtonControl::LoadGlyph() {
  glyph_ = std::make_unique<Bitmap>();
  glyphMask_.reset();
  cellWidth_ = cellHeight_ = 0;
  if (UsesImageList()) {
    // If the list gives no picture, the cell sizes stay 0 and glyph_ stays an empty bitmap. Being
    // non-null, it keeps DrawContent from loading again in the same paint.
    if (ImageList()->GetBitmap(ListIndex(), ImageIndex(), glyph_.get()) && !glyph_->Empty()) {
      // The strip holds the sets side by side: with 6 cells in a set and 2 sets, a strip 156
      // pixels wide has cells of 13.
      cellWidth_ = glyph_->Width() / (SetSize() * StripSets());
      cellHeight_ = glyph_->Height();
    }
    return;
  }
  CreateGlyph();
}

void TOWDButtonControl::CreateGlyph() {
  // A themed glyph has no strip: only the cell size is taken from the style, for the layout, and
  // PaintThemedGlyph draws the indicator later. A metric of 0 or less falls back to glyphSize_.
  if (IsThemed()) {
    QStyle* style = this->style();
    const bool radio = Radio();
    const int w = style->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, this);
    const int h = style->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorHeight : QStyle::PM_IndicatorHeight, nullptr, this);
    cellWidth_ = w > 0 ? w : glyphSize_;
    cellHeight_ = h > 0 ? h : glyphSize_;
    return;
  }
  const int n = SetSize(), sets = Flat() ? 2 : 1, g = glyphSize_;
  cellWidth_ = cellHeight_ = g;
  if (g == 0) return;
  // The strip is released after every paint and built again on the next: the strips drawn
  // so far are kept, by everything they are drawn from, the system colours' generation too.
  using Key = std::tuple<unsigned, double, int, int, int, TColor, bool, std::vector<unsigned>>;
  struct Strip {
    Bitmap glyphs, mask;
  };
  static std::map<Key, Strip> strips;
  std::vector<unsigned> cells(size_t(std::max(n, 0)));
  // The flags of the cells tell apart controls whose strips have equal sizes but different
  // pictures.
  for (int k = 0; k < n; ++k) cells[size_t(k)] = CellFlags(k);
  const unsigned generation = SystemColorGeneration();
  // Strips of older colours are never asked for again.
  if (!strips.empty() && std::get<0>(strips.begin()->first) != generation) strips.clear();
  Key key{generation, glyphRatio_, n, sets, g, ColorToRGB(glyphTransparentColor_), glyphFlat_, std::move(cells)};
  if (const auto found = strips.find(key); found != strips.end()) {
    glyph_ = std::make_unique<Bitmap>(found->second.glyphs);
    glyphMask_ = std::make_unique<Bitmap>(found->second.mask);
    return;
  }
  glyph_ = std::make_unique<Bitmap>(n * sets * g, g, 24, glyphRatio_);
  {
    Canvas& c = glyph_->Canvas();
    PaintScope scope(c);
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(glyphTransparentColor_);
    c.FillRect({0, 0, n * sets * g, g});
    // DrawBuiltInCell takes the index modulo the set size, so the second set of a flat strip
    // repeats the first.
    for (int k = 0; k < n * sets; ++k) DrawBuiltInCell(c, {k * g, 0, (k + 1) * g, g}, k);
  }
  // The mask too is drawn once, not at each paint.
  glyphMask_ = std::make_unique<Bitmap>();
  OWDMakeMask(glyph_->Canvas(), {0, 0, glyph_->Width(), glyph_->Height()}, glyphTransparentColor_, *glyphMask_);
  // The cache lives as long as the program; clearing it at 64 entries bounds its memory. Controls
  // hold their own Bitmap objects, not references into the map.
  if (strips.size() >= 64) strips.clear();
  strips.emplace(std::move(key), Strip{*glyph_, *glyphMask_});
}

void TOWDButtonControl::DrawBuiltInCell(Canvas& canvas, const Rect& r, int index) {
  const unsigned flags = CellFlags(index % SetSize());
  // Flags of all ones mark a cell that is not drawn; it keeps the key colour.
  if (flags != ~0u) canvas.DrawFrameControl(r, DFC_BUTTON, flags | (glyphFlat_ ? DFCS_FLAT : 0));
}

int TOWDButtonControl::GlyphIndex() const {
  const int n = SetSize();
  // Cells go in pairs, enabled then disabled, so StateCell is the enabled one and 1 is added for
  // its disabled twin.
  int index = StateCell() + (isEnabled() ? 0 : 1);
  const bool themed = IsThemed(), builtIn = !UsesImageList();
  if (GetPressed() && ((builtIn && themed) || (!builtIn && GetDownGlyph()))) return index + n + (Flat() ? n : 0);
  if (Flat()) {
    // For a flat control the first set is the look under the mouse and the second the look at
    // rest. An unthemed control with the focus stays on the first set; a themed one moves to the
    // second unless the mouse is above it, which the next line does.
    if (!IsMouseAbove() && !hasFocus()) index += n;
    if (themed && hasFocus() && !IsMouseAbove()) index += n;
  }
  return index;
}

int TOWDButtonControl::ThemedState(int index) const {
  const bool radio = Radio();
  // Odd cells are the disabled ones. A check box gives 4, 8 or 12 for its three values, a radio 4
  // or 8 from the checked state itself.
  if (index % 2) {
    if (radio) return GetChecked() ? 8 : 4;
    const int s = StateCell() / 2;
    return 4 + 4 * std::min(s, 2);
  }
  // Each table holds three sets in the order hot, normal, pressed, as PaintThemedGlyph decodes
  // them. An index beyond the table gives 0, for which nothing is drawn.
  static constexpr int kRadio[] = {2, 6, 1, 5, 3, 7};
  static constexpr int kCheck[] = {2, 6, 10, 1, 5, 9, 3, 7, 11};
  const int k = index / 2;
  if (radio) return k < 6 ? kRadio[k] : 0;
  return k < 9 ? kCheck[k] : 0;
}

void TOWDButtonControl::PaintThemedGlyph(Canvas& canvas, const Rect& r, int index) {
  if (r.IsEmpty()) return;
  // Without Flat, GlyphIndex counts from the normal set, while the tables in ThemedState begin
  // with the hot one; one set is added to line them up.
  if (!Flat()) index += SetSize();
  const int state = ThemedState(index);
  if (state == 0) return;
  // States come in fours: the group is off, on or partly checked, and the rest is normal, hot,
  // pressed or disabled. State 7 gives group 1 and rest 2, so checked and pressed.
  const int group = (state - 1) / 4, sub = (state - 1) % 4;
  QStyleOptionButton option;
  option.initFrom(this);
  option.rect = r.ToQRect();
  QStyle::State flags = group == 0 ? QStyle::State_Off : group == 1 ? QStyle::State_On : QStyle::State_NoChange;
  if (sub != 3) flags |= QStyle::State_Enabled;
  if (sub == 1) flags |= QStyle::State_MouseOver;
  if (sub == 2) flags |= QStyle::State_Sunken;
  option.state = flags;
  option.palette.setCurrentColorGroup(sub == 3 ? QPalette::Disabled : QPalette::Active);
  PaintScope scope(canvas);
  QPainter p(&canvas.Image());
  canvas.PreparePainter(p);
  style()->drawPrimitive(Radio() ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, &option, &p, this);
}

unsigned TOWDButtonControl::GlyphTextFlags(bool realPaint) const {
  unsigned flags = (isEnabled() ? 0x002 : 0x001) | 0x004;
  // 0x200 marks a measuring pass; DrawCaption then lays out but does not paint its own glyphs.
  if (!realPaint) flags |= 0x200;
  return flags;
}

void TOWDButtonControl::DrawCaption(Canvas& canvas, const Rect& box, unsigned flags, int index, bool themed) {
  // The glyph comes from the strip's cell; a themed glyph or a cell beyond the strip only
  // takes its place in the layout.
  const int cw = cellWidth_, ch = cellHeight_ > 0 ? cellHeight_ : cellWidth_;
  // The whole cell must fit: with cells of 13, index 7 needs a strip at least 104 pixels wide.
  const bool inStrip = glyph_ && !glyph_->Empty() && cw > 0 && (index + 1) * cw <= glyph_->Width();
  // A built-in cell lands on the canvas's grid as it lies in the strip only at a whole ratio;
  // at another it is drawn where the layout puts it, after the layout.
  const bool inPlace = !themed && inStrip && !UsesImageList() && !canvas.WholeRatio();
  OWDGlyph glyph;
  // At least one pixel each way, since the canvas is made even when there is no cell to show.
  ImageCanvas blank(std::max(cw, 1), std::max(ch, 1), canvas.Ratio());
  bool transparent = glyphTransparent_;
  if (!themed && inStrip && !inPlace) {
    glyph.canvas = &glyph_->Canvas();
    glyph.rect = {index * cw, 0, (index + 1) * cw, glyph_->Height()};
  } else if (cw > 0 && ch > 0) {
    {
      // The placeholder is filled with the key colour and drawn as transparent, so it takes up
      // space in the layout without showing.
      PaintScope scope(blank);
      blank.Brush().SetStyle(bsSolid);
      blank.Brush().SetColor(glyphTransparentColor_);
      blank.FillRect({0, 0, cw, ch});
    }
    glyph.canvas = &blank;
    glyph.rect = {0, 0, cw, ch};
    transparent = true;
  }
  Rect text, glyphR;
  const unsigned format = multiLine_ ? 0 : DT_SINGLELINE;
  Bitmap* mask = !themed && inStrip && !inPlace ? glyphMask_.get() : nullptr;
  OWDDrawGlyphText(canvas, Caption(), format, flags | 0x400, box, glyph, transparent, glyphTransparentColor_, mask,
                   &alignment_, multiLine_, &font3D_, text, glyphR);
  textRect_ = text;
  glyphRect_ = glyphR;
  // An empty rectangle is left out of the union, since its coordinates would stretch the result
  // towards a place where nothing is drawn.
  if (text.IsEmpty())
    glyphTextRect_ = glyphR;
  else if (glyphR.IsEmpty())
    glyphTextRect_ = text;
  else
    glyphTextRect_ = {std::min(text.Left, glyphR.Left), std::min(text.Top, glyphR.Top), std::max(text.Right, glyphR.Right),
                      std::max(text.Bottom, glyphR.Bottom)};
  // These glyphs are painted only now because their place is known only after the layout.
  if (themed && !(flags & 0x200)) PaintThemedGlyph(canvas, glyphR, index);
  if (inPlace && !(flags & 0x200)) PaintBuiltInGlyph(canvas, glyphR, index);
}

void TOWDButtonControl::PaintBuiltInGlyph(Canvas& canvas, const Rect& r, int index) {
  if (r.IsEmpty()) return;
  const Rect cell{0, 0, r.Width(), r.Height()};
  ImageCanvas picture(canvas, r);
  {
    PaintScope scope(picture);
    picture.Brush().SetColor(glyphTransparentColor_);
    picture.FillRect(cell);
    DrawBuiltInCell(picture, cell, index);
  }
  PaintScope scope(canvas);
  // An opaque glyph is copied as it is, with the key colour as its background.
  if (!glyphTransparent_) {
    canvas.CopyRect(r, picture, cell);
    return;
  }
  ::Brush saved;
  // The canvas belongs to the caller, who still draws with its brush after this, so the clear
  // style is set only for the copy.
  saved.Assign(&canvas.Brush());
  canvas.Brush().SetStyle(bsClear);
  canvas.BrushCopy(r, picture, cell, glyphTransparentColor_);
  canvas.Brush().Assign(&saved);
}

void TOWDButtonControl::DrawGlyph(Canvas* canvas) {
  // A null canvas means a request to repaint, as the mouse handlers use it; a real one gets the
  // focus rectangle of the fcGlyph style.
  if (!canvas) {
    if (!repaintHeld_) Invalidate();
    return;
  }
  if (focusStyle_ == fcGlyph && hasFocus() && !glyphRect_.IsEmpty()) canvas->DrawFocusRect(glyphRect_);
}

void TOWDButtonControl::DrawContent(Canvas& canvas, bool realPaint, Rect* measured) {
  PaintScope scope(canvas);
  canvas.Brush().SetColor(Color());
  canvas.SetFont(Font());
  // The caption's colour is read against the face, so that it reads in any palette.
  const TColor ink = Font().Color();
  canvas.Font().SetColor(isEnabled() ? TextInk(ink, Color()) : DisabledInk(ink, Color()));
  const int index = GlyphIndex();
  // The built-in strip is drawn at the ratio painted.
  if (const double ratio = canvas.Ratio(); ratio != glyphRatio_) {
    glyphRatio_ = ratio;
    glyph_.reset();
  }
  if (!glyph_) LoadGlyph();
  const bool themed = IsThemed() && !UsesImageList();
  Rect box = ClientRect();
  box.Left += 1;
  box.Right -= 1;
  canvas.Brush().SetStyle(bsClear);
  DrawCaption(canvas, box, GlyphTextFlags(realPaint), index, themed);
  if (measured) *measured = glyphTextRect_;
  // Measuring ends here: the rectangles are set, and the focus mark does not count towards the
  // size.
  if (!realPaint) return;
  DrawGlyph(&canvas);
  // fcGlyph was already handled by DrawGlyph above.
  if (!hasFocus() || focusStyle_ == fcNone || focusStyle_ == fcGlyph) return;
  Rect r;
  switch (focusStyle_) {
    case fcControl: r = ClientRect(); break;
    case fcText:
      r = textRect_;
      if (r.IsEmpty()) return;
      // Gives the text a little air, two pixels to the left and one above, but not above the top
      // edge of the control.
      r.Left -= 2;
      r.Top = std::max(r.Top - 1, 0);
      break;
    default: r = glyphTextRect_; break;
  }
  if (r.IsEmpty()) return;
  if (!useFocusColor_) {
    canvas.DrawFocusRect(r);
    return;
  }
  // A dotted line in the focus colour.
  for (int x = r.Left; x < r.Right; x += 2) {
    canvas.SetPixel(x, r.Top, focusColor_);
    canvas.SetPixel(x, r.Bottom - 1, focusColor_);
  }
  for (int y = r.Top; y < r.Bottom; y += 2) {
    canvas.SetPixel(r.Left, y, focusColor_);
    canvas.SetPixel(r.Right - 1, y, focusColor_);
  }
}

void TOWDButtonControl::Paint(Canvas& canvas) {
  if (IsLoading()) return;
  if (useBitmap_) {
    // The picture is built off screen and copied in one go, so the bare background does not show
    // between the steps. The size is at least 1 by 1 even for a collapsed control.
    ImageCanvas buffer(canvas, {0, 0, std::max(width(), 1), std::max(height(), 1)});
    {
      PaintScope scope(buffer);
      FillBackground(buffer);
    }
    DrawContent(buffer, true);
    canvas.CopyRect(ClientRect(), buffer, ClientRect());
  } else {
    FillBackground(canvas);
    DrawContent(canvas, true);
  }
  if (freeGlyph_) FreeGlyph();
}

void TOWDButtonControl::AdjustBounds() {
  // SetBounds and the layout can lead back here through StateChanged; adjusting_ cuts that off.
  if (!autoSize_ || IsLoading() || adjusting_) return;
  adjusting_ = true;
  // The handler is set aside while the alignment is changed for a moment, otherwise both changes
  // would count as edits and call StateChanged.
  NotifyEvent saved = std::move(alignment_.OnChange);
  alignment_.OnChange = nullptr;
  const TOWDAlignment old = alignment_.Alignment();
  // At the top left the content begins near the origin, so its right and bottom edges are the size
  // wanted. Centred content would add the free space of the present bounds.
  alignment_.SetAlignment(agTopLeft);
  ImageCanvas measure;
  Rect r;
  DrawContent(measure, false, &r);
  // The measuring canvas may have another ratio than the screen, so a strip made for it is not
  // kept.
  FreeGlyph();
  SetBounds(Left(), Top(), r.Right, r.Bottom);
  alignment_.SetAlignment(old);
  alignment_.OnChange = std::move(saved);
  adjusting_ = false;
}

void TOWDButtonControl::MouseEnter() {
  TOWDCustomPanel::MouseEnter();
  // Only flat controls change with the mouse. An unthemed one with the focus is left out because
  // GlyphIndex gives it the same cell with or without the mouse.
  if (Flat() && !(hasFocus() && !IsThemed())) DrawGlyph(nullptr);
}

void TOWDButtonControl::MouseExit() {
  TOWDCustomPanel::MouseExit();
  if (Flat() && !(hasFocus() && !IsThemed())) DrawGlyph(nullptr);
}

void TOWDButtonControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Set before the inherited handling, so code called from there already sees the press. MouseUp
  // clears it in the same order.
  pressed_ = true;
  if (IsThemed()) DrawGlyph(nullptr);
  TOWDCustomPanel::MouseDown(button, shift, x, y);
}

void TOWDButtonControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  pressed_ = false;
  if (IsThemed()) DrawGlyph(nullptr);
  TOWDCustomPanel::MouseUp(button, shift, x, y);
}

void TOWDButtonControl::DoExit() {
  TOWDCustomPanel::DoExit();
  Invalidate();
}

void TOWDButtonControl::EnabledChanged() {
  TOWDCustomPanel::EnabledChanged();
  StateChanged();
}

void TOWDButtonControl::FontChanged() {
  TOWDCustomPanel::FontChanged();
  StateChanged();
}

void TOWDButtonControl::TextChanged() {
  TOWDCustomPanel::TextChanged();
  // Runs before the measuring in StateChanged, so the new size takes in whatever it changes.
  CaptionChanged();
  StateChanged();
}

void TOWDButtonControl::focusInEvent(QFocusEvent* e) {
  // A focus that comes with a mouse press is the press's: becoming checked does not click.
  const bool saved = clicksDisabled_;
  if (e->reason() == Qt::MouseFocusReason) clicksDisabled_ = true;
  TOWDCustomPanel::focusInEvent(e);
  clicksDisabled_ = saved;
  Invalidate();
}

void TOWDButtonControl::focusOutEvent(QFocusEvent* e) {
  TOWDCustomPanel::focusOutEvent(e);
  Invalidate();
}

void TOWDButtonControl::mousePressEvent(QMouseEvent* e) {
  // A press that leaves the control without the focus is dropped.
  if (e->button() == Qt::LeftButton && !hasFocus()) return;
  TOWDCustomPanel::mousePressEvent(e);
}

void TOWDButtonControl::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && !hasFocus()) return;
  TOWDCustomPanel::mouseDoubleClickEvent(e);
}

void TOWDButtonControl::mouseReleaseEvent(QMouseEvent* e) {
  // The counterpart of the dropped press: a left release whose press never reached MouseDown is
  // not passed on.
  if (e->button() == Qt::LeftButton && !pressed_) return;
  TOWDCustomPanel::mouseReleaseEvent(e);
}

void TOWDButtonControl::KeyDown(uint16_t& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TOWDButtonControl::KeyPress(QChar& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

void TOWDButtonControl::KeyUp(uint16_t& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TOWDButtonControl::keyPressEvent(QKeyEvent* e) {
  keyHandled_ = false;
  uint16_t key = OWDVirtualKey(e->key());
  const uint16_t original = key;
  KeyDown(key, ShiftOf(e->modifiers()));
  // A handler swallows a key by setting it to 0. A key without a virtual code is 0 from the start,
  // so it does not count as handled; it also gets no KeyPress below.
  if (original != 0 && key == 0) keyHandled_ = true;
  if (key != 0 && !e->text().isEmpty() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    // Only the first character of the text is offered, and a handler that makes it null swallows
    // it.
    QChar c = e->text().at(0);
    KeyPress(c);
    if (c.isNull()) keyHandled_ = true;
  }
  // A key nobody handled is left unaccepted, so Qt offers it to the parent widget.
  e->setAccepted(keyHandled_);
}

void TOWDButtonControl::keyReleaseEvent(QKeyEvent* e) {
  uint16_t key = OWDVirtualKey(e->key());
  KeyUp(key, ShiftOf(e->modifiers()));
  // Releases go on to the parent even when OnKeyUp has changed the key.
  e->ignore();
}

void TOWDButtonControl::resizeEvent(QResizeEvent* e) {
  TOWDCustomPanel::resizeEvent(e);
  Invalidate();
}
