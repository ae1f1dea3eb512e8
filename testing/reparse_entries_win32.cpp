/*
 * Puts replacements for five Windows file calls into `platform::file_entry_calls`, which pass each
 * call to the real system and then alter the outcome for paths registered through `Show`. Listings
 * are matched by folder and file name, opens by path, and later queries and reads by the handle
 * the open returned. The three maps behind this are shared by the whole process under one mutex,
 * so two objects alive together would share entries, and the first one destroyed would end the
 * effect for both.
 */
#include "testing/reparse_entries_win32.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <map>
#include <mutex>

#include "platform/win32/file_entry_calls.h"
#include "platform/win32/wide_text.h"

namespace zrecfix::testing {
namespace {

// Older SDK headers lack these; the values are the system's own.
constexpr DWORD kRecallOnDataAccess = 0x00400000;
constexpr DWORD kErrorCloudNetworkUnavailable = 388;
constexpr DWORD kErrorCloudProviderNotRunning = 362;

struct Shown {
  ReparseKind kind;
  std::wstring target;
};

// What a read or an attribute query needs to know later, when it has just the handle and no path.
struct OpenHandle {
  ReparseKind kind;
  bool entry_itself;  // opened with FILE_FLAG_OPEN_REPARSE_POINT: the filter stood aside
};

// Held for map access and let go around the real opens and reads, so a slow file call does not
// hold up other threads.
std::mutex guard;
std::map<std::wstring, Shown> shown;          // by the path, in lower case
std::map<HANDLE, OpenHandle> handles;         // the opens of shown entries
std::map<HANDLE, std::wstring> find_folders;  // each listing's folder, in lower case

std::wstring Lower(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  return text;
}

// What Windows gives for an entry of `kind`: its attributes beside the plain file's, its tag.
void Dress(ReparseKind kind, DWORD& attributes, DWORD& tag) {
  attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
  switch (kind) {
    case ReparseKind::CloudFull:
      tag = IO_REPARSE_TAG_CLOUD_3;
      break;
    case ReparseKind::CloudPartial:
    case ReparseKind::CloudOffline:
    case ReparseKind::CloudNoProvider:
      attributes |= FILE_ATTRIBUTE_SPARSE_FILE | kRecallOnDataAccess;
      tag = IO_REPARSE_TAG_CLOUD_3;
      break;
    case ReparseKind::Deduplicated:
      attributes |= FILE_ATTRIBUTE_SPARSE_FILE;
      tag = IO_REPARSE_TAG_DEDUP;
      break;
    case ReparseKind::SymbolicLink:
      tag = IO_REPARSE_TAG_SYMLINK;
      break;
    case ReparseKind::Junction:
      // A junction stands in for a real file, so the file's archive bit is dropped and the
      // directory bit set.
      attributes = (attributes & ~FILE_ATTRIBUTE_ARCHIVE) | FILE_ATTRIBUTE_DIRECTORY;
      tag = IO_REPARSE_TAG_MOUNT_POINT;
      break;
  }
}

// The caller must hold `guard`, and the pointer is to be followed only while it is held, since
// `Show` may overwrite the entry.
const Shown* Find(const std::wstring& path) {
  auto it = shown.find(Lower(path));
  return it == shown.end() ? nullptr : &it->second;
}

void DressFound(HANDLE find, WIN32_FIND_DATAW* data) {
  std::lock_guard lock(guard);
  auto folder = find_folders.find(find);
  if (folder == find_folders.end()) return;
  if (const Shown* entry = Find(folder->second + data->cFileName)) {
    // Windows keeps the reparse tag in dwReserved0 when the reparse attribute is set.
    Dress(entry->kind, data->dwFileAttributes, data->dwReserved0);
  }
}

HANDLE WINAPI FindFirst(LPCWSTR pattern, FINDEX_INFO_LEVELS level, LPVOID data,
                        FINDEX_SEARCH_OPS search, LPVOID filter, DWORD flags) {
  HANDLE find = ::FindFirstFileExW(pattern, level, data, search, filter, flags);
  if (find == INVALID_HANDLE_VALUE) return find;
  std::wstring folder = pattern;
  // Keeps the trailing backslash, so `C:\data\*` becomes `C:\data\` and a found name can be
  // appended directly. A pattern without a backslash gives an empty folder, because npos + 1 is 0.
  folder.resize(folder.find_last_of(L'\\') + 1);
  {
    // This lock must end before DressFound, which takes the same non-recursive mutex and would
    // otherwise deadlock.
    std::lock_guard lock(guard);
    find_folders[find] = Lower(folder);
  }
  DressFound(find, static_cast<WIN32_FIND_DATAW*>(data));
  return find;
}

BOOL WINAPI FindNext(HANDLE find, LPWIN32_FIND_DATAW data) {
  if (!::FindNextFileW(find, data)) return FALSE;
  DressFound(find, data);
  return TRUE;
}

HANDLE WINAPI CreateFile(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                         DWORD disposition, DWORD flags, HANDLE model) {
  std::unique_lock lock(guard);
  const Shown* entry = Find(path);
  // The entry is copied while locked; after the unlock `entry` serves just as a yes or no.
  const Shown copy = entry ? *entry : Shown{};
  lock.unlock();
  const bool entry_itself = (flags & FILE_FLAG_OPEN_REPARSE_POINT) != 0;
  std::wstring opened = path;
  if (entry && copy.kind == ReparseKind::Junction && !(flags & FILE_FLAG_BACKUP_SEMANTICS)) {
    ::SetLastError(ERROR_ACCESS_DENIED);  // a folder opens only with backup semantics
    return INVALID_HANDLE_VALUE;
  }
  // Opening the entry itself bypasses the provider, so that open still succeeds and the attributes
  // can be read.
  if (entry && !entry_itself && copy.kind == ReparseKind::CloudNoProvider) {
    ::SetLastError(kErrorCloudProviderNotRunning);
    return INVALID_HANDLE_VALUE;
  }
  const bool followed = entry && !entry_itself && copy.kind == ReparseKind::SymbolicLink;
  if (followed) opened = copy.target;
  HANDLE handle = ::CreateFileW(opened.c_str(), access, share, security, disposition, flags, model);
  lock.lock();
  // A handle number may come again after a close: each open says anew what it is.
  handles.erase(handle);
  // A followed symbolic link is left out, since its handle belongs to the target and must show the
  // target's own attributes and bytes.
  if (handle != INVALID_HANDLE_VALUE && entry && !followed) {
    handles[handle] = {copy.kind, entry_itself};
  }
  return handle;
}

BOOL WINAPI FileInformation(HANDLE handle, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID data,
                            DWORD size) {
  if (!::GetFileInformationByHandleEx(handle, kind, data, size)) return FALSE;
  std::lock_guard lock(guard);
  auto it = handles.find(handle);
  if (it == handles.end()) return TRUE;
  // Other information classes pass through unchanged, so sizes and times are those of the real
  // file.
  if (kind == FileAttributeTagInfo) {
    auto* info = static_cast<FILE_ATTRIBUTE_TAG_INFO*>(data);
    Dress(it->second.kind, info->FileAttributes, info->ReparseTag);
  }
  return TRUE;
}

BOOL WINAPI ReadFile(HANDLE handle, LPVOID buffer, DWORD count, LPDWORD done, LPOVERLAPPED where) {
  std::unique_lock lock(guard);
  auto it = handles.find(handle);
  const bool known = it != handles.end();
  const OpenHandle open = known ? it->second : OpenHandle{};
  lock.unlock();
  // Fails before the real read, with a byte count of zero. A handle on the entry itself goes on to
  // the read and gets zeros instead.
  if (known && !open.entry_itself && open.kind == ReparseKind::CloudOffline) {
    if (done) *done = 0;
    ::SetLastError(kErrorCloudNetworkUnavailable);
    return FALSE;
  }
  if (!::ReadFile(handle, buffer, count, done, where)) return FALSE;
  // The entry's own stream, past its filter: a deduplicated file's bytes lie in the volume's
  // chunk store, a cloud file's partly in the cloud; what is read there is zeros.
  const bool stream_only = open.kind == ReparseKind::Deduplicated ||
                           open.kind == ReparseKind::CloudPartial ||
                           open.kind == ReparseKind::CloudOffline;
  // Just the `*done` bytes actually read are cleared; the count stays, so a short read at the end
  // of the file still looks short.
  if (known && open.entry_itself && stream_only && done) {
    std::fill_n(static_cast<char*>(buffer), *done, '\0');
  }
  return TRUE;
}

}  // namespace

ReparseEntries::ReparseEntries() {
  platform::file_entry_calls = {&CreateFile, &FileInformation, &FindFirst, &FindNext, &ReadFile};
}

ReparseEntries::~ReparseEntries() {
  // The calls are reset before the maps are cleared, so calls made through the table from then on
  // no longer come here.
  platform::file_entry_calls = {};
  std::lock_guard lock(guard);
  shown.clear();
  handles.clear();
  find_folders.clear();
}

void ReparseEntries::Show(const std::string& path, ReparseKind kind, const std::string& target) {
  std::lock_guard lock(guard);
  // The key is lowered as in `Find`, so case does not matter, but the path must otherwise be
  // spelled as the program spells it. Showing a path again replaces its kind, though handles
  // already open keep the old one.
  shown[Lower(platform::Widen(path))] = {kind, platform::Widen(target)};
}

}  // namespace zrecfix::testing
