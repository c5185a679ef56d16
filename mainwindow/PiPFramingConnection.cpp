/*
 * Wires the framing control in the host window, the manual framing window and handlers_ together.
 * Value changes and mouse actions in the control, and commits and clicks in the manual window, go
 * into handlers_, which shows its results through the callbacks set in the constructor. The short
 * methods at the end pass requests on to the windows or to handlers_. The lambdas capture this, so
 * the object must stay in place for as long as the windows can call them.
 */
#include "mainwindow/PiPFramingConnection.h"

#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>

#include "mainwindow/pages/EffectRules.h"
#include "windows/CadragePIP.h"
#include "windows/CommitSpinEdit.h"
#include "windows/PiPFramingWindows.h"
#include "windows/SmallCombo.h"

PiPFramingConnection::PiPFramingConnection(EffectRules& effects, IRegisterSink& sink, TForm_CadragePIP& host,
                                           TForm_ManuelCadrage& manual,
                                           std::function<void(const std::string&)> statusText,
                                           std::function<std::pair<int, int>()> mainPosition)
    : host_(host),
      manual_(manual),
      handlers_(effects, sink, {&timers_[0], &timers_[1], &timers_[2], &timers_[3]}) {
  // Capturing this by reference stays valid after the constructor, because it names the control's
  // own rules object and not a local copy.
  PiPFramingRules& rules = host_.CadragePIP1->Rules();
  handlers_.SetControlValue = [&rules](PiPValue which, int32_t v) { rules.Set(which, v); };
  handlers_.ShowSpinValue = [this](EffectWindowRegister reg, int32_t v) { ShowManualValue(reg, v); };
  handlers_.SetStatusText = std::move(statusText);
  handlers_.MainWindowPosition = std::move(mainPosition);
  // Only the height changes; the resize comes first so that Layout runs with the new size.
  handlers_.SetControlHeight = [this](int h) {
    host_.CadragePIP1->resize(host_.CadragePIP1->width(), h);
    host_.CadragePIP1->Layout();
  };
  // With place false, x and y are ignored and the window keeps its position. raise brings it to
  // the front even when it was already showing.
  handlers_.ShowManualWindow = [this](bool place, int x, int y) {
    if (place) manual_.move(x, y);
    manual_.show();
    manual_.raise();
  };
  rules.OnValueChange = [this](PiPValue which, int32_t v) { handlers_.ControlValueChanged(which, v); };
  rules.OnMouseMoveChange = [this](TWindowOrImage zone, int, int) { handlers_.MouseMoveChange(zone); };
  rules.OnMouseDown = [this](ShiftState shift, int x, int y) { handlers_.MouseDown(shift, x, y); };

  // The caption is read after TamponClick, so it shows the state the click left behind.
  QObject::connect(host_.BitBtn_Tampon, &QPushButton::clicked, &host_, [this] {
    handlers_.TamponClick();
    host_.BitBtn_Tampon->setText(QString::fromLatin1(handlers_.TamponCaption()));
  });
  // The index picks the edit and names the register, so both must keep the same order. It is
  // captured by value because the commit runs long after the loop variable is gone.
  for (int i = 0; i < kEffectWindowRegisters; ++i)
    manual_.SpinEdit_EFFP[size_t(i)]->OnCommit = [this, i](int32_t v) {
      handlers_.SpinChanged(EffectWindowRegister(i), v);
    };
  QObject::connect(manual_.BitBtn_Window, &QPushButton::clicked, &manual_, [this] {
    handlers_.WindowLockClick();
    manual_.SetLockGlyph(manual_.BitBtn_Window, handlers_.WindowLock().locked);
  });
  QObject::connect(manual_.BitBtn_Image, &QPushButton::clicked, &manual_, [this] {
    handlers_.ImageLockClick();
    manual_.SetLockGlyph(manual_.BitBtn_Image, handlers_.ImageLock().locked);
  });
  // clicked fires on the operator's click only, never on setChecked.
  QObject::connect(manual_.SpeedButton_NoScale, &QPushButton::clicked, &manual_,
                   [this](bool down) { handlers_.NoScaleClick(down); });
  manual_.OnPartClick = [this](bool image) {
    if (image)
      host_.SelectPiP();
    else
      host_.SelectMask();
  };
  manual_.SmallCombo_AspectRatioPiP->OnClick = [this](TSmallCombo& combo) {
    handlers_.AspectChoice(combo.ItemIndex(), host_.CadragePIP1->width());
  };
}

void PiPFramingConnection::SetFramingProperty(FramingProperty property, int32_t value) {
  host_.CadragePIP1->Rules().Set(property, value);
}

// The register is used as an array index without a check, so it must be a real one, from 0 to
// kEffectWindowRegisters - 1.
void PiPFramingConnection::ShowManualValue(EffectWindowRegister reg, int32_t value) {
  manual_.SpinEdit_EFFP[size_t(reg)]->ShowValue(value);
}

void PiPFramingConnection::SetHostVisible(bool visible) { host_.setVisible(visible); }

void PiPFramingConnection::SetNoScaleDown(bool down) {
  // Holds back the toggled signal that setChecked would emit; the button's signals resume when
  // block goes out of scope.
  const QSignalBlocker block(manual_.SpeedButton_NoScale);
  manual_.SpeedButton_NoScale->setChecked(down);
}

void PiPFramingConnection::ShowImageControls(bool visible) { manual_.ShowImageControls(visible); }
bool PiPFramingConnection::ManualFramingVisible() const { return manual_.isVisible(); }
void PiPFramingConnection::CloseManualFraming() { manual_.hide(); }

void PiPFramingConnection::WindowEcho(EffectWindowRegister reg, bool wrote) { handlers_.WindowEcho(reg, wrote); }
