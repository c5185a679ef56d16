// Pictures kept between paints by the whole process (the check and radio strips, the glyph
// lists) painted at 1, 2, 1.5 and 1.25 in turn, each against a fresh control drawn with nothing
// kept: the strips forgotten with the system colours' generation, no glyph list left.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPalette>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "widgets/core/OWDButton.h"
#include "widgets/core/OWDCheckBox.h"
#include "widgets/core/OWDGlyph.h"
#include "widgets/core/OWDRadioButton.h"
#include "widgets/core/tests/DrawTestUtil.h"
#include "widgets/core/tests/TestPalettes.h"

namespace {

using draw_test::Differences;
using draw_test::RenderAt;

constexpr double kRatios[] = {1, 2, 1.5, 1.25};

struct Kind {
  const char* name;
  std::function<QWidget*(QWidget& parent)> make;
};

// A checked check box or radio button with a caption.
template <class Button>
QWidget* CheckedChoice(QWidget& parent) {
  auto* b = new Button(&parent);
  b->SetBounds(0, 0, 90, 20);
  b->SetCaption("Choice");
  b->SetChecked(true);
  return b;
}

// Forgets what is kept: pictures drawn in the system colours go with their generation, which
// another palette and back moves on; the glyph lists went with the last glyph that used them.
void ForgetKeptPictures() {
  const QPalette palette = QApplication::palette();
  const unsigned generation = SystemColorGeneration();
  QApplication::setPalette(DarkPalette());
  QApplication::setPalette(palette);
  EXPECT_NE(SystemColorGeneration(), generation);
  EXPECT_TRUE(!OWDGlyphCache() || OWDGlyphCache()->Empty());
}

}  // namespace

TEST(KeptPictures, FollowTheRatioAsFreshOnesDraw) {
  QWidget window;
  window.resize(300, 200);
  window.show();
  QAction action(draw_test::DiscIcon(), "");
  const Kind kinds[] = {
      {"check box", CheckedChoice<TOWDCheckBox>},
      {"radio button", CheckedChoice<TOWDRadioButton>},
      {"action glyph",
       [&](QWidget& parent) {
         auto* b = new TOWDButton(&parent);
         b->SetCtlXP(false);
         b->SetBounds(0, 0, 40, 30);
         b->SetUseCaption(false);
         b->SetAction(&action);
         return b;
       }},
  };
  // Two of each kind, each on its own host (radio buttons side by side would uncheck each
  // other), painted one after the other: the second still holds what it kept at the ratio
  // before when the first asks for the new one.
  auto host = [&] {
    auto* h = new QWidget(&window);
    h->resize(window.size());
    h->show();
    return h;
  };
  std::map<std::string, std::vector<QImage>> kept;
  {
    std::vector<std::pair<const Kind*, std::unique_ptr<QWidget>>> hosts;
    std::vector<QWidget*> controls;
    for (const Kind& kind : kinds)
      for (int i = 0; i < 2; ++i) {
        hosts.emplace_back(&kind, host());
        controls.push_back(kind.make(*hosts.back().second));
      }
    for (double r : kRatios)
      for (size_t c = 0; c < controls.size(); ++c) kept[hosts[c].first->name].push_back(RenderAt(*controls[c], r));
  }
  for (size_t i = 0; i < std::size(kRatios); ++i) {
    const double r = kRatios[i];
    for (const Kind& kind : kinds) {
      const std::unique_ptr<QWidget> fresh(host());
      QWidget* control = kind.make(*fresh);
      ForgetKeptPictures();
      const QImage want = RenderAt(*control, r);
      for (int k = 0; k < 2; ++k)
        EXPECT_EQ(Differences(kept[kind.name][2 * i + k], want), 0) << kind.name << " " << k << " at " << r;
    }
  }
}
