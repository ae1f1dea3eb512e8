#include "ui/terminal/console_usage.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/command/window_texts.h"
#include "ui/terminal/terminal_texts.h"

namespace zrecfix {
namespace {

// The text of `text` from `first` to the end of `last`.
std::string LinesBetween(std::string_view text, std::string_view first, std::string_view last) {
  const std::size_t start = text.find(first);
  if (start == std::string_view::npos) return {};
  return std::string(text.substr(start, text.find(last, start) + last.size() - start));
}

TEST(ConsoleUsage, HoldsTheLinuxProgramsOptionsDetailsAndExitStatusWordForWord) {
  struct Part {
    std::string_view source, first, last;
  };
  const Part parts[] = {
      {kUsageText, kOptionsFirst, kOptionsLast},
      {kTerminalUsageText, kVerboseFirst, kVerboseLast},
      {kTerminalUsageText, kFoldersFirst, kFoldersLast},
      {kUsageText, kStatusFirst, "32  остановлено пользователем\n"},
  };
  const std::string help = ConsoleUsageText();
  for (const Part& part : parts) {
    SCOPED_TRACE(part.first);
    ASSERT_NE(part.source.find(part.first), std::string_view::npos) << "the Linux help lost it";
    ASSERT_NE(part.source.find(part.last, part.source.find(part.first)), std::string_view::npos);
    EXPECT_NE(help.find(LinesBetween(part.source, part.first, part.last)), std::string::npos);
  }
  EXPECT_EQ(help.find("/media/"), std::string::npos) << "no mount table on Windows";
  EXPECT_EQ(help.find("SIGHUP"), std::string::npos) << "no signals on Windows";
}

TEST(ConsoleUsage, SaysHowPowerShellReadsTheRedirectedText) {
  EXPECT_NE(ConsoleUsageText().find("[Console]::OutputEncoding = [Text.Encoding]::UTF8"),
            std::string::npos);
}

TEST(ConsoleUsage, AnswersHelpAndVersionUnderItsOwnName) {
  EXPECT_EQ(ConsoleUsageReply({"--version"}), "zrecfixc " ZRECFIX_VERSION "\n");
  EXPECT_EQ(ConsoleUsageReply({"-h", "--check"}),
            "zrecfixc " ZRECFIX_VERSION "\n" + ConsoleUsageText());
  EXPECT_EQ(ConsoleUsageReply({"--check", "D:\\Data"}), std::nullopt);
}

}  // namespace
}  // namespace zrecfix
