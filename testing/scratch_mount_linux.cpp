#include "testing/scratch_mount_linux.h"

#include "testing/child_process_posix.h"

namespace zrecfix::testing {
namespace {

bool Succeeds(const std::string& command) {
  return OutputOf("(" + command + ") >/dev/null 2>&1 && echo ok") == "ok";
}

struct KindCommands {
  const char* tool;   // what must be installed
  const char* make;   // followed by the device
  const char* mount;  // followed by the device and the mount point
};

KindCommands CommandsOf(ScratchKind kind) {
  switch (kind) {
    case ScratchKind::Ext4InlineData:
      return {"mkfs.ext4", "mkfs.ext4 -q -F -O inline_data ", "mount -t ext4 "};
    case ScratchKind::Ntfs3g:
      return {"ntfs-3g", "mkntfs -q -F -f ", "ntfs-3g "};
    case ScratchKind::Ext4:
      break;
  }
  return {"mkfs.ext4", "mkfs.ext4 -q -F ", "mount -t ext4 "};
}

}  // namespace

ScratchMount::ScratchMount(ScratchKind kind) {
  const KindCommands commands = CommandsOf(kind);
  if (!Succeeds(std::string("command -v ") + commands.tool)) {
    why_ = std::string(commands.tool) + " is not installed";
    return;
  }
  const std::string image = folder_.PathTo("image");
  mount_point_ = folder_.PathTo("mnt");
  if (!Succeeds("mkdir '" + mount_point_ + "' && truncate -s 16M '" + image + "'")) {
    why_ = "no image file";
    return;
  }
  device_ = OutputOf("losetup --find --show '" + image + "' 2>/dev/null");
  if (device_.empty()) {
    why_ = "no loop device could be made (losetup needs root and the loop module)";
    return;
  }
  if (!Succeeds(commands.make + device_) ||
      !Succeeds(commands.mount + device_ + " '" + mount_point_ + "'")) {
    why_ = std::string("no file system could be made and mounted on ") + device_ + " with " +
           commands.tool + " (for ntfs-3g: the fuse module)";
    return;
  }
  mounted_ = true;
}

ScratchMount::~ScratchMount() {
  if (mounted_) Succeeds("umount '" + mount_point_ + "'");
  if (!device_.empty()) Succeeds("losetup -d " + device_);
}

}  // namespace zrecfix::testing
