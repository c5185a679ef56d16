#pragma once

#include <array>
#include <string>
#include <vector>

enum class NameGroup { Inputs, Frames, Logos, Audio, Outputs };

inline constexpr std::array<NameGroup, 5> kNameGroups = {NameGroup::Inputs, NameGroup::Frames, NameGroup::Logos,
                                                         NameGroup::Audio, NameGroup::Outputs};

// Names in a group: the logos end with the animated logo.
int NameCount(NameGroup group);

// The operator's names for inputs, frames, logos, audio and outputs, as Latin-1 bytes. The
// names in effect are edited live by the customization window; the kept copy is what its
// Cancel goes back to. Indexes are 1-based.
struct UserNames {
  UserNames();  // defaults in both copies

  const std::string& Name(NameGroup group, int i) const;
  const std::string& KeptName(NameGroup group, int i) const;
  void SetName(NameGroup group, int i, const std::string& text);
  // A settings file sets both copies.
  void SetBoth(NameGroup group, int i, const std::string& text);

  void Keep();     // names in effect -> kept copy
  void Restore();  // kept copy -> names in effect

  // Defaults into the names in effect of each flagged group; the kept copy stays.
  void ResetUserNames(bool inputs, bool frames, bool logos, bool audio, bool outputs);
  // Defaults into both copies, when no settings file was applied.
  void SetDefaultNamesInBothCopies();

 private:
  using Groups = std::array<std::vector<std::string>, kNameGroups.size()>;
  static std::string& At(Groups& groups, NameGroup group, int i);
  static const std::string& At(const Groups& groups, NameGroup group, int i);

  Groups current_;
  Groups kept_;
};

// Captions the windows show; a logo or frame memory that is empty shows as such. Indexes are
// 1-based; logo 9 is the animated logo.
std::string LogoMenuCaption(const UserNames& names, const std::array<bool, 9>& logoEmpty, int i);
std::string FrameMenuCaption(const UserNames& names, const std::array<bool, 4>& frameEmpty, int i);
std::string LogoEraseCaption(const UserNames& names, const std::array<bool, 9>& logoEmpty, int i);
std::string FrameEraseCaption(const UserNames& names, const std::array<bool, 4>& frameEmpty, int i);
std::string FrameInputKeyCaption(const UserNames& names, const std::array<bool, 4>& frameEmpty, int i);
std::string FadeFrameCaption(const UserNames& names, int i);
