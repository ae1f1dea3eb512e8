// What one "Проверить" of the Windows program costs the processor, run by hand under Wine (see
// docs/PERFORMANCE.md and bench/command-cpu-under-wine.sh), never by the tests.
//   zrecfix_command_cpu.exe [--files N] [--megabytes M] [--runs R]
// Puts a copy of the program named by ZRECFIX_PROGRAM into two temporary folders: one with N
// small data files (64 records each), one with a single data file of M MiB, read once before the
// runs so both come from the cache. R times each, clicks "Проверить" through the window and
// measures, from the click until the command has ended, the wall time and the processor time of
// the program's process (all its threads, user and system, as Linux counts them; Wine's server,
// which carries the messages between threads, is not counted). Prints each run and the medians of
// the processor time over the wall time: 1.0 is one core busy for the whole command.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

using testing::Kind;

constexpr DWORD kPatienceMilliseconds = 30 * 60 * 1000;

struct Options {
  int files = 1000;
  int megabytes = 200;
  int runs = 3;
};

Options Parse(int argc, wchar_t** argv) {
  Options options;
  ParseCounts(argc, argv,
              {{L"--files", &options.files},
               {L"--megabytes", &options.megabytes},
               {L"--runs", &options.runs}},
              "usage: zrecfix_command_cpu [--files N] [--megabytes M] [--runs R]");
  if (options.files > 99'999) throw std::invalid_argument("at most 99,999 files");
  return options;
}

std::string NameOf(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "%05d-010124-120000.zrec", index);
  return name;
}

// Mostly good records and a few the rule counts, as a day's recording has.
testing::Bytes Records(std::size_t count) {
  std::vector<Kind> kinds(count, Kind::Good);
  for (std::size_t i = 0; i < count; i += 997) kinds[i] = Kind::Damaged;
  return testing::MakeFile(kinds);
}

void WriteSmallFiles(const automation::ProgramFolder& folder, int files) {
  const testing::Bytes bytes = Records(64);
  for (int i = 1; i <= files; ++i) folder.WriteDataFile(NameOf(i), bytes);
}

// One file of `megabytes` MiB, a MiB of records over and over; read once, into the cache.
void WriteLongFile(const automation::ProgramFolder& folder, int megabytes) {
  const testing::Bytes block = Records(65536);
  const std::string path = folder.WriteDataFile(NameOf(1), block);
  {
    std::ofstream out(testing::PathOf(path), std::ios::binary | std::ios::app);
    for (int i = 1; i < megabytes; ++i) {
      out.write(reinterpret_cast<const char*>(block.data()),
                static_cast<std::streamsize>(block.size()));
    }
  }
  std::ifstream in(testing::PathOf(path), std::ios::binary);
  std::vector<char> buffer(1 << 20);
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()))) {
  }
}

// Wine tells no other process's times (GetProcessTimes gives zeros), so they are read where
// Linux keeps them: Wine shows the root of the Linux file system as drive Z:, and the Linux
// process of a Windows program has that program's Windows path as its command line.
std::string ReadWhole(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  std::string text;
  char buffer[4096];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  return text;
}

// The Linux process folder of the program: "Z:", "proc", its number, each after a separator.
std::wstring LinuxProcessOf(const std::wstring& program) {
  WIN32_FIND_DATAW entry{};
  HANDLE search = ::FindFirstFileW(L"Z:\\proc\\*", &entry);
  if (search == INVALID_HANDLE_VALUE) throw std::runtime_error("no Z:\\proc: not under Wine?");
  std::wstring found;
  const std::string wanted = testing::Utf8(program);
  do {
    const std::wstring name = entry.cFileName;
    if (name.find_first_not_of(L"0123456789") != std::wstring::npos) continue;
    const std::string command = ReadWhole(L"Z:\\proc\\" + name + L"\\cmdline");
    if (command.substr(0, command.find('\0')) == wanted) found = L"Z:\\proc\\" + name + L"\\";
  } while (found.empty() && ::FindNextFileW(search, &entry));
  ::FindClose(search);
  if (found.empty()) throw std::runtime_error("the program's Linux process was not found");
  return found;
}

// The user and system time of all threads of the process, ended ones included, in Linux's clock
// ticks of 10 ms.
double ProcessorSeconds(const std::wstring& stat) {
  const std::string text = ReadWhole(stat);
  // Fields after the command name in parentheses, from the third: utime is the 14th, stime the
  // 15th.
  const std::size_t after_name = text.rfind(')');
  if (after_name == std::string::npos) throw std::runtime_error("unreadable stat");
  unsigned long long user = 0, system = 0;
  if (std::sscanf(text.c_str() + after_name + 1,
                  " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user, &system) != 2) {
    throw std::runtime_error("unreadable stat");
  }
  constexpr double kTicksPerSecond = 100;  // USER_HZ
  return static_cast<double>(user + system) / kTicksPerSecond;
}

// Where the times of the whole process and of its main thread, the window's, are read. Wine runs
// a program's main thread on the process's first Linux thread.
struct Stats {
  std::wstring process;
  std::wstring main_thread;
};

Stats StatsOf(const std::wstring& program) {
  const std::wstring folder = LinuxProcessOf(program);
  // The number, between the folder's first eight characters and its last one.
  const std::wstring pid = folder.substr(8, folder.size() - 9);
  return {folder + L"stat", folder + L"task\\" + pid + L"\\stat"};
}

struct Cost {
  double wall;
  double processor;
  double main_thread;
};

// One "Проверить" through the window: BM_CLICK returns when the click handler has, that is
// after the whole command.
Cost CheckCost(const automation::DrivenProgram& program, const Stats& stats, std::size_t lines) {
  const double before = ProcessorSeconds(stats.process);
  const double main_before = ProcessorSeconds(stats.main_thread);
  const double wall = SecondsOf([&] {
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(program.check_button(), BM_CLICK, 0, 0, SMTO_NORMAL,
                          kPatienceMilliseconds, &ignored);
  });
  const double processor = ProcessorSeconds(stats.process) - before;
  const double main_thread = ProcessorSeconds(stats.main_thread) - main_before;
  if (program.ReportLines().size() != lines) {
    throw std::runtime_error("the report does not hold one line per file");
  }
  return {wall, processor, main_thread};
}

void Measure(const char* what, const automation::ProgramFolder& folder, std::size_t lines,
             int runs) {
  automation::DrivenProgram program(folder.program());
  const Stats stats = StatsOf(folder.program().wstring());
  std::vector<double> walls, cores, main_cores;
  for (int run = 0; run < runs; ++run) {
    const Cost cost = CheckCost(program, stats, lines);
    walls.push_back(cost.wall);
    cores.push_back(cost.processor / cost.wall);
    main_cores.push_back(cost.main_thread / cost.wall);
    std::printf("%s, run %d: %.3f s; processor %.2f s, %.2f cores, of which the main thread %.2f\n",
                what, run + 1, cost.wall, cost.processor, cores.back(), main_cores.back());
  }
  std::printf("%s: median %.3f s, %.2f cores, of which the main thread %.2f\n", what, Median(walls),
              Median(cores), Median(main_cores));
}

int Run(const Options& options) {
  {
    automation::ProgramFolder folder;
    WriteSmallFiles(folder, options.files);
    const std::string what = std::to_string(options.files) + " files of 64 records";
    Measure(what.c_str(), folder, static_cast<std::size_t>(options.files), options.runs);
  }
  {
    automation::ProgramFolder folder;
    WriteLongFile(folder, options.megabytes);
    const std::string what = "one file of " + std::to_string(options.megabytes) + " MiB";
    Measure(what.c_str(), folder, 1, options.runs);
  }
  return 0;
}

}  // namespace
}  // namespace zrecfix::bench

int wmain(int argc, wchar_t** argv) {
  try {
    return zrecfix::bench::Run(zrecfix::bench::Parse(argc, argv));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zrecfix_command_cpu: %s\n", error.what());
    return 1;
  }
}
