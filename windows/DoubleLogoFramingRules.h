#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "windows/DoubleLogoHost.h"
#include "windows/FramingInput.h"

class ILinkTimer;

enum class TmodeUtilLogoFrame : uint8_t {
  _Normal,
  _EnregistrementLogoFixe,
  _EnregistrementLogoAnimee,
  _EnregistrementFrame,
  _EraseLogo,
  _EraseFrame,
};
enum class TCadrageDoubleLogoCode : uint8_t { _Moving, _EndMove };
enum class TLogo1OrLogo2 : uint8_t { _None, _Logo1, _Logo2 };
enum class TFORCEMismatchx : uint8_t { _FMIDontCare, _FMMismatch, _FMNoMismatch };

// A logo or the capture window on the miniature, in preview pixels.
struct LogoPixels {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const LogoPixels&) const = default;
};

// The double-logo framing control without its widgets: the miniature's size, the conversions
// between register values and preview pixels, the hit tests, the cursor, and the three drag
// groups (capture window, logo 1, logo 2) whose queues are paced by the device's echoes.
// Drag steps and the queue release store their value without counting it as an echo; only
// Set, the main window's push, is an echo.
class DoubleLogoFramingRules {
 public:
  static constexpr int kQueueSize = 65536;
  static constexpr double kAspectTolerance = 0.085;
  enum Group : int { kCapture, kLogo1, kLogo2, kGroups };

  // timer: the echo time-out (may be null: echoes only).
  explicit DoubleLogoFramingRules(ILinkTimer* timer = nullptr);
  ~DoubleLogoFramingRules();
  DoubleLogoFramingRules(const DoubleLogoFramingRules&) = delete;
  DoubleLogoFramingRules& operator=(const DoubleLogoFramingRules&) = delete;

  // ---- Properties
  // The main window's push: positions and sizes are echo setters.
  void Set(DoubleLogoProperty property, uint32_t value);
  uint32_t Get(DoubleLogoProperty property) const { return values_[size_t(property)]; }
  bool CaptureMode() const;
  void SetFORCEMismatch(int logo, TFORCEMismatchx force);
  void SetTotalLogoPossible(int total) { totalLogoPossible_ = total; }
  int TotalLogoPossible() const { return totalLogoPossible_; }
  void SetEnabledMouseUp(bool enabled) { enabledMouseUp_ = enabled; }
  bool EnabledMouseUp() const { return enabledMouseUp_; }
  int NumLogo() const { return numLogo_; }
  void SetNumLogo(int logo) { numLogo_ = logo; }
  bool Mismatch(int logo) const { return mismatch_[size_t(logo == 2)]; }

  // ---- Miniature
  int PreviewWidth() const { return width_; }
  int PreviewHeight() const { return height_; }
  void FitPreviewToOutputAspect();
  void UpdateMismatch();
  // Logo 1 or 2 and the capture window where the next drawing puts them.
  LogoPixels Logo(int logo) const;
  LogoPixels Capture() const;
  // The logo's size in preview pixels.
  int LogoPixelWidth(int logo) const { return logoPixels_[size_t(logo == 2)][0]; }
  int LogoPixelHeight(int logo) const { return logoPixels_[size_t(logo == 2)][1]; }

  // ---- Conversions
  double HPosToPixel(uint32_t position, int logoWidth) const;
  double VPosToPixel(uint32_t position, int logoHeight) const;
  double PixelToHPos(int pixel, int logoWidth) const;
  double PixelToVPos(int pixel, int logoHeight) const;
  uint32_t PixelToCaptureH(int pixel) const;
  uint32_t PixelToCaptureV(int pixel) const;

  // ---- Hit tests
  bool HitLogo(int logo, int x, int y) const;
  bool NearLogoCorner(int logo, int x, int y) const;
  bool CaptureInner(int x, int y) const;
  bool CaptureGrip(int x, int y) const;
  bool CaptureRightBand(int x, int y) const;
  bool CaptureBottomBand(int x, int y) const;
  bool CaptureCorner(int x, int y) const;

  // ---- Mouse
  void Press(ShiftState shift, int x, int y);
  void Move(ShiftState shift, int x, int y);
  void Release();
  FramingCursor Cursor() const { return cursor_; }
  TLogo1OrLogo2 Hover() const { return hover_; }

  // ---- Queues
  void FlushQueues();
  // Counts 0 and echo flags off in every group (link dropped or back, a write refused).
  void ClearQueues();
  bool Pending() const;
  int PositionCount(Group g) const { return groups_[g].count[kPos]; }

  // ---- Events
  // The property now holds a value to be written to the device.
  std::function<void(DoubleLogoProperty, TCadrageDoubleLogoCode)> OnChange;
  std::function<void(TLogo1OrLogo2, int x, int y)> OnNoneOrLogo1OrLogo2Change;
  // The picture changed: the widget repaints.
  std::function<void()> OnRedraw;
  // The miniature changed its size.
  std::function<void(int width, int height)> OnResize;

 private:
  // Queues of a group, and the property of each.
  enum Queue : int { kHPos, kVPos, kHSiz, kVSiz, kQueues };
  // Counts: positions (both halves together), horizontal size, vertical size.
  enum Count : int { kPos, kHSizCount, kVSizCount, kCounts };
  struct DragGroup {
    std::array<std::vector<uint32_t>, kQueues> queue;
    std::array<int, kCounts> count{};
    std::array<int, kQueues> read{1, 1, 1, 1};
    std::array<bool, kQueues> echo{};
    bool moving = false, resizeH = false, resizeV = false, resizeCorner = false, grabbed = false;
    int grabX = 0, grabY = 0;
  };

  static DoubleLogoProperty PropertyOf(Group g, int queue);
  void Store(DoubleLogoProperty property, uint32_t value) { values_[size_t(property)] = value; }
  void Redraw();
  void SetPreviewSize(int width, int height);
  void RecomputePixels();
  void UpdatePixels(DoubleLogoProperty property);
  void Fire(DoubleLogoProperty property, TCadrageDoubleLogoCode code);
  void Echo(Group g, int queue);
  // A drag step: a fresh start sends at once, otherwise the entry waits.
  void QueuePosition(Group g, uint32_t h, uint32_t v);
  static void Put(std::vector<uint32_t>& queue, int at, uint32_t value);
  void QueueSize(Group g, int queue, uint32_t value);
  int Extent(bool horizontal) const { return horizontal ? width_ : height_; }
  void MoveLogo(ShiftState shift, int x, int y);
  void MoveCapture(ShiftState shift, int x, int y);
  void EchoTimeout();

  ILinkTimer* timer_;
  std::array<uint32_t, kDoubleLogoProperties> values_{};
  std::array<TFORCEMismatchx, 2> force_{TFORCEMismatchx::_FMIDontCare, TFORCEMismatchx::_FMIDontCare};
  std::array<bool, 2> mismatch_{};
  int totalLogoPossible_ = 0;
  int numLogo_ = 1;
  bool enabledMouseUp_ = true;
  int width_ = 0;
  int height_ = 0;
  // Logo sizes in preview pixels: width, height.
  std::array<std::array<int, 2>, 2> logoPixels_{};
  // The capture rectangle shown: left, top, width, height.
  std::array<int, 4> capture_{};
  std::array<DragGroup, kGroups> groups_;
  FramingCursor cursor_ = FramingCursor::crDefault;
  TLogo1OrLogo2 hover_ = TLogo1OrLogo2::_None;
};
