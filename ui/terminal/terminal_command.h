// The terminal mode of both programs: Check or Correct commands without any window or display,
// through the same command as the window, so the lines cannot drift apart. The entry
// (terminal_entry.h) gives where the text goes, the stop its handler sets, how a folder argument
// becomes a command by the program's own rules, and why a file could not be opened.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "scan/report_lines.h"
#include "ui/command/command.h"
#include "ui/terminal/command_line.h"
#include "ui/terminal/terminal_output.h"

namespace zrecfix {

// One command on one folder, as the program's rules take it.
class TerminalCommand {
 public:
  virtual ~TerminalCommand() = default;
  // What to say on standard error before the command runs (a named folder that is not there);
  // empty for nothing.
  virtual std::string MissingFolderMessage() = 0;
  // Clears `lines`, then checks (and unless `check_only` repairs) the folder, one line a file.
  virtual CommandOutcome Run(ReportLines& lines, bool check_only) = 0;
  // The folder the last run took, as shown to the user, from the moment the run has chosen it
  // (before its first line); empty when it had none.
  virtual std::string Folder() const = 0;
  // For a run without a folder argument, the folder that the rules found by themselves (beside
  // the program, the only stick), as Folder() shows it, to be named before its lines; empty
  // where the rules take only one place a user cannot mistake (the console program's Data beside
  // itself).
  virtual std::string FolderTaken() const { return {}; }
};

// Makes the command for a folder argument as written, or for none.
using TerminalCommandFor =
    std::function<std::unique_ptr<TerminalCommand>(const std::optional<std::string>& folder)>;

// Why the file at `path` could not be opened (its pass ended in ErrNoAccess), in Russian words;
// empty when the entry cannot tell.
using OpenFailureReason = std::function<std::string(const std::string& path)>;

// A stop asked from outside the command's thread: by a signal handler, a console handler. The
// handler sets `wanted`; the command reads it between blocks and keeps `status` as the exit status
// of what is done so far, so that a second request can end the program at once with it. Both
// are lock-free, so a signal handler may touch them.
struct TerminalStop {
  std::atomic<bool> wanted{false};
  std::atomic<int> status{0};
  static_assert(std::atomic<int>::is_always_lock_free);
};

// What the entry gives the terminal mode. All must outlive the run.
struct TerminalEntry {
  TerminalOutput& output;
  TerminalStop& stop;
  TerminalCommandFor command_for;
  OpenFailureReason open_failure_reason;  // may be empty
  // Why a pass ended in ErrRead, where the entry can tell more than that a read failed; may be
  // empty, and may answer empty.
  OpenFailureReason read_failure_reason = {};
};

// Whether `command_line` asks for the terminal mode: --check or --correct, also both together,
// which is a usage error there.
bool WantsTerminal(const CommandLine& command_line);

// Runs the command that `command_line` asks for (its messages already said, CommandLineMessages)
// on each folder argument in order (on none when there is none), each folder's lines after a
// heading "==> FOLDER <==" when there are several, with a long file's progress on the
// terminal. Without a folder argument, standard error names the folder taken
// (TerminalCommand::FolderTaken) before its first line. After a file whose line ends in an error, a
// line on standard error says why; with -v, indented lines after a file's line tell what the record
// rule leaves alone, and a summary of each folder follows on standard error (without -v only when
// that is a terminal), which after a stop also counts the file cut short and the files not begun.
// Once the stop is wanted, or standard output takes no more lines, the file in hand ends at its
// next block boundary and nothing more begins; standard error says so. Returns the exit status: the
// bits of all folders (ExitStatusOf), kExitNotChecked also when standard output failed, or
// kExitUsageError.
int RunTerminalCommand(const CommandLine& command_line, const TerminalEntry& entry);

// Writes `message` on `output`'s standard error as a line of the program's own.
bool SayOnStandardError(TerminalOutput& output, const std::string& message);

}  // namespace zrecfix
