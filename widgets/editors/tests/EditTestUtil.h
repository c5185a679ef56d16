#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "InteractiveTestUtil.h"
#include "widgets/editors/OWDCustomEdit.h"

namespace edit_test {

// Opens what the tests need of the protected side.
class TestEdit : public TOWDCustomEdit {
 public:
  using TOWDCustomEdit::TOWDCustomEdit;
  using TOWDCustomEdit::SetEditOptions;
};

// A shown, active window with the edit under test at (10, 10) and another edit under it, both
// in the classic look and the given width, on the test clock.
struct EditWindow : interactive_test::ClockScope {
  QWidget window;
  TestEdit* edit = new TestEdit(&window);
  TOWDCustomEdit* other = new TOWDCustomEdit(&window);

  explicit EditWindow(int width) {
    window.resize(320, 120);
    edit->SetCtlXP(false);
    edit->SetBounds(10, 10, width, 21);
    other->SetCtlXP(false);
    other->SetBounds(10, 50, width, 21);
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
};

}  // namespace edit_test
