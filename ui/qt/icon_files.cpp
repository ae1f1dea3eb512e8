// Draws the icon files from the one picture, without any window system:
//   zrecfix_icon_files FOLDER      <FOLDER>/<size>x<size>/zrecfix.png for each installed size,
//                                  at build time
//   zrecfix_icon_files --ico FILE  the Windows program's icon; the one kept in the repository
//                                  is written so, and a test sees that it still is
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ui/qt/app_icon.h"
#include "ui/qt/ico_file.h"

namespace {

int WritePngs(const QString& folder) {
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

int WriteIco(const QString& path) {
  std::vector<QImage> images;
  for (int size : zrecfix::qt::kWindowsIconSizes) {
    images.push_back(zrecfix::qt::AppIconImage(size));
  }
  const QByteArray ico = zrecfix::qt::IcoFile(images);
  QFile file(path);
  if (ico.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(ico) != ico.size() ||
      !file.flush()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--ico") == 0) {
    return WriteIco(QString::fromLocal8Bit(argv[2]));
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER | --ico FILE\n", argv[0]);
    return 2;
  }
  return WritePngs(QString::fromLocal8Bit(argv[1]));
}
