/*
 * Picks text colours by their contrast with the face behind them and keeps widget palettes in step
 * with those picks. TextInk takes an ink and a face, chooses the face's own ink or searches for a
 * mix through MixReaching, and caches the answer until the palette generation changes.
 * SetWidgetColors leaves a keeper as a child of the widget; it runs its stored values through the
 * same functions and writes the results into the widget's palette. One watcher on the application
 * object applies the registered keepers again after a palette change.
 */
#include "widgets/core/TextInk.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <cmath>
#include <set>
#include <unordered_map>
#include <vector>

namespace {

constexpr double kTextContrast = 3.0, kDisabledContrast = 1.5;

bool IsSystem(TColor color) { return (color & 0xFF000000) == kSystemColor; }

// The system colours the application's palette sets; the others keep the classic scheme in
// every palette and so are plain colours here.
bool FromPalette(TColor color) {
  if (!IsSystem(color)) return false;
  switch (color) {
    case clScrollBar: case clMenu: case clWindow: case clMenuText: case clWindowText: case clHighlight:
    case clHighlightText: case clBtnFace: case clBtnShadow: case clGrayText: case clBtnText: case clBtnHighlight:
    case cl3DDkShadow: case cl3DLight: case clInfoText: case clInfoBk: case kSystemColor + 26: case kSystemColor + 30:
      return true;
    default:
      return false;
  }
}

// Undoes the sRGB curve, because the weighted sum in Luminance holds for linear light only; 0 to
// 255 becomes 0 to 1.
double Linear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(TColor rgb) {
  return 0.2126 * Linear(GetRValue(rgb)) + 0.7152 * Linear(GetGValue(rgb)) + 0.0722 * Linear(GetBValue(rgb));
}

// The brighter colour goes on top, so the argument order does not matter and the result is at
// least 1. White against black gives 1.05 / 0.05 = 21.
double Ratio(TColor a, TColor b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A face is dark where white reads better on it than black.
bool IsDark(TColor rgb) { return Ratio(rgb, RGB(255, 255, 255)) > Ratio(rgb, RGB(0, 0, 0)); }

// step counts 255ths of the way, 0 giving from. A channel going from 0 to 200 at step 128 becomes
// (25600 + 127) / 255 = 100.
TColor Mix(TColor from, TColor to, int step) {
  auto channel = [&](int a, int b) { return a + ((b - a) * step + 127) / 255; };
  return RGB(channel(GetRValue(from), GetRValue(to)), channel(GetGValue(from), GetGValue(to)),
             channel(GetBValue(from), GetBValue(to)));
}

struct InkCache {
  unsigned generation = ~0u;
  std::unordered_map<uint64_t, TColor> inks;
};

}  // namespace

double ContrastRatio(TColor a, TColor b) { return Ratio(ColorToRGB(a), ColorToRGB(b)); }

TColor MixReaching(TColor color, TColor toward, TColor face, double ratio) {
  const TColor from = ColorToRGB(color), to = ColorToRGB(toward), behind = ColorToRGB(face);
  // The search below relies on this return: with a start under the ratio, a mix toward white or
  // black cannot pass, fail and then pass again as it crosses the face's luminance.
  if (Ratio(from, behind) >= ratio) return from;
  // Along the mix the luminance moves one way, so once a step reaches the ratio all later do.
  int low = 0, high = 255;
  // Step 255 is never tested: when no smaller step passes, low climbs to it and that mix is
  // returned. The 256 candidates come down to one in eight rounds.
  while (low < high) {
    const int mid = (low + high) / 2;
    if (Ratio(Mix(from, to, mid), behind) >= ratio)
      high = mid;
    else
      low = mid + 1;
  }
  return Mix(from, to, low);
}

TColor PaletteInk(TColor face) {
  switch (face) {
    case clBtnFace:
    case clMenu:
    case clScrollBar:
      return clBtnText;
    case clWindow:
      return clWindowText;
    case clInfoBk:
      return clInfoText;
    case clHighlight:
      return clHighlightText;
    default:
      break;
  }
  // Palette colours without a case above, such as clBtnShadow, take the button text and are not
  // judged by brightness.
  if (FromPalette(face)) return clBtnText;
  return IsDark(ColorToRGB(face)) ? clWhite : clBlack;
}

TColor TextInk(TColor ink, TColor face) {
  static InkCache cache;
  const unsigned generation = SystemColorGeneration();
  if (cache.generation != generation) {
    cache.inks.clear();
    cache.generation = generation;
  }
  const uint64_t key = uint64_t(ink) << 32 | face;
  if (auto it = cache.inks.find(key); it != cache.inks.end()) return it->second;
  TColor chosen;
  // The ink itself is dropped here, even a system ink the palette does not set. A system ink on a
  // palette face goes on to the mix instead.
  if (IsSystem(ink) && !FromPalette(face))
    chosen = PaletteInk(face);
  else if (ink == clBlack && FromPalette(face))
    chosen = ColorToRGB(PaletteInk(face));
  else
    // Lightened on a dark face, darkened on a light one.
    chosen = MixReaching(ink, IsDark(ColorToRGB(face)) ? RGB(255, 255, 255) : RGB(0, 0, 0), face, kTextContrast);
  // Clearing before the insert keeps the new entry; the map peaks at 4097.
  if (cache.inks.size() > 4096) cache.inks.clear();
  cache.inks.emplace(key, chosen);
  return chosen;
}

TColor DisabledInk(TColor ink, TColor face) {
  if (ContrastRatio(ink, face) >= kDisabledContrast) return ColorToRGB(ink);
  return ColorToRGB(clGrayText);
}

TColor RoleFace(QPalette::ColorRole role) {
  switch (role) {
    case QPalette::Base: return clWindow;
    case QPalette::ToolTipBase: return clInfoBk;
    case QPalette::Highlight: return clHighlight;
    default: return clBtnFace;
  }
}

namespace {

class WidgetColorsKeeper;

// The keepers alive; applied again when the application's palette changes. Widgets hear of that
// change late (posted), and never-shown ones not at all, so the application's event is followed.
std::set<WidgetColorsKeeper*>& Keepers() {
  static std::set<WidgetColorsKeeper*> keepers;
  return keepers;
}

// Keeps a widget's colour values and applies them again when the palette changes.
class WidgetColorsKeeper : public QObject {
 public:
  // The widget owns the keeper as its parent, so widget_ stays valid while the keeper is used.
  // Construction leaves the palette alone; the caller has to run Apply.
  WidgetColorsKeeper(QWidget& widget, const WidgetColors& colors) : QObject(&widget), widget_(widget), colors_(colors) {
    setObjectName(QStringLiteral("WidgetColorsKeeper"));
    Keepers().insert(this);
    FollowPaletteChanges();
  }
  ~WidgetColorsKeeper() override { Keepers().erase(this); }
  void Set(const WidgetColors& colors) {
    colors_ = colors;
    Apply();
  }
  const WidgetColors& Colors() const { return colors_; }

  void Apply() {
    const TColor face = colors_.face == clNone ? RoleFace(colors_.faceRole) : colors_.face;
    const TColor ink = TextInk(colors_.ink == clNone ? PaletteInk(face) : colors_.ink, face);
    const TColor disabled = DisabledInk(colors_.disabledInk == clNone ? ink : colors_.disabledInk, face);
    QPalette palette = widget_.palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      if (colors_.face != clNone) palette.setColor(group, colors_.faceRole, ToQColor(face));
      palette.setColor(group, colors_.inkRole, ToQColor(group == QPalette::Disabled ? disabled : ink));
    }
    // Palettes compare equal by colour alone. The mask is checked too, so that a colour that
    // happens to match the inherited one is still set as the widget's own.
    if (palette != widget_.palette() || palette.resolveMask() != widget_.palette().resolveMask())
      widget_.setPalette(palette);
  }

 private:
  static void FollowPaletteChanges();

  QWidget& widget_;
  WidgetColors colors_;
};

class PaletteChangeWatcher : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A filter on the application object sees the events of other objects too, hence the test on
    // watched.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
      FollowApplicationLook();
      // Setting a palette runs widget code that may create or delete keepers. The copy keeps the
      // loop valid, and the lookup skips a keeper deleted meanwhile.
      for (WidgetColorsKeeper* keeper : std::vector<WidgetColorsKeeper*>(Keepers().begin(), Keepers().end()))
        if (Keepers().count(keeper)) keeper->Apply();
    }
    return false;
  }
};

// The watcher dies with the application and the QPointer turns null, so a keeper made under a
// later application installs a new one.
void WidgetColorsKeeper::FollowPaletteChanges() {
  static QPointer<PaletteChangeWatcher> watcher;
  QCoreApplication* app = QCoreApplication::instance();
  if (watcher || !app) return;
  watcher = new PaletteChangeWatcher(app);
  app->installEventFilter(watcher);
}

// The class has no Q_OBJECT, so the name set in the constructor identifies the keeper. Looking at
// direct children only avoids returning a child widget's keeper for its parent.
WidgetColorsKeeper* KeeperOf(const QWidget& widget) {
  return widget.findChild<WidgetColorsKeeper*>(QStringLiteral("WidgetColorsKeeper"), Qt::FindDirectChildrenOnly);
}

}  // namespace

void SetWidgetColors(QWidget& widget, const WidgetColors& colors) {
  if (WidgetColorsKeeper* keeper = KeeperOf(widget)) {
    keeper->Set(colors);
    return;
  }
  (new WidgetColorsKeeper(widget, colors))->Apply();
}

std::optional<WidgetColors> GetWidgetColors(const QWidget& widget) {
  if (const WidgetColorsKeeper* keeper = KeeperOf(widget)) return keeper->Colors();
  return std::nullopt;
}
