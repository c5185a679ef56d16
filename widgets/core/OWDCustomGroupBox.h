#pragma once

#include "widgets/core/OWD3DCaption.h"
#include "widgets/core/OWDCustomParentPanel.h"
#include "widgets/core/OWDFXCaption.h"

// Side and place of the caption: three values per side, start, centre, end.
enum TOWDGroupCaptionAlign : uint8_t {
  gcaTopLeft, gcaTopCenter, gcaTopRight, gcaLeftBottom, gcaLeftCenter, gcaLeftTop,
  gcaBottomLeft, gcaBottomCenter, gcaBottomRight, gcaRightTop, gcaRightCenter, gcaRightBottom,
};

// A parent panel framed by a line with its caption set into it, on any side.
class TOWDCustomGroupBox : public TOWDCustomParentPanel {
 public:
  explicit TOWDCustomGroupBox(QWidget* parent = nullptr);
  ~TOWDCustomGroupBox() override;

  bool ShowAccelChar() const { return showAccelChar_; }
  void SetShowAccelChar(bool on);
  TOWDGroupCaptionAlign Alignment() const { return alignment_; }
  void SetAlignment(TOWDGroupCaptionAlign v);
  int CaptionOffset() const { return captionOffset_; }
  void SetCaptionOffset(int v);
  ::Font& CaptionFont() { return captionFont_; }
  void SetCaptionFont(const ::Font& f) { captionFont_.Assign(&f); }
  bool CaptionParentFont() const { return captionParentFont_; }
  void SetCaptionParentFont(bool on);
  TOWD3DCaption& CaptionFont3D() { return captionFont3D_; }
  void SetCaptionFont3D(const TOWD3DCaption* v) { captionFont3D_.Assign(v); }
  bool CtlXPCaptionColor() const { return ctlXPCaptionColor_; }
  void SetCtlXPCaptionColor(bool on);
  // Thickness of the caption band.
  int CaptionExtent() const { return captionExtent_; }
  // Where the last paint drew the caption's text; empty without a caption.
  const Rect& CaptionRect() const { return captionRect_; }
  const TOWDFxCaption& RotatedCaption() const { return rotated_; }

  bool HasThemedLook() const override { return true; }
  // The frame is painted, never a window border.
  int RingWidth() const override { return 0; }
  QString ThemeClassName() const override { return "Button"; }
  void StateChanged(Persistent* sender = nullptr) override;
  void AlignControls(Rect r) override;

  // The band the caption is placed in and the rectangle the frame is drawn on.
  void CaptionGeometry(Rect& band, Rect& frame) const;

 protected:
  void Paint(Canvas& canvas) override;
  bool DialogChar(QChar c) override;
  void EnabledChanged() override;
  void FontChanged() override;
  void ParentFontChanged() override;
  void TextChanged() override;

 private:
  void MeasureCaption();
  void DrawFrame(Canvas& canvas, const Rect& r);
  // Caption font taken over from Font without clearing CaptionParentFont.
  void FollowFont();

  bool showAccelChar_ = true;
  TOWDGroupCaptionAlign alignment_ = gcaTopLeft;
  int captionOffset_ = 8;
  ::Font captionFont_;
  bool captionParentFont_ = true;
  TOWD3DCaption captionFont3D_;
  bool ctlXPCaptionColor_ = true;
  int captionExtent_ = 0;
  TOWDFxCaption rotated_;
  Rect captionRect_;
  bool internalFontChange_ = false;
};

// True when caption marks c with a single "&" ("&&" is a plain "&"), case-insensitively.
bool IsAccel(QChar c, const QString& caption);
