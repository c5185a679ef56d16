#pragma once

#include <QPalette>
#include <QFont>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "widgets/core/Canvas.h"
#include "widgets/core/OWD3DCaption.h"
#include "widgets/core/OWDCustomComponent.h"
#include "widgets/core/OWDEffects.h"

enum TOWDHintPosition : uint8_t { hpAboveLeft, hpAboveRight, hpBelowLeft, hpBelowRight };
enum TOWDHintStyle : uint8_t { hsRect, hsRoundRect, hsEllipse, hsNoseRect, hsNoseRoundRect, hsNoseEllipse };

// The common look of styled hints. Enabled, it gives the application's tooltips its colour
// and font; disabled, Qt's own look comes back.
class TOWDCustomHint : public TOWDCustomComponent {
 public:
  explicit TOWDCustomHint(Component* owner = nullptr);
  ~TOWDCustomHint() override;

  TColor Color() const { return color_; }
  void SetColor(TColor color) { color_ = color; }
  ::Font& Font() { return font_; }
  void SetFont(const ::Font* font) { font_.Assign(font); }
  TOWD3DCaption& Font3D() { return font3D_; }
  void SetFont3D(const TOWD3DCaption* caption) { font3D_.Assign(caption); }
  int MaxWidth() const { return maxWidth_; }
  void SetMaxWidth(int width) { maxWidth_ = width; }
  bool Flag() const { return flag_; }
  void SetFlag(bool on) { flag_ = on; }
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool on);
  // Whether this component's look is the application's tooltip look.
  bool Installed() const { return installed_; }
  void Loaded() override;

 protected:
  void Install(bool on);

 private:
  TColor color_ = clInfoBk;
  bool flag_ = false;
  bool enabled_ = true;
  ::Font font_;
  TOWD3DCaption font3D_;
  int maxWidth_ = -4;
  bool installed_ = false;
};

// A hint with a bubble shape, its place beside the pointer, a border and a shadow.
class TOWDCustomShapeHint : public TOWDCustomHint {
 public:
  explicit TOWDCustomShapeHint(Component* owner = nullptr);
  ~TOWDCustomShapeHint() override;

  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor color) { borderColor_ = color; }
  TOWDHintPosition Position() const { return position_; }
  void SetPosition(TOWDHintPosition position) { position_ = position; }
  TOWDHintStyle Style() const { return style_; }
  void SetStyle(TOWDHintStyle style) { style_ = style; }
  TOWDShadow& Shadow() { return shadow_; }
  void SetShadow(const TOWDShadow* shadow) { shadow_.Assign(shadow); }
  NotifyEvent OnCloseHintWindow;

 protected:
  // The open bubble; nothing opens one in this program.
  QPointer<QWidget> bubble_;

 private:
  TColor borderColor_ = clBlack;
  TOWDHintPosition position_ = hpAboveRight;
  TOWDHintStyle style_ = hsNoseRoundRect;
  TOWDShadow shadow_;
};

// A free-standing message bubble; it never changes the application's tooltips.
class TOWDMessageHint : public TOWDCustomShapeHint {
 public:
  explicit TOWDMessageHint(Component* owner = nullptr);

  bool SetCapture() const { return setCapture_; }
  void SetSetCapture(bool on) { setCapture_ = on; }
  void SetEnabled(bool) override {}
  bool IsShowing() const { return bubble_ != nullptr; }
  void HideMessage();

 private:
  bool setCapture_ = true;
};
