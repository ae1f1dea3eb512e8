// Data for the benchmark: records of a realistic mix, data files and folders of them, and the
// clean-up of everything it made.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zrecfix::bench {

// `count` records with random payloads; of every 100, about 90 good, 5 damaged, 5 unmatched.
std::vector<std::uint8_t> MixedRecords(std::size_t count, std::uint32_t seed);

// `count` records, every other one damaged (the even ones), the rest good.
std::vector<std::uint8_t> HalfDamagedRecords(std::size_t count, std::uint32_t seed);

// Writes a file of `records` records, each good or, where `damaged(i, records)` says so, damaged
// (always repairable), and pushes it to the disk. Returns how many are damaged.
std::uint64_t WriteDensityFile(const std::filesystem::path& path, std::uint64_t records,
                               bool (*damaged)(std::uint64_t i, std::uint64_t records));

// Writes a file of `bytes` bytes made by repeating `pattern` (whose size divides 64 KiB), and
// pushes it to the disk so later flushes see only what a pass writes.
void WriteRepeated(const std::filesystem::path& path, const std::vector<std::uint8_t>& pattern,
                   std::uint64_t bytes);

// Copies `from` to `to` and pushes the copy to the disk.
void CopyToDisk(const std::filesystem::path& from, const std::filesystem::path& to);

// Reads the whole file once, so that later passes find it in the page cache.
void ReadIntoCache(const std::filesystem::path& path);

// The name of data file `index` (from 1) of a folder.
std::string DataFileName(int index);

}  // namespace zrecfix::bench
