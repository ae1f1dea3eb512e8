#include "ui/terminal/terminal_command.h"

#include <chrono>
#include <exception>
#include <new>

#include "core/data_file.h"
#include "scan/report_texts.h"
#include "ui/terminal/exit_status.h"
#include "ui/terminal/file_details.h"
#include "ui/terminal/terminal_lines.h"
#include "ui/terminal/terminal_texts.h"
#include "ui/terminal/visible_text.h"

namespace zrecfix {
namespace {

std::string_view OutputFaultText(OutputFault fault) {
  switch (fault) {
    case OutputFault::ReaderGone:
      return kOutputReaderGone;
    case OutputFault::NoSpace:
      return kOutputNoSpace;
    case OutputFault::Closed:
      return kOutputClosed;
    case OutputFault::IoError:
      return kOutputIoError;
    case OutputFault::None:
    case OutputFault::Other:
      break;
  }
  return kOutputOtherError;
}

// "3,4": seconds to a tenth, with the decimal comma of Russian text.
std::string Seconds(std::chrono::steady_clock::duration elapsed) {
  const auto tenths = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() / 100;
  return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10);
}

// The folder, its data files, how each ended, the seconds; after a stop also the file it cut
// short and the files it left unbegun, so that every data file listed is counted.
std::string Summary(const std::string& folder, const FolderScan& scan,
                    std::chrono::steady_clock::duration elapsed) {
  const FileTally& files = scan.files;
  std::string summary =
      folder + std::string(kSummaryFiles) +
      std::to_string(files.ok + files.damaged + files.failed + files.stopped + scan.not_reached) +
      std::string(kSummaryOk) + std::to_string(files.ok) + std::string(kSummaryDamaged) +
      std::to_string(files.damaged) + std::string(kSummaryErrors) + std::to_string(files.failed);
  if (scan.stopped) {
    summary += std::string(kSummaryStopped) + std::to_string(files.stopped) +
               std::string(kSummaryNotReached) + std::to_string(scan.not_reached);
  }
  return summary + std::string(kSummaryTime) + Seconds(elapsed) + std::string(kSummarySeconds);
}

// What -v gathers: the details of the file in hand, told by its own pass (so no file is read
// twice), and the folder's totals of them.
struct VerboseDetails {
  FileDetailsCollector file;
  DamageTotals folder{};
};

// The notes after each file: why it failed, and with -v (`verbose` not null) what the rule left
// alone. Keeps the stop's status up to date with the file.
FileNotesFor NotesFor(const CommandLine& command_line, const TerminalEntry& entry,
                      VerboseDetails* verbose) {
  const bool check_only = command_line.mode == ProgramMode::Check;
  return [&entry, check_only, verbose](const std::string& path, std::int64_t result) {
    entry.stop.status.fetch_or(FileExitStatus(result, check_only));
    FileNotes notes;
    std::string reason;
    if (result == ErrNoAccess && entry.open_failure_reason)
      reason = entry.open_failure_reason(path);
    if (result == ErrNoAccess && reason.empty()) reason = kReasonCannotOpen;
    if (result == ErrRead && entry.read_failure_reason) reason = entry.read_failure_reason(path);
    if (result == ErrRead && reason.empty()) reason = kReasonRead;
    if (result == ErrWrite) reason = kReasonWrite;
    if (!reason.empty()) notes.reason = path + ": " + reason;
    // A pass that ended with a count went over every record; an error or a stop leaves its
    // details untold, as its line says it did not.
    if (verbose && result >= 0) {
      notes.details = FileDetailLines(verbose->file.details());
      AddDamage(verbose->folder, verbose->file.details());
    }
    return notes;
  };
}

}  // namespace

bool WantsTerminal(const CommandLine& command_line) {
  return command_line.mode != ProgramMode::Window || command_line.both_modes;
}

bool SayOnStandardError(TerminalOutput& output, const std::string& message) {
  return output.WriteError("zrecfix: " + VisibleText(message) + "\n");
}

int RunTerminalCommand(const CommandLine& command_line, const TerminalEntry& entry) {
  if (IsUsageError(command_line)) return kExitUsageError;
  const bool check_only = command_line.mode == ProgramMode::Check;
  TerminalOutput& output = entry.output;
  const bool summary = command_line.verbose || output.ShowsProgress();
  std::vector<std::optional<std::string>> folders;
  for (const std::string& folder : command_line.folders) folders.emplace_back(folder);
  if (folders.empty()) folders.emplace_back();
  int status = kExitAllOk;
  try {
    std::optional<VerboseDetails> verbose;
    if (command_line.verbose) verbose.emplace();
    VerboseDetails* details = verbose ? &*verbose : nullptr;
    TerminalLines lines(output, entry.stop.wanted, NotesFor(command_line, entry, details),
                        details ? &details->file : nullptr);
    for (std::size_t i = 0; i < folders.size(); ++i) {
      if (folders.size() > 1) {
        // As head and tail head several files: a blank line between the groups.
        lines.WriteOut(std::string(i > 0 ? "\n" : "") + "==> " + VisibleText(*folders[i]) +
                       " <==\n");
      }
      const auto start = std::chrono::steady_clock::now();
      if (details) details->folder = {};
      const std::unique_ptr<TerminalCommand> command = entry.command_for(folders[i]);
      if (const std::string missing = command->MissingFolderMessage(); !missing.empty()) {
        SayOnStandardError(output, missing);
      }
      // A folder the rules found by themselves (beside the program, the only stick) may not be
      // the one the user meant (an unset variable in a script): it is named before its lines.
      if (!folders[i]) {
        lines.SayBeforeNextLine([&output, &command] {
          if (const std::string folder = command->FolderTaken(); !folder.empty()) {
            SayOnStandardError(output, std::string(kFolderTakenNotice) + folder);
          }
        });
      }
      const CommandOutcome outcome = command->Run(lines, check_only);
      lines.Finish();
      status |= ExitStatusOf(outcome, check_only);
      entry.stop.status.fetch_or(status);
      if (summary && outcome.data_folder) {
        SayOnStandardError(output, Summary(command->Folder(), outcome.scan,
                                           std::chrono::steady_clock::now() - start));
      }
      // With -v the folder's other damage follows the summary on a line of its own, so that the
      // summary reads the same with -v as without it.
      if (details && outcome.data_folder) {
        SayOnStandardError(output, command->Folder() + DamageTotalsText(details->folder));
      }
      // Once per folder, however many of its files it concerns: what to do is the same for all.
      if (outcome.scan.unconfirmed > 0) {
        SayOnStandardError(output, command->Folder() + ": " + std::string(kRepairsUnconfirmed));
      }
      if (lines.output_fault() != OutputFault::None) {
        SayOnStandardError(output, std::string(kOutputFailedNotice) +
                                       std::string(OutputFaultText(lines.output_fault())));
      } else if (outcome.scan.stopped) {
        SayOnStandardError(output,
                           StoppedText(outcome.scan.stopped_in_file, outcome.scan.not_reached));
      }
      if (!lines.StopWanted()) continue;
      if (const std::size_t left = folders.size() - i - 1; left > 0) {
        SayOnStandardError(output, std::string(kFoldersNotReachedNotice) + std::to_string(left));
        status |= kExitStopped;  // a stop between folders is still work not done
      }
      break;
    }
    // Lines lost are work not reported; the stop bit says only that someone asked for a stop.
    if (lines.output_fault() != OutputFault::None) {
      status |= kExitNotChecked;
      if (!entry.stop.wanted.load()) status &= ~kExitStopped;
    }
    return status;
  } catch (const std::bad_alloc&) {
    SayOnStandardError(output, std::string(kOutOfMemoryNotice));
  } catch (const std::exception& error) {
    SayOnStandardError(output, error.what());
  } catch (...) {
    SayOnStandardError(output, std::string(kNoCommandText));
  }
  return status | kExitNotChecked;
}

}  // namespace zrecfix
