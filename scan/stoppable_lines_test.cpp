#include "scan/stoppable_lines.h"

#include <gtest/gtest.h>

#include <atomic>

#include "scan/folder_scan.h"
#include "testing/records.h"
#include "testing/temp_folder.h"

namespace zrecfix {
namespace {

using testing::Kind;

// The Linux window lays a stop signal's flag over its own: a repair stops on either, set before
// the scan or not at all, and the lines still reach the report beneath both.
TEST(StoppableLines, LaidOverAnotherStopsOnEither) {
  struct Case {
    const char* name;
    bool inner_stop, outer_stop;
  };
  const Case cases[] = {
      {"neither", false, false},
      {"the window's", true, false},
      {"the signal's", false, true},
      {"both", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempFolder folder;
    const testing::Bytes damaged = testing::MakeFile({Kind::Damaged, Kind::Good});
    folder.Write("00001-010120-120000.zrec", damaged);
    const std::atomic<bool> inner_flag{c.inner_stop}, outer_flag{c.outer_stop};
    MemoryReportLines report;
    StoppableLines inner(report, inner_flag);
    StoppableLines outer(inner, outer_flag);

    const bool stop = c.inner_stop || c.outer_stop;
    EXPECT_EQ(outer.StopWanted(), stop);
    EXPECT_EQ(outer.UrgentStopWanted(), stop);
    const FolderScan scan = ProcessFolder(folder.FolderPath(), outer, false);
    EXPECT_EQ(scan.stopped, stop);
    EXPECT_EQ(report.lines().size(), stop ? 0u : 1u);
    EXPECT_EQ(testing::ReadAll(folder.PathTo("00001-010120-120000.zrec")) == damaged, stop);
  }
}

}  // namespace
}  // namespace zrecfix
