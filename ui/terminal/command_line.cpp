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

// The program's long options, each also taken by an unambiguous start of its name ("--chec").
enum class Option { Help, Version, Verbose, Check, Correct };
struct LongOption {
  std::string_view name;
  Option option;
};
constexpr std::array<LongOption, 5> kLongOptions = {{{"help", Option::Help},
                                                     {"version", Option::Version},
                                                     {"verbose", Option::Verbose},
                                                     {"check", Option::Check},
                                                     {"correct", Option::Correct}}};

enum class LongMatch { One, Ambiguous, None };

// The long option that `name` (without its dashes) names: its whole name, else the only one
// that starts so.
LongMatch MatchLongOption(std::string_view name, Option& option) {
  std::size_t starts = 0;
  for (const LongOption& known : kLongOptions) {
    if (known.name == name) {
      option = known.option;
      return LongMatch::One;
    }
    if (!name.empty() && known.name.substr(0, name.size()) == name) {
      option = known.option;
      ++starts;
    }
  }
  if (starts == 0) return LongMatch::None;
  return starts == 1 ? LongMatch::One : LongMatch::Ambiguous;
}

// The short option that letter `letter` stands for; false for none.
bool MatchShortOption(char letter, Option& option) {
  switch (letter) {
    case 'h':
      option = Option::Help;
      return true;
    case 'V':
      option = Option::Version;
      return true;
    case 'v':
      option = Option::Verbose;
      return true;
    default:
      return false;
  }
}

// Whether `arguments` ask for the terminal mode: --check or --correct (or a start of either)
// before any "--". Known first, as Qt's options count only where there is a window.
bool AsksForTerminal(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--") return false;
    Option option{};
    if (argument.size() > 2 && argument.compare(0, 2, "--") == 0 &&
        argument.find('=') == std::string::npos &&
        MatchLongOption(std::string_view(argument).substr(2), option) == LongMatch::One &&
        (option == Option::Check || option == Option::Correct)) {
      return true;
    }
  }
  return false;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  bool options_end = false, check = false, correct = false;
  const bool terminal = AsksForTerminal(arguments);
  const auto take = [&](Option option) {
    switch (option) {
      case Option::Help:
        if (line.reply == CommandLineReply::None) line.reply = CommandLineReply::Help;
        break;
      case Option::Version:
        if (line.reply == CommandLineReply::None) line.reply = CommandLineReply::Version;
        break;
      case Option::Verbose:
        line.verbose = true;
        break;
      case Option::Check:
        check = true;
        break;
      case Option::Correct:
        correct = true;
        break;
    }
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (options_end || argument.empty() || argument[0] != '-') {
      line.folders.push_back(argument);
      if (argument.empty()) line.empty_folder = true;
      continue;
    }
    if (argument == "--") {
      options_end = true;
      continue;
    }
    const std::string_view qt_name = QtOptionName(argument);
    if (!terminal && IsOneOf(qt_name, kQtOptionsWithValue)) {
      if (argument.find('=') == std::string::npos && i + 1 < arguments.size()) ++i;
      continue;
    }
    if (!terminal && IsOneOf(qt_name, kQtOptionsAlone)) continue;
    Option option{};
    if (argument[1] == '-') {
      // None of the long options takes a value: "--check=x" is none of them.
      const std::string_view name = std::string_view(argument).substr(2);
      const LongMatch match = name.find('=') == std::string_view::npos
                                  ? MatchLongOption(name, option)
                                  : LongMatch::None;
      if (match == LongMatch::One) take(option);
      if (match == LongMatch::Ambiguous) line.ambiguous_options.push_back(argument);
      if (match == LongMatch::None) line.unknown_options.push_back(argument);
      continue;
    }
    // Short options grouped behind one dash ("-vV"); a group that holds anything else is
    // unknown as a whole, and none of it is taken.
    std::vector<Option> group;
    for (std::size_t k = 1; k < argument.size() && MatchShortOption(argument[k], option); ++k) {
      group.push_back(option);
    }
    if (argument.size() > 1 && group.size() == argument.size() - 1) {
      for (Option taken : group) take(taken);
    } else {
      line.unknown_options.push_back(argument);
    }
  }
  line.both_modes = check && correct;
  line.reply_with_command = line.reply != CommandLineReply::None && (check || correct);
  if (check != correct) line.mode = check ? ProgramMode::Check : ProgramMode::Correct;
  return line;
}

bool IsUsageError(const CommandLine& line) {
  return line.both_modes || line.reply_with_command ||
         (line.mode != ProgramMode::Window &&
          (!line.unknown_options.empty() || !line.ambiguous_options.empty() || line.empty_folder));
}

std::vector<std::string> CommandLineMessages(const CommandLine& line) {
  std::vector<std::string> messages;
  if (IsUsageError(line)) {
    for (const std::string& option : line.unknown_options) {
      messages.push_back(std::string(kUnknownOptionError) + option);
    }
    for (const std::string& option : line.ambiguous_options) {
      messages.push_back(std::string(kAmbiguousOptionError) + option);
    }
    if (line.both_modes) messages.emplace_back(kBothModesError);
    if (line.reply_with_command) messages.emplace_back(kReplyWithCommandError);
    if (line.empty_folder) messages.emplace_back(kEmptyFolderError);
    messages.emplace_back(kUsageHint);
    return messages;
  }
  for (const std::string& option : line.unknown_options) {
    messages.push_back(std::string(kUnknownOptionWarning) + option);
  }
  for (const std::string& option : line.ambiguous_options) {
    messages.push_back(std::string(kAmbiguousOptionWarning) + option);
  }
  if (line.mode != ProgramMode::Window) return messages;
  for (std::size_t i = 1; i < line.folders.size(); ++i) {
    messages.push_back(std::string(kFurtherFolderWarning) + line.folders[i]);
  }
  return messages;
}

}  // namespace zrecfix
