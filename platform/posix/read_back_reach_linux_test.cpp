// Whether a read-back can reach the device, told on real file systems the test mounts (root,
// loop devices and each file system's tools; skipped with the reason where one is missing), and the
// reading of the mount table's lines.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/posix/read_back_reach.h"
#include "testing/scratch_mount_linux.h"
#include "testing/slow_cases.h"
#include "testing/temp_folder.h"

namespace zrecfix::platform {
namespace {

using testing::ScratchKind;
using testing::ScratchMount;

TEST(MountTypeOf, TakesTheTypeAfterTheOptionalFieldsOfTheDevicesLine) {
  struct Case {
    const char* line;
    unsigned major, minor;
    const char* type;
  } const cases[] = {
      {"46 28 7:0 / /mnt rw,relatime - fuseblk /dev/loop0 rw,user_id=0", 7, 0, "fuseblk"},
      // Optional fields (shared:N, master:N) stand before the "-".
      {"36 35 8:17 / /media/u/S rw shared:1 master:2 - vfat /dev/sdb1 rw", 8, 17, "vfat"},
      {"46 28 7:0 / /mnt rw,relatime - fuseblk /dev/loop0 rw", 7, 1, ""},   // another device
      {"46 28 17:0 / /mnt rw,relatime - fuseblk /dev/loop0 rw", 7, 0, ""},  // not a prefix
      {"46 28 7:0 / /mnt rw,relatime fuseblk /dev/loop0 rw", 7, 0, ""},     // no "-" at all
      {"", 0, 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(posix::MountTypeOf(c.line, c.major, c.minor), c.type) << c.line;
  }
}

// What File::ReadBackReachesDevice says of a file of `bytes` written on `mount`.
bool ReachesOn(const ScratchMount& mount, std::size_t bytes) {
  const std::string path = mount.PathTo("f.zrec");
  testing::WriteAll(path, testing::Bytes(bytes, 0x5a));
  std::unique_ptr<File> file = NativeFileSystem().OpenFile(path, FileAccess::ReadWrite);
  EXPECT_TRUE(file) << path;
  // Asked after a flush, as the pass asks: btrfs decides where a small file's data goes only as
  // it writes the file out.
  return file && file->Flush() && file->ReadBackReachesDevice();
}

TEST(ReadBackReachesDevice, NotOnAFuseBlockFileSystemNorForInlineDataButOnTheDevicesBlocks) {
  ZRECFIX_SLOW_TEST_IN_PLAIN_BUILDS_ONLY();
  struct Case {
    const char* name;
    ScratchKind kind;
    std::size_t bytes;
    bool reaches;
  } const cases[] = {
      {"plain ext4, 17 bytes", ScratchKind::Ext4, 17, true},
      {"plain ext4, 64 KiB", ScratchKind::Ext4, 65536, true},
      {"ext4 inline_data, 17 bytes (in the inode)", ScratchKind::Ext4InlineData, 17, false},
      {"ext4 inline_data, 64 KiB (in blocks)", ScratchKind::Ext4InlineData, 65536, true},
      {"xfs, 17 bytes", ScratchKind::Xfs, 17, true},
      {"btrfs, 17 bytes (inline in its metadata)", ScratchKind::Btrfs, 17, false},
      {"btrfs, 64 KiB (in blocks)", ScratchKind::Btrfs, 65536, true},
      {"ntfs-3g (fuseblk), 17 bytes", ScratchKind::Ntfs3g, 17, false},
      {"ntfs-3g (fuseblk), 64 KiB", ScratchKind::Ntfs3g, 65536, false},
      {"exfat-fuse (fuseblk), 17 bytes", ScratchKind::ExfatFuse, 17, false},
      {"exfat-fuse (fuseblk), 64 KiB", ScratchKind::ExfatFuse, 65536, false},
  };
  int told = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchMount mount(c.kind);
    if (!mount.mounted()) {
      std::cout << "skipped: " << c.name << ": " << mount.why() << "\n";
      continue;
    }
    EXPECT_EQ(ReachesOn(mount, c.bytes), c.reaches);
    ++told;
  }
  if (told == 0) GTEST_SKIP() << "no file system could be mounted here";
}

}  // namespace
}  // namespace zrecfix::platform
