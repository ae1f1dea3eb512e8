// The console program's entry: the same command line, lines and exit status as the Linux
// program's terminal mode, on the Windows console. Without --check or --correct there is no
// window to open: that is a usage error.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/win32/error_mode.h"
#include "platform/win32/wide_text.h"
#include "ui/terminal/command_line.h"
#include "ui/terminal/console_usage.h"
#include "ui/terminal/exit_status.h"
#include "ui/terminal/terminal_command.h"
#include "ui/terminal/terminal_entry.h"
#include "ui/terminal/terminal_texts.h"
#include "ui/terminal/win32/cmd_arguments.h"
#include "ui/terminal/win32/console_output.h"
#include "ui/terminal/win32/console_stop.h"
#include "ui/terminal/win32/key_wait.h"

using zrecfix::win32::EndConsoleProgram;

int wmain(int argc, wchar_t** argv) {
  // First of all: a Ctrl-C from now on stops the program with status 32, never 0.
  zrecfix::win32::InstallConsoleStop();
  // Before any file or drive is touched.
  zrecfix::platform::KeepSystemErrorBoxesAway();
  zrecfix::PrepareStandardStreams();
  // Every end below, with the stop bit when a stop was asked and after a key when the console
  // window would close unread.
  zrecfix::win32::WaitForAKeyAtEnd(zrecfix::win32::StartedByADoubleClick());

  // The program works in UTF-8 throughout; the system hands the command line over in UTF-16,
  // and cmd's quoting is read as cmd's users mean it.
  std::vector<std::wstring> runtime_arguments;
  for (int i = 1; i < argc; ++i) runtime_arguments.emplace_back(argv[i] ? argv[i] : L"");
  const std::vector<std::wstring> meant =
      zrecfix::win32::ArgumentsAsMeant(::GetCommandLineW(), runtime_arguments);
  std::vector<std::string> arguments;
  for (const std::wstring& argument : meant) {
    arguments.push_back(zrecfix::platform::Narrow(argument));
  }
  std::vector<std::string> utf8 = {argc > 0 && argv[0] ? zrecfix::platform::Narrow(argv[0]) : ""};
  utf8.insert(utf8.end(), arguments.begin(), arguments.end());
  std::vector<const char*> utf8_argv;
  for (const std::string& argument : utf8) utf8_argv.push_back(argument.c_str());

  zrecfix::win32::ConsoleOutput output(::GetStdHandle(STD_OUTPUT_HANDLE),
                                       ::GetStdHandle(STD_ERROR_HANDLE));
  if (const std::optional<std::string> reply = zrecfix::ConsoleUsageReply(arguments)) {
    EndConsoleProgram(
        output.WriteOut(*reply) == zrecfix::OutputFault::None ? 0 : zrecfix::kExitNotChecked);
  }
  const zrecfix::CommandLine command_line = zrecfix::ParseCommandLine(arguments);
  if (!zrecfix::WantsTerminal(command_line)) {
    // What the window would say of the rest of the command line does not hold here, but for a
    // mistyped option, which is most often why no command was found ("--chek").
    for (const std::string& option : command_line.unknown_options) {
      zrecfix::SayOnStandardError(output, std::string(zrecfix::kUnknownOptionError) + option);
    }
    for (const std::string& option : command_line.ambiguous_options) {
      zrecfix::SayOnStandardError(output, std::string(zrecfix::kAmbiguousOptionError) + option);
    }
    zrecfix::SayOnStandardError(output, std::string(zrecfix::kConsoleNeedsModeError));
    zrecfix::SayOnStandardError(output, std::string(zrecfix::kConsoleUsageHint));
    EndConsoleProgram(zrecfix::kExitUsageError);
  }
  for (const std::string& message : zrecfix::CommandLineMessages(command_line)) {
    // The help is this program's, not the Linux program's.
    zrecfix::SayOnStandardError(
        output, message == zrecfix::kUsageHint ? std::string(zrecfix::kConsoleUsageHint) : message);
  }
  if (zrecfix::IsUsageError(command_line)) EndConsoleProgram(zrecfix::kExitUsageError);
  return zrecfix::RunInTerminal(command_line, static_cast<int>(utf8_argv.size()), utf8_argv.data());
}
