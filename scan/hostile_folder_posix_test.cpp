// Entries only POSIX folders hold, or only POSIX lets a test make: links, FIFOs, sockets, names
// that are no UTF-8, entries without rights, and a folder of very many entries.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "scan/folder_scan.h"
#include "scan/report_texts.h"
#include "testing/records.h"
#include "testing/temp_folder.h"
#include "testing/unprivileged_posix.h"

namespace zrecfix {
namespace {

using testing::Kind;
using testing::MakeFile;
using testing::ReadAll;
using testing::RepairedFile;
using testing::TempFolder;

const std::string kEll(kEllipsis);

// Keeps only the lines, in the order the scan wrote them. The tests compare them unsorted, since
// on POSIX they follow the names in byte order.
std::vector<std::string> Scan(const TempFolder& folder, bool check_only) {
  MemoryReportLines lines;
  ProcessFolder(folder.FolderPath(), lines, check_only);
  return lines.lines();
}

TEST(HostileFolderPosix, LinksNamedLikeDataFilesAreNoAccessAndNeverFollowed) {
  // A stick prepared by someone else may hold a link to any file of the user's; a repair must
  // never reach it. Links are refused whatever they point to, in both modes alike.
  TempFolder outside, folder;
  // The file outside holds the same damaged records as a real data file, so a repair that followed
  // a link would visibly change it.
  const testing::Bytes content = MakeFile({Kind::Damaged, Kind::Good, Kind::Damaged});
  std::string target = outside.Write("document.txt", content);
  // The only regular file among the names, and also the target of the second link. It must be
  // repaired under its own name while the link to it is refused.
  std::string data_file = folder.Write("00006-010120-120000.zrec", content);
  std::filesystem::create_directory(outside.path() / "sub");
  struct Link {
    const char* name;
    std::string to;
  };
  const Link links[] = {
      {"00001-010120-120000.zrec", target},
      {"00002-010120-120000.zrec", "00006-010120-120000.zrec"},  // to a data file beside it
      {"00003-010120-120000.zrec", outside.PathTo("sub")},
      {"00004-010120-120000.zrec", outside.PathTo("missing")},
      {"00005-010120-120000.zrec", "00005-010120-120000.zrec"},  // a loop
  };
  for (const Link& link : links) {
    ASSERT_EQ(::symlink(link.to.c_str(), folder.PathTo(link.name).c_str()), 0) << link.name;
  }
  // The check comes first and changes nothing, so the correcting scan still finds the same 2
  // errors and one list of expected lines serves both.
  for (bool check_only : {true, false}) {
    SCOPED_TRACE(check_only ? "check" : "correct");
    std::vector<std::string> want;
    for (const Link& link : links) want.push_back(link.name + kEll + " Нет доступа");
    // The links are numbered 00001 to 00005 and this file 00006, so adding it last gives the byte
    // order of the report.
    want.push_back("00006-010120-120000.zrec" + kEll + " 2 ошибки");
    EXPECT_EQ(Scan(folder, check_only), want);
  }
  EXPECT_EQ(ReadAll(target), content);
  EXPECT_EQ(ReadAll(data_file), RepairedFile({Kind::Damaged, Kind::Good, Kind::Damaged}));
  for (const Link& link : links) {
    // The links must still be links: a repair that put a new regular file in the place of a name
    // would fail here.
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / link.name)) << link.name;
  }
  // Opening a dangling link for writing with creation allowed would make its target, so the
  // target's absence shows that this did not happen.
  EXPECT_FALSE(std::filesystem::exists(outside.path() / "missing"));
}

TEST(HostileFolderPosix, AFolderOfNothingButALinkStillFoundADataFile) {
  TempFolder outside, folder;
  std::string target = outside.Write("document.txt", MakeFile({Kind::Damaged}));
  ASSERT_EQ(::symlink(target.c_str(), folder.PathTo("00001-010120-120000.zrec").c_str()), 0);
  MemoryReportLines lines;
  // A refused link still counts as a data file found, so the user sees its line and not a report
  // of an empty folder.
  EXPECT_TRUE(ProcessFolder(folder.FolderPath(), lines, false).found);
  EXPECT_EQ(lines.lines(),
            std::vector<std::string>{"00001-010120-120000.zrec" + kEll + " Нет доступа"});
  EXPECT_EQ(ReadAll(target), MakeFile({Kind::Damaged}));
}

TEST(HostileFolderPosix, AFolderReachedThroughLinksIsScannedLikeAnyOther) {
  // The Data folder itself may be a link (the user guide suggests one), and so may any folder
  // above it: those links are the user's own.
  TempFolder top;
  std::filesystem::create_directories(top.path() / "real" / "stick" / "Data");
  std::string path =
      top.Write("real/stick/Data/00001-010120-120000.zrec", MakeFile({Kind::Damaged}));
  // "up" leads to real/stick, and "Linked" inside it leads to the Data folder next to it. The path
  // up/Data therefore crosses one link above the folder, while up/Linked crosses that one and then
  // ends in a second.
  std::filesystem::create_directory_symlink(top.path() / "real" / "stick", top.path() / "up");
  std::filesystem::create_directory_symlink(top.path() / "real" / "stick" / "Data",
                                            top.path() / "real" / "stick" / "Linked");
  const std::string through[] = {top.PathTo("up/Data") + "/", top.PathTo("up/Linked") + "/"};
  for (const std::string& folder : through) {
    SCOPED_TRACE(folder);
    // The correcting scan of the previous round repaired the file, so the damage is put back
    // before each path is tried.
    testing::WriteAll(path, MakeFile({Kind::Damaged}));
    MemoryReportLines check, correct;
    EXPECT_TRUE(ProcessFolder(folder, check, true).found);
    EXPECT_TRUE(ProcessFolder(folder, correct, false).found);
    const std::string line = "00001-010120-120000.zrec" + kEll + " 1 ошибка";
    EXPECT_EQ(check.lines(), std::vector<std::string>{line});
    EXPECT_EQ(correct.lines(), std::vector<std::string>{line});
    // Read by the real path, not through the links, to show that the repair reached the one file
    // behind both.
    EXPECT_EQ(ReadAll(path), RepairedFile({Kind::Damaged}));
  }
}

TEST(HostileFolderPosix, AFifoAndASocketAreNoAccessAndNothingHangs) {
  TempFolder folder;
  // A plain open of a FIFO for reading waits until someone opens it for writing. No one does here,
  // so a scan that opened it that way would never return.
  ASSERT_EQ(::mkfifo(folder.PathTo("00001-010120-120000.zrec").c_str(), 0666), 0);
  int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string socket_path = folder.PathTo("00002-010120-120000.zrec");
  // The address has a small fixed array for the path, and the copy below takes the closing zero as
  // well. A path exactly as long as the array is therefore already too long.
  if (socket_path.size() >= sizeof address.sun_path) GTEST_SKIP() << "temporary path too long";
  std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
  // Binding is what creates the socket's entry in the folder, under a data file's name.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(sock, 1), 0);
  for (bool check_only : {true, false}) {
    EXPECT_EQ(Scan(folder, check_only), (std::vector<std::string>{
                                             "00001-010120-120000.zrec" + kEll + " Нет доступа",
                                             "00002-010120-120000.zrec" + kEll + " Нет доступа"}));
  }
  ::close(sock);
}

TEST(HostileFolderPosix, NamesThatAreNoUtf8AreNoDataFiles) {
  TempFolder folder;
  // The byte 0xff occurs nowhere in UTF-8. The next name has continuation bytes with no lead byte,
  // and the last ends in a lead byte with nothing after it. The bad bytes stand in a different
  // part of each name: the number, the date and the extension.
  folder.Write("0000\xff-010120-120000.zrec", MakeFile({Kind::Damaged}));
  folder.Write("00001-0101\x80\x80-120000.zrec", MakeFile({Kind::Damaged}));
  folder.Write("00001-010120-120000.zre\xe9", MakeFile({Kind::Damaged}));
  // The scan is a correcting one, so a name wrongly accepted would give a line and a repair.
  EXPECT_TRUE(Scan(folder, false).empty());
  EXPECT_EQ(ReadAll(folder.PathTo("0000\xff-010120-120000.zrec")), MakeFile({Kind::Damaged}));
}

TEST(HostileFolderPosix, AFileWithoutReadRightIsNoAccess) {
  TempFolder folder;
  std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
  std::string path = folder.Write("00001-010120-120000.zrec", MakeFile({Kind::Damaged}));
  // Mode 0200 leaves the owner the right to write but nobody the right to read. Even a check must
  // then report no access.
  ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
  const std::string folder_path = folder.FolderPath();
  testing::ChildOutcome outcome = testing::RunWithoutRootRights([&] {
    MemoryReportLines check, correct;
    ProcessFolder(folder_path, check, true);
    ProcessFolder(folder_path, correct, false);
    const std::vector<std::string> want = {"00001-010120-120000.zrec" + kEll + " Нет доступа"};
    return check.lines() == want && correct.lines() == want;
  });
  if (outcome == testing::ChildOutcome::Skipped) GTEST_SKIP() << "no ordinary user to become";
  EXPECT_EQ(outcome, testing::ChildOutcome::Passed);
  // The read right is given back so that the test itself can read the file when it does not run as
  // root.
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  // The damage is still there, so the refused repair wrote nothing.
  EXPECT_EQ(ReadAll(path), MakeFile({Kind::Damaged}));
}

TEST(HostileFolderPosix, AnotherRepairHoldingTheFileKeepsThisOneOut) {
  // Openers that take flock() locks, another copy of this program among them, are seen; a plain
  // writer that takes none is not, which POSIX offers no way to prevent.
  TempFolder folder;
  std::string path = folder.Write("00001-010120-120000.zrec", MakeFile({Kind::Damaged}));
  // A flock() lock belongs to the open file description, not to the process. This separate open
  // therefore conflicts with the scan's own, although both happen in the same process.
  int other = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  EXPECT_EQ(Scan(folder, false),
            std::vector<std::string>{"00001-010120-120000.zrec" + kEll + " Нет доступа"});
  // Only the lock is released and the descriptor stays open. The next scan succeeds, which shows
  // that the lock kept it out and not the mere open.
  ASSERT_EQ(::flock(other, LOCK_UN), 0);
  EXPECT_EQ(Scan(folder, false),
            std::vector<std::string>{"00001-010120-120000.zrec" + kEll + " 1 ошибка"});
  ::close(other);
  EXPECT_EQ(ReadAll(path), RepairedFile({Kind::Damaged}));
}

TEST(HostileFolderPosix, AFolderOfAHundredThousandEntriesWithAFewDataFiles) {
  TempFolder folder;
  for (int i = 0; i < 100000; ++i) {
    // The entries are created empty, and each descriptor is closed at once, so the loop never
    // comes near the limit on open files.
    int fd = ::open(folder.PathTo("entry-" + std::to_string(i)).c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  folder.Write("00007-010120-120000.zrec", MakeFile({Kind::Damaged}));
  folder.Write("00008-010120-120000.zrec", MakeFile({Kind::Good}));
  // None of the hundred thousand other names has the form of a data file, so the report holds just
  // these two lines.
  EXPECT_EQ(Scan(folder, false), (std::vector<std::string>{
                                     "00007-010120-120000.zrec" + kEll + " 1 ошибка",
                                     "00008-010120-120000.zrec" + kEll + "ok"}));
}

}  // namespace
}  // namespace zrecfix
