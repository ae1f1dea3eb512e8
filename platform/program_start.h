// What the Linux program learns of its own start and of the system's mounted volumes, to find
// the Data folder where Linux users keep it. Built on Linux only (CMake picks the source).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zrecfix::platform {

// The folder of the path the program was started by, ending with the path separator: the folder
// of `argv0` when it holds a separator and names the running executable (a symbolic link to it
// included), else the folder of the first entry of PATH whose `argv0` is the running executable,
// as the shell found it. Relative folders are taken from the working folder. When neither names
// the running executable: ExecutableFolder(), the resolved executable's folder.
std::string StartedFolder(const char* argv0);

// The working folder, ending with the path separator; empty when it cannot be had.
std::string WorkingFolder();

// The login name of the user running the program; empty when the system does not know it.
std::string UserName();

// The mount points that the text `mountinfo` (in the form of /proc/self/mountinfo) lists, in its
// order, with the octal escapes of blanks and other bytes (\040, \011, \012, \134) decoded. A
// line without a mount point field is passed over.
std::vector<std::string> MountPointsIn(std::string_view mountinfo);

// Whether the mount source `source` (as mountinfo names it) is a block device.
using BlockDeviceTest = std::function<bool(const std::string& source)>;

// The mount points of `mountinfo` (as MountPointsIn) whose source is a block device by
// `is_block_device`, or whose file system type is "fuseblk" (exFAT and NTFS drivers in user space
// mount so): the volumes a stick can hold. Network mounts and other FUSE mounts are left out, so
// that nobody looks into a mount that may never answer. A line without the type and source
// fields is passed over.
std::vector<std::string> DeviceMountPointsIn(std::string_view mountinfo,
                                             const BlockDeviceTest& is_block_device);

// Whether `source` is a block device node: an absolute path under /dev/ that leads to one. Any
// other source is not looked at, so the test never touches a mounted file system.
bool IsBlockDevice(const std::string& source);

// The device mount points (DeviceMountPointsIn, IsBlockDevice) that this process sees now, read
// from /proc/self/mountinfo; empty when it cannot be read.
std::vector<std::string> MountPoints();

}  // namespace zrecfix::platform
