// The report-pace benchmark of the Windows program, run by hand under Wine (see
// docs/PERFORMANCE.md and bench/report-pace-under-wine.sh), never by the tests.
//   zrecfix_report_pace.exe [--files N] [--runs R]
// Puts a copy of the program named by ZRECFIX_PROGRAM and the plain reader beside it into a
// temporary folder with N small data files (64 records each) in its Data folder, then, R times
// each, times the reader's pass over the files and one "Проверить" of the real program driven
// through its window, from the click until the command has ended. Prints the medians, the time
// per file and the ratio of the two.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/timing.h"
#include "bench/win32/count_options.h"
#include "testing/records.h"
#include "ui/win32/testing/automation/driven_program.h"
#include "ui/win32/testing/automation/program_folder.h"

namespace zrecfix::bench {
namespace {

namespace fs = std::filesystem;
using testing::Kind;

constexpr DWORD kPatienceMilliseconds = 30 * 60 * 1000;

struct Options {
  int files = 1000;
  int runs = 3;
};

Options Parse(int argc, wchar_t** argv) {
  Options options;
  ParseCounts(argc, argv, {{L"--files", &options.files}, {L"--runs", &options.runs}},
              "usage: zrecfix_report_pace [--files N] [--runs R]");
  if (options.files > 99'999) throw std::invalid_argument("at most 99,999 files");
  return options;
}

fs::path OwnFolder() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return fs::path(path).parent_path();
}

// A small data file like those the slow report was seen with: mostly good records, a few damaged
// ones (so lines end in counts as well as in "ok") and one the rule leaves alone.
testing::Bytes SmallFile(int index) {
  std::vector<Kind> kinds(64, Kind::Good);
  for (int i = 0; i < index % 4; ++i) kinds[static_cast<std::size_t>(i) * 9] = Kind::Damaged;
  kinds[63] = Kind::Unmatched;
  return testing::MakeFile(kinds);
}

std::string NameOf(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "%05d-010124-120000.zrec", index);
  return name;
}

// Runs the reader beside the program and returns the seconds its own pass took.
double ReaderSeconds(const fs::path& reader, int files) {
  const fs::path result = reader.parent_path() / "reader-result.txt";
  std::wstring command_line = L"\"" + reader.wstring() + L"\" \"" + result.wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(reader.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        reader.parent_path().c_str(), &startup, &process)) {
    throw std::runtime_error("the reader did not start");
  }
  ::WaitForSingleObject(process.hProcess, kPatienceMilliseconds);
  DWORD code = 1;
  ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  double seconds = 0;
  long read = 0;
  FILE* file = _wfopen(result.c_str(), L"r");
  const bool parsed = file != nullptr && std::fscanf(file, "%lf %ld", &seconds, &read) == 2;
  if (file != nullptr) std::fclose(file);
  if (code != 0 || !parsed || read != files) throw std::runtime_error("the reader failed");
  return seconds;
}

// One "Проверить" through the window: BM_CLICK returns when the click handler has, that is
// after the whole command.
double CheckSeconds(const automation::DrivenProgram& program, int files) {
  const double seconds = SecondsOf([&] {
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(program.check_button(), BM_CLICK, 0, 0, SMTO_NORMAL,
                          kPatienceMilliseconds, &ignored);
  });
  if (program.ReportLines().size() != static_cast<std::size_t>(files)) {
    throw std::runtime_error("the report does not hold one line per file");
  }
  return seconds;
}

int Run(const Options& options) {
  automation::ProgramFolder folder;
  for (int i = 1; i <= options.files; ++i) folder.WriteDataFile(NameOf(i), SmallFile(i));
  const fs::path reader = folder.program().parent_path() / "zrecfix_plain_reader.exe";
  fs::copy_file(OwnFolder() / "zrecfix_plain_reader.exe", reader);

  ReaderSeconds(reader, options.files);  // the files come into the cache
  automation::DrivenProgram program(folder.program());
  std::vector<double> reads, checks;
  for (int run = 0; run < options.runs; ++run) {
    reads.push_back(ReaderSeconds(reader, options.files));
    checks.push_back(CheckSeconds(program, options.files));
    std::printf("run %d: reader %.3f s, Проверить %.3f s\n", run + 1, reads.back(), checks.back());
  }
  const double read = Median(reads), check = Median(checks);
  const double per_file = 1000.0 / options.files;
  std::printf("%d files of 64 records, medians of %d runs:\n", options.files, options.runs);
  std::printf("  plain Win32 reader: %.3f s (%.3f ms a file)\n", read, read * per_file);
  std::printf("  zrecfix Проверить:  %.3f s (%.3f ms a file)\n", check, check * per_file);
  std::printf("  ratio: %.1f (goal: at most 10)\n", check / read);
  return 0;
}

}  // namespace
}  // namespace zrecfix::bench

int wmain(int argc, wchar_t** argv) {
  try {
    return zrecfix::bench::Run(zrecfix::bench::Parse(argc, argv));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zrecfix_report_pace: %s\n", error.what());
    return 1;
  }
}
