// The command line read as the C library's getopt_long reads it with the same options: for
// each command line that it takes, the same options and folders; where it refuses one, a usage
// error.
#include <getopt.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/terminal/command_line.h"

namespace zrecfix {
namespace {

struct GetoptReading {
  bool error = false;
  bool help = false, version = false, verbose = false, check = false, correct = false;
  std::vector<std::string> folders;
};

GetoptReading ReadWithGetopt(const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {"zrecfix"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const option options[] = {
      {"help", no_argument, nullptr, 'h'},    {"version", no_argument, nullptr, 'V'},
      {"verbose", no_argument, nullptr, 'v'}, {"check", no_argument, nullptr, 'c'},
      {"correct", no_argument, nullptr, 'C'}, {nullptr, 0, nullptr, 0}};
  GetoptReading reading;
  optind = 0;  // glibc: start afresh
  opterr = 0;
  for (int c; (c = getopt_long(static_cast<int>(words.size()), argv.data(), "hVv", options,
                               nullptr)) != -1;) {
    switch (c) {
      case 'h':
        reading.help = true;
        break;
      case 'V':
        reading.version = true;
        break;
      case 'v':
        reading.verbose = true;
        break;
      case 'c':
        reading.check = true;
        break;
      case 'C':
        reading.correct = true;
        break;
      default:
        reading.error = true;
    }
  }
  for (int i = optind; i < static_cast<int>(words.size()); ++i) reading.folders.push_back(argv[i]);
  return reading;
}

TEST(ParseCommandLine, ReadsAsGetoptLong) {
  // Every case runs the terminal mode or asks for a reply, where Qt's options play no part; a
  // lone "-" is left out, as the program takes it for an option it does not know.
  const std::vector<std::vector<std::string>> cases = {
      {"--check", "S"},
      {"--check", "-vV"},
      {"-hvV"},
      {"--correct", "-vv", "S", "T"},
      {"--chec", "S"},
      {"--corr", "--verb", "S"},
      {"--c", "S"},
      {"--check", "--ver"},
      {"--check", "--verbose=1"},
      {"--check", "-vx"},
      {"--check", "-x"},
      {"S", "--check", "--", "-v", "--correct"},
      {"--check", "--bogus"},
      {"--check", "-session", "F1"},
      {"--help", "--version"},
      {"--vers"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    std::string shown;
    for (const std::string& argument : arguments) shown += " " + argument;
    SCOPED_TRACE(shown);
    const GetoptReading expected = ReadWithGetopt(arguments);
    const CommandLine line = ParseCommandLine(arguments);
    const bool refused =
        line.both_modes || !line.unknown_options.empty() || !line.ambiguous_options.empty();
    EXPECT_EQ(refused, expected.error || (expected.check && expected.correct));
    if (refused) continue;
    EXPECT_EQ(line.folders, expected.folders);
    EXPECT_EQ(line.verbose, expected.verbose);
    EXPECT_EQ(line.mode == ProgramMode::Check, expected.check);
    EXPECT_EQ(line.mode == ProgramMode::Correct, expected.correct);
    EXPECT_EQ(line.reply != CommandLineReply::None, expected.help || expected.version);
    // Beside a command a reply is refused (a script must not read it as "all ok").
    EXPECT_EQ(IsUsageError(line),
              (expected.help || expected.version) && (expected.check || expected.correct));
  }
}

}  // namespace
}  // namespace zrecfix
