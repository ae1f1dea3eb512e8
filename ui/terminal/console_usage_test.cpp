/*
 * Checks the console program's help text and its replies to --help and --version. The help is
 * joined from passages shared with the Linux program and the console's own, so one test looks for
 * the shared passages in it and for words that must not have come along with them.
 */
#include "ui/terminal/console_usage.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/terminal/terminal_texts.h"

namespace zrecfix {
namespace {

TEST(ConsoleUsage, HoldsTheLinuxProgramsOptionsDetailsAndExitStatusWordForWord) {
  const std::string help = ConsoleUsageText();
  // Each passage must occur unbroken, so editing or splitting one inside the console text fails
  // here.
  for (std::string_view part :
       {kUsageOptionsReplies, kUsageOptions, kVerboseUsageHead, kVerboseUsageTail,
        kFoldersUsageOrder, kFoldersUsageReasons, kUsageExitStatus}) {
    SCOPED_TRACE(part);
    EXPECT_NE(help.find(part), std::string::npos);
  }
  EXPECT_EQ(help.find("/media/"), std::string::npos) << "no mount table on Windows";
  EXPECT_EQ(help.find("SIGHUP"), std::string::npos) << "no signals on Windows";
  EXPECT_EQ(help.find("/usr/share/"), std::string::npos) << "the guide lies beside the program";
  // No terminal, no window-less program and no control bytes in names on Windows.
  EXPECT_EQ(help.find("терминал"), std::string::npos);
  EXPECT_EQ(help.find("без окна"), std::string::npos);
  EXPECT_EQ(help.find("ls -b"), std::string::npos);
  EXPECT_EQ(help.find("zrecfix: папка"), std::string::npos) << "the console names no folder";
}

TEST(ConsoleUsage, SaysHowPowerShellReadsTheRedirectedText) {
  EXPECT_NE(ConsoleUsageText().find("[Console]::OutputEncoding = [Text.Encoding]::UTF8"),
            std::string::npos);
}

TEST(ConsoleUsage, AnswersHelpAndVersionUnderItsOwnName) {
  // ZRECFIX_VERSION has to be a string literal, as it is joined to its neighbours at compile time.
  EXPECT_EQ(ConsoleUsageReply({"--version"}), "zrecfixc " ZRECFIX_VERSION "\n");
  // The help reply starts with the version line, and the usage follows it.
  EXPECT_EQ(ConsoleUsageReply({"-h"}), "zrecfixc " ZRECFIX_VERSION "\n" + ConsoleUsageText());
  // Beside a command it is a usage error, as in the Linux program.
  EXPECT_EQ(ConsoleUsageReply({"-h", "--check"}), std::nullopt);
  // No reply means that the line is a command to run.
  EXPECT_EQ(ConsoleUsageReply({"--check", "D:\\Data"}), std::nullopt);
}

}  // namespace
}  // namespace zrecfix
