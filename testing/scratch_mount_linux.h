// A small file system of a chosen kind on a loop device over an image file in a temporary folder,
// mounted while the object lives: for tests of what a real file system does under the program.
// Needs root, loop devices and the kind's own tools; without them `mounted()` is false and
// `why()` says what was missing, for the test to skip with.
#pragma once

#include <cstddef>
#include <string>

#include "testing/temp_folder.h"

namespace zrecfix::testing {

enum class ScratchKind {
  Ext4,            // plain ext4: file data in blocks of the device
  Ext4InlineData,  // ext4 made with -O inline_data: a small file's data sits in its inode
  Xfs,             // xfs: file data in blocks of the device
  Btrfs,           // btrfs: a small file's data sits inline in its metadata
  Ntfs3g,          // NTFS through ntfs-3g, a FUSE block file system (fuseblk)
  ExfatFuse,       // exFAT through exfat-fuse, a FUSE block file system (fuseblk)
};

// Mounts a file system of `kind`, already made, from `device` at `mount_point`, with the mount
// options `options` unless empty; true on success.
bool MountScratch(ScratchKind kind, const std::string& device, const std::string& mount_point,
                  const std::string& options = "");

// Whether something is mounted at `mount_point` (a path as the mount table has it).
bool Mounted(const std::string& mount_point);

class ScratchMount {
 public:
  // `sector`: the loop device's logical sector size in bytes; 0 for losetup's own. `options`:
  // the mount options, unless empty.
  explicit ScratchMount(ScratchKind kind, std::size_t sector = 0, const std::string& options = "");
  ~ScratchMount();
  ScratchMount(const ScratchMount&) = delete;
  ScratchMount& operator=(const ScratchMount&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }
  // The mount point, without a trailing separator.
  const std::string& root() const { return mount_point_; }
  std::string PathTo(const std::string& name) const { return mount_point_ + "/" + name; }
  // The file the loop device keeps its blocks in.
  const std::string& image() const { return image_; }

  // Unmounts the file system and copies its image, as the device now holds it, to `to`; true on
  // success. The object is unmounted afterwards.
  bool UnmountAndCopyImage(const std::string& to);

 private:
  TempFolder folder_;
  std::string image_, mount_point_, device_, why_;
  bool mounted_ = false;
};

}  // namespace zrecfix::testing
