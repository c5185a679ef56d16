#pragma once

#include <QPointer>
#include <memory>

#include "widgets/core/OWDBaseControl.h"

class TOWDApplication;
class TOWDTimer;

// The windowless label base: auto-size, multi-line, accelerator and blinking.
class TOWDBaseLabel : public TOWDBaseGraphicControl {
 public:
  explicit TOWDBaseLabel(QWidget* parent = nullptr);
  ~TOWDBaseLabel() override;

  // Index 0 AutoSize, 1 MultiLine, 2 ShowAccelChar, 3 Blinking.
  bool GetBool(int index) const;
  void SetBool(int index, bool value);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v) { SetBool(0, v); }
  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool v) { SetBool(1, v); }
  bool ShowAccelChar() const { return showAccelChar_; }
  void SetShowAccelChar(bool v) { SetBool(2, v); }
  bool Blinking() const { return blinking_; }
  void SetBlinking(bool v) { SetBool(3, v); }

  // Cleared when the control goes.
  QWidget* FocusControl() const { return focusControl_; }
  void SetFocusControl(QWidget* control) { focusControl_ = control; }
  int BlinkOnTime() const { return blinkOnTime_; }
  void SetBlinkOnTime(int ms) { blinkOnTime_ = ms; }
  int BlinkOffTime() const { return blinkOffTime_; }
  void SetBlinkOffTime(int ms) { blinkOffTime_ = ms; }
  // False in the hidden phase of a blink.
  bool BlinkVisible() const { return blinkVisible_; }
  // On: the font is drawn antialiased.
  bool FontQuality() const { return fontQuality_; }
  void SetFontQuality(bool on);
  bool UseGlobalTimer() const { return useGlobalTimer_; }
  void SetUseGlobalTimer(bool on) { useGlobalTimer_ = on; }
  int WidthLimit() const { return widthLimit_; }
  // The application object whose timers the blink uses (nullptr: the library's).
  void SetTimerApplication(TOWDApplication* app) { timerApp_ = app; }
  TOWDTimer* BlinkTimer() const { return blinkTimer_.get(); }

  void Redraw() override;
  void Loaded() override;

 protected:
  // Sizes the label to its content; nothing in this class.
  virtual void AdjustSize() {}
  void FontChanged() override;
  void TextChanged() override;
  void EnabledChanged() override;
  bool DialogChar(QChar c) override;

 private:
  void BlinkTick();
  void ApplyFontQuality();

  bool showAccelChar_ = true;
  bool multiLine_ = false;
  bool autoSize_ = true;
  bool blinking_ = false;
  QPointer<QWidget> focusControl_;
  std::unique_ptr<TOWDTimer> blinkTimer_;
  int blinkOnTime_ = 700, blinkOffTime_ = 700;
  bool blinkVisible_ = true;
  bool fontQuality_ = false;
  bool useGlobalTimer_ = true;
  int widthLimit_ = 536870911;
  TOWDApplication* timerApp_ = nullptr;
};
