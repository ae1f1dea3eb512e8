// The speed benchmark: classification in memory, the check pass against a plain read, the correct
// pass against the check pass, the folder scan against reading the files, and the pass's peak
// memory. Run by hand (see docs/PERFORMANCE.md); everything it writes goes into one folder of its
// own under the given or the system's temporary folder, removed when it ends.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "bench/bench_data.h"
#include "bench/bench_io.h"
#include "bench/correct_densities.h"
#include "bench/end_to_end.h"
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
// (a) classifies in blocks of 64 KiB, which stay in the processor's caches, as it always has.
constexpr std::size_t kBlockRecords = 4096;
// What cat reads at a time (coreutils' 128 KiB), for the figure a user takes from outside.
constexpr std::size_t kCatBlockBytes = 128 * 1024;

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
double MillionRecordsPerSecond(ClassifierPath path, const std::vector<std::uint8_t>& records,
                               int rounds) {
  const std::size_t count = records.size() / kRecordSize;
  std::vector<std::uint8_t> expected(kBlockRecords);
  std::vector<std::uint64_t> damaged(DamagedWords(kBlockRecords));
  std::size_t found = 0;
  const double seconds = SecondsOf([&] {
    for (int round = 0; round < rounds; ++round) {
      for (std::size_t first = 0; first < count; first += kBlockRecords) {
        found += ClassifyBlockOn(path, records.data() + first * kRecordSize,
                                 std::min(kBlockRecords, count - first), expected.data(),
                                 damaged.data());
      }
    }
  });
  if (found == 0) std::printf("(no damaged record found)\n");
  return static_cast<double>(count) * rounds / seconds / 1e6;
}

// Peak resident memory of a check pass (or unless `check_only` a correct pass) over `path`, in
// KiB, measured in a fresh process.
long PeakKiBOfPass(const std::string& path, bool check_only) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipe_ends[1], STDOUT_FILENO);
    ::execl("/proc/self/exe", "zrecfix_bench", check_only ? "--peak-rss" : "--peak-rss-correct",
            path.c_str(), static_cast<char*>(nullptr));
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

int PeakRssChild(const char* path, bool check_only) {
  if (ProcessDataFile(path, check_only) < 0) return 1;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) std::printf("%ld\n", std::atol(line.c_str() + 6));
  }
  return 0;
}

struct Options {
  fs::path base = fs::temp_directory_path();
  int runs = 5;
  std::string only = "abcdefm";  // the figures to measure; m is peak memory
  bool Wants(char figure) const { return only.find(figure) != std::string::npos; }
};

void ClassificationInMemory(int runs) {
  std::printf(
      "\n(a) classification in memory, one core, 90%% good / 5%% damaged / 5%% unmatched\n");
  const std::vector<std::uint8_t> cached =
      MixedRecords(64 * 1024, 1);  // 1 MiB: stays in the caches
  for (ClassifierPath path : AvailableClassifierPaths()) {
    std::vector<double> rates;
    for (int run = 0; run < runs; ++run)
      rates.push_back(MillionRecordsPerSecond(path, cached, 256));
    std::printf("  %-8s 1 MiB of records:   %7.0f M records/s\n", ClassifierPathName(path),
                Median(rates));
  }
  const std::vector<std::uint8_t> big = MixedRecords(16 * 1024 * 1024, 2);  // 256 MiB: from memory
  std::vector<double> rates;
  const ClassifierPath fastest = AvailableClassifierPaths().back();
  for (int run = 0; run < runs; ++run) rates.push_back(MillionRecordsPerSecond(fastest, big, 2));
  std::printf("  %-8s 256 MiB of records: %7.0f M records/s\n", ClassifierPathName(fastest),
              Median(rates));
}

// (b) The check pass over a cached file against plain reads of it through the same layer.
void CheckPassCached(const std::string& large, int runs) {
  std::printf("\n(b) check pass over a cached 1 GiB file against a plain read\n");
  ReadIntoCache(large);
  std::vector<double> reads, reads_in_blocks, reads_as_cat, passes, overlapped;
  for (int run = 0; run < runs; ++run) {
    reads.push_back(SecondsOf(
        [&] { Check(PlainRead(large, kReferenceBlockBytes) == 1024 * MiB, "plain read"); }));
    passes.push_back(SecondsOf([&] { Check(ProcessDataFile(large, true) >= 0, "check pass"); }));
    reads_in_blocks.push_back(
        SecondsOf([&] { Check(PlainRead(large, kPassBlockBytes) == 1024 * MiB, "plain read"); }));
    reads_as_cat.push_back(
        SecondsOf([&] { Check(PlainRead(large, kCatBlockBytes) == 1024 * MiB, "plain read"); }));
    overlapped.push_back(
        SecondsOf([&] { Check(OverlappedCheck(large) >= 0, "overlapped check"); }));
  }
  const double read_s = Median(reads), pass_s = Median(passes), overlapped_s = Median(overlapped);
  const double block_read_s = Median(reads_in_blocks), cat_read_s = Median(reads_as_cat);
  std::printf(
      "  plain read in 64 KiB reads %.3f s (%.1f GB/s), check pass in %zu KiB blocks %.3f s (%.1f "
      "GB/s)\n",
      read_s, 1.073741824 / read_s, kPassBlockBytes / 1024, pass_s, 1.073741824 / pass_s);
  std::printf("  pass/read throughput %.2f\n", read_s / pass_s);
  std::printf(
      "  plain read in the pass's %zu KiB reads %.3f s: pass/read throughput %.2f (goal at least "
      "0.9)\n",
      kPassBlockBytes / 1024, block_read_s, block_read_s / pass_s);
  std::printf("  plain read in cat's %zu KiB reads %.3f s: pass/read throughput %.2f\n",
              kCatBlockBytes / 1024, cat_read_s, cat_read_s / pass_s);
  std::printf(
      "  experiment, 64 KiB blocks read overlapped on a second thread: %.3f s, throughput %.2f of "
      "the read\n",
      overlapped_s, read_s / overlapped_s);
}

// (f) One Check command through RunCommand, as a click runs it, over a Data folder holding the
// cached 1 GiB file, against `cat` of that file run as a process, as a user would time both.
void CheckCommandCached(const std::string& executable_folder, const std::string& large, int runs) {
  std::printf("\n(f) end to end: a Check command over a Data folder with a cached 1 GiB file\n");
  ReadIntoCache(large);
  const FileResult damaged = ProcessDataFile(large, true);
  std::vector<double> cats, commands;
  for (int run = 0; run < runs; ++run) {
    cats.push_back(CatSeconds(large));
    commands.push_back(CheckCommandSeconds(executable_folder, damaged));
  }
  const double cat_s = Median(cats), command_s = Median(commands);
  std::printf("  cat %.3f s, Check command %.3f s: command/cat %.2f (goal at most 1.2)\n", cat_s,
              command_s, command_s / cat_s);
}

// (e) The check pass over a file read from the device against a plain read of it, in pairs that
// alternate which goes first, each run after evicting the file from the page cache. The disk is
// shared and its pace wanders, so only the ratio within a pair is compared, over many pairs.
void CheckPassEvicted(const std::string& large, int runs) {
  std::printf(
      "\n(e) check pass over an evicted 1 GiB file against a plain read evicted the same way\n");
  std::vector<double> ratios, reads, passes;
  const int pairs = 2 * std::max(runs, 5) + 1;
  for (int pair = 0; pair < pairs; ++pair) {
    double read_s = 0, pass_s = 0;
    auto read = [&] {
      EvictFromCache(large);
      read_s = SecondsOf(
          [&] { Check(PlainRead(large, kReferenceBlockBytes) == 1024 * MiB, "plain read"); });
    };
    auto pass = [&] {
      EvictFromCache(large);
      pass_s = SecondsOf([&] { Check(ProcessDataFile(large, true) >= 0, "check pass"); });
    };
    if (pair % 2 == 0) {
      read();
      pass();
    } else {
      pass();
      read();
    }
    reads.push_back(read_s);
    passes.push_back(pass_s);
    ratios.push_back(read_s / pass_s);
  }
  std::vector<double> sorted = ratios;
  std::sort(sorted.begin(), sorted.end());
  const double low = sorted.front(), high = sorted.back();
  const double q1 = sorted[sorted.size() / 4], q3 = sorted[sorted.size() - 1 - sorted.size() / 4];
  std::printf("  pass/read throughput per pair:");
  for (double ratio : ratios) std::printf(" %.2f", ratio);
  std::printf(
      "\n  median over %d pairs: %.2f (goal at least 0.95); middle half %.2f to %.2f, all %.2f to "
      "%.2f\n",
      pairs, Median(ratios), q1, q3, low, high);
  std::printf("  median times: read %.3f s (%.2f to %.2f), pass %.3f s (%.2f to %.2f)\n",
              Median(reads), *std::min_element(reads.begin(), reads.end()),
              *std::max_element(reads.begin(), reads.end()), Median(passes),
              *std::min_element(passes.begin(), passes.end()),
              *std::max_element(passes.begin(), passes.end()));
  // Single pairs meet the disk's stalls (a read of several times the usual length); the middle
  // half of the pairs must agree within this for the median to say more than the disk does.
  constexpr double kWidestSpread = 0.20;
  if (q3 - q1 > kWidestSpread) {
    std::printf("  the middle half is wider than %.2f: too wide to judge the ratio on this run\n",
                kWidestSpread);
  } else {
    std::printf("  the middle half is within %.2f: narrow enough to judge\n", kWidestSpread);
  }
}

void PeakMemory(const std::string& small, const std::string& large, int runs) {
  std::printf("\npeak resident memory of a check pass (fresh process each)\n");
  for (const std::string* path : {&small, &large}) {
    std::vector<double> peaks;
    for (int run = 0; run < runs; ++run) {
      peaks.push_back(static_cast<double>(PeakKiBOfPass(*path, true)));
    }
    std::printf("  %-5s file: %.0f KiB\n", path == &small ? "16MiB" : "1GiB", Median(peaks));
  }
  // Last, as it repairs the files: the first run repairs every page and reads them all back; the
  // runs after it find nothing to repair.
  std::printf("peak resident memory of a correct pass, repairs in every page, read back\n");
  for (const std::string* path : {&small, &large}) {
    std::printf("  %-5s file: %ld KiB\n", path == &small ? "16MiB" : "1GiB",
                PeakKiBOfPass(*path, false));
  }
}

// (c) The correct pass over a fresh, synced, cached copy of a file with every other record
// damaged, against the check pass and against the floor under any correct pass.
void CorrectPass(const fs::path& work, std::uint64_t mib, int runs) {
  std::printf("\n(c) correct pass over %llu MiB, every other record damaged\n",
              static_cast<unsigned long long>(mib));
  const fs::path master = work / "half-damaged.zrec", copy = work / "copy.zrec";
  const auto damaged = static_cast<FileResult>(mib * MiB / kRecordSize / 2);
  WriteRepeated(master, HalfDamagedRecords(1024 * 1024, 4), mib * MiB);
  std::vector<double> checks, corrects, rewrites, flushes, rereads, floors, verified_floors;
  for (int run = 0; run < runs; ++run) {
    // A correct pass reads every page it rewrote back from the device; so does its floor.
    const FloorParts floor = MeasureFloor(master, copy, mib * MiB);
    rewrites.push_back(floor.write_s);
    flushes.push_back(floor.flush_s);
    rereads.push_back(floor.reread_s);
    floors.push_back(floor.write_s + floor.flush_s);
    verified_floors.push_back(floor.write_s + floor.flush_s + floor.reread_s);
    CopyToDisk(master, copy);
    ReadIntoCache(copy);
    checks.push_back(
        SecondsOf([&] { Check(ProcessDataFile(copy.string(), true) == damaged, "check"); }));
    corrects.push_back(
        SecondsOf([&] { Check(ProcessDataFile(copy.string(), false) == damaged, "correct"); }));
    Check(ProcessDataFile(copy.string(), true) == 0, "second check after correct");
  }
  const double floor_s = Median(floors), verified_floor_s = Median(verified_floors);
  std::printf(
      "  floor: rewriting the whole file in 64 KiB writes %.3f s, then its flush %.3f s, then "
      "re-reading it uncached in %zu KiB reads %.3f s, together %.3f s\n",
      Median(rewrites), Median(flushes), kPassBlockBytes / 1024, Median(rereads), verified_floor_s);
  std::printf(
      "  check %.3f s, correct %.3f s (flush and read-back included): correct/floor %.2f (goal at "
      "most 1.2), correct/check %.1f\n",
      Median(checks), Median(corrects), Median(corrects) / verified_floor_s,
      Median(corrects) / Median(checks));
  std::printf(
      "  for comparison, the old floor without the re-read %.3f s: correct/old floor %.2f\n",
      floor_s, Median(corrects) / floor_s);
  fs::remove(master);
  fs::remove(copy);
}

void FolderScan(const fs::path& work, int runs) {
  std::printf("\n(d) folder scan of 10,000 data files of 64 KiB against reading them all\n");
  const fs::path data = work / "Data";
  fs::create_directory(data);
  const std::vector<std::uint8_t> file_pattern = MixedRecords(4096, 5);
  for (int i = 1; i <= 10000; ++i) {
    std::ofstream((data / DataFileName(i)), std::ios::binary)
        .write(reinterpret_cast<const char*>(file_pattern.data()),
               static_cast<std::streamsize>(file_pattern.size()));
  }
  const std::string folder = data.string() + "/";
  auto read_all = [&] {
    for (int i = 1; i <= 10000; ++i) {
      Check(PlainRead(folder + DataFileName(i), kReferenceBlockBytes) == 64 * 1024,
            "read of a data file");
    }
  };
  read_all();
  std::vector<double> read_alls, scans;
  for (int run = 0; run < runs; ++run) {
    read_alls.push_back(SecondsOf(read_all));
    scans.push_back(SecondsOf([&] {
      MemoryReportLines lines;
      Check(ProcessFolder(folder, lines, true).found && lines.lines().size() == 10000,
            "folder scan");
    }));
  }
  std::printf("  reading all %.3f s, scan into a line list %.3f s: scan/read %.2f\n",
              Median(read_alls), Median(scans), Median(scans) / Median(read_alls));
}

int Run(const Options& options) {
  Folder work{options.base / ("zrecfix-bench-" + std::to_string(::getpid()))};
  fs::create_directories(work.path);
  const int runs = options.runs;
  std::printf(
      "processor: %s, %u logical cores\nclassifier: %s\nruns per figure: %d, medians shown\n",
      ProcessorName().c_str(), std::thread::hardware_concurrency(),
      ClassifierPathName(AvailableClassifierPaths().back()), runs);
  if (options.Wants('a')) ClassificationInMemory(runs);
  if (options.Wants('b') || options.Wants('e') || options.Wants('f') || options.Wants('m')) {
    const std::vector<std::uint8_t> pattern = MixedRecords(1024 * 1024, 3);  // 16 MiB, repeated
    // The large file lies in a Data folder beside the work folder, for the Check command of (f).
    fs::create_directory(work.path / "Data");
    const std::string small = (work.path / "small.zrec").string(),
                      large = (work.path / "Data" / DataFileName(1)).string();
    WriteRepeated(large, pattern, 1024 * MiB);
    if (options.Wants('b')) CheckPassCached(large, runs);
    if (options.Wants('e')) CheckPassEvicted(large, runs);
    if (options.Wants('f')) CheckCommandCached(work.path.string() + "/", large, runs);
    if (options.Wants('m')) {
      WriteRepeated(small, pattern, 16 * MiB);
      PeakMemory(small, large, runs);
      fs::remove(small);
    }
    fs::remove(large);
    fs::remove(work.path / "Data");
  }
  const auto peak_of_correct = [](const std::string& path) { return PeakKiBOfPass(path, false); };
  if (options.Wants('c')) {
    CorrectPass(work.path, 256, runs);
    CorrectPass(work.path, 1024, runs);
    CorrectPassDensities(work.path, 256, runs, peak_of_correct);
    CorrectPassDensities(work.path, 1024, runs, peak_of_correct);
  }
  if (options.Wants('m')) CorrectPassMemory(work.path, peak_of_correct);
  if (options.Wants('d')) FolderScan(work.path, runs);
  return 0;
}

}  // namespace
}  // namespace zrecfix::bench

int main(int argc, char** argv) {
  zrecfix::bench::Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--peak-rss") == 0 && i + 1 < argc)
      return zrecfix::bench::PeakRssChild(argv[i + 1], true);
    if (std::strcmp(argv[i], "--peak-rss-correct") == 0 && i + 1 < argc)
      return zrecfix::bench::PeakRssChild(argv[i + 1], false);
    if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc)
      options.base = argv[++i];
    else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
      options.runs = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
      options.only = argv[++i];
    else {
      std::fprintf(
          stderr, "usage: %s [--dir FOLDER] [--runs N] [--only FIGURES, e.g. bcef; m for memory]\n",
          argv[0]);
      return 2;
    }
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::signal(SIGPIPE, SIG_IGN);  // a closed output must not end the run before its clean-up
  try {
    return zrecfix::bench::Run(options);  // its folder is gone when it returns or throws
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
