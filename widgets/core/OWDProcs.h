#pragma once

#include <QRect>
#include <QSize>
#include <cstdint>
#include <span>
#include <string>

#include "widgets/core/OWDRect.h"

class QWidget;

// Folders a file name can be taken from.
enum TOWDPathPrefix { ppWindows, ppSystem, ppProgram, ppFixed };

// Operating-system edition flags. Linux has none of these editions: all stay false.
struct OWDStartupFlags {
  bool win9x = false, win98 = false, winMe = false, shellExtensions = false, nt = false;
  bool xpFamily = false, server = false, enterprise = false, win2000 = false, vista = false;
  bool composition = false;
};
const OWDStartupFlags& OWDOSFlags();

// Fields of the Windows version record: 0 here, as where the query fails.
uint32_t GetOSVersionField(int index);
uint32_t GetOSMajor();
uint32_t GetOSMinor();

// Bits per pixel of the primary screen; 0 without one.
uint8_t GetScreenColorDepth();

// System metrics by their Windows index, from one table matching a plain title bar at
// 96 dpi; 0 for an index the table lacks.
int OWDGetSystemMetrics(int index);
// One cell of the system's check-box glyph bitmap at 96 dpi.
inline constexpr int kCheckBoxGlyphWidth = 13, kCheckBoxGlyphHeight = 13;
int OWDCaptionButtonWidth();
int OWDCaptionHeight();
int OWDFixedFrameWidth();
int OWDFixedFrameHeight();
int OWDBorderWidth();
int OWDBorderHeight();
int OWDSizingFrameWidth();
int OWDSizingFrameHeight();
int OWDSmallCaptionHeight();
int OWDSmallCaptionButtonHeight();
int OWDSmallIconWidth();

// What the title-bar geometry needs to know of a window.
struct OWDWindowDescription {
  Rect frame;  // the window with its frame, in screen coordinates
  bool toolWindow = false, sizable = false, dialogFrame = false, sysMenu = true;
  bool minimizeBox = false, maximizeBox = false, contextHelp = false, minimized = false;
};
OWDWindowDescription OWDDescribeWindow(const QWidget& window);

// Caption-rectangle flags set by OWDGetCaptionRects.
enum : int { kCaptionToolWindow = 4, kCaptionTextMoved = 8, kCaptionMinimized = 16 };
// The caption bar and its text rectangle in window coordinates.
void OWDGetCaptionRects(const OWDWindowDescription& window, Rect& caption, Rect& text, int& flags);

// The program's version record, registered at start-up.
struct OWDVersionRecord {
  std::string companyName, productName, productVersion, legalCopyright, legalTrademarks,
      fileDescription, comments;
  uint16_t major = 0, minor = 0, release = 0, build = 0;
};
void OWDRegisterVersionInfo(const OWDVersionRecord& record);
void OWDUnregisterVersionInfo();
// 0 CompanyName .. 6 Comments; 7 "major.minor"; 8 all four numbers; 9 "major.minor (Build
// release.build)". Empty without a record or above 9.
std::string ReadVersionInfoField(int index);

// A value of the default locale (QLocale()) by the index of its Windows locale type, in the
// text form Windows gives; empty where there is no counterpart.
std::string OWDGetLocaleString(int index);

// The login name; "(Unknown)" when there is none or it is longer than 63 bytes.
std::string OWDGetUserName();

// ppWindows the user's configuration folder, ppSystem /usr/lib, ppProgram the program's
// folder, ppFixed the empty string; with or without a trailing "/".
std::string OWDGetPathPrefixDir(TOWDPathPrefix prefix, bool trailingSeparator);

// Desktop composition does not exist here: false.
bool OWDDwmDisableNCRendering(QWidget* window);
bool OWDDwmEnableNCRendering(QWidget* window);
bool OWDDwmNCRenderingEnabled(QWidget* window);

void OWDInflateRectEx(Rect& r, int dLeft, int dTop, int dRight, int dBottom);
// The largest rectangle of the source's aspect ratio in target, at its top-left; empty
// there for an empty source or a target of negative size.
Rect OWDFitRect(const Rect& source, const Rect& target);
QSize OWDRectSize(const Rect& r);
// Both corners of inner lie in outer as PtInRect counts.
bool OWDRectInRect(const Rect& inner, const Rect& outer);
// Bounding box of r rotated about its centre, moved to (0, 0); corners rounded half to
// even. 0 degrees gives r unchanged.
Rect OWDRotatedBounds(const Rect& r, double degrees);
int OWDMaxOf(std::span<const int> values);
int OWDMinOf(std::span<const int> values);
long double OWDMinOfFloat(std::span<const long double> values);
// x to the n (1 for n < 1), wrapping modulo 2^64 instead of overflowing.
int64_t OWDPower(int64_t x, int n);
int OWDIncrement(int& value);
