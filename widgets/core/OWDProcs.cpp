/*
 * Answers Windows-style queries (screen metrics, locale values, version fields, folders, user
 * name) from Qt, POSIX and fixed tables, and adds small rectangle and integer helpers. The metric
 * getters all read one table. Locale values go through LocaleValue, which often formats a sample
 * number with QLocale and works out the Windows code from the resulting text. The version record
 * is the only state callers can change: it has to be registered before ReadVersionInfoField
 * returns anything but empty text.
 */
#include "widgets/core/OWDProcs.h"

#include <pwd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "common/Rounding.h"
#include "widgets/core/OWDStrUtils.h"
#include "widgets/core/OWDText.h"

namespace {

// One table row: the Windows index of a metric and its size in pixels.
struct Metric {
  int index, value;
};
// A plain title bar at 96 dpi.
constexpr std::array<Metric, 15> kMetrics = {{
    {2, 17},   // SM_CXVSCROLL
    {3, 17},   // SM_CYHSCROLL
    {4, 19},   // SM_CYCAPTION
    {5, 1},    // SM_CXBORDER
    {6, 1},    // SM_CYBORDER
    {7, 3},    // SM_CXFIXEDFRAME
    {8, 3},    // SM_CYFIXEDFRAME
    {20, 17},  // SM_CYVSCROLL
    {21, 17},  // SM_CXHSCROLL
    {30, 18},  // SM_CXSIZE
    {32, 4},   // SM_CXSIZEFRAME
    {33, 4},   // SM_CYSIZEFRAME
    {49, 16},  // SM_CXSMICON
    {51, 16},  // SM_CYSMCAPTION
    {52, 15},  // SM_CXSMSIZE
}};

// The record lives inside the function, so it is constructed on first use, even when registration
// runs while other static objects are still being initialised.
std::optional<OWDVersionRecord>& VersionRecord() {
  static std::optional<OWDVersionRecord> record;
  return record;
}

// Locale data may hold no-break, narrow no-break and thin spaces and the true minus sign. The
// shape tables below hold plain ASCII, so without this step such text would match none of them.
QString NormalSpaces(QString s) {
  for (QChar& c : s)
    if (c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2009)) c = QLatin1Char(' ');
    else if (c == QChar(0x2212)) c = QLatin1Char('-');
  return s;
}

// Currency text of value in the shape "$1.1": symbol "$", number "1.1".
QString CurrencyShape(const QLocale& locale, double value) {
  QString text = NormalSpaces(locale.toCurrencyString(value));
  // The placeholder symbol can be removed without touching the digits, which leaves for example
  // "1.00". The number comes from +1.0 even when value is negative, so the sign or the brackets
  // stay in text: "-$1.00" becomes "-$1.1".
  const QString number = NormalSpaces(locale.toCurrencyString(1.0, QStringLiteral("\x01")))
                             .remove(QChar(1)).trimmed().remove(QLatin1Char('-'));
  text.replace(number, QStringLiteral("1.1"));
  text.replace(NormalSpaces(locale.currencySymbol()), QStringLiteral("$"));
  return text;
}

// Counts the digits after the decimal point of a formatted 1: "1.00" gives 2, and a currency
// without fractions gives 0. A symbol that follows the number ends the count.
int CurrencyDigits(const QLocale& locale) {
  const QString one = locale.toCurrencyString(1.0, QStringLiteral("\x01"));
  const qsizetype dot = one.indexOf(locale.decimalPoint());
  if (dot < 0) return 0;
  int digits = 0;
  for (qsizetype i = dot + locale.decimalPoint().size(); i < one.size() && one[i].isDigit(); ++i) ++digits;
  return digits;
}

// The code is the position of the locale's shape in the table: "1.1 $" gives "3". An unlisted
// shape falls back to "0", symbol first without a space.
std::string PositiveCurrencyCode(const QLocale& locale) {
  constexpr std::array<const char*, 4> shapes = {"$1.1", "1.1$", "$ 1.1", "1.1 $"};
  const QString shape = CurrencyShape(locale, 1.0);
  for (size_t i = 0; i < shapes.size(); ++i)
    if (shape == QLatin1String(shapes[i])) return std::to_string(i);
  return "0";
}

// The table order is the code, so entries must not be moved: "-1.1 $" is entry 8. An unlisted
// shape gives "1".
std::string NegativeCurrencyCode(const QLocale& locale) {
  constexpr std::array<const char*, 16> shapes = {
      "($1.1)", "-$1.1", "$-1.1", "$1.1-",  "(1.1$)",  "-1.1$",   "1.1-$", "1.1$-",
      "-1.1 $", "-$ 1.1", "1.1 $-", "$ 1.1-", "$ -1.1", "1.1- $", "($ 1.1)", "(1.1 $)",
  };
  const QString shape = CurrencyShape(locale, -1.0);
  for (size_t i = 0; i < shapes.size(); ++i)
    if (shape == QLatin1String(shapes[i])) return std::to_string(i);
  return "1";
}

std::string NegativeNumberCode(const QLocale& locale) {
  constexpr std::array<const char*, 5> shapes = {"(1.1)", "-1.1", "- 1.1", "1.1-", "1.1 -"};
  QString shape = NormalSpaces(locale.toString(-1.5, 'f', 1));
  // The number is replaced by its own positive formatting, so locales with other digits or another
  // decimal point reach the same shapes: "-1.5" becomes "-1.1", code 1.
  shape.replace(NormalSpaces(locale.toString(1.5, 'f', 1)), QStringLiteral("1.1"));
  shape.replace(NormalSpaces(locale.negativeSign()), QStringLiteral("-"));
  for (size_t i = 0; i < shapes.size(); ++i)
    if (shape == QLatin1String(shapes[i])) return std::to_string(i);
  return "1";
}

// "3;0" for groups of three, "3;2;0" for three then twos, "0" without grouping.
std::string Grouping(const QLocale& locale) {
  const QString text = locale.toString(qlonglong(1234567890));
  const QString separator = locale.groupSeparator();
  if (separator.isEmpty() || !text.contains(separator)) return "0";
  std::vector<int> sizes;
  int run = 0;
  // Read from the right, because groups are counted from the units. A run is stored only when a
  // separator closes it, so the leftmost, perhaps shorter, group is left out: "1,234,567,890"
  // stores 3, 3, 3 and "1,23,45,67,890" stores 3, 2, 2, 2. The separator found above ensures that
  // sizes has a first entry.
  for (qsizetype i = text.size() - 1; i >= 0; --i) {
    if (text[i].isDigit()) {
      ++run;
    } else {
      sizes.push_back(run);
      run = 0;
    }
  }
  std::string out = std::to_string(sizes[0]);
  if (sizes.size() > 1 && sizes[1] != sizes[0]) (out += ";") += std::to_string(sizes[1]);
  return out + ";0";
}

// The first character between the fields of a date or time format.
QString Separator(const QString& format, const QString& fieldLetters) {
  // Skips to the first field letter, then over the run of field letters: "dd.MM.yyyy" with "dMy"
  // gives ".", and "h:mm AP" with "hH" gives ":". A format that ends with that run gives an empty
  // string.
  for (qsizetype i = 0; i < format.size(); ++i)
    if (fieldLetters.contains(format[i])) {
      while (i < format.size() && fieldLetters.contains(format[i])) ++i;
      if (i < format.size()) return format.mid(i, 1);
      break;
    }
  return {};
}

// In Qt's formats "t" stands for the time zone. It is dropped together with the space it leaves at
// the end, so "h:mm:ss AP t" becomes "h:mm:ss AP".
QString LongTimeFormat(const QLocale& locale) {
  QString f = locale.timeFormat(QLocale::LongFormat);
  f.remove(QLatin1Char('t'));
  return f.trimmed();
}

std::string LocaleValue(int index) {
  // Constructed on each call, so a new default locale takes effect at the next query.
  const QLocale locale;
  switch (index) {
    case 0:
      return "1";  // Gregorian calendar
    case 1:
      return std::to_string(CurrencyDigits(locale));
    case 2:
      return PositiveCurrencyCode(locale);
    case 3:
      return "2";  // fraction digits of numbers
    case 4:
      // Qt counts Monday as 1 and Sunday as 7, so Monday gives (1 + 6) % 7 = 0 and Sunday (7 + 6)
      // % 7 = 6.
      return std::to_string((int(locale.firstDayOfWeek()) + 6) % 7);  // 0 Monday
    case 6:
      return "1";  // leading zero
    case 7:
      return locale.measurementSystem() == QLocale::MetricSystem ? "0" : "1";
    case 8:
      return NegativeCurrencyCode(locale);
    case 9:
      return NegativeNumberCode(locale);
    case 10:
      // An AM/PM mark in the short format means a 12-hour clock, "0". Its letter case differs
      // between formats, so case is ignored.
      return locale.timeFormat(QLocale::ShortFormat).contains(QLatin1String("AP"), Qt::CaseInsensitive) ? "0" : "1";
    case 11:
      return OWDFromQString(locale.amText());
    case 12:
      return OWDFromQString(locale.pmText());
    case 13:
      return OWDFromQString(locale.currencySymbol());
    case 14:
      return OWDFromQString(Separator(locale.dateFormat(QLocale::ShortFormat), QStringLiteral("dMy")));
    case 15:
    // QLocale has one decimal point for numbers and money, so both indexes share it; grouping and
    // the group separator are shared in the same way.
    case 19:
      return OWDFromQString(locale.decimalPoint());
    case 16:
    case 20:
      return Grouping(locale);
    case 18:
      return OWDFromQString(locale.dateFormat(QLocale::LongFormat));
    case 21:
    case 25:
      return OWDFromQString(locale.groupSeparator());
    case 22:
      return OWDFromQString(locale.negativeSign());
    case 23:
      return OWDFromQString(locale.positiveSign());
    case 24:
      return OWDFromQString(locale.dateFormat(QLocale::ShortFormat));
    case 26:
      return OWDFromQString(Separator(locale.timeFormat(QLocale::ShortFormat), QStringLiteral("hH")));
    case 27:
      return OWDFromQString(LongTimeFormat(locale));
    default:
      return {};  // first week of year, list separator: no counterpart
  }
}

}  // namespace

const OWDStartupFlags& OWDOSFlags() {
  static const OWDStartupFlags flags;
  return flags;
}

uint32_t GetOSVersionField(int) {
  return 0;
}

uint32_t GetOSMajor() {
  return 0;
}

uint32_t GetOSMinor() {
  return 0;
}

uint8_t GetScreenColorDepth() {
  // The screen is asked for only under a GUI application. With a plain QCoreApplication, or with
  // no application object, the cast gives null and the result is 0.
  const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                              ? QGuiApplication::primaryScreen()
                              : nullptr;
  return screen ? uint8_t(screen->depth()) : 0;
}

int OWDGetSystemMetrics(int index) {
  for (const auto& m : kMetrics)
    if (m.index == index) return m.value;
  return 0;
}

int OWDCaptionButtonWidth() { return OWDGetSystemMetrics(30); }
int OWDCaptionHeight() { return OWDGetSystemMetrics(4); }
int OWDFixedFrameWidth() { return OWDGetSystemMetrics(7); }
int OWDFixedFrameHeight() { return OWDGetSystemMetrics(8); }
int OWDBorderWidth() { return OWDGetSystemMetrics(5); }
int OWDBorderHeight() { return OWDGetSystemMetrics(6); }
int OWDSizingFrameWidth() { return OWDGetSystemMetrics(32); }
int OWDSizingFrameHeight() { return OWDGetSystemMetrics(33); }
int OWDSmallCaptionHeight() { return OWDGetSystemMetrics(51); }
int OWDSmallCaptionButtonHeight() { return OWDGetSystemMetrics(52); }
int OWDSmallIconWidth() { return OWDGetSystemMetrics(49); }

OWDWindowDescription OWDDescribeWindow(const QWidget& window) {
  OWDWindowDescription d;
  d.frame = Rect::FromQRect(window.frameGeometry());
  const Qt::WindowFlags flags = window.windowFlags();
  const Qt::WindowType type = window.windowType();
  // The whole type is compared, not single bits, because Qt::Tool contains the bits of Qt::Dialog
  // and a bit test would take a tool window for a dialog too.
  d.toolWindow = type == Qt::Tool;
  d.dialogFrame = type == Qt::Dialog;
  // A window whose minimum and maximum sizes are equal cannot be resized, even without the hint.
  d.sizable = !(flags & Qt::MSWindowsFixedSizeDialogHint) && window.minimumSize() != window.maximumSize();
  d.minimized = window.isMinimized();
  // The single button hints decide only when the window customises its title bar; otherwise the
  // window type decides on the minimize and maximize boxes.
  if (flags & Qt::CustomizeWindowHint) {
    d.sysMenu = flags & Qt::WindowSystemMenuHint;
    d.minimizeBox = flags & Qt::WindowMinimizeButtonHint;
    d.maximizeBox = flags & Qt::WindowMaximizeButtonHint;
    d.contextHelp = flags & Qt::WindowContextHelpButtonHint;
  } else {
    // Qt's defaults: a plain window has every button, dialogs and tool windows close only.
    d.sysMenu = true;
    d.minimizeBox = d.maximizeBox = type == Qt::Window;
    d.contextHelp = flags & Qt::WindowContextHelpButtonHint;
  }
  return d;
}

// Flags are only added to flags, so the caller must set its starting value. Worked example: a
// sizable plain window 200 wide with both boxes and no help button gets the caption {4, 4, 196,
// 22}. Its text starts at 4 + 16 + 2 = 22 and ends at 196 - 18 - 36 = 142.
void OWDGetCaptionRects(const OWDWindowDescription& w, Rect& caption, Rect& text, int& flags) {
  const int bx = OWDBorderWidth(), by = OWDBorderHeight();
  int height = OWDCaptionHeight();
  int button = OWDCaptionButtonWidth();
  if (w.toolWindow) {
    height = OWDSmallCaptionHeight();
    button = OWDSmallCaptionButtonHeight();
    flags |= kCaptionToolWindow;
  }
  // Window coordinates start at 0, so only the frame's size counts. The branches below take just
  // Right, the window width, from this first value.
  caption = {0, 0, w.frame.Width(), height};
  if (w.sizable)
    caption = {OWDSizingFrameWidth(), OWDSizingFrameHeight(), caption.Right - OWDSizingFrameWidth(),
               height + OWDSizingFrameHeight() - by};
  else if (w.dialogFrame)
    caption = {OWDFixedFrameWidth(), OWDFixedFrameHeight(), caption.Right - OWDFixedFrameWidth(),
               height + OWDFixedFrameHeight() - by};
  else
    caption = {3 * bx, 3 * by, caption.Right - 3 * bx, height + 2 * by};

  text = caption;
  if (!w.sysMenu) {
    text.Left += 2 * bx;
  } else {
    text.Left += OWDSmallIconWidth() + 2 * bx;
    flags |= kCaptionTextMoved;
    text.Right -= button;  // close
    // The two boxes take their space as a pair: a window with only one of them still loses two
    // button widths.
    if (w.minimizeBox || w.maximizeBox) text.Right -= 2 * button;
    if (w.contextHelp) text.Right -= button;
  }
  // text was copied from caption before this, so both need shortening.
  if (w.minimized) {
    flags |= kCaptionMinimized;
    caption.Bottom -= by;
    text.Bottom -= by;
  }
}

void OWDRegisterVersionInfo(const OWDVersionRecord& record) {
  // The record is copied, and a later registration replaces an earlier one.
  VersionRecord() = record;
}

void OWDUnregisterVersionInfo() {
  VersionRecord().reset();
}

std::string ReadVersionInfoField(int index) {
  const auto& record = VersionRecord();
  if (!record) return {};
  const auto n = [](uint16_t v) { return std::to_string(v); };
  switch (index) {
    case 0: return record->companyName;
    case 1: return record->productName;
    case 2: return record->productVersion;
    case 3: return record->legalCopyright;
    case 4: return record->legalTrademarks;
    case 5: return record->fileDescription;
    case 6: return record->comments;
    case 7: return n(record->major) + "." + n(record->minor);
    case 8: return n(record->major) + "." + n(record->minor) + "." + n(record->release) + "." + n(record->build);
    case 9:
      return n(record->major) + "." + n(record->minor) + " (Build " + n(record->release) + "." + n(record->build) + ")";
    default: return {};
  }
}

std::string OWDGetLocaleString(int index) {
  return LocaleValue(index);
}

std::string OWDGetUserName() {
  std::string name;
  // Looks up the effective user, then falls back to the USER variable. The name is copied at once
  // because getpwuid returns storage that a later call may overwrite.
  if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name) name = entry->pw_name;
  if (name.empty()) name = qEnvironmentVariable("USER").toStdString();
  if (name.empty() || name.size() > 63) return "(Unknown)";
  return name;
}

std::string OWDGetPathPrefixDir(TOWDPathPrefix prefix, bool trailingSeparator) {
  std::string folder;
  switch (prefix) {
    case ppWindows:
      folder = OWDFromQString(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
      break;
    case ppSystem:
      folder = "/usr/lib";
      break;
    case ppProgram:
      // Needs the application object to exist, since Qt takes the folder from it.
      folder = OWDFromQString(QCoreApplication::applicationDirPath());
      break;
    case ppFixed:
      break;
  }
  return trailingSeparator ? OWDAddBackslash(folder) : OWDRemoveBackslash(folder);
}

bool OWDDwmDisableNCRendering(QWidget*) { return false; }
bool OWDDwmEnableNCRendering(QWidget*) { return false; }
bool OWDDwmNCRenderingEnabled(QWidget*) { return false; }

// The amounts are added to the edges as they are, so growing takes negative left and top values:
// {10, 10, 20, 20} with -1, -1, 1, 1 becomes {9, 9, 21, 21}. Four equal amounts move the rectangle
// instead.
void OWDInflateRectEx(Rect& r, int dLeft, int dTop, int dRight, int dBottom) {
  r.Left += dLeft;
  r.Top += dTop;
  r.Right += dRight;
  r.Bottom += dBottom;
}

Rect OWDFitRect(const Rect& source, const Rect& target) {
  // 64-bit values keep the products below from overflowing. A 400 x 300 source in a 100 x 100
  // target compares 30000 with 40000, so the width limits and the result is 100 x 75. Division
  // rounds down, so a very flat source can end with a height of 0.
  const int64_t sw = source.Width(), sh = source.Height();
  const int64_t tw = target.Width(), th = target.Height();
  if (sw <= 0 || sh <= 0 || tw < 0 || th < 0) return {target.Left, target.Top, target.Left, target.Top};
  int64_t w, h;
  // Compare the two scales exactly: tw / sw against th / sh.
  if (tw * sh <= th * sw) {
    w = tw;
    h = sh * tw / sw;
  } else {
    h = th;
    w = sw * th / sh;
  }
  return {target.Left, target.Top, target.Left + int(w), target.Top + int(h)};
}

QSize OWDRectSize(const Rect& r) {
  return QSize(r.Width(), r.Height());
}

// Right and Bottom of inner are tested as points, and PtInRect leaves the far edges out. An inner
// rectangle that touches outer's right or bottom edge therefore fails, and so does a rectangle
// tested against itself.
bool OWDRectInRect(const Rect& inner, const Rect& outer) {
  return PtInRect(outer, inner.Left, inner.Top) && PtInRect(outer, inner.Right, inner.Bottom);
}

Rect OWDRotatedBounds(const Rect& r, double degrees) {
  // Only this case keeps the position of r; any other angle, 360 included, returns a rectangle at
  // (0, 0).
  if (degrees == 0) return r;
  const double a = degrees * M_PI / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  const double cx = (r.Left + r.Right) / 2.0, cy = (r.Top + r.Bottom) / 2.0;
  const double xs[4] = {double(r.Left), double(r.Right), double(r.Right), double(r.Left)};
  const double ys[4] = {double(r.Top), double(r.Top), double(r.Bottom), double(r.Bottom)};
  int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
  for (int k = 0; k < 4; ++k) {
    const double dx = xs[k] - cx, dy = ys[k] - cy;
    // With y running downwards, positive degrees turn clockwise on the screen. Corners are rounded
    // before the minimum and maximum are taken: {0, 0, 10, 20} at 90 degrees spans x from -5 to 15
    // and y from 5 to 15, which gives {0, 0, 20, 10}.
    const int64_t x = RoundHalfEven(cx + dx * c - dy * s);
    const int64_t y = RoundHalfEven(cy + dx * s + dy * c);
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
  return {0, 0, int(maxX - minX), int(maxY - minY)};
}

// An empty span gives 0, because max_element would return the end, which must not be dereferenced.
// The two minimum functions follow the same rule.
int OWDMaxOf(std::span<const int> values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

int OWDMinOf(std::span<const int> values) {
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

long double OWDMinOfFloat(std::span<const long double> values) {
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

// Squares base once per bit of n and multiplies it in where the bit is set: 3 to the 5 takes 3,
// then 81, giving 243. Unsigned arithmetic makes overflow wrap in a defined way and still gives
// the right result for a negative x.
int64_t OWDPower(int64_t x, int n) {
  uint64_t result = 1, base = uint64_t(x);
  for (unsigned e = n < 1 ? 0u : unsigned(n); e; e >>= 1) {
    if (e & 1) result *= base;
    base *= base;
  }
  return int64_t(result);
}

int OWDIncrement(int& value) {
  // Added as unsigned, so the largest int wraps to the smallest without signed overflow.
  value = int(unsigned(value) + 1u);
  return value;
}
