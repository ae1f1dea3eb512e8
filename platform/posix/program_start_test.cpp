// The Linux program's start facts on the real system: the folder it was started from (also
// through a link or PATH), the working folder, the user, and the mount table.
#include "platform/program_start.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "testing/temp_folder.h"

namespace zrecfix::platform {
namespace {

using testing::TempFolder;

// The fifth line holds three escapes that must stay as written: \x has no octal digit, \777 is 511
// and does not fit a byte, and \04 has one digit too few. The line with four fields and the blank
// line run out before the mount point and add nothing; the last line counts although no newline
// ends it.
TEST(MountPointsIn, DecodesTheMountPointField) {
  const std::string mountinfo =
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "41 22 8:17 / /media/ivan/STICK rw,nosuid,nodev shared:30 - vfat /dev/sdb1 rw\n"
      "42 22 8:33 / /media/ivan/\\320\\234\\320\\276\\321\\217\\040stick rw - vfat /dev/sdc1 rw\n"
      "43 22 8:49 / /run/media/ivan/a\\011b\\012c\\134d rw - exfat /dev/sdd1 rw\n"
      "44 22 8:65 / /mnt/\\x\\777\\04 rw - ext4 /dev/sde1 rw\n"
      "45 22 0:5 /\n"
      "\n"
      "46 22 8:81 / /last rw - ext4 /dev/sdf1 rw";
  // The decoded bytes follow from the octal digits: \040 is 4*8 = 32, a blank; \011 is 9, a tab;
  // \134 is 64 + 24 + 4 = 92, a backslash.
  EXPECT_EQ(MountPointsIn(mountinfo),
            (std::vector<std::string>{"/", "/media/ivan/STICK", "/media/ivan/Моя stick",
                                      "/run/media/ivan/a\tb\nc\\d", "/mnt/\\x\\777\\04", "/last"}));
  EXPECT_EQ(MountPointsIn(""), std::vector<std::string>{});
}

// The last two lines are cut short on purpose. "short" has its dash at field 7 of 8, so no type or
// source follows; "no-dash" lets the search run off the end of its fields. Both must be skipped
// without reading past the vector. EXFAT is kept by its type alone, as its source is no device
// path.
TEST(DeviceMountPointsIn, KeepsOnlyVolumesOnADevice) {
  // One line per kind of mount a user meets under the media folders, in mountinfo's own form.
  const std::string mountinfo =
      "28 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
      "41 28 8:17 / /media/ivan/STICK rw,nosuid shared:30 master:2 - vfat /dev/sdb1 rw\n"
      "42 28 0:52 / /media/ivan/NTFS rw,nosuid - fuseblk /dev/sdc1 rw,user_id=0\n"
      "43 28 0:53 / /media/ivan/EXFAT rw,nosuid - fuseblk exfat\\040stick rw\n"
      "44 28 0:54 / /media/ivan/box rw,nosuid - fuse.sshfs ivan@box:/srv rw\n"
      "45 28 0:55 / /media/ivan/nfs rw - nfs4 server:/export rw,vers=4.2\n"
      "46 28 0:56 / /media/ivan/smb rw - cifs //server/share rw\n"
      "47 28 0:57 / /media/ivan/ram rw - tmpfs tmpfs rw\n"
      "48 28 0:58 / /media/ivan/dead rw - fuse /dev/fuse rw\n"
      "49 28 7:0 / /media/ivan/image rw - iso9660 /dev/loop0 ro\n"
      "50 28 8:33 / /media/ivan/My\\040disk rw - ext4 /dev/disk/by-label/My\\040disk rw\n"
      "51 28 8:49 / /media/ivan/short rw shared:4 -\n"
      "52 28 8:49 / /media/ivan/no-dash rw shared:4 ext4 /dev/sdd1 rw\n";
  // The sources that are block devices on this made-up system.
  const std::vector<std::string> devices = {"/dev/vda", "/dev/sdb1", "/dev/sdc1", "/dev/loop0",
                                            "/dev/disk/by-label/My disk"};
  // Gets the source already unescaped: "My disk" is found in the list because \040 became a blank
  // before the call.
  const auto is_block_device = [&](const std::string& source) {
    return std::find(devices.begin(), devices.end(), source) != devices.end();
  };
  EXPECT_EQ(
      DeviceMountPointsIn(mountinfo, is_block_device),
      (std::vector<std::string>{"/", "/media/ivan/STICK", "/media/ivan/NTFS", "/media/ivan/EXFAT",
                                "/media/ivan/image", "/media/ivan/My disk"}));
  EXPECT_EQ(DeviceMountPointsIn("", is_block_device), std::vector<std::string>{});
}

TEST(IsBlockDevice, LooksOnlyUnderDev) {
  // /dev/null passes the prefix test and fails on its kind, being a character device; "/dev" lacks
  // the slash the prefix needs.
  for (const char* source : {"/dev/null", "/dev", "tmpfs", "server:/export", "", "/", "sda"}) {
    EXPECT_FALSE(IsBlockDevice(source)) << source;
  }
}

// A field of findmnt's raw output with its escapes "\xHH" turned back into bytes.
std::string FindmntUnescaped(const std::string& field) {
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // Both hex digits must lie inside the field, hence i + 3 < size: in "a\x20" the backslash is
    // at 1 and 4 < 5 holds. The step of 3 and the loop's own increment then pass all four
    // characters.
    if (field.compare(i, 2, "\\x") == 0 && i + 3 < field.size()) {
      text += static_cast<char>(std::stoi(field.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      text += field[i];
    }
  }
  return text;
}

// findmnt (util-linux) reads the same table its own way; its device test is the C++ library's.
TEST(MountPoints, AreTheMountsOnADeviceThatFindmntLists) {
  // --nofsroot keeps findmnt from adding "[/dir]" to the source of a bind mount or subvolume,
  // which would make the device path unusable for the test below.
  std::FILE* findmnt = ::popen("findmnt -rn --nofsroot -o TARGET,FSTYPE,SOURCE", "r");
  ASSERT_NE(findmnt, nullptr);
  std::vector<std::string> expected;
  char line[4096];
  while (std::fgets(line, sizeof line, findmnt) != nullptr) {
    std::istringstream fields(line);
    std::string target, type, source;
    // Splitting at blanks works because raw output escapes those inside a field, so unescaping has
    // to wait until after the split.
    fields >> target >> type >> source;
    target = FindmntUnescaped(target);
    source = FindmntUnescaped(source);
    std::error_code error;
    // The overload with an error code gives false for a source that cannot be examined, where the
    // other one would throw.
    if (type == "fuseblk" || (source.rfind("/dev/", 0) == 0 &&
                              std::filesystem::is_block_file(testing::PathOf(source), error))) {
      expected.push_back(target);
    }
  }
  // popen succeeds even when the shell finds no findmnt; the exit status is what shows that,
  // before an empty list is compared.
  ASSERT_EQ(::pclose(findmnt), 0);
  std::vector<std::string> mount_points = MountPoints();
  // Both sides are sorted as the two may list in different orders; a folder mounted over twice
  // still has to appear twice in each.
  std::sort(mount_points.begin(), mount_points.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(mount_points, expected);
}

// The test program itself stands for the running program.
std::string RunningExecutable() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// Sets up two programs named "prog": a link to this test's own executable, and an unrelated
// script. StartedFolder has to tell them apart by device and inode, since the names are equal. The
// tests change PATH for the whole process, so it is saved before and put back after each one.
class StartedFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    // Copied, because a later setenv may invalidate the pointer getenv gave.
    saved_path_ = path != nullptr ? path : "";
    std::filesystem::create_directory(beside_.path() / "Флешка с данными");
    link_folder_ = beside_.PathTo("Флешка с данными") + "/";
    std::filesystem::create_symlink(RunningExecutable(), testing::PathOf(link_folder_ + "prog"));
    // Another program of the same name, earlier on PATH.
    std::filesystem::create_directory(other_.path() / "bin");
    other_.Write("bin/prog", {'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n'});
    std::filesystem::permissions(other_.path() / "bin/prog", std::filesystem::perms::owner_all);
  }
  void TearDown() override { ::setenv("PATH", saved_path_.c_str(), 1); }

  TempFolder beside_, other_;
  std::string link_folder_;
  std::string saved_path_;
};

TEST_F(StartedFolderTest, IsTheFolderOfTheLinkItWasStartedBy) {
  // The link's folder is expected, not that of the file it points to: the identity test follows
  // the link, but the result is cut from argv0 as typed.
  EXPECT_EQ(StartedFolder((link_folder_ + "prog").c_str()), link_folder_);
  // Relative to the working folder, as "../stick/prog" is typed in a shell.
  const std::string relative = testing::Utf8(
      testing::PathOf(link_folder_ + "prog").lexically_relative(std::filesystem::current_path()));
  const std::size_t slash = relative.rfind('/');
  ASSERT_NE(slash, std::string::npos);
  // The working folder is put in front without tidying, so ".." parts stay: from /a/b/,
  // "../stick/prog" gives "/a/b/../stick/".
  EXPECT_EQ(StartedFolder(relative.c_str()), WorkingFolder() + relative.substr(0, slash + 1));
}

TEST_F(StartedFolderTest, IsThePathEntryThatFoundIt) {
  // The search must pass a wrong program, a missing folder and an empty entry, which means the
  // working folder, before it reaches the link. The last entry already ends with a slash and must
  // not get a second one.
  const std::string search = other_.PathTo("bin") + ":/no/such/folder::" + link_folder_;
  ::setenv("PATH", search.c_str(), 1);
  EXPECT_EQ(StartedFolder("prog"), link_folder_);
}

TEST_F(StartedFolderTest, IsTheExecutablesFolderOtherwise) {
  ::setenv("PATH", other_.PathTo("bin").c_str(), 1);
  const std::string resolved = ExecutableFolder();
  ASSERT_FALSE(resolved.empty());
  // Each case ends in the fall-back by its own way: a name with a slash is tested directly and
  // never looked up on PATH, a bare one goes through PATH, and an empty one skips both.
  const struct {
    const char* name;
    std::string argv0;
  } cases[] = {
      {"another program by its path", other_.PathTo("bin/prog")},
      {"another program on PATH", "prog"},
      {"a name on no PATH entry", "no-such-program"},
      {"a missing path", beside_.PathTo("missing/prog")},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StartedFolder(c.argv0.c_str()), resolved);
  }
  // A null argv0 is taken as an empty name.
  EXPECT_EQ(StartedFolder(nullptr), resolved);
}

TEST(WorkingFolder, IsTheCurrentFolderWithASeparator) {
  const std::string folder = WorkingFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // Compares which folder is reached, not the text, so the added slash does not matter.
  EXPECT_TRUE(
      std::filesystem::equivalent(testing::PathOf(folder), std::filesystem::current_path()));
}

TEST(UserName, IsWhatIdSays) {
  std::FILE* id = ::popen("id -un", "r");
  ASSERT_NE(id, nullptr);
  char name[256] = {};
  // The result is kept so that the pipe is closed before an assertion can leave the test.
  const bool read = std::fgets(name, sizeof name, id) != nullptr;
  ::pclose(id);
  ASSERT_TRUE(read);
  std::string expected = name;
  while (!expected.empty() && expected.back() == '\n') expected.pop_back();
  // id -un names the effective user while UserName asks for the real one, so the two agree when
  // the test runs without a changed user ID.
  EXPECT_EQ(UserName(), expected);
}

}  // namespace
}  // namespace zrecfix::platform
