#pragma once

#include <QString>
#include <string>
#include <string_view>

// The one meeting point of the library's byte strings with Qt text, in Windows-1252. The
// five bytes that code page leaves undefined map to the control characters of the same
// number, so every byte string survives the round trip; characters the code page lacks
// become "?".
QString OWDToQString(std::string_view bytes);
std::string OWDFromQString(const QString& text);
