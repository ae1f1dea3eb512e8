// The real program's terminal mode as scripts meet it, with no display at all: output that
// cannot be written, several folders, names that hold line ends, why a file failed, -v, and the
// window asked for where there is no display.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "scan/report_texts.h"
#include "testing/child_process_posix.h"
#include "testing/damage_records.h"
#include "testing/records.h"
#include "testing/temp_folder.h"
#include "ui/terminal/terminal_texts.h"

namespace zrecfix {
namespace {

using testing::Kind;
using testing::PipedProcess;
using testing::ProgramRun;
using testing::TempFolder;

const std::string kA = "00001-010120-120000.zrec";
const std::string kProgram = ZRECFIX_PROGRAM;

// The programs started with no display to reach, as over SSH or from cron.
class ScriptRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
      if (const char* value = std::getenv(name)) saved_[name] = value;
      ::unsetenv(name);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
  }

  // The shell command `command`, run as a script runs it.
  static ProgramRun Shell(const std::string& command,
                          const std::vector<std::string>& environment = {}) {
    PipedProcess shell({"sh", "-c", command}, environment);
    return shell.Finish();
  }

 private:
  std::map<std::string, std::string> saved_;
};

int ExitStatus(const ProgramRun& run) {
  return WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::string Said(std::string_view text) { return "zrecfix: " + std::string(text) + "\n"; }

// Standard output that takes no line is a failure the status and standard error tell, never a
// silent "all ok" and never a kill by SIGPIPE.
TEST_F(ScriptRunTest, OutputThatCannotBeWrittenIsAnError) {
  TempFolder stick;
  std::filesystem::create_directory(stick.path() / "Data");
  stick.Write("Data/" + kA, testing::MakeFile({Kind::Good}));
  stick.Write("Data/00002-010120-120000.zrec", testing::MakeFile({Kind::Damaged}));
  const std::string failed = std::string(kOutputFailedNotice);
  const struct {
    const char* name;
    std::string command;
    int status;
    std::string err;
  } cases[] = {
      {"a full device",
       "exec " + Quoted(kProgram) + " --check " + Quoted(stick.FolderPath()) + " >/dev/full", 8,
       Said(failed + std::string(kOutputNoSpace))},
      {"--help on a full device", "exec " + Quoted(kProgram) + " --help >/dev/full", 8, ""},
      {"--version on a closed output", "exec " + Quoted(kProgram) + " --version >&-", 8, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = Shell(c.command);
    EXPECT_EQ(ExitStatus(run), c.status);
    EXPECT_EQ(run.err, c.err);
  }

  // A pipe closed at the read end: the program's write meets EPIPE, as when head has gone.
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  ::close(ends[0]);
  const std::string err_file = stick.PathTo("err");
  testing::ChildProcess program({"sh", "-c",
                                 "exec " + Quoted(kProgram) + " --correct " +
                                     Quoted(stick.FolderPath()) + " 2>" + Quoted(err_file)},
                                {}, SIGKILL, -1, false, {{ends[1], STDOUT_FILENO}});
  ::close(ends[1]);
  const int status = program.Wait();
  ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal: " << status;
  // The second file, begun before the first line failed, is repaired as a stop lets it be.
  EXPECT_EQ(WEXITSTATUS(status) & 8, 8);
  const testing::Bytes err = testing::ReadAll(err_file);
  EXPECT_EQ(std::string(err.begin(), err.end()), Said(failed + std::string(kOutputReaderGone)));
}

TEST_F(ScriptRunTest, EveryFolderIsCheckedUnderItsHeading) {
  TempFolder root;
  std::filesystem::create_directories(root.path() / "one" / "Data");
  std::filesystem::create_directories(root.path() / "two" / "Data");
  root.Write("one/Data/" + kA, testing::MakeFile({Kind::Damaged, Kind::Damaged}));
  root.Write("two/Data/" + kA, testing::MakeFile({Kind::Good}));
  const std::string one = root.PathTo("one"), two = root.PathTo("two"), gone = root.PathTo("gone");
  const ProgramRun run = Shell("exec " + Quoted(kProgram) + " --check " + Quoted(one) + " " +
                               Quoted(two) + " " + Quoted(gone));
  EXPECT_EQ(run.out, "==> " + one + " <==\n" + kA + "… 2 ошибки\n\n==> " + two + " <==\n" + kA +
                         "…ok\n\n==> " + gone + " <==\nНет Data-папки\n");
  EXPECT_EQ(run.err, "zrecfix: нет такой папки: " + gone + "\n");
  EXPECT_EQ(ExitStatus(run), 4 | 8);  // the damage of the first, the missing third

  // One folder has no heading.
  const ProgramRun alone = Shell("exec " + Quoted(kProgram) + " --check " + Quoted(two));
  EXPECT_EQ(alone.out, kA + "…ok\n");
  EXPECT_EQ(ExitStatus(alone), 0);
}

// A name that passes the name test may hold line ends between its digit groups; its line stays
// one line, and the data file is still checked and repaired.
TEST_F(ScriptRunTest, ANameThatHoldsLineEndsStaysOnOneLine) {
  TempFolder stick;
  std::filesystem::create_directory(stick.path() / "Data");
  const std::string newline = "00004-\n10120-120000.zrec", returns = "\r\r\r\r7-010120-120000.zrec";
  stick.Write("Data/" + newline, testing::MakeFile({Kind::Damaged}));
  stick.Write("Data/" + returns, testing::MakeFile({Kind::Good}));
  const ProgramRun run =
      Shell("exec " + Quoted(kProgram) + " --correct " + Quoted(stick.FolderPath()));
  const std::string a = "00004-\\n10120-120000.zrec… 1 ошибка\n",
                    b = "\\r\\r\\r\\r7-010120-120000.zrec…ok\n";
  EXPECT_TRUE(run.out == a + b || run.out == b + a) << run.out;
  EXPECT_EQ(ExitStatus(run), 1);
  EXPECT_TRUE(testing::ReadAll(stick.PathTo("Data/" + newline)) ==
              testing::RepairedFile({Kind::Damaged}));
}

// What the record rule leaves alone is told on indented lines, each kind of it apart, and a summary
// closes on standard error, then their totals; the status stays the rule's. The lines are those
// the user guide shows.
TEST_F(ScriptRunTest, VerboseTellsWhatTheRuleLeavesAlone) {
  TempFolder stick;
  std::filesystem::create_directory(stick.path() / "Data");
  testing::Bytes bytes;
  for (const testing::Bytes& record :
       {testing::MakeRecord(Kind::Good, 0), testing::FlippedBitRecord(1, 7, 3),
        testing::ClearedBitsRecord(2, 0xC0), testing::OtherDamageRecord(3),
        testing::FlippedBitRecord(4, 15, 7)}) {
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  bytes.resize(bytes.size() + 9, 0);
  stick.Write("Data/" + kA, bytes);
  const ProgramRun run =
      Shell("exec " + Quoted(kProgram) + " -v --check " + Quoted(stick.FolderPath()));
  EXPECT_EQ(run.out,
            kA + "…ok\n"
                 "    записей с другим повреждением контрольного байта (не исправляются): 4\n"
                 "      записей, которые объяснил бы один неверный бит: 2\n"
                 "        запись 1 (байт 16): байт 7, бит 3\n"
                 "        запись 4 (байт 64): байт 0, бит 0 или байт 15, бит 7\n"
                 "      записей с неполным известным повреждением: 1\n"
                 "        запись 2 (байт 32)\n"
                 "      записей с иным повреждением: 1\n"
                 "        запись 3 (байт 48)\n"
                 "    байт после последней целой записи: 9\n");
  const std::string summary = "zrecfix: " + stick.PathTo("Data") + ": файлов: 1; ok: 1; " +
                              "с повреждёнными записями: 0; " +
                              "с ошибкой доступа, чтения или записи: 0; время: ";
  EXPECT_EQ(run.err.substr(0, summary.size()), summary) << run.err;
  const std::string totals = " с\nzrecfix: " + stick.PathTo("Data") +
                             ": записей с другим повреждением 4 (один неверный бит 2, неполное " +
                             "известное повреждение 1, иное повреждение 1)\n";
  ASSERT_GT(run.err.size(), summary.size() + totals.size());
  EXPECT_EQ(run.err.substr(run.err.size() - totals.size()), totals) << run.err;
  EXPECT_EQ(ExitStatus(run), 0);
}

// Every single flipped bit among the bits the check byte covers, and of the check byte itself, is
// named through the program: one file each, its one record flipped by the test (both bits of the
// pair that shares its syndrome).
TEST_F(ScriptRunTest, VerboseNamesEverySingleFlippedBit) {
  TempFolder stick;
  std::filesystem::create_directory(stick.path() / "Data");
  std::string expected;
  int files = 0;
  for (unsigned byte = 0; byte < 16; ++byte) {
    for (unsigned bit = 0; bit < 8; ++bit) {
      if (byte == 13 && bit < 2) continue;  // outside the check: a flip there changes nothing
      char name[32];
      std::snprintf(name, sizeof name, "%05d-010120-120000.zrec", ++files);
      stick.Write(std::string("Data/") + name,
                  testing::FlippedBitRecord(byte * 8 + bit, byte, bit));
      const bool shared = (byte == 0 && bit == 0) || (byte == 15 && bit == 7);
      expected += std::string(name) +
                  "…ok\n"
                  "    записей с другим повреждением контрольного байта (не исправляются): 1\n"
                  "      записей, которые объяснил бы один неверный бит: 1\n"
                  "        запись 0 (байт 0): " +
                  (shared ? std::string("байт 0, бит 0 или байт 15, бит 7")
                          : "байт " + std::to_string(byte) + ", бит " + std::to_string(bit)) +
                  "\n";
    }
  }
  EXPECT_EQ(files, 126);
  const ProgramRun run =
      Shell("exec " + Quoted(kProgram) + " -v --check " + Quoted(stick.FolderPath()));
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(ExitStatus(run), 0);
}

// " Нет доступа" on a read-only mount says why on standard error. The mount is the test's own,
// in a mount namespace of its own (unshare); where the system gives none, the case is skipped.
TEST_F(ScriptRunTest, AFileThatCannotBeOpenedSaysWhy) {
  TempFolder stick;
  std::filesystem::create_directory(stick.path() / "Data");
  stick.Write("Data/" + kA, testing::MakeFile({Kind::Damaged}));
  const std::string data = stick.PathTo("Data");
  const ProgramRun run =
      Shell("unshare -rm sh -c " +
            Quoted("mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" "
                   "&& exec \"$1\" --correct \"$0\"") +
            " " + Quoted(data) + " " + Quoted(kProgram));
  if (run.out.empty()) GTEST_SKIP() << "no mount namespace here: " << run.err;
  EXPECT_EQ(run.out, kA + "…" + std::string(kOutcomeNoAccess) + "\n");
  EXPECT_EQ(run.err, Said(data + "/" + kA + ": " + std::string(kReasonReadOnlyFileSystem)));
  EXPECT_EQ(ExitStatus(run), 8);
}

// Asked for the window where none can open, the program says what to run instead and fails, so
// that a mistyped option is never a silent success.
TEST_F(ScriptRunTest, NoDisplayIsNoSuccess) {
  TempFolder stick;
  std::filesystem::create_directory(stick.path() / "Data");
  const std::string no_display = Said(kNoDisplayError);
  const struct {
    const char* name;
    std::string command;
    std::string err;
  } cases[] = {
      {"no display named", "exec " + Quoted(kProgram) + " " + Quoted(stick.FolderPath()),
       no_display},
      {"a mistyped option", "exec " + Quoted(kProgram) + " --chek " + Quoted(stick.FolderPath()),
       "zrecfix: неизвестный параметр не учитывается: --chek\n" + no_display},
      // A display that cannot be reached: Qt gives up, and the program says so in its words.
      {"a display that does not answer",
       "DISPLAY=unix:" + Quoted(stick.PathTo("no-such-socket")) + " exec " + Quoted(kProgram),
       no_display},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = Shell(c.command);
    EXPECT_EQ(ExitStatus(run), 8);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
}

}  // namespace
}  // namespace zrecfix
