#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class QImage;
class QPainter;

// The small preview that plays the chosen opening and closing animations from a strip of
// 64 x 64 frames, one step every 25 ms, the closing half first.
class EffectAnimation {
 public:
  static constexpr int kFrames = 795;      // in the strip
  static constexpr int kFrameSize = 64;
  static constexpr int kLastStep = 32;     // each half shows frames 0..32
  static constexpr int kAnimations = 16;

  // Which frame of the run: the base alone, base + step or base - step.
  enum Sign : int8_t { kBase = 0, kUp = 1, kDown = -1 };
  struct Half {
    std::array<Sign, kAnimations> sign;
    std::array<int16_t, kAnimations> baseA;  // effect types other than 4 and 5
    std::array<int16_t, kAnimations> baseB;  // effect types 4 and 5
  };
  static const Half Opening;
  static const Half Closing;

  // AnimEffectType, AnimOpenIndex, AnimCloseIndex, from the effect panel.
  void SetAnimation(uint8_t type, uint8_t openIndex, uint8_t closeIndex);
  // DrawEffectAnimationFrame: the strip frame of this step (none: an empty picture), then the
  // next step.
  std::optional<int> Step();
  bool Opening_() const { return opening_; }
  int Frame() const { return frame_; }

  // The frame a half shows at a step; none for an animation number above 15.
  static std::optional<int> FrameIndex(bool opening, uint8_t type, uint8_t animation, int step);

  // The strip the program draws itself: each run the tables play shows a small picture coming in
  // or going out as the animation's caption says; set B in another colour.
  static QImage DrawStrip();
  // One frame of that strip, drawn alone (white beyond the strip): the program draws a frame
  // when it is first shown rather than the whole strip at start-up.
  static QImage DrawFrame(int frame);
  // The same frame painted on `p`, in the frame's own pixels: scaled, at any ratio.
  static void PaintFrame(QPainter& p, int frame);
  // The strip of "AnimationEffects.bmp": none when the file is missing, unreadable or holds
  // fewer than kFrames frames in its row.
  static std::optional<QImage> LoadStrip(const std::string& file);

 private:
  uint8_t type_ = 0, open_ = 0, close_ = 0;
  bool opening_ = false;  // AnimOpening
  int frame_ = 0;         // AnimFrame
};
