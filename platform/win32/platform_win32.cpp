#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/file_entry.h"
#include "platform/win32/file_entry_calls.h"
#include "platform/win32/uncached_read_seam.h"
#include "platform/win32/wide_text.h"

namespace zrecfix::platform {

ReadFileCall uncached_read_file = &::ReadFile;

namespace {

OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(offset);
  where.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return where;
}

// Reads up to `count` bytes at `offset` through `handle`, at most 1 GiB a call; `done` counts what
// came. False when a read failed other than at the end of the file.
bool ReadHandleAt(HANDLE handle, std::uint64_t offset, std::uint8_t* buffer, std::size_t count,
                  std::size_t& done) {
  done = 0;
  while (done < count) {
    OVERLAPPED where = At(offset + done);
    DWORD got = 0;
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
    if (!file_entry_calls.read_file(handle, buffer + done, want, &got, &where)) {
      return ::GetLastError() == ERROR_HANDLE_EOF;
    }
    if (got == 0) break;  // end of file
    done += got;
  }
  return true;
}

bool IdentifyHandle(HANDLE handle, FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(handle, &info)) return false;
  identity = {info.dwVolumeSerialNumber,
              (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  return true;
}

class Win32File final : public File {
 public:
  explicit Win32File(HANDLE handle) : handle_(handle) {}
  ~Win32File() override { Close(); }

  bool Size(std::uint64_t& size) override {
    LARGE_INTEGER bytes;
    if (!::GetFileSizeEx(handle_, &bytes)) return false;
    size = static_cast<std::uint64_t>(bytes.QuadPart);
    return true;
  }

  bool ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t count,
              std::size_t& done) override {
    return ReadHandleAt(handle_, offset, buffer, count, done);
  }

  bool WriteAt(std::uint64_t offset, const std::uint8_t* data, std::size_t count,
               std::size_t& done) override {
    done = 0;
    while (done < count) {
      OVERLAPPED where = At(offset + done);
      DWORD put = 0;
      DWORD want = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
      if (!::WriteFile(handle_, data + done, want, &put, &where) || put == 0) return false;
      done += put;
    }
    return true;
  }

  // The cache manager writes behind on its own; Windows has no call to hurry one range along.
  void StartWriteBack(std::uint64_t, std::size_t) override {}

  bool Flush() override { return ::FlushFileBuffers(handle_) != 0; }

  bool Identify(FileIdentity& identity) override { return IdentifyHandle(handle_, identity); }

  // Windows has no call that drops one file's range from the cache manager: what it caches of a
  // file goes when the last handle to it is closed and memory is wanted, and all of a volume's
  // when the volume is dismounted: a stick pulled out and plugged in again is read afresh.
  void ForgetCached() override {}

  // Can reach, as the default says: the file systems Windows mounts sticks and disks with (FAT,
  // exFAT, NTFS) are drivers in the kernel, and a handle opened with FILE_FLAG_NO_BUFFERING has
  // the driver ask the device itself, with no process and no second cache of the device in
  // between, as a file system run by a process on Linux has.
  bool ReadBackReachesDevice() override { return true; }

  bool Close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return true;
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return ::CloseHandle(handle) != 0;
  }

 private:
  HANDLE handle_;
};

// Offsets and sizes of unbuffered reads are multiples of the volume's sector, and 4096 is a
// multiple of every sector size in use. FILE_STORAGE_INFO would tell the device's own, but only
// from Windows 8 on; the sector size of the volume is known on every version this runs on.
constexpr std::size_t kSafeSectorAlignment = 4096;

std::size_t SectorAlignment(const std::wstring& path) {
  std::vector<wchar_t> volume(path.size() + 2);
  DWORD sectors_per_cluster = 0, bytes_per_sector = 0, free_clusters = 0, clusters = 0;
  if (!::GetVolumePathNameW(path.c_str(), volume.data(), static_cast<DWORD>(volume.size())) ||
      !::GetDiskFreeSpaceW(volume.data(), &sectors_per_cluster, &bytes_per_sector, &free_clusters,
                           &clusters)) {
    return kSafeSectorAlignment;
  }
  return std::max<std::size_t>(kSafeSectorAlignment, bytes_per_sector);
}

// FILE_FLAG_NO_BUFFERING reads come from the device, past the cache manager. Windows refuses
// (ERROR_INVALID_PARAMETER) any read on such a handle whose offset, byte count or buffer address
// is not a whole number of sectors; at the end of the file a read comes back short, and the rest
// is never asked for, since that would be a read at an unaligned offset.
class Win32UncachedReader final : public UncachedReader {
 public:
  Win32UncachedReader(HANDLE handle, std::size_t alignment)
      : handle_(handle), alignment_(alignment) {}
  ~Win32UncachedReader() override { ::CloseHandle(handle_); }

  std::size_t Alignment() const override { return alignment_; }

  // The caller's offset and count are whole sectors; so is the 1 GiB cap on one call.
  bool ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t count,
              std::size_t& done) override {
    done = 0;
    while (done < count) {
      OVERLAPPED where = At(offset + done);
      DWORD got = 0;
      DWORD want = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
      if (!uncached_read_file(handle_, buffer + done, want, &got, &where)) {
        return ::GetLastError() == ERROR_HANDLE_EOF;
      }
      done += got;
      if (got == 0 || got % alignment_ != 0) break;  // the end of the file
    }
    return true;
  }

  bool Identify(FileIdentity& identity) override { return IdentifyHandle(handle_, identity); }

 private:
  HANDLE handle_;
  std::size_t alignment_;
};

class Win32Listing final : public FolderListing {
 public:
  Win32Listing(HANDLE find, const WIN32_FIND_DATAW& first) : find_(find), current_(first) {}
  ~Win32Listing() override { ::FindClose(find_); }

  ListStep Next(std::string& name) override {
    for (;;) {
      if (!have_current_ && !file_entry_calls.find_next(find_, &current_)) {
        return ::GetLastError() == ERROR_NO_MORE_FILES ? ListStep::End : ListStep::Failed;
      }
      have_current_ = false;
      std::wstring_view found = current_.cFileName;
      if (found == L"." || found == L"..") continue;  // the folder itself and its parent
      name = Narrow(found);
      return ListStep::Entry;
    }
  }

 private:
  HANDLE find_;
  WIN32_FIND_DATAW current_;
  bool have_current_ = true;  // FindFirstFileW already brought the first entry
};

class Win32FileSystem final : public FileSystem {
 public:
  std::unique_ptr<File> OpenFile(const std::string& path, FileAccess access) override {
    DWORD desired = access == FileAccess::ReadWrite ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open, as it must not.
    // A data file is the folder's entry itself. A symbolic link, junction or mount point there
    // could lead a repair to any file of the user's, so it is refused (OpenEntryAsFile); a
    // OneDrive, deduplicated or compressed file is the file it is. Links in the folders above
    // it are still followed.
    // FILE_FLAG_SEQUENTIAL_SCAN: every pass reads its file front to back, so the cache manager
    // may read further ahead of it.
    HANDLE handle = OpenEntryAsFile(FileApiPath(path), desired, FILE_SHARE_READ,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    auto file = std::make_unique<Win32File>(handle);
    if (::GetFileType(handle) != FILE_TYPE_DISK) return nullptr;  // a device or a pipe
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return nullptr;
    }
    return file;
  }

  std::unique_ptr<UncachedReader> OpenUncachedReader(const std::string& path) override {
    const std::wstring api_path = FileApiPath(path);
    // Sharing writes as well: this program's own handle, open for writing, is still there.
    // The entry itself and the tests after it as in OpenFile.
    HANDLE handle = OpenEntryAsFile(api_path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_NO_BUFFERING);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    auto reader = std::make_unique<Win32UncachedReader>(handle, SectorAlignment(api_path));
    BY_HANDLE_FILE_INFORMATION info;
    if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return nullptr;
    }
    return reader;
  }

  ListingStart ListFolder(const std::string& folder, const std::string& pattern) override {
    WIN32_FIND_DATAW first;
    HANDLE find =
        file_entry_calls.find_first(FileApiPath(folder + pattern).c_str(), FindExInfoBasic, &first,
                                    FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) {
      // The folder is there and could be read, but nothing in it matches.
      return {::GetLastError() == ERROR_FILE_NOT_FOUND ? ListStart::NoMatch : ListStart::Failed,
              nullptr};
    }
    return {ListStart::Started, std::make_unique<Win32Listing>(find, first)};
  }

  bool IsFolder(const std::string& path) override {
    DWORD attributes = ::GetFileAttributesW(FileApiPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  }
};

}  // namespace

FileSystem& NativeFileSystem() {
  static Win32FileSystem file_system;
  return file_system;
}

char PathSeparator() { return '\\'; }

std::string ExecutableFolder() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) {
      std::wstring path(buffer.data(), length);
      std::size_t end = path.find_last_of(L"\\:");
      return end == std::wstring::npos ? std::string() : Narrow(path.substr(0, end + 1));
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string LongPathForm(const std::string& path) {
  std::wstring wide = Widen(path);
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    DWORD length =
        ::GetLongPathNameW(wide.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return path;
    if (length < buffer.size()) return Narrow(std::wstring_view(buffer.data(), length));
    buffer.resize(length);  // too small: `length` is the size needed
  }
}

}  // namespace zrecfix::platform
