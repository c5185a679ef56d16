#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QWindow>
#include <QWheelEvent>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DrawTestUtil.h"
#include "InteractiveTestUtil.h"
#include "widgets/core/OWDClass.h"
#include "widgets/core/OWDImageList.h"
#include "widgets/editors/OWDTrackBar.h"

using namespace interactive_test;
using draw_test::Px;

inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.Left << ", " << r.Top << ", " << r.Width() << " x " << r.Height() << ")";
}

namespace {

using Event = std::pair<TScrollCode, int>;
using Events = std::vector<Event>;

Rect R(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

// Records the regions it is asked to paint.
class RecordingBar : public TOWDTrackBar {
 public:
  using TOWDTrackBar::TOWDTrackBar;
  QRegion painted;

 protected:
  void paintEvent(QPaintEvent* e) override {
    painted += e->region();
    TOWDTrackBar::paintEvent(e);
  }
};

struct Fixture : ClockScope {
  QWidget window;
  RecordingBar* bar = new RecordingBar(&window);
  Events events;
  std::vector<std::string> order;

  Fixture() {
    window.resize(400, 400);
    bar->SetCtlXP(false);
    bar->SetBounds(10, 10, 220, 35);
    bar->OnTrack = [this](Persistent*, TScrollCode code, int& pos) {
      events.push_back({code, pos});
      order.push_back("track");
    };
    bar->OnChange = [this](Persistent*) { order.push_back("change"); };
  }
  void Show() {
    window.show();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
  }
  Events Take() {
    order.clear();
    return std::exchange(events, {});
  }
  void Key(int key) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(bar, &e);
  }
  bool Wheel(int delta) {
    QWheelEvent e(QPointF(5, 5), QPointF(bar->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    e.setAccepted(false);
    QApplication::sendEvent(bar, &e);
    return e.isAccepted();
  }
  QPoint ThumbCentre() const {
    const Rect t = bar->ThumbRect();
    return {t.Left + t.Width() / 2, t.Top + t.Height() / 2};
  }
};

// The T-bar as the main window sets it up.
void SetUpTbar(TOWDTrackBar& bar) {
  bar.SetOrientation(toVertical);
  bar.SetMaxValue(255);
  bar.SetPageSize(1);
  bar.SetTickMarks(tmBoth);
  bar.SetTickStyle(tsOwnerDraw);
  bar.SetTrackWidth(35);
}

QImage Shot(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace

TEST(TOWDTrackBar, DefaultsAndStandardGeometry) {
  ClockScope s;
  TOWDTrackBar bar;
  EXPECT_EQ(bar.Width(), 220);
  EXPECT_EQ(bar.Height(), 35);
  EXPECT_EQ(bar.MinValue(), 0);
  EXPECT_EQ(bar.MaxValue(), 10);
  EXPECT_EQ(bar.Position(), 0);
  EXPECT_EQ(bar.LineSize(), 1);
  EXPECT_EQ(bar.PageSize(), 2);
  EXPECT_EQ(bar.Margin(), 1);
  EXPECT_EQ(bar.TrackWidth(), 10);
  EXPECT_EQ(bar.TickMarks(), tmBottomRight);
  EXPECT_EQ(bar.TickStyle(), tsAuto);
  EXPECT_EQ(bar.TickLength(), 6);
  EXPECT_EQ(bar.TickGap(), -1);
  EXPECT_EQ(bar.TickColor(), clBlack);
  EXPECT_EQ(bar.TrackColor(), clWhite);
  EXPECT_EQ(bar.ThumbColor(), clBtnFace);
  EXPECT_EQ(bar.FocusColor(), clGray);
  EXPECT_EQ(bar.TrackBorderStyle(), lsLoweredExt);
  EXPECT_EQ(bar.ThumbStyle(), tsStandard);
  EXPECT_EQ(bar.FocusStyle(), tbFocus);
  EXPECT_TRUE(bar.TabStop());
  EXPECT_EQ(bar.Thumb(), nullptr);
  EXPECT_EQ(bar.ThemeClassName(), "TRACKBAR");
  EXPECT_EQ(bar.ThumbLength(), 11);
  EXPECT_EQ(bar.ThumbAcross(), 20);
  EXPECT_EQ(bar.ThumbBitmap().Width(), 22);
  EXPECT_EQ(bar.TrackRect(), R(6, 7, 208, 10));
  EXPECT_EQ(bar.ThumbRectAt(0), R(1, 2, 11, 20));
  EXPECT_EQ(bar.ThumbRectAt(10), R(208, 2, 11, 20));
}

TEST(TOWDTrackBar, TbarSetUp) {
  ClockScope s;
  TOWDTrackBar bar;
  bar.SetBounds(0, 0, 60, 300);
  SetUpTbar(bar);
  EXPECT_EQ(bar.ThumbAcross(), 43);
  EXPECT_EQ(bar.ThumbLength(), 35);
  const Rect r = bar.DrawingRect();
  EXPECT_EQ(bar.ThumbRectAt(255).Top, r.Top);
  EXPECT_EQ(bar.ThumbRectAt(0).Bottom, r.Bottom);
  // The track centred between both tick sides, the thumb centred on it.
  EXPECT_EQ(bar.TrackRect(), R(1 + (58 - 35) / 2, 1 + 17, 35, 298 - 34));
  EXPECT_EQ(bar.ThumbRectAt(0).Left, bar.TrackRect().Left - 4);
}

// Track and thumb rectangles for each orientation and tick side.
TEST(TOWDTrackBar, GeometryTable) {
  ClockScope s;
  struct Case {
    TOWDOrientation o;
    TOWDTickMarks marks;
    TOWDTickStyle style;
    int margin, trackWidth;
    Rect track, thumbAtMin;
  };
  // 220 x 35 horizontal, 35 x 220 vertical.
  const Case cases[] = {
      // Pointed thumbs: 10 -> 11 x 19 + 1.
      {toHorizontal, tmBottomRight, tsAuto, 1, 10, R(6, 7, 208, 10), R(1, 2, 11, 20)},
      {toHorizontal, tmTopLeft, tsAuto, 1, 10, R(6, 1 + 33 - 10 - 5, 208, 10), R(1, 14, 11, 20)},
      {toHorizontal, tmBoth, tsAuto, 1, 10, R(6, 1 + 11, 208, 10), R(1, 8, 10, 18)},
      // tsNone places the track as for ticks below.
      {toHorizontal, tmTopLeft, tsNone, 1, 10, R(6, 7, 208, 10), R(1, 2, 11, 20)},
      {toHorizontal, tmBottomRight, tsAuto, 5, 10, R(10, 11, 200, 10), R(5, 6, 11, 20)},
      // Odd track width: 9 x 17 -> 9 x 18.
      {toHorizontal, tmBottomRight, tsAuto, 1, 9, R(5, 6, 210, 9), R(1, 2, 9, 18)},
      // Vertical: 18 x 10 -> 19 x 12 (odd, plus one row).
      {toVertical, tmBottomRight, tsAuto, 1, 10, R(6, 7, 10, 206), R(2, 219 - 12, 19, 12)},
      {toVertical, tmTopLeft, tsAuto, 1, 10, R(1 + 33 - 15, 7, 10, 206), R(1 + 18 - 4, 207, 19, 12)},
      {toVertical, tmBoth, tsAuto, 1, 10, R(1 + 11, 6, 10, 208), R(8, 209, 18, 10)},
      {toVertical, tmBottomRight, tsNone, 5, 10, R(10, 11, 10, 198), R(6, 215 - 12, 19, 12)},
  };
  for (const Case& c : cases) {
    TOWDTrackBar bar;
    if (c.o == toVertical) bar.SetBounds(0, 0, 35, 220);
    bar.SetOrientation(c.o);
    bar.SetTickMarks(c.marks);
    bar.SetTickStyle(c.style);
    bar.SetMargin(c.margin);
    bar.SetTrackWidth(c.trackWidth);
    const std::string what = "o " + std::to_string(c.o) + " marks " + std::to_string(c.marks) + " style " +
                             std::to_string(c.style) + " margin " + std::to_string(c.margin) + " width " +
                             std::to_string(c.trackWidth);
    EXPECT_EQ(bar.TrackRect(), c.track) << what;
    EXPECT_EQ(bar.ThumbRectAt(bar.MinValue()), c.thumbAtMin) << what;
    const Rect r = bar.DrawingRect();
    const Rect atMax = bar.ThumbRectAt(bar.MaxValue());
    if (c.o == toHorizontal) EXPECT_EQ(atMax.Right, r.Right) << what;
    else EXPECT_EQ(atMax.Top, r.Top) << what;
  }
}

TEST(TOWDTrackBar, SetterRefusals) {
  ClockScope s;
  TOWDTrackBar bar;
  struct Case {
    int index, value, expected;
  };
  const Case cases[] = {
      {0, 0, 10},   // MaxValue not above MinValue
      {0, -3, 10},  //
      {1, 10, 0},   // MinValue not below MaxValue
      {1, 12, 0},   //
      {5, 2, 10},   // TrackWidth below 3
      {5, 3, 3},    //
      {7, 0, 1},    // Margin below 1
      {7, 4, 4},    //
      {8, -2, -1},  // TickGap below -1
      {8, 0, 0},    //
      {2, -5, -5},  // LineSize and PageSize unchecked
      {3, 0, 0},
  };
  for (const Case& c : cases) {
    bar.SetInteger(c.index, c.value);
    EXPECT_EQ(bar.GetInteger(c.index), c.expected) << "index " << c.index << " value " << c.value;
  }
  bar.SetColorIndex(2, clRed);
  EXPECT_EQ(bar.TickColor(), clRed);
  bar.SetColorIndex(3, clBlue);
  EXPECT_EQ(bar.FocusColor(), clBlue);
}

TEST(TOWDTrackBar, PositionAndRangeEventOrder) {
  Fixture f;
  f.bar->SetPosition(4);
  EXPECT_EQ(f.order, (std::vector<std::string>{"change"}));
  f.Take();
  f.bar->SetPosition(4);
  EXPECT_TRUE(f.order.empty());
  f.bar->SetPosition(50);
  EXPECT_EQ(f.bar->Position(), 10);
  EXPECT_EQ(f.events, (Events{{scBottom, 10}}));
  EXPECT_EQ(f.order, (std::vector<std::string>{"track", "change"}));
  f.Take();
  f.bar->SetPosition(-7);
  EXPECT_EQ(f.bar->Position(), 0);
  EXPECT_EQ(f.Take(), (Events{{scTop, 0}}));
  f.bar->SetPosition(8);
  f.Take();
  f.bar->SetMaxValue(6);
  EXPECT_EQ(f.bar->Position(), 6);
  EXPECT_EQ(f.events, (Events{{scBottom, 6}}));
  EXPECT_EQ(f.order, (std::vector<std::string>{"track", "change"}));
  f.Take();
  f.bar->SetMinValue(3);
  EXPECT_EQ(f.bar->Position(), 6);
  EXPECT_TRUE(f.order.empty());
  f.bar->SetMinValue(-2);
  f.bar->SetPosition(1);
  f.Take();
  f.bar->SetMinValue(2);
  EXPECT_EQ(f.bar->Position(), 2);
  EXPECT_EQ(f.Take(), (Events{{scTop, 2}}));
}

TEST(TOWDTrackBar, Keys) {
  Fixture f;
  f.bar->SetMaxValue(20);
  f.bar->SetPosition(10);
  f.Take();
  struct Step {
    int key;
    Events events;
    int position;
  };
  const Step steps[] = {
      {Qt::Key_PageUp, {{scPageUp, 12}, {scEndScroll, 12}}, 12},
      {Qt::Key_PageDown, {{scPageDown, 10}, {scEndScroll, 10}}, 10},
      {Qt::Key_Up, {{scLineUp, 11}, {scEndScroll, 11}}, 11},
      {Qt::Key_Right, {{scLineUp, 12}, {scEndScroll, 12}}, 12},
      {Qt::Key_Down, {{scLineDown, 11}, {scEndScroll, 11}}, 11},
      {Qt::Key_Left, {{scLineDown, 10}, {scEndScroll, 10}}, 10},
      {Qt::Key_End, {{scBottom, 20}}, 20},
      // At the top Page Up still reports.
      {Qt::Key_PageUp, {{scPageUp, 20}, {scEndScroll, 20}}, 20},
      {Qt::Key_Home, {{scTop, 0}}, 0},
      {Qt::Key_Down, {{scLineDown, 0}, {scEndScroll, 0}}, 0},
  };
  for (const Step& s : steps) {
    f.Key(s.key);
    EXPECT_EQ(f.Take(), s.events) << "key " << s.key;
    EXPECT_EQ(f.bar->Position(), s.position) << "key " << s.key;
  }
  // The handler's value is the one set, clamped.
  f.bar->OnTrack = [&](Persistent*, TScrollCode code, int& pos) {
    f.events.push_back({code, pos});
    if (code == scLineUp) pos = 99;
  };
  f.Key(Qt::Key_Up);
  EXPECT_EQ(f.Take(), (Events{{scLineUp, 1}, {scBottom, 20}, {scEndScroll, 20}}));
  EXPECT_EQ(f.bar->Position(), 20);
}

TEST(TOWDTrackBar, WheelNotches) {
  Fixture f;
  f.bar->SetPosition(5);
  f.Take();
  EXPECT_TRUE(f.Wheel(120));
  EXPECT_EQ(f.Take(), (Events{{scLineUp, 6}, {scEndScroll, 6}}));
  EXPECT_TRUE(f.Wheel(-120));
  EXPECT_EQ(f.Take(), (Events{{scLineDown, 5}, {scEndScroll, 5}}));
  // Finer deltas add up to a notch.
  EXPECT_TRUE(f.Wheel(60));
  EXPECT_TRUE(f.Take().empty());
  EXPECT_TRUE(f.Wheel(60));
  EXPECT_EQ(f.bar->Position(), 6);
  EXPECT_TRUE(f.Wheel(240));
  EXPECT_EQ(f.bar->Position(), 8);
}

// The bar's users hear keys and wheel turns before the bar acts; a key they clear does nothing,
// and a turn they take through OnMouseWheel moves nothing.
TEST(TOWDTrackBar, KeyAndWheelEventsReachTheUsersFirst) {
  Fixture f;
  f.bar->SetMaxValue(20);
  f.bar->SetPosition(10);
  f.Take();
  std::vector<std::string> log;
  auto note = [&](const std::string& what) { log.push_back(what + " at " + std::to_string(f.bar->Position())); };
  f.bar->OnKeyDown = [&](Persistent*, uint16_t& key, TShiftState) {
    note("key " + std::to_string(key));
    if (key == 33) key = 0;  // Page Up taken by the user
    if (key == 36) key = 35;  // Home turned into End
  };
  f.Key(Qt::Key_Up);
  f.Key(Qt::Key_PageUp);
  f.Key(Qt::Key_Home);
  EXPECT_EQ(log, (std::vector<std::string>{"key 38 at 10", "key 33 at 11", "key 36 at 11"}));
  EXPECT_EQ(f.bar->Position(), 20);
  f.bar->SetPosition(10);
  log.clear();
  f.bar->OnMouseWheelUp = [&](Persistent*, TShiftState, QPoint, bool& handled) {
    note("up");
    handled = true;
  };
  f.bar->OnMouseWheelDown = [&](Persistent*, TShiftState, QPoint, bool&) { note("down"); };
  EXPECT_TRUE(f.Wheel(120));
  EXPECT_TRUE(f.Wheel(-240));
  EXPECT_EQ(log, (std::vector<std::string>{"up at 10", "down at 11", "down at 10"}));
  EXPECT_EQ(f.bar->Position(), 9) << "the bar steps after each";
  log.clear();
  f.bar->OnMouseWheel = [&](Persistent*, TShiftState, int delta, QPoint, bool& handled) {
    note("wheel " + std::to_string(delta));
    handled = delta > 0;
  };
  EXPECT_TRUE(f.Wheel(120));
  EXPECT_TRUE(f.Wheel(-120));
  EXPECT_EQ(log, (std::vector<std::string>{"wheel 120 at 9", "wheel -120 at 9", "down at 9"}));
  EXPECT_EQ(f.bar->Position(), 8);
}

TEST(TOWDTrackBar, ValueToThumbAndPointerToValue) {
  ClockScope s;
  TOWDTrackBar bar;
  // 218 - 11 = 207 pixels of travel over 0..10.
  auto centre = [&](int v) {
    const Rect t = bar.ThumbRectAt(v);
    return QPoint(t.Left + bar.ThumbLength() / 2, t.Top + t.Height() / 2);
  };
  int v = -1;
  ASSERT_TRUE(bar.ValueAtPoint(centre(0), v));
  EXPECT_EQ(v, 0);
  ASSERT_TRUE(bar.ValueAtPoint(centre(10), v));
  EXPECT_EQ(v, 10);
  // Far outside: clamped.
  ASSERT_TRUE(bar.ValueAtPoint({-50, 5}, v));
  EXPECT_EQ(v, 0);
  ASSERT_TRUE(bar.ValueAtPoint({500, 5}, v));
  EXPECT_EQ(v, 10);
  // Round trip over a range with two or more pixels per value, in both orientations.
  for (TOWDOrientation o : {toHorizontal, toVertical}) {
    TOWDTrackBar b;
    if (o == toVertical) b.SetBounds(0, 0, 35, 220);
    b.SetOrientation(o);
    b.SetMinValue(-40);
    b.SetMaxValue(40);
    b.SetMargin(7);
    for (int value = -40; value <= 40; ++value) {
      const Rect t = b.ThumbRectAt(value);
      const QPoint c = o == toHorizontal ? QPoint(t.Left + b.ThumbLength() / 2, 10)
                                         : QPoint(10, t.Top + b.ThumbLength() / 2);
      int back = 0;
      ASSERT_TRUE(b.ValueAtPoint(c, back));
      EXPECT_EQ(back, value) << "orientation " << o;
    }
  }
  // The T-bar's pointer on the thumb's centre at 255 gives 255.
  TOWDTrackBar tbar;
  tbar.SetBounds(0, 0, 60, 300);
  SetUpTbar(tbar);
  const Rect top = tbar.ThumbRectAt(255);
  ASSERT_TRUE(tbar.ValueAtPoint({30, top.Top + tbar.ThumbLength() / 2}, v));
  EXPECT_EQ(v, 255);
  // A bar no wider than its thumb has no travel: nothing to give.
  TOWDTrackBar narrow;
  narrow.SetBounds(0, 0, 13, 35);
  EXPECT_FALSE(narrow.ValueAtPoint({6, 5}, v));
  narrow.SetBounds(0, 0, 8, 35);
  EXPECT_FALSE(narrow.ValueAtPoint({6, 5}, v));
}

TEST(TOWDTrackBar, FullIntegerRange) {
  ClockScope s;
  TOWDTrackBar bar;
  bar.SetCtlXP(false);
  bar.SetMaxValue(INT_MAX);
  bar.SetMinValue(INT_MIN);
  bar.SetPosition(INT_MAX);
  EXPECT_EQ(bar.ThumbRectAt(INT_MAX).Right, bar.DrawingRect().Right);
  EXPECT_EQ(bar.ThumbRectAt(INT_MIN).Left, bar.DrawingRect().Left);
  int v = 0;
  ASSERT_TRUE(bar.ValueAtPoint({500, 5}, v));
  EXPECT_EQ(v, INT_MAX);
  ASSERT_TRUE(bar.ValueAtPoint({-5, 5}, v));
  EXPECT_EQ(v, INT_MIN);
  // Ticks for every value: one per pixel column, and the paint ends.
  std::vector<int> ticks;
  bar.SetTickStyle(tsOwnerDraw);
  bar.OnDrawTick = [&](Persistent*, Canvas&, int value, QPoint) { ticks.push_back(value); };
  Shot(&bar);
  EXPECT_LE(ticks.size(), size_t(bar.DrawingRect().Width()));
  EXPECT_GE(ticks.size(), size_t(bar.DrawingRect().Width() - bar.ThumbLength()));
  EXPECT_EQ(ticks.front(), INT_MIN);
}

TEST(TOWDTrackBar, TickValuesAndPlaces) {
  ClockScope s;
  struct Case {
    int gap;
    std::vector<int> values;
  };
  const Case cases[] = {
      {-1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {5, {0, 5, 10}},
      {4, {0, 4, 8}},
  };
  for (TOWDOrientation o : {toHorizontal, toVertical}) {
    for (const Case& c : cases) {
      TOWDTrackBar bar;
      if (o == toVertical) bar.SetBounds(0, 0, 35, 220);
      bar.SetOrientation(o);
      bar.SetTickStyle(tsOwnerDraw);
      bar.SetTickGap(c.gap);
      std::vector<int> values;
      std::vector<QPoint> places;
      bar.OnDrawTick = [&](Persistent*, Canvas&, int value, QPoint p) {
        values.push_back(value);
        places.push_back(p);
      };
      Shot(&bar);
      EXPECT_EQ(values, c.values) << "gap " << c.gap;
      // Each tick on the thumb's centre line for its value.
      for (size_t i = 0; i < values.size(); ++i) {
        const Rect t = bar.ThumbRectAt(values[i]);
        if (o == toHorizontal) {
          EXPECT_NEAR(places[i].x(), t.Left + bar.ThumbLength() / 2, 1) << values[i];
          EXPECT_EQ(places[i].y(), bar.DrawingRect().Bottom - bar.TickLength());
        } else {
          EXPECT_NEAR(places[i].y(), t.Top + bar.ThumbLength() / 2, 1) << values[i];
          EXPECT_EQ(places[i].x(), bar.DrawingRect().Right - bar.TickLength());
        }
      }
    }
  }
  // Both sides: one call per tick and side, the top/left side's start on the drawing edge.
  TOWDTrackBar both;
  both.SetTickMarks(tmBoth);
  both.SetTickStyle(tsOwnerDraw);
  both.SetTickGap(10);
  std::vector<QPoint> places;
  both.OnDrawTick = [&](Persistent*, Canvas&, int, QPoint p) { places.push_back(p); };
  Shot(&both);
  ASSERT_EQ(places.size(), 4u);
  EXPECT_EQ(places[0].y(), 1);
  EXPECT_EQ(places[1].y(), 34 - 6);
}

TEST(TOWDTrackBar, TickPixels) {
  ClockScope s;
  TOWDTrackBar bar;
  bar.SetCtlXP(false);
  bar.SetTickGap(5);
  bar.SetTickColor(clRed);
  QImage img = Shot(&bar);
  const int bottom = bar.DrawingRect().Bottom;
  std::vector<int> columns;
  for (int x = 0; x < img.width(); ++x)
    if (Px(img, x, bottom - 1) == clRed) columns.push_back(x);
  const int h = bar.ThumbLength() / 2;
  EXPECT_EQ(columns, (std::vector<int>{1 + h, 1 + h + 207 / 2, 1 + h + 207}));
  EXPECT_EQ(Px(img, 1 + h, bottom - 6), clRed);
  EXPECT_NE(Px(img, 1 + h, bottom - 7), clRed);
  // Owner draw without a handler: none.
  bar.SetTickStyle(tsOwnerDraw);
  EXPECT_EQ(draw_test::Count(Shot(&bar), clRed), 0);
  bar.SetTickStyle(tsAuto);
  bar.SetTickStyle(tsNone);
  EXPECT_EQ(draw_test::Count(Shot(&bar), clRed), 0);
}

TEST(TOWDTrackBar, PagingRepeatsOnTheClock) {
  // On its own timer and on the shared timer pool.
  for (bool global : {false, true}) {
    SCOPED_TRACE(global ? "shared timer" : "own timer");
    Fixture f;
    f.bar->SetUseGlobalTimer(global);
    f.bar->SetMaxValue(100);
    f.bar->SetPageSize(10);
    f.Show();
    f.Take();
    // Pointer on the track near the right end: value 80's thumb lies under it.
    const int x = f.bar->ThumbRectAt(80).Left + 3;
    const QPoint p(x, f.bar->TrackRect().Top + 2);
    std::vector<int64_t> at;
    f.bar->OnTrack = [&](Persistent*, TScrollCode code, int& pos) { f.events.push_back({code, pos}); };
    f.bar->OnChange = [&](Persistent*) { at.push_back(f.clock.Now()); };
    Press(f.bar, p);
    EXPECT_EQ(f.Take(), (Events{{scPageUp, 10}}));
    EXPECT_EQ(f.bar->Position(), 10);
    ASSERT_NE(f.bar->RepeatTimer(), nullptr);
    EXPECT_EQ(f.bar->RepeatTimer()->UseGlobal(), global);
    f.clock.Advance(299);
    EXPECT_EQ(f.bar->Position(), 10);
    f.clock.Advance(1);
    EXPECT_EQ(f.bar->Position(), 20);
    f.clock.Advance(3000);
    // Stops once the thumb's left edge has passed the pointer.
    EXPECT_EQ(f.bar->Position(), 90);
    EXPECT_FALSE(f.bar->RepeatTimer()->Enabled());
    EXPECT_TRUE(f.Take().empty());  // repeat steps report nothing
    Release(f.bar, p);
    EXPECT_EQ(f.Take(), (Events{{scEndScroll, 90}}));
    // Paging down from the left of the thumb, released early.
    const QPoint left(f.bar->TrackRect().Left + 1, p.y());
    Press(f.bar, left);
    EXPECT_EQ(f.Take(), (Events{{scPageDown, 80}}));
    f.clock.Advance(600);
    EXPECT_EQ(f.bar->Position(), 60);
    Release(f.bar, left);
    f.clock.Advance(600);
    EXPECT_EQ(f.bar->Position(), 60);
    EXPECT_EQ(f.Take(), (Events{{scEndScroll, 60}}));
  }
}

TEST(TOWDTrackBar, PagingBesideTheThumbWithWideMargin) {
  for (TOWDOrientation o : {toHorizontal, toVertical}) {
    Fixture f;
    if (o == toVertical) f.bar->SetBounds(10, 10, 50, 220);
    f.bar->SetOrientation(o);
    f.bar->SetMargin(10);
    f.bar->SetPosition(5);
    f.Show();
    f.Take();
    const Rect t = f.bar->ThumbRect();
    const Rect track = f.bar->TrackRect();
    // Just before the thumb (toward smaller coordinates) and just after it.
    const QPoint before = o == toHorizontal ? QPoint(t.Left - 1, track.Top + 1) : QPoint(track.Left + 1, t.Top - 1);
    const QPoint after = o == toHorizontal ? QPoint(t.Right, track.Top + 1) : QPoint(track.Left + 1, t.Bottom);
    Press(f.bar, before);
    Release(f.bar, before);
    EXPECT_EQ(f.Take(), o == toHorizontal ? (Events{{scPageDown, 3}, {scEndScroll, 3}})
                                          : (Events{{scPageUp, 7}, {scEndScroll, 7}}))
        << "orientation " << o;
    f.bar->SetPosition(5);
    f.Take();
    Press(f.bar, after);
    Release(f.bar, after);
    EXPECT_EQ(f.Take(), o == toHorizontal ? (Events{{scPageUp, 7}, {scEndScroll, 7}})
                                          : (Events{{scPageDown, 3}, {scEndScroll, 3}}))
        << "orientation " << o;
  }
}

TEST(TOWDTrackBar, DragSequence) {
  Fixture f;
  f.bar->SetMaxValue(100);
  f.Show();
  f.Take();
  const QPoint grab = f.ThumbCentre();
  Press(f.bar, grab);
  EXPECT_TRUE(f.bar->Dragging());
  EXPECT_TRUE(f.Take().empty());
  const Rect at40 = f.bar->ThumbRectAt(40);
  Move(f.bar, {at40.Left + f.bar->ThumbLength() / 2, grab.y()});
  EXPECT_EQ(f.events, (Events{{scTrack, 40}}));
  EXPECT_EQ(f.order, (std::vector<std::string>{"track", "change"}));
  EXPECT_EQ(f.bar->Position(), 40);
  f.Take();
  Move(f.bar, {1000, grab.y()});
  EXPECT_EQ(f.Take(), (Events{{scTrack, 100}, {scBottom, 100}}));
  // The handler's value is kept.
  f.bar->OnTrack = [&](Persistent*, TScrollCode code, int& pos) {
    f.events.push_back({code, pos});
    if (code == scTrack) pos = 33;
  };
  Move(f.bar, {50, grab.y()});
  EXPECT_EQ(f.bar->Position(), 33);
  f.Take();
  Release(f.bar, {50, grab.y()});
  EXPECT_EQ(f.Take(), (Events{{scPosition, 33}, {scEndScroll, 33}}));
  EXPECT_FALSE(f.bar->Dragging());
}

TEST(TOWDTrackBar, LostReleaseEndsTheDragAndThePaging) {
  Fixture f;
  f.bar->SetMaxValue(100);
  f.Show();
  Press(f.bar, f.ThumbCentre());
  f.Take();
  QEvent deactivate(QEvent::WindowDeactivate);
  QApplication::sendEvent(f.bar, &deactivate);
  EXPECT_FALSE(f.bar->Dragging());
  EXPECT_EQ(f.Take(), (Events{{scPosition, 0}, {scEndScroll, 0}}));
  Press(f.bar, {f.bar->TrackRect().Right - 2, f.bar->TrackRect().Top + 1});
  f.Take();
  f.bar->SetEnabled(false);
  EXPECT_EQ(f.Take(), (Events{{scEndScroll, 2}}));
  f.clock.Advance(1000);
  EXPECT_EQ(f.bar->Position(), 2);
}

TEST(TOWDTrackBar, FocusPolicyFollowsFocusStyle) {
  Fixture f;
  QWidget* other = new QWidget(&f.window);
  other->setFocusPolicy(Qt::StrongFocus);
  f.Show();
  other->setFocus();
  Press(f.bar, {5, 5});
  Release(f.bar, {5, 5});
  EXPECT_TRUE(f.bar->hasFocus());
  EXPECT_EQ(f.bar->focusPolicy(), Qt::StrongFocus);
  f.bar->SetFocusStyle(tbNoFocus);
  EXPECT_EQ(f.bar->focusPolicy(), Qt::TabFocus);
  other->setFocus();
  Press(f.bar, {5, 5});
  Release(f.bar, {5, 5});
  EXPECT_FALSE(f.bar->hasFocus());
  // The arrow keys reach it all the same.
  f.bar->SetFocus();
  f.Key(Qt::Key_Right);
  EXPECT_EQ(f.bar->Position(), 1);
}

TEST(TOWDTrackBar, ThumbPictures) {
  ClockScope s;
  TOWDTrackBar bar;
  Bitmap picture(30, 16);
  picture.Fill(qRgb(255, 0, 0));
  bar.SetThumb(&picture);
  EXPECT_EQ(bar.ThumbStyle(), tsCustom);
  EXPECT_EQ(bar.ThumbAcross(), 16);
  EXPECT_EQ(bar.ThumbLength(), 15);
  ASSERT_NE(bar.Thumb(), nullptr);
  EXPECT_EQ(bar.Thumb()->Width(), 30);
  Bitmap empty;
  bar.SetThumb(&empty);
  EXPECT_EQ(bar.ThumbStyle(), tsStandard);
  EXPECT_EQ(bar.ThumbLength(), 11);
  EXPECT_EQ(bar.Thumb(), nullptr);
  // tsCustom by the setter: an empty strip, the geometry kept.
  const Rect track = bar.TrackRect();
  bar.SetThumbStyle(tsCustom);
  EXPECT_EQ(bar.ThumbStyle(), tsCustom);
  EXPECT_TRUE(bar.ThumbBitmap().Empty());
  EXPECT_EQ(bar.TrackRect(), track);
  bar.SetThumbStyle(tsStandard);
  EXPECT_EQ(bar.ThumbBitmap().Width(), 22);
}

TEST(TOWDTrackBar, StandardThumbPixels) {
  ClockScope s;
  // Both sides: the face framed raised, the second image the checkerboard of the colour.
  TOWDTrackBar bar;
  bar.SetCtlXP(false);
  bar.SetTickMarks(tmBoth);
  bar.SetThumbColor(clRed);
  const Bitmap& strip = bar.ThumbBitmap();
  const int w = strip.Width() / 2, h = strip.Height();
  ASSERT_EQ(w, 10);
  ASSERT_EQ(h, 18);
  Bitmap face(w, h);
  face.Fill(qRgb(255, 0, 0));
  Rect frame{0, 0, w, h};
  OWDDrawFrameStyle(face.Canvas(), frame, lsRaisedExt);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) ASSERT_EQ(strip.Pixel(x, y), face.Pixel(x, y)) << x << "," << y;
  EXPECT_NE(face.Pixel(0, 0), face.Pixel(w / 2, h / 2));
  for (int y = 2; y < h - 2; ++y)
    for (int x = 2; x < w - 2; ++x)
      ASSERT_EQ(FromQRgb(strip.Pixel(w + x, y)), (x + y) % 2 ? clRed : clWhite) << x << "," << y;
  // Pointed thumbs: the olive ground never reaches the screen, disabled or not.
  for (TOWDTickMarks marks : {tmBottomRight, tmTopLeft}) {
    for (TOWDOrientation o : {toHorizontal, toVertical}) {
      TOWDTrackBar pointed;
      pointed.SetCtlXP(false);
      if (o == toVertical) pointed.SetBounds(0, 0, 35, 220);
      pointed.SetOrientation(o);
      pointed.SetTickMarks(marks);
      EXPECT_GT(draw_test::Count(pointed.ThumbBitmap().Image().convertToFormat(QImage::Format_RGB32), clOlive), 0);
      EXPECT_EQ(draw_test::Count(Shot(&pointed), clOlive), 0);
      pointed.SetEnabled(false);
      EXPECT_EQ(draw_test::Count(Shot(&pointed), clOlive), 0);
    }
  }
}

// Classic, the T-bar's thumb is raised: light on its top and left edges, the dark shadow on
// its right and bottom ones with the shadow a pixel inside them, its colour within.
TEST(TOWDTrackBar, ClassicTbarThumbIsRaised) {
  Fixture f;
  SetUpTbar(*f.bar);
  f.bar->SetBounds(10, 10, 60, 300);
  const TColor face = RGB(0, 160, 255);
  f.bar->SetThumbColor(face);
  f.bar->SetPosition(180);
  f.Show();
  f.bar->clearFocus();
  const QImage shot = Shot(f.bar);
  const Rect t = f.bar->ThumbRect();
  ASSERT_EQ(t.Width(), 43);
  ASSERT_EQ(t.Height(), 35);
  const TColor light = ColorToRGB(clBtnHighlight), dark = ColorToRGB(cl3DDkShadow), shadow = ColorToRGB(clBtnShadow);
  auto luma = [](TColor c) { return GetRValue(c) * 3 + GetGValue(c) * 6 + GetBValue(c); };
  EXPECT_GT(luma(light), luma(shadow));
  EXPECT_GT(luma(shadow), luma(dark));
  const int l = t.Left, r = t.Right - 1, top = t.Top, b = t.Bottom - 1;
  for (int x = l; x < r; ++x) EXPECT_EQ(Px(shot, x, top), light) << "top " << x;
  for (int y = top; y < b; ++y) EXPECT_EQ(Px(shot, l, y), light) << "left " << y;
  for (int x = l; x <= r; ++x) EXPECT_EQ(Px(shot, x, b), dark) << "bottom " << x;
  for (int y = top; y <= b; ++y) EXPECT_EQ(Px(shot, r, y), dark) << "right " << y;
  for (int x = l + 1; x < r; ++x) EXPECT_EQ(Px(shot, x, b - 1), shadow) << "inner bottom " << x;
  for (int y = top + 1; y < b; ++y) EXPECT_EQ(Px(shot, r - 1, y), shadow) << "inner right " << y;
  for (QPoint p : {QPoint(l + 1, top + 1), QPoint(l + 21, top + 17), QPoint(r - 2, b - 2)})
    EXPECT_EQ(Px(shot, p.x(), p.y()), face) << p.x() << "," << p.y();
}

TEST(TOWDTrackBar, PositionChangeRepaintsOnlyTheThumbPlaces) {
  Fixture f;
  f.bar->SetTickMarks(tmBoth);
  f.Show();
  f.bar->clearFocus();
  QApplication::processEvents();
  const Rect old = f.bar->ThumbRect();
  f.bar->painted = QRegion();
  f.bar->SetPosition(6);
  QApplication::processEvents();
  QRegion expected(old.ToQRect());
  expected += f.bar->ThumbRect().ToQRect();
  EXPECT_EQ(f.bar->painted, expected);
  // What the window shows equals a full repaint at that place.
  const QImage shown = f.window.windowHandle()
                           ? QGuiApplication::primaryScreen()->grabWindow(f.window.winId()).toImage()
                           : QImage();
  ASSERT_FALSE(shown.isNull());
  const QImage full = Shot(f.bar);
  EXPECT_EQ(shown.copy(f.bar->geometry()).convertToFormat(QImage::Format_RGB32), full);
  TOWDTrackBar fresh;
  fresh.SetCtlXP(false);
  fresh.SetTickMarks(tmBoth);
  fresh.SetPosition(6);
  const QImage freshShot = Shot(&fresh);
  int differing = 0;
  for (int y = 0; y < full.height(); ++y)
    for (int x = 0; x < full.width(); ++x) differing += full.pixel(x, y) != freshShot.pixel(x, y);
  EXPECT_EQ(differing, 0);
}

TEST(TOWDTrackBar, DraggingAndDisabledShowTheSecondImage) {
  Fixture f;
  f.bar->SetTickMarks(tmBoth);
  f.bar->SetThumbColor(clRed);
  f.Show();
  const QPoint c = f.ThumbCentre();
  auto centre = [&] { return Px(Shot(f.bar), c.x(), c.y()); };
  auto beside = [&] { return Px(Shot(f.bar), c.x() + 1, c.y()); };
  EXPECT_EQ(centre(), clRed);
  EXPECT_EQ(beside(), clRed);
  Press(f.bar, c);
  EXPECT_NE(centre() == clWhite, beside() == clWhite);
  Release(f.bar, c);
  EXPECT_EQ(centre(), clRed);
  f.bar->SetEnabled(false);
  EXPECT_NE(centre() == clWhite, beside() == clWhite);
}

namespace {

// Keeps palette and style events from a control, as if it had missed them.
struct DeafToLooks : QObject {
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::PaletteChange:
      case QEvent::ApplicationPaletteChange:
      case QEvent::StyleChange:
      case QEvent::ThemeChange:
        return true;
      default:
        return false;
    }
  }
};

}  // namespace

// The standard thumb is drawn in system colours: after a palette change none of the old face
// is left on it, enabled (its face) or disabled (its checkerboard). The thumb is kept with the
// colours' generation, so a bar that heard of no change draws it anew as well.
TEST(TOWDTrackBar, StandardThumbFollowsAPaletteChange) {
  struct PaletteScope {
    QPalette saved = QApplication::palette();
    ~PaletteScope() { QApplication::setPalette(saved); }
  } scope;
  auto withFace = [](const QColor& face) {
    QPalette p = ClassicSystemPalette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      for (QPalette::ColorRole r : {QPalette::Window, QPalette::Button}) p.setColor(g, r, face);
    return p;
  };
  const QColor first(90, 200, 120), second(200, 90, 160);
  QApplication::setPalette(withFace(first));
  Fixture f;
  f.bar->SetTickMarks(tmBoth);
  auto* disabled = new TOWDTrackBar(&f.window);
  auto* deaf = new TOWDTrackBar(&f.window);
  for (auto [bar, top] : {std::pair{disabled, 60}, std::pair{deaf, 110}}) {
    bar->SetCtlXP(false);
    bar->SetBounds(10, top, 220, 35);
    bar->SetTickMarks(tmBoth);
  }
  disabled->SetEnabled(false);
  DeafToLooks filter;
  deaf->installEventFilter(&filter);
  f.Show();
  f.bar->clearFocus();
  const std::vector<TOWDTrackBar*> bars{f.bar, disabled, deaf};
  auto thumb = [](TOWDTrackBar* bar) { return Shot(bar).copy(bar->ThumbRect().ToQRect()); };
  for (TOWDTrackBar* bar : bars) ASSERT_GT(draw_test::Count(thumb(bar), FromQColor(first)), 0);

  QApplication::setPalette(withFace(second));
  QApplication::processEvents();
  for (size_t i = 0; i < bars.size(); ++i) {
    const QImage now = thumb(bars[i]);
    EXPECT_EQ(draw_test::Count(now, FromQColor(first)), 0) << i;
    EXPECT_GT(draw_test::Count(now, FromQColor(second)), 0) << i;
  }
}

TEST(TOWDTrackBar, TbarDisabledLook) {
  ClockScope s;
  TOWDTrackBar bar;
  bar.SetCtlXP(false);
  bar.SetBounds(0, 0, 60, 300);
  SetUpTbar(bar);
  bar.TrackFillObject().SetStyle(sfBrush);
  bar.TrackFillObject().Brush().SetColor(clGreen);
  bar.SetEnabled(false);
  bar.SetThumbStyle(tsCustom);
  const QImage img = Shot(&bar);
  // The track's inside is the brush colour, also where the thumb stood.
  const Rect t = bar.TrackRect();
  EXPECT_EQ(Px(img, t.Left + t.Width() / 2, t.Top + t.Height() / 2), clGreen);
  EXPECT_EQ(Px(img, t.Left + t.Width() / 2, t.Bottom - 5), clGreen);
  // No thumb beside the track either.
  const Rect thumb = bar.ThumbRect();
  EXPECT_EQ(Px(img, thumb.Left + 1, thumb.Top + thumb.Height() / 2), ColorToRGB(clBtnFace));
}

TEST(TOWDTrackBar, AssignCopiesTheSettings) {
  ClockScope s;
  TOWDTrackBar a, b;
  SetUpTbar(a);
  a.SetMinValue(20);
  a.SetPosition(100);
  a.SetThumbColor(clRed);
  a.SetFocusStyle(tbNoFocus);
  b.Assign(&a);
  EXPECT_EQ(b.Orientation(), toVertical);
  EXPECT_EQ(b.MinValue(), 20);
  EXPECT_EQ(b.MaxValue(), 255);
  EXPECT_EQ(b.Position(), 100);
  EXPECT_EQ(b.TrackWidth(), 35);
  EXPECT_EQ(b.TickMarks(), tmBoth);
  EXPECT_EQ(b.ThumbColor(), clRed);
  EXPECT_EQ(b.FocusStyle(), tbNoFocus);
  EXPECT_EQ(b.ThumbAcross(), 43);
  EXPECT_EQ(b.PageSize(), 1);
}

TEST(TOWDTrackBar, ThumbFromTheImageList) {
  ClockScope s;
  TOWDImageList list;
  auto* item = static_cast<TOWDImageListItem*>(list.Items(list.Add()));
  item->SetWidth(16);
  item->SetHeight(12);
  Bitmap picture(16, 12);
  picture.Fill(qRgb(0, 0, 255));
  item->Add(&picture, nullptr);
  TOWDTrackBar bar;
  bar.SetImageList(&list);
  EXPECT_EQ(bar.ThumbStyle(), tsCustom);
  EXPECT_EQ(bar.ThumbLength(), 8);
  EXPECT_EQ(bar.ThumbAcross(), 12);
  // With a list linked the picture is not handed out.
  EXPECT_EQ(bar.Thumb(), nullptr);
  // An index the list lacks: back to the standard thumb.
  bar.SetImageIndex(5);
  EXPECT_EQ(bar.ThumbStyle(), tsStandard);
  EXPECT_EQ(bar.ThumbLength(), 11);
}

TEST(TOWDTrackBar, ThumbColorRebuildsAndRepaints) {
  Fixture f;
  f.bar->SetTickMarks(tmBoth);
  f.Show();
  f.bar->clearFocus();
  QApplication::processEvents();
  f.bar->painted = QRegion();
  f.bar->SetThumbColor(clRed);
  QApplication::processEvents();
  EXPECT_TRUE(f.bar->painted.contains(f.bar->ThumbRect().ToQRect()));
  const QPoint c = f.ThumbCentre();
  EXPECT_EQ(Px(Shot(f.bar), c.x(), c.y()), clRed);
  f.bar->SetThumbColor(clBlue);
  EXPECT_EQ(Px(Shot(f.bar), c.x(), c.y()), clBlue);
}

TEST(TOWDTrackBar, StyleDrawnThumbsShowNoGround) {
  ClockScope s;
  for (TOWDTickMarks marks : {tmBoth, tmBottomRight, tmTopLeft}) {
    for (TOWDOrientation o : {toHorizontal, toVertical}) {
      TOWDTrackBar bar;
      bar.SetCtlXP(true);
      if (o == toVertical) bar.SetBounds(0, 0, 35, 220);
      bar.SetOrientation(o);
      bar.SetTickMarks(marks);
      EXPECT_EQ(draw_test::Count(Shot(&bar), clOlive), 0) << "marks " << marks << " orientation " << o;
    }
  }
}

TEST(TOWDTrackBar, TbarDragFollowsThePointer) {
  Fixture f;
  f.bar->SetBounds(10, 10, 60, 300);
  SetUpTbar(*f.bar);
  f.bar->SetPosition(255);
  f.Show();
  f.Take();
  const QPoint grab = f.ThumbCentre();
  Press(f.bar, grab);
  // Not moved: the value under the pointer is the one shown.
  Move(f.bar, grab);
  EXPECT_EQ(f.Take(), (Events{{scTrack, 255}}));
  for (int value : {200, 128, 1, 0, 77}) {
    const Rect t = f.bar->ThumbRectAt(value);
    Move(f.bar, {grab.x(), t.Top + f.bar->ThumbLength() / 2});
    EXPECT_EQ(f.bar->Position(), value);
    ASSERT_FALSE(f.events.empty());
    EXPECT_EQ(f.events.front(), Event(scTrack, value));
    f.Take();
  }
  Release(f.bar, grab);
  EXPECT_EQ(f.Take(), (Events{{scPosition, 77}, {scEndScroll, 77}}));
}

// With the themes on, the track and the standard thumbs are the theme table's "TRACKBAR" parts
// in the style the table draws with, whatever the application's style.
TEST(TOWDTrackBar, ThemedTrackAndThumbsComeFromTheThemeTable) {
  ClockScope s;
  std::unique_ptr<QStyle> windows(QStyleFactory::create("Windows"));
  std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
  ASSERT_TRUE(windows && fusion);
  SetThemeStyle(windows.get());
  const ThemeHandle trackbar{"TRACKBAR"};
  struct Case {
    TOWDOrientation orientation;
    TOWDTickMarks marks;
    int thumbPart, trackPart;
  };
  const Case cases[] = {
      {toHorizontal, tmBoth, 3, 1},   {toHorizontal, tmBottomRight, 4, 1}, {toHorizontal, tmTopLeft, 5, 1},
      {toVertical, tmBoth, 6, 2},     {toVertical, tmTopLeft, 7, 2},       {toVertical, tmBottomRight, 8, 2},
  };
  for (const Case& k : cases) {
    const std::string what = "orientation " + std::to_string(k.orientation) + " marks " + std::to_string(k.marks);
    TOWDTrackBar bar;
    bar.SetCtlXP(true);
    ASSERT_TRUE(bar.IsThemed());
    if (k.orientation == toVertical) bar.SetBounds(0, 0, 45, 220);
    else bar.SetBounds(0, 0, 220, 45);
    bar.SetOrientation(k.orientation);
    bar.SetTickMarks(k.marks);
    bar.SetTickStyle(tsNone);
    bar.SetTrackTransparent(true);

    // Both thumb images: the part over the olive ground, normal then hot.
    const Bitmap& strip = bar.ThumbBitmap();
    const int w = strip.Width() / 2, h = strip.Height();
    for (int i = 0; i < 2; ++i) {
      Bitmap want(w, h);
      want.Fill(ToQRgb(clOlive));
      ASSERT_TRUE(DrawThemeBackground(want.Canvas(), trackbar, k.thumbPart, i + 1, {0, 0, w, h})) << what;
      const QImage got = strip.Image().copy(i * w, 0, w, h).convertToFormat(QImage::Format_RGB32);
      EXPECT_EQ(got, want.Image().convertToFormat(QImage::Format_RGB32)) << what << " image " << i;
    }
    Bitmap other(w, h);
    other.Fill(ToQRgb(clOlive));
    SetThemeStyle(fusion.get());
    DrawThemeBackground(other.Canvas(), trackbar, k.thumbPart, 1, {0, 0, w, h});
    SetThemeStyle(windows.get());
    EXPECT_NE(strip.Image().copy(0, 0, w, h).convertToFormat(QImage::Format_RGB32),
              other.Image().convertToFormat(QImage::Format_RGB32))
        << what << ": the table's style, not another";

    // The track beside the thumb: the ground with the track part drawn over it.
    const QImage shot = Shot(&bar);
    const Rect track = bar.TrackRect(), thumb = bar.ThumbRect();
    QImage want(shot.size(), QImage::Format_RGB32);
    want.fill(shot.pixel(0, 0));
    {
      Canvas c(want);
      ASSERT_TRUE(DrawThemeBackground(c, trackbar, k.trackPart, 1, track)) << what;
    }
    int compared = 0, differing = 0;
    for (int y = track.Top; y < track.Bottom; ++y)
      for (int x = track.Left; x < track.Right; ++x) {
        if (PtInRect(thumb, x, y)) continue;
        ++compared;
        differing += shot.pixel(x, y) != want.pixel(x, y);
      }
    EXPECT_GT(compared, 500) << what;
    EXPECT_EQ(differing, 0) << what;
  }
  SetThemeStyle(nullptr);
}

namespace {

using draw_test::RenderAt;

using draw_test::MixedLogicalPixels;

}  // namespace

// The style's standard thumb is made at the ratio painted: its slopes and corners are not
// logical pixels spread over the device grid. (The drawn thumb's fill is drawn on the device
// grid under its outline's lines, which are logical at any ratio: see the strip's table below.)
TEST(TOWDTrackBar, StandardThumbIsDrawnAtTheDeviceRatio) {
  ClockScope s;
  std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
  ASSERT_TRUE(fusion);
  SetThemeStyle(fusion.get());
  for (double r : {2.0, 1.5}) {
    SCOPED_TRACE(r);
    TOWDTrackBar bar;
    bar.SetCtlXP(true);
    ASSERT_TRUE(bar.IsThemed());
    bar.SetBounds(0, 0, 120, 40);
    bar.SetTickMarks(tmTopLeft);
    bar.SetPosition(4);
    const QImage shot = RenderAt(bar, r);
    EXPECT_GT(MixedLogicalPixels(shot, bar.ThumbRect(), r), 0);
    // The style's part as it draws it at that ratio, on the ground.
    const Bitmap& strip = bar.ThumbBitmap();
    const int w = strip.Width() / 2, h = strip.Height();
    Bitmap want(w, h, 24, r);
    want.Fill(ToQRgb(clOlive));
    ASSERT_TRUE(DrawThemeBackground(want.Canvas(), ThemeHandle{"TRACKBAR"}, 5, 1, {0, 0, w, h}));
    const QImage wanted = want.Image().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(strip.Image().copy(0, 0, wanted.width(), wanted.height()).convertToFormat(QImage::Format_RGB32), wanted);
  }
  SetThemeStyle(nullptr);
}

// Both pictures of the standard thumb strip keep all their device columns, an odd width at 1.5
// too: the style's part at that ratio, normal then hot, or the drawn thumb, whose second picture
// differs from the first only in its face. On the bar the thumb lies at the start, at 1.25 and
// 1.5 not on a whole device pixel: there it is the style's part drawn in its place, or the drawn
// thumb's ratio-1 picture through the edge map.
TEST(TOWDTrackBar, ThumbStripKeepsEveryDeviceColumnOfBothPictures) {
  ClockScope s;
  std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
  ASSERT_TRUE(fusion);
  SetThemeStyle(fusion.get());
  struct Case {
    TOWDOrientation orientation;
    TOWDTickMarks marks;
    int thumbPart, trackWidth;
  };
  // Pointed thumbs are of odd width; a two-sided one as wide as the track: 10 loses a column at
  // 1.25, 11 at 1.5.
  const Case cases[] = {{toHorizontal, tmTopLeft, 5, 11},
                        {toVertical, tmBottomRight, 8, 11},
                        {toHorizontal, tmBoth, 3, 11},
                        {toHorizontal, tmBoth, 3, 10}};
  for (bool themed : {true, false})
    for (const Case& k : cases)
      for (double r : {1.25, 1.5, 2.0}) {
        const std::string what = std::string(themed ? "themed" : "drawn") + " orientation " +
                                 std::to_string(k.orientation) + " marks " + std::to_string(k.marks) + " track " +
                                 std::to_string(k.trackWidth) + " at " + std::to_string(r);
        TOWDTrackBar bar;
        bar.SetCtlXP(themed);
        bar.SetOrientation(k.orientation);
        if (k.orientation == toVertical) bar.SetBounds(0, 0, 40, 120);
        else bar.SetBounds(0, 0, 120, 40);
        bar.SetTickMarks(k.marks);
        bar.SetTrackWidth(k.trackWidth);
        const QImage atOne = RenderAt(bar, 1), shot = RenderAt(bar, r);
        const Bitmap& strip = bar.ThumbBitmap();
        const Rect thumb = bar.ThumbRect();
        const QRect place = draw_test::DeviceRect(thumb, r);
        if (themed) {
          QImage part = draw_test::Blank(bar.Width(), bar.Height(), r, ToQColor(clOlive));
          {
            Canvas c(part);
            ASSERT_TRUE(DrawThemeBackground(c, ThemeHandle{"TRACKBAR"}, k.thumbPart, 1, thumb));
          }
          int compared = 0, differing = 0;
          for (int y = place.top(); y <= place.bottom(); ++y)
            for (int x = place.left(); x <= place.right(); ++x) {
              if (part.pixel(x, y) == ToQColor(clOlive).rgb()) continue;
              ++compared;
              differing += part.pixel(x, y) != shot.pixel(x, y);
            }
          EXPECT_GT(compared, place.width()) << what;
          EXPECT_EQ(differing, 0) << what << " on the bar";
        } else {
          EXPECT_EQ(draw_test::Differences(shot, draw_test::Resampled(atOne, r), place), 0) << what << " on the bar";
        }
        const int w = thumb.Width(), h = thumb.Height();
        const QSize device(draw_test::DeviceEdge(w, r), draw_test::DeviceEdge(h, r));
        EXPECT_GE(strip.Image().width(), 2 * device.width()) << what;
        QImage pictures[2];
        for (int i = 0; i < 2; ++i)
          pictures[i] = strip.Image()
                            .copy(QRect(QPoint(draw_test::DeviceEdge(i * w, r), 0), device))
                            .convertToFormat(QImage::Format_RGB32);
        if (themed) {
          for (int i = 0; i < 2; ++i) {
            Bitmap want(w, h, 24, r);
            want.Fill(ToQRgb(clOlive));
            ASSERT_TRUE(DrawThemeBackground(want.Canvas(), ThemeHandle{"TRACKBAR"}, k.thumbPart, i + 1, {0, 0, w, h}));
            EXPECT_EQ(draw_test::Differences(pictures[i], want.Image().convertToFormat(QImage::Format_RGB32)), 0)
                << what << " picture " << i;
          }
          continue;
        }
        const QRgb face = ToQRgb(ColorToRGB(bar.ThumbColor()));
        int outline = 0, differing = 0;
        for (int y = 0; y < device.height(); ++y)
          for (int x = 0; x < device.width(); ++x) {
            if (pictures[0].pixel(x, y) == face) continue;
            ++outline;
            differing += pictures[1].pixel(x, y) != pictures[0].pixel(x, y);
          }
        EXPECT_GT(outline, device.width()) << what;
        EXPECT_EQ(differing, 0) << what;
      }
  SetThemeStyle(nullptr);
}

// A drawn pointed thumb at any ratio is its ratio-1 picture through the edge map: its face
// meets its outline, with none of the bar's own colour inside and no face outside, whatever
// its size and place.
TEST(TOWDTrackBar, DrawnPointedThumbFillsItsOutlineAtEveryRatio) {
  for (TOWDOrientation o : {toHorizontal, toVertical})
    for (TOWDTickMarks marks : {tmTopLeft, tmBottomRight})
      for (int track : {8, 10, 11, 13})
        for (int position : {0, 3})
          for (double r : {1.25, 1.5, 2.0}) {
            const std::string what = "orientation " + std::to_string(o) + " marks " + std::to_string(marks) +
                                     " track " + std::to_string(track) + " position " + std::to_string(position) +
                                     " at " + std::to_string(r);
            TOWDTrackBar bar;
            bar.SetCtlXP(false);
            bar.SetOrientation(o);
            if (o == toVertical) bar.SetBounds(0, 0, 40, 120);
            else bar.SetBounds(0, 0, 120, 40);
            bar.SetTickMarks(marks);
            bar.SetTrackWidth(track);
            bar.SetPosition(position);
            bar.SetColor(clLime);
            const QImage atOne = RenderAt(bar, 1), shot = RenderAt(bar, r);
            const QRect place = draw_test::DeviceRect(bar.ThumbRect(), r);
            EXPECT_EQ(draw_test::Differences(shot, draw_test::Resampled(atOne, r), place), 0) << what;
          }
}

// A bar painted at 1, 2, 1 and 1.5 in turn paints as a new one does at each.
TEST(TOWDTrackBar, ThumbPictureFollowsTheRatioPainted) {
  auto make = [](TOWDTrackBar& b) {
    b.SetCtlXP(false);
    b.SetBounds(0, 0, 120, 40);
    b.SetTickMarks(tmTopLeft);
    b.SetPosition(4);
  };
  TOWDTrackBar kept;
  make(kept);
  for (double r : {1.0, 2.0, 1.0, 1.5}) {
    SCOPED_TRACE(r);
    TOWDTrackBar fresh;
    make(fresh);
    EXPECT_EQ(RenderAt(kept, r), RenderAt(fresh, r));
  }
}
