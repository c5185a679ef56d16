#pragma once

// The two double-logo host windows, one per output (main and preview), each carrying one
// double-logo framing control.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "windows/CadrageDoubleLogo.h"
#include "windows/DoubleLogoHandlers.h"
#include "windows/DoubleLogoHost.h"

class TKTR_417_d;

// A double-logo host window: a sizeable tool window on top carrying one double-logo framing
// control, whose change events it writes to the device through its handlers. The main window
// docks the control into the logo page; while it is docked, the main window's show, close and
// width calls are kept but change nothing on screen, so no empty window ever appears.
class DoubleLogoHostWindow : public QWidget, public IDoubleLogoHost {
 public:
  // The miniature of a 4:3 output; the control sizes itself to the output's aspect.
  static constexpr int kFramingWidth = 340;
  static constexpr int kFramingHeight = 255;

  DoubleLogoHostWindow(int bus, const char* title, const char* framingName, QWidget* parent);
  ~DoubleLogoHostWindow() override;
  TCadrageDoubleLogo* FramingControl() const { return framing_; }
  // Creates the handlers that write to the device.
  void Bind(IRegisterSink& sink, IChannelWriter& channels, IDoubleLogoMainWindow& main);
  DoubleLogoHandlers* Handlers() const { return handlers_.get(); }
  void LinkDropped();
  void LinkBack();

  void SetFraming(DoubleLogoProperty property, uint32_t value) override;
  void ShowHost() override;
  void CloseHost() override;
  void SetHostWidth(int width) override;
  void SetFramingVisible(bool visible) override;
  bool HostShown() const { return hostShown_; }
  bool Docked() const;

  // The change callback: run before each logo position write (main host only).
  std::function<void(QWidget& sender)> OnChange;

 private:
  int bus_;
  QPointer<TCadrageDoubleLogo> framing_;
  std::unique_ptr<DoubleLogoHandlers> handlers_;
  bool hostShown_ = false;
};

class TForm_doubleLogo_Main : public DoubleLogoHostWindow {
 public:
  explicit TForm_doubleLogo_Main(QWidget* parent = nullptr);
  TCadrageDoubleLogo* CadrageDoubleLogoMain;
};

class TForm_doubleLogo_Preview : public DoubleLogoHostWindow {
 public:
  explicit TForm_doubleLogo_Preview(QWidget* parent = nullptr);
  TCadrageDoubleLogo* CadrageDoubleLogopreview;
};
