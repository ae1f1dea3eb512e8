// The terminal front end over real folders, with the entry's parts stood in for: headings over
// several folders, the status added up, the summary, a failed output, and why a file failed.
#include "ui/terminal/terminal_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "testing/damage_records.h"
#include "testing/records.h"
#include "testing/temp_folder.h"
#include "ui/terminal/exit_status.h"
#include "ui/terminal/terminal_texts.h"

namespace zrecfix {
namespace {

using testing::Kind;

// Standard output and error kept for the test; standard output fails from `fail_after` writes on.
class KeptOutput final : public TerminalOutput {
 public:
  explicit KeptOutput(bool terminal = false, int fail_after = -1)
      : terminal_(terminal), fail_after_(fail_after) {}
  OutputFault WriteOut(std::string_view text) override {
    if (fail_after_ >= 0 && writes_++ >= fail_after_) return OutputFault::NoSpace;
    out += text;
    both += text;
    return OutputFault::None;
  }
  bool WriteError(std::string_view text) override {
    err += text;
    both += text;
    return true;
  }
  bool ShowsProgress() override { return terminal_; }
  void ShowProgress(std::string_view) override {}
  int ProgressWidth() override { return 0; }

  std::string out, err;
  std::string both;  // standard output and error in the order written

 private:
  const bool terminal_;
  const int fail_after_;
  int writes_ = 0;
};

// A folder argument taken as the folder itself, on the system's own files.
class FolderCommand final : public TerminalCommand {
 public:
  explicit FolderCommand(std::string folder) : folder_(std::move(folder)) {}
  std::string MissingFolderMessage() override { return {}; }
  CommandOutcome Run(ReportLines& lines, bool check_only) override {
    lines.Clear();
    return ScanDataFolder(platform::NativeFileSystem(), folder_, lines, check_only);
  }
  std::string Folder() const override { return folder_; }
  std::string FolderTaken() const override { return folder_; }

 private:
  std::string folder_;
};

// Without a folder argument the command takes `found`, as the rules would find one. With
// `stopped`, the stop is wanted from the start.
int RunTerminal(const std::vector<std::string>& arguments, TerminalOutput& output,
                OpenFailureReason reason = {}, const std::string& found = "",
                bool stopped = false) {
  TerminalStop stop;
  stop.wanted.store(stopped);
  const TerminalEntry entry{output, stop,
                            [found](const std::optional<std::string>& folder) {
                              return std::make_unique<FolderCommand>(folder.value_or(found));
                            },
                            std::move(reason)};
  return RunTerminalCommand(ParseCommandLine(arguments), entry);
}

class TerminalCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    one_ = root_.PathTo("one") + platform::PathSeparator();
    two_ = root_.PathTo("two") + platform::PathSeparator();
    std::filesystem::create_directory(root_.path() / "one");
    std::filesystem::create_directory(root_.path() / "two");
    root_.Write("one/" + kName, testing::MakeFile({Kind::Damaged}));
    root_.Write("two/" + kName, testing::MakeFile({Kind::Good, Kind::Unmatched}));
  }

  const std::string kName = "00001-010120-120000.zrec";
  testing::TempFolder root_;
  std::string one_, two_;
};

TEST_F(TerminalCommandTest, ChecksEveryFolderUnderItsHeading) {
  KeptOutput output;
  EXPECT_EQ(RunTerminal({"--check", one_, two_}, output), kExitDamagedLeft);
  EXPECT_EQ(output.out, "==> " + one_ + " <==\n" + kName + "… 1 ошибка\n\n==> " + two_ + " <==\n" +
                            kName + "…ok\n");
  EXPECT_EQ(output.err, "");  // no terminal, no -v: no summary

  KeptOutput alone;
  EXPECT_EQ(RunTerminal({"--correct", two_}, alone), kExitAllOk);
  EXPECT_EQ(alone.out, kName + "…ok\n");
}

TEST_F(TerminalCommandTest, VerboseTellsDetailsAndSumsUpEachFolder) {
  testing::Bytes file;
  for (const testing::Bytes& record :
       {testing::MakeRecord(Kind::Good, 0), testing::FlippedBitRecord(1, 7, 3),
        testing::ClearedBitsRecord(2, 0x84), testing::OtherDamageRecord(3),
        testing::MakeRecord(Kind::Damaged, 4)}) {
    file.insert(file.end(), record.begin(), record.end());
  }
  root_.Write("one/00002-010120-120000.zrec", file);
  for (const char* mode : {"--check", "--correct"}) {
    SCOPED_TRACE(mode);
    KeptOutput output;
    RunTerminal({mode, "-v", one_}, output);
    const std::string outcome = "… 1 ошибка";  // found, then repaired
    EXPECT_EQ(output.out, kName + outcome + "\n00002-010120-120000.zrec" + outcome +
                              "\n"
                              "    записей с другим повреждением контрольного байта (не "
                              "исправляются): 3\n"
                              "      записей, которые объяснил бы один неверный бит: 1\n"
                              "        запись 1 (байт 16): байт 7, бит 3\n"
                              "      записей с неполным известным повреждением: 1\n"
                              "        запись 2 (байт 32)\n"
                              "      записей с иным повреждением: 1\n"
                              "        запись 3 (байт 48)\n");
    // The summary as without -v, then the folder's other damage on a line of its own.
    const std::string summary = "zrecfix: " + one_ +
                                ": файлов: 2; ok: 0; с повреждёнными записями: 2; " +
                                "с ошибкой доступа, чтения или записи: 0; время: ";
    const std::string totals = " с\nzrecfix: " + one_ +
                               ": записей с другим повреждением 3 (один неверный бит 1, неполное "
                               "известное повреждение 1, иное повреждение 1)\n";
    EXPECT_EQ(output.err.rfind(summary, 0), 0u) << output.err;
    ASSERT_GE(output.err.size(), totals.size());
    EXPECT_EQ(output.err.substr(output.err.size() - totals.size()), totals) << output.err;
  }

  KeptOutput output;
  EXPECT_EQ(RunTerminal({"--check", "-v", two_}, output), kExitAllOk);
  const std::string summary = "zrecfix: " + two_ +
                              ": файлов: 1; ok: 1; с повреждёнными записями: 0; " +
                              "с ошибкой доступа, чтения или записи: 0; время: ";
  EXPECT_EQ(output.err.substr(0, summary.size()), summary);
  EXPECT_NE(output.err.find("\nzrecfix: " + two_ + ": записей с другим повреждением 1 ("),
            std::string::npos)
      << output.err;

  // On a terminal the summary comes without -v, the details and their totals do not.
  KeptOutput terminal(true);
  RunTerminal({"--check", two_}, terminal);
  EXPECT_EQ(terminal.out, kName + "…ok\n");
  EXPECT_EQ(terminal.err.substr(0, summary.size()), summary);
  EXPECT_EQ(terminal.err.find("другим"), std::string::npos);
}

// Lines that cannot be written stop the work: the status says so, the stop bit does not (nobody
// asked for a stop), and what is left undone is never begun.
// A command that cannot run at all says so in the user's words where the library's name for the
// failure would tell nothing, and the status says that nothing was checked.
class ThrowingCommand final : public TerminalCommand {
 public:
  explicit ThrowingCommand(std::function<void()> thrower) : thrower_(std::move(thrower)) {}
  std::string MissingFolderMessage() override { return {}; }
  CommandOutcome Run(ReportLines&, bool) override {
    thrower_();
    return {};
  }
  std::string Folder() const override { return {}; }

 private:
  std::function<void()> thrower_;
};

TEST(TerminalCommandFailure, IsSaidInRussianWhereTheLibrarysWordsTellNothing) {
  const struct {
    std::function<void()> thrower;
    std::string said;
  } cases[] = {
      {[] { throw std::bad_alloc(); }, std::string(kOutOfMemoryNotice)},
      {[] { throw std::runtime_error("причина"); }, "причина"},
      {[] { throw 42; }, std::string(kNoCommandText)},
  };
  for (const auto& c : cases) {
    KeptOutput output;
    TerminalStop stop;
    const TerminalEntry entry{output,
                              stop,
                              [&](const std::optional<std::string>&) {
                                return std::make_unique<ThrowingCommand>(c.thrower);
                              },
                              {}};
    EXPECT_EQ(RunTerminalCommand(ParseCommandLine({"--check", "F"}), entry) & kExitNotChecked,
              kExitNotChecked);
    EXPECT_EQ(output.err, "zrecfix: " + c.said + "\n");
  }
}

TEST_F(TerminalCommandTest, OutputThatFailsStopsTheWork) {
  // The heading goes out; the first file's line, after its repair, does not.
  KeptOutput output(false, 1);
  EXPECT_EQ(RunTerminal({"--correct", one_, two_}, output), kExitRepaired | kExitNotChecked);
  EXPECT_EQ(output.out, "==> " + one_ + " <==\n");
  // Built in one string: MinGW's GCC 12 sees a false array-bounds fault in a chain of
  // temporaries this long.
  std::string said = "zrecfix: ";
  said.append(kOutputFailedNotice).append(kOutputNoSpace).append("\nzrecfix: ");
  said.append(kFoldersNotReachedNotice).append("1\n");
  EXPECT_EQ(output.err, said);
  // The second folder was not begun.
  EXPECT_TRUE(testing::ReadAll(one_ + kName) == testing::RepairedFile({Kind::Damaged}));
  EXPECT_TRUE(testing::ReadAll(two_ + kName) == testing::MakeFile({Kind::Good, Kind::Unmatched}));
}

// A file that cannot be opened (a folder under a data file's name) is told of on standard error,
// in the entry's words where it has them.
TEST_F(TerminalCommandTest, SaysWhyAFileFailed) {
  std::filesystem::create_directory(root_.path() / "two" / "00002-010120-120000.zrec");
  const std::string failed = two_ + "00002-010120-120000.zrec";
  KeptOutput told;
  EXPECT_EQ(RunTerminal({"--check", two_}, told, [](const std::string&) { return "причина"; }),
            kExitNotChecked);
  EXPECT_EQ(told.err, "zrecfix: " + failed + ": причина\n");
  KeptOutput untold;
  RunTerminal({"--check", two_}, untold, [](const std::string&) { return std::string(); });
  EXPECT_EQ(untold.err, "zrecfix: " + failed + ": " + std::string(kReasonCannotOpen) + "\n");
}

// The folder the rules took by themselves may not be the one meant: it is named, before its lines.
TEST_F(TerminalCommandTest, NamesTheFolderTakenWhenNoneWasNamed) {
  KeptOutput output;
  EXPECT_EQ(RunTerminal({"--check"}, output, {}, two_), kExitAllOk);
  EXPECT_EQ(output.both,
            "zrecfix: " + std::string(kFolderTakenNotice) + two_ + "\n" + kName + "…ok\n");
  KeptOutput named;
  RunTerminal({"--check", two_}, named);
  EXPECT_EQ(named.err, "");
}

// After a stop the summary still counts every data file listed: the ones not begun too.
TEST_F(TerminalCommandTest, SumsUpAStoppedFolder) {
  root_.Write("two/00002-010120-120000.zrec", testing::MakeFile({Kind::Good}));
  KeptOutput output;
  EXPECT_EQ(RunTerminal({"--check", "-v", two_}, output, {}, "", true), kExitStopped);
  const std::string summary = "zrecfix: " + two_ + std::string(kSummaryFiles) + "2" +
                              std::string(kSummaryOk) + "0" + std::string(kSummaryDamaged) + "0" +
                              std::string(kSummaryErrors) + "0" + std::string(kSummaryStopped) +
                              "0" + std::string(kSummaryNotReached) + "2" +
                              std::string(kSummaryTime);
  EXPECT_EQ(output.err.substr(0, summary.size()), summary) << output.err;
}

TEST_F(TerminalCommandTest, AnEmptyFolderArgumentIsAUsageError) {
  KeptOutput output;
  EXPECT_EQ(RunTerminal({"--check", one_, ""}, output), kExitUsageError);
  EXPECT_EQ(output.out, "");
}

}  // namespace
}  // namespace zrecfix
