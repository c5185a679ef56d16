#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DrawTestUtil.h"
#include "InteractiveTestUtil.h"
#include "widgets/core/OWDProcs.h"
#include "widgets/core/OWDSBar.h"

using namespace interactive_test;
using draw_test::Px;

namespace {

using Event = std::pair<TScrollCode, int>;
using Events = std::vector<Event>;

struct BarFixture : ClockScope {
  QWidget window;
  TOWDScrollBar* bar = new TOWDScrollBar(&window);
  Events events;

  explicit BarFixture(int width = 120) {
    window.resize(400, 100);
    bar->SetCtlXP(false);
    bar->SetBounds(10, 10, width, 16);
    bar->OnScroll = [this](Persistent*, TScrollCode code, int& pos) { events.push_back({code, pos}); };
    window.show();
    QApplication::setActiveWindow(&window);
  }
  // Returns and forgets what was recorded.
  Events Take() { return std::exchange(events, {}); }
  void Key(int key) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(bar, &e);
  }
  QPoint ThumbCentre() const { return {bar->Thumb()->Width() / 2, bar->Thumb()->Height() / 2}; }
};

struct Bounds {
  int x, y, w, h;
  bool operator==(const Bounds&) const = default;
};
Bounds B(const QWidget* w) { return {w->x(), w->y(), w->width(), w->height()}; }
void PrintTo(const Bounds& b, std::ostream* os) { *os << "(" << b.x << ", " << b.y << ", " << b.w << ", " << b.h << ")"; }

QImage Shot(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

void Hover(QWidget* w, QPoint p) {
  const QPointF local(p);
  QEnterEvent e(local, local, QPointF(w->mapToGlobal(p)));
  QApplication::sendEvent(w, &e);
  Move(w, p, false);
}

// A scroll bar option of the style's own, in a look given as the style's state flags.
QStyleOptionSlider StyleOption(Qt::Orientation o, QStyle::State state, QStyle::SubControl part) {
  QStyleOptionSlider opt;
  opt.palette = QApplication::palette();
  if (!(state & QStyle::State_Enabled)) opt.palette.setCurrentColorGroup(QPalette::Disabled);
  opt.direction = Qt::LeftToRight;
  opt.orientation = o;
  opt.state = state | (o == Qt::Horizontal ? QStyle::State_Horizontal : QStyle::State_None);
  opt.activeSubControls = state & (QStyle::State_MouseOver | QStyle::State_Sunken) ? part : QStyle::SC_None;
  opt.minimum = opt.maximum = 0;
  opt.pageStep = 1;
  return opt;
}

// The style's own slider whose painted extent is `size`, over `ground`: an empty range makes
// the slider fill the room between the style's buttons, and the bar is made as long and as thick
// as it takes for the slider to paint `size`.
QImage StyleSlider(QStyle* style, QSize size, Qt::Orientation o, QStyle::State state, TColor ground) {
  const bool horizontal = o == Qt::Horizontal;
  const int extent = style->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int wantAlong = horizontal ? size.width() : size.height();
  const int wantAcross = horizontal ? size.height() : size.width();
  QStyleOptionSlider opt = StyleOption(o, state, QStyle::SC_ScrollBarSlider);
  opt.subControls = QStyle::SC_ScrollBarSlider;
  constexpr int m = 8;
  auto paint = [&](QImage& img) {
    QPainter p(&img);
    p.translate(m, m);
    style->drawComplexControl(QStyle::CC_ScrollBar, &opt, &p);
  };
  for (int across = wantAcross; across > wantAcross - 6 && across > 0; --across) {
    for (int along = wantAlong; along > wantAlong - 6 && along > 0; --along) {
      opt.rect = horizontal ? QRect(0, 0, along + 2 * extent, across) : QRect(0, 0, across, along + 2 * extent);
      QImage probe(opt.rect.size() + QSize(2 * m, 2 * m), QImage::Format_ARGB32_Premultiplied);
      probe.fill(Qt::transparent);
      paint(probe);
      QRect box;
      for (int y = 0; y < probe.height(); ++y)
        for (int x = 0; x < probe.width(); ++x)
          if (qAlpha(probe.pixel(x, y))) box |= QRect(x, y, 1, 1);
      if (box.size() != size) continue;
      QImage img(probe.size(), QImage::Format_RGB32);
      img.fill(ToQRgb(ground));
      paint(img);
      return img.copy(box);
    }
  }
  return {};
}

// The style's own arrow button as it lays it out in a bar of this thickness, over its groove.
QImage StyleArrowButton(QStyle* style, Qt::Orientation o, int thickness, QStyle::SubControl line, QStyle::State state,
                        TColor ground) {
  const int extent = style->pixelMetric(QStyle::PM_ScrollBarExtent);
  QStyleOptionSlider opt = StyleOption(o, state, line);
  opt.rect = o == Qt::Horizontal ? QRect(0, 0, 3 * extent, thickness) : QRect(0, 0, thickness, 3 * extent);
  opt.subControls = QStyle::SC_ScrollBarGroove | line;
  QImage img(opt.rect.size(), QImage::Format_RGB32);
  img.fill(ToQRgb(ground));
  {
    QPainter p(&img);
    style->drawComplexControl(QStyle::CC_ScrollBar, &opt, &p);
  }
  return img.copy(style->subControlRect(QStyle::CC_ScrollBar, &opt, line));
}

// The looks a part is drawn in, as the style's state flags.
struct PartLook {
  const char* name;
  QStyle::State state;
};
constexpr QStyle::State kEnabled = QStyle::State_Enabled;
const PartLook kLooks[] = {
    {"normal", kEnabled},
    {"hot", kEnabled | QStyle::State_MouseOver},
    {"pressed", kEnabled | QStyle::State_MouseOver | QStyle::State_Sunken},
    {"disabled", QStyle::State_None},
};

// The application's style, then another that draws its scroll bars in its own way.
std::vector<std::pair<std::string, std::shared_ptr<QStyle>>> Styles() {
  return {{"application", nullptr}, {"windows", std::shared_ptr<QStyle>(QStyleFactory::create("Windows"))}};
}

}  // namespace

TEST(TOWDScrollBar, Defaults) {
  ClockScope s;
  TOWDScrollBar bar;
  EXPECT_EQ(bar.Min(), 0);
  EXPECT_EQ(bar.Max(), 100);
  EXPECT_EQ(bar.Position(), 0);
  EXPECT_EQ(bar.SmallChange, 1);
  EXPECT_EQ(bar.LargeChange, 10);
  EXPECT_EQ(bar.ButtonWidth(), 16);
  EXPECT_EQ(bar.ThumbLength(), 16);
  EXPECT_EQ(bar.BarWidth(), 0);
  EXPECT_EQ(bar.Kind(), skHorizontal);
  EXPECT_EQ(bar.ThumbMode, tmFixed);
  EXPECT_EQ(bar.BackStyle(), bsDefault);
  EXPECT_EQ(bar.Back().Style(), sfBrushBitmap);
  EXPECT_EQ(bar.ThumbColor(), clBtnFace);
  EXPECT_EQ(bar.ThumbBevel().StyleOuter(), bvRaised);
  EXPECT_TRUE(bar.AllowMousePos);
  EXPECT_FALSE(bar.UseGlobalTimer);
  EXPECT_FALSE(bar.HideFocus);
  EXPECT_TRUE(bar.TabStop());
  EXPECT_EQ(bar.Height(), 16);
  EXPECT_EQ(bar.Bevel().Mode(), bmStandard);
  EXPECT_EQ(bar.Bevel().StandardStyle(), lsSingleLowered);
  EXPECT_EQ(bar.Caret().Style(), csBitmap);
  EXPECT_EQ(bar.Caret().CaretBmpMode(), cbTile);
  // The pattern: white on even x + y, the bar's colour at construction elsewhere.
  const Bitmap& p = bar.PatternBitmap();
  EXPECT_EQ(p.Width(), 8);
  EXPECT_EQ(FromQRgb(p.Image().pixel(0, 0)), clWhite);
  EXPECT_EQ(FromQRgb(p.Image().pixel(1, 0)), FromQRgb(ToQColor(clBtnFace).rgb()));
  EXPECT_EQ(bar.UpButton()->Arrows(), sbaLeft);
  EXPECT_EQ(bar.DownButton()->Arrows(), sbaRight);
  EXPECT_TRUE(bar.UpButton()->ScrollBarLook());
}

TEST(TOWDScrollBar, LayoutOfAHorizontalBar) {
  BarFixture f;
  EXPECT_EQ(f.bar->TrackRect(), (Rect{1, 1, 119, 15}));
  EXPECT_EQ(B(f.bar->UpButton()), (Bounds{1, 1, 16, 15}));
  EXPECT_EQ(B(f.bar->DownButton()), (Bounds{103, 1, 16, 15}));
  EXPECT_EQ(f.bar->BarLength(), 86);
  for (auto [pos, x] : {std::pair{0, 17}, {50, 52}, {100, 87}}) {
    f.bar->SetPosition(pos);
    EXPECT_EQ(B(f.bar->Thumb()), (Bounds{x, 1, 16, 14})) << pos;
  }
  f.bar->ThumbMode = tmAuto;
  f.bar->SetMax(10);
  EXPECT_EQ(f.bar->Thumb()->width(), 76);
  f.bar->SetThumbLength(30);  // ignored in tmAuto
  EXPECT_EQ(f.bar->Thumb()->width(), 76);
  // A vertical bar swaps the axes.
  f.bar->SetKind(skVertical);
  f.bar->SetBounds(10, 10, 16, 120);
  EXPECT_EQ(f.bar->UpButton()->Arrows(), sbaUp);
  EXPECT_EQ(B(f.bar->UpButton()), (Bounds{1, 2, 14, 15}));
  EXPECT_EQ(B(f.bar->DownButton()), (Bounds{1, 104, 14, 15}));
}

TEST(TOWDScrollBar, SettersCorrectAndFireNothing) {
  BarFixture f;
  f.bar->SetMin(200);
  EXPECT_EQ(std::pair(f.bar->Min(), f.bar->Max()), std::pair(100, 100));
  f.bar->SetMax(150);
  f.bar->SetMin(0);
  f.bar->SetPosition(500);
  EXPECT_EQ(f.bar->Position(), 150);
  f.bar->SetMax(-10);
  EXPECT_EQ(f.bar->Max(), 0);
  EXPECT_EQ(f.bar->Position(), 0);
  EXPECT_TRUE(f.Take().empty());
  // BarWidth holds 0 after construction: 0 takes effect only after another value.
  f.bar->SetBarWidth(0);
  EXPECT_EQ(f.bar->Height(), 16);
  f.bar->SetBarWidth(20);
  EXPECT_EQ(f.bar->Height(), 20);
  f.bar->SetBarWidth(0);
  EXPECT_EQ(f.bar->Height(), OWDGetSystemMetrics(3));
  EXPECT_EQ(f.bar->BarWidth(), 0);
  f.bar->SetKind(skVertical);
  f.bar->SetBarWidth(-1);
  EXPECT_EQ(f.bar->Width(), OWDGetSystemMetrics(2));
}

TEST(TOWDScrollBar, DoScrollAndKeys) {
  BarFixture f;
  f.bar->SetPosition(50);
  f.bar->DoScroll(scPosition);
  EXPECT_EQ(f.Take(), (Events{{scEndScroll, 50}, {scPosition, 50}}));
  f.Key(Qt::Key_PageDown);
  EXPECT_EQ(f.Take(), (Events{{scPageDown, 60}}));
  f.Key(Qt::Key_PageUp);
  EXPECT_EQ(f.Take(), (Events{{scPageUp, 50}}));
  for (int key : {Qt::Key_Left, Qt::Key_Up}) {
    f.Key(key);
    EXPECT_EQ(f.Take(), (Events{{scEndScroll, 49}, {scLineUp, 49}}));
    f.bar->SetPosition(50);
  }
  for (int key : {Qt::Key_Right, Qt::Key_Down}) {
    f.Key(key);
    EXPECT_EQ(f.Take(), (Events{{scEndScroll, 51}, {scLineDown, 51}}));
    f.bar->SetPosition(50);
  }
  f.Key(Qt::Key_Home);
  f.Key(Qt::Key_End);
  EXPECT_TRUE(f.Take().empty());
  // PageDown to the end reports the end after it.
  f.bar->SetPosition(95);
  f.Key(Qt::Key_PageDown);
  EXPECT_EQ(f.Take(), (Events{{scPageDown, 100}, {scEndScroll, 100}, {scBottom, 100}}));
  f.bar->SetPosition(0);
  f.Key(Qt::Key_Left);
  EXPECT_EQ(f.Take(), (Events{{scEndScroll, 0}, {scTop, 0}}));
}

TEST(TOWDScrollBar, ArrowPressesNearAndAtTheEnd) {
  BarFixture f;
  QWidget* down = f.bar->DownButton();
  f.bar->SetPosition(99);
  Press(down, {5, 5});
  EXPECT_EQ(f.Take(), (Events{{scEndScroll, 100}, {scLineDown, 100}}));
  Release(down, {5, 5});
  EXPECT_EQ(f.Take(), (Events{{scEndScroll, 100}, {scBottom, 100}}));
  // At Max: no line step, the end on press and on release.
  Press(down, {5, 5});
  EXPECT_EQ(f.Take(), (Events{{scEndScroll, 100}, {scBottom, 100}}));
  Release(down, {5, 5});
  EXPECT_EQ(f.Take(), (Events{{scEndScroll, 100}, {scBottom, 100}}));
}

TEST(TOWDScrollBar, HoldingAnArrowRepeatsLineSteps) {
  BarFixture f;
  QWidget* down = f.bar->DownButton();
  std::vector<int64_t> at;
  f.bar->OnScroll = [&](Persistent*, TScrollCode code, int&) {
    if (code == scLineDown) at.push_back(f.clock.Now());
  };
  Press(down, {5, 5});
  f.clock.Advance(550);
  Release(down, {5, 5});
  f.clock.Advance(500);
  EXPECT_EQ(at, (std::vector<int64_t>{0, 300, 400, 500}));
  EXPECT_EQ(f.bar->Position(), 4);
}

TEST(TOWDScrollBar, PageClickAtMaxAndThumbRelease) {
  BarFixture f;
  f.bar->SetPosition(100);
  // Only the frame is left beyond the thumb at Max.
  Press(f.bar, {119, 8});
  EXPECT_EQ(f.Take(), (Events{{scEndScroll, 100}, {scPageDown, 100}, {scEndScroll, 100}, {scBottom, 100}}));
  Release(f.bar, {119, 8});
  f.bar->SetPosition(50);
  QWidget* thumb = f.bar->Thumb();
  Press(thumb, f.ThumbCentre());
  f.Take();
  Release(thumb, f.ThumbCentre());
  EXPECT_EQ(f.Take(), (Events{{scEndScroll, 50}, {scPosition, 50}}));
}

TEST(TOWDScrollBar, PageRepeatStopsUnderThePointer) {
  for (bool global : {false, true}) {
    BarFixture f;
    f.bar->UseGlobalTimer = global;
    f.bar->SetMax(10);
    f.bar->LargeChange = 1;
    std::vector<std::pair<int64_t, int>> steps;
    f.bar->OnScroll = [&](Persistent*, TScrollCode code, int& pos) {
      if (code == scPageDown) steps.push_back({f.clock.Now(), pos});
    };
    // The thumb's left is 17 + 7 * Position: it covers x = 60 from Position 4.
    Press(f.bar, {60, 8});
    f.clock.Advance(1000);
    EXPECT_EQ(steps, (std::vector<std::pair<int64_t, int>>{{0, 1}, {100, 2}, {200, 3}, {300, 4}})) << global;
    EXPECT_EQ(f.bar->PageTimer(), nullptr);
    Release(f.bar, {60, 8});
  }
  // Releasing stops it earlier; so does hiding or disabling the bar while held, or a tick that
  // finds the button up (its release went to a popup).
  for (int how = 0; how < 4; ++how) {
    BarFixture f;
    f.bar->SetMax(10);
    f.bar->LargeChange = 1;
    Press(f.bar, {60, 8});
    f.clock.Advance(150);
    if (how == 0) Release(f.bar, {60, 8});
    if (how == 1) f.bar->hide();
    if (how == 2) f.bar->SetEnabled(false);
    if (how == 3) LoseRelease();
    f.clock.Advance(1000);
    EXPECT_EQ(f.bar->Position(), 2) << how;
    EXPECT_EQ(f.bar->PageTimer(), nullptr) << how;
  }
}

TEST(TOWDScrollBar, ThumbDragFollowsTheGrabPoint) {
  // Track 190 long: BarLength 158, 142 px of travel.
  struct Case {
    int max, moves, want;
  } cases[] = {{150, 71, 75}, {15, 142, 15}, {15, 10, 1}};
  for (const Case& c : cases) {
    BarFixture f(192);
    f.bar->SetMax(c.max);
    ASSERT_EQ(f.bar->BarLength() - f.bar->ThumbLength(), 142);
    QWidget* thumb = f.bar->Thumb();
    const int x0 = thumb->x() + 8;
    Press(thumb, {8, 7});
    for (int i = 1; i <= c.moves; ++i) Move(thumb, {x0 + i - thumb->x(), 7});
    EXPECT_EQ(f.bar->Position(), c.want) << c.max << " " << c.moves;
    Release(thumb, {x0 + c.moves - thumb->x(), 7});
  }
}

TEST(TOWDScrollBar, DragEventsAndPastTheEnd) {
  BarFixture f;
  QWidget* thumb = f.bar->Thumb();
  f.bar->SetPosition(50);
  const QPoint grab = f.ThumbCentre();
  const int gx = thumb->x() + grab.x();  // in bar coordinates
  Press(thumb, grab);
  f.Take();
  auto moveTo = [&](int barX) { Move(thumb, {barX - thumb->x(), grab.y()}); };
  moveTo(gx + 7);  // 7 px of 70: 10 steps
  EXPECT_EQ(f.Take(), (Events{{scTrack, 60}}));
  moveTo(gx + 100);
  EXPECT_EQ(f.Take(), (Events{{scTrack, 100}, {scEndScroll, 100}, {scBottom, 100}}));
  moveTo(gx + 60);  // still beyond the end: the thumb stays
  EXPECT_EQ(f.bar->Position(), 100);
  moveTo(gx + 34);  // back over the thumb
  EXPECT_EQ(f.bar->Position(), 99);
  f.Take();
  Release(thumb, {gx + 34 - thumb->x(), grab.y()});
  EXPECT_EQ(f.Take(), (Events{{scEndScroll, 99}, {scPosition, 99}}));
  // Without AllowMousePos the thumb does not follow.
  f.bar->AllowMousePos = false;
  Press(thumb, grab);
  moveTo(thumb->x() + grab.x() - 30);
  EXPECT_EQ(f.bar->Position(), 99);
  Release(thumb, grab);
}

TEST(TOWDScrollBar, AHandlerWritingOutOfRangeIsClamped) {
  BarFixture f;
  f.bar->SetPosition(99);
  f.bar->OnScroll = [&](Persistent*, TScrollCode code, int& pos) {
    f.events.push_back({code, pos});
    if (code == scLineDown) pos = 1000;
  };
  f.Key(Qt::Key_Right);
  EXPECT_EQ(f.bar->Position(), 100);
  EXPECT_EQ(f.bar->Thumb()->x(), 87);
  // The next call sees the clamped value, and the end is found.
  EXPECT_EQ(f.Take(), (Events{{scEndScroll, 100}, {scLineDown, 100}, {scEndScroll, 100}, {scBottom, 100}}));
  f.Key(Qt::Key_Right);
  EXPECT_EQ(f.Take(), (Events{{scEndScroll, 100}, {scBottom, 100}}));
}

TEST(TOWDScrollBar, DisabledHidesTheThumbAndDisablesTheArrows) {
  BarFixture f;
  f.bar->SetEnabled(false);
  EXPECT_FALSE(f.bar->Thumb()->isVisible());
  EXPECT_FALSE(f.bar->UpButton()->isEnabled());
  EXPECT_EQ(f.bar->DownButton()->ArrowState(0), sbsDisabled);
  f.bar->SetEnabled(true);
  EXPECT_TRUE(f.bar->Thumb()->isVisible());
}

TEST(TOWDScrollBar, CheckerTrackAndThumb) {
  BarFixture f;
  f.bar->clearFocus();  // no caret over the thumb
  f.bar->SetColor(clRed);
  f.bar->SetPosition(50);
  QImage img = f.bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (const char* out = getenv("TARNEL_SBAR_PNG")) img.save(out);
  // The pattern keeps the colour of construction: clBtnFace on odd x + y, white on even.
  const TColor face = FromQRgb(ToQColor(clBtnFace).rgb());
  for (QPoint p : {QPoint(20, 4), QPoint(21, 4), QPoint(100, 9), QPoint(45, 12)})
    EXPECT_EQ(Px(img, p.x(), p.y()), (p.x() + p.y()) % 2 == 0 ? clWhite : face) << p.x() << "," << p.y();
  // No checker under the thumb.
  QImage thumb = f.bar->Thumb()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(Px(thumb, 8, 7), face);
  EXPECT_EQ(Px(thumb, 9, 7), face);
}

TEST(TOWDScrollBar, FocusCaretOnTheThumb) {
  BarFixture f;
  const int blinkBefore = owdcaret::BlinkTime();
  QWidget other(&f.window);
  other.setFocusPolicy(Qt::StrongFocus);
  other.show();
  other.setFocus();
  EXPECT_EQ(owdcaret::Owner(), nullptr);
  f.bar->Caret().SetBlinkRate(200);
  QWidget* thumb = f.bar->Thumb();
  QImage plain = thumb->grab().toImage().convertToFormat(QImage::Format_RGB32);
  f.bar->setFocus();
  ASSERT_TRUE(f.bar->hasFocus());
  EXPECT_EQ(owdcaret::Owner(), thumb);
  EXPECT_EQ(owdcaret::Size(), QSize(thumb->width() - 3, thumb->height() - 3));
  EXPECT_EQ(owdcaret::Pos(), QPoint(1, 1));
  EXPECT_EQ(owdcaret::BlinkTime(), 200);
  EXPECT_TRUE(owdcaret::Visible());
  QImage on = thumb->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // XOR with the tiled checker: white inverts, the face colour XORs with itself.
  for (QPoint p : {QPoint(1, 1), QPoint(2, 1), QPoint(5, 6), QPoint(12, 10)}) {
    const QPoint c = p - QPoint(1, 1);
    const QRgb pattern = f.bar->PatternBitmap().Image().pixel(c.x() % 8, c.y() % 8);
    EXPECT_EQ(on.pixel(p) & 0xFFFFFF, (plain.pixel(p) ^ pattern) & 0xFFFFFF) << p.x() << "," << p.y();
  }
  EXPECT_EQ(on.pixel(0, 0), plain.pixel(0, 0));
  EXPECT_EQ(on.pixel(thumb->width() - 2, thumb->height() - 2), plain.pixel(thumb->width() - 2, thumb->height() - 2));
  // Blinking on the library timer.
  f.clock.Advance(200);
  EXPECT_FALSE(owdcaret::Visible());
  EXPECT_EQ(thumb->grab().toImage().convertToFormat(QImage::Format_RGB32), plain);
  f.clock.Advance(200);
  EXPECT_TRUE(owdcaret::Visible());
  // Moving the thumb takes the caret along.
  f.Key(Qt::Key_Right);
  EXPECT_EQ(owdcaret::Owner(), thumb);
  EXPECT_TRUE(owdcaret::Visible());
  // Losing the focus removes it and restores the blink time.
  other.setFocus();
  EXPECT_EQ(owdcaret::Owner(), nullptr);
  EXPECT_EQ(owdcaret::BlinkTime(), blinkBefore);
  // HideFocus or themed: no caret.
  f.bar->HideFocus = true;
  f.bar->setFocus();
  EXPECT_EQ(owdcaret::Owner(), nullptr);
  other.setFocus();
  f.bar->HideFocus = false;
  f.bar->SetCtlXP(true);
  f.bar->setFocus();
  EXPECT_EQ(owdcaret::Owner(), nullptr);
}

// A flat thumb shows its bevel while the bar has the focus.
TEST(TOWDScrollBar, FlatThumbShowsItsBevelWhileFocused) {
  BarFixture f;
  QWidget other(&f.window);
  other.setFocusPolicy(Qt::StrongFocus);
  other.show();
  other.setFocus();
  f.bar->HideFocus = true;  // no caret over the thumb
  f.bar->ThumbFlat = true;
  f.bar->SetPosition(50);  // lays the thumb out flat
  const TColor face = ColorToRGB(clBtnFace);
  TOWDScrollBarThumb* thumb = f.bar->Thumb();
  auto corners = [&] {
    const QImage img = thumb->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return std::pair(Px(img, 0, 0), Px(img, img.width() - 1, img.height() - 1));
  };
  EXPECT_EQ(corners(), std::pair(face, face)) << "flat at rest";
  f.bar->setFocus();
  ASSERT_TRUE(f.bar->hasFocus());
  EXPECT_TRUE(thumb->FocusedState());
  const auto [topLeft, bottomRight] = corners();
  EXPECT_NE(topLeft, face) << "raised while focused";
  EXPECT_NE(bottomRight, face);
  other.setFocus();
  EXPECT_FALSE(thumb->FocusedState());
  EXPECT_EQ(corners(), std::pair(face, face)) << "flat again";
}

// Themed, the thumb is the style's own scroll-bar slider of the thumb's size in the thumb's
// state, with whatever gripper the style gives it, drawn over the thumb's colour.
TEST(TOWDScrollBar, ThemedThumbIsTheStylesOwnSlider) {
  struct Config {
    const char* name;
    TOWDScrollBarKind kind;
    bool transparency;
  } configs[] = {
      {"default", skHorizontal, false}, {"transparency", skHorizontal, true}, {"vertical", skVertical, false}};
  for (const auto& [styleName, style] : Styles()) {
    SetThemeStyle(style.get());
    QStyle* drawing = style ? style.get() : QApplication::style();
    for (const Config& c : configs) {
      for (const PartLook& look : kLooks) {
        const std::string what = styleName + " " + c.name + " " + look.name;
        BarFixture f(200);
        if (c.kind == skVertical) {
          f.bar->SetKind(skVertical);
          f.bar->SetBounds(10, 10, 16, 200);
        }
        if (c.transparency) {
          f.bar->SetMax(150);
          f.bar->SetThumbLength(14);
          f.bar->SetButtonWidth(21);
          f.bar->SetFlat(true);
          f.bar->Bevel().SetEdgeStyle(etSunkenOuter);
          f.bar->ThumbBevel().SetMode(bmCustom);
        }
        f.bar->SetCtlXP(true);
        ASSERT_TRUE(f.bar->IsThemed());
        f.bar->SetPosition(40);
        TOWDScrollBarThumb* thumb = f.bar->Thumb();
        const TColor ground = ColorToRGB(thumb->Color());
        const QPoint centre = f.ThumbCentre();
        if (look.state & QStyle::State_MouseOver) Hover(thumb, centre);
        if (look.state & QStyle::State_Sunken) Press(thumb, centre);
        if (!(look.state & QStyle::State_Enabled)) thumb->setEnabled(false);
        const QImage want = StyleSlider(drawing, thumb->size(), c.kind == skVertical ? Qt::Vertical : Qt::Horizontal,
                                        look.state, ground);
        ASSERT_EQ(want.size(), thumb->size()) << what;
        EXPECT_EQ(Shot(thumb), want) << what;
        if (look.state & QStyle::State_Sunken) Release(thumb, centre);
      }
    }
  }
  SetThemeStyle(nullptr);
}

// Themed, the arrow buttons are the style's own: at the style's button length they equal what
// it draws in its own bar.
TEST(TOWDScrollBar, ThemedArrowsAreTheStylesOwnButtons) {
  for (const auto& [styleName, style] : Styles()) {
    SetThemeStyle(style.get());
    QStyle* drawing = style ? style.get() : QApplication::style();
    for (TOWDScrollBarKind kind : {skHorizontal, skVertical}) {
      for (const PartLook& look : kLooks) {
        for (int which = 0; which < 2; ++which) {
          const std::string what = styleName + (kind == skVertical ? " vertical " : " horizontal ") + look.name +
                                   (which ? " down" : " up");
          BarFixture f;
          if (kind == skVertical) {
            f.bar->SetKind(skVertical);
            f.bar->SetBounds(10, 10, 16, 120);
          }
          // A vertical bar's buttons are a pixel shorter than its button width.
          f.bar->SetButtonWidth(drawing->pixelMetric(QStyle::PM_ScrollBarExtent) + (kind == skVertical ? 1 : 0));
          f.bar->SetCtlXP(true);
          f.bar->SetPosition(50);
          TOWDSpinButton* button = which ? f.bar->DownButton() : f.bar->UpButton();
          const QPoint centre = button->rect().center();
          if (look.state & QStyle::State_Sunken) {
            Press(button, centre);
          } else if (look.state & QStyle::State_MouseOver) {
            Hover(button, centre);
          }
          if (!(look.state & QStyle::State_Enabled)) f.bar->SetEnabled(false);
          const Qt::Orientation o = kind == skVertical ? Qt::Vertical : Qt::Horizontal;
          const QImage want =
              StyleArrowButton(drawing, o, kind == skVertical ? button->width() : button->height(),
                               which ? QStyle::SC_ScrollBarAddLine : QStyle::SC_ScrollBarSubLine, look.state,
                               ColorToRGB(button->Color()));
          ASSERT_EQ(want.size(), button->size()) << what;
          EXPECT_EQ(Shot(f.bar).copy(button->geometry()), want) << what;
          if (look.state & QStyle::State_Sunken) Release(button, centre);
        }
      }
    }
  }
  SetThemeStyle(nullptr);
}

// Classic, the thumb is raised: its light colour on the top and left edges, its shadow on the
// right and bottom ones, its colour inside.
TEST(TOWDScrollBar, ClassicThumbIsRaised) {
  const TColor light = RGB(250, 240, 120), shadow = RGB(40, 30, 110);
  for (bool transparency : {false, true}) {
    BarFixture f;
    f.bar->HideFocus = true;  // no caret over the thumb
    if (transparency) {
      f.bar->SetMax(150);
      f.bar->SetThumbLength(14);
      f.bar->SetButtonWidth(21);
      f.bar->SetFlat(true);
      f.bar->Bevel().SetEdgeStyle(etSunkenOuter);
      f.bar->SetBackStyle(bsUser);
      f.bar->Back().SetStyle(sfGradient);
      f.bar->ThumbBevel().SetMode(bmCustom);
      f.bar->ThumbBevel().SetStyleOuter(bvRaised);
      f.bar->ThumbBevel().SetLightColor(light);
      f.bar->ThumbBevel().SetShadowColor(shadow);
    }
    f.bar->SetPosition(40);
    const QImage img = Shot(f.bar->Thumb());
    const TColor face = ColorToRGB(f.bar->ThumbColor());
    const int w = img.width(), h = img.height();
    ASSERT_GT(w, 4);
    ASSERT_GT(h, 4);
    SCOPED_TRACE(transparency ? "transparency" : "default");
    const TColor topLeft = Px(img, 0, 0), bottomRight = Px(img, w - 1, h - 1);
    if (transparency) {
      EXPECT_EQ(topLeft, light);
      EXPECT_EQ(bottomRight, shadow);
    } else {
      // The standard raised edge: lighter than the face above and left, darker below and right.
      auto luma = [](TColor c) { return GetRValue(c) * 3 + GetGValue(c) * 6 + GetBValue(c); };
      EXPECT_GT(luma(topLeft), luma(face));
      EXPECT_LT(luma(bottomRight), luma(face));
    }
    for (int x = 0; x < w - 1; ++x) EXPECT_EQ(Px(img, x, 0), topLeft) << "top " << x;
    for (int y = 0; y < h - 1; ++y) EXPECT_EQ(Px(img, 0, y), topLeft) << "left " << y;
    for (int x = 1; x < w; ++x) EXPECT_EQ(Px(img, x, h - 1), bottomRight) << "bottom " << x;
    for (int y = 1; y < h; ++y) EXPECT_EQ(Px(img, w - 1, y), bottomRight) << "right " << y;
    EXPECT_EQ(Px(img, w / 2, h / 2), face);
  }
}

// A thumb drag that the bar cancels ends as a release does: the end of the scroll, then the
// position, and the drag is over. A cancelled arrow or page repeat just stops.
TEST(TOWDScrollBar, ACancelledThumbDragEndsAsAReleaseDoes) {
  struct Cancel {
    const char* name;
    void (*run)(BarFixture&, QWidget& other);
  } cancels[] = {
      {"hidden", [](BarFixture& f, QWidget&) { f.window.hide(); }},
      {"deactivated",
       [](BarFixture& f, QWidget&) {
         QEvent e(QEvent::WindowDeactivate);
         QApplication::sendEvent(&f.window, &e);
       }},
      {"another window activated", [](BarFixture&, QWidget& other) { QApplication::setActiveWindow(&other); }},
      {"disabled", [](BarFixture& f, QWidget&) { f.bar->SetEnabled(false); }},
  };
  for (const Cancel& c : cancels) {
    SCOPED_TRACE(c.name);
    {
      BarFixture f;
      QWidget other;
      other.show();
      QApplication::setActiveWindow(&f.window);
      f.bar->SetPosition(50);
      QWidget* thumb = f.bar->Thumb();
      const QPoint grab = f.ThumbCentre();
      Press(thumb, grab);
      Move(thumb, grab + QPoint(7, 0));  // 7 px of 70: 10 steps
      EXPECT_EQ(f.Take(), (Events{{scTrack, 60}}));
      c.run(f, other);
      EXPECT_EQ(f.Take(), (Events{{scEndScroll, 60}, {scPosition, 60}}));
      EXPECT_FALSE(f.bar->Dragging());
      EXPECT_FALSE(f.bar->Thumb()->Pressed());
      // Moves with the button still held no longer drag.
      Move(thumb, grab + QPoint(20, 0));
      EXPECT_TRUE(f.Take().empty());
      EXPECT_EQ(f.bar->Position(), 60);
    }
    for (bool arrow : {false, true}) {
      BarFixture f;
      QWidget other;
      other.show();
      QApplication::setActiveWindow(&f.window);
      f.bar->SetPosition(50);
      QWidget* target = arrow ? static_cast<QWidget*>(f.bar->DownButton()) : f.bar;
      const QPoint at = arrow ? QPoint(5, 5) : QPoint(110, 8);
      Press(target, at);
      f.clock.Advance(350);
      EXPECT_FALSE(f.Take().empty()) << (arrow ? "arrow" : "page");
      c.run(f, other);
      f.clock.Advance(1000);
      EXPECT_TRUE(f.Take().empty()) << (arrow ? "arrow" : "page");
    }
  }
}
