#pragma once

#include <QToolButton>
#include <QWidget>
#include <array>
#include <functional>

#include "mainwindow/InkKey.h"
#include "mainwindow/Tally.h"

struct ModelLayout;

// A key with its glyph above its caption, placed as a speed button places them: the glyph
// Margin pixels below the face's inner top (a negative margin centres glyph and caption
// together), the caption Spacing pixels below the glyph, both centred across.
class GlyphAboveCaptionButton : public InkKey {
 public:
  explicit GlyphAboveCaptionButton(QWidget* parent = nullptr);
  int Margin() const { return margin_; }
  void SetMargin(int margin);
  int Spacing() const { return spacing_; }
  void SetSpacing(int spacing);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int margin_ = -1;
  int spacing_ = 4;
};

// The input keys of the main window: Black, the twelve inputs, the two freeze keys and the
// two Switch keys. It shows the faces it is given and reports clicks; it decides nothing.
class InputPanel : public QWidget {
 public:
  // Keys by number: 0 Black, 1..12 the inputs, then the freeze keys and the Switch keys.
  static constexpr int kBlack = 0;
  static constexpr int kFreezeMain = InputTally::kInputButtons + 1;
  static constexpr int kFreezePreview = InputTally::kInputButtons + 2;
  static constexpr int kSwitchMain = InputTally::kInputButtons + 3;
  static constexpr int kSwitchPreview = InputTally::kInputButtons + 4;
  static constexpr int kKeys = InputTally::kInputButtons + 5;

  explicit InputPanel(QWidget* parent = nullptr);

  void ShowFace(int key, const ButtonFace& face);
  // The face shown last on a key.
  const ButtonFace& Face(int key) const;
  InkKey* Key(int key) const;

  // Visibility and placement of the keys for the connected model.
  void ApplyLayout(const ModelLayout& layout);
  // Start-up: the eight input keys show their glyph at the top with the caption against it.
  void SetInputButtonLayout();

  // SpeedButton_input0 (Black) .. SpeedButton_input12.
  std::array<InkKey*, InputTally::kInputButtons + 1> SpeedButton_input{};
  InkKey* BitBtn_Freeze_main = nullptr;
  InkKey* BitBtn_Freeze_preview = nullptr;
  InkKey* SpeedButton_pippop_main = nullptr;
  InkKey* SpeedButton_pippop_preview = nullptr;

  // BitBtn_Input_1..8 under the input keys: the logo display of each input ("ON"/"OFF").
  std::array<InkKey*, InputTally::kVideoInputs + 1> BitBtn_Input{};
  void ShowLogoDisplay(int input, const std::string& caption, uint32_t color);

  std::function<void(int key)> OnKeyClicked;
  std::function<void(int input)> OnLogoDisplayClicked;
  std::function<void()> OnSwitchClicked;

 private:
  // The bus keys' widths are laid out for narrow captions; wider fonts widen them.
  int BusKeyWidth(int designWidth) const;
  int SwitchLeft() const;

  std::array<ButtonFace, kKeys> faces_{};
  int busKeyWidth_ = 0;
};
