#pragma once

#include <memory>

#include "mainwindow/MainForm.h"
#include "mainwindow/OtherWindows.h"
#include "pictures/LogoFormProgress.h"
#include "pictures/LogoFrameLoad.h"
#include "windows/AboutWindow.h"
#include "windows/AuxiliaryWindows.h"
#include "windows/ConTypeCfgForm.h"
#include "windows/CustomizeWindow.h"
#include "windows/Debug2007.h"
#include "windows/DeviceDialogs.h"
#include "windows/GestionSlide.h"
#include "windows/PiPFramingWindows.h"
#include "windows/StatusControl.h"
#include "windows/StoringBar.h"

// The program's windows, one each, created at start-up in this order and living until the
// program ends.
struct ProgramWindows {
  std::unique_ptr<TForm_Main_Zorvane> Form_Main_Zorvane;
  std::unique_ptr<TForm_Panel_MSG> Form_Panel_MSG;
  std::unique_ptr<TForm_Debug2007> Form_Debug2007;
  std::unique_ptr<TLogoFormProgress> LogoFormProgress;
  std::unique_ptr<TLanDlg> LanDlg;
  std::unique_ptr<TForm_EDIDDVI> Form_EDIDDVI;
  std::unique_ptr<TForm_UserFamx> Form_UserFamx;
  std::unique_ptr<TForm_MessageProjector> Form_MessageProjector;
  std::unique_ptr<TLogoFrameLoad> LogoFrameLoad;
  std::unique_ptr<TFormGradient> FormGradient;
  std::unique_ptr<TForm_doubleLogo_Main> Form_doubleLogo_Main;
  std::unique_ptr<TForm_doubleLogo_Preview> Form_doubleLogo_Preview;
  std::unique_ptr<TForm_ManuelCadrage> Form_ManuelCadrage;
  std::unique_ptr<TForm_Transition> Form_Transition;
  std::unique_ptr<TForm_Status> Form_Status;
  std::unique_ptr<TForm_Settings> Form_Settings;
  std::unique_ptr<TAbout_KTR> About_KTR;
  std::unique_ptr<TForm_Customize> Form_Customize;
  std::unique_ptr<TConTypeCfgForm> ConTypeCfgForm;
  std::unique_ptr<TStoringBar> StoringBar;
  std::unique_ptr<TForm_CadragePIP> Form_CadragePIP;

  ~ProgramWindows();
};

// The splash page: a picture and a bar of 23 steps while the windows are created.
class TForm_PageAccueil : public QWidget {
 public:
  static constexpr int kSteps = 23;
  TForm_PageAccueil();
  void StepIt();
  int Position() const { return position_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int position_ = 0;
};

// Start-up: the splash, the windows in their order, the main window's initialisation. The
// splash is gone when this returns, also when a step failed (the error goes on).
std::unique_ptr<ProgramWindows> StartProgram(const TForm_Main_Zorvane::Options& options,
                                             const std::function<void(const TForm_PageAccueil&)>& onStep = {});
