// The terminal mode's POSIX entry: the standard descriptors, and the stop that the signals set
// (stop_signals.h).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "ui/command/program_places.h"
#include "ui/command/ruled_command.h"
#include "ui/terminal/exit_status.h"
#include "ui/terminal/posix/descriptor_output.h"
#include "ui/terminal/posix/stop_signals.h"
#include "ui/terminal/terminal_command.h"
#include "ui/terminal/terminal_entry.h"
#include "ui/terminal/terminal_texts.h"

namespace zrecfix {
namespace {

// Why the entry at `path` did not open as the file pass opens it, looked at again now.
std::string WhyNotOpened(const std::string& path, bool check_only) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) {
    return std::string(errno == ENOENT ? kReasonGone : kReasonCannotOpen);
  }
  if (S_ISLNK(info.st_mode)) return std::string(kReasonLink);
  if (!S_ISREG(info.st_mode)) return std::string(kReasonNotRegular);
  const int fd = ::open(path.c_str(), (check_only ? O_RDONLY : O_RDWR) | O_NONBLOCK | O_NOCTTY |
                                          O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    switch (errno) {
      case EROFS:
        return std::string(kReasonReadOnlyFileSystem);
      case EACCES:
      case EPERM:
        return std::string(kReasonNoPermission);
      case ELOOP:
        return std::string(kReasonLink);
      default:
        return std::string(kReasonCannotOpen);
    }
  }
  // The same lock as the pass takes (platform_posix.cpp): held, it is another zrecfix's.
  int locked = 0;
  while ((locked = ::flock(fd, (check_only ? LOCK_SH : LOCK_EX) | LOCK_NB)) != 0 &&
         errno == EINTR) {
  }
  const bool held = locked != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held ? std::string(kReasonLocked) : std::string();
}

// The Linux program's rules (linux_data_folder_rules.h) for one folder argument.
class RuledTerminalCommand final : public TerminalCommand {
 public:
  explicit RuledTerminalCommand(DataFolderPlaces places)
      : command_(platform::NativeFileSystem(), std::move(places)) {}
  std::string MissingFolderMessage() override { return command_.MissingFolderMessage(); }
  CommandOutcome Run(ReportLines& lines, bool check_only) override {
    return command_.Run(lines, check_only);
  }
  std::string Folder() const override {
    std::string folder = command_.LastChoice().folder;
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
  }
  // An installed program lies far from any data: the folder beside it or the only stick may not
  // be the one meant.
  std::string FolderTaken() const override { return Folder(); }

 private:
  RuledCommand command_;
};

}  // namespace

void PrepareStandardStreams() {
  // A program started with a standard descriptor closed (`2>&-`, some cron and service
  // wrappers) would get that number for the next file it opens: a data file would become
  // standard error, and a notice would be written over its records. The null device takes the
  // number instead, opened so that writes to it fail as they would on the closed descriptor,
  // and what the program writes there is still known to be lost.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int null_fd = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    // The lower numbers are open by now, so the null device takes this one.
    if (null_fd != fd) ::_exit(kExitNotChecked);
  }
  // A reader that went away (`| head -1`) is then a failed write, which the program reports and
  // stops at, instead of a kill in the middle of a repair.
  ::signal(SIGPIPE, SIG_IGN);
}

int RunInTerminal(const CommandLine& command_line, int argc, const char* const* argv) {
  if (IsUsageError(command_line)) return kExitUsageError;
  // Static: a signal may still be saying its notice over it as the program ends.
  static DescriptorOutput output(STDOUT_FILENO, STDERR_FILENO);
  SayStopRequestsOn(STDERR_FILENO, &output);
  const char* argv0 = argc > 0 ? argv[0] : nullptr;
  const bool check_only = command_line.mode == ProgramMode::Check;
  const TerminalEntry entry{
      output, ProgramStop(),
      [argv0](const std::optional<std::string>& folder) {
        std::vector<std::string> arguments;
        if (folder) arguments.push_back(*folder);
        return std::make_unique<RuledTerminalCommand>(PlacesOfThisProgram(arguments, argv0));
      },
      [check_only](const std::string& path) { return WhyNotOpened(path, check_only); }};
  return RunTerminalCommand(command_line, entry);
}

}  // namespace zrecfix
