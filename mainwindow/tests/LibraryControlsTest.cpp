// The widget library's controls on the program's windows: every control the windows show from
// the library is of its library class, and the main window's "ERASE ALL" box and balloon hint
// are the library's components, answered with real keys and clicks against the simulated device.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "mainwindow/ProgramWindows.h"
#include "mainwindow/pages/LogoModes.h"
#include "mainwindow/pages/LogoPage.h"
#include "mainwindow/tests/QuietOptions.h"
#include "mainwindow/tests/SimConnection.h"
#include "mainwindow/tests/TempFolder.h"
#include "pictures/LogoFormProgress.h"
#include "pictures/LogoFrameLoad.h"
#include "tools/simdevice/SimDeviceServer.h"
#include "tools/simdevice/WaitFor.h"
#include "widgets/core/Control.h"
#include "widgets/core/OWDButton.h"
#include "widgets/core/OWDCheckBox.h"
#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDDrawEdge.h"
#include "widgets/core/OWDError.h"
#include "widgets/core/OWDForm.h"
#include "widgets/core/OWDGraphicLabel.h"
#include "widgets/core/OWDHints.h"
#include "widgets/core/OWDLists.h"
#include "widgets/core/OWDMsg.h"
#include "widgets/core/OWDRadioButton.h"
#include "widgets/core/OWDRadioGroup.h"
#include "widgets/core/OWDSBar.h"
#include "widgets/core/OWDTechnicalLine.h"
#include "widgets/editors/OWDCustomProgress.h"
#include "widgets/editors/OWDTrackBar.h"
#include "windows/AboutWindow.h"
#include "windows/PiPFramingWindows.h"
#include "windows/SmallCombo.h"
#include "windows/StoredBitmapList.h"

namespace {

using Wire = std::vector<std::string>;

// Takes a QObject rather than a QWidget so that the same check serves the windows' components as
// well as their controls. A derived class passes; null gives false.
template <class T>
bool Is(const QObject* o) {
  return dynamic_cast<const T*>(o) != nullptr;
}

// A control of a window found by its system name, and the library class it must be.
struct NamedControl {
  const char* window;  // nullptr: the one control of that name among all the windows
  const char* control;
  // Text for the failure message only; the function in the next field decides.
  const char* libraryClass;
  bool (*is)(const QObject*);
};

constexpr const char* kGroup = "TOWDRadioGroup";
// The main window and its pages (the settings window holds the pages).
const NamedControl kMainWindowControls[] = {
    {nullptr, "OWDRadioButton_HiZ1", kGroup, Is<TOWDRadioGroup>},
    {nullptr, "OWDRadioButton_HiZ2", kGroup, Is<TOWDRadioGroup>},
    {nullptr, "OWDRadioButton_HiZ3", kGroup, Is<TOWDRadioGroup>},
    {nullptr, "OWDRadioButton_HiZ4", kGroup, Is<TOWDRadioGroup>},
    {nullptr, "OWDRadioButton_HiZ5", kGroup, Is<TOWDRadioGroup>},
    {nullptr, "OWDRadioButton_HiZ6", kGroup, Is<TOWDRadioGroup>},
    {nullptr, "OWDRadioButton_HiZ7", kGroup, Is<TOWDRadioGroup>},
    {nullptr, "OWDRadioButton_HiZ8", kGroup, Is<TOWDRadioGroup>},
    {nullptr, "OWDRadioGroup_osyn_Main", kGroup, Is<TOWDRadioGroup>},
    {nullptr, "OWDRadioGroup_osyn_Preview", kGroup, Is<TOWDRadioGroup>},
    {nullptr, "OWDRadioGroup_test_pattern_Main", kGroup, Is<TOWDRadioGroup>},
    {nullptr, "OWDRadioGroup_test_pattern_Preview", kGroup, Is<TOWDRadioGroup>},
    {nullptr, "OWDRadioGroup_typeofscreen", kGroup, Is<TOWDRadioGroup>},
    {nullptr, "OWDRadioGroup_LumaKeyTypeM", kGroup, Is<TOWDRadioGroup>},
    {nullptr, "OWDRadioGroup_LumaKeyTypeP", kGroup, Is<TOWDRadioGroup>},
    {nullptr, "OWDRadioGroup_SwitchEffects", kGroup, Is<TOWDRadioGroup>},
    {nullptr, "OWD_RadioGroup_Option_effect_courant", kGroup, Is<TOWDRadioGroup>},
    {nullptr, "RadioGroup_TitleFade", kGroup, Is<TOWDRadioGroup>},
    {nullptr, "OWDRadioButton_AMODEM", "TOWDRadioButton", Is<TOWDRadioButton>},
    {nullptr, "OWDRadioButton_AMODEP", "TOWDRadioButton", Is<TOWDRadioButton>},
    {nullptr, "CheckBox_EdgeSmooth", "TOWDCheckBox", Is<TOWDCheckBox>},
    {nullptr, "OWDScrollBar_Transparence_ltrans1M", "TOWDScrollBar", Is<TOWDScrollBar>},
    {nullptr, "OWDScrollBar_Transparence_ltrans2M", "TOWDScrollBar", Is<TOWDScrollBar>},
    {nullptr, "OWDScrollBar_Transparence_ltrans1P", "TOWDScrollBar", Is<TOWDScrollBar>},
    {nullptr, "OWDScrollBar_Transparence_ltrans2P", "TOWDScrollBar", Is<TOWDScrollBar>},
    {nullptr, "OWDScrollBar_delay", "TOWDScrollBar", Is<TOWDScrollBar>},
    {nullptr, "ScrollBar_Tbar", "TOWDTrackBar", Is<TOWDTrackBar>},
    {nullptr, "OWDGraphicLabel_Transition", "TOWDGraphicLabel", Is<TOWDGraphicLabel>},
    {nullptr, "OWDTechnicalLine_Size", "TOWDTechnicalLine", Is<TOWDTechnicalLine>},
    {nullptr, "OWDTechnicalLine_1pour1_Horizontal", "TOWDTechnicalLine", Is<TOWDTechnicalLine>},
    {nullptr, "OWDTechnicalLine_1pour1_Vertical", "TOWDTechnicalLine", Is<TOWDTechnicalLine>},
    {nullptr, "OWDDrawEdge1", "TOWDDrawEdge", Is<TOWDDrawEdge>},
};

// The other windows.
const NamedControl kNamedControls[] = {
    {"TLogoFrameLoad", "RadioButton_Black", "TOWDRadioButton", Is<TOWDRadioButton>},
    {"TLogoFrameLoad", "RadioButton_White", "TOWDRadioButton", Is<TOWDRadioButton>},
    {"TLogoFormProgress", "ProgressBar", "TOWDProgress", Is<TOWDProgress>},
};

// Controls without a system name and the windows' components, reached through their window.
struct MemberControl {
  const char* what;
  // The object is fetched through the windows of the running test, so the table can be built
  // before any window exists and holds no pointer that could outlive one.
  std::function<const QObject*(ProgramWindows&)> get;
  const char* libraryClass;
  bool (*is)(const QObject*);
};

// Each function hands back the member as a plain QObject, so the check that follows looks at the
// object's real type and not at the type the member is declared with.
const MemberControl kMemberControls[] = {
    {"the loader's key-type group", [](ProgramWindows& w) { return w.LogoFrameLoad->LumaKeyTypeGroup; },
     "TOWDRadioGroup", Is<TOWDRadioGroup>},
    {"the manual framing window's glyphs", [](ProgramWindows& w) { return w.Form_ManuelCadrage->LockGlyphs; },
     "TOWDBitmapList", Is<TOWDBitmapList>},
    {"the about window's OWDBitmapList1", [](ProgramWindows& w) { return w.About_KTR->OWDBitmapList1; },
     "TOWDBitmapList", Is<TOWDBitmapList>},
    {"the ERASE ALL box", [](ProgramWindows& w) { return w.Form_Main_Zorvane->EraseAllBox; }, "TOWDMessageBoxDlg",
     Is<TOWDMessageBoxDlg>},
    {"the message hint", [](ProgramWindows& w) { return w.Form_Main_Zorvane->MessageHint; }, "TOWDMessageHint",
     Is<TOWDMessageHint>},
};

// Every widget of the program's windows that carries the name.
std::vector<QWidget*> Named(const char* name) {
  // The top-level widget is compared by itself because findChildren covers only what lies below
  // it. Duplicates are kept, so the caller's demand for a count of 1 also catches a name used
  // twice.
  std::vector<QWidget*> found;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->objectName() == QLatin1String(name)) found.push_back(top);
    for (QWidget* w : top->findChildren<QWidget*>(QString::fromLatin1(name))) found.push_back(w);
  }
  return found;
}

// The first top-level widget of that name, or null when there is none; callers check for null
// before they search inside it.
QWidget* TopLevel(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String(name)) return w;
  return nullptr;
}

// Draws the icon at the size the button shows it. QImage's comparison also takes in size and
// format, so both sides are brought to ARGB32, and an icon size that shrinks the glyph would make
// them differ.
QImage IconImage(const QAbstractButton& button) {
  return button.icon().pixmap(button.iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Starts the library, then the simulator's recorder, then the program, in that order: the windows
// use the library, and the recorder must be in place before the program can send anything. The
// tests then act on the windows and read what reached the device from the recorded commands.
class LibraryControls : public testing::Test {
 protected:
  LibraryControls() {
    TOWDApplication::Options o;
    o.lockFolder = QString::fromStdString(folder.File(""));
    o.programName = "tarnel";
    library = std::make_unique<OWDLibraryScope>(std::move(o));
    // Sorts what the device receives: "?" is only counted, "1#" is dropped, and the rest is kept
    // in order of arrival. Without this the link's own traffic would land between the commands a
    // test compares.
    sim.device().SetOnCommand([this](std::string_view command, std::string_view) {
      if (command == "?")
        ++probes;
      else if (command != "1#")
        wire.emplace_back(command);
    });
    windows = StartProgram(QuietOptions(folder.File("")));
    main = windows->Form_Main_Zorvane.get();
  }

  // The record is emptied once the link is up, so a test sees only the commands that follow from
  // its own actions.
  void Connect(uint32_t code = 88) {
    sim.device().SetDeviceCode(code);
    ASSERT_TRUE(ConnectToSim(*main, sim, code));
    wire.clear();
  }

  // The order of these members matters, as they are destroyed from the last to the first: the
  // windows go before the simulator and the library, and the folder with the library's lock goes
  // last.
  TempFolder folder;
  std::unique_ptr<OWDLibraryScope> library;
  SimDeviceServer sim;
  Wire wire;
  // Counts from the start of the fixture and is never reset; a test that needs a number for a
  // period takes the difference of two readings.
  int probes = 0;
  std::unique_ptr<ProgramWindows> windows;
  // Points into the windows above and does not own the main window.
  TForm_Main_Zorvane* main = nullptr;
};

// Adds the device code as a parameter to the same fixture, so the tests that need only one model
// can go on using it without one.
class LibraryControlsOnEachModel : public LibraryControls, public testing::WithParamInterface<uint32_t> {};

// Connected, so that the main window is adapted to the model: the controls it hides are still there.
TEST_P(LibraryControlsOnEachModel, EachControlIsOfItsLibraryClass) {
  Connect(GetParam());
  for (const NamedControl& row : kMainWindowControls) {
    SCOPED_TRACE(row.control);
    const std::vector<QWidget*> found = Named(row.control);
    // Stops the test, since found[0] is read next and must be the one widget meant.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(row.is(found[0])) << "a " << found[0]->metaObject()->className() << ", not a " << row.libraryClass;
  }
  for (const NamedControl& row : kNamedControls) {
    SCOPED_TRACE(std::string(row.window) + " " + row.control);
    // The search is narrowed to one window here, so a control of the same name in another window
    // does no harm.
    QWidget* window = TopLevel(row.window);
    ASSERT_NE(window, nullptr);
    const QObject* control = window->findChild<QObject*>(QLatin1String(row.control));
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(row.is(control)) << "a " << control->metaObject()->className() << ", not a " << row.libraryClass;
  }
  for (const MemberControl& row : kMemberControls) {
    const QObject* control = row.get(*windows);
    ASSERT_NE(control, nullptr) << row.what;
    EXPECT_TRUE(row.is(control)) << row.what << " is not a " << row.libraryClass;
  }
}

INSTANTIATE_TEST_SUITE_P(BothModels, LibraryControlsOnEachModel, testing::Values(88u, 89u));

// Follows pictures from the lists to the screen: what a button or image shows is compared with the
// list's item, first as the window starts and again after a change.
TEST_F(LibraryControls, BitmapListsGiveTheWindowsTheirPictures) {
  TForm_ManuelCadrage& manual = *windows->Form_ManuelCadrage;
  ASSERT_EQ(manual.LockGlyphs->Count(), 2);
  const QImage open = GlyphPixmap(manual.LockGlyphs->GetBitmapItem(0)->Bitmap()).toImage();
  const QImage locked = GlyphPixmap(manual.LockGlyphs->GetBitmapItem(1)->Bitmap()).toImage();
  // Makes the comparison after it mean something: an empty first picture would also differ from a
  // good second one.
  ASSERT_FALSE(open.isNull());
  EXPECT_NE(open, locked);
  auto shows = [](const QAbstractButton& button, const QImage& glyph) {
    return IconImage(button) == glyph.convertToFormat(QImage::Format_ARGB32);
  };
  EXPECT_TRUE(shows(*manual.BitBtn_Window, open));
  EXPECT_TRUE(shows(*manual.BitBtn_Image, open));
  // Only the image button is locked, and the window button is checked again to show that the two
  // glyphs are set independently.
  manual.SetLockGlyph(manual.BitBtn_Image, true);
  EXPECT_TRUE(shows(*manual.BitBtn_Image, locked));
  EXPECT_TRUE(shows(*manual.BitBtn_Window, open));

  // The about window: one picture per model, the two not-connected ones differ; the window
  // starts on picture 12 and takes a copy of the item's bitmap.
  TAbout_KTR& about = *windows->About_KTR;
  ASSERT_EQ(about.OWDBitmapList1->Count(), TAbout_KTR::kPictures);
  for (int i = 0; i < TAbout_KTR::kPictures; ++i) EXPECT_FALSE(about.OWDBitmapList1->GetBitmapItem(i)->Bitmap().Empty());
  EXPECT_EQ(about.PictureIndex(), 12);
  // Reads the list anew on each call, so the window's image is compared with the list's present
  // content.
  const auto picture = [&](int i) { return GlyphPixmap(about.OWDBitmapList1->GetBitmapItem(i)->Bitmap()).toImage(); };
  EXPECT_EQ(about.Image1->pixmap().toImage(), picture(12));
  EXPECT_NE(picture(12), picture(13));
  about.SetPictureIndex(13);
  EXPECT_EQ(about.Image1->pixmap().toImage(), picture(13));
  // Past the list: the list's index error, and the picture stays.
  for (int bad : {-1, TAbout_KTR::kPictures}) {
    // The two values lie just outside the valid range 0 to kPictures - 1. For -1 the expected text
    // is "List index out of bounds (-1)".
    try {
      about.SetPictureIndex(bad);
      ADD_FAILURE() << bad << " was accepted";
    } catch (const EOWDError& e) {
      EXPECT_EQ(std::string(e.what()), "List index out of bounds (" + std::to_string(bad) + ")");
    }
  }
  // The index must still be the 13 set before the two refused values, so a refused value may not
  // be stored before the list has been asked for it.
  EXPECT_EQ(about.PictureIndex(), 13);
  EXPECT_EQ(about.Image1->pixmap().toImage(), picture(13));
}

// Picks "Erase all logos or frames" in the erase mode; `answer` runs on the open box.
class EraseAll : public LibraryControls {
 protected:
  // Drives the page to the erase mode, opens the store list and triggers its first entry.
  // Triggering runs the modal box, which blocks until it is closed, so the answer has to be queued
  // beforehand and runs inside the box's own event loop.
  void Pick(std::function<void(TOWDForm&)> answer) {
    LogoPage& page = *main->TabSheet_LogoFrame;
    // Going to the first tab first makes the later choice of the erase tab a real change, even
    // when the previous case left the strip there; setting the same index again would signal
    // nothing.
    page.ModeStrip(kLogoMain)->setCurrentIndex(0);
    ASSERT_TRUE(WaitFor([&] { return main->KTR_417_d1().LMODE() == 0; }));
    page.ModeStrip(kLogoMain)->setCurrentIndex(kEraseTab);
    ASSERT_TRUE(WaitFor([&] { return main->KTR_417_d1().LMODE() == 4; }));
    // Drops the mode commands sent on the way here, so the record begins with what the box causes.
    wire.clear();
    page.StoreButton(kLogoMain)->click();
    const QList<QMenu*> menus = page.StoreListCombo(kLogoMain)->findChildren<QMenu*>();
    ASSERT_FALSE(menus.isEmpty());
    bool answered = false;
    QTimer::singleShot(0, [&] {
      // Null when no modal window is open or when it is not a library form. The assertion then
      // leaves only this callback, and the flag checked at the end of Pick stays false.
      auto* box = dynamic_cast<TOWDForm*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      answer(*box);
      answered = true;
    });
    // The answer rebuilds the list.
    const QPointer<QMenu> menu = menus.back();
    menu->actions().at(0)->trigger();
    // The guarded pointer turns null if the menu was deleted in the meantime, so a menu that is
    // gone is not touched.
    if (menu) menu->close();
    EXPECT_TRUE(answered);
  }
};

TEST_F(EraseAll, TheBoxAnswersWithItsButtonsAndEscape) {
  Connect();
  struct Case {
    const char* how;
    std::function<void(TOWDForm&)> answer;
    // The commands that must come first after the answer; a single entry marks a cancelled box.
    Wire writes;
  };
  // Builds an answer that clicks the named button. Only the pointer is captured, which is enough
  // because the names passed in are string literals.
  auto click = [](const char* button) {
    return [button](TOWDForm& box) {
      auto* b = box.findChild<QWidget*>(QLatin1String(button));
      ASSERT_NE(b, nullptr);
      QTest::mouseClick(b, Qt::LeftButton);
    };
  };
  // The two erasing answers differ in the first command alone, 4LM against 5LM. Escape and closing
  // the window must both act as a cancel and send just 0LM.
  const Case cases[] = {
      {"Logos", click("mbYes"), {"4LM", "0LC", "1LR"}},
      {"Frames", click("mbNo"), {"5LM", "0LC", "1LR"}},
      {"Escape", [](TOWDForm& box) { QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, Qt::Key_Escape); },
       {"0LM"}},
      {"close", [](TOWDForm& box) { box.close(); }, {"0LM"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // The box reads "ERASE ALL" with "Logos" and "Frames".
    QString message, yes, no;
    // The captions are read before the answer is given, since the answer closes the box. Anything
    // not found leaves its string empty and fails the comparisons after Pick.
    Pick([&](TOWDForm& box) {
      if (auto* label = box.findChild<Control*>(QStringLiteral("MessageLabel"))) message = label->Caption();
      if (auto* b = dynamic_cast<TOWDButton*>(box.findChild<QWidget*>(QStringLiteral("mbYes")))) yes = b->Caption();
      if (auto* b = dynamic_cast<TOWDButton*>(box.findChild<QWidget*>(QStringLiteral("mbNo")))) no = b->Caption();
      c.answer(box);
    });
    EXPECT_EQ(message, "ERASE ALL");
    EXPECT_EQ(yes, "Logos");
    EXPECT_EQ(no, "Frames");
    // The device ends an erase and leaves the erase mode itself; a cancelled one leaves it now.
    ASSERT_TRUE(WaitFor([&] { return main->KTR_417_d1().LMODE() == 0; }, 5000));
    // Leaves time for a late command to arrive, so that an unwanted one after a cancel is still
    // seen.
    RunFor(100);
    // Compares only as many commands as are expected, as an erase may be followed by others. With
    // three expected and two received, the two are compared with the three and fail, without
    // reading past the end.
    EXPECT_EQ(Wire(wire.begin(), wire.begin() + std::min(wire.size(), c.writes.size())), c.writes);
    // For a cancel the beginning is not enough: 0LM must be the only command sent.
    if (c.writes.size() == 1) {
      EXPECT_EQ(wire, c.writes);
    }
  }
}

// Shows that the modal box does not stall the link: its event loop must keep serving replies and
// probes. This answer does not close the box at once but leaves that to a second timer.
TEST_F(EraseAll, TheLinkRunsWhileTheBoxIsOpen) {
  Connect();
  TKTR_417_d& model = main->KTR_417_d1();
  TLogoFrameLoad& loader = *windows->LogoFrameLoad;
  int probesWhileOpen = 0;
  Pick([&](TOWDForm& box) {
    // A write made while the box waits: its reply reaches the model and the page, which hands
    // it to the loader; the link's probes go on.
    model.SetLLEVEL(77);
    // Copied into the timer's callback, because this local is gone by the time the timer fires.
    const int before = probes;
    // The box stays open for a second and a half, time enough for the reply and at least one
    // probe. With the box as the timer's context, the callback is dropped if the box is destroyed
    // first.
    QTimer::singleShot(1500, &box, [&, before] {
      probesWhileOpen = probes - before;
      EXPECT_EQ(model.LLEVEL(), 77u);
      EXPECT_EQ(loader.LLEVEL(), 77u);
      EXPECT_TRUE(model.Connected());
      QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, Qt::Key_Escape);
    });
  });
  // Read after Pick has returned, so after Escape closed the box. Counts of 10 before and 12 at
  // the end would give 2.
  EXPECT_GE(probesWhileOpen, 1);
  // Escape counts as a cancel, so the model must come back out of the erase mode.
  ASSERT_TRUE(WaitFor([&] { return model.LMODE() == 0; }));
}

}  // namespace

