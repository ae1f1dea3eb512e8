// The program entry: --help and --version answered without any window; warnings about the
// command line on standard error; --check and --correct run in the terminal, with an exit status
// of what they met; else the application object, the one window, the event loop, and exit code
// 0 on every path.
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "ui/command/program_places.h"
#include "ui/command/ruled_command.h"
#include "ui/qt/error_box.h"
#include "ui/qt/main_form.h"
#include "ui/qt/terminate_signal.h"
#include "ui/terminal/command_line.h"
#include "ui/terminal/terminal_command.h"
#include "ui/terminal/terminal_entry.h"
#include "ui/terminal/usage.h"

namespace {

QtMessageHandler qt_default_handler = nullptr;

// While the application object starts, a fatal message (no display, no platform plugin) is a
// failed start: it is shown on stderr as Qt would, and the program ends with 0 instead of
// aborting.
void StartUpMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  qt_default_handler(type, context, text);
  if (type == QtFatalMsg) std::_Exit(0);
}

// Writes `message` on standard error as a line of the program's own.
void SayOnStandardError(const std::string& message) {
  const std::string line = "zrecfix: " + message + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments = zrecfix::ArgumentsOf(argc, argv);
  // Before any Qt, so that no display is needed.
  if (const std::optional<std::string> reply = zrecfix::UsageReply(arguments)) {
    std::fwrite(reply->data(), 1, reply->size(), stdout);
    std::fflush(stdout);
    return 0;
  }
  const zrecfix::CommandLine command_line = zrecfix::ParseCommandLine(arguments);
  for (const std::string& message : zrecfix::CommandLineMessages(command_line)) {
    SayOnStandardError(message);
  }
  // Also before any Qt: the terminal mode must work where there is no display at all.
  if (zrecfix::WantsTerminal(command_line)) {
    return zrecfix::RunInTerminal(command_line, argc, argv);
  }

  // The command line is the program's own (where its Data folder is): Qt is given the program's
  // name alone, so none of Qt's own options reach it. The platform plugin still comes from
  // QT_QPA_PLATFORM.
  static char fallback_name[] = "zrecfix";
  char* qt_argv[] = {argc > 0 && argv[0] ? argv[0] : fallback_name, nullptr};
  int qt_argc = 1;

  qt_default_handler = qInstallMessageHandler(StartUpMessageHandler);
  zrecfix::qt::TApplication application(qt_argc, qt_argv);
  qInstallMessageHandler(qt_default_handler);

  try {
    // The places are read before anything can change the working folder.
    zrecfix::RuledCommand command(
        zrecfix::platform::NativeFileSystem(),
        zrecfix::PlacesOfThisProgram(command_line.folders, argc > 0 ? argv[0] : nullptr));
    if (const std::string missing = command.MissingFolderMessage(); !missing.empty()) {
      SayOnStandardError(missing);
    }
    zrecfix::qt::TMainForm main_form(
        [&command](zrecfix::ReportLines& lines, bool check_only) {
          command.Run(lines, check_only);
        },
        [&command] { return command.Caption(); });
    zrecfix::qt::CloseOnTerminateSignal(main_form);
    main_form.show();
    application.exec();
  } catch (...) {
    zrecfix::qt::ShowErrorBox(nullptr, zrecfix::qt::MessageOf(std::current_exception()));
  }
  return 0;
}
