#pragma once

#include <string>

#include "widgets/editors/OWDCustomExtSpinEdit.h"

// The spin edit with integer properties: LineSize, PageSize, MinValue, MaxValue and Value are
// indexes 0 to 4 of one integer getter and one setter over the stored doubles. Auto size and
// auto select are on.
class TOWDCustomSpinEdit : public TOWDCustomExtSpinEdit {
 public:
  explicit TOWDCustomSpinEdit(QWidget* parent = nullptr);

  // 0 Step, 1 PageSize, 2 MinValue, 3 MaxValue, each rounded to the nearest integer; 4 the
  // value in the text (never raises: "" and "-" read 0, an integer kind reads its leading
  // integer saturated to 32 bits, the other kinds round their reading). Others 0.
  int GetSpinIntProp(int index) const;
  // 0 Step, 1 PageSize, 2 MinValue and 3 MaxValue through the range setter, 4 SetValue.
  void SetSpinFloatProp(int index, int value);

  int LineSize() const { return GetSpinIntProp(0); }
  void SetLineSize(int value) { SetSpinFloatProp(0, value); }
  int Value() const { return GetSpinIntProp(4); }
  using TOWDCustomExtSpinEdit::SetValue;
  void SetValue(int value) { SetSpinFloatProp(4, value); }
  using TOWDCustomExtSpinEdit::SetMaxValue;
  using TOWDCustomExtSpinEdit::SetMinValue;
  void SetMinValue(int value) { SetSpinFloatProp(2, value); }
  void SetMaxValue(int value) { SetSpinFloatProp(3, value); }

  // The obsolete stored border style, by its identifier: "bsSingle" gives the Windows bevel,
  // any other the standard bevel with no style.
  void ReadBorderStyle(const std::string& identifier);
};

// The published spin edit.
class TOWDSpinEdit : public TOWDCustomSpinEdit {
 public:
  using TOWDCustomSpinEdit::TOWDCustomSpinEdit;
};
