#pragma once

#include <QString>
#include <string>

// Texts of the device and of the program's files are Latin-1 bytes; the controls hold QStrings.
inline QString Latin1(const std::string& text) { return QString::fromLatin1(text.data(), qsizetype(text.size())); }
inline std::string Latin1(const QString& text) { return text.toLatin1().toStdString(); }
