/*
 * Checks that the editor window carries out the rules' layout and passes edits and button clicks
 * on to them. Cell edits are made through the grid items and reach the names at once; the buttons
 * then close the window or leave it open, depending on the answer to the question. Messages and
 * questions go to the fixture instead of to dialogs, so nothing waits for a user.
 */
#include "windows/CustomizeWindow.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "windows/tests/FakeCustomizeHost.h"

namespace {

struct CustomizeWindowFixture : ::testing::Test {
  UserNames names;
  FakeCustomizeHost host;
  TForm_Customize window{names, host};
  QStringList messages;
  int asked = 0;
  CloseAnswer answer = CloseAnswer::Cancel;

  void SetUp() override {
    window.ShowMessage = [this](const QString& text) { messages << text; };
    window.Rules().Ask = [this](const std::string&) {
      ++asked;
      return answer;
    };
  }
};

TEST_F(CustomizeWindowFixture, NamesAndDefaultColumn) {
  EXPECT_EQ(window.objectName(), "TForm_Customize");
  EXPECT_EQ(window.windowTitle(), "Customize");
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  for (const char* name : {"StringGrid_Input", "StringGrid_Frame", "StringGrid_Logo", "StringGrid_Audio",
                           "StringGrid_Output", "Panel_Frame", "Panel_logo", "BitBtn_ok", "BitBtn_close"})
    EXPECT_NE(window.findChild<QWidget*>(name), nullptr) << name;
  EXPECT_EQ(window.StringGrid_Input->rowCount(), 12);
  EXPECT_EQ(window.StringGrid_Audio->rowCount(), 12);
  // The ninth logo row has a caption of its own instead of a number.
  EXPECT_EQ(window.StringGrid_Logo->item(8, 0)->text(), "Animated Logo");
  EXPECT_EQ(window.StringGrid_Audio->item(2, 0)->text(), "Audio 3");
  EXPECT_EQ(window.StringGrid_Output->item(1, 0)->text(), "Output 2");
}

TEST_F(CustomizeWindowFixture, SingleGroupLayouts) {
  window.ShowCustomize(9);
  EXPECT_EQ(window.Panel_Frame->y(), 0);
  EXPECT_EQ(window.StringGrid_Frame->y(), 15);
  EXPECT_EQ(window.BitBtn_ok->y(), 88);
  EXPECT_EQ(window.height(), 140);
  EXPECT_TRUE(window.StringGrid_Input->isHidden());
  EXPECT_EQ(window.StringGrid_Frame->item(1, 1)->text(), "Frame 2");

  window.ShowCustomize(-1);
  EXPECT_EQ(window.BitBtn_ok->y(), 611);
  // This makes 640, not the 670 the rules give for this section: with autoSize set, the content
  // decides the height.
  EXPECT_EQ(window.height(), 611 + 25 + 4);  // sized to its content
  EXPECT_FALSE(window.StringGrid_Logo->isHidden());
}

TEST_F(CustomizeWindowFixture, ModelLayoutSetsHeightsAndGroups) {
  // The two flags hide the frames and the logos; 70 and 18 become the heights of the input and
  // output grids. It comes before ShowCustomize, which must respect both.
  window.ApplyModelLayout(false, false, 70, 0, 139, 18);
  window.ShowCustomize(-1);
  EXPECT_EQ(window.StringGrid_Input->height(), 70);
  EXPECT_EQ(window.StringGrid_Output->height(), 18);
  EXPECT_TRUE(window.Panel_Frame->isHidden());
  EXPECT_TRUE(window.StringGrid_Logo->isHidden());
}

TEST_F(CustomizeWindowFixture, EditThenOkAppliesWithoutAQuestion) {
  window.ShowCustomize(1);
  window.show();
  // Changing the item's text stands for a finished cell edit: row 1 in the names column is name 2.
  window.StringGrid_Input->item(1, 1)->setText("Camera");
  EXPECT_EQ(names.Name(NameGroup::Inputs, 2), "Camera");
  window.BitBtn_ok->click();
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(host.applied, 1);
  EXPECT_EQ(names.KeptName(NameGroup::Inputs, 2), "Camera");
  EXPECT_TRUE(window.isHidden());
}

TEST_F(CustomizeWindowFixture, RefusedNameKeepsTheOldText) {
  window.StringGrid_Logo->item(0, 1)->setText(QString::fromUtf8("Two\nlines"));
  EXPECT_EQ(window.StringGrid_Logo->item(0, 1)->text(), "Logo 1");
  EXPECT_EQ(names.Name(NameGroup::Logos, 1), "Logo 1");
  // Putting the old text back changes the cell once more, and that must not bring a second
  // message.
  EXPECT_EQ(messages.size(), 1);
}

TEST_F(CustomizeWindowFixture, CancelStaysOpenOnTheFirstInput) {
  window.ShowCustomize(22);
  window.show();
  // Audio row 2 is name 3.
  window.StringGrid_Audio->item(2, 1)->setText("Mics");
  answer = CloseAnswer::Cancel;
  window.BitBtn_close->click();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(names.Name(NameGroup::Audio, 3), "Audio 3");
  // The single-group height: after Cancel the window shows the inputs instead of the audio names.
  EXPECT_EQ(window.height(), 208);
  EXPECT_FALSE(window.StringGrid_Input->isHidden());
  // With Cancel still set the window would refuse to close.
  answer = CloseAnswer::No;
  window.close();
  EXPECT_TRUE(window.isHidden());
}

}  // namespace
