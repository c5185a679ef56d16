/*
 * Maps five property indexes onto the doubles of the underlying spin edit, rounding when read and
 * converting exactly when written, so both switches must keep the same numbering.
 */
#include "widgets/editors/OWDSpinEdit.h"

TOWDCustomSpinEdit::TOWDCustomSpinEdit(QWidget* parent) : TOWDCustomExtSpinEdit(parent) {
  BeginUpdate();
  SetAutoSize(true);
  SetAutoSelect(true);
  EndUpdate();
}

int TOWDCustomSpinEdit::GetSpinIntProp(int index) const {
  switch (index) {
    case 0: return MaskRoundToInt32(Step());
    case 1: return MaskRoundToInt32(PageSize());
    case 2: return MaskRoundToInt32(MinValue());
    case 3: return MaskRoundToInt32(MaxValue());
    case 4:
      // An integer reading of 3000000000 gives 2147483647 here, while a float reading of 2.5
      // rounds to the even 2.
      if (ValueKind() == vkInteger) return MaskToInt32(IntegerReading());
      return MaskRoundToInt32(FloatReading());
    default: return 0;
  }
}

void TOWDCustomSpinEdit::SetSpinFloatProp(int index, int value) {
  const double v = value;
  switch (index) {
    case 0: SetStep(v); break;
    case 1: SetPageSize(v); break;
    case 2: SetRangeValue(1, v); break;
    case 3: SetRangeValue(2, v); break;
    // Named with its class to reach the double setter; this class's int overload leads back here.
    case 4: TOWDCustomExtSpinEdit::SetValue(v); break;
    default: break;
  }
}

void TOWDCustomSpinEdit::ReadBorderStyle(const std::string& identifier) {
  TOWDBevel& bevel = Bevel();
  bevel.BeginUpdate();
  if (identifier == "bsSingle") {
    bevel.SetMode(bmWindows);
  } else {
    bevel.SetStandardStyle(lsNone);
    bevel.SetMode(bmStandard);
  }
  bevel.EndUpdate(true);
}
