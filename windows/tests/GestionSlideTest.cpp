/*
 * Checks the sliding page control of the settings window, from the button strip to the pages it
 * moves in and out. A tab widget is handed over, its sheets become pages and its tabs become
 * buttons; a click, a swipe or a set index then starts a slide that advances only when a test
 * fires the timer. Positions and change counts are therefore read after the slide has been run to
 * its end. The strip is laid out in steps of its own, which the tests repeat until none is left.
 */
#include "windows/GestionSlide.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QFrame>
#include <QMouseEvent>
#include <QTabWidget>

#include "common/ManualTimer.h"

namespace {

// The order sets each page's index and button tag, and the names are reused to find the buttons,
// as in SpeedButtonOf_TabSheet_Image.
const char* const kSheets[] = {"TabSheet_Setting", "TabSheet_Output", "TabSheet_Image",
                               "TabSheet_LogoFrame", "TabSheet_Audio", "TabSheet_transition"};
// The doubled ampersand shows as a single one; a lone one would mark a shortcut key. The buttons
// take the text over unchanged.
const char* const kCaptions[] = {"Inputs Settings", "Outputs", "Image", "Logos && Frames", "Audio", "Transitions"};

struct SettingsFixture : ::testing::Test {
  // Borrowed pointers: each timer is handed to the settings window's side on creation, so they are
  // good only while settings lives.
  std::vector<ManualTimer*> timers;
  std::unique_ptr<TForm_Settings> settings;
  QTabWidget* pages = nullptr;
  int changes = 0;
  QStringList errors;

  void SetUp() override {
    settings = std::make_unique<TForm_Settings>(nullptr, [this] {
      auto t = std::make_unique<ManualTimer>();
      timers.push_back(t.get());
      return t;
    });
    // Made without a parent; AdoptPages makes the settings window its parent, which then deletes
    // it.
    pages = new QTabWidget;
    for (int i = 0; i < 6; ++i) {
      auto* sheet = new QWidget;
      sheet->setObjectName(kSheets[i]);
      auto* label = new QLabel(QStringLiteral("control"), sheet);
      label->setObjectName(QStringLiteral("Label_of_%1").arg(i));
      pages->addTab(sheet, kCaptions[i]);
    }
    // Both callbacks are set before the pages are adopted, so that nothing reported during
    // adoption or the first slide is missed.
    settings->OnChange = [this](QWidget&) { ++changes; };
    settings->GestionSlide1->ShowError = [this](const QString& text) { errors << text; };
    settings->AdoptPages(pages);
    settings->show();
  }
  TGestionSlide& Slide() { return *settings->GestionSlide1; }
  // Fires the first timer made, the one that drives the slide. The bound turns a slide that never
  // ends into a failed check instead of a hang.
  void Run() {
    for (int i = 0; i < 1000 && Slide().Rules().Sliding(); ++i) timers.at(0)->Fire();
  }
  QToolButton* Button(const char* sheet) {
    return settings->findChild<QToolButton*>(QStringLiteral("SpeedButtonOf_") + sheet);
  }
  // Takes x in the settings window's coordinates and turns it into the widget's own, because the
  // page moves under the mouse during a swipe. With a page at 156, x = 300 is 144 on the page;
  // once the page has moved 10 to the right it is 134. The height is fixed at 20 on the widget.
  void Mouse(QWidget* on, QEvent::Type type, int x, Qt::MouseButtons held) {
    const QPointF local(x - on->mapTo(settings.get(), QPoint(0, 0)).x(), 20);
    // A move names no button as its cause, only those held; a press or release names the left one.
    QMouseEvent event(type, local, on->mapTo(settings.get(), local.toPoint()), on->mapToGlobal(local),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(on, &event);
  }
};

TEST_F(SettingsFixture, StartsOnTheFirstPageRestingRightOfTheStrip) {
  EXPECT_EQ(settings->objectName(), "TForm_Settings");
  EXPECT_EQ(settings->windowTitle(), "Settings");
  EXPECT_EQ(Slide().objectName(), "GestionSlide1");
  EXPECT_EQ(Slide().geometry(), QRect(0, 0, 155, TForm_Settings::kHeight));
  // Out of sight: a window never put on screen.
  EXPECT_TRUE(pages->isWindow());
  EXPECT_TRUE(pages->testAttribute(Qt::WA_DontShowOnScreen));
  EXPECT_EQ(pages->parent(), settings.get());
  for (int i = 0; i < 6; ++i) {
    QToolButton* button = Button(kSheets[i]);
    ASSERT_NE(button, nullptr) << kSheets[i];
    EXPECT_EQ(button->text(), kCaptions[i]);
    EXPECT_EQ(button->property("tag").toInt(), i);
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_FALSE(button->icon().isNull()) << kSheets[i];
  }
  EXPECT_TRUE(Button("TabSheet_Setting")->isChecked());
  EXPECT_TRUE(Button("TabSheet_Setting")->font().bold());
  // The first page slides in as well, so its place is final only after this.
  Run();
  QWidget* sheet = settings->findChild<QWidget*>("TabSheet_Setting");
  ASSERT_NE(sheet, nullptr);
  const QRect page(sheet->mapTo(settings.get(), QPoint(0, 0)), sheet->size());
  // The strip covers columns 0 to 154, which leaves column 155 free between strip and page.
  EXPECT_EQ(page.left(), 156);
  EXPECT_TRUE(settings->rect().contains(page)) << page.right() << "," << page.bottom();
  // The sheet's controls keep their names in the settings window.
  EXPECT_NE(settings->findChild<QLabel*>("Label_of_0"), nullptr);
  EXPECT_EQ(changes, 1);
}

TEST_F(SettingsFixture, APageButtonSlidesItsPageIn) {
  Run();
  changes = 0;
  Button("TabSheet_Output")->click();
  EXPECT_TRUE(Button("TabSheet_Output")->isChecked());
  EXPECT_FALSE(Button("TabSheet_Setting")->isChecked());
  Run();
  EXPECT_EQ(Slide().ItemIndex(), 1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(settings->findChild<QWidget*>("TabSheet_Output")->mapTo(settings.get(), QPoint(0, 0)).x(), 156);
  // The page that left has gone out to the left, at -736 or beyond.
  EXPECT_LE(settings->findChild<QWidget*>("TabSheet_Setting")->mapTo(settings.get(), QPoint(0, 0)).x(), 2 - 738);

  // Again: the button stays down and nothing moves.
  Button("TabSheet_Output")->click();
  EXPECT_TRUE(Button("TabSheet_Output")->isChecked());
  EXPECT_FALSE(Slide().Rules().Sliding());
  EXPECT_EQ(changes, 1);
}

TEST_F(SettingsFixture, HiddenTabHasNoButtonAndSwipesSkipIt) {
  Run();
  Slide().SetTabVisible(settings->findChild<QWidget*>("TabSheet_LogoFrame"), false);
  // LayoutStrip returns true while it has more to do, so the body is empty; the bound guards
  // against a layout that never settles.
  for (int i = 0; i < 200 && Slide().Rules().LayoutStrip(); ++i) {
  }
  EXPECT_TRUE(Button("TabSheet_LogoFrame")->isHidden());
  // Starts on the page just before the hidden one. The swipe of 50 pixels to the right goes to the
  // next page, and with index 3 hidden that is 4.
  Slide().SetItemIndex(2);
  Run();
  QWidget* page = Slide().PageWindow(2);
  Mouse(page, QEvent::MouseButtonPress, 300, Qt::LeftButton);
  for (int x : {310, 320, 330, 340, 350}) Mouse(page, QEvent::MouseMove, x, Qt::LeftButton);
  Mouse(page, QEvent::MouseButtonRelease, 350, Qt::NoButton);
  Run();
  EXPECT_EQ(Slide().ItemIndex(), 4);

  // Hovering without the button held does nothing.
  page = Slide().PageWindow(4);
  // Pressing and releasing on the spot first makes sure that the moves after it are not taken for
  // the rest of a drag.
  Mouse(page, QEvent::MouseButtonPress, 300, Qt::LeftButton);
  Mouse(page, QEvent::MouseButtonRelease, 300, Qt::NoButton);
  for (int x : {310, 320, 330, 340, 350}) Mouse(page, QEvent::MouseMove, x, Qt::NoButton);
  EXPECT_FALSE(Slide().Rules().Sliding());
}

// The page windows take the control's colour and border; a resize of the page control, out of
// sight as it is, lays the strip out again from the tabs it shows.
TEST(GestionSlide, PagesTakeColourAndBorderAndThePageControlsResizeLaysTheStripOut) {
  QWidget owner;
  owner.resize(600, 400);
  // The timers are not kept, because this test never runs a slide.
  TGestionSlide slide(&owner, [] { return std::make_unique<ManualTimer>(); });
  EXPECT_EQ(slide.Color(), clBtnFace);
  EXPECT_EQ(slide.BorderStyle(), TFormBorderStyle::bsNone);
  slide.setGeometry(0, 0, 155, 373);
  QTabWidget* pages = new QTabWidget(&owner);
  // A place of its own, to be found again when the page control is let go at the end.
  pages->move(7, 9);
  for (int i = 0; i < 3; ++i) {
    auto* sheet = new QWidget;
    sheet->setObjectName(kSheets[i]);
    pages->addTab(sheet, kCaptions[i]);
  }
  slide.SetPageControl(pages);
  const auto settle = [&] {
    for (int i = 0; i < 400 && slide.Rules().LayoutStrip(); ++i) {
    }
  };
  settle();
  EXPECT_TRUE(slide.Rules().ButtonVisible(1));
  pages->setTabVisible(1, false);
  settle();
  EXPECT_TRUE(slide.Rules().ButtonVisible(1));  // only the page control's resize tells the strip
  pages->resize(400, 417);
  settle();
  EXPECT_FALSE(slide.Rules().ButtonVisible(1));
  EXPECT_TRUE(slide.Rules().ButtonVisible(2));

  slide.SetColor(clRed);
  slide.SetBorderStyle(TFormBorderStyle::bsSingle);
  slide.SetItemIndex(0);
  ASSERT_NE(slide.PageWindow(0), nullptr);
  auto* page = qobject_cast<QFrame*>(slide.PageWindow(0));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->palette().color(QPalette::Window), QColor(Qt::red));
  EXPECT_NE(page->frameShape(), QFrame::NoFrame);
  // The page window already exists here, so this also shows that later changes reach it. With
  // clBtnFace it takes the owner's window colour again.
  slide.SetColor(clBtnFace);
  slide.SetBorderStyle(TFormBorderStyle::bsNone);
  EXPECT_EQ(page->palette().color(QPalette::Window), owner.palette().color(QPalette::Window));
  EXPECT_EQ(page->frameShape(), QFrame::NoFrame);

  // Let go, the page control is back in its place on the owner, shown.
  slide.SetPageControl(nullptr);
  EXPECT_EQ(pages->parentWidget(), &owner);
  EXPECT_FALSE(pages->isWindow());
  EXPECT_FALSE(pages->testAttribute(Qt::WA_DontShowOnScreen));
  EXPECT_TRUE(pages->isVisibleTo(&owner));
  EXPECT_EQ(pages->geometry(), QRect(7, 9, 400, 417));
}

TEST_F(SettingsFixture, ARequestBeyondThePagesIsReported) {
  // Indexes run from 0 to 5, so 6 is the first one beyond. The list comparison also requires that
  // the error comes exactly once.
  Slide().SetItemIndex(6);
  EXPECT_EQ(errors, QStringList{"Property PageControl of GestionSlide is Empty!"});
}

}  // namespace
