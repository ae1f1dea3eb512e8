/*
 * Checks how the result of a command becomes exit bits, in both modes. Each table row builds an
 * outcome by hand, without touching files, and gives the status expected for a check and for a
 * repair. The rows go from single causes to combinations, which must come out as the OR of their
 * bits.
 */
#include "ui/terminal/exit_status.h"

#include <gtest/gtest.h>

namespace zrecfix {
namespace {

// Sets data_folder, so the rows built here get past the early return for a missing folder; that
// case uses a default CommandOutcome instead.
CommandOutcome Outcome(bool found, FolderRead read, FileTally files, bool stopped = false,
                       int unconfirmed = 0) {
  CommandOutcome outcome;
  outcome.scan.unconfirmed = unconfirmed;
  outcome.scan.stopped = stopped;
  outcome.data_folder = true;
  outcome.scan.found = found;
  outcome.scan.read = read;
  outcome.scan.files = files;
  return outcome;
}

TEST(ExitStatusOf, OrsTheBitsOfWhatTheCommandMet) {
  constexpr FolderRead kWhole = FolderRead::Whole;
  const struct {
    const char* name;
    CommandOutcome outcome;
    // The two differ where damage was met, by 4 against 1: damage with a file error is 4|8 = 12 or
    // 1|8 = 9, and with an unconfirmed repair and a stop 4|2|32 = 38 or 1|2|32 = 35. Bits do not
    // grow with counts, so two damaged files still give 4 or 1. The row stopped before any file
    // has found set; otherwise 8 would join the 32.
    int check, correct;  // the status in either mode
  } cases[] = {
      {"every file ok", Outcome(true, kWhole, {3, 0, 0}), 0, 0},
      {"damaged records", Outcome(true, kWhole, {2, 1, 0}), 4, 1},
      {"only damaged files", Outcome(true, kWhole, {0, 2, 0}), 4, 1},
      {"a file error", Outcome(true, kWhole, {2, 0, 1}), 8, 8},
      {"damaged and a file error", Outcome(true, kWhole, {0, 1, 1}), 12, 9},
      {"a listing cut off", Outcome(true, FolderRead::CutOff, {1, 0, 0}), 8, 8},
      {"a listing cut off after damage", Outcome(true, FolderRead::CutOff, {0, 1, 0}), 12, 9},
      {"a folder that cannot be listed", Outcome(false, FolderRead::Unreadable, {}), 8, 8},
      {"no data file", Outcome(false, kWhole, {}), 8, 8},
      {"data files that all failed", Outcome(true, kWhole, {0, 0, 2}), 8, 8},
      {"no Data folder", CommandOutcome{}, 8, 8},
      {"stopped", Outcome(true, kWhole, {1, 0, 0}, true), 32, 32},
      {"stopped before any file", Outcome(true, kWhole, {}, true), 32, 32},
      {"stopped after damage", Outcome(true, kWhole, {0, 1, 0}, true), 36, 33},
      {"stopped after a file error", Outcome(true, kWhole, {0, 0, 1}, true), 40, 40},
      // Repairs read back through a cache in front of the stick: 2 beside 1, and beside what else
      // the folder met.
      {"repairs not read from the device", Outcome(true, kWhole, {1, 2, 0}, false, 2), 6, 3},
      {"... beside a file error", Outcome(true, kWhole, {0, 1, 1}, false, 1), 14, 11},
      {"... and a stop", Outcome(true, kWhole, {0, 1, 0}, true, 1), 38, 35},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The second argument is check_only, so true goes with the check column.
    EXPECT_EQ(ExitStatusOf(c.outcome, true), c.check);
    EXPECT_EQ(ExitStatusOf(c.outcome, false), c.correct);
  }
}

}  // namespace
}  // namespace zrecfix
