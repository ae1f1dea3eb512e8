#include "platform/win32/file_entry.h"

#include "platform/win32/file_entry_calls.h"

namespace zrecfix::platform {

FileEntryCalls file_entry_calls;

namespace {

// Older SDK headers lack these; the values are the system's own.
constexpr DWORD kAttributeRecallOnOpen = 0x00040000;
constexpr DWORD kAttributeRecallOnDataAccess = 0x00400000;
constexpr DWORD kCloudTagMask = 0x0000F000;  // the provider's number in IO_REPARSE_TAG_CLOUD_n
constexpr DWORD kCloudTag = 0x9000001A;      // IO_REPARSE_TAG_CLOUD
// The ERROR_CLOUD_FILE_ codes of a file whose bytes could not be brought: provider not running,
// network unavailable, unsuccessful, request aborted, request canceled, provider terminated.
constexpr DWORD kCloudFetchErrors[] = {362, 388, 389, 393, 398, 404};

bool IsCloudTag(DWORD tag) { return (tag & ~kCloudTagMask) == kCloudTag; }

bool SameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION first, second;
  return ::GetFileInformationByHandle(a, &first) && ::GetFileInformationByHandle(b, &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

// The entry's attributes and tag through an open handle on the entry itself.
bool HandleAttributes(HANDLE handle, EntryAttributes& entry) {
  FILE_ATTRIBUTE_TAG_INFO info{};
  if (file_entry_calls.file_information(handle, FileAttributeTagInfo, &info, sizeof info)) {
    entry = {info.FileAttributes, info.ReparseTag};
    return true;
  }
  // A file system that cannot tell the tag: a reparse point there counts as a link, as before
  // tags were looked at.
  BY_HANDLE_FILE_INFORMATION basic;
  if (!::GetFileInformationByHandle(handle, &basic)) return false;
  entry = {basic.dwFileAttributes, IO_REPARSE_TAG_SYMLINK};
  return true;
}

}  // namespace

bool IsNameSurrogate(const EntryAttributes& entry) {
  return (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         IsReparseTagNameSurrogate(entry.reparse_tag);
}

bool IsCloudFileNotHere(const EntryAttributes& entry) {
  constexpr DWORD kNotHere =
      kAttributeRecallOnDataAccess | kAttributeRecallOnOpen | FILE_ATTRIBUTE_OFFLINE;
  return (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsCloudTag(entry.reparse_tag) &&
         (entry.attributes & kNotHere) != 0;
}

bool IsCloudFileError(DWORD error) {
  for (DWORD cloud : kCloudFetchErrors) {
    if (error == cloud) return true;
  }
  return false;
}

bool ReadEntryAttributes(const std::wstring& path, EntryAttributes& entry) {
  WIN32_FIND_DATAW found;
  HANDLE find = file_entry_calls.find_first(path.c_str(), FindExInfoBasic, &found,
                                            FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return false;
  ::FindClose(find);
  // dwReserved0 holds the tag when the entry is a reparse point.
  entry = {found.dwFileAttributes,
           (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? found.dwReserved0 : 0};
  return true;
}

namespace {

// The entry at `path` when it is a filter's file (a reparse point that is no name surrogate),
// opened through its filter. The entry is looked at first, asking for no data, so that no other
// opener's sharing stands in the way and no filter brings the file's bytes yet; what then opens
// must be that same entry, as a link put there in between leads elsewhere.
HANDLE OpenThroughFilter(const std::wstring& path, DWORD access, DWORD share, DWORD flags) {
  HANDLE entry = file_entry_calls.create_file(
      path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (entry == INVALID_HANDLE_VALUE) return INVALID_HANDLE_VALUE;
  EntryAttributes attributes;
  if (!HandleAttributes(entry, attributes) || IsNameSurrogate(attributes)) {
    ::CloseHandle(entry);
    ::SetLastError(ERROR_CANT_ACCESS_FILE);
    return INVALID_HANDLE_VALUE;
  }
  HANDLE file = file_entry_calls.create_file(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                                             flags, nullptr);
  DWORD error = ::GetLastError();
  if (file != INVALID_HANDLE_VALUE) {
    EntryAttributes opened;
    if (!SameFile(entry, file) || !HandleAttributes(file, opened) || IsNameSurrogate(opened)) {
      ::CloseHandle(file);
      file = INVALID_HANDLE_VALUE;
      error = ERROR_CANT_ACCESS_FILE;
    }
  }
  ::CloseHandle(entry);
  ::SetLastError(error);
  return file;
}

}  // namespace

HANDLE OpenEntryAsFile(const std::wstring& path, DWORD access, DWORD share, DWORD flags) {
  // The entry itself first, as every plain file opens: a link there opens as the link.
  HANDLE file = file_entry_calls.create_file(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                                             flags | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    EntryAttributes attributes;
    const bool known = HandleAttributes(file, attributes);
    if (known && (attributes.attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return file;
    ::CloseHandle(file);
    if (!known || IsNameSurrogate(attributes)) {
      ::SetLastError(ERROR_CANT_ACCESS_FILE);
      return INVALID_HANDLE_VALUE;
    }
  } else {
    // A filter's file may refuse to open as a reparse point; only then is a second try worth it.
    const DWORD error = ::GetLastError();
    EntryAttributes listed;
    if (!ReadEntryAttributes(path, listed) ||
        (listed.attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 || IsNameSurrogate(listed)) {
      ::SetLastError(error);
      return INVALID_HANDLE_VALUE;
    }
  }
  // A OneDrive, deduplicated or compressed file: the entry's own stream is not its bytes, so
  // it opens through its filter, which gives them.
  return OpenThroughFilter(path, access, share, flags);
}

}  // namespace zrecfix::platform
