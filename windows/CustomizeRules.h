#pragma once

// The customization window's rules without widgets: the layout of each section, the framed
// row, name edits into the names in effect, and what OK, Close and closing the window do.

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "windows/UserNames.h"

// What the window reaches of the main window.
class ICustomizeHost {
 public:
  virtual ~ICustomizeHost() = default;
  // Spreads the names in effect over every window (it refreshes this window too).
  virtual void ApplyUserNames() = 0;
  // The names in effect into the main window's input, frame and audio captions.
  virtual void ShowNameCaptions() = 0;
  // The status display's names: inputs 1..8, outputs 1..2.
  virtual void SetInputName(int input, const std::string& name) = 0;
  virtual void SetOutputName(int output, const std::string& name) = 0;
  virtual void ShowCurrentLogoNames() = 0;
};

enum class CloseAnswer { Yes, No, Cancel };

inline constexpr char kSaveChangesQuestion[] = "Do you want to save the changes ?";

struct CustomizeGroupPlace {
  bool shown = true;
  int panelTop = 0;
  int gridTop = 0;
  bool operator==(const CustomizeGroupPlace&) const = default;
};

struct CustomizeLayout {
  // By NameGroup: input, frame, logo, audio, output.
  std::array<CustomizeGroupPlace, kNameGroups.size()> groups{};
  int buttonsTop = 0;
  int windowHeight = 0;
  bool autoSize = false;
  const CustomizeGroupPlace& Group(NameGroup g) const { return groups[size_t(g)]; }
};

// The grid row of an entry framed in red: its group and row (0-based).
struct FramedRow {
  NameGroup group;
  int row;
  bool operator==(const FramedRow&) const = default;
};

class CustomizeRules {
 public:
  // Rows of each grid, and the rows ShowCustomize fills.
  static int GridRows(NameGroup group);
  static int FilledRows(NameGroup group);

  CustomizeRules(UserNames& names, ICustomizeHost& host);

  // The connected model's frame and logo groups (the model adaptation decides).
  void SetGroupsShown(bool frames, bool logos);
  bool FramesShown() const { return framesShown_; }
  bool LogosShown() const { return logosShown_; }

  // Lays the window out for a section: 0..7 one input, 8..11 one frame, 20..27 one audio
  // input, anything else every group. Refreshes the captions through the host.
  CustomizeLayout ShowCustomize(int section);
  // The layout alone, with nothing refreshed.
  CustomizeLayout LayoutFor(int section) const;
  int Section() const { return section_; }
  std::optional<FramedRow> Framed() const;

  // The working name of a cell (row 0-based).
  const std::string& Name(NameGroup group, int row) const { return names_.Name(group, row + 1); }
  // A typed name (UTF-16 from the control); an empty result when taken, else why not (the
  // text then stays as it was). Rows beyond the group are ignored.
  std::string EditName(NameGroup group, int row, const std::u16string& text);

  // BitBtn_ok: the window is to close with the names kept.
  void OkClick() { saved_ = true; }
  // The window asks to close: true when it closes.
  bool FormClose();

  // Asks the question with Yes, No and Cancel.
  std::function<CloseAnswer(const std::string& question)> Ask;
  // The layout to show after Cancel.
  std::function<void(const CustomizeLayout&)> OnLayout;

 private:
  void Commit();

  UserNames& names_;
  ICustomizeHost& host_;
  bool framesShown_ = true;
  bool logosShown_ = true;
  bool saved_ = false;
  int section_ = -1;
};
