// What the Windows console program says: its --help, and the few lines that differ from the
// Linux program's because it is another file beside a window program. The options and the exit
// status are the Linux program's own, taken from its usage text, so the two cannot drift apart.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zrecfix {

// The console program's file name, as a user types it.
inline constexpr std::string_view kConsoleProgramName = "zrecfixc";

// Said on standard error when neither --check nor --correct is given: the console program has
// no window to open.
inline constexpr std::string_view kConsoleNeedsModeError =
    "укажите --check или --correct; окно открывает zrecfix.exe";

// What points to the help on standard error, in place of the Linux program's.
inline constexpr std::string_view kConsoleUsageHint = "справка: zrecfixc --help";

// Why a data file did not open on Windows when another program holds it: any program, not only
// another zrecfix, can keep a file from being shared.
inline constexpr std::string_view kReasonHeldByAnotherProgram =
    "файл открыт другой программой (например, другим запуском zrecfix)";

// Why a data file did not open for a repair on Windows when it carries the read-only attribute
// (as files copied off a CD do): the user can clear it in the file's properties.
inline constexpr std::string_view kReasonReadOnlyAttribute =
    "у файла стоит атрибут «Только для чтения»";

// Why a data file did not open or could not be read on Windows when it is a OneDrive (cloud)
// file whose bytes are not on this computer and cannot be brought now.
inline constexpr std::string_view kReasonCloudFileNotHere =
    "файл OneDrive не загружен на этот компьютер";

// At the end of a run started by a double click, before its console window closes.
inline constexpr std::string_view kPressAnyKey = "Нажмите любую клавишу…";

// The console program's usage, in Russian: how it finds the Data folder, the Linux program's
// options and exit status, and how its text reaches a console, a file or PowerShell.
std::string ConsoleUsageText();

// As UsageReply, with ConsoleUsageText() for the help.
std::optional<std::string> ConsoleUsageReply(const std::vector<std::string>& arguments);

}  // namespace zrecfix
