#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "mainwindow/MainForm.h"
#include "mainwindow/pages/EffectKeys.h"
#include "mainwindow/pages/EffectTables.h"
#include "tools/simdevice/SimDeviceServer.h"
#include "tools/simdevice/WaitFor.h"

// The program connects to the simulated device over TCP on 127.0.0.1 and waits until the
// device answered as that model and the main window is ready.
inline ::testing::AssertionResult ConnectToSim(TForm_Main_Zorvane& main, SimDeviceServer& sim, uint32_t device = 88) {
  if (!sim.listenTcp(0)) return ::testing::AssertionFailure() << "the simulated device does not listen";
  TKTR_417_d& model = main.KTR_417_d1();
  model.SetIpRemoteAddress("127.0.0.1");
  model.SetIpRemotePort(sim.tcpPort());
  model.SetConType(CON_TCP);
  if (!WaitFor([&] { return model.Connected() && model.DEV() == device && main.Panel_initial_please->isHidden(); },
               8000))
    return ::testing::AssertionFailure() << "not connected to model " << device;
  return ::testing::AssertionSuccess();
}

// User key 9 takes the PiP effect and runs it.
inline void RunPipOnUserKey(TForm_Main_Zorvane& main) {
  main.Panel_Effect_keys->SpeedButton_Effet[9]->click();
  main.Panel_Effect_keys->Apply(main.Effects().SelectorChosen(kEffectPip));
}
