// The read-back on real devices past the page cache: loop devices with logical sectors of 512
// and 4096 bytes, an ext4 file system on each, and files of many sizes with a repair at the
// start, in the middle or in the last whole record. O_DIRECT reads there must keep the device's
// rules (offsets, counts and buffers whole sectors); a read past them is refused. And a file that
// statx says cannot be read past the cache (ext4 with data=journal) is read from the device all
// the same. Needs root and loop devices; without them the tests say so and are skipped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

#include "core/data_file.h"
#include "platform/platform.h"
#include "testing/child_process_posix.h"
#include "testing/records.h"
#include "testing/scratch_mount_linux.h"
#include "testing/sector_cases.h"
#include "testing/slow_cases.h"
#include "testing/temp_folder.h"

namespace zrecfix {
namespace {

using testing::OutputOf;
using testing::TempFolder;

bool Succeeds(const std::string& command) {
  return OutputOf("(" + command + ") >/dev/null 2>&1 && echo ok") == "ok";
}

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
    testing::ScratchMount mount(testing::ScratchKind::Ext4, sector);
    if (!mount.mounted()) GTEST_SKIP() << mount.why();
    int counted = 0, cases = 0;
    for (const testing::SectorCase& c :
         testing::SlowCases(testing::SectorCases(), testing::ReachesAPathOfItsOwn)) {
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

// Where the first byte of `path` lies on its device, in bytes; -1 when the system cannot say.
long long PhysicalStart(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  alignas(fiemap) std::uint8_t space[sizeof(fiemap) + sizeof(fiemap_extent)] = {};
  auto* map = reinterpret_cast<fiemap*>(space);
  map->fm_length = ~0ULL;
  map->fm_flags = FIEMAP_FLAG_SYNC;
  map->fm_extent_count = 1;
  const bool mapped = ::ioctl(fd, FS_IOC_FIEMAP, map) == 0 && map->fm_mapped_extents == 1;
  ::close(fd);
  return mapped ? static_cast<long long>(map->fm_extents[0].fe_physical) : -1;
}

// ext4 with data=journal takes an O_DIRECT open of a file and then serves its reads from the
// page cache; statx says so by reporting no direct-I/O alignment. The read-back must then drop
// the pages and read what the device holds: here the device is changed under the file system,
// and the cache still holds the old bytes.
TEST(UncachedReaderOnLoopDevices, AFileThatCannotBeReadDirectIsReadFromTheDeviceAllTheSame) {
  testing::ScratchMount mount(testing::ScratchKind::Ext4, 4096, "data=journal");
  if (!mount.mounted()) GTEST_SKIP() << mount.why();
  constexpr std::size_t kBytes = 4096;  // one block of the file system, so one extent
  const std::string path = mount.PathTo("j.zrec");
  {
    std::ofstream file(path, std::ios::binary);
    file << std::string(kBytes, 'A');
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::fsync(fd), 0);
  if (DirectOffsetAlignment(path) != 0) {
    ::close(fd);
    GTEST_SKIP() << "this kernel reads data=journal files past the cache";
  }
  // Written to its home on the device, out of the journal, before the device is changed.
  ASSERT_TRUE(Succeeds("fsfreeze -f '" + mount.root() + "' && fsfreeze -u '" + mount.root() + "'"));
  const long long physical = PhysicalStart(path);
  ASSERT_GE(physical, 0);
  // Through the loop device's backing file: the kernel may refuse writes to a mounted device.
  {
    const int device = ::open(mount.image().c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(device, 0);
    const std::string b(kBytes, 'B');
    EXPECT_EQ(::pwrite(device, b.data(), kBytes, physical), static_cast<ssize_t>(kBytes));
    EXPECT_EQ(::fsync(device), 0);
    ::close(device);
  }
  char cached = 0;
  ASSERT_EQ(::pread(fd, &cached, 1, 0), 1);
  ::close(fd);
  ASSERT_EQ(cached, 'A') << "the cache no longer holds the old bytes; nothing to show";

  auto reader = platform::NativeFileSystem().OpenUncachedReader(path);
  ASSERT_TRUE(reader);
  const std::size_t alignment = reader->Alignment();
  auto* buffer = static_cast<std::uint8_t*>(std::aligned_alloc(alignment, kBytes));
  std::size_t done = 0;
  EXPECT_TRUE(reader->ReadAt(0, buffer, kBytes, done));
  EXPECT_EQ(done, kBytes);
  const std::string read(reinterpret_cast<char*>(buffer), done);
  EXPECT_EQ(std::count(read.begin(), read.end(), 'B'), static_cast<std::ptrdiff_t>(kBytes))
      << "the device's bytes, not the cache's";
  std::free(buffer);
}

#ifdef ZRECFIX_FUSE_STICK
// A stick that acknowledges every write and keeps nothing, beneath each file system sticks and
// disks come with: the file system on a loop device whose backing file lies on the test's FUSE
// stick in its dropping mode, read and written with direct I/O, so that nothing between the file
// system and the stick keeps a write. Four files with damage at record 0, at record 300, in
// every record and in the last one, and a file of one damaged record (inline where the file
// system keeps small files in its metadata). No repair may count as kept: the pass ends in a
// write or read error, or counts the repair and says the read-back could not reach the stick.
// After an error, a check on the same mount counts every damaged record again, or cannot read
// the file (the pass has it dropped from the cache, so the check reads what the stick holds).
// Where the pass says the read-back could not reach the stick, the same cache stands in the
// check's way: only a remount shows what the stick holds.
TEST(ProcessDataFileOnLoopDevices, OnAStickThatKeepsNothingNoRepairCountsAsKept) {
  using testing::ScratchKind;
  enum class Seen { Error, Unconfirmed };  // what the pass must say of every file, or of small ones
  const struct Case {
    const char* name;
    ScratchKind kind;
    std::size_t sector;
    Seen large, small;
  } cases[] = {
      {"ext4, 512-byte sectors", ScratchKind::Ext4, 512, Seen::Error, Seen::Error},
      {"ext4, 4096-byte sectors", ScratchKind::Ext4, 4096, Seen::Error, Seen::Error},
      {"ext4 inline_data", ScratchKind::Ext4InlineData, 4096, Seen::Error, Seen::Unconfirmed},
      {"xfs", ScratchKind::Xfs, 4096, Seen::Error, Seen::Error},
      {"btrfs", ScratchKind::Btrfs, 4096, Seen::Error, Seen::Unconfirmed},
      {"ntfs-3g (fuseblk)", ScratchKind::Ntfs3g, 4096, Seen::Unconfirmed, Seen::Unconfirmed},
      {"exfat-fuse (fuseblk)", ScratchKind::ExfatFuse, 4096, Seen::Unconfirmed, Seen::Unconfirmed},
  };
  constexpr std::size_t kRecords = 4096;  // 64 KiB, 16 pages
  std::vector<std::vector<testing::Kind>> files(4, std::vector<testing::Kind>(kRecords));
  files[0][0] = files[1][300] = files[3][kRecords - 1] = testing::Kind::Damaged;
  std::fill(files[2].begin(), files[2].end(), testing::Kind::Damaged);
  const std::size_t small_file = files.size();
  files.push_back({testing::Kind::Damaged});
  TempFolder backing, stick_mount, mount_point;
  // Each file system and its files are made on an image before the stick stops keeping writes.
  std::vector<bool> made(std::size(cases));
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    testing::ScratchMount scratch(cases[k].kind, cases[k].sector);
    if (!scratch.mounted()) {
      std::cout << "skipped: " << cases[k].name << ": " << scratch.why() << "\n";
      continue;
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
      TempFolder scratch_files;
      ASSERT_TRUE(Succeeds("cp '" + scratch_files.Write("f", testing::MakeFile(files[i])) + "' '" +
                           scratch.PathTo(std::to_string(i) + ".zrec") + "'"));
    }
    made[k] = scratch.UnmountAndCopyImage(backing.PathTo(std::to_string(k)));
    ASSERT_TRUE(made[k]) << cases[k].name;
  }
  testing::ChildProcess stick(
      {ZRECFIX_FUSE_STICK, "--drop-writes", backing.path().string(), stick_mount.path().string()},
      {}, SIGTERM, -1, true);
  for (int wait = 0; wait < 500 && !testing::Mounted(stick_mount.path().string()); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!testing::Mounted(stick_mount.path().string()))
    GTEST_SKIP() << "the FUSE stick could not be mounted";
  int told = 0;
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.name);
    if (!made[k]) continue;
    const std::string device = OutputOf(
        "losetup --direct-io=on --sector-size " + std::to_string(c.sector) + " --find --show '" +
        stick_mount.path().string() + "/" + std::to_string(k) + "' 2>/dev/null");
    if (device.empty()) {
      std::cout << "skipped: " << c.name << ": no loop device with direct I/O over the stick\n";
      continue;
    }
    const std::string name = device.substr(device.rfind('/') + 1);
    const bool direct = OutputOf("cat /sys/block/" + name + "/loop/dio") == "1";
    if (direct && testing::MountScratch(c.kind, device, mount_point.path().string())) {
      std::string seen;
      for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string path = mount_point.path().string() + "/" + std::to_string(i) + ".zrec";
        const auto damaged = static_cast<FileResult>(
            std::count(files[i].begin(), files[i].end(), testing::Kind::Damaged));
        bool unconfirmed = false;
        const FileResult repair = ProcessDataFile(platform::NativeFileSystem(), path, false,
                                                  nullptr, nullptr, &unconfirmed);
        const Seen wanted = i == small_file ? c.small : c.large;
        if (wanted == Seen::Error) {
          EXPECT_TRUE(repair == ErrWrite || repair == ErrRead) << repair;
          const FileResult check = ProcessDataFile(path, true);
          EXPECT_TRUE(check == damaged || check == ErrRead) << check;
          seen += repair == ErrWrite ? " write error," : " read error,";
        } else {
          EXPECT_EQ(repair, damaged);
          EXPECT_TRUE(unconfirmed) << "a repair the stick never kept counted as kept";
          seen += " unconfirmed,";
        }
      }
      std::cout << c.name << ":" << seen << "\n";
      ++told;
      Succeeds("umount '" + mount_point.path().string() + "'");
    } else {
      std::cout << "skipped: " << c.name << ": could not be mounted over the stick\n";
    }
    Succeeds("losetup -d " + device);
  }
  Succeeds("fusermount3 -u -z '" + stick_mount.path().string() + "'");
  if (told == 0) GTEST_SKIP() << "no file system could be mounted over the stick";
}
#endif

}  // namespace
}  // namespace zrecfix
