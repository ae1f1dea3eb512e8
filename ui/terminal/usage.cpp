/*
 * Builds the reply to a help or version request and decides when such a request counts. UsageReply
 * hands the program's name and LinuxUsageText to HelpOrVersionReply, which parses the arguments
 * and returns nothing unless they hold a request it may answer.
 */
#include "ui/terminal/usage.h"

#include "ui/terminal/command_line.h"
#include "ui/terminal/terminal_texts.h"

namespace zrecfix {

std::string LinuxUsageText() {
  std::string text;
  // The parts are joined in this order with nothing put between them, so each must bring its own
  // line ends.
  for (std::string_view part :
       {kUsagePlaces, kUsageOptionsReplies, kUsageOptionsCommands, kUsageOptions,
        kUsageTerminalIntro, kUsageExitStatus, kUsageExitStopped, kUsageGuide,
        kTerminalUsageHeading, kVerboseUsageHead, kVerboseUsageSummary, kVerboseUsageTail,
        kFoldersUsageOrder, kFoldersUsageLinux, kFoldersUsageReasons, kSignalsUsage}) {
    text += part;
  }
  return text;
}

std::optional<std::string> HelpOrVersionReply(const std::vector<std::string>& arguments,
                                              std::string_view program_name,
                                              std::string (*help_text)()) {
  // The literals around ZRECFIX_VERSION join at compile time, so the macro must be a string
  // literal.
  const std::string version = std::string(program_name) + " " ZRECFIX_VERSION "\n";
  const CommandLine line = ParseCommandLine(arguments);
  // Beside a command it is no reply but a usage error (IsUsageError).
  if (line.mode != ProgramMode::Window || line.both_modes) return std::nullopt;
  switch (line.reply) {
    case CommandLineReply::Version:
      return version;
    case CommandLineReply::Help:
      return version + help_text();
    case CommandLineReply::None:
      break;
  }
  return std::nullopt;
}

std::optional<std::string> UsageReply(const std::vector<std::string>& arguments) {
  return HelpOrVersionReply(arguments, "zrecfix", LinuxUsageText);
}

}  // namespace zrecfix
