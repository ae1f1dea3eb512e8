/*
 * Pins down how the parser reads a command line and which messages come of it. Most cases are
 * table rows: each row holds the arguments and the expected fields, and a shared helper parses
 * them, compares the result field by field and then asks IsUsageError about the same line. The
 * remaining tests feed the parsed line straight to CommandLineMessages and compare the whole list,
 * so wording, order and number of messages all count. No case depends on another, as each parses
 * its own arguments.
 */
#include "ui/terminal/command_line.h"

#include <gtest/gtest.h>

namespace zrecfix {
namespace {

using Arguments = std::vector<std::string>;
constexpr ProgramMode kWindow = ProgramMode::Window;
constexpr ProgramMode kCheck = ProgramMode::Check;
constexpr ProgramMode kCorrect = ProgramMode::Correct;
constexpr CommandLineReply kNone = CommandLineReply::None;

// A command line and how it must be read; `verbose` and `ambiguous` last, as most cases leave
// them out.
struct ParseCase {
  const char* name;
  Arguments arguments;
  ProgramMode mode;
  CommandLineReply reply;
  // Rows fill these two by position and both have the same type, so swapping them in a row still
  // compiles: folders come first, then unknown options.
  Arguments folders, unknown;
  // The expected answer of IsUsageError, which is computed from the parsed line and is not a field
  // of it.
  bool usage_error;
  bool verbose = false;
  Arguments ambiguous = {};
};

// Taking the array by reference lets N be deduced, so a row added to a table is run without a
// count to update.
template <std::size_t N>
void ExpectEachParsedAsSaid(const ParseCase (&cases)[N]) {
  for (const ParseCase& c : cases) {
    // Puts the row's name into a failure's output; the expectations below are shared by every row
    // and would not tell which one failed.
    SCOPED_TRACE(c.name);
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.mode, c.mode);
    EXPECT_EQ(line.reply, c.reply);
    EXPECT_EQ(line.verbose, c.verbose);
    // Whole lists are compared, so a missing, extra or reordered argument fails the row.
    EXPECT_EQ(line.folders, c.folders);
    EXPECT_EQ(line.unknown_options, c.unknown);
    EXPECT_EQ(line.ambiguous_options, c.ambiguous);
    // The flags both_modes, reply_with_command and empty_folder are not compared on their own; in
    // these tables they show only through this answer.
    EXPECT_EQ(IsUsageError(line), c.usage_error);
  }
}

// With both modes given, the mode stays Window and the usage error alone tells the line apart from
// an empty one. For two replies the order decides: "-V --help" gives Version.
TEST(ParseCommandLine, TellsOptionsFromFolders) {
  // In the row of Qt options, "-platform", "--style" and "-display" each swallow the next
  // argument, "-style=fusion" carries its value itself and "-reverse" takes none, so "S" is the
  // one folder left. After --check the same "-platform xcb" leaves "xcb" as a folder and makes a
  // usage error.
  const ParseCase cases[] = {
      {"nothing", {}, kWindow, kNone, {}, {}, false},
      {"a folder", {"/media/ivan/STICK"}, kWindow, kNone, {"/media/ivan/STICK"}, {}, false},
      {"folders in order",
       {"b", "file:///a", "c"},
       kWindow,
       kNone,
       {"b", "file:///a", "c"},
       {},
       false},
      {"an empty argument is a folder", {""}, kWindow, kNone, {""}, {}, false},
      {"check", {"--check", "S"}, kCheck, kNone, {"S"}, {}, false},
      {"correct after the folder", {"S", "--correct"}, kCorrect, kNone, {"S"}, {}, false},
      {"both modes", {"--check", "--correct"}, kWindow, kNone, {}, {}, true},
      {"help", {"-h"}, kWindow, CommandLineReply::Help, {}, {}, false},
      {"help, long", {"x", "--help"}, kWindow, CommandLineReply::Help, {"x"}, {}, false},
      {"version", {"-V", "--help"}, kWindow, CommandLineReply::Version, {}, {}, false},
      {"version, long", {"--version", "-h"}, kWindow, CommandLineReply::Version, {}, {}, false},
      {"after --, all are folders",
       {"--", "-h", "--check", "--"},
       kWindow,
       kNone,
       {"-h", "--check", "--"},
       {},
       false},
      {"unknown options in the window",
       {"--bogus", "-", "-q", "--help=x", "S"},
       kWindow,
       kNone,
       {"S"},
       {"--bogus", "-", "-q", "--help=x"},
       false},
      {"an unknown option in the terminal",
       {"--check", "-x", "S"},
       kCheck,
       kNone,
       {"S"},
       {"-x"},
       true},
      {"Qt's options and their values",
       {"-platform", "offscreen", "--style", "fusion", "-style=fusion", "-reverse", "-display",
        ":1", "-qmljsdebugger=port:1234", "S"},
       kWindow,
       kNone,
       {"S"},
       {},
       false},
      {"Qt's options are unknown in the terminal, and take no value there",
       {"--check", "-platform", "xcb", "S"},
       kCheck,
       kNone,
       {"xcb", "S"},
       {"-platform"},
       true},
      {"a Qt option's value missing at the end",
       {"S", "-platform"},
       kWindow,
       kNone,
       {"S"},
       {},
       false},
      {"a Qt option's name inside another",
       {"-platformx", "-reversed"},
       kWindow,
       kNone,
       {},
       {"-platformx", "-reversed"},
       false},
  };
  ExpectEachParsedAsSaid(cases);
}

// As GNU getopt_long reads a command line (posix/command_line_oracle_test.cpp holds the parser
// to it): grouped short options, starts of long ones, and a reply beside a command refused.
TEST(ParseCommandLine, KeepsGnuOptionHabits) {
  const CommandLineReply kHelp = CommandLineReply::Help, kVersion = CommandLineReply::Version;
  // A shortened name must fit one option: "--co" can only be --correct and "--verb" only
  // --verbose, while "--c" also fits --check and "--ver" also fits --version. An ambiguous start
  // is a usage error beside --check but not in the window. A group with a bad letter is refused
  // whole: "-vx" is listed as unknown and leaves verbose false, although "v" alone is valid.
  const ParseCase cases[] = {
      {"short options together", {"-vV"}, kWindow, kVersion, {}, {}, false, true, {}},
      {"help first in a group", {"-hv", "S"}, kWindow, kHelp, {"S"}, {}, false, true, {}},
      {"a start of --check", {"--chec", "S"}, kCheck, kNone, {"S"}, {}, false, false, {}},
      {"starts of --correct and --verbose",
       {"--co", "--verb"},
       kCorrect,
       kNone,
       {},
       {},
       false,
       true,
       {}},
      {"a start of two options, in the window",
       {"--c", "S"},
       kWindow,
       kNone,
       {"S"},
       {},
       false,
       false,
       {"--c"}},
      {"a start of two options, in the terminal",
       {"--check", "--ver"},
       kCheck,
       kNone,
       {},
       {},
       true,
       false,
       {"--ver"}},
      {"--version beside --check",
       {"--check", "-V", "S"},
       kCheck,
       kVersion,
       {"S"},
       {},
       true,
       false,
       {}},
      {"--help beside --correct",
       {"S", "--he", "--correct"},
       kCorrect,
       kHelp,
       {"S"},
       {},
       true,
       false,
       {}},
      {"a group with a letter that is no option",
       {"--check", "-vx", "S"},
       kCheck,
       kNone,
       {"S"},
       {"-vx"},
       true,
       false,
       {}},
      {"a value on a long option",
       {"--check=S"},
       kWindow,
       kNone,
       {},
       {"--check=S"},
       false,
       false,
       {}},
      {"a Qt option in the terminal takes no folder",
       {"--check", "-session", "F1"},
       kCheck,
       kNone,
       {"F1"},
       {"-session"},
       true,
       false,
       {}},
      {"a Qt option in the window takes its value",
       {"-session", "F1"},
       kWindow,
       kNone,
       {},
       {},
       false,
       false,
       {}},
      {"--check after -- is a folder",
       {"--", "--check"},
       kWindow,
       kNone,
       {"--check"},
       {},
       false,
       false,
       {}},
  };
  ExpectEachParsedAsSaid(cases);
  // A refused line gets two messages, the reason and then where help is.
  EXPECT_EQ(CommandLineMessages(ParseCommandLine({"--check", "-V"})),
            (Arguments{"--help и --version нельзя указать вместе с --check или --correct",
                       "справка: zrecfix --help"}));
  // In the window the same kind of mistake gives one warning and no pointer to help, since the
  // program still starts.
  EXPECT_EQ(CommandLineMessages(ParseCommandLine({"--ver"})),
            (Arguments{"неоднозначное сокращение параметра не учитывается: --ver"}));
}

TEST(ParseCommandLine, TakesVerboseInBothForms) {
  EXPECT_FALSE(ParseCommandLine({"--check", "S"}).verbose);
  EXPECT_TRUE(ParseCommandLine({"--check", "-v", "S"}).verbose);
  EXPECT_TRUE(ParseCommandLine({"S", "--verbose", "--correct"}).verbose);
  // A command without a folder is valid, so -v beside it must not turn it into a usage error.
  EXPECT_FALSE(IsUsageError(ParseCommandLine({"--check", "-v"})));
}

// The window's texts say that an argument is not taken into account, because the program goes on;
// the terminal's name the mistake and end with the help line.
TEST(CommandLineMessages, WarnInTheWindowAndRefuseInTheTerminal) {
  EXPECT_EQ(CommandLineMessages(ParseCommandLine({"S"})), Arguments{});
  // The unknown option is reported before the surplus folders, and "S", the first folder, gets no
  // line.
  EXPECT_EQ(CommandLineMessages(ParseCommandLine({"--bogus", "S", "T", "U"})),
            (Arguments{"неизвестный параметр не учитывается: --bogus",
                       "берётся только первая папка, эта не учитывается: T",
                       "берётся только первая папка, эта не учитывается: U"}));
  // The terminal checks every folder, and an empty one is no folder at all.
  EXPECT_EQ(CommandLineMessages(ParseCommandLine({"--check", "S", "T"})), Arguments{});
  // One empty argument refuses the whole command, even with a good folder before it.
  EXPECT_EQ(CommandLineMessages(ParseCommandLine({"--check", "S", ""})),
            (Arguments{"пустое имя папки в командной строке", "справка: zrecfix --help"}));
  EXPECT_TRUE(IsUsageError(ParseCommandLine({"--correct", ""})));
  // The same empty argument without a command is no usage error.
  EXPECT_FALSE(IsUsageError(ParseCommandLine({""})));
  // Two folders are allowed here, so the unknown option is the only reason given.
  EXPECT_EQ(CommandLineMessages(ParseCommandLine({"--correct", "--bogus", "S", "T"})),
            (Arguments{"неизвестный параметр: --bogus", "справка: zrecfix --help"}));
  // The message names the modes in a fixed order, although --correct was typed first.
  EXPECT_EQ(CommandLineMessages(ParseCommandLine({"--correct", "--check"})),
            (Arguments{"--check и --correct нельзя указать вместе", "справка: zrecfix --help"}));
}

}  // namespace
}  // namespace zrecfix
