// The real program's --correct on an NTFS stick as Linux mounts one (ntfs-3g, a FUSE block file
// system, on a loop device the test makes as root): the repairs are written and counted, but
// the read-back cannot pass the cache in front of the device, and the exit status and standard
// error say so. Skipped with the reason without root, loop devices or ntfs-3g.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "scan/report_texts.h"
#include "testing/child_process_posix.h"
#include "testing/records.h"
#include "testing/scratch_mount_linux.h"
#include "testing/slow_cases.h"

namespace zrecfix {
namespace {

using testing::Kind;

TEST(ProgramOnAFuseBlockStick, CorrectCountsTheRepairsAndSaysTheyAreNotReadFromTheStick) {
  ZRECFIX_SLOW_TEST_IN_PLAIN_BUILDS_ONLY();
  testing::ScratchMount stick(testing::ScratchKind::Ntfs3g);
  if (!stick.mounted()) GTEST_SKIP() << stick.why();
  const std::vector<Kind> kinds = {Kind::Good, Kind::Damaged, Kind::Damaged};
  std::filesystem::create_directory(stick.PathTo("Data"));
  for (const char* name : {"00001-010120-120000.zrec", "00002-010120-120000.zrec"}) {
    testing::WriteAll(stick.PathTo("Data/") + name, testing::MakeFile(kinds));
  }
  testing::PipedProcess program({ZRECFIX_PROGRAM, "--correct", stick.root()},
                                {"QT_QPA_PLATFORM=offscreen"});
  const testing::ProgramRun run = program.Finish();
  ASSERT_TRUE(WIFEXITED(run.status));
  // 1: repaired; 2: not read back from the stick itself.
  EXPECT_EQ(WEXITSTATUS(run.status), 3);
  EXPECT_EQ(run.out, "00001-010120-120000.zrec… 2 ошибки\n00002-010120-120000.zrec… 2 ошибки\n");
  // One reason for the folder, not one per file.
  EXPECT_EQ(run.err,
            "zrecfix: " + stick.PathTo("Data") + ": " + std::string(kRepairsUnconfirmed) + "\n");
  // What the daemon wrote is there for a reader through the file system.
  for (const char* name : {"00001-010120-120000.zrec", "00002-010120-120000.zrec"}) {
    EXPECT_EQ(testing::ReadAll(stick.PathTo("Data/") + name), testing::RepairedFile(kinds));
  }
}

}  // namespace
}  // namespace zrecfix
