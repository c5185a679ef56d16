#include <gtest/gtest.h>

#include <map>
#include <set>

#include "model/VarTable.h"

TEST(VarTable, Shape) {
  ASSERT_EQ(VarTable.size(), 289u);
  std::map<RegType, int> perType;
  std::map<int, int> perSaveKind;
  std::set<std::string_view> mnemonics;
  std::vector<int> differingReplyNames;
  int writable = 0;
  for (size_t row = 0; row < VarTable.size(); ++row) {
    const auto& r = VarTable[row];
    EXPECT_EQ(r.index, row);
    ++perType[r.type];
    ++perSaveKind[r.saveKind];
    writable += r.writable;
    EXPECT_TRUE(mnemonics.insert(r.mnemonic).second) << "duplicate mnemonic at row " << row;
    if (r.replyName != r.mnemonic) differingReplyNames.push_back(int(row));
    EXPECT_LE(r.min, r.max) << row;
  }
  EXPECT_EQ(perType[RegType::C], 217);
  EXPECT_EQ(perType[RegType::B], 47);
  EXPECT_EQ(perType[RegType::C8], 14);
  EXPECT_EQ(perType[RegType::B8], 5);
  EXPECT_EQ(perType[RegType::OCTET], 4);
  EXPECT_EQ(perType[RegType::PORT], 1);
  EXPECT_EQ(perType[RegType::TEXT], 1);
  EXPECT_EQ(perSaveKind[SAVE_ONCE], 37);
  EXPECT_EQ(perSaveKind[SAVE_PER_CHANNEL], 11);
  EXPECT_EQ(perSaveKind[SAVE_NONE], 241);
  EXPECT_EQ(writable, 190);
  EXPECT_EQ(differingReplyNames, (std::vector<int>{0, 1, 2, 8, 9}));
  EXPECT_EQ(kChannelRegisterCount, 19);
}

TEST(VarTable, RowsTheProtocolReliesOn) {
  EXPECT_EQ(VarTable[VAR_DEV].mnemonic, "?");
  EXPECT_EQ(VarTable[VAR_DEV].replyName, "DEV");
  EXPECT_EQ(VarTable[9].mnemonic, "X\r");
  EXPECT_EQ(VarTable[9].replyName, VarTable[8].replyName);
  EXPECT_EQ(VarTable[57].mnemonic, "HP");
  EXPECT_EQ(VarTable[77].mnemonic, "hp");
  EXPECT_EQ(VarTable[VAR_PCHAN].mnemonic, "PC");
  EXPECT_EQ(VarTable[VAR_PADIP].mnemonic, "na");
  EXPECT_EQ(VarTable[VAR_QUERYALL].mnemonic, "#");
  EXPECT_EQ(ConstantVarRanges[57].Max, 255u);
  EXPECT_EQ(ConstantVarRanges[68].Min, 10u);
  EXPECT_EQ(ConstantVarRanges[VAR_NETMASK].Max, 24u);
  // Logo positions are kept per channel although they are not saved per channel.
  EXPECT_EQ(VarTable[151].type, RegType::C8);
  EXPECT_EQ(VarTable[151].saveKind, SAVE_NONE);
}
