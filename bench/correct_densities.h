// (c) The correct pass at several densities of damage, against the floor under any correct
// pass, with the flushes it makes per file and its peak memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace zrecfix::bench {

// Prints one table row per density for a file of `mib` MiB made in `work`, each figure the
// median of `runs`. `peak_kib_of_correct` measures the peak memory of a correct pass over a
// file in a fresh process.
void CorrectPassDensities(const std::filesystem::path& work, std::uint64_t mib, int runs,
                          const std::function<long(const std::string&)>& peak_kib_of_correct);

// Peak memory of a correct pass with every record damaged, at 16 MiB and at 2 GiB.
void CorrectPassMemory(const std::filesystem::path& work,
                       const std::function<long(const std::string&)>& peak_kib_of_correct);

}  // namespace zrecfix::bench
