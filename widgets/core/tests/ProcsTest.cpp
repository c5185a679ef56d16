/*
 * Compares the widget library's free routines with literal expected values, in tables of cases
 * where one routine has many. The routines fall into three groups: rectangles and numbers, which
 * depend on their arguments alone; system queries, which answer with fixed metrics and neutral
 * values; and readers of process-wide state, namely the registered version record and Qt's default
 * locale. The tests of that last group set the state, read it back by numeric index and then undo
 * their change, so that other tests in the same process do not see it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QLocale>
#include <QStandardPaths>
#include <climits>

#include "widgets/core/OWDProcs.h"
#include "widgets/core/OWDText.h"

namespace {

// The fitted rectangle keeps the source's proportions, takes its size from the tighter side and
// sits at the target's top-left corner. For 100 by 50 in a 60 by 60 target the width limits: 60
// wide, 30 high, hence {10, 20, 70, 50}. The other side is cut down to a whole pixel: 49 by 7 at
// width 60 gives 8.57, so 8. A source or target without area yields an empty rectangle at the
// target's corner.
TEST(RectRoutines, FitRect) {
  struct Case {
    Rect source, target, expected;
  };
  const Case cases[] = {
      {{0, 0, 100, 50}, {10, 20, 70, 80}, {10, 20, 70, 50}},
      {{0, 0, 50, 100}, {0, 0, 60, 60}, {0, 0, 30, 60}},
      {{5, 5, 15, 15}, {0, 0, 40, 20}, {0, 0, 20, 20}},
      {{0, 0, 49, 7}, {0, 0, 60, 100}, {0, 0, 60, 8}},  // the limiting side is exact
      {{0, 0, 7, 49}, {0, 0, 100, 60}, {0, 0, 8, 60}},
      {{0, 0, 0, 50}, {3, 4, 60, 60}, {3, 4, 3, 4}},    // empty source
      {{0, 0, 10, 10}, {3, 4, 1, 60}, {3, 4, 3, 4}},    // negative target
      {{0, 0, 10, 10}, {3, 4, 3, 60}, {3, 4, 3, 4}},
  };
  for (const auto& c : cases) {
    const Rect r = OWDFitRect(c.source, c.target);
    EXPECT_EQ(r, c.expected) << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
  }
}

TEST(RectRoutines, InsideSizeInflateRotate) {
  EXPECT_TRUE(OWDRectInRect({1, 1, 9, 9}, {0, 0, 10, 10}));
  EXPECT_FALSE(OWDRectInRect({0, 0, 10, 10}, {0, 0, 10, 10})) << "right and bottom edges are outside";
  EXPECT_FALSE(OWDRectInRect({-1, 1, 5, 5}, {0, 0, 10, 10}));
  EXPECT_EQ(OWDRectSize({2, 3, 12, 8}), QSize(10, 5));
  Rect r{10, 10, 20, 20};
  // Each amount is added to its own edge, so negative values move left and top outwards: 10 - 1,
  // 10 - 2, 20 + 3, 20 + 4.
  OWDInflateRectEx(r, -1, -2, 3, 4);
  EXPECT_EQ(r, (Rect{9, 8, 23, 24}));

  struct Case {
    Rect r;
    double degrees;
    Rect expected;
  };
  // The bounds keep the top-left corner of the rectangle given instead of turning about its
  // centre, so a quarter turn of 100 by 50 is simply 50 by 100 at 0, 0. At 45 degrees the side of
  // a 10 by 10 square becomes its diagonal, 14.14, rounded to 14.
  const Case cases[] = {
      {{5, 6, 105, 56}, 0, {5, 6, 105, 56}},
      {{0, 0, 100, 50}, 90, {0, 0, 50, 100}},
      {{0, 0, 100, 50}, -90, {0, 0, 50, 100}},
      {{0, 0, 100, 50}, 180, {0, 0, 100, 50}},
      {{0, 0, 10, 10}, 45, {0, 0, 14, 14}},
      {{0, 0, 3, 1}, 90, {0, 0, 1, 3}},  // half-pixel corners round to even
  };
  for (const auto& c : cases) {
    const Rect b = OWDRotatedBounds(c.r, c.degrees);
    EXPECT_EQ(b, c.expected) << c.degrees << ": " << b.Left << "," << b.Top << "," << b.Right << "," << b.Bottom;
  }
}

TEST(NumberRoutines, ExtremesPowersIncrement) {
  const int values[] = {4, -7, 12, 0};
  EXPECT_EQ(OWDMaxOf(values), 12);
  EXPECT_EQ(OWDMinOf(values), -7);
  EXPECT_EQ(OWDMaxOf(std::span<const int>(values, 1)), 4);
  // An empty span has no extreme, and the answer is then 0 instead of a failure.
  EXPECT_EQ(OWDMaxOf({}), 0);
  EXPECT_EQ(OWDMinOf({}), 0);
  const long double floats[] = {2.5L, -0.25L, 1.0L};
  EXPECT_EQ(OWDMinOfFloat(floats), -0.25L);
  EXPECT_EQ(OWDMinOfFloat({}), 0.0L);

  EXPECT_EQ(OWDPower(2, 10), 1024);
  EXPECT_EQ(OWDPower(5, 0), 1);
  // A negative exponent gives 1, the same as exponent 0, and no fraction.
  EXPECT_EQ(OWDPower(5, -3), 1);
  EXPECT_EQ(OWDPower(-2, 3), -8);
  EXPECT_EQ(OWDPower(10, 18), 1000000000000000000);
  EXPECT_EQ(OWDPower(2, 64), 0) << "wraps, no signed overflow";
  // The true power exceeds 64 bits. The remainder has its top bit set, so as a signed result it is
  // negative.
  EXPECT_EQ(OWDPower(3, 41), int64_t(0xFA2A1CF67B5FB863ull)) << "3^41 modulo 2^64";

  int v = 41;
  // The routine changes its argument and also returns the new value; both are checked. Past
  // INT_MAX it wraps to INT_MIN.
  EXPECT_EQ(OWDIncrement(v), 42);
  EXPECT_EQ(v, 42);
  v = INT_MAX;
  EXPECT_EQ(OWDIncrement(v), INT_MIN);
}

TEST(SystemInfo, VersionRecord) {
  // The record is process-wide, so the test first clears whatever is registered to see the empty
  // answers, and clears its own record at the end.
  OWDUnregisterVersionInfo();
  EXPECT_EQ(ReadVersionInfoField(1), "");
  EXPECT_EQ(ReadVersionInfoField(9), "");
  OWDVersionRecord record;
  record.productName = "Tarnel";
  record.fileDescription = "Remote Control";
  record.major = 2;
  record.minor = 10;
  OWDRegisterVersionInfo(record);
  // Fields 7, 8 and 9 are composed from the same numbers: two parts, four parts, and two parts
  // with the rest in brackets. The parts left unset in the record count as 0.
  EXPECT_EQ(ReadVersionInfoField(9), "2.10 (Build 0.0)");
  EXPECT_EQ(ReadVersionInfoField(7), "2.10");
  EXPECT_EQ(ReadVersionInfoField(8), "2.10.0.0");
  EXPECT_EQ(ReadVersionInfoField(1), "Tarnel");
  EXPECT_EQ(ReadVersionInfoField(5), "Remote Control");
  EXPECT_EQ(ReadVersionInfoField(0), "") << "a missing value";
  EXPECT_EQ(ReadVersionInfoField(10), "");
  EXPECT_EQ(ReadVersionInfoField(-1), "");
  OWDUnregisterVersionInfo();
}

TEST(SystemInfo, WindowsOnlyQueriesAnswerNeutrally) {
  EXPECT_FALSE(OWDOSFlags().nt);
  EXPECT_FALSE(OWDOSFlags().vista);
  EXPECT_FALSE(OWDOSFlags().composition);
  EXPECT_EQ(GetOSVersionField(0), 0u);
  EXPECT_EQ(GetOSMajor(), 0u);
  EXPECT_EQ(GetOSMinor(), 0u);
  // A null window is accepted by these three calls and answered with false.
  EXPECT_FALSE(OWDDwmDisableNCRendering(nullptr));
  EXPECT_FALSE(OWDDwmEnableNCRendering(nullptr));
  EXPECT_FALSE(OWDDwmNCRenderingEnabled(nullptr));
  EXPECT_GT(GetScreenColorDepth(), 0) << "the off-screen platform has a primary screen";
  const std::string user = OWDGetUserName();
  EXPECT_FALSE(user.empty());
  EXPECT_LE(user.size(), 63u);
}

TEST(SystemInfo, MetricsTable) {
  EXPECT_EQ(OWDCaptionHeight(), 19);
  EXPECT_EQ(OWDCaptionButtonWidth(), 18);
  EXPECT_EQ(OWDBorderWidth(), 1);
  EXPECT_EQ(OWDFixedFrameWidth(), 3);
  EXPECT_EQ(OWDSizingFrameHeight(), 4);
  EXPECT_EQ(OWDSmallCaptionHeight(), 16);
  EXPECT_EQ(OWDSmallIconWidth(), 16);
  // These four indices share one value, and an index outside the table gives 0.
  for (int scrollBar : {2, 3, 20, 21}) EXPECT_EQ(OWDGetSystemMetrics(scrollBar), 17) << scrollBar;
  EXPECT_EQ(OWDGetSystemMetrics(9999), 0);
}

TEST(SystemInfo, PathPrefixes) {
  // The second argument asks for a trailing slash. The fixed prefix is the root, so without its
  // slash nothing remains; a caller that adds "/" itself gets a valid path either way.
  EXPECT_EQ(OWDGetPathPrefixDir(ppFixed, true), "/");
  EXPECT_EQ(OWDGetPathPrefixDir(ppFixed, false), "");
  EXPECT_EQ(OWDGetPathPrefixDir(ppSystem, true), "/usr/lib/");
  EXPECT_EQ(OWDGetPathPrefixDir(ppSystem, false), "/usr/lib");
  EXPECT_EQ(OWDGetPathPrefixDir(ppProgram, false), OWDFromQString(QCoreApplication::applicationDirPath()));
  EXPECT_EQ(OWDGetPathPrefixDir(ppWindows, true),
            OWDFromQString(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)) + "/");
}

TEST(SystemInfo, CaptionRects) {
  struct Case {
    const char* name;
    OWDWindowDescription window;
    Rect caption, text;
    int flags;
  };
  OWDWindowDescription plain;
  plain.frame = {100, 100, 300, 250};
  plain.minimizeBox = plain.maximizeBox = true;
  OWDWindowDescription sizable = plain;
  sizable.sizable = true;
  OWDWindowDescription tool;
  tool.frame = plain.frame;
  tool.toolWindow = true;
  OWDWindowDescription dialog;
  dialog.frame = plain.frame;
  dialog.dialogFrame = true;
  dialog.contextHelp = true;
  OWDWindowDescription bare = plain;
  bare.sysMenu = false;
  bare.minimized = true;
  // Rectangles are relative to the frame's own corner. The plain window is 200 wide with a frame
  // of 3, so its caption runs from 3 to 197. Its text starts one button width of 18 further in, at
  // 21, and stops three of them short, at 143; the dialog's stops two short, at 161. The caption
  // is 18 high, one less than OWDCaptionHeight. Without a system menu the text starts at 5 and
  // reaches the caption's end.
  const Case cases[] = {
      {"plain", plain, {3, 3, 197, 21}, {21, 3, 143, 21}, 8},
      {"sizable", sizable, {4, 4, 196, 22}, {22, 4, 142, 22}, 8},
      {"tool", tool, {3, 3, 197, 18}, {21, 3, 182, 18}, 4 | 8},
      {"dialog", dialog, {3, 3, 197, 21}, {21, 3, 161, 21}, 8},
      {"no system menu, minimized", bare, {3, 3, 197, 20}, {5, 3, 197, 20}, 16},
  };
  for (const auto& c : cases) {
    Rect caption, text;
    int flags = 0;
    OWDGetCaptionRects(c.window, caption, text, flags);
    EXPECT_EQ(caption, c.caption) << c.name << ": " << caption.Left << "," << caption.Top << "," << caption.Right << "," << caption.Bottom;
    EXPECT_EQ(text, c.text) << c.name << ": " << text.Left << "," << text.Top << "," << text.Right << "," << text.Bottom;
    EXPECT_EQ(flags, c.flags) << c.name;
  }
}

TEST(SystemInfo, WindowDescriptionFromAWidget) {
  QWidget window;
  window.setGeometry(50, 60, 200, 100);
  const OWDWindowDescription w = OWDDescribeWindow(window);
  EXPECT_TRUE(w.sizable);
  EXPECT_TRUE(w.sysMenu);
  EXPECT_TRUE(w.minimizeBox && w.maximizeBox);
  EXPECT_FALSE(w.toolWindow || w.dialogFrame || w.minimized);

  QWidget tool(nullptr, Qt::Tool);
  // The fixed size is what makes the window not sizable: the description looks at size limits as
  // well as window flags.
  tool.setFixedSize(80, 40);
  const OWDWindowDescription t = OWDDescribeWindow(tool);
  EXPECT_TRUE(t.toolWindow);
  EXPECT_FALSE(t.sizable);
  EXPECT_FALSE(t.minimizeBox);

  QDialog dialog;
  // With CustomizeWindowHint Qt adds no default decorations, so the dialog has just the hints
  // named here and no system menu.
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  const OWDWindowDescription d = OWDDescribeWindow(dialog);
  EXPECT_TRUE(d.dialogFrame);
  EXPECT_FALSE(d.sysMenu);
  EXPECT_FALSE(d.contextHelp);
  // Qt gives a window with a help button its system menu.
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowContextHelpButtonHint);
  const OWDWindowDescription help = OWDDescribeWindow(dialog);
  EXPECT_TRUE(help.contextHelp);
  EXPECT_TRUE(help.sysMenu);
}

TEST(SystemInfo, LocaleStringsFollowTheDefaultLocale) {
  struct Case {
    QLocale locale;
    std::vector<std::pair<int, std::string>> values;
  };
  // Currency signs are expected as single bytes and not as UTF-8: \x80 is the euro and \xa3 the
  // pound in Windows-1252.
  const Case cases[] = {
      {QLocale(QLocale::English, QLocale::UnitedStates),
       {{13, "$"}, {1, "2"}, {2, "0"}, {8, "0"}, {20, "3;0"}, {21, ","}, {25, ","}, {15, "."},
        {14, "/"}, {24, "M/d/yy"}, {18, "dddd, MMMM d, yyyy"}, {26, ":"}, {10, "0"}, {7, "1"}}},
      {QLocale(QLocale::German, QLocale::Germany),
       {{13, "\x80"}, {1, "2"}, {2, "3"}, {8, "8"}, {20, "3;0"}, {21, "."}, {15, ","}, {14, "."},
        {24, "dd.MM.yy"}, {18, "dddd, d. MMMM yyyy"}, {26, ":"}, {10, "1"}, {7, "0"}, {4, "0"}}},
      {QLocale(QLocale::English, QLocale::UnitedKingdom), {{24, "dd/MM/yyyy"}, {13, "\xa3"}, {14, "/"}}},
  };
  // A default-constructed QLocale copies the current default. It must be taken before the loop
  // replaces that default, and is put back at the end.
  const QLocale saved;
  for (const auto& c : cases) {
    QLocale::setDefault(c.locale);
    for (const auto& [index, value] : c.values)
      EXPECT_EQ(OWDGetLocaleString(index), value) << c.locale.name().toStdString() << " index " << index;
  }
  EXPECT_EQ(OWDGetLocaleString(5), "");
  EXPECT_EQ(OWDGetLocaleString(28), "");
  QLocale::setDefault(saved);
}

}  // namespace
