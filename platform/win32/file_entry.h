// What an entry of a folder is on Windows, judged by its reparse tag. Links, junctions and mount
// points (name surrogates) stand for another file or folder, which a repair must never reach.
// Every other reparse point is the file itself with a filter driver beside it: a OneDrive file
// (present or only in the cloud), a deduplicated or a compressed one. Its bytes are what the
// filter gives, so it is opened through the filter, not as the reparse point.
#pragma once

#include <windows.h>

#include <string>

namespace zrecfix::platform {

// An entry's attributes and, when it is a reparse point, its tag.
struct EntryAttributes {
  DWORD attributes = 0;
  DWORD reparse_tag = 0;
};

// Whether the entry stands for another one: a symbolic link, a junction, a mount point.
bool IsNameSurrogate(const EntryAttributes& entry);

// Whether the entry is a cloud file whose bytes are not all on this computer, so that reading
// it needs its provider and the network.
bool IsCloudFileNotHere(const EntryAttributes& entry);

// Whether `error` is one of the errors the cloud files' filter gives when a file's bytes cannot
// be brought (no network, no provider running).
bool IsCloudFileError(DWORD error);

// The attributes and tag of the entry at `path` (UTF-16, as FileApiPath gives it) as the folder
// listing gives them, without opening it. False, with the system's error code as the last
// error, when there is no such entry or it cannot be looked at.
bool ReadEntryAttributes(const std::wstring& path, EntryAttributes& entry);

// Opens the entry at `path` (UTF-16, as FileApiPath gives it) as the file it is, with `access`,
// `share` and `flags` (no FILE_FLAG_OPEN_REPARSE_POINT: this decides it), never what a name
// surrogate there stands for, nor a link put there between the look and the open.
// INVALID_HANDLE_VALUE, with the system's error code as the last error (ERROR_CANT_ACCESS_FILE
// for a name surrogate), when it does not open.
HANDLE OpenEntryAsFile(const std::wstring& path, DWORD access, DWORD share, DWORD flags);

}  // namespace zrecfix::platform
