// The speed benchmark: classification in memory, the check pass against a plain read, the correct
// pass against the check pass, the folder scan against reading the files, and the pass's peak
// memory. Run by hand (see docs/PERFORMANCE.md); everything it writes goes into one folder of its
// own under the given or the system's temporary folder, removed when it ends.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "bench/bench_data.h"
#include "bench/overlapped_check.h"
#include "bench/timing.h"
#include "core/block_classifier.h"
#include "core/data_file.h"
#include "core/record.h"
#include "scan/folder_scan.h"

namespace zrecfix::bench {
namespace {

namespace fs = std::filesystem;
constexpr std::uint64_t MiB = 1 << 20;
constexpr std::size_t kBlockRecords = 4096;  // the pass's block: 64 KiB

struct Folder {
  fs::path path;
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

std::string ProcessorName() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  }
  return "unknown";
}

// (a) Classification of records already in memory, in the pass's blocks, on one core.
double MillionRecordsPerSecond(ClassifierPath path, const std::vector<std::uint8_t>& records, int rounds) {
  const std::size_t count = records.size() / kRecordSize;
  std::vector<std::uint8_t> expected(kBlockRecords);
  std::vector<std::uint64_t> damaged(DamagedWords(kBlockRecords));
  std::size_t found = 0;
  const double seconds = SecondsOf([&] {
    for (int round = 0; round < rounds; ++round) {
      for (std::size_t first = 0; first < count; first += kBlockRecords) {
        found += ClassifyBlockOn(path, records.data() + first * kRecordSize, std::min(kBlockRecords, count - first),
                                 expected.data(), damaged.data());
      }
    }
  });
  if (found == 0) std::printf("(no damaged record found)\n");
  return static_cast<double>(count) * rounds / seconds / 1e6;
}

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("benchmark step failed: ") + what);
}

// The limit of a pass: reading the same file through the same layer with the same buffer.
std::uint64_t PlainRead(const std::string& path) {
  auto file = platform::NativeFileSystem().OpenFile(path, platform::FileAccess::ReadOnly);
  std::vector<std::uint8_t> buffer(kBlockRecords * kRecordSize);
  std::uint64_t total = 0;
  for (std::size_t done = 1; done > 0; total += done) {
    if (!file || !file->ReadAt(total, buffer.data(), buffer.size(), done)) return 0;
  }
  return total;
}

// Peak resident memory of a check pass over `path`, in KiB, measured in a fresh process.
long PeakKiBOfPass(const std::string& path) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipe_ends[1], STDOUT_FILENO);
    ::execl("/proc/self/exe", "zrecfix_bench", "--peak-rss", path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipe_ends[1]);
  char text[64] = {};
  const ssize_t got = ::read(pipe_ends[0], text, sizeof text - 1);
  ::close(pipe_ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return got > 0 ? std::atol(text) : -1;
}

// The floor under any correct pass of a file where every page holds a repair: rewriting the whole
// file in 64 KiB writes, then the flush; the two timed apart.
void RewriteAndFlush(const std::string& path, double& write_s, double& flush_s) {
  auto file = platform::NativeFileSystem().OpenFile(path, platform::FileAccess::ReadWrite);
  std::vector<std::uint8_t> buffer(kBlockRecords * kRecordSize);
  write_s = SecondsOf([&] {
    for (std::uint64_t offset = 0;; offset += buffer.size()) {
      std::size_t done = 0;
      Check(file && file->ReadAt(offset, buffer.data(), buffer.size(), done), "read for rewrite");
      if (done == 0) break;
      Check(file->WriteAt(offset, buffer.data(), done, done), "rewrite");
    }
  });
  flush_s = SecondsOf([&] { Check(file->Flush(), "flush"); });
}

int PeakRssChild(const char* path) {
  if (ProcessDataFile(path, true) < 0) return 1;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) std::printf("%ld\n", std::atol(line.c_str() + 6));
  }
  return 0;
}

int Run(const fs::path& base, int runs) {
  Folder work{base / ("zrecfix-bench-" + std::to_string(::getpid()))};
  fs::create_directories(work.path);
  std::printf("processor: %s, %u logical cores\nruns per figure: %d, medians shown\n", ProcessorName().c_str(),
              std::thread::hardware_concurrency(), runs);

  std::printf("\n(a) classification in memory, one core, 90%% good / 5%% damaged / 5%% unmatched\n");
  const std::vector<std::uint8_t> cached = MixedRecords(64 * 1024, 1);  // 1 MiB: stays in the caches
  for (ClassifierPath path : AvailableClassifierPaths()) {
    std::vector<double> rates;
    for (int run = 0; run < runs; ++run) rates.push_back(MillionRecordsPerSecond(path, cached, 256));
    std::printf("  %-8s 1 MiB of records:   %7.0f M records/s\n", ClassifierPathName(path), Median(rates));
  }
  {
    const std::vector<std::uint8_t> big = MixedRecords(16 * 1024 * 1024, 2);  // 256 MiB: from memory
    std::vector<double> rates;
    const ClassifierPath fastest = AvailableClassifierPaths().back();
    for (int run = 0; run < runs; ++run) rates.push_back(MillionRecordsPerSecond(fastest, big, 2));
    std::printf("  %-8s 256 MiB of records: %7.0f M records/s\n", ClassifierPathName(fastest), Median(rates));
  }

  const std::vector<std::uint8_t> pattern = MixedRecords(1024 * 1024, 3);  // 16 MiB, repeated
  const std::string small = (work.path / "small.zrec").string(), large = (work.path / "large.zrec").string();
  WriteRepeated(small, pattern, 16 * MiB);
  WriteRepeated(large, pattern, 1024 * MiB);
  ReadIntoCache(large);

  std::printf("\n(b) check pass over a cached 1 GiB file against a plain read, 64 KiB blocks\n");
  std::vector<double> reads, passes, overlapped;
  for (int run = 0; run < runs; ++run) {
    reads.push_back(SecondsOf([&] { Check(PlainRead(large) == 1024 * MiB, "plain read"); }));
    passes.push_back(SecondsOf([&] { Check(ProcessDataFile(large, true) >= 0, "check pass"); }));
    overlapped.push_back(SecondsOf([&] { Check(OverlappedCheck(large) >= 0, "overlapped check"); }));
  }
  const double read_s = Median(reads), pass_s = Median(passes), overlapped_s = Median(overlapped);
  std::printf("  plain read %.3f s (%.1f GB/s), check pass %.3f s (%.1f GB/s): pass/read throughput %.2f\n", read_s,
              1.073741824 / read_s, pass_s, 1.073741824 / pass_s, read_s / pass_s);
  std::printf("  experiment, reading overlapped on a second thread: %.3f s, throughput %.2f of the read\n",
              overlapped_s, read_s / overlapped_s);

  std::printf("\npeak resident memory of a check pass (fresh process each)\n");
  for (const std::string* path : {&small, &large}) {
    std::vector<double> peaks;
    for (int run = 0; run < runs; ++run) peaks.push_back(static_cast<double>(PeakKiBOfPass(*path)));
    std::printf("  %-5s file: %.0f KiB\n", path == &small ? "16MiB" : "1GiB", Median(peaks));
  }
  fs::remove(large);

  std::printf("\n(c) correct pass over 256 MiB, every other record damaged, against the check pass\n");
  const fs::path master = work.path / "half-damaged.zrec", copy = work.path / "copy.zrec";
  WriteRepeated(master, HalfDamagedRecords(1024 * 1024, 4), 256 * MiB);
  std::vector<double> checks, corrects, rewrites, flushes;
  for (int run = 0; run < runs; ++run) {
    CopyToDisk(master, copy);
    ReadIntoCache(copy);
    double write_s = 0, flush_s = 0;
    RewriteAndFlush(copy.string(), write_s, flush_s);
    rewrites.push_back(write_s);
    flushes.push_back(flush_s);
    CopyToDisk(master, copy);
    ReadIntoCache(copy);
    checks.push_back(SecondsOf([&] { Check(ProcessDataFile(copy.string(), true) == 8 * 1024 * 1024, "check"); }));
    corrects.push_back(SecondsOf([&] { Check(ProcessDataFile(copy.string(), false) == 8 * 1024 * 1024, "correct"); }));
    Check(ProcessDataFile(copy.string(), true) == 0, "second check after correct");
  }
  std::printf("  check %.3f s, correct %.3f s (flush included): correct/check %.1f\n", Median(checks),
              Median(corrects), Median(corrects) / Median(checks));
  std::printf("  floor: rewriting the whole file in 64 KiB writes %.3f s, then its flush %.3f s\n",
              Median(rewrites), Median(flushes));
  fs::remove(master);
  fs::remove(copy);

  std::printf("\n(d) folder scan of 10,000 data files of 64 KiB against reading them all\n");
  const fs::path data = work.path / "Data";
  fs::create_directory(data);
  const std::vector<std::uint8_t> file_pattern = MixedRecords(4096, 5);
  for (int i = 1; i <= 10000; ++i) {
    std::ofstream((data / DataFileName(i)), std::ios::binary)
        .write(reinterpret_cast<const char*>(file_pattern.data()), static_cast<std::streamsize>(file_pattern.size()));
  }
  const std::string folder = data.string() + "/";
  auto read_all = [&] {
    for (int i = 1; i <= 10000; ++i) Check(PlainRead(folder + DataFileName(i)) == 64 * 1024, "read of a data file");
  };
  read_all();
  std::vector<double> read_alls, scans;
  for (int run = 0; run < runs; ++run) {
    read_alls.push_back(SecondsOf(read_all));
    scans.push_back(SecondsOf([&] {
      MemoryReportLines lines;
      Check(ProcessFolder(folder, lines, true) && lines.lines().size() == 10000, "folder scan");
    }));
  }
  std::printf("  reading all %.3f s, scan into a line list %.3f s: scan/read %.2f\n", Median(read_alls), Median(scans),
              Median(scans) / Median(read_alls));
  return 0;
}

}  // namespace
}  // namespace zrecfix::bench

int main(int argc, char** argv) {
  std::filesystem::path base = std::filesystem::temp_directory_path();
  int runs = 5;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--peak-rss") == 0 && i + 1 < argc) return zrecfix::bench::PeakRssChild(argv[i + 1]);
    if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc) base = argv[++i];
    else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else {
      std::fprintf(stderr, "usage: %s [--dir FOLDER] [--runs N]\n", argv[0]);
      return 2;
    }
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::signal(SIGPIPE, SIG_IGN);  // a closed output must not end the run before its clean-up
  try {
    return zrecfix::bench::Run(base, runs);  // its folder is gone when it returns or throws
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
