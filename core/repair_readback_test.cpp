// A repair counts once the device gives it back: on a device that acknowledges writes and flushes
// but keeps nothing, or only some of them, the pass ends with ErrWrite, and a check afterwards
// still counts what the device did not keep.
#include "core/repair_readback.h"

#include <gtest/gtest.h>

#include "core/data_file.h"
#include "core/record.h"
#include "testing/faulty_file_system.h"
#include "testing/records.h"
#include "testing/temp_folder.h"

namespace zrecfix {
namespace {

using testing::Bytes;
using testing::Kind;

constexpr std::size_t kPageRecords = 256;

// One damaged record in each of `spans` pages with a clean page between each two, so that each
// goes out in a write of its own; an unmatched record beside each, which must stay so.
std::vector<Kind> OneRepairEveryOtherPage(std::size_t spans) {
  std::vector<Kind> kinds(2 * spans * kPageRecords, Kind::Good);
  for (std::size_t span = 0; span < spans; ++span) {
    kinds[2 * span * kPageRecords + 7] = Kind::Damaged;
    kinds[2 * span * kPageRecords + 8] = Kind::Unmatched;
  }
  return kinds;
}

// What the device holds when the writes of `kept` (by number from 1) among the first `made`
// reached it.
Bytes KeptFile(const std::vector<Kind>& kinds, bool (*kept)(std::size_t write), std::size_t made) {
  Bytes before = testing::MakeFile(kinds), after = testing::RepairedFile(kinds);
  std::size_t write = 0;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (kinds[i] != Kind::Damaged) continue;
    ++write;
    if (write <= made && kept(write))
      before[i * kRecordSize + kCheckByteIndex] = after[i * kRecordSize + kCheckByteIndex];
  }
  return before;
}

struct DeviceCase {
  const char* name;
  testing::Faults faults;
  bool (*kept)(std::size_t write);
  std::size_t spans;
  bool repairs_count;       // the first pass reports its repairs, not ErrWrite
  std::size_t writes_made;  // before the pass learns that the device keeps not all
};

testing::Faults Dropping() {
  testing::Faults faults;
  faults.drop_writes = true;
  return faults;
}

testing::Faults KeepingEveryOther() {
  testing::Faults faults;
  faults.keep_every_other_write = true;
  return faults;
}

bool All(std::size_t) { return true; }
bool None(std::size_t) { return false; }
bool Odd(std::size_t write) { return write % 2 == 1; }

TEST(RepairReadback, ARepairCountsOnlyWhenTheDeviceKeptIt) {
  // Many spans that do not touch are still read back once, after the one flush.
  const std::size_t many = 4099;
  const DeviceCase cases[] = {
      {"truthful", {}, All, 4, true, 4},
      {"drops every write", Dropping(), None, 4, false, 4},
      {"keeps every other write", KeepingEveryOther(), Odd, 4, false, 4},
      {"truthful, many spans", {}, All, many, true, many},
      {"drops every write, many spans", Dropping(), None, many, false, many},
      {"keeps every other write, many spans", KeepingEveryOther(), Odd, many, false, many},
  };
  for (const DeviceCase& device : cases) {
    SCOPED_TRACE(device.name);
    testing::TempFolder folder;
    const std::vector<Kind> kinds = OneRepairEveryOtherPage(device.spans);
    const std::string path = folder.Write("f.zrec", testing::MakeFile(kinds));
    testing::FaultyFileSystem file_system(device.faults);
    const auto spans = static_cast<FileResult>(device.spans);
    EXPECT_EQ(ProcessDataFile(file_system, path, false), device.repairs_count ? spans : ErrWrite);
    EXPECT_EQ(file_system.CountOf(testing::Call::Flush), 1);
    EXPECT_EQ(file_system.CountOf(testing::Call::ReadBackOpen), 1);
    const Bytes kept = KeptFile(kinds, device.kept, device.writes_made);
    EXPECT_EQ(testing::ReadAll(path), kept);
    // A check right after counts what the device did not keep; a second correct pass on the same
    // device still says whether it kept them.
    const Bytes repaired = testing::RepairedFile(kinds);
    FileResult left = 0;
    for (std::size_t i = kCheckByteIndex; i < kept.size(); i += kRecordSize) {
      left += kept[i] != repaired[i] ? 1 : 0;
    }
    EXPECT_EQ(ProcessDataFile(path, true), left);
    EXPECT_EQ(ProcessDataFile(file_system, path, false), left == 0 ? 0 : ErrWrite);
  }
}

// Dense repairs go out one write per block, and the whole file is flushed once and read back
// once: the pass keeps a digest of what it wrote, not the bytes, so nothing makes it read back
// part-way.
TEST(RepairReadback, DenseRepairsAreFlushedAndReadBackOnce) {
  constexpr std::size_t kBlocks = 6;
  std::vector<Kind> kinds(kBlocks * kPassBlockRecords, Kind::Good);
  for (std::size_t i = 0; i < kinds.size(); i += 2) kinds[i] = Kind::Damaged;
  for (bool truthful : {true, false}) {
    SCOPED_TRACE(truthful ? "truthful" : "drops every write");
    testing::TempFolder folder;
    const std::string path = folder.Write("dense.zrec", testing::MakeFile(kinds));
    testing::FaultyFileSystem file_system(truthful ? testing::Faults{} : Dropping());
    EXPECT_EQ(ProcessDataFile(file_system, path, false),
              truthful ? static_cast<FileResult>(kinds.size() / 2) : ErrWrite);
    EXPECT_EQ(file_system.CountOf(testing::Call::Flush), 1);
    EXPECT_EQ(file_system.CountOf(testing::Call::ReadBackOpen), 1);
    EXPECT_EQ(file_system.CountOf(testing::Call::Write), static_cast<int>(kBlocks));
    EXPECT_TRUE(testing::ReadAll(path) ==
                (truthful ? testing::RepairedFile(kinds) : testing::MakeFile(kinds)));
  }
}

TEST(RepairReadback, AFileWithNoRepairOrACheckReadsNothingBack) {
  testing::TempFolder folder;
  const std::string clean =
      folder.Write("clean.zrec", testing::MakeFile({Kind::Good, Kind::Unmatched}));
  const std::string damaged = folder.Write("damaged.zrec", testing::MakeFile({Kind::Damaged}));
  for (const auto& [path, check_only] :
       {std::pair{clean, false}, std::pair{clean, true}, std::pair{damaged, true}}) {
    testing::FaultyFileSystem file_system({});
    ProcessDataFile(file_system, path, check_only);
    EXPECT_EQ(file_system.CountOf(testing::Call::ReadBackOpen), 0) << path << check_only;
  }
  testing::FaultyFileSystem file_system({});
  EXPECT_EQ(ProcessDataFile(file_system, damaged, false), 1);
  EXPECT_EQ(file_system.CountOf(testing::Call::ReadBackOpen), 1);
}

}  // namespace
}  // namespace zrecfix
