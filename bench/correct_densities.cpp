/*
 * Measures how the correct pass's time, flushes and peak memory depend on where the damage lies.
 * For each density, a master file is written once and copied afresh before each measurement,
 * because a correct pass repairs the file it runs on. The timed pass runs on a FlushCounter, which
 * forwards its calls to the native file system, and its result must equal the damaged count that
 * WriteDensityFile returned. Peak memory comes from a function the caller supplies.
 */
#include "bench/correct_densities.h"

#include <cstdio>
#include <vector>

#include "bench/bench_data.h"
#include "bench/bench_io.h"
#include "bench/timing.h"
#include "core/block_reader.h"
#include "core/data_file.h"
#include "core/record.h"
#include "platform/platform.h"

namespace zrecfix::bench {
namespace {

namespace fs = std::filesystem;
constexpr std::uint64_t MiB = 1 << 20;

// The system's own file system, counting the flushes that reach it.
class FlushCounter final : public platform::FileSystem {
 public:
  // Owns the real file and forwards each call unchanged; only Flush does more. It holds a
  // reference to the counter inside its FlushCounter, so it must not outlive that object.
  class CountedFile final : public platform::File {
   public:
    CountedFile(std::unique_ptr<platform::File> real, int& flushes)
        : real_(std::move(real)), flushes_(flushes) {}
    bool Size(std::uint64_t& size) override { return real_->Size(size); }
    bool ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t count,
                std::size_t& done) override {
      return real_->ReadAt(offset, buffer, count, done);
    }
    bool WriteAt(std::uint64_t offset, const std::uint8_t* data, std::size_t count,
                 std::size_t& done) override {
      return real_->WriteAt(offset, data, count, done);
    }
    void StartWriteBack(std::uint64_t offset, std::size_t count) override {
      real_->StartWriteBack(offset, count);
    }
    bool Flush() override {
      // Counted before the call, so a flush that fails counts too. The counter is a plain int, so
      // flushes must not run on several threads at once.
      ++flushes_;
      return real_->Flush();
    }
    bool Identify(platform::FileIdentity& identity) override { return real_->Identify(identity); }
    void ForgetCached() override { real_->ForgetCached(); }
    bool Close() override { return real_->Close(); }

   private:
    std::unique_ptr<platform::File> real_;
    int& flushes_;
  };

  std::unique_ptr<platform::File> OpenFile(const std::string& path,
                                           platform::FileAccess access) override {
    auto real = platform::NativeFileSystem().OpenFile(path, access);
    // A failed open stays a null pointer, so the pass sees the same failure as it would on the
    // native file system.
    if (!real) return nullptr;
    return std::make_unique<CountedFile>(std::move(real), flushes);
  }
  std::unique_ptr<platform::UncachedReader> OpenUncachedReader(const std::string& path) override {
    return platform::NativeFileSystem().OpenUncachedReader(path);
  }
  platform::ListingStart ListFolder(const std::string& folder,
                                    const std::string& pattern) override {
    return platform::NativeFileSystem().ListFolder(folder, pattern);
  }
  bool IsFolder(const std::string& path) override {
    return platform::NativeFileSystem().IsFolder(path);
  }

  // Total over all files opened through this object, which is why a separate object is needed for
  // each pass to be counted.
  int flushes = 0;
};

struct Density {
  const char* name;
  bool (*damaged)(std::uint64_t i, std::uint64_t records);
};

// The predicates capture nothing, so they convert to plain function pointers. Of 10 records, every
// third damages 0, 3, 6 and 9, one per file damages record 5, and half the file damages 0 to 4.
// CorrectPassMemory takes entry 0 as the densest, so that one must stay first.
const Density kDensities[] = {
    {"every record", [](std::uint64_t, std::uint64_t) { return true; }},
    {"every other", [](std::uint64_t i, std::uint64_t) { return i % 2 == 0; }},
    {"every third", [](std::uint64_t i, std::uint64_t) { return i % 3 == 0; }},
    {"one per block", [](std::uint64_t i, std::uint64_t) { return i % kPassBlockRecords == 0; }},
    {"one per file", [](std::uint64_t i, std::uint64_t n) { return i == n / 2; }},
    {"half the file", [](std::uint64_t i, std::uint64_t n) { return i < n / 2; }},
};

}  // namespace

void CorrectPassDensities(const fs::path& work, std::uint64_t mib, int runs,
                          const std::function<long(const std::string&)>& peak_kib_of_correct) {
  std::printf("\n(c) correct pass over %llu MiB by density of damage, against the floor\n",
              static_cast<unsigned long long>(mib));
  std::printf(
      "  floor: rewriting the whole file in 64 KiB writes, its flush, re-reading it "
      "uncached in 1 MiB reads\n");
  std::printf("  %-14s %9s %9s %9s %12s %10s\n", "density", "floor s", "correct s", "c/floor",
              "flushes/file", "peak KiB");
  const fs::path master = work / "density.zrec", copy = work / "copy.zrec";
  const std::uint64_t records = mib * MiB / kRecordSize;
  for (const Density& density : kDensities) {
    const auto damaged =
        static_cast<FileResult>(WriteDensityFile(master, records, density.damaged));
    std::vector<double> floors, corrects;
    int flushes = 0;
    for (int run = 0; run < runs; ++run) {
      const FloorParts floor = MeasureFloor(master, copy, mib * MiB);
      floors.push_back(floor.write_s + floor.flush_s + floor.reread_s);
      // The copy is made again after the floor, so the pass starts from the same synced and cached
      // state as the floor did.
      CopyToDisk(master, copy);
      ReadIntoCache(copy);
      FlushCounter counter;
      corrects.push_back(SecondsOf(
          [&] { Check(ProcessDataFile(counter, copy.string(), false) == damaged, "correct"); }));
      // Each run overwrites the figure, so the table shows the flushes of the last run, not a
      // median.
      flushes = counter.flushes;
      // A second look, in check mode, must find nothing left to repair. It runs outside the timing
      // and without the counter, so it affects neither figure.
      Check(ProcessDataFile(copy.string(), true) == 0, "check after correct");
    }
    // The last run left the copy repaired; without a fresh one the memory figure would be for a
    // pass with nothing to repair.
    CopyToDisk(master, copy);
    const long peak = peak_kib_of_correct(copy.string());
    // The ratio is taken between the two medians, not run by run: a floor of 2.0 s and a correct
    // pass of 2.4 s print 1.20.
    std::printf("  %-14s %9.3f %9.3f %9.2f %12d %10ld\n", density.name, Median(floors),
                Median(corrects), Median(corrects) / Median(floors), flushes, peak);
  }
  fs::remove(master);
  fs::remove(copy);
}

void CorrectPassMemory(const fs::path& work,
                       const std::function<long(const std::string&)>& peak_kib_of_correct) {
  std::printf("peak resident memory of a correct pass, every record damaged, read back\n");
  const fs::path file = work / "dense.zrec";
  // The sizes are 128 times apart, so memory that grows with the file would show clearly. The file
  // is written anew for each size, with every record damaged.
  for (std::uint64_t mib : {std::uint64_t{16}, std::uint64_t{2048}}) {
    WriteDensityFile(file, mib * MiB / kRecordSize, kDensities[0].damaged);
    std::printf("  %5llu MiB file: %ld KiB\n", static_cast<unsigned long long>(mib),
                peak_kib_of_correct(file.string()));
  }
  fs::remove(file);
}

}  // namespace zrecfix::bench
