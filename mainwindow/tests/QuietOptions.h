#pragma once

#include <string>

#include "mainwindow/MainForm.h"

// The program's files in dir, its link at a quarter of its time, no boxes.
inline TForm_Main_Zorvane::Options QuietOptions(const std::string& dir) {
  TForm_Main_Zorvane::Options options;
  options.settingsFile = dir + "/Tarnel.ini";
  options.logoTimingFile = dir + "/TarnelLogo.ini";
  options.linkTimeScale = 0.25;
  options.sysClassTty = dir + "/no-serial-ports";
  options.showWarning = [](const std::string&) {};
  options.askConfirmation = [](const std::string&) { return true; };
  return options;
}
