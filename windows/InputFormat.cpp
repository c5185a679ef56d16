/*
 * Passes picked format indices to the device and turns its format mask into enabled flags.
 */
#include "windows/InputFormat.h"

#include "windows/LookupUtils.h"

void InputFormat::MainClicked(int index) {
  // A negative index writes nothing.
  if (index >= 0) device_.SetUSERFAMM(uint32_t(index));
}

void InputFormat::PreviewClicked(int index) {
  if (index >= 0) device_.SetUSERFAMP(uint32_t(index));
}

std::array<bool, InputFormat::kItems> InputFormat::ItemsEnabled(uint32_t FAMLIST) {
  std::array<bool, kItems> enabled{};
  // A mask of 5 enables items 0 and 2.
  for (int i = 0; i < kItems; ++i) enabled[size_t(i)] = IsBitSet(i, FAMLIST);
  return enabled;
}
