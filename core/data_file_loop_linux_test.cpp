// The read-back on real devices past the page cache: loop devices with logical sectors of 512
// and 4096 bytes, an ext4 file system on each, and files of many sizes with a repair at the
// start, in the middle or in the last whole record. O_DIRECT reads there must keep the device's
// rules (offsets, counts and buffers whole sectors); a read past them is refused. Needs root and
// loop devices; without them the test says so and is skipped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>

#include "core/data_file.h"
#include "testing/child_process_posix.h"
#include "testing/sector_cases.h"
#include "testing/temp_folder.h"

namespace zrecfix {
namespace {

using testing::OutputOf;
using testing::TempFolder;

bool Succeeds(const std::string& command) {
  return OutputOf("(" + command + ") >/dev/null 2>&1 && echo ok") == "ok";
}

// A file system on a loop device with `sector`-byte logical sectors, mounted while the object
// lives; `mounted()` false, with `why()`, when it could not be made.
class LoopMount {
 public:
  explicit LoopMount(std::size_t sector) {
    const std::string image = folder_.PathTo("image");
    mount_point_ = folder_.PathTo("mnt");
    if (!Succeeds("mkdir '" + mount_point_ + "' && truncate -s 64M '" + image + "'")) {
      why_ = "no image file";
      return;
    }
    device_ = OutputOf("losetup --sector-size " + std::to_string(sector) + " --find --show '" +
                       image + "' 2>/dev/null");
    if (device_.empty()) {
      why_ = "no loop device could be made (losetup needs root and the loop module)";
      return;
    }
    if (!Succeeds("mkfs.ext4 -q -F -b 4096 " + device_) ||
        !Succeeds("mount -t ext4 " + device_ + " '" + mount_point_ + "'")) {
      why_ = "no ext4 file system could be made and mounted on " + device_;
      return;
    }
    mounted_ = true;
  }
  ~LoopMount() {
    if (mounted_) Succeeds("umount '" + mount_point_ + "'");
    if (!device_.empty()) Succeeds("losetup -d " + device_);
  }

  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }
  std::string PathTo(const std::string& name) const { return mount_point_ + "/" + name; }

 private:
  TempFolder folder_;
  std::string mount_point_, device_, why_;
  bool mounted_ = false;
};

// The file offset alignment that statx reports for direct reads of `path`; 0 when none.
std::uint32_t DirectOffsetAlignment(const std::string& path) {
  struct statx info {};
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_DIOALIGN, &info) != 0 ||
      (info.stx_mask & STATX_DIOALIGN) == 0) {
    return 0;
  }
  return info.stx_dio_offset_align;
}

TEST(ProcessDataFileOnLoopDevices, EveryKeptRepairIsCountedAt512And4096ByteSectors) {
  for (std::size_t sector : {std::size_t{512}, std::size_t{4096}}) {
    SCOPED_TRACE(::testing::Message() << sector << "-byte sectors");
    LoopMount mount(sector);
    if (!mount.mounted()) GTEST_SKIP() << mount.why();
    int counted = 0, cases = 0;
    for (const testing::SectorCase& c : testing::SectorCases()) {
      SCOPED_TRACE(testing::NameOf(c));
      const std::string path = mount.PathTo("s.zrec");
      {
        TempFolder scratch;  // written there and copied, so the device has the file's bytes
        ASSERT_TRUE(Succeeds("cp '" + scratch.Write("s.zrec", testing::SectorCaseFile(c, false)) +
                             "' '" + path + "'"));
      }
      // The device's own sector, as the read-back takes it: the reads are truly direct here.
      ASSERT_EQ(DirectOffsetAlignment(path), sector);
      const FileResult result = ProcessDataFile(path, false);
      EXPECT_EQ(result, 1);
      EXPECT_EQ(testing::ReadAll(path), testing::SectorCaseFile(c, true));
      counted += result == 1 ? 1 : 0;
      ++cases;
    }
    std::cout << sector << "-byte sectors: " << counted << " of " << cases << " repairs counted\n";
  }
}

}  // namespace
}  // namespace zrecfix
