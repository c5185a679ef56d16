/*
 * Counts the requests that carry no name and keeps the latest name given for each input or output
 * number, so a second name for the same number replaces the first and the order of calls is lost.
 */
#pragma once

#include <map>
#include <string>

#include "windows/CustomizeRules.h"

// Records what the customization window asks of the main window.
struct FakeCustomizeHost : ICustomizeHost {
  int applied = 0;
  int captions = 0;
  int logoNames = 0;
  std::map<int, std::string> inputNames;
  std::map<int, std::string> outputNames;

  void ApplyUserNames() override { ++applied; }
  void ShowNameCaptions() override { ++captions; }
  void SetInputName(int input, const std::string& name) override { inputNames[input] = name; }
  void SetOutputName(int output, const std::string& name) override { outputNames[output] = name; }
  void ShowCurrentLogoNames() override { ++logoNames; }
};
