// The program entry: the standard streams made safe; --help and --version answered without any
// window; warnings about the command line on standard error; --check and --correct run in the
// terminal, with an exit status of what they met; else, when a display can be had, the
// application object, the one window, the event loop, and exit code 0 on every path.
#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "scan/stoppable_lines.h"
#include "ui/command/program_places.h"
#include "ui/command/ruled_command.h"
#include "ui/qt/error_box.h"
#include "ui/qt/main_form.h"
#include "ui/qt/qt_translations.h"
#include "ui/qt/terminate_signal.h"
#include "ui/terminal/command_line.h"
#include "ui/terminal/exit_status.h"
#include "ui/terminal/posix/stop_signals.h"
#include "ui/terminal/terminal_command.h"
#include "ui/terminal/terminal_entry.h"
#include "ui/terminal/terminal_texts.h"
#include "ui/terminal/usage.h"
#include "ui/terminal/visible_text.h"

namespace {

QtMessageHandler qt_default_handler = nullptr;

// Qt's messages while the application object starts, held until it has started.
struct HeldMessage {
  QtMsgType type;
  QByteArray file, function, category;
  int line;
  QString text;
};
std::vector<HeldMessage>* held_messages = nullptr;

// While the application object starts, a fatal message (no display, no platform plugin) is a
// failed start: the program says so in its own words and ends with kExitNotChecked instead of
// aborting, so that a script that left out --check learns it from the status. Qt's own messages
// of the start are said only once it has started.
void StartUpMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    const std::string line = "zrecfix: " + std::string(zrecfix::kNoDisplayError) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    std::_Exit(zrecfix::kExitNotChecked);
  }
  held_messages->push_back(
      {type, context.file, context.function, context.category, context.line, text});
}

// Whether the window cannot have a display: none is named, and no platform was chosen by the
// user (QT_QPA_PLATFORM=offscreen, say, needs none).
bool NoDisplayNamed() {
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  return !set("QT_QPA_PLATFORM") && !set("DISPLAY") && !set("WAYLAND_DISPLAY");
}

// Writes `message` on standard error as a line of the program's own, with what a terminal would
// act on made visible, as the terminal mode writes its own.
void SayOnStandardError(const std::string& message) {
  const std::string line = "zrecfix: " + zrecfix::VisibleText(message) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

int main(int argc, char** argv) {
  // First of all: from here on no stop signal meets its default action (an end without a
  // flush), in either mode.
  zrecfix::CatchStopSignals();
  // Before anything opens a file.
  zrecfix::PrepareStandardStreams();
  const std::vector<std::string> arguments = zrecfix::ArgumentsOf(argc, argv);
  // Before any Qt, so that no display is needed.
  if (const std::optional<std::string> reply = zrecfix::UsageReply(arguments)) {
    const bool written = std::fwrite(reply->data(), 1, reply->size(), stdout) == reply->size();
    return written && std::fflush(stdout) == 0 ? 0 : zrecfix::kExitNotChecked;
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

  if (NoDisplayNamed()) {
    SayOnStandardError(std::string(zrecfix::kNoDisplayError));
    return zrecfix::kExitNotChecked;
  }
  std::vector<HeldMessage> start_messages;
  held_messages = &start_messages;
  qt_default_handler = qInstallMessageHandler(StartUpMessageHandler);
  zrecfix::qt::TApplication application(qt_argc, qt_argv);
  qInstallMessageHandler(qt_default_handler);
  for (const HeldMessage& message : start_messages) {
    const QMessageLogContext context(message.file.constData(), message.line,
                                     message.function.constData(), message.category.constData());
    qt_default_handler(message.type, context, message.text);
  }
  // Qt's own texts (the report's context menu) in the language of the user's system.
  zrecfix::qt::InstallQtTranslations(application, QLocale::system());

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
          // The worker reads a stop signal's flag itself, at its next block boundary, however
          // busy the window's thread is when the signal comes.
          zrecfix::StoppableLines signalled(lines, zrecfix::ProgramStop().wanted);
          zrecfix::EndWindowReport(command.Run(signalled, check_only), signalled);
        },
        [&command] { return command.Caption(); });
    zrecfix::qt::StopOnSignals(main_form);
    main_form.show();
    application.exec();
  } catch (...) {
    zrecfix::qt::ShowErrorBox(nullptr, zrecfix::qt::MessageOf(std::current_exception()));
  }
  return 0;
}
