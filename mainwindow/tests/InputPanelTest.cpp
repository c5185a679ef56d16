#include "mainwindow/InputPanel.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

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

}  // namespace
