#include "mainwindow/InputPanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QTest>
#include <QToolButton>

#include "mainwindow/pages/SwitcherChannels.h"
#include "widgets/core/tests/TestPalettes.h"
#include "widgets/core/tests/TextPixels.h"

namespace {

// The rows of an image holding a pixel that passes the test, first and last; -1 when none.
template <class Test>
std::pair<int, int> Rows(const QImage& image, Test test) {
  int first = -1, last = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (test(image.pixelColor(x, y))) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  return {first, last};
}

bool Red(const QColor& c) { return c.red() == 255 && c.green() == 0 && c.blue() == 0; }
bool Bluish(const QColor& c) { return c.blue() - std::max(c.red(), c.green()) > 80; }

// The input keys place the glyph at the face's inner top and let the caption start 2 px above
// the glyph's bottom; the caption's ink lies where a caption drawn from that line puts it.
TEST(InputPanel, InputKeysShowTheGlyphAtTheTopAndTheCaptionAgainstIt) {
  InputPanel panel;
  for (int n : {1, 8}) {
    QToolButton* key = panel.SpeedButton_input[size_t(n)];
    ButtonFace face;
    face.glyph = kGlyphMarked;  // red inside a one-pixel grey outline, 16 x 12
    face.color = 0xFF0000;      // a blue caption
    panel.ShowFace(n, face);
    const QImage shot = key->grab().toImage();

    const auto [redTop, redBottom] = Rows(shot, Red);
    ASSERT_GE(redTop, 1) << n;
    const int glyphTop = redTop - 1, glyphBottom = redBottom + 2;  // bottom exclusive
    EXPECT_EQ(glyphBottom - glyphTop, 12) << n;
    const int frame = key->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, key);
    EXPECT_EQ(glyphTop, frame) << n;
    int redLeft = shot.width(), redRight = -1;
    for (int x = 0; x < shot.width(); ++x)
      if (Red(shot.pixelColor(x, redTop))) {
        redLeft = std::min(redLeft, x);
        redRight = x;
      }
    EXPECT_LE(std::abs((redLeft + redRight + 1) - shot.width()), 2) << n;  // centred across

    // The same caption drawn from row 0 of a blank image gives the ink's offset below its line.
    QImage alone(shot.size(), QImage::Format_RGB32);
    alone.fill(Qt::white);
    {
      QPainter p(&alone);
      p.setFont(key->font());
      p.setPen(Qt::blue);
      p.drawText(QRect(0, 0, alone.width(), alone.height()), Qt::AlignHCenter | Qt::AlignTop, key->text());
    }
    const int inkOffset = Rows(alone, Bluish).first;
    ASSERT_GE(inkOffset, 0);
    const auto [inkTop, inkBottom] = Rows(shot, Bluish);
    EXPECT_EQ(inkTop, glyphBottom - 2 + inkOffset) << n;
    EXPECT_EQ(inkBottom - inkTop, Rows(alone, Bluish).second - inkOffset) << n;
  }
}

TColor Grey(int level) { return RGB(level, level, level); }

// A key's caption as drawn: inside the frame, below an input key's glyph.
text_pixels::Caption KeyCaption(QToolButton* key) {
  QRect area = key->rect().adjusted(3, 3, -3, -3);
  if (!key->icon().isNull()) area.setTop(15);
  return text_pixels::ReadCaption(key->grab().toImage(), area);
}

// Every ink the tally and the logo display give a key, both phases of each blink included.
// light: the ink drawn in the style's own light palette; clNone where it must darken to read
// (the main tally's red on a pressed key).
struct KeyInk {
  const char* name;
  int key;
  ButtonFace face;
  TColor light;
};
const KeyInk kKeyInks[] = {
    {"main tally, pressed", 1, {true, true, false, kMainTallyColor, kGlyphMarked}, clNone},
    {"preview tally", 2, {false, true, false, kPreviewTallyColor, kGlyphNormal}, kPreviewTallyColor},
    {"shared tally green, pressed", 4, {true, true, false, kPreviewTallyColor, kGlyphMarked}, kPreviewTallyColor},
    {"next preview blue", 3, {false, false, false, kBlinkColor, kGlyphNormal}, kBlinkColor},
    {"next preview text", 5, {false, false, false, kWindowTextColor, kGlyphNormal}, clBlack},
    {"frame on main", 9, {true, true, false, kMainTallyColor, kNoGlyph}, clNone},
    {"frame text", 10, {false, false, false, kWindowTextColor, kNoGlyph}, clBlack},
    {"Black blinking red", InputPanel::kBlack, {true, true, false, kMainTallyColor, kNoGlyph}, clNone},
    {"freeze blue", InputPanel::kFreezeMain, {true, false, true, kBlinkColor, kNoGlyph}, kBlinkColor},
    {"freeze text", InputPanel::kFreezePreview, {true, true, false, kWindowTextColor, kNoGlyph}, clBlack},
    {"Switch green", InputPanel::kSwitchMain, {true, true, false, kPreviewTallyColor, kNoGlyph}, kPreviewTallyColor},
};

void ShowInks(InputPanel& panel) {
  for (const KeyInk& k : kKeyInks) panel.ShowFace(k.key, k.face);
  panel.ShowLogoDisplay(1, "OFF", SwitcherChannels::OnOffColor(0));
  panel.ShowLogoDisplay(2, "ON", SwitcherChannels::OnOffColor(1));
}

// In the style's light palette every ink is drawn as given, but for the main tally's red on a
// pressed key, whose face is too dark for it: that red darkens by the least step.
TEST(InputPanel, LightPaletteDrawsTheTallyInksAsGiven) {
  PaletteScope scope;
  QApplication::setPalette(QApplication::style()->standardPalette());
  InputPanel panel;
  ShowInks(panel);
  for (const KeyInk& k : kKeyInks) {
    SCOPED_TRACE(k.name);
    const auto caption = KeyCaption(panel.Key(k.key));
    ASSERT_GT(caption.textPixels, 10);
    EXPECT_EQ(caption.otherInks, 0);
    EXPECT_GE(caption.contrast, 3.0);
    if (k.light != clNone) {
      EXPECT_EQ(caption.ink, k.light);
      continue;
    }
    EXPECT_NE(caption.ink, clRed);
    EXPECT_GT(GetRValue(caption.ink), 200);
    EXPECT_EQ(GetGValue(caption.ink), GetBValue(caption.ink));
    EXPECT_LT(GetGValue(caption.ink), 8) << "red, a little darker";
  }
  EXPECT_EQ(KeyCaption(panel.BitBtn_Input[1]).ink, clRed);
  EXPECT_EQ(KeyCaption(panel.BitBtn_Input[2]).ink, clBlack);
}

// In a dark palette, set before the keys are built or while they are shown, every caption
// reads on the key's face, which stays the palette's.
TEST(InputPanel, DarkPaletteCaptionsReadInBothOrders) {
  for (const bool late : {false, true}) {
    SCOPED_TRACE(late ? "switched while shown" : "set before");
    PaletteScope scope;
    if (!late) QApplication::setPalette(DarkPalette());
    InputPanel panel;
    ShowInks(panel);
    if (late) {
      panel.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
      QApplication::setPalette(DarkPalette());
      QApplication::processEvents();
    }
    std::vector<std::pair<std::string, QToolButton*>> keys;
    for (const KeyInk& k : kKeyInks) keys.emplace_back(k.name, panel.Key(k.key));
    keys.emplace_back("OFF", panel.BitBtn_Input[1]);
    keys.emplace_back("ON", panel.BitBtn_Input[2]);
    for (const auto& [name, key] : keys) {
      SCOPED_TRACE(name);
      const auto caption = KeyCaption(key);
      ASSERT_GT(caption.textPixels, 10);
      EXPECT_LE(text_pixels::Distance(caption.face, Grey(53)), 24) << std::hex << caption.face;
      EXPECT_GE(caption.contrast, 3.0);
    }
  }
}

}  // namespace
