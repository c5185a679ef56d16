#pragma once

#include <QChar>
#include <QPointer>
#include <memory>

#include "widgets/core/Bitmap.h"
#include "widgets/core/OWD3DCaption.h"
#include "widgets/core/OWDCustomPanel.h"
#include "widgets/core/OWDGlobalHotKey.h"
#include "widgets/core/OWDGlyphTextLayout.h"

class QAction;
class TOWDButtonControl;

// Where the focus rectangle of a glyph-and-caption control is drawn.
enum TOWDGlyphTextFocusStyle : uint8_t { fcControl, fcText, fcGlyph, fcGlyphText, fcNone };
enum TCheckBoxState : uint8_t { cbUnchecked, cbChecked, cbGrayed };

// A typed character; the handler may empty it (set it to 0).
using TKeyPressEvent = std::function<void(Persistent* Sender, QChar& Key)>;

// Binds a button's check to a checkable action: each follows the other.
class TOWDButtonActionLink : public QObject {
 public:
  TOWDButtonActionLink(TOWDButtonControl& client, QAction& action);
  QAction* Action() const { return action_; }
  bool IsCheckedLinked() const;
  // Checks the client from the action without a click.
  void SetChecked(bool value);

 private:
  TOWDButtonControl& client_;
  QPointer<QAction> action_;
};

// Base of the two- and three-state buttons: a glyph from a strip beside a caption, laid out
// by a glyph/text layout and painted by the library, the system's or Qt's style look.
class TOWDButtonControl : public TOWDCustomPanel {
 public:
  explicit TOWDButtonControl(QWidget* parent = nullptr);
  ~TOWDButtonControl() override;

  // Fired by the check box when its state changes.
  NotifyEvent OnChange;
  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;
  // Stored only: no help system reads it.
  int HelpContext = 0;

  TOWDGlyphTextLayout& Alignment() { return alignment_; }
  void SetAlignment(const TOWDGlyphTextLayout* v) { alignment_.Assign(v); }
  TOWD3DCaption& Font3D() { return font3D_; }
  void SetFont3D(const TOWD3DCaption* v) { font3D_.Assign(v); }
  bool DownGlyph() const { return downGlyph_; }
  void SetDownGlyph(bool on);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on) { SetBool(0, on); }
  bool GlyphTransparent() const { return glyphTransparent_; }
  void SetGlyphTransparent(bool on) { SetBool(1, on); }
  bool GlyphFlat() const { return glyphFlat_; }
  void SetGlyphFlat(bool on) { SetBool(2, on); }
  void SetBool(int index, bool on);
  bool UseBitmap() const { return useBitmap_; }
  void SetUseBitmap(bool on);
  TOWDGlyphTextFocusStyle FocusStyle() const { return focusStyle_; }
  void SetFocusStyle(TOWDGlyphTextFocusStyle v);
  TColor FocusColor() const { return focusColor_; }
  void SetFocusColor(TColor v);
  bool UseFocusColor() const { return useFocusColor_; }
  void SetUseFocusColor(bool on);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on) { readOnly_ = on; }
  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool on);
  int GlyphSize() const { return glyphSize_; }
  void SetGlyphSize(uint8_t v);
  TColor GlyphTransparentColor() const { return glyphTransparentColor_; }
  void SetGlyphTransparentColor(TColor v);
  // Held by a group while it configures the button: state changes do not paint.
  void SetRepaintHeld(bool on) { repaintHeld_ = on; }

  // The action whose check this button follows (nullptr: none).
  QAction* Action() const { return actionLink_ ? actionLink_->Action() : nullptr; }
  void SetAction(QAction* action);

  bool HasThemedLook() const override { return true; }
  QString ThemeClassName() const override { return "Button"; }
  void StateChanged(Persistent* sender = nullptr) override;
  void ThemeChanged() override;
  void ImageListChanged() override;
  void Loaded() override;

  virtual bool GetReadOnly() const { return readOnly_; }
  virtual bool GetPressed() const { return pressed_; }
  virtual bool GetChecked() const { return false; }
  virtual void SetChecked(bool) {}
  virtual bool CanChange() const { return !readOnly_; }
  virtual bool GetDownGlyph() const { return downGlyph_; }
  virtual void AdjustBounds();
  virtual void LoadGlyph();

  // Checks without calling Click.
  void SetCheckedSilently(bool value);
  bool ClicksDisabled() const { return clicksDisabled_; }

  // The last layout: text, glyph, and both together.
  const Rect& TextRect() const { return textRect_; }
  const Rect& GlyphRect() const { return glyphRect_; }
  const Rect& GlyphTextRect() const { return glyphTextRect_; }
  // The strip the glyphs come from; built on demand, empty when none is loaded.
  const Bitmap* GlyphStrip() const { return glyph_.get(); }
  // The device pixel ratio the built-in strip was last drawn at.
  double GlyphRatio() const { return glyphRatio_; }
  int GlyphCellWidth() const { return cellWidth_; }
  // The strip cell the present state shows.
  int GlyphIndex() const;
  // The themed part state of a strip cell index (1..12), 0 when the index has none.
  int ThemedState(int index) const;

 protected:
  // Cells of one set of the strip.
  virtual int SetSize() const = 0;
  // The built-in strip's flags per cell of a set.
  virtual unsigned CellFlags(int cell) const = 0;
  // The index of the unpressed, enabled cell of the present check state (before limits).
  virtual int StateCell() const = 0;
  // Sets in an image-list strip: one, plus the flat and the pressed sets.
  int StripSets() const { return 1 + (Flat() ? 1 : 0) + (GetDownGlyph() ? 1 : 0); }
  bool UsesImageList() const { return !IsImageMissing(); }
  bool Radio() const { return SetSize() == 4; }

  virtual void CreateGlyph();
  virtual void CaptionChanged() {}
  virtual void DrawCaption(Canvas& canvas, const Rect& box, unsigned flags, int index, bool themed);
  virtual void DrawContent(Canvas& canvas, bool realPaint, Rect* measured = nullptr);
  // Draws the present cell (as part of a paint), or asks for a repaint without a canvas.
  virtual void DrawGlyph(Canvas* canvas);

  // Key handling: KeyDown for every key, KeyPress for typed characters.
  virtual void KeyDown(uint16_t& key, TShiftState shift);
  virtual void KeyPress(QChar& key);
  virtual void KeyUp(uint16_t& key, TShiftState shift);
  // Whether a key event the control took goes no further.
  bool keyHandled_ = false;

  void Paint(Canvas& canvas) override;
  void FlatChanged() override;
  void MouseEnter() override;
  void MouseExit() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DoExit() override;
  void EnabledChanged() override;
  void FontChanged() override;
  void TextChanged() override;
  void DrawFlatLook(Canvas&) override {}
  void DrawHotLook(Canvas&) override {}
  Qt::FocusPolicy FocusPolicyFor(bool tabStop) const override {
    return tabStop ? Qt::StrongFocus : Qt::ClickFocus;
  }

  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

  // The check changed: a linked action follows.
  void CheckChanged();
  void FreeGlyph() {
    glyph_.reset();
    glyphMask_.reset();
  }

  bool clicksDisabled_ = false;

 private:
  void PaintThemedGlyph(Canvas& canvas, const Rect& r, int index);
  // The built-in strip's cell of that index, in r.
  void DrawBuiltInCell(Canvas& canvas, const Rect& r, int index);
  // That cell drawn on the canvas's grid in r and laid over it as a copy from the strip would be.
  void PaintBuiltInGlyph(Canvas& canvas, const Rect& r, int index);
  // The glyph-text flags of a paint or a measure.
  unsigned GlyphTextFlags(bool realPaint) const;

  TOWDGlyphTextLayout alignment_{this};
  TOWD3DCaption font3D_{this};
  bool downGlyph_ = false;
  bool pressed_ = false;
  bool freeGlyph_ = true;
  bool autoSize_ = false;
  bool useBitmap_ = false;
  bool glyphFlat_ = false;
  TOWDGlyphTextFocusStyle focusStyle_ = fcText;
  TColor focusColor_ = clGray;
  bool useFocusColor_ = false;
  bool readOnly_ = false;
  bool multiLine_ = true;
  std::unique_ptr<Bitmap> glyph_;
  double glyphRatio_ = 1;
  // The mask of a drawn strip, from its transparent colour; none for a list's strip.
  std::unique_ptr<Bitmap> glyphMask_;
  int cellWidth_ = 0, cellHeight_ = 0;
  uint8_t glyphSize_ = 0;
  TColor glyphTransparentColor_ = clOlive;
  bool repaintHeld_ = false;
  bool glyphTransparent_ = false;
  Rect glyphTextRect_, textRect_, glyphRect_;
  std::unique_ptr<TOWDButtonActionLink> actionLink_;
  bool adjusting_ = false;
};

// The key code of a Qt key, as the library's key events carry it (0 when it has none).
uint16_t OWDVirtualKey(int qtKey);
