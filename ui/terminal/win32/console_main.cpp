// The console program's entry: the same command line, lines and exit status as the Linux
// program's terminal mode, on the Windows console. Without --check or --correct there is no
// window to open: that is a usage error.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/win32/wide_text.h"
#include "ui/terminal/command_line.h"
#include "ui/terminal/console_usage.h"
#include "ui/terminal/exit_status.h"
#include "ui/terminal/terminal_command.h"
#include "ui/terminal/terminal_entry.h"
#include "ui/terminal/terminal_texts.h"
#include "ui/terminal/win32/console_output.h"
#include "ui/win32/error_mode.h"

int wmain(int argc, wchar_t** argv) {
  // First of all, before any file or drive is touched.
  zrecfix::win32::KeepSystemErrorBoxesAway();
  zrecfix::PrepareStandardStreams();

  // The program works in UTF-8 throughout; the system hands the command line over in UTF-16.
  std::vector<std::string> utf8(static_cast<std::size_t>(argc > 0 ? argc : 0));
  std::vector<const char*> utf8_argv;
  for (int i = 0; i < argc; ++i) {
    utf8[static_cast<std::size_t>(i)] = zrecfix::platform::Narrow(argv[i] ? argv[i] : L"");
    utf8_argv.push_back(utf8[static_cast<std::size_t>(i)].c_str());
  }
  const std::vector<std::string> arguments(utf8.begin() + (argc > 0 ? 1 : 0), utf8.end());

  zrecfix::win32::ConsoleOutput output(::GetStdHandle(STD_OUTPUT_HANDLE),
                                       ::GetStdHandle(STD_ERROR_HANDLE));
  if (const std::optional<std::string> reply = zrecfix::ConsoleUsageReply(arguments)) {
    return output.WriteOut(*reply) == zrecfix::OutputFault::None ? 0 : zrecfix::kExitNotChecked;
  }
  const zrecfix::CommandLine command_line = zrecfix::ParseCommandLine(arguments);
  if (!zrecfix::WantsTerminal(command_line)) {
    // What the window would say of the rest of the command line does not hold here.
    zrecfix::SayOnStandardError(output, std::string(zrecfix::kConsoleNeedsModeError));
    zrecfix::SayOnStandardError(output, std::string(zrecfix::kConsoleUsageHint));
    return zrecfix::kExitUsageError;
  }
  for (const std::string& message : zrecfix::CommandLineMessages(command_line)) {
    // The help is this program's, not the Linux program's.
    zrecfix::SayOnStandardError(
        output, message == zrecfix::kUsageHint ? std::string(zrecfix::kConsoleUsageHint) : message);
  }
  return zrecfix::RunInTerminal(command_line, argc, utf8_argv.data());
}
