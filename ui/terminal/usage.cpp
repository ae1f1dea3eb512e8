#include "ui/terminal/usage.h"

#include "ui/command/window_texts.h"
#include "ui/terminal/command_line.h"
#include "ui/terminal/terminal_texts.h"

namespace zrecfix {

std::string LinuxUsageText() {
  std::string text;
  for (std::string_view part :
       {kUsagePlaces, kUsageOptions, kUsageTerminalIntro, kUsageExitStatus, kUsageExitStopped,
        kUsageGuide, kTerminalUsageHeading, kVerboseUsage, kFoldersUsage, kSignalsUsage}) {
    text += part;
  }
  return text;
}

std::optional<std::string> UsageReply(const std::vector<std::string>& arguments) {
  const std::string version = "zrecfix " ZRECFIX_VERSION "\n";
  switch (ParseCommandLine(arguments).reply) {
    case CommandLineReply::Version:
      return version;
    case CommandLineReply::Help:
      return version + LinuxUsageText();
    case CommandLineReply::None:
      break;
  }
  return std::nullopt;
}

}  // namespace zrecfix
