#include "ui/terminal/command_line.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "ui/terminal/terminal_texts.h"

namespace zrecfix {
namespace {

// Qt's options that every Qt program takes, as "-name" or "--name"; those of the first list take
// the next argument as their value unless written "-name=value".
constexpr std::array<std::string_view, 12> kQtOptionsWithValue = {
    "platform",        "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
    "display",         "geometry",           "style",         "stylesheet"};
// These take their value only as "-name=value".
constexpr std::array<std::string_view, 8> kQtOptionsAlone = {
    "reverse", "widgetcount", "nograb", "dograb", "sync", "qmljsdebugger", "fontengine", "dialogs"};

template <std::size_t N>
bool IsOneOf(std::string_view name, const std::array<std::string_view, N>& names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The name of a Qt option without its dashes and any "=value"; empty for no Qt option.
std::string_view QtOptionName(std::string_view argument) {
  if (argument.size() < 2 || argument[0] != '-') return {};
  argument.remove_prefix(argument[1] == '-' ? 2 : 1);
  return argument.substr(0, argument.find('='));
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  bool options_end = false, check = false, correct = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (options_end || argument.empty() || argument[0] != '-') {
      line.folders.push_back(argument);
      if (argument.empty()) line.empty_folder = true;
      continue;
    }
    const std::string_view qt_name = QtOptionName(argument);
    if (argument == "--") {
      options_end = true;
    } else if (argument == "-h" || argument == "--help") {
      if (line.reply == CommandLineReply::None) line.reply = CommandLineReply::Help;
    } else if (argument == "-V" || argument == "--version") {
      if (line.reply == CommandLineReply::None) line.reply = CommandLineReply::Version;
    } else if (argument == "-v" || argument == "--verbose") {
      line.verbose = true;
    } else if (argument == "--check") {
      check = true;
    } else if (argument == "--correct") {
      correct = true;
    } else if (IsOneOf(qt_name, kQtOptionsWithValue)) {
      if (argument.find('=') == std::string::npos && i + 1 < arguments.size()) ++i;
    } else if (!IsOneOf(qt_name, kQtOptionsAlone)) {
      line.unknown_options.push_back(argument);
    }
  }
  line.both_modes = check && correct;
  if (check != correct) line.mode = check ? ProgramMode::Check : ProgramMode::Correct;
  return line;
}

bool IsUsageError(const CommandLine& line) {
  return line.both_modes ||
         (line.mode != ProgramMode::Window && (!line.unknown_options.empty() || line.empty_folder));
}

std::vector<std::string> CommandLineMessages(const CommandLine& line) {
  std::vector<std::string> messages;
  if (IsUsageError(line)) {
    for (const std::string& option : line.unknown_options) {
      messages.push_back(std::string(kUnknownOptionError) + option);
    }
    if (line.both_modes) messages.emplace_back(kBothModesError);
    if (line.empty_folder) messages.emplace_back(kEmptyFolderError);
    messages.emplace_back(kUsageHint);
    return messages;
  }
  for (const std::string& option : line.unknown_options) {
    messages.push_back(std::string(kUnknownOptionWarning) + option);
  }
  if (line.mode != ProgramMode::Window) return messages;
  for (std::size_t i = 1; i < line.folders.size(); ++i) {
    messages.push_back(std::string(kFurtherFolderWarning) + line.folders[i]);
  }
  return messages;
}

}  // namespace zrecfix
