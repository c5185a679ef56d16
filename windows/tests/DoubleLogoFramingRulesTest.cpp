#include "windows/DoubleLogoFramingRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/ManualTimer.h"

namespace {

using P = DoubleLogoProperty;
using Code = TCadrageDoubleLogoCode;
using Events = std::vector<std::string>;

// The control with its events recorded as "LHPOS1x=128" (an end of move as "LHPCAP=127 end").
struct DoubleLogoFixture {
  ManualTimer timer;
  DoubleLogoFramingRules rules{&timer};
  Events events;
  std::vector<TLogo1OrLogo2> hovers;
  int redraws = 0;

  DoubleLogoFixture() {
    rules.OnChange = [this](P p, Code code) {
      events.push_back(std::string(DoubleLogoPropertyNames[size_t(p)]) + "=" + std::to_string(rules.Get(p)) +
                       (code == Code::_EndMove ? " end" : ""));
    };
    rules.OnNoneOrLogo1OrLogo2Change = [this](TLogo1OrLogo2 kind, int, int) { hovers.push_back(kind); };
    rules.OnRedraw = [this] { ++redraws; };
  }
  Events Take() { return std::exchange(events, {}); }
  // The device's echo of what the control last announced for a property.
  void Echo(P p) { rules.Set(p, rules.Get(p)); }
  // LMODE 0, output 720 x 576: logo 1 of 51/51 at 0/0.
  void Logo1Setup() {
    rules.Set(P::OHSIZx, 720);
    rules.Set(P::OVSIZx, 576);
    rules.Set(P::LHSIZ1x, 51);
    rules.Set(P::LVSIZ1x, 51);
    rules.Set(P::Logo1, 1);
  }
  // LMODE 1, output 1920 x 1080: the capture window at 0/0, size 128/128.
  void CaptureSetup() {
    rules.Set(P::LMODE, 1);
    rules.Set(P::OHSIZx, 1920);
    rules.Set(P::OVSIZx, 1080);
    rules.Set(P::LHSCAP, 128);
    rules.Set(P::LVSCAP, 128);
  }
};

TEST(DoubleLogoFramingRules, MiniatureTakesTheOutputsAspect) {
  struct Case {
    uint32_t lmode, oh, ov;
    int width, height;
  };
  const Case cases[] = {
      {0, 720, 576, 340, 255},   // 1.25 lies within 0.085 of 1.33
      {0, 1920, 1080, 453, 255}, {0, 1024, 682, 382, 255},  {0, 2304, 768, 765, 255},
      {0, 1920, 0, 255, 255},    {0, 0, 1080, 255, 255},    {1, 1920, 1080, 453, 255},
      {1, 720, 576, 340, 255},   {2, 0, 0, 255, 255},
  };
  for (const Case& c : cases) {
    DoubleLogoFixture f;
    f.rules.Set(P::LMODE, c.lmode);
    f.rules.Set(P::OHSIZx, c.oh);
    f.rules.Set(P::OVSIZx, c.ov);
    EXPECT_EQ(f.rules.PreviewWidth(), c.width) << c.oh << "x" << c.ov;
    EXPECT_EQ(f.rules.PreviewHeight(), c.height) << c.oh << "x" << c.ov;
  }
  // Before any report, 255 x 255; 1280 x 800 (1.6) matches no row and keeps the last size.
  for (uint32_t lmode : {0u, 1u}) {
    DoubleLogoFixture f;
    EXPECT_EQ(f.rules.PreviewWidth(), 255);
    f.rules.Set(P::LMODE, lmode);
    f.rules.Set(P::OHSIZx, 1920);
    f.rules.Set(P::OVSIZx, 1080);
    f.rules.Set(P::OHSIZx, 1280);
    f.rules.Set(P::OVSIZx, 800);
    EXPECT_EQ(f.rules.PreviewWidth(), 453) << lmode;
  }
}

// In logo mode an output aspect without a row changes nothing and paints nothing; capture mode
// and a zero size paint.
TEST(DoubleLogoFramingRules, AnAspectWithoutARowIsNotRepaintedInLogoMode) {
  struct Case {
    uint32_t lmode, oh, ov;
    int redraws, width;
  };
  const Case cases[] = {
      {0, 1280, 800, 0, 453},  // 1.6: no row
      {0, 720, 576, 1, 340},   {1, 1280, 800, 1, 453}, {2, 1280, 800, 1, 453},
      {0, 0, 800, 1, 255},     {0, 1280, 0, 1, 255},
  };
  for (const Case& c : cases) {
    DoubleLogoFixture f;
    f.rules.Set(P::OHSIZx, 1920);
    f.rules.Set(P::OVSIZx, 1080);
    f.rules.Set(P::LMODE, c.lmode);
    // Straight into the values, as a register dump may leave them.
    f.rules.Set(P::OHSIZx, c.oh);
    f.rules.Set(P::OVSIZx, c.ov);
    f.redraws = 0;
    f.rules.FitPreviewToOutputAspect();
    EXPECT_EQ(f.redraws, c.redraws) << c.lmode << ": " << c.oh << "x" << c.ov;
    EXPECT_EQ(f.rules.PreviewWidth(), c.width) << c.lmode << ": " << c.oh << "x" << c.ov;
  }
  // The mode setter paints in capture mode only, then fits the miniature.
  for (uint32_t lmode : {0u, 1u}) {
    DoubleLogoFixture f;
    f.rules.Set(P::OHSIZx, 1280);
    f.rules.Set(P::OVSIZx, 800);
    f.redraws = 0;
    f.rules.Set(P::LMODE, lmode);
    EXPECT_EQ(f.redraws > 0, lmode == 1) << lmode;
    EXPECT_EQ(f.rules.PreviewWidth(), 255) << lmode;
  }
}

// The colour is read by the next drawing; Logo1 and Logo2 redraw at once.
TEST(DoubleLogoFramingRules, ColourIsStoredWithoutARedrawAndTheLogoFlagsRedraw) {
  DoubleLogoFixture f;
  f.redraws = 0;
  f.rules.Set(P::Color, 0x0000FF);
  EXPECT_EQ(f.rules.Get(P::Color), 0x0000FFu);
  EXPECT_EQ(f.redraws, 0);
  f.rules.Set(P::Logo1, 1);
  EXPECT_EQ(f.redraws, 1);
}

TEST(DoubleLogoFramingRules, ConversionsAndHitTestsAtTheirBounds) {
  DoubleLogoFixture f;
  f.Logo1Setup();  // 340 x 255, logo 1 is 68 x 51 pixels
  EXPECT_EQ(f.rules.LogoPixelWidth(1), 68);
  EXPECT_EQ(f.rules.LogoPixelHeight(1), 51);
  EXPECT_EQ(f.rules.Logo(1), (LogoPixels{0, 0, 68, 51}));
  f.rules.Set(P::LHPOS1x, 255);
  f.rules.Set(P::LVPOS1x, 255);
  EXPECT_EQ(f.rules.Logo(1), (LogoPixels{272, 204, 340, 255}));
  EXPECT_DOUBLE_EQ(f.rules.PixelToHPos(136, 68), 127.5);
  EXPECT_DOUBLE_EQ(f.rules.PixelToHPos(272, 68), 255.0);
  // A logo as wide as the miniature: every pointer position is 0.
  EXPECT_DOUBLE_EQ(f.rules.PixelToHPos(200, 340), 0.0);
  EXPECT_DOUBLE_EQ(f.rules.PixelToVPos(200, 255), 0.0);
  EXPECT_EQ(f.rules.PixelToCaptureH(-5), 0u);
  EXPECT_EQ(f.rules.PixelToCaptureH(340), 255u);
  EXPECT_EQ(f.rules.PixelToCaptureV(255), 255u);
  EXPECT_EQ(f.rules.PixelToCaptureH(2), 2u);  // 1.5 to even

  f.rules.Set(P::LHPOS1x, 0);
  f.rules.Set(P::LVPOS1x, 0);
  struct Hit {
    int x, y;
    bool inside, corner;
  };
  const Hit hits[] = {
      {1, 1, true, true},    {0, 6, false, true},  {62, 10, true, false}, {63, 10, false, false},
      {10, 45, true, false}, {10, 46, false, false}, {4, 4, true, true},    {5, 5, true, false},
  };
  for (const Hit& h : hits) {
    EXPECT_EQ(f.rules.HitLogo(1, h.x, h.y), h.inside) << h.x << "," << h.y;
    EXPECT_EQ(f.rules.NearLogoCorner(1, h.x, h.y), h.corner) << h.x << "," << h.y;
  }
  // A logo under 6 pixels wide has no inside point; only its corner grabs it.
  f.rules.Set(P::LHSIZ1x, 3);  // 4 pixels
  EXPECT_FALSE(f.rules.HitLogo(1, 2, 10));
  f.rules.Move(0, 2, 2);
  f.rules.Press(fsLeft, 2, 2);
  f.rules.Move(fsLeft, 40, 2);
  EXPECT_FALSE(f.Take().empty());

  // The capture window's zones: 128/128 of 453 x 255 is 227 x 128 pixels.
  DoubleLogoFixture c;
  c.CaptureSetup();
  EXPECT_EQ(c.rules.Capture(), (LogoPixels{0, 0, 227, 128}));
  EXPECT_TRUE(c.rules.CaptureInner(20, 20));
  EXPECT_TRUE(c.rules.CaptureInner(170, 95));
  EXPECT_FALSE(c.rules.CaptureInner(171, 20));
  EXPECT_TRUE(c.rules.CaptureRightBand(171, 20));
  EXPECT_FALSE(c.rules.CaptureRightBand(171, 96));
  EXPECT_TRUE(c.rules.CaptureBottomBand(20, 96));
  EXPECT_TRUE(c.rules.CaptureGrip(4, 4));
  EXPECT_FALSE(c.rules.CaptureGrip(5, 5));
  EXPECT_TRUE(c.rules.CaptureCorner(220, 122));
  EXPECT_FALSE(c.rules.CaptureCorner(219, 121));
}

TEST(DoubleLogoFramingRules, SameValuesInAnyOrderGiveTheSamePicture) {
  const std::vector<std::pair<P, uint32_t>> values = {
      {P::LMODE, 1},   {P::OHSIZx, 1920}, {P::OVSIZx, 1080},  {P::LHPCAP, 40},    {P::LVPCAP, 60},
      {P::LHSCAP, 90}, {P::LVSCAP, 120},  {P::LHSIZ1x, 100},  {P::LVSIZ1x, 70},   {P::LHPOS1x, 30},
      {P::LVPOS1x, 200}, {P::LHSIZ2x, 20}, {P::LVSIZ2x, 30},  {P::LHPOS2x, 255},  {P::PIXELSIZ1, 2000},
      {P::Logo1, 1},   {P::Logo2, 1},
  };
  auto picture = [](const std::vector<std::pair<P, uint32_t>>& order, uint32_t lmode) {
    DoubleLogoFixture f;
    for (auto [p, v] : order) f.rules.Set(p, p == P::LMODE ? lmode : v);
    return std::tuple{f.rules.PreviewWidth(), f.rules.Capture(), f.rules.Logo(1), f.rules.Logo(2),
                      f.rules.Mismatch(1), f.rules.Mismatch(2)};
  };
  for (uint32_t lmode : {0u, 1u}) {
    const auto expected = picture(values, lmode);
    std::vector<std::pair<P, uint32_t>> order = values;
    std::reverse(order.begin(), order.end());
    EXPECT_EQ(picture(order, lmode), expected) << lmode;
    std::rotate(order.begin(), order.begin() + 5, order.end());
    EXPECT_EQ(picture(order, lmode), expected) << lmode;
  }
  // The capture window drawn at its full width after a dump that sent it before the output size.
  EXPECT_EQ(std::get<1>(picture(values, 1)), (LogoPixels{71, 60, 71 + 160, 60 + 120}));
}

TEST(DoubleLogoFramingRules, MismatchAndItsForcing) {
  DoubleLogoFixture f;
  f.Logo1Setup();
  f.rules.Set(P::PIXELSIZ1, 721);
  EXPECT_TRUE(f.rules.Mismatch(1));
  f.rules.SetFORCEMismatch(1, TFORCEMismatchx::_FMNoMismatch);
  EXPECT_FALSE(f.rules.Mismatch(1));
  f.rules.SetFORCEMismatch(2, TFORCEMismatchx::_FMMismatch);
  EXPECT_TRUE(f.rules.Mismatch(2));
  f.rules.SetFORCEMismatch(1, TFORCEMismatchx::_FMIDontCare);
  f.rules.Set(P::PIXELSIZ1, 720);
  f.rules.Set(P::LINESIZ1, 577);
  EXPECT_TRUE(f.rules.Mismatch(1));
}

TEST(DoubleLogoFramingRules, LogoDragSendsAtOnceThenWaitsForTheEchoes) {
  DoubleLogoFixture f;
  f.Logo1Setup();
  f.rules.SetNumLogo(2);
  f.rules.Move(0, 10, 10);
  EXPECT_EQ(f.rules.NumLogo(), 1);
  EXPECT_EQ(f.hovers, std::vector{TLogo1OrLogo2::_Logo1});
  EXPECT_EQ(f.rules.Cursor(), FramingCursor::crHandPoint);
  f.rules.Press(fsLeft, 10, 10);
  f.rules.Move(fsLeft, 146, 112);
  EXPECT_EQ(f.Take(), (Events{"LHPOS1x=128", "LVPOS1x=128"}));
  EXPECT_EQ(f.hovers.size(), 1u);  // no hover report with the left button
  // Later moves wait; the first echo pair sends entry 0 again, then the newest.
  for (int x : {150, 160, 170, 180}) f.rules.Move(fsLeft, x, 112);
  EXPECT_EQ(f.Take(), Events{});
  // Entries at h 128, 131, 141, 150, 159.
  const char* const released[][2] = {
      {"LHPOS1x=128", "LVPOS1x=128"}, {"LHPOS1x=150", "LVPOS1x=128"}, {"LHPOS1x=159", "LVPOS1x=128"}};
  // Entries 0 (again), 3 and 4; the fourth echo drains the queue.
  EXPECT_EQ(f.rules.PositionCount(DoubleLogoFramingRules::kLogo1), 5);
  for (auto [h, v] : released) {
    f.Echo(P::LHPOS1x);
    f.Echo(P::LVPOS1x);
    EXPECT_EQ(f.Take(), (Events{h, v}));
  }
  f.Echo(P::LHPOS1x);
  f.Echo(P::LVPOS1x);
  EXPECT_EQ(f.Take(), Events{});
  EXPECT_EQ(f.rules.PositionCount(DoubleLogoFramingRules::kLogo1), 0);
  EXPECT_FALSE(f.rules.Pending());
  // Logos never report the end of a move.
  f.rules.Release();
  EXPECT_EQ(f.Take(), Events{});
}

TEST(DoubleLogoFramingRules, FiveQueuedPositionsGoOutAsEntriesZeroThreeAndFour) {
  DoubleLogoFixture f;
  f.Logo1Setup();
  f.rules.Move(0, 10, 10);
  f.rules.Press(fsLeft, 10, 10);
  // Entries 0..4 at h 0, 15, 30, 45, 60 (pointer steps of 16 pixels).
  for (int i = 0; i < 5; ++i) f.rules.Move(fsLeft, 10 + 16 * i, 10);
  EXPECT_EQ(f.Take(), (Events{"LHPOS1x=0", "LVPOS1x=0"}));
  Events sent;
  for (int echo = 0; echo < 4; ++echo) {
    f.Echo(P::LHPOS1x);
    for (const std::string& e : f.Take()) sent.push_back(e);
  }
  EXPECT_EQ(sent, (Events{"LHPOS1x=0", "LHPOS1x=45", "LHPOS1x=60"}));
}

TEST(DoubleLogoFramingRules, AFreshDragWaitsForItsOwnEchoNotAnEarlierOne) {
  DoubleLogoFixture f;
  f.Logo1Setup();
  f.rules.Move(0, 10, 10);
  f.rules.Press(fsLeft, 10, 10);
  f.rules.Move(fsLeft, 40, 10);
  for (int i = 0; i < 3; ++i) {  // the drag drains; both echo flags stay set afterwards
    f.Echo(P::LHPOS1x);
    f.Echo(P::LVPOS1x);
  }
  f.rules.Release();
  f.Take();
  f.rules.Press(fsLeft, 40, 10);
  f.rules.Move(fsLeft, 80, 10);
  EXPECT_EQ(f.Take().size(), 2u);
  // One echo: one write of its own axis, never a second write of the other still in flight.
  f.Echo(P::LHPOS1x);
  EXPECT_EQ(f.Take(), (Events{"LHPOS1x=" + std::to_string(f.rules.Get(P::LHPOS1x))}));
}

TEST(DoubleLogoFramingRules, CaptureMoveSendsAtOnceAndReleaseReportsTheEnd) {
  DoubleLogoFixture f;
  f.CaptureSetup();
  f.rules.Move(0, 20, 20);
  EXPECT_TRUE(f.hovers.empty());  // no hover report in capture mode
  EXPECT_EQ(f.rules.Cursor(), FramingCursor::crHandPoint);
  f.rules.Press(fsLeft, 20, 20);
  f.rules.Move(fsLeft, 246, 148);
  EXPECT_EQ(f.Take(), (Events{"LHPCAP=127", "LVPCAP=128"}));
  f.rules.Release();
  EXPECT_EQ(f.Take(), (Events{"LHPCAP=127 end", "LVPCAP=128 end"}));

  // With EnabledMouseUp off, nothing is reported at the release.
  f.rules.SetEnabledMouseUp(false);
  f.rules.Move(0, 20, 20);
  f.rules.Press(fsLeft, 20, 20);
  f.rules.Release();
  EXPECT_EQ(f.Take(), Events{});
}

TEST(DoubleLogoFramingRules, CaptureResizesSendOneValueAtATime) {
  DoubleLogoFixture f;
  f.CaptureSetup();  // 227 x 128 pixels
  // The right band: a horizontal resize.
  f.rules.Move(0, 200, 50);
  EXPECT_EQ(f.rules.Cursor(), FramingCursor::crSizeWE);
  f.rules.Move(fsLeft, 200, 50);
  EXPECT_EQ(f.Take(), (Events{"LHSCAP=113"}));
  f.rules.Move(fsLeft, 300, 50);
  EXPECT_EQ(f.Take(), Events{});  // the size waits for the queue to drain
  f.Echo(P::LHSCAP);
  EXPECT_EQ(f.Take(), (Events{"LHSCAP=113"}));  // entry 0 again
  f.Echo(P::LHSCAP);
  EXPECT_EQ(f.Take(), Events{});
  f.rules.Move(fsLeft, 300, 50);
  EXPECT_EQ(f.Take(), (Events{"LHSCAP=169"}));
  f.rules.Release();
  EXPECT_EQ(f.Take(), (Events{"LHSCAP=169 end"}));
  EXPECT_EQ(f.rules.Cursor(), FramingCursor::crSizeWE);

  // The bottom-right corner: both sizes.
  DoubleLogoFixture g;
  g.CaptureSetup();
  g.rules.Move(0, 226, 127);
  EXPECT_EQ(g.rules.Cursor(), FramingCursor::crSizeNWSE);
  g.rules.Move(fsLeft, 226, 127);
  EXPECT_EQ(g.Take(), (Events{"LHSCAP=127", "LVSCAP=127"}));
  g.rules.Move(fsLeft, 300, 200);
  EXPECT_EQ(g.Take(), Events{});
  g.rules.Release();
  EXPECT_EQ(g.Take(), (Events{"LHSCAP=127 end", "LVSCAP=127 end"}));

  // A resize is refused while positions are queued.
  DoubleLogoFixture h;
  h.CaptureSetup();
  h.rules.Move(0, 20, 20);
  h.rules.Press(fsLeft, 20, 20);
  h.rules.Move(fsLeft, 60, 20);
  h.rules.Release();
  h.Take();
  h.rules.Move(fsLeft, 200, 50);
  EXPECT_EQ(h.Take(), Events{});
}

TEST(DoubleLogoFramingRules, OnlyTheLeftButtonAloneGrabs) {
  for (ShiftState shift : {ShiftState(fsRight), ShiftState(fsLeft | fsShift), ShiftState(fsLeft | fsRight)}) {
    DoubleLogoFixture f;
    f.Logo1Setup();
    f.rules.Move(0, 10, 10);
    f.rules.Press(shift, 10, 10);
    f.rules.Move(shift, 100, 100);
    EXPECT_EQ(f.Take(), Events{}) << int(shift);
    // The cursor feedback still runs; a held button selects no logo.
    EXPECT_EQ(f.rules.Cursor(), FramingCursor::crDefault);
    f.rules.Set(P::Logo2, 1);
    f.rules.Set(P::LHSIZ2x, 51);
    f.rules.Set(P::LVSIZ2x, 51);
    f.rules.Set(P::LHPOS2x, 255);
    f.rules.Move(shift, 300, 20);
    EXPECT_EQ(f.rules.NumLogo(), 1);
  }
}

TEST(DoubleLogoFramingRules, TheEchoTimeOutReleasesTheNextEntry) {
  DoubleLogoFixture f;
  f.Logo1Setup();
  f.rules.Move(0, 10, 10);
  f.rules.Press(fsLeft, 10, 10);
  f.rules.Move(fsLeft, 40, 10);
  f.rules.Move(fsLeft, 80, 10);
  f.Take();
  EXPECT_TRUE(f.timer.Enabled());
  EXPECT_EQ(f.timer.Interval(), 1000);
  // No echo comes: the time-out acts as one.
  f.timer.Fire();
  EXPECT_EQ(f.Take().size(), 2u);
  f.timer.Fire();
  EXPECT_EQ(f.Take(), (Events{"LHPOS1x=66", "LVPOS1x=0"}));
  f.timer.Fire();
  EXPECT_FALSE(f.rules.Pending());
  EXPECT_FALSE(f.timer.Enabled());
}

TEST(DoubleLogoFramingRules, ClearedQueuesSendTheNextStepAtOnce) {
  DoubleLogoFixture f;
  f.Logo1Setup();
  f.rules.Move(0, 10, 10);
  f.rules.Press(fsLeft, 10, 10);
  f.rules.Move(fsLeft, 40, 10);
  f.rules.Move(fsLeft, 80, 10);
  f.Take();
  f.rules.ClearQueues();
  EXPECT_FALSE(f.rules.Pending());
  EXPECT_FALSE(f.timer.Enabled());
  // An echo after the clearing releases nothing dragged before it.
  f.Echo(P::LHPOS1x);
  f.Echo(P::LVPOS1x);
  EXPECT_EQ(f.Take(), Events{});
  f.rules.Move(fsLeft, 120, 10);
  EXPECT_EQ(f.Take(), (Events{"LHPOS1x=103", "LVPOS1x=0"}));
}

TEST(DoubleLogoFramingRules, AFullQueueKeepsTheNewestEntry) {
  DoubleLogoFixture f;
  f.Logo1Setup();
  f.rules.Move(0, 10, 10);
  f.rules.Press(fsLeft, 10, 10);
  for (int i = 0; i < DoubleLogoFramingRules::kQueueSize + 10; ++i) f.rules.Move(fsLeft, 10 + i % 200, 10);
  f.rules.Move(fsLeft, 10 + 136, 112);
  EXPECT_EQ(f.rules.PositionCount(DoubleLogoFramingRules::kLogo1), DoubleLogoFramingRules::kQueueSize);
  std::string last;
  for (int echo = 0; echo < 40 && f.rules.Pending(); ++echo) {
    f.Echo(P::LHPOS1x);
    f.Echo(P::LVPOS1x);
    for (const std::string& e : f.Take()) last = e;
  }
  EXPECT_FALSE(f.rules.Pending());
  EXPECT_EQ(last, "LVPOS1x=128");
}

TEST(DoubleLogoFramingRules, AnEchoWithNothingQueuedOnlyMovesThePicture) {
  DoubleLogoFixture f;
  f.CaptureSetup();
  f.rules.Set(P::LHSCAP, 255);
  EXPECT_EQ(f.Take(), Events{});
  EXPECT_EQ(f.rules.Capture().right, 453);
}

}  // namespace
