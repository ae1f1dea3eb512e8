#include "ui/terminal/console_usage.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/command/window_texts.h"

namespace zrecfix {
namespace {

// The lines of `text` from the one that starts with `first` to the end or to a blank line.
std::string LinesFrom(std::string_view text, std::string_view first, bool to_blank) {
  const std::size_t start = text.find(first);
  if (start == std::string_view::npos) return {};
  const std::size_t end = to_blank ? text.find("\n\n", start) : std::string_view::npos;
  return std::string(end == std::string_view::npos ? text.substr(start)
                                                   : text.substr(start, end + 1 - start));
}

TEST(ConsoleUsage, HoldsTheLinuxProgramsOptionsAndExitStatusWordForWord) {
  const std::string help = ConsoleUsageText();
  const std::string options = LinesFrom(kUsageText, "  -h, --help", true);
  ASSERT_FALSE(options.empty()) << "the Linux program's help lost its list of options";
  EXPECT_NE(help.find(options), std::string::npos);
  const std::string status = LinesFrom(kUsageText, "   0  ", false);
  ASSERT_FALSE(status.empty()) << "the Linux program's help lost its exit status table";
  EXPECT_NE(help.find(status), std::string::npos);
  EXPECT_EQ(help.find("/media/"), std::string::npos) << "no mount table on Windows";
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
