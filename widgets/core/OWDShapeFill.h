#pragma once

#include <QPoint>
#include <cstdint>
#include <optional>
#include <string>

#include "widgets/core/Bitmap.h"
#include "widgets/core/Canvas.h"
#include "widgets/core/OWDGradient.h"
#include "widgets/core/OWDObject.h"

class QWidget;

// A provider of backgrounds for transparent controls.
class IOWDBackground {
 public:
  virtual ~IOWDBackground() = default;
  virtual Bitmap* GetBackgroundBitmap() = 0;
  virtual bool HasBackgroundProvider() = 0;
  virtual bool DrawParentBackground(Canvas& canvas, const Rect& r, unsigned flags, QPoint offset) = 0;
  virtual bool IsTransparent() = 0;
  virtual bool GetBackgroundOffset(QPoint& offset) = 0;
  // A copy of the colour table of the provider's picture: the caller owns it, and it keeps
  // the colours of the moment it was asked. None for a picture without a table.
  virtual std::optional<Palette> GetBackgroundPalette() = 0;
  virtual void RefreshBackground() = 0;
  virtual QWidget* GetControl(int index) = 0;
  virtual int GetControlCount() = 0;
};

enum TOWDFillStyle : uint8_t { sfNone, sfBrushBitmap, sfBrush, sfBitmap, sfBitmapList, sfGradient };
enum TOWDTileMode : uint8_t { tmNone, tmCenter, tmStretch, tmTile };

// What fills a shape: a bitmap, a brush bitmap, a brush, a gradient or a list bitmap.
class TOWDShapeFill : public TOWDObject {
 public:
  explicit TOWDShapeFill(Persistent* owner = nullptr);

  ::Bitmap& Bitmap() { return bitmap_; }
  void SetBitmap(const ::Bitmap* bitmap) { bitmap_.Assign(bitmap); }
  TOWDGradient& Gradient() { return gradient_; }
  void SetGradient(const TOWDGradient* gradient) { gradient_.Assign(gradient); }
  // The picture of sfBitmapList, given by the owning control.
  ::Bitmap& ListBitmap() { return listBitmap_; }
  void SetListBitmap(const ::Bitmap* bitmap) { listBitmap_.Assign(bitmap); }
  TOWDFillStyle Style() const { return style_; }
  void SetStyle(TOWDFillStyle v) { SetValue(style_, v); }
  TOWDTileMode TileMode() const { return tileMode_; }
  void SetTileMode(TOWDTileMode v) { SetValue(tileMode_, v); }

  bool IsEmpty() const;
  std::optional<Palette> GetPalette() const;

  void Assign(const Persistent* source) override;
  std::string GetSetStr() const override;

 protected:
  ::Bitmap bitmap_;
  TOWDGradient gradient_;
  TOWDFillStyle style_ = sfBrush;
  TOWDTileMode tileMode_ = tmTile;
  ::Bitmap listBitmap_;
};
