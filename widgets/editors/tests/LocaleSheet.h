#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>

#include "EditLocaleScope.h"
#include "widgets/core/OWDClass.h"

// Renders a sample sheet in en_US and de_DE side by side, with the library started, and saves
// it to the PNG path that the environment variable names; skips when it names none.
inline void SaveLocaleSheet(const char* variable, const std::function<QImage(const QLocale&)>& render) {
  const QByteArray path = qgetenv(variable);
  if (path.isEmpty()) GTEST_SKIP() << "set " << variable << " to a PNG path to look at the sheet";
  QTemporaryDir lockDir;
  TOWDApplication::Options o;
  o.lockFolder = lockDir.path();
  o.programName = "tarnel";
  OWDLibraryScope scope(std::move(o));
  const QImage us = render(UsLocale());
  const QImage de = render(GermanLocale());
  QImage both(us.width() + de.width(), std::max(us.height(), de.height()), QImage::Format_RGB32);
  both.fill(Qt::white);
  QPainter p(&both);
  p.drawImage(0, 0, us);
  p.drawImage(us.width(), 0, de);
  p.end();
  ASSERT_TRUE(both.save(QString::fromLocal8Bit(path)));
}
