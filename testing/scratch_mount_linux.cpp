/*
 * Builds a file system by running shell commands: an image file, a loop device over it, a file
 * system made on that, then the mount. Each stage needs the one before, and the first to fail
 * records its reason and stops. Teardown goes the other way, unmounting before the loop device is
 * detached.
 */
#include "testing/scratch_mount_linux.h"

#include <fstream>

#include "testing/child_process_posix.h"

namespace zrecfix::testing {
namespace {

bool Succeeds(const std::string& command) {
  // The parentheses make the redirection and the `&&` cover a compound command as a whole, so just
  // `ok` can reach the output.
  return OutputOf("(" + command + ") >/dev/null 2>&1 && echo ok") == "ok";
}

// The command strings end in a space because the arguments are appended directly.
struct KindCommands {
  const char* tool;   // what must be installed
  const char* make;   // followed by the device
  const char* mount;  // followed by the device and the mount point
  // The image's size: xfs and btrfs refuse smaller devices. Sparse, so it costs no more.
  const char* image_size = "16M";
};

KindCommands CommandsOf(ScratchKind kind) {
  switch (kind) {
    case ScratchKind::Ext4InlineData:
      return {"mkfs.ext4", "mkfs.ext4 -q -F -b 4096 -O inline_data ", "mount -t ext4 "};
    case ScratchKind::Xfs:
      return {"mkfs.xfs", "mkfs.xfs -q -f ", "mount -t xfs ", "320M"};
    case ScratchKind::Btrfs:
      return {"mkfs.btrfs", "mkfs.btrfs -q -f ", "mount -t btrfs ", "320M"};
    case ScratchKind::Ntfs3g:
      return {"ntfs-3g", "mkntfs -q -F -f ", "ntfs-3g "};
    case ScratchKind::ExfatFuse:
      // Named, not by type: a kernel with its own exFAT driver would take `mount -t exfat`.
      return {"mount.exfat-fuse", "mkfs.exfat ", "mount.exfat-fuse "};
    case ScratchKind::Ext4:
      break;
  }
  return {"mkfs.ext4", "mkfs.ext4 -q -F -b 4096 ", "mount -t ext4 ", "64M"};
}

}  // namespace

bool MountScratch(ScratchKind kind, const std::string& device, const std::string& mount_point,
                  const std::string& options) {
  const std::string with = options.empty() ? std::string() : "-o " + options + " ";
  // With options `ro`, ext4 gives `mount -t ext4 -o ro /dev/loop0 '/tmp/x/mnt'`.
  return Succeeds(CommandsOf(kind).mount + with + device + " '" + mount_point + "'");
}

bool Mounted(const std::string& mount_point) {
  std::ifstream mounts("/proc/self/mountinfo");
  // Fields in mountinfo are separated by spaces, so the spaces here keep `/tmp/a` from matching
  // `/tmp/ab`.
  const std::string wanted = " " + mount_point + " ";
  for (std::string line; std::getline(mounts, line);) {
    if (line.find(wanted) != std::string::npos) return true;
  }
  return false;
}

ScratchMount::ScratchMount(ScratchKind kind, std::size_t sector, const std::string& options) {
  const KindCommands commands = CommandsOf(kind);
  if (!Succeeds(std::string("command -v ") + commands.tool)) {
    why_ = std::string(commands.tool) + " is not installed";
    return;
  }
  image_ = folder_.PathTo("image");
  mount_point_ = folder_.PathTo("mnt");
  if (!Succeeds("mkdir '" + mount_point_ + "' && truncate -s " + commands.image_size + " '" +
                image_ + "'")) {
    why_ = "no image file";
    return;
  }
  const std::string sector_option =
      sector == 0 ? std::string() : " --sector-size " + std::to_string(sector);
  // `--show` prints the device that was picked. It is stored at once, so the destructor can detach
  // it even when making or mounting the file system fails.
  device_ = OutputOf("losetup" + sector_option + " --find --show '" + image_ + "' 2>/dev/null");
  if (device_.empty()) {
    why_ = "no loop device could be made (losetup needs root and the loop module)";
    return;
  }
  if (!Succeeds(commands.make + device_) || !MountScratch(kind, device_, mount_point_, options)) {
    why_ = std::string("no file system could be made and mounted on ") + device_ + " with " +
           commands.tool + " (for the FUSE ones: the fuse module)";
    return;
  }
  mounted_ = true;
}

bool ScratchMount::UnmountAndCopyImage(const std::string& to) {
  // Unmounting comes first because it writes out what the file system still holds. The copy is
  // made only when both this and the detach succeed.
  const bool unmounted = mounted_ && Succeeds("umount '" + mount_point_ + "'");
  mounted_ = false;
  // A FUSE daemon writes through the device's own cache: pushed to the image before the copy.
  const bool detached =
      Succeeds("blockdev --flushbufs " + device_) && Succeeds("losetup -d " + device_);
  // Cleared so that the destructor does not detach a device number that may by then serve another
  // image.
  device_.clear();
  return unmounted && detached && Succeeds("cp --sparse=always '" + image_ + "' '" + to + "'");
}

ScratchMount::~ScratchMount() {
  // `folder_`, which holds the image and the mount point, is destroyed only after this body has
  // run.
  if (mounted_) Succeeds("umount '" + mount_point_ + "'");
  if (!device_.empty()) Succeeds("losetup -d " + device_);
}

}  // namespace zrecfix::testing
