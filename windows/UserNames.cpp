/*
 * Holds the user's names by group in two copies and builds menu captions from them. Edits and
 * captions use the current copy; Keep saves it to the kept copy and Restore brings that back. The
 * constructor must size both copies before it fills in defaults, because writing a default does
 * not grow a list. Numbers count from 1, and one outside its range throws std::out_of_range.
 */
#include "windows/UserNames.h"

#include <stdexcept>

namespace {

// The program's texts are Latin-1 bytes: "\xB0" is the degree sign as one byte, as the
// files and the controls expect it.
constexpr const char* kNumberSign = "n\xB0";

// The enumerator's value is the position in both copies and in the flag array of ResetUserNames,
// so that array has to follow the enum's order.
size_t Index(NameGroup group) { return static_cast<size_t>(group); }

// Defaults of a group; inputs and audio 9..12 have none and keep their names.
void SetDefaults(std::vector<std::string>& names, NameGroup group) {
  // Needs at least count names already in the vector, since operator[] does not check. "Frame "
  // with 4 writes "Frame 1" to "Frame 4" at positions 0 to 3.
  auto numbered = [&](const char* prefix, int count) {
    for (int i = 1; i <= count; ++i) names[size_t(i - 1)] = prefix + std::to_string(i);
  };
  switch (group) {
    case NameGroup::Inputs:
      numbered("Input ", 8);
      break;
    case NameGroup::Frames:
      numbered("Frame ", 4);
      break;
    case NameGroup::Logos:
      numbered("Logo ", 8);
      names[8] = "Animated Logo";
      break;
    case NameGroup::Audio:
      numbered("Audio ", 8);
      break;
    case NameGroup::Outputs:
      numbered("Output ", 2);
      break;
  }
}

bool EmptyAt(const auto& flags, int i) {
  // Checked before the subtraction, because 0 would otherwise turn into a huge unsigned index.
  if (i < 1 || size_t(i) > flags.size()) throw std::out_of_range("memory number out of range");
  return flags[size_t(i - 1)];
}

}  // namespace

int NameCount(NameGroup group) {
  switch (group) {
    case NameGroup::Inputs:
      return 12;
    case NameGroup::Frames:
      return 4;
    case NameGroup::Logos:
      return 9;
    case NameGroup::Audio:
      return 12;
    case NameGroup::Outputs:
      return 2;
  }
  throw std::out_of_range("unknown name group");
}

UserNames::UserNames() {
  for (NameGroup group : kNameGroups) current_[Index(group)].resize(size_t(NameCount(group)));
  // Copied after the resize so that the kept lists have the same lengths.
  kept_ = current_;
  SetDefaultNamesInBothCopies();
}

std::string& UserNames::At(Groups& groups, NameGroup group, int i) {
  if (i < 1) throw std::out_of_range("name index out of range");
  // The inner at() guards the upper end: frame 5 asks for position 4 of 4 and throws.
  return groups.at(Index(group)).at(size_t(i - 1));
}

const std::string& UserNames::At(const Groups& groups, NameGroup group, int i) {
  if (i < 1) throw std::out_of_range("name index out of range");
  return groups.at(Index(group)).at(size_t(i - 1));
}

const std::string& UserNames::Name(NameGroup group, int i) const { return At(current_, group, i); }
const std::string& UserNames::KeptName(NameGroup group, int i) const { return At(kept_, group, i); }

void UserNames::SetName(NameGroup group, int i, const std::string& text) { At(current_, group, i) = text; }

// A name set here survives Restore, unlike one set through SetName.
void UserNames::SetBoth(NameGroup group, int i, const std::string& text) {
  At(current_, group, i) = text;
  At(kept_, group, i) = text;
}

void UserNames::Keep() { kept_ = current_; }
void UserNames::Restore() { current_ = kept_; }

// Changes the current copy alone, so Restore can still bring back the kept names until Keep is
// called.
void UserNames::ResetUserNames(bool inputs, bool frames, bool logos, bool audio, bool outputs) {
  const bool flags[] = {inputs, frames, logos, audio, outputs};
  for (NameGroup group : kNameGroups)
    if (flags[Index(group)]) SetDefaults(current_[Index(group)], group);
}

void UserNames::SetDefaultNamesInBothCopies() {
  // Each copy on its own: inputs and audio 9..12 keep what that copy had.
  for (NameGroup group : kNameGroups) {
    SetDefaults(current_[Index(group)], group);
    SetDefaults(kept_[Index(group)], group);
  }
}

std::string LogoMenuCaption(const UserNames& names, const std::array<bool, 9>& logoEmpty, int i) {
  return EmptyAt(logoEmpty, i) ? "Empty" : names.Name(NameGroup::Logos, i);
}

std::string FrameMenuCaption(const UserNames& names, const std::array<bool, 4>& frameEmpty, int i) {
  return EmptyAt(frameEmpty, i) ? "Empty" : names.Name(NameGroup::Frames, i);
}

std::string LogoEraseCaption(const UserNames& names, const std::array<bool, 9>& logoEmpty, int i) {
  // Logo 9 is the animated one and is captioned without a number. An empty logo 3 ends in "3
  // (Empty)".
  const std::string what = i == 9 ? "Erase animated logo" : "Erase logo " + std::string(kNumberSign) + std::to_string(i);
  return what + " (" + LogoMenuCaption(names, logoEmpty, i) + ")";
}

std::string FrameEraseCaption(const UserNames& names, const std::array<bool, 4>& frameEmpty, int i) {
  return "Erase frame " + std::string(kNumberSign) + std::to_string(i) + " (" + FrameMenuCaption(names, frameEmpty, i) +
         ")";
}

// An empty frame shows its number here, such as "Frame 2", and not "Empty" as in the menu.
std::string FrameInputKeyCaption(const UserNames& names, const std::array<bool, 4>& frameEmpty, int i) {
  return EmptyAt(frameEmpty, i) ? "Frame " + std::to_string(i) : names.Name(NameGroup::Frames, i);
}

// Takes no empty flags, so the name appears whether or not the frame is stored.
std::string FadeFrameCaption(const UserNames& names, int i) {
  return "Fade frame " + std::string(kNumberSign) + std::to_string(i) + " (" + names.Name(NameGroup::Frames, i) + ")";
}
