#pragma once

#include <QPoint>
#include <memory>
#include <string>

#include "widgets/core/Bitmap.h"
#include "widgets/core/OWDBaseController.h"
#include "widgets/core/OWDError.h"
#include "widgets/core/OWDFillObject.h"
#include "widgets/core/OWDObject.h"

class TOWDCustomImageList;

// A bitmap that is not 24 or 32 bits per pixel where one must be.
class EOWDWrongPixelFormat : public EOWDError {
 public:
  using EOWDError::EOWDError;
};

// Pixel routines: sourceRect of source into target at targetPoint, clipped to both bitmaps;
// source and target may be one bitmap. A source that is not 24 or 32 bits per pixel is
// copied unchanged into the target. Channels are clamped to 0..255.
void OWDGrayScale(const Bitmap& source, const Rect& sourceRect, Bitmap& target, QPoint targetPoint);
void OWDFlipVertical(const Bitmap& source, const Rect& sourceRect, Bitmap& target, QPoint targetPoint);
void OWDFlipHorizontal(const Bitmap& source, const Rect& sourceRect, Bitmap& target, QPoint targetPoint);
void OWDInvert(const Bitmap& source, const Rect& sourceRect, Bitmap& target, QPoint targetPoint);
void OWDBrightness(const Bitmap& source, const Rect& sourceRect, Bitmap& target, QPoint targetPoint, int brightness);
// target = round((s1 - s2) x strength) + s2 per channel; all three must be 24 or 32 bits
// (EOWDWrongPixelFormat "Wrong PixelFormat in Source 1 bitmap!", "Source 2", "Target").
void OWDAlphaBlend(const Bitmap& source1, const Bitmap& source2, const Rect& sourceRect, Bitmap& target,
                   QPoint targetPoint, double strength);

// A fill laid over a picture with a strength; the picture of sfBitmapList comes from an
// image list.
class TOWDAlphaObject : public TOWDObject {
 public:
  explicit TOWDAlphaObject(Persistent* owner = nullptr);
  ~TOWDAlphaObject() override;

  // The linked list; nullptr once it is gone.
  TOWDCustomImageList* ImageList() const;
  // Also after the list went: the reference is cleared, the picture goes.
  void SetImageList(TOWDCustomImageList* value);
  // The component (the owning control) told when the linked list goes.
  void SetNotified(Component* component) { notified_ = component; }
  // Whether component is the linked list, compared by address only (it may be half gone).
  bool IsImageList(const Component* component) const;
  float Strength() const { return strength_; }
  void SetStrength(float value) { SetValue(strength_, value); }
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int value);
  int ListIndex() const { return listIndex_; }
  void SetListIndex(int value);
  TOWDFillObject& FillObject() { return fill_; }
  const TOWDFillObject& FillObject() const { return fill_; }

  // The fill shows and the strength is not 1.
  bool IsActive() const { return fill_.Style() != sfNone && strength_ != 1.0f; }
  std::string GetSetStr() const override;
  void Assign(const Persistent* source) override;

 private:
  void UpdateImage();

  TOWDFillObject fill_;
  TOWDChangeLink link_;
  TOWDCustomImageList* list_ = nullptr;
  const Component* listComponent_ = nullptr;  // the same list, taken while it was whole
  Component* notified_ = nullptr;
  float strength_ = 0.6f;
  int imageIndex_ = 0;
  int listIndex_ = 0;
};

// Effects over a control's background, optionally buffered.
class TOWDBitmapEffectObject : public TOWDObject {
 public:
  enum Switch { kFlipVertical, kFlipHorizontal, kGrayScale, kInvert, kBuffered, kMonochrome };
  explicit TOWDBitmapEffectObject(Persistent* owner = nullptr);
  ~TOWDBitmapEffectObject() override;

  TOWDAlphaObject& AlphaBlend() { return alpha_; }
  const TOWDAlphaObject& AlphaBlend() const { return alpha_; }
  bool GetSwitch(int index) const { return switches_[index]; }
  void SetSwitch(int index, bool value);
  bool FlipVertical() const { return switches_[kFlipVertical]; }
  bool FlipHorizontal() const { return switches_[kFlipHorizontal]; }
  bool GrayScale() const { return switches_[kGrayScale]; }
  bool Invert() const { return switches_[kInvert]; }
  bool Buffered() const { return switches_[kBuffered]; }
  int Brightness() const { return brightness_; }
  void SetBrightness(int value) { SetValue(brightness_, value); }

  // The buffer holds the last result, drawn in today's system colours.
  bool CacheValid() const { return cacheValid_ && cacheGeneration_ == SystemColorGeneration(); }
  const Bitmap* Buffer() const { return buffer_.get(); }
  bool IsActive() const;
  void InvalidateCache() { cacheValid_ = false; }
  // In place, in the order: flips, grayscale, invert, monochrome, brightness, alpha.
  void Apply(Bitmap& bitmap);
  // sourceRect of source into target's targetRect with the effects.
  void Render(const Bitmap& source, const Rect& sourceRect, const Rect& targetRect, Bitmap& target);
  std::string GetSetStr() const override;
  void Assign(const Persistent* source) override;

 private:
  void AlphaStep(Bitmap& bitmap, const Rect& area, int margin = 0);

  TOWDAlphaObject alpha_;
  bool cacheValid_ = false;
  unsigned cacheGeneration_ = 0;
  bool switches_[6] = {};
  std::unique_ptr<Bitmap> buffer_;
  int brightness_ = 0;
};

class TOWDColorObject : public TOWDObject {
 public:
  explicit TOWDColorObject(Persistent* owner = nullptr) : TOWDObject(owner) {}
  TColor Color() const { return color_; }
  void SetColor(TColor value) { SetValue(color_, value); }
  void Assign(const Persistent* source) override;

 private:
  TColor color_ = clBtnFace;
};

class TOWDCtlSettings : public TOWDObject {
 public:
  explicit TOWDCtlSettings(Persistent* owner = nullptr) : TOWDObject(owner) {}
  // 0 Transparent, 1 CtlXP.
  bool GetSetting(int index) const { return settings_[index]; }
  void SetSetting(int index, bool value) { SetValue(settings_[index], value); }
  bool Transparent() const { return settings_[0]; }
  bool CtlXP() const { return settings_[1]; }
  std::string GetSetStr() const override;
  void Assign(const Persistent* source) override;

 private:
  bool settings_[2] = {false, true};
};

enum TOWDShadowStyle : uint8_t { hssNone, hssSolid, hssTracing };

// A drop shadow.
class TOWDShadow : public TOWDObject {
 public:
  explicit TOWDShadow(Persistent* owner = nullptr) : TOWDObject(owner) {}
  TColor Color() const { return color_; }
  void SetColor(TColor value) { SetValue(color_, value); }
  // 0..40.
  int Depth() const { return depth_; }
  void SetDepth(int value);
  TOWDShadowStyle Style() const { return style_; }
  void SetStyle(TOWDShadowStyle value) { SetValue(style_, value); }
  std::string GetSetStr() const override;
  void Assign(const Persistent* source) override;

 private:
  TColor color_ = clBtnShadow;
  int depth_ = 6;
  TOWDShadowStyle style_ = hssSolid;
};
