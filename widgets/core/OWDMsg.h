#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "widgets/core/Canvas.h"
#include "widgets/core/Control.h"
#include "widgets/core/OWD3DCaption.h"
#include "widgets/core/OWDButtonBase.h"
#include "widgets/core/OWDContainerComponent.h"
#include "widgets/core/OWDGlyphTextLayout.h"
#include "widgets/core/OWDGraph.h"

class TOWDWaveList;
class TOWDForm;

enum TMsgDlgType : uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : uint8_t { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };

// A set of the table's buttons.
class TMsgDlgButtons {
 public:
  constexpr TMsgDlgButtons() = default;
  constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons) {
    for (TMsgDlgBtn b : buttons) bits_ |= uint16_t(1u << b);
  }
  constexpr bool Contains(TMsgDlgBtn b) const { return bits_ & (1u << b); }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr int Count() const {
    int n = 0;
    for (uint16_t v = bits_; v; v &= uint16_t(v - 1)) ++n;
    return n;
  }
  constexpr bool operator==(const TMsgDlgButtons&) const = default;

 private:
  uint16_t bits_ = 0;
};

struct TOWDMsgButtonRow {
  TMsgDlgBtn button;
  const char* name;   // the button's objectName
  const char* title;  // default title
  int modalResult;    // 0: the button does not close the box
};
inline constexpr int kMsgButtonCount = 11;
// In creation order, left to right; row i takes line i of ButtonTitles and Hints.
inline constexpr std::array<TOWDMsgButtonRow, kMsgButtonCount> kMsgButtons{{
    {mbYes, "mbYes", "&Yes", 6},
    {mbNo, "mbNo", "&No", 7},
    {mbOK, "mbOK", "OK", 1},
    {mbCancel, "mbCancel", "Cancel", 2},
    {mbAbort, "mbAbort", "Abort", 3},
    {mbRetry, "mbRetry", "&Retry", 4},
    {mbIgnore, "mbIgnore", "&Ignore", 5},
    {mbAll, "mbAll", "&All", 8},
    {mbNoToAll, "mbNoToAll", "N&o to All", 9},
    {mbYesToAll, "mbYesToAll", "Yes to &All", 10},
    {mbHelp, "mbHelp", "&Help", 0},
}};
// The Hints line that becomes the message's hint.
inline constexpr int kMessageHintLine = 11;

// The icon of each dialog type: Qt's standard message-box icons (QStyle::StandardPixmap);
// -1 for none.
inline constexpr std::array<int, 5> kMsgIcons{{
    10,  // mtWarning: SP_MessageBoxWarning
    11,  // mtError: SP_MessageBoxCritical
    9,   // mtInformation: SP_MessageBoxInformation
    12,  // mtConfirmation: SP_MessageBoxQuestion
    -1,  // mtCustom
}};
inline constexpr int kMsgIconSize = 32;

// One format argument.
using TOWDFormatArg = std::variant<int64_t, double, QString>;
// The framework's Format: %[index:][-][width][.precision]type with the types d u x p (integers),
// e f g n m (floating) and s (strings), * for a width or precision taken from the arguments,
// %% for a percent sign. A missing or mismatched argument or a bad directive raises EOWDError.
QString OWDFormat(const QString& format, const std::vector<TOWDFormatArg>& args);

// What the box's size depends on.
struct TOWDMsgBoxMeasures {
  int labelWidth = 0, labelHeight = 0;  // the auto-sized message label
  int offsetX = 0;                      // the label layout's OffsetX, after the box's own offset
  int buttons = 0;                      // how many buttons are shown
  bool checkBox = false;                // the "Don't show again" box is shown
  int checkBoxWidth = 0, checkBoxHeight = 0;
  int showAgainOffsetX = 0, showAgainOffsetY = 0;
  int boxWidth = 0, boxHeight = 0;      // fixed sizes; 0: none
  int captionHeight = 19;               // SM_CYCAPTION
};
// The box's geometry: the outer size, the button panel and where each control sits in it.
struct TOWDMsgBoxGeometry {
  int width = 0, height = 0;  // outer size of the form
  int panelTop = 0, panelHeight = 0;
  int checkBoxLeft = 0, checkBoxTop = 0;
  std::vector<int> buttonLefts;  // in the button panel
  static constexpr int kButtonTop = 10, kButtonWidth = 75;
};
TOWDMsgBoxGeometry OWDMessageBoxGeometry(const TOWDMsgBoxMeasures& m);

// The old "ButtonStyle" identifier: "nbsAutoDetect" and "nbsWin40" give ubsWin40, "nbsWin31"
// ubsWin31; nullopt for anything else.
std::optional<TOWDUserButtonStyle> OWDReadMsgButtonStyle(std::string_view identifier);

// A styled modal message box built from the library's controls each time it is shown.
class TOWDMessageBoxDlg : public TOWDContainerComponent {
 public:
  explicit TOWDMessageBoxDlg(Component* owner = nullptr);
  ~TOWDMessageBoxDlg() override;

  TMsgDlgType DlgType = mtCustom;
  TMsgDlgButtons Buttons{mbOK};
  QStringList ButtonTitles;
  QStringList Hints;
  QString CaptionTitle;
  TAlignment CaptionAlignment = taLeftJustify;
  ::Font& CaptionFont() { return captionFont_; }
  void SetCaptionFont(const ::Font& f) { captionFont_.Assign(&f); }
  ::Font& MessageFont() { return messageFont_; }
  void SetMessageFont(const ::Font& f) { messageFont_.Assign(&f); }
  ::Font& ButtonFont() { return buttonFont_; }
  void SetButtonFont(const ::Font& f) { buttonFont_.Assign(&f); }
  TOWD3DCaption& CaptionFont3D() { return captionFont3D_; }
  void SetCaptionFont3D(const TOWD3DCaption* c) { captionFont3D_.Assign(c); }
  TOWD3DCaption& MessageFont3D() { return messageFont3D_; }
  void SetMessageFont3D(const TOWD3DCaption* c) { messageFont3D_.Assign(c); }
  TOWDGlyphTextLayout& MessageAlignment() { return messageAlignment_; }
  void SetMessageAlignment(const TOWDGlyphTextLayout* l) { messageAlignment_.Assign(l); }
  int Colors = 32;
  bool CaptionFill = false;
  TColor Color = clBtnFace;
  TOWDUserButtonStyle ButtonsStyle = ubsWin40;
  bool CtlXP = true;
  bool ShowHints = false;
  bool CustomGlyph = false;
  TOWDCustomImageList* CustomGlyphImageList() const { return customGlyphList_; }
  void SetCustomGlyphImageList(TOWDCustomImageList* list);
  // Negative values are ignored.
  int CustomGlyphListIndex() const { return customGlyphListIndex_; }
  void SetCustomGlyphListIndex(int v);
  int CustomGlyphImageIndex() const { return customGlyphImageIndex_; }
  void SetCustomGlyphImageIndex(int v);
  TOWDDlgPosition Position = bpCenter;
  TOWDDlgPosRel RelatePos = brScreen;
  int BoxLeft = 0, BoxTop = 0;
  int BoxWidth = 0, BoxHeight = 0;
  bool PlayWave = false;
  TOWDWaveList* WaveList() const { return waveList_; }
  void SetWaveList(TOWDWaveList* list);
  int WaveIndex() const { return waveIndex_; }
  void SetWaveIndex(int v);
  bool ShowAgainBox = false;
  bool ShowAgain = true;
  int ShowAgainOffsetX = 0, ShowAgainOffsetY = 0;
  // Called with the built form as Sender just before it shows.
  NotifyEvent OnCustomize;
  NotifyEvent OnHelpClick;

  // Shows the box with the default caption, no format arguments and the first button as
  // default; answers the modal result. helpCtx is not used.
  int Execute(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons, int helpCtx = 0);
  // The builder behind Execute: an empty caption, no arguments, an empty set of buttons and
  // no type take their defaults.
  int ExecuteBox(const QString& caption, const QString& msg, const std::optional<std::vector<TOWDFormatArg>>& args,
                 TMsgDlgButtons buttons, std::optional<TMsgDlgType> dlgType, int defaultButton);

 protected:
  void Notification(Component* component, Operation operation) override;

 private:
  ::Font captionFont_, messageFont_, buttonFont_;
  TOWD3DCaption captionFont3D_, messageFont3D_;
  TOWDGlyphTextLayout messageAlignment_;
  TOWDCustomImageList* customGlyphList_ = nullptr;
  int customGlyphListIndex_ = 0, customGlyphImageIndex_ = 0;
  TOWDChangeLink customGlyphLink_;
  TOWDWaveList* waveList_ = nullptr;
  int waveIndex_ = 0;
  TOWDChangeLink waveLink_;
};
