// The yardstick of the report-pace benchmark: a plain Win32 program that lists the data files of
// the Data folder beside it with the same pattern and reads each one whole, and nothing else.
//   zrecfix_plain_reader.exe RESULT_FILE
// Writes the seconds its listing and reading took, and the number of files read, to RESULT_FILE.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::wstring OwnFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

// Reads the file at `path` whole in 64 KiB reads; false when it could not be opened or read.
bool ReadWhole(const std::wstring& path, std::vector<char>& buffer) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool read = true;
  for (DWORD got = 0;;) {
    if (!::ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
      read = false;
      break;
    }
    if (got == 0) break;
  }
  ::CloseHandle(file);
  return read;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  const std::wstring data = OwnFolder() + L"Data\\";
  std::vector<char> buffer(64 * 1024);
  const auto start = std::chrono::steady_clock::now();
  long files = 0;
  WIN32_FIND_DATAW entry;
  HANDLE listing = ::FindFirstFileW((data + L"?????-??????-??????.zrec").c_str(), &entry);
  if (listing != INVALID_HANDLE_VALUE) {
    do {
      if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
          ReadWhole(data + entry.cFileName, buffer)) {
        ++files;
      }
    } while (::FindNextFileW(listing, &entry));
    ::FindClose(listing);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  FILE* result = _wfopen(argv[1], L"w");
  if (result == nullptr) return 1;
  std::fprintf(result, "%.6f %ld\n", seconds, files);
  std::fclose(result);
  return 0;
}
