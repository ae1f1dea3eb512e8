#include "testing/no_buffering_rules_win32.h"

#include <windows.h>

#include <cstdint>

#include "platform/win32/uncached_read_seam.h"

namespace zrecfix::testing {
namespace {

// One set of rules at a time, set and read on the test's thread while no pass runs.
std::size_t sector = 0;
int refused_reads = 0;

BOOL WINAPI ReadFileByTheRules(HANDLE handle, LPVOID buffer, DWORD count, LPDWORD got,
                               LPOVERLAPPED where) {
  // The reader always says where; without an OVERLAPPED the offset is the handle's position,
  // which it never uses.
  const std::uint64_t offset =
      where == nullptr ? 1 : (static_cast<std::uint64_t>(where->OffsetHigh) << 32) | where->Offset;
  if (offset % sector != 0 || count % sector != 0 ||
      reinterpret_cast<std::uintptr_t>(buffer) % sector != 0) {
    ++refused_reads;
    if (got != nullptr) *got = 0;
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return ::ReadFile(handle, buffer, count, got, where);
}

}  // namespace

NoBufferingRules::NoBufferingRules(std::size_t sector_bytes) {
  sector = sector_bytes;
  refused_reads = 0;
  platform::uncached_read_file = &ReadFileByTheRules;
}

NoBufferingRules::~NoBufferingRules() { platform::uncached_read_file = &::ReadFile; }

int NoBufferingRules::refused() const { return refused_reads; }

}  // namespace zrecfix::testing
