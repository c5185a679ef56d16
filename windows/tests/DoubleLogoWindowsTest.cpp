/*
 * Drives the two logo framing windows, main and preview, with simulated mouse steps and checks
 * what reaches the device as text such as 128LH, value first and register mnemonic after. A step
 * enters the framing rules of a control; from there the channel is pointed through the main window
 * and positions are written to the sink. Both hosts share one sink, one channel pointer and one
 * main window, so their writes land in the same list, which Take empties between steps. The
 * picture test works on a lone control and reads back its pixels.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QToolTip>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "common/ManualTimer.h"
#include "windows/AuxiliaryWindows.h"
#include "windows/CadrageDoubleLogo.h"
#include "windows/ChannelPointer.h"
#include "windows/DoubleLogoHandlers.h"
#include "windows/tests/FakeRegisterSink.h"

namespace {

using P = DoubleLogoProperty;
using Wire = std::vector<std::string>;

// The main window as the hosts see it: it points the channel as the logo rules do and keeps the
// selector texts and the fifth status panel.
class FakeMainWindow : public IDoubleLogoMainWindow {
 public:
  FakeMainWindow(FakeRegisterSink& sink, ChannelPointer& pointer) : sink_(sink), pointer_(pointer) {}
  // Every call is recorded, even one that points nothing. Bus 0 takes its input from ICHM and any
  // other bus from ICHP; an input outside 1 to 8, such as the 0 of an unset row, leaves the
  // pointer alone.
  void PointChannelAtInput(int bus) override {
    buses.push_back(bus);
    const uint32_t input = sink_.Value(RowOf(bus == 0 ? "ICHM" : "ICHP"));
    if (input >= 1 && input <= 8) pointer_.PointAt(input);
  }
  std::string LogoSelectorText(int logo, uint32_t input) const override {
    // A pair without a text gives an empty string, and the lookup adds no entry to the map.
    const auto it = texts.find({logo, input});
    return it == texts.end() ? std::string() : it->second;
  }
  void SetStatusText(const std::string& text) override { status = text; }

  std::vector<int> buses;
  // Keyed by logo number, counted from 1, and then by input.
  std::map<std::pair<int, uint32_t>, std::string> texts;
  std::string status;

 private:
  FakeRegisterSink& sink_;
  ChannelPointer& pointer_;
};

// Members are built in this order and destroyed in reverse: the pointer needs the sink and its
// timer, the main window needs sink and pointer, and the hosts bound to them must be gone first.
struct DoubleLogoHosts : ::testing::Test {
  FakeRegisterSink sink;
  ManualTimer pointerTimer;
  ChannelPointer pointer{sink, pointerTimer};
  FakeMainWindow main{sink, pointer};
  TForm_doubleLogo_Main mainHost;
  TForm_doubleLogo_Preview previewHost;
  int changes = 0;

  DoubleLogoHosts() {
    sink.values[RowOf("ICHM")] = 3;
    sink.values[RowOf("ICHP")] = 5;
    // The literal is split because a hex escape takes in every hex digit after it: written
    // together, the 3 would become part of the escape.
    main.texts[{1, 3}] = "Logo n\xB0" "3";  // Latin-1, as the selectors hold it
    main.texts[{2, 3}] = "Animated";
    main.texts[{1, 5}] = "Logo n\xB0" "5";
    mainHost.Bind(sink, pointer, main);
    previewHost.Bind(sink, pointer, main);
    // Set on the main host alone, so the counter stays at 0 whatever the preview does.
    mainHost.OnChange = [this](QWidget&) { ++changes; };
    // Both hosts start with the same picture: 720 x 576 gives a miniature of 340 x 255, and a size
    // of 51 out of 255 is a fifth of it, so logo 1 covers 68 x 51 pixels from the top left corner.
    for (DoubleLogoHostWindow* host : {static_cast<DoubleLogoHostWindow*>(&mainHost),
                                       static_cast<DoubleLogoHostWindow*>(&previewHost)}) {
      host->SetFraming(P::OHSIZx, 720);
      host->SetFraming(P::OVSIZx, 576);
      host->SetFraming(P::LHSIZ1x, 51);
      host->SetFraming(P::LVSIZ1x, 51);
      host->SetFraming(P::Logo1, 1);
    }
  }
  DoubleLogoFramingRules& Main() { return mainHost.CadrageDoubleLogoMain->Rules(); }
  DoubleLogoFramingRules& Preview() { return previewHost.CadrageDoubleLogopreview->Rules(); }
  // Hovers before pressing, since it is the hover that points the channel. The button stays down
  // at the end, so a caller can look at the state in mid-drag and must call Release itself.
  void Drag(DoubleLogoFramingRules& rules, int x0, int y0, int x1, int y1) {
    rules.Move(0, x0, y0);
    rules.Press(fsLeft, x0, y0);
    rules.Move(fsLeft, x1, y1);
  }
};

TEST_F(DoubleLogoHosts, WindowsAndControlsCarryTheirNamesAndStyle) {
  EXPECT_EQ(mainHost.objectName(), "TForm_doubleLogo_Main");
  EXPECT_EQ(previewHost.objectName(), "TForm_doubleLogo_Preview");
  EXPECT_EQ(mainHost.CadrageDoubleLogoMain->objectName(), "CadrageDoubleLogoMain");
  EXPECT_EQ(previewHost.CadrageDoubleLogopreview->objectName(), "CadrageDoubleLogopreview");
  EXPECT_EQ(mainHost.windowTitle(), "Cadrage logo(s) main");
  EXPECT_EQ(previewHost.windowTitle(), "Cadrage logo(s) preview");
  EXPECT_TRUE(mainHost.windowFlags() & Qt::WindowStaysOnTopHint);
  // Qt::Tool shares bits with other window types, so the type is masked out and compared whole; a
  // plain bit test would also pass for a dialog.
  EXPECT_EQ(mainHost.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_EQ(Main().Get(P::Color), 0u);
  EXPECT_NE(mainHost.CadrageDoubleLogoMain->findChild<QWidget*>("PaintBox"), nullptr);
  // The control takes the miniature's size.
  EXPECT_EQ(mainHost.CadrageDoubleLogoMain->size(), QSize(340, 255));
  // The height stays 255 and the width follows the format: 255 * 1920 / 1080 = 453.3, so 453. The
  // 340 before it is 4:3, not the 319 that 720 / 576 would give.
  mainHost.SetFraming(P::OHSIZx, 1920);
  mainHost.SetFraming(P::OVSIZx, 1080);
  EXPECT_EQ(mainHost.CadrageDoubleLogoMain->size(), QSize(453, 255));
  EXPECT_EQ(mainHost.CadrageDoubleLogoMain->PaintBox()->size(), QSize(453, 255));
}

TEST_F(DoubleLogoHosts, HoverPointsTheChannelAndDragWritesThroughIt) {
  Main().Move(0, 10, 10);
  EXPECT_EQ(sink.Take(), Wire{"3PC"});
  EXPECT_EQ(main.status, "Logo n\xB0" "3");
  EXPECT_EQ(mainHost.CadrageDoubleLogoMain->toolTip(), QString::fromLatin1("Logo n\xB0" "3"));
  Main().Press(fsLeft, 10, 10);
  Main().Move(fsLeft, 146, 112);
  // A position is a share of the logo's free travel, scaled to 255. Across, 136 of 340 - 68 = 272
  // pixels is a half, down, 102 of 255 - 51 = 204 is a half too, and 127.5 rounds to 128.
  EXPECT_EQ(sink.Take(), (Wire{"128LH", "128LV"}));
  EXPECT_EQ(changes, 2);  // the change callback before each position write
  // Every hover report points first; the device already points at input 3.
  Main().Release();
  Main().Move(0, 300, 200);
  EXPECT_EQ(main.buses, (std::vector<int>{0, 0}));
  EXPECT_EQ(main.status, "...");
  EXPECT_EQ(mainHost.CadrageDoubleLogoMain->toolTip(), "");
  EXPECT_EQ(sink.Take(), Wire{});
}

TEST_F(DoubleLogoHosts, HoverSendsNoPointerWhenTheDevicePointsThereAlready) {
  // Tells the pointer that the device is on channel 3, the value of ICHM, so the hover has nothing
  // left to send.
  pointer.PCHANReported(3, false);
  Main().Move(0, 10, 10);
  EXPECT_EQ(sink.Take(), Wire{});
}

TEST_F(DoubleLogoHosts, HoverKeepsTheNamesOfTheLastInput) {
  // No input ever: empty names.
  sink.values[RowOf("ICHM")] = 0;
  Main().Move(0, 10, 10);
  EXPECT_EQ(main.status, "");
  sink.values[RowOf("ICHM")] = 3;
  mainHost.SetFraming(P::Logo2, 1);
  mainHost.SetFraming(P::LHSIZ2x, 51);
  mainHost.SetFraming(P::LVSIZ2x, 51);
  // At 255 logo 2 lies at the far right, from x = 272, and its vertical position is still 0, so
  // the hover at 300, 20 falls inside it.
  mainHost.SetFraming(P::LHPOS2x, 255);
  Main().Move(0, 300, 20);
  EXPECT_EQ(main.status, "Animated");
  // ICHM 0: the names found for input 3 stay.
  sink.values[RowOf("ICHM")] = 0;
  // With the selector texts gone, a name can come only from what the handlers kept.
  main.texts.clear();
  Main().Move(0, 10, 10);
  EXPECT_EQ(main.status, "Logo n\xB0" "3");
  EXPECT_EQ(mainHost.Handlers()->LogoNames()[1], "Animated");
}

TEST_F(DoubleLogoHosts, PreviewWritesItsOwnRegistersAtItsInputAndNeverTheCaptureWindow) {
  // The same drag as on the main control gives the same 128s, but under the preview's mnemonics
  // and after pointing at 5, the value of ICHP.
  Drag(Preview(), 10, 10, 146, 112);
  EXPECT_EQ(sink.Take(), (Wire{"5PC", "128lH", "128lV"}));
  EXPECT_EQ(main.buses, std::vector<int>{1});
  EXPECT_EQ(main.status, "Logo n\xB0" "5");
  EXPECT_EQ(changes, 0);
  // The capture events of the preview control are bound to nothing.
  DoubleLogoHandlers& handlers = *previewHost.Handlers();
  for (P p : {P::LHPCAP, P::LVPCAP, P::LHSCAP, P::LVSCAP}) handlers.Changed(p, TCadrageDoubleLogoCode::_Moving);
  // Puts the control itself in capture mode with a capture window half the output's size, so that
  // a real drag is tried as well as the direct calls above.
  Preview().Set(P::LMODE, 1);
  Preview().Set(P::LHSCAP, 128);
  Preview().Set(P::LVSCAP, 128);
  Drag(Preview(), 20, 20, 246, 148);
  Preview().Release();
  EXPECT_EQ(sink.Take(), Wire{});
}

TEST_F(DoubleLogoHosts, CaptureDragWritesAndTheReleaseWritesAgain) {
  mainHost.SetFraming(P::LMODE, 1);
  mainHost.SetFraming(P::OHSIZx, 1920);
  mainHost.SetFraming(P::OVSIZx, 1080);
  mainHost.SetFraming(P::LHSCAP, 128);
  mainHost.SetFraming(P::LVSCAP, 128);
  Drag(Main(), 20, 20, 246, 148);
  // The capture position is a share of the whole miniature, not of the free travel: 226 of 453
  // pixels gives 127.2, so 127, and 128 of 255 gives 128. No 3PC comes first, as a hover in
  // capture mode sends no pointer.
  EXPECT_EQ(sink.Take(), (Wire{"127LU", "128Lu"}));
  Main().Release();
  EXPECT_EQ(sink.Take(), (Wire{"127LU", "128Lu"}));
  EXPECT_EQ(changes, 0);  // the capture window is not a logo position
}

TEST_F(DoubleLogoHosts, SizesAreWrittenWithoutPointingTheChannel) {
  // Calls the handlers directly, with no mouse step before. The 51s are the sizes set in the
  // fixture, and both the moving and the end-of-move code write them.
  mainHost.Handlers()->Changed(P::LHSIZ1x, TCadrageDoubleLogoCode::_Moving);
  previewHost.Handlers()->Changed(P::LVSIZ1x, TCadrageDoubleLogoCode::_EndMove);
  EXPECT_EQ(sink.Take(), (Wire{"51LW", "51lS"}));
  EXPECT_EQ(changes, 0);
}

TEST_F(DoubleLogoHosts, NothingIsKeptWhileTheLinkIsDownAndTheFirstStepAfterGoesOutAtOnce) {
  sink.linkUp = false;
  // Each write is refused by the sink here. A refused step must not stay pending, or it would go
  // out stale once the link is back.
  Drag(Main(), 10, 10, 100, 10);
  Main().Move(fsLeft, 120, 10);
  EXPECT_FALSE(Main().Pending());
  Main().Release();
  sink.linkUp = true;
  mainHost.LinkBack();
  // The pointer is told of the drop separately from the host, and the next hover points the
  // channel afresh, so 3PC opens the list.
  pointer.LinkDropped();
  Drag(Main(), 10, 10, 146, 112);
  EXPECT_EQ(sink.Take(), (Wire{"3PC", "128LH", "128LV"}));
  // A drop mid-drag: what was queued is never written.
  Main().Move(fsLeft, 200, 112);
  mainHost.LinkDropped();
  EXPECT_FALSE(Main().Pending());
  // Reports the two positions written last, as the device would in answer. Even that must not
  // release the step dropped with the link.
  mainHost.SetFraming(P::LHPOS1x, 128);
  mainHost.SetFraming(P::LVPOS1x, 128);
  EXPECT_EQ(sink.Take(), Wire{});
}

TEST_F(DoubleLogoHosts, ADockedHostNeverShowsAsAnEmptyWindow) {
  QWidget page;
  mainHost.CadrageDoubleLogoMain->setParent(&page);
  mainHost.ShowHost();
  EXPECT_TRUE(mainHost.HostShown());
  // The control lives in another widget now, so the host only notes that it is shown and opens no
  // window of its own.
  EXPECT_FALSE(mainHost.isVisible());
  mainHost.SetHostWidth(0);
  mainHost.CloseHost();
  EXPECT_FALSE(mainHost.HostShown());
  mainHost.SetFramingVisible(false);
  // Asks for the control's own hidden flag; isVisible would be false in any case, because the page
  // is never shown.
  EXPECT_TRUE(mainHost.CadrageDoubleLogoMain->isHidden());
  // Undocked, the preview host shows as a window holding its control.
  previewHost.ShowHost();
  EXPECT_TRUE(previewHost.isVisible());
  previewHost.CloseHost();
  EXPECT_FALSE(previewHost.isVisible());
  // Needed before the page goes out of scope: a widget deletes its children, and the control would
  // be destroyed while the host still points to it.
  mainHost.CadrageDoubleLogoMain->setParent(&mainHost);
}

// ---- Painting

// Pixels of the text colour, antialiased edges included.
int Dark(const QImage& image, QRect area) {
  // QRect's bottom and right are the last row and column inside it, hence the <= in the loops.
  // Pure green, red and blue have grey values of 64, 87 and 39 and count as dark too, so an area
  // must keep clear of coloured outlines.
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (qGray(image.pixel(x, y)) < 128) ++n;
  return n;
}

int Count(const QImage& image, QRect area, QRgb colour) {
  // Compares the whole pixel, alpha included, so blended edge pixels are not counted.
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixel(x, y) == colour) ++n;
  return n;
}

// The paint box shows its hint only with ShowHint on; the hosts turn it on.
TEST(CadrageDoubleLogo, ShowHintGatesThePaintBoxsHint) {
  TCadrageDoubleLogo control;
  EXPECT_FALSE(control.ShowHint());
  control.SetHint(QStringLiteral("Logo 3"));
  control.show();
  const QPoint at(10, 10);
  auto ask = [&] {
    // Asks an earlier tip to hide first. The event is then sent directly and handled before
    // sendEvent returns, so the tip can be read at once without waiting for the hover delay.
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, at, control.PaintBox()->mapToGlobal(at));
    QApplication::sendEvent(control.PaintBox(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  EXPECT_EQ(ask(), "");
  control.SetShowHint(true);
  EXPECT_EQ(ask(), "Logo 3");
  QToolTip::hideText();
  DoubleLogoHostWindow host(0, "Main", "CadrageDoubleLogoMain", nullptr);
  EXPECT_TRUE(host.findChild<TCadrageDoubleLogo*>("CadrageDoubleLogoMain")->ShowHint());
}

TEST(CadrageDoubleLogo, DrawsTheLogosTheirTextsAndTheCaptureHandles) {
  const QRgb black = qRgb(0, 0, 0), green = qRgb(0, 128, 0), red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
  TCadrageDoubleLogo control;
  DoubleLogoFramingRules& rules = control.Rules();
  // Before any report: 255 x 255, "No logo 1" and "No logo 2".
  QImage picture = control.Picture();
  EXPECT_EQ(picture.size(), QSize(255, 255));
  EXPECT_GT(Dark(picture, QRect(100, 100, 60, 14)), 20);
  EXPECT_GT(Dark(picture, QRect(100, 156, 60, 14)), 20);
  EXPECT_EQ(Dark(picture, QRect(100, 120, 60, 30)), 0);
  rules.SetTotalLogoPossible(1);
  picture = control.Picture();
  EXPECT_EQ(Dark(picture, QRect(100, 156, 60, 14)), 0);

  rules.Set(P::OHSIZx, 720);
  rules.Set(P::OVSIZx, 576);
  // Logo 2 goes to the bottom right corner: its left edge is at 340 - 68 = 272 and its top at 255
  // - 51 = 204, so the pixel 272, 230 read below lies on its left edge.
  for (auto [p, v] : {std::pair{P::LHSIZ1x, 51u}, {P::LVSIZ1x, 51u}, {P::LHSIZ2x, 51u}, {P::LVSIZ2x, 51u},
                      {P::LHPOS2x, 255u}, {P::LVPOS2x, 255u}, {P::Logo1, 1u}, {P::Logo2, 1u}})
    rules.Set(p, v);
  control.SetColor(0);
  picture = control.Picture();
  EXPECT_EQ(picture.pixel(30, 0), black);
  EXPECT_EQ(picture.pixel(300, 254), black);
  EXPECT_EQ(picture.pixel(67, 25), black);  // logo 1's right edge
  EXPECT_EQ(Dark(picture, QRect(100, 100, 60, 14)), 0);
  // The colour set applies to logo 1, while logo 2 is drawn in red.
  control.SetColor(0x008000);
  picture = control.Picture();
  EXPECT_EQ(picture.pixel(67, 25), green);
  EXPECT_EQ(picture.pixel(272, 230), red);

  // A logo wider than the output: its text instead of its outline, unless forced.
  rules.Set(P::PIXELSIZ1, 721);
  picture = control.Picture();
  EXPECT_NE(picture.pixel(67, 25), green);
  EXPECT_GT(Dark(picture, QRect(100, 100, 100, 14)), 20);
  rules.SetFORCEMismatch(1, TFORCEMismatchx::_FMNoMismatch);
  EXPECT_EQ(control.Picture().pixel(67, 25), green);

  // Capture mode: the blue handles and the black grip.
  rules.Set(P::LMODE, 1);
  rules.Set(P::LHPCAP, 51);
  rules.Set(P::LVPCAP, 51);
  rules.Set(P::LHSCAP, 102);
  rules.Set(P::LVSCAP, 102);
  picture = control.Picture();
  // Both position and size are shares of the whole miniature: 51 / 255 of 340 is 68 and 102 / 255
  // is 136, so the right edge is at 204; down, 51 + 102 = 153.
  const LogoPixels c = rules.Capture();
  EXPECT_EQ(c, (LogoPixels{68, 51, 204, 153}));
  EXPECT_GT(Count(picture, QRect(c.right - 3, c.bottom - 3, 7, 7), blue), 10);
  EXPECT_GT(Count(picture, QRect(c.right - 3, c.top - 3, 7, 7), blue), 10);
  EXPECT_GT(Count(picture, QRect(c.left - 2, c.top - 2, 5, 5), black), 10);
  // This square holds part of logo 1's right edge at x = 67, so finding no green shows that the
  // logo outline is left out in capture mode.
  EXPECT_EQ(Count(picture, QRect(60, 20, 20, 20), green), 0);
}

}  // namespace
