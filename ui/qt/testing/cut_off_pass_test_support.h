// What the tests of cut-off passes share: a large data file with damaged records, a stick with
// a copy of the real program beside Data, the check of what a cut-off pass left, and the full pass
// that finishes the job.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "testing/records.h"
#include "testing/slow_cases.h"
#include "testing/temp_folder.h"

namespace zrecfix::cut_off {

// 64 MiB: long enough that a kill lands part-way through the pass, short enough for a small
// machine. Every third record is damaged. Under the sanitizers, whose program is many times
// slower, 8 MiB: still eight blocks of the pass and two rounds of its read-back.
inline const std::size_t kRecords =
    testing::SlowCaseSize(std::size_t{4} << 20, std::size_t{1} << 19);
// Nothing here is timed; a pass that never starts or never gets there fails instead of hanging.
constexpr auto kPatience = std::chrono::minutes(2);

// The kind of record `record` of the large file: good, unmatched, damaged, and again.
testing::Kind KindOf(std::size_t record);

struct Files {
  testing::Bytes before, repaired;
};

// The large file as laid, and as a full correct pass leaves it.
const Files& TheFiles();

// What the kill left: every byte as before but byte 15 of damaged records, which is either as
// before or repaired, the repaired ones first. Returns how many are repaired.
std::size_t CheckCutOffPass(const testing::Bytes& now);

// Whether a stopped pass that repaired `repaired` damaged records of the large file stopped at a
// block boundary before its last block: a run of whole repaired blocks, the rest untouched.
bool StoppedAtABlockBoundary(std::size_t repaired);

// Waits, without a pause, until the first damaged record of any of `files` is repaired; false
// when patience runs out. The files are watched from the call on, so a signal sent right after
// comes right after the first repair.
bool AwaitFirstRepair(const std::vector<std::string>& files);

// A stick as a user has it: a copy of the program (it looks for Data beside its own file) and a
// Data folder of data files, each a copy of TheFiles().before.
class Stick {
 public:
  explicit Stick(std::size_t data_files);

  std::string Program() const { return folder_.PathTo("zrecfix"); }
  std::string DataFolder() const { return folder_.PathTo("Data") + "/"; }
  std::string DataFile(std::size_t i) const { return DataFolder() + names_[i]; }
  const std::vector<std::string>& names() const { return names_; }

 private:
  testing::TempFolder folder_;
  std::vector<std::string> names_;
};

// A full correct pass over the stick, as the user runs "Исправить" again, repairs the `left`
// damaged records of each file; a check then says "ok" for each.
void FinishTheJob(const Stick& stick, const std::vector<std::size_t>& left);

}  // namespace zrecfix::cut_off
