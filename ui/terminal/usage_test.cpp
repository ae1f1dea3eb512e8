/*
 * Checks UsageReply from the outside: which arguments get the version line, which get the whole
 * usage, and which get nothing. The help is sampled by phrases that must occur in it, not compared
 * whole, so its wording can change around them.
 */
#include "ui/terminal/usage.h"

#include <gtest/gtest.h>

#include "scan/report_texts.h"

namespace zrecfix {
namespace {

using Arguments = std::vector<std::string>;

TEST(UsageReply, AnswersHelpAndVersionOnly) {
  const std::string version = "zrecfix " ZRECFIX_VERSION "\n";
  EXPECT_EQ(UsageReply({"--version"}), version);
  // A folder in front does not hide the option, and --version wins here because it comes before
  // --help.
  EXPECT_EQ(UsageReply({"/media/ivan/STICK", "--version", "--help"}), version);

  const std::optional<std::string> help = UsageReply({"--help", "--version"});
  ASSERT_TRUE(help);
  EXPECT_EQ(help->substr(0, version.size()), version);
  for (const char* text :
       {"Использование: zrecfix [ПАПКА|URI]", "file://", "/media/ПОЛЬЗОВАТЕЛЬ/",
        "/run/media/ПОЛЬЗОВАТЕЛЬ/", "--version", "Нет Data-папки", "-V", "-h",
        "zrecfix --check|--correct [-v] [ПАПКА|URI]...", "Ctrl-C", "SIGTERM", "  32  ",
        "резервной копии не делают", "/usr/share/doc/zrecfix/user-guide.ru.md"}) {
    EXPECT_NE(help->find(text), std::string::npos) << text;
  }
  EXPECT_NE(help->find(std::string(kNoDataFolder)), std::string::npos);

  EXPECT_EQ(UsageReply({"-V"}), version);
  // Short options in one argument count from left to right: h stands first, so this equals the
  // --help answer.
  EXPECT_EQ(UsageReply({"-hV"}), help);
  // Beside a command a reply would read as its "all ok": a usage error instead (IsUsageError).
  EXPECT_EQ(UsageReply({"--check", "-h"}), std::nullopt);
  // The shortened --corr already counts as a command, so -V gets no reply.
  EXPECT_EQ(UsageReply({"S", "--corr", "-V"}), std::nullopt);
  // After "--" the word --help is no longer an option.
  for (const Arguments& none : {Arguments{}, Arguments{"--helps", "-version", "help", "-v"},
                                Arguments{"/tmp"}, Arguments{"--", "--help"}}) {
    EXPECT_EQ(UsageReply(none), std::nullopt);
  }
}

}  // namespace
}  // namespace zrecfix
