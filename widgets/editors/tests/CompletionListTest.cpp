/*
 * Drives the completion list through a real QLineEdit with simulated keys, pastes and focus
 * events, and checks the text, the drop-down window and the stored entries that result.
 * LineEditAdapter passes the edit's textEdited signal on to CompleteText() and writes the list's
 * answer back into the edit. Fixture sets up both on a shown window, with one string item holding
 * "Abc" and "abd"; its Shown() gives the text with the selection between bars. SampleSheet and the
 * last test draw pictures for the eye and are skipped unless an environment variable names the
 * output.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "common/TestClock.h"
#include "TbarSetup.h"
#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDLists.h"
#include "widgets/editors/OWDEditCompletionList.h"
#include "widgets/editors/OWDCustomProgress.h"
#include "widgets/editors/OWDEditButtons.h"
#include "widgets/editors/OWDSpeedButton.h"
#include "widgets/editors/OWDTrackBar.h"

namespace {

// A line edit seen as the completion list sees an edit; every operator change goes through
// the list.
class LineEditAdapter : public ICompletionEdit {
 public:
  LineEditAdapter(QLineEdit& edit, TOWDEditCompletionList& list) : edit_(edit), list_(list) {
    QObject::connect(&edit, &QLineEdit::selectionChanged, [this] { Remember(); });
    QObject::connect(&edit, &QLineEdit::cursorPositionChanged, [this] { Remember(); });
    QObject::connect(&edit, &QLineEdit::textEdited, [this](const QString& text) {
      // The remembered lengths must still be those from before the edit. Their difference is what
      // stays once the selection is gone, so a longer text means something was put in. In "A|bc|"
      // typing b gives 2 characters against 3 - 2 = 1: an insertion. In "Ab|c|" Backspace gives 2
      // against 3 - 1 = 2: none. The flag is set before CompleteText() so that
      // LastChangeInserted() already answers for this edit.
      inserted_ = text.size() > before_ - selected_;
      list_.CompleteText(*this, text);
      Remember();
    });
  }
  QString Text() const override { return edit_.text(); }
  void SetTextAndSelection(const QString& text, int start, int length) override {
    edit_.setText(text);
    edit_.setSelection(start, length);
    // setText() does not emit textEdited, so the list's own text starts no second completion. The
    // caret and selection signals come only when something moved, hence the explicit call: a stale
    // length would misjudge the next key.
    Remember();
  }
  int CaretPosition() const override { return edit_.cursorPosition(); }
  QRect ScreenRect() const override { return QRect(edit_.mapToGlobal(QPoint(0, 0)), edit_.size()); }
  QFont EditFont() const override { return edit_.font(); }
  QWidget* KeyWidget() const override { return &edit_; }
  bool LastChangeInserted() const override { return inserted_; }

 private:
  void Remember() {
    before_ = int(edit_.text().size());
    selected_ = int(edit_.selectedText().size());
  }
  QLineEdit& edit_;
  TOWDEditCompletionList& list_;
  int before_ = 0, selected_ = 0;
  bool inserted_ = false;
};

// Everything one test needs, built anew for each Fixture. Members are destroyed from the bottom
// up: the adapter first, then the window with its edit, then the list, its strings, the library
// scope, and last the lock folder and clock that the scope's options were made from. Keep that
// order when adding a member.
struct Fixture {
  TestClock clock;
  QTemporaryDir lockDir;
  std::unique_ptr<OWDLibraryScope> scope;
  TOWDStringList strings;
  TOWDEditCompletionList completion;
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  // Owned by the window as its child, so resetting the window deletes the edit and leaves this
  // pointer dangling.
  QLineEdit* edit = new QLineEdit(window.get());
  std::unique_ptr<LineEditAdapter> adapter;

  explicit Fixture(bool caseSensitive = false) {
    TOWDApplication::Options o;
    o.timers = clock.Factory();
    o.lockFolder = lockDir.path();
    o.programName = "tarnel";
    scope = std::make_unique<OWDLibraryScope>(std::move(o));
    auto* item = new TOWDStringListItem;
    strings.Add(item);
    // The order of the entries matters: ignoring case, "a" matches both and the first, "Abc",
    // wins, while with case respected just "abd" matches.
    item->Items().Add("Abc");
    item->Items().Add("abd");
    completion.active = true;
    completion.caseSensitive = caseSensitive;
    completion.strings = &strings;
    completion.completionOptions = TOWDEditCompletionList::coCompleteInPlace;
    adapter = std::make_unique<LineEditAdapter>(*edit, completion);
    window->setGeometry(50, 60, 300, 100);
    edit->setGeometry(10, 20, 120, 24);
    window->show();
    edit->setFocus();
    QApplication::processEvents();
  }
  ~Fixture() { completion.CloseDropDown(); }
  // The text with the selection marked by '|' on both sides.
  std::string Shown() const {
    QString t = edit->text();
    if (edit->hasSelectedText()) {
      const int s = int(edit->selectionStart()), n = int(edit->selectedText().size());
      t = t.left(s) + "|" + t.mid(s, n) + "|" + t.mid(s + n);
    }
    return t.toStdString();
  }
  void DropDownOn() {
    completion.completionOptions |= TOWDEditCompletionList::coShowDropDown;
    completion.dropDown = 1;
    completion.listOption = true;
    completion.maxRows = 8;
  }
};

}  // namespace

// The second key types over the selected rest: "A|bc|" plus b is "Ab", which is completed afresh
// to "Ab|c|". When case is ignored, the typed part takes on the entry's spelling, so a small a
// shows as "A".
TEST(TOWDEditCompletionList, TypingCompletesInPlaceInBothCaseModes) {
  struct Row {
    bool caseSensitive;
    const char *afterA, *afterB;
  };
  for (const Row& r : {Row{false, "A|bc|", "Ab|c|"}, Row{true, "a|bd|", "ab|d|"}}) {
    Fixture f(r.caseSensitive);
    QTest::keyClicks(f.edit, "a");
    EXPECT_EQ(f.Shown(), r.afterA);
    QTest::keyClicks(f.edit, "b");
    EXPECT_EQ(f.Shown(), r.afterB);
  }
}

TEST(TOWDEditCompletionList, DeletionsAndEditsElsewhereLeaveTheText) {
  // Either key removes the selected "c" and leaves "Ab". That would match "Abc" again, so without
  // the insertion check the deleted tail would come straight back.
  for (int key : {int(Qt::Key_Backspace), int(Qt::Key_Delete)}) {
    Fixture f;
    QTest::keyClicks(f.edit, "ab");
    ASSERT_EQ(f.Shown(), "Ab|c|");
    QTest::keyClick(f.edit, Qt::Key(key));
    EXPECT_EQ(f.Shown(), "Ab");
  }
  Fixture f;
  // The b goes in between a and c, with the caret not at the end. "abc" equals "Abc" when case is
  // ignored, so the untouched small a proves that no completion took place.
  f.edit->setText("ac");
  f.edit->setCursorPosition(1);
  QTest::keyClicks(f.edit, "b");
  EXPECT_EQ(f.Shown(), "abc");
  QApplication::clipboard()->setText("b");
  f.edit->setText("ac");
  f.edit->setCursorPosition(1);
  f.edit->paste();
  EXPECT_EQ(f.Shown(), "abc");
  f.edit->clear();
  QTest::keyClicks(f.edit, "x");
  EXPECT_EQ(f.Shown(), "x");
  // Pasting at the end completes.
  f.edit->clear();
  QApplication::clipboard()->setText("a");
  f.edit->paste();
  EXPECT_EQ(f.Shown(), "A|bc|");
}

// FindMatch() gives the first entry that begins with the text, or the text itself if there is
// none, so a caller cannot tell a miss from an exact match by the result. An empty text stays
// empty instead of matching the first entry, and an index past the one string item behaves like a
// miss.
TEST(TOWDEditCompletionList, FindMatchAndInactive) {
  Fixture f;
  EXPECT_EQ(f.completion.FindMatch("").toStdString(), "");
  EXPECT_EQ(f.completion.FindMatch("AB").toStdString(), "Abc");
  EXPECT_EQ(f.completion.FindMatch("abd").toStdString(), "abd");
  EXPECT_EQ(f.completion.FindMatch("q").toStdString(), "q");
  f.completion.listIndex = 5;
  EXPECT_EQ(f.completion.FindMatch("a").toStdString(), "a");
  f.completion.listIndex = 0;
  f.completion.active = false;
  QTest::keyClicks(f.edit, "a");
  EXPECT_EQ(f.Shown(), "a");
}

// The edit already shows the completed "Abc" when the rows are counted, yet both entries are
// listed: rows are matched against the typed "a", not against the completed text.
TEST(TOWDEditCompletionList, DropDownRowsPlaceAndFocus) {
  Fixture f;
  f.DropDownOn();
  QTest::keyClicks(f.edit, "a");
  QListWidget* list = f.completion.ListWindow();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isVisible());
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), "Abc");
  EXPECT_EQ(list->item(1)->text(), "abd");
  const QPoint corner = f.edit->mapToGlobal(QPoint(0, f.edit->height()));
  EXPECT_EQ(list->geometry().topLeft(), corner);
  EXPECT_EQ(list->width(), f.edit->width());
  const int textHeight = QFontMetrics(list->font()).boundingRect("Abc").height();
  EXPECT_EQ(list->height(), 2 * textHeight + 5);
  EXPECT_TRUE(f.edit->hasFocus());
  // The list must not take the focus: keys have to keep going to the edit, and losing the focus
  // closes the list.
  EXPECT_TRUE(list->windowFlags() & Qt::WindowDoesNotAcceptFocus);
  // Fewer rows than entries when the maximum says so; below 1 counts as one.
  f.completion.maxRows = 0;
  f.completion.ShowDropDown(*f.adapter, "a");
  EXPECT_EQ(f.completion.ListWindow()->height(), textHeight + 5);
  // The single remaining entry equals the text: closed.
  f.edit->setText("ab");
  f.completion.ShowDropDown(*f.adapter, "abc");
  EXPECT_NE(f.completion.ListWindow(), nullptr);
  f.edit->setText("Abc");
  f.completion.ShowDropDown(*f.adapter, "abc");
  EXPECT_EQ(f.completion.ListWindow(), nullptr);
  // No match closes; closing with none open does nothing.
  f.completion.ShowDropDown(*f.adapter, "a");
  f.completion.ShowDropDown(*f.adapter, "q");
  EXPECT_EQ(f.completion.ListWindow(), nullptr);
  f.completion.CloseDropDown();
}

TEST(TOWDEditCompletionList, KeysWhileOpen) {
  Fixture f;
  f.DropDownOn();
  f.completion.completionOptions = TOWDEditCompletionList::coShowDropDown;
  QTest::keyClicks(f.edit, "a");
  ASSERT_NE(f.completion.ListWindow(), nullptr);
  QTest::keyClick(f.edit, Qt::Key_Down);
  QTest::keyClick(f.edit, Qt::Key_Down);
  QTest::keyClick(f.edit, Qt::Key_Return);
  EXPECT_EQ(f.Shown(), "abd");
  EXPECT_EQ(f.edit->cursorPosition(), 3);
  EXPECT_EQ(f.completion.ListWindow(), nullptr);
  f.edit->clear();
  QTest::keyClicks(f.edit, "a");
  ASSERT_NE(f.completion.ListWindow(), nullptr);
  QTest::keyClick(f.edit, Qt::Key_Escape);
  EXPECT_EQ(f.completion.ListWindow(), nullptr);
  EXPECT_EQ(f.Shown(), "a");
}

TEST(TOWDEditCompletionList, EditDestroyedWhileOpenClosesTheList) {
  Fixture f;
  f.DropDownOn();
  QTest::keyClicks(f.edit, "a");
  ASSERT_NE(f.completion.ListWindow(), nullptr);
  // The adapter refers to the edit, so it goes first. Deleting the window then deletes the edit,
  // and the list has to notice by itself; the later CloseDropDown() and the one in ~Fixture() must
  // find nothing left to do.
  f.adapter.reset();
  f.window.reset();
  EXPECT_EQ(f.completion.ListWindow(), nullptr);
  f.completion.CloseDropDown();
}

TEST(TOWDEditCompletionList, AddEntry) {
  Fixture f;
  TOWDStrings& entries = f.strings.GetStringItem(0)->Items();
  f.completion.AddEntry(*f.adapter, "ABC");
  EXPECT_EQ(entries.Count(), 2);
  struct Row {
    bool setHandled, clearAccept;
    int count;
  };
  // The entries carry over from row to row, so the row that really adds "xyz" must stay last.
  // Before it the count remains 2, because the handler either reports the work as handled or
  // withdraws its consent.
  for (const Row& r : {Row{true, false, 2}, Row{false, true, 2}, Row{false, false, 3}}) {
    int asked = 0;
    // The handler captures the loop's locals by reference, so it must not be called after the
    // loop; OnAdd is cleared before the next AddEntry().
    f.completion.OnAdd = [&](Persistent*, bool& handled, bool& accept, bool& third) {
      ++asked;
      EXPECT_FALSE(handled);
      EXPECT_TRUE(accept);
      EXPECT_FALSE(third);
      handled = r.setHandled;
      accept = !r.clearAccept;
    };
    f.completion.AddEntry(*f.adapter, "xyz");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(entries.Count(), r.count);
  }
  f.completion.caseSensitive = true;
  f.completion.OnAdd = nullptr;
  f.completion.AddEntry(*f.adapter, "ABC");
  EXPECT_EQ(entries.Count(), 4);
  // A list index naming no item: nothing is added, nothing raised.
  f.completion.listIndex = 3;
  EXPECT_NO_THROW(f.completion.AddEntry(*f.adapter, "new"));
  EXPECT_EQ(entries.Count(), 4);
}

// Entries are Windows-1252 bytes: "€" is byte 80 both ways, found again and never added twice.
TEST(TOWDEditCompletionList, EntriesKeepTheEuroSign) {
  Fixture f;
  TOWDStrings& entries = f.strings.GetStringItem(0)->Items();
  const QString euro = QString::fromUtf8("5 \u20ac");
  f.completion.AddEntry(*f.adapter, euro);
  ASSERT_EQ(entries.Count(), 3);
  EXPECT_EQ(entries.Lines().back(), "5 \x80");
  f.completion.AddEntry(*f.adapter, euro);
  EXPECT_EQ(entries.Count(), 3);
  EXPECT_EQ(f.completion.FindMatch("5 ").toStdString(), euro.toStdString());
  f.DropDownOn();
  EXPECT_EQ(f.completion.WorkingList("5").value(0).toStdString(), euro.toStdString());
}

TEST(TOWDEditCompletionList, ClickTakesAnEntryAndFocusLossCloses) {
  Fixture f;
  f.DropDownOn();
  f.completion.completionOptions = TOWDEditCompletionList::coShowDropDown;
  QTest::keyClicks(f.edit, "a");
  QListWidget* list = f.completion.ListWindow();
  ASSERT_NE(list, nullptr);
  emit list->itemClicked(list->item(1));
  QApplication::processEvents();
  EXPECT_EQ(f.Shown(), "abd");
  EXPECT_EQ(f.completion.ListWindow(), nullptr);
  f.edit->clear();
  QTest::keyClicks(f.edit, "a");
  ASSERT_NE(f.completion.ListWindow(), nullptr);
  // A hand-made event: sendEvent() delivers it at once, while the edit keeps its real focus and
  // can be typed into again afterwards.
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(f.edit, &out);
  EXPECT_EQ(f.completion.ListWindow(), nullptr);
  QTest::keyClicks(f.edit, "b");
  ASSERT_NE(f.completion.ListWindow(), nullptr);
  f.edit->hide();
  EXPECT_EQ(f.completion.ListWindow(), nullptr);
}

// Renders the edit with its list open to the folder in TARNEL_EDITORS_SHEET.
TEST(TOWDEditCompletionList, SampleSheet) {
  const QByteArray folder = qgetenv("TARNEL_EDITORS_SHEET");
  if (folder.isEmpty()) GTEST_SKIP() << "TARNEL_EDITORS_SHEET not set";
  Fixture f;
  f.DropDownOn();
  f.strings.GetStringItem(0)->Items().Add("Abbey");
  QTest::keyClicks(f.edit, "a");
  QListWidget* list = f.completion.ListWindow();
  ASSERT_NE(list, nullptr);
  QImage sheet(f.window->size(), QImage::Format_RGB32);
  sheet.fill(Qt::white);
  {
    QPainter p(&sheet);
    p.drawPixmap(0, 0, f.window->grab());
    // grab() of the window does not include the list, a separate top-level window, so it is
    // painted on top at its place on the screen, turned into window coordinates.
    p.drawPixmap(f.window->mapFromGlobal(list->pos()), list->grab());
  }
  EXPECT_TRUE(sheet.save(QString::fromLocal8Bit(folder) + "/completion.png"));
}

// The value controls together on one 1366 x 768 sheet, saved to the PNG named by
// TARNEL_EDITORS_SAMPLE in the classic look, and beside it ("-themed" before the extension)
// with the style's themes on, to be looked at.
namespace {

// Must return void: ASSERT_NE leaves just this function, and the caller goes on to its next
// picture. The controls are children of the fixture's window, which deletes them at the end.
void RenderSample(const QString& path, bool themed) {
  Fixture f;
  f.DropDownOn();
  // Holds for the whole application. Buttons, panel items and progress bars also get their own
  // SetCtlXP() further down; the track bars get no such call here, so this switch is what reaches
  // them.
  OWDApplication()->SetXPSwitch(themed);
  QWidget& sheet = *f.window;
  sheet.setGeometry(0, 0, 1366, 768);
  sheet.setAutoFillBackground(true);
  auto label = [&](int x, int y, const QString& text) {
    auto* l = new QLabel(text, &sheet);
    l->move(x, y);
    l->show();
  };

  label(10, 8, "Track bars: ticks below, above, both; vertical; custom thumb; T-bar enabled and disabled");
  label(1000, 8, themed ? "With the style's themes" : "Classic look");
  const TOWDTickMarks marks[] = {tmBottomRight, tmTopLeft, tmBoth};
  for (int i = 0; i < 3; ++i) {
    auto* b = new TOWDTrackBar(&sheet);
    b->SetBounds(10, 30 + i * 55, 220, 45);
    b->SetTickMarks(marks[i]);
    b->SetPosition(2 + i * 3);
  }
  for (int i = 0; i < 2; ++i) {
    auto* v = new TOWDTrackBar(&sheet);
    v->SetBounds(250 + i * 60, 30, 50, 170);
    v->SetOrientation(toVertical);
    v->SetTickMarks(marks[i]);
    v->SetPosition(4 + i * 4);
  }
  auto* custom = new TOWDTrackBar(&sheet);
  custom->SetBounds(10, 200, 220, 40);
  Bitmap picture(24, 18);
  picture.Fill(qRgb(255, 0, 255));
  picture.Canvas().Brush().SetColor(clNavy);
  picture.Canvas().Ellipse({1, 1, 23, 17});
  custom->SetThumb(&picture);
  custom->SetPosition(6);
  for (int i = 0; i < 2; ++i) {
    auto* t = new TOWDTrackBar(&sheet);
    t->SetBounds(380 + i * 70, 30, 60, 300);
    SetUpAsTbar(t, i == 0);
  }

  label(560, 8, "Speed buttons: styles, a latched group, a drop-down combo, disabled");
  const TOWDUserButtonStyle styles[] = {ubsWin31, ubsWin40, ubsMorvel, ubsFlat, ubsExplorer, ubsOffice};
  int x = 560;
  for (TOWDUserButtonStyle st : styles) {
    auto* b = new TOWDSpeedButton(&sheet);
    b->SetCtlXP(themed);
    b->SetButtonStyle(st);
    b->SetBounds(x, 30, 60, 26);
    b->SetCaption("&Style");
    x += 66;
  }
  for (int i = 0; i < 3; ++i) {
    auto* g = new TOWDSpeedButton(&sheet);
    g->SetCtlXP(themed);
    g->SetBounds(560 + i * 40, 66, 38, 26);
    g->SetCaption(QString::number(i + 1));
    g->SetGroupIndex(1);
    if (i == 1) g->SetPressed(true);
  }
  auto* menu = new QMenu(&sheet);
  menu->addAction("First");
  auto* combo = new TOWDSpeedButton(&sheet);
  combo->SetCtlXP(themed);
  combo->SetBounds(700, 66, 70, 26);
  combo->SetCaption("Menu");
  combo->SetDropDownMenu(menu);
  combo->SetDropDownCombo(true);
  auto* off = new TOWDSpeedButton(&sheet);
  off->SetCtlXP(themed);
  off->SetBounds(800, 66, 60, 26);
  off->SetCaption("Off");
  off->SetEnabled(false);

  label(560, 110, "Special-button panel");
  auto* panel = new TOWDButtonPanel(&sheet);
  panel->Bevel().SetBorderWidth(2);
  panel->SetButtonWidth(50);
  panel->SetButtonHeight(24);
  // Wide enough for two 50-pixel buttons and the 2-pixel border on both sides, 104 in all, so the
  // three items cannot stand side by side.
  panel->SetBounds(560, 130, 2 * 50 + 4, 100);
  panel->CustomButtons().BeginUpdate();
  for (const char* caption : {"One", "Two", "Three"}) {
    auto* item = panel->CustomButtons().Add();
    item->SetCaption(caption);
    item->SetCtlXP(themed);
  }
  panel->CustomButtons().EndUpdate();

  label(800, 110, "Edit with its completion list open");
  f.edit->setGeometry(800, 130, 160, 24);

  label(10, 350, "Progress bars: transfer set-up (pgBar, toPercent, BarColor 0xC08000, Delta 5), reverse, small bars, vertical");
  int y = 372;
  for (int pc : {3, 56, 100}) {
    auto* t = new TOWDProgress(&sheet);
    t->SetBounds(10, y, 535, 26);
    t->SetStyle(pgBar);
    t->SetOptionsText(toPercent);
    t->SetBarColor(0xC08000);
    t->SetDelta(5);
    t->SetCtlXP(themed);
    t->SetPosition(pc);
    y += 32;
  }
  const TOWDMeterDirection dirs[] = {mdHorizontalReverse, mdHorizontal};
  for (int i = 0; i < 2; ++i) {
    auto* r = new TOWDProgress(&sheet);
    r->SetBounds(10 + i * 280, y, 260, 22);
    r->SetDirection(dirs[i]);
    r->SetStyle(i == 0 ? pgBar : pgSmallBar);
    r->SetOptionsText(toPercent);
    r->SetCtlXP(themed);
    r->SetPosition(40 + i * 14);
  }
  const TOWDMeterDirection vdirs[] = {mdVertical, mdVerticalReverse};
  // i % 2 picks the direction and i < 2 the style, so four bars cover all the pairs, filled to 35,
  // 45, 55 and 65.
  for (int i = 0; i < 4; ++i) {
    auto* v = new TOWDProgress(&sheet);
    v->SetBounds(580 + i * 50, 372, 36, 140);
    v->SetDirection(vdirs[i % 2]);
    v->SetStyle(i < 2 ? pgBar : pgSmallBar);
    v->SetOptionsText(toPercent);
    v->SetCtlXP(themed);
    v->SetPosition(35 + i * 10);
  }

  // The window was already showing: its new children show on request.
  for (QWidget* w : sheet.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!qobject_cast<QMenu*>(w)) w->show();
  QApplication::processEvents();
  f.edit->setFocus();
  QTest::keyClicks(f.edit, "a");
  QListWidget* list = f.completion.ListWindow();
  ASSERT_NE(list, nullptr);
  QImage image(sheet.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    p.drawPixmap(0, 0, sheet.grab());
    p.drawPixmap(sheet.mapFromGlobal(list->pos()), list->grab());
  }
  EXPECT_TRUE(image.save(path));
}

}  // namespace

TEST(EditorsSample, OneSheet) {
  const QString path = QString::fromLocal8Bit(qgetenv("TARNEL_EDITORS_SAMPLE"));
  if (path.isEmpty()) GTEST_SKIP() << "set TARNEL_EDITORS_SAMPLE to a PNG path to look at the sheet";
  RenderSample(path, false);
  const qsizetype dot = path.lastIndexOf('.');
  // The dot must come after the last slash to start an extension: "out/a.png" becomes
  // "out/a-themed.png", while the dot in "my.dir/a" belongs to the folder and the suffix goes to
  // the end. With neither dot nor slash both searches give -1 and the suffix is appended too.
  RenderSample(dot > path.lastIndexOf('/') ? path.left(dot) + "-themed" + path.mid(dot) : path + "-themed", true);
}
