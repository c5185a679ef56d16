#include "windows/CustomizeRules.h"

namespace {

constexpr int kFullButtonsTop = 611;
constexpr int kFullHeight = 670;
// Panel and grid tops of the full layout, by group.
constexpr std::array<CustomizeGroupPlace, 5> kFullPlaces = {{
    {true, 0, 15},
    {true, 152, 167},
    {true, 236, 251},
    {true, 405, 420},
    {true, 558, 573},
}};

bool Between(int v, int low, int high) { return v >= low && v <= high; }

}  // namespace

int CustomizeRules::GridRows(NameGroup group) { return NameCount(group); }

int CustomizeRules::FilledRows(NameGroup group) {
  return group == NameGroup::Inputs || group == NameGroup::Audio ? 8 : NameCount(group);
}

CustomizeRules::CustomizeRules(UserNames& names, ICustomizeHost& host) : names_(names), host_(host) {}

void CustomizeRules::SetGroupsShown(bool frames, bool logos) {
  framesShown_ = frames;
  logosShown_ = logos;
}

CustomizeLayout CustomizeRules::ShowCustomize(int section) {
  saved_ = false;
  section_ = section;
  const CustomizeLayout l = LayoutFor(section);
  host_.ShowNameCaptions();
  for (int i = 1; i <= 8; ++i) host_.SetInputName(i, names_.Name(NameGroup::Inputs, i));
  for (int i = 1; i <= 2; ++i) host_.SetOutputName(i, names_.Name(NameGroup::Outputs, i));
  host_.ShowCurrentLogoNames();
  return l;
}

CustomizeLayout CustomizeRules::LayoutFor(int section) const {
  CustomizeLayout l;
  l.groups = kFullPlaces;
  l.groups[size_t(NameGroup::Frames)].shown = framesShown_;
  l.groups[size_t(NameGroup::Logos)].shown = logosShown_;
  l.buttonsTop = kFullButtonsTop;
  l.windowHeight = kFullHeight;
  l.autoSize = true;
  auto alone = [&](NameGroup shown) {
    l.autoSize = false;
    l.groups[size_t(NameGroup::Frames)].shown = false;
    if (shown != NameGroup::Inputs) l.groups[size_t(NameGroup::Inputs)].shown = false;
    if (shown != NameGroup::Inputs) l.groups[size_t(shown)] = {true, 0, 15};
  };
  if (Between(section, 0, 7)) {
    alone(NameGroup::Inputs);
    l.buttonsTop = 156;
    l.windowHeight = 208;
  } else if (Between(section, 8, 11)) {
    alone(NameGroup::Frames);
    l.buttonsTop = 88;
    l.windowHeight = 140;
  } else if (Between(section, 20, 27)) {
    alone(NameGroup::Audio);
    l.buttonsTop = 156;
    l.windowHeight = 208;
  }
  return l;
}

std::optional<FramedRow> CustomizeRules::Framed() const {
  if (Between(section_, 0, 7)) return FramedRow{NameGroup::Inputs, section_};
  if (Between(section_, 8, 11)) return FramedRow{NameGroup::Frames, section_ - 8};
  if (Between(section_, 20, 27)) return FramedRow{NameGroup::Audio, section_ - 20};
  return std::nullopt;
}

std::string CustomizeRules::EditName(NameGroup group, int row, const std::u16string& text) {
  if (row < 0 || row >= NameCount(group)) return {};
  std::string bytes;
  for (char16_t c : text) {
    if (c == u'\r' || c == u'\n') return "A name is one line: line breaks are not allowed.";
    if (c > 0xFF) return "A name holds only Latin-1 characters (Western European letters and signs).";
    bytes.push_back(char(c));
  }
  names_.SetName(group, row + 1, bytes);
  return {};
}

void CustomizeRules::Commit() {
  names_.Keep();
  host_.ApplyUserNames();
}

bool CustomizeRules::FormClose() {
  if (saved_) {
    Commit();
    saved_ = false;
    return true;
  }
  const CloseAnswer answer = Ask ? Ask(kSaveChangesQuestion) : CloseAnswer::Cancel;
  switch (answer) {
    case CloseAnswer::Yes:
      Commit();
      return true;
    case CloseAnswer::No:
      names_.Restore();
      return true;
    case CloseAnswer::Cancel:
      break;
  }
  names_.Restore();
  const CustomizeLayout layout = ShowCustomize(0);
  if (OnLayout) OnLayout(layout);
  return false;
}
