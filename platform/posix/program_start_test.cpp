// The Linux program's start facts on the real system: the folder it was started from (also
// through a link or PATH), the working folder, the user, and the mount table.
#include "platform/program_start.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "testing/temp_folder.h"

namespace zrecfix::platform {
namespace {

using testing::TempFolder;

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
  EXPECT_EQ(MountPointsIn(mountinfo),
            (std::vector<std::string>{"/", "/media/ivan/STICK", "/media/ivan/Моя stick",
                                      "/run/media/ivan/a\tb\nc\\d", "/mnt/\\x\\777\\04", "/last"}));
  EXPECT_EQ(MountPointsIn(""), std::vector<std::string>{});
}

TEST(MountPoints, ListsTheRootOfThisSystem) {
  const std::vector<std::string> mount_points = MountPoints();
  EXPECT_NE(std::find(mount_points.begin(), mount_points.end(), "/"), mount_points.end());
}

// The test program itself stands for the running program.
std::string RunningExecutable() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

class StartedFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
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
  EXPECT_EQ(StartedFolder((link_folder_ + "prog").c_str()), link_folder_);
  // Relative to the working folder, as "../stick/prog" is typed in a shell.
  const std::string relative = testing::Utf8(
      testing::PathOf(link_folder_ + "prog").lexically_relative(std::filesystem::current_path()));
  const std::size_t slash = relative.rfind('/');
  ASSERT_NE(slash, std::string::npos);
  EXPECT_EQ(StartedFolder(relative.c_str()), WorkingFolder() + relative.substr(0, slash + 1));
}

TEST_F(StartedFolderTest, IsThePathEntryThatFoundIt) {
  const std::string search = other_.PathTo("bin") + ":/no/such/folder::" + link_folder_;
  ::setenv("PATH", search.c_str(), 1);
  EXPECT_EQ(StartedFolder("prog"), link_folder_);
}

TEST_F(StartedFolderTest, IsTheExecutablesFolderOtherwise) {
  ::setenv("PATH", other_.PathTo("bin").c_str(), 1);
  const std::string resolved = ExecutableFolder();
  ASSERT_FALSE(resolved.empty());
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
  EXPECT_EQ(StartedFolder(nullptr), resolved);
}

TEST(WorkingFolder, IsTheCurrentFolderWithASeparator) {
  const std::string folder = WorkingFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(
      std::filesystem::equivalent(testing::PathOf(folder), std::filesystem::current_path()));
}

TEST(UserName, IsWhatIdSays) {
  std::FILE* id = ::popen("id -un", "r");
  ASSERT_NE(id, nullptr);
  char name[256] = {};
  const bool read = std::fgets(name, sizeof name, id) != nullptr;
  ::pclose(id);
  ASSERT_TRUE(read);
  std::string expected = name;
  while (!expected.empty() && expected.back() == '\n') expected.pop_back();
  EXPECT_EQ(UserName(), expected);
}

}  // namespace
}  // namespace zrecfix::platform
