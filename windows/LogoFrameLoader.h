#pragma once

#include <cstdint>
#include <functional>

// What the logos-and-frames page needs of the picture loader window. The page opens it from its
// "Transfer" tab and passes on the device's LLEVEL and LLUMTYPE; the loader hands the operator's
// luma-key changes and its closing back through the callbacks.
class ILogoFrameLoader {
 public:
  virtual ~ILogoFrameLoader() = default;

  // Shows the loader application-modal, without a nested event loop.
  virtual void OpenLoader() = 0;
  // Closes it when it is showing; OnClosed runs as for any other close.
  virtual void CloseLoader() = 0;
  virtual bool IsLoaderShowing() const = 0;

  // The device's echoes.
  virtual void SetLLEVEL(uint32_t level) = 0;
  virtual void SetLLUMTYPE(uint32_t type) = 0;

  std::function<void(uint32_t)> OnLLEVELEvent;    // the operator moved the luma key level
  std::function<void(uint32_t)> OnLLUMTYPEEvent;  // the operator chose Black (0) or White (1)
  std::function<void()> OnClosed;
};
