// zrecfix-screenshot <png>: the window after a check of the demo data, saved as a picture, for the
// documents. Run it on a real display or under Xvfb.
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

#include "platform/platform.h"
#include "ui/command/command.h"
#include "ui/qt/demo_data.h"
#include "ui/qt/main_form.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <png>\n", argv[0]);
    return 2;
  }
  int qt_argc = 1;
  QApplication application(qt_argc, argv);
  QTemporaryDir beside;
  const std::string folder = beside.path().toStdString() + "/";
  if (!beside.isValid() || !zrecfix::qt::LayDemoData(folder + "Data")) return 1;

  zrecfix::qt::TMainForm form([folder](zrecfix::ReportLines& lines, bool check_only) {
    zrecfix::RunCommand(zrecfix::platform::NativeFileSystem(), folder, lines, check_only);
  });
  form.show();
  form.CheckButton->click();
  QApplication::processEvents();
  if (!form.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) return 1;
  return 0;
}
