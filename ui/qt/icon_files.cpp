// Writes the icon files that get installed: <folder>/<size>x<size>/zrecfix.png for each size.
// Runs at build time, without any window system.
#include <QDir>
#include <QImage>
#include <QString>
#include <cstdio>

#include "ui/qt/app_icon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  for (int size : zrecfix::qt::kAppIconSizes) {
    const QString sized = QStringLiteral("%1/%2x%2").arg(folder).arg(size);
    const QString file = sized + QStringLiteral("/zrecfix.png");
    if (!QDir().mkpath(sized) || !zrecfix::qt::AppIconImage(size).save(file, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
