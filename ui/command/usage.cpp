/*
 * Scans the arguments in order and returns at the first exact match, so "--help --version" gives
 * the usage, headed by the version line.
 */
#include "ui/command/usage.h"

#include "ui/command/window_texts.h"

namespace zrecfix {

std::optional<std::string> UsageReply(const std::vector<std::string>& arguments) {
  const std::string version = "zrecfix " ZRECFIX_VERSION "\n";
  for (const std::string& argument : arguments) {
    if (argument == "--version") return version;
    if (argument == "--help") return version + std::string(kUsageText);
  }
  return std::nullopt;
}

}  // namespace zrecfix
