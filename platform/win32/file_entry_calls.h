// The kernel32 calls through which the listing and the opens learn what a folder's entry is.
// Wine has none of the reparse points that Windows 10 and 11 put into users' folders (OneDrive's
// cloud files, deduplicated and compressed files); the tests point these at stand-ins that hand
// back the attributes and reparse tags real Windows gives for such entries.
#pragma once

#include <windows.h>

namespace zrecfix::platform {

struct FileEntryCalls {
  decltype(&::CreateFileW) create_file = &::CreateFileW;
  decltype(&::GetFileInformationByHandleEx) file_information = &::GetFileInformationByHandleEx;
  decltype(&::FindFirstFileExW) find_first = &::FindFirstFileExW;
  decltype(&::FindNextFileW) find_next = &::FindNextFileW;
  decltype(&::ReadFile) read_file = &::ReadFile;
};

// The calls in use; changed only by tests, while no command runs.
extern FileEntryCalls file_entry_calls;

}  // namespace zrecfix::platform
