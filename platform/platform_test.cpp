// The native file system, on real files in a temporary folder.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>

#include "testing/temp_folder.h"

namespace zrecfix::platform {
namespace {

using zrecfix::testing::Bytes;
using zrecfix::testing::ReadAll;
using zrecfix::testing::TempFolder;

std::vector<std::string> ListAll(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> names;
  auto listing = NativeFileSystem().ListFolder(folder, pattern).listing;
  if (!listing) return names;
  std::string name;
  while (listing->Next(name) == ListStep::Entry) names.push_back(name);
  return names;
}

TEST(NativeFileSystem, ReadsAndWritesAtPositions) {
  TempFolder folder;
  std::string path = folder.Write("f.bin", Bytes{1, 2, 3, 4, 5, 6, 7, 8});
  auto file = NativeFileSystem().OpenFile(path, FileAccess::ReadWrite);
  ASSERT_TRUE(file);
  std::uint64_t size = 0;
  ASSERT_TRUE(file->Size(size));
  EXPECT_EQ(size, 8u);

  std::uint8_t buffer[8] = {};
  std::size_t done = 0;
  ASSERT_TRUE(file->ReadAt(5, buffer, 8, done));
  EXPECT_EQ(done, 3u);  // short only at the end of the file
  EXPECT_EQ(buffer[0], 6);
  ASSERT_TRUE(file->ReadAt(8, buffer, 8, done));
  EXPECT_EQ(done, 0u);

  const std::uint8_t patch[2] = {0xAA, 0xBB};
  ASSERT_TRUE(file->WriteAt(2, patch, 2, done));
  EXPECT_EQ(done, 2u);
  EXPECT_TRUE(file->Flush());
  EXPECT_TRUE(file->Close());
  EXPECT_EQ(ReadAll(path), (Bytes{1, 2, 0xAA, 0xBB, 5, 6, 7, 8}));
}

TEST(NativeFileSystem, ReadOnlyOpenRefusesWrites) {
  TempFolder folder;
  std::string path = folder.Write("f.bin", Bytes{1, 2});
  auto file = NativeFileSystem().OpenFile(path, FileAccess::ReadOnly);
  ASSERT_TRUE(file);
  const std::uint8_t patch[1] = {9};
  std::size_t done = 0;
  EXPECT_FALSE(file->WriteAt(0, patch, 1, done));
  file->Close();
  EXPECT_EQ(ReadAll(path), (Bytes{1, 2}));
}

TEST(NativeFileSystem, AnUncachedReaderBesideTheWriterReadsWhatWasFlushed) {
  TempFolder folder;
  // Not a whole number of sectors: the last read is short, at the end of the file.
  Bytes content(5000);
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<std::uint8_t>(i * 7);
  const std::string path = folder.Write("f.bin", content);
  auto file = NativeFileSystem().OpenFile(path, FileAccess::ReadWrite);
  ASSERT_TRUE(file);
  const std::uint8_t patch[3] = {0xAA, 0xBB, 0xCC};
  std::size_t done = 0;
  ASSERT_TRUE(file->WriteAt(4095, patch, 3, done));
  ASSERT_TRUE(file->Flush());
  content[4095] = 0xAA, content[4096] = 0xBB, content[4097] = 0xCC;

  auto reader = NativeFileSystem().OpenUncachedReader(path);
  ASSERT_TRUE(reader);
  const std::size_t alignment = reader->Alignment();
  ASSERT_GE(alignment, 512u);
  ASSERT_EQ(alignment & (alignment - 1), 0u);
  auto* buffer =
      static_cast<std::uint8_t*>(::operator new[](2 * alignment, std::align_val_t(alignment)));
  const bool read = reader->ReadAt(0, buffer, 2 * alignment, done);
  const Bytes got(buffer, buffer + done);
  ::operator delete[](buffer, std::align_val_t(alignment));
  EXPECT_TRUE(read);
  EXPECT_EQ(got, content);
  EXPECT_FALSE(NativeFileSystem().OpenUncachedReader(folder.PathTo("missing")));
  EXPECT_FALSE(NativeFileSystem().OpenUncachedReader(folder.FolderPath()));
}

TEST(NativeFileSystem, OpensOnlyExistingRegularFiles) {
  TempFolder folder;
  std::filesystem::create_directory(folder.path() / "sub");
  for (FileAccess access : {FileAccess::ReadOnly, FileAccess::ReadWrite}) {
    EXPECT_FALSE(NativeFileSystem().OpenFile(folder.PathTo("missing"), access));
    EXPECT_FALSE(NativeFileSystem().OpenFile(folder.PathTo("sub"), access));
  }
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));  // never created
}

TEST(NativeFileSystem, ListsMatchingEntriesOfEveryKind) {
  TempFolder folder;
  folder.Write("00002-010120-120000.zrec", {});
  folder.Write("00001-010120-120000.ZREC", {});
  folder.Write("other.txt", {});
  folder.Write("0001-010120-120000.zrec", {});
  std::filesystem::create_directory(folder.path() / "00003-010120-120000.zrec");
  std::vector<std::string> names = ListAll(folder.FolderPath(), "?????-??????-??????.zrec");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"00001-010120-120000.ZREC", "00002-010120-120000.zrec",
                                             "00003-010120-120000.zrec"}));
}

TEST(NativeFileSystem, ListingAMissingFolderDoesNotStart) {
  TempFolder folder;
  ListingStart missing =
      NativeFileSystem().ListFolder(folder.PathTo("missing") + PathSeparator(), "*");
  EXPECT_EQ(missing.start, ListStart::Failed);
  EXPECT_FALSE(missing.listing);
}

TEST(NativeFileSystem, KeepsNamesOutsideAscii) {
  TempFolder folder;
  const std::string name = "\xd0\x94\xd0\xb0\xd0\xbd\xd0\xbd\xd1\x8b";  // "Данны" in UTF-8
  folder.Write(name, {});
  EXPECT_EQ(ListAll(folder.FolderPath(), "*"), std::vector<std::string>{name});
}

TEST(NativeFileSystem, TellsFoldersFromFiles) {
  TempFolder folder;
  folder.Write("file", {});
  std::filesystem::create_directory(folder.path() / "sub");
  EXPECT_TRUE(NativeFileSystem().IsFolder(folder.PathTo("sub")));
  EXPECT_TRUE(NativeFileSystem().IsFolder(folder.PathTo("sub") + PathSeparator()));
  EXPECT_FALSE(NativeFileSystem().IsFolder(folder.PathTo("file")));
  EXPECT_FALSE(NativeFileSystem().IsFolder(folder.PathTo("file") + PathSeparator()));
  EXPECT_FALSE(NativeFileSystem().IsFolder(folder.PathTo("missing")));
}

TEST(NativeFileSystem, KnowsTheExecutablesFolder) {
  std::string folder = ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), PathSeparator());
  EXPECT_TRUE(NativeFileSystem().IsFolder(folder));
  EXPECT_TRUE(NativeFileSystem().IsFolder(LongPathForm(folder)));
}

}  // namespace
}  // namespace zrecfix::platform
