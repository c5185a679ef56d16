#pragma once

// The auxiliary windows the main window creates at start-up and wires together. Most of
// them only exist for now, so that start-up creates every window in its order; they get
// their controls and rules as their own work comes.

#include <QDialog>
#include <QLabel>
#include <QWidget>
#include <QMap>
#include <QPointer>
#include <array>
#include <functional>

#include "windows/Debug2007.h"
#include "windows/DeviceDialogs.h"
#include "windows/DoubleLogoHost.h"
#include "windows/PiPFramingWindows.h"
#include "windows/StoringBar.h"

class TKTR_417_d;

// A double-logo host: it keeps what the main window gives it until its framing control draws
// it. The framing control is docked into the logo page's mode strip.
class DoubleLogoHostWindow : public QWidget, public StoredDoubleLogoHost {
 public:
  static constexpr int kFramingWidth = 230;
  static constexpr int kFramingHeight = 200;

  DoubleLogoHostWindow(const char* title, const char* framingName, QWidget* parent);
  QWidget* FramingControl() const { return framing_; }
  void SetFramingVisible(bool visible) override;

  // The framing changed (the main window leaves a logo mode on it).
  std::function<void(QWidget& sender)> OnChange;

 private:
  QPointer<QWidget> framing_;
};

class TForm_doubleLogo_Main : public DoubleLogoHostWindow {
 public:
  explicit TForm_doubleLogo_Main(QWidget* parent = nullptr);
};

class TForm_doubleLogo_Preview : public DoubleLogoHostWindow {
 public:
  explicit TForm_doubleLogo_Preview(QWidget* parent = nullptr);
};

