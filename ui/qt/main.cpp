// The program entry: the application object, the one window, the event loop; exit code 0 on every
// path.
#include <QtGlobal>
#include <cstdlib>
#include <exception>

#include "ui/qt/error_box.h"
#include "ui/qt/main_form.h"
#include "ui/qt/terminate_signal.h"

namespace {

QtMessageHandler qt_default_handler = nullptr;

// While the application object starts, a fatal message (no display, no platform plugin) is a
// failed start: it is shown on stderr as Qt would, and the program ends with 0 instead of
// aborting.
void StartUpMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  qt_default_handler(type, context, text);
  if (type == QtFatalMsg) std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  // The command line is no input of this program: Qt is given the program's name alone, so none of
  // Qt's own options reach it either. The platform plugin still comes from QT_QPA_PLATFORM.
  static char fallback_name[] = "zrecfix";
  char* qt_argv[] = {argc > 0 && argv[0] ? argv[0] : fallback_name, nullptr};
  int qt_argc = 1;

  qt_default_handler = qInstallMessageHandler(StartUpMessageHandler);
  zrecfix::qt::TApplication application(qt_argc, qt_argv);
  qInstallMessageHandler(qt_default_handler);

  try {
    zrecfix::qt::TMainForm main_form;
    zrecfix::qt::CloseOnTerminateSignal(main_form);
    main_form.show();
    application.exec();
  } catch (...) {
    zrecfix::qt::ShowErrorBox(nullptr, zrecfix::qt::MessageOf(std::current_exception()));
  }
  return 0;
}
