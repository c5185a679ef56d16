#pragma once

#include <QMargins>
#include <QString>
#include <functional>

#include "widgets/core/Canvas.h"
#include "widgets/core/Control.h"
#include "widgets/core/OWD3DCaption.h"
#include "widgets/core/OWDWndProcComponent.h"

enum TOWDPaintMode : uint8_t { pcNone, pcControl, pcOwnerDraw };
enum TOWDFormStyleOption : uint8_t {
  fsAdjustRect,
  fsUseDefaultFont,
  fsUseFontColor,
  fsInactiveGradient,
  fsDrawCaptionEvent,
  fsUseFormCaption,
  fsCheckSystemGradient,
};
// A set of TOWDFormStyleOption, one bit each.
using TOWDFormStyleOptions = uint8_t;
constexpr TOWDFormStyleOptions OWDStyleOption(TOWDFormStyleOption o) { return TOWDFormStyleOptions(1u << o); }
using TOWDPaintEvent = std::function<void(Persistent* Sender, Canvas& canvas, const Rect& r)>;

// Paints its form's caption bar: a gradient, its own font, 3D text and an alignment. Where
// the window manager draws the title bar it leaves it alone; on a frameless form it draws the
// bar in a strip it reserves at the top of the form.
class TOWDFormStyler : public TOWDWndProcComponent {
 public:
  static constexpr TOWDFormStyleOptions kDefaultOptions = OWDStyleOption(fsAdjustRect) |
                                                          OWDStyleOption(fsUseDefaultFont) |
                                                          OWDStyleOption(fsUseFormCaption) |
                                                          OWDStyleOption(fsCheckSystemGradient);

  explicit TOWDFormStyler(QWidget* form = nullptr);
  ~TOWDFormStyler() override;

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v);
  int Colors() const { return colors_; }
  // Clamped to 2..236: the ramp divides by the count less one.
  void SetColors(int v);
  ::Font& Font() { return font_; }
  void SetFont(const ::Font& f) { font_.Assign(&f); }
  TOWD3DCaption& Font3D() { return font3D_; }
  void SetFont3D(const TOWD3DCaption* c) { font3D_.Assign(c); }
  TOWDPaintMode PaintMode() const { return paintMode_; }
  void SetPaintMode(TOWDPaintMode v);
  TOWDFormStyleOptions Options() const { return options_; }
  void SetOptions(TOWDFormStyleOptions v);
  bool HasOption(TOWDFormStyleOption o) const { return options_ & OWDStyleOption(o); }
  TOWDPaintEvent OnPaint, OnCaptionPaint;

  // Set where the window manager draws the title bar: the styler then paints nothing.
  bool SystemGradient() const { return systemGradient_; }
  bool Active() const { return active_; }
  // The strip the styler draws in on a frameless form, in form coordinates; empty elsewhere.
  Rect Strip() const { return strip_; }

  void Hook() override;
  void Unhook() override;
  void Changed() override;
  bool WndProc(QObject* target, QEvent* event) override;

  // Paints the bar into canvas: caption is the bar, text the caption text's rectangle.
  void PaintCaption(Canvas& canvas, const Rect& caption, const Rect& text, bool active, const QString& title);

 private:
  QWidget* Form() const { return OwnerControl(); }
  bool Frameless() const;
  void Repaint();
  void CaptionRects(Rect& caption, Rect& text) const;

  TAlignment alignment_ = taLeftJustify;
  int colors_ = 32;
  ::Font font_;
  TOWD3DCaption font3D_;
  TOWDPaintMode paintMode_ = pcControl;
  TOWDFormStyleOptions options_ = kDefaultOptions;
  bool systemGradient_ = false;
  bool active_ = false;
  bool painting_ = false;
  bool drawing_ = false;
  bool titleBlanked_ = false;
  QString savedCaption_;
  QMargins savedMargins_;
  Rect strip_;
};
