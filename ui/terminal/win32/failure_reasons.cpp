/*
 * Finds the reason for a failed open or read by asking the system about the same path again and
 * mapping the answer to a fixed text. The open is retraced in steps: the entry's attributes, its
 * kind, then a trial open whose error code picks the text. No state is kept, so the answer
 * describes the entry as it is now.
 */
#include "ui/terminal/win32/failure_reasons.h"

#include <windows.h>

#include "platform/win32/file_entry.h"
#include "platform/win32/wide_text.h"
#include "ui/terminal/console_usage.h"
#include "ui/terminal/terminal_texts.h"

namespace zrecfix::win32 {

std::string WhyNotOpened(const std::string& path, bool check_only) {
  const std::wstring api_path = platform::FileApiPath(path);
  platform::EntryAttributes entry;
  if (!platform::ReadEntryAttributes(api_path, entry)) {
    const DWORD error = ::GetLastError();
    const bool gone = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    return std::string(gone ? kReasonGone : kReasonCannotOpen);
  }
  // Comes before the directory test because a junction carries the directory attribute too and
  // would be reported as not regular.
  if (platform::IsNameSurrogate(entry)) return std::string(kReasonLink);
  if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) return std::string(kReasonNotRegular);
  // The same access and sharing as the pass asks for (platform_win32.cpp).
  const DWORD access = GENERIC_READ | (check_only ? 0 : GENERIC_WRITE);
  // With only reading shared, a program that has the file open for writing causes a sharing
  // violation even when check_only is true.
  HANDLE handle =
      platform::OpenEntryAsFile(api_path, access, FILE_SHARE_READ, FILE_ATTRIBUTE_NORMAL);
  if (handle != INVALID_HANDLE_VALUE) {
    ::CloseHandle(handle);
    return {};
  }
  const DWORD error = ::GetLastError();
  switch (error) {
    case ERROR_WRITE_PROTECT:
      return std::string(kReasonReadOnlyFileSystem);
    case ERROR_ACCESS_DENIED:
      // The read-only attribute blocks writing, not reading, so a check that is denied access is
      // put down to permissions.
      return std::string(!check_only && (entry.attributes & FILE_ATTRIBUTE_READONLY)
                             ? kReasonReadOnlyAttribute
                             : kReasonNoPermission);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return std::string(kReasonHeldByAnotherProgram);
    default:
      // A OneDrive file that is only in the cloud opens through OneDrive, which may not be there.
      return std::string(platform::IsCloudFileError(error) || platform::IsCloudFileNotHere(entry)
                             ? kReasonCloudFileNotHere
                             : kReasonCannotOpen);
  }
}

std::string WhyNotRead(const std::string& path) {
  platform::EntryAttributes entry;
  // Unreadable attributes also end in the empty answer.
  if (platform::ReadEntryAttributes(platform::FileApiPath(path), entry) &&
      platform::IsCloudFileNotHere(entry)) {
    return std::string(kReasonCloudFileNotHere);
  }
  return {};
}

}  // namespace zrecfix::win32
