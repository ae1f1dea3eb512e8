// Reading the repairs of a file pass back from the device, once they have been flushed, so that a
// repair counts only when the device gives it back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/polyval.h"
#include "platform/platform.h"

namespace zrecfix {

// What a correct pass has written, kept small enough to be read back once at the end however
// much was written: which pages of the file it wrote (one bit per 4 KiB page) and a 128-bit
// POLYVAL of those pages' bytes as the file should now hold them, taken in file order (the
// repairs with their expected check bytes, every other record of the page as it was read),
// under a key drawn at random for this pass and never written anywhere, so no stale or damaged
// page can be made to agree except by a chance below 2^-90. Memory: one bit per page of the file
// (32 KiB per GiB) and a few hundred bytes; no copy of the written bytes.
class RepairReadback {
 public:
  static constexpr std::uint64_t kPageBytes = 4096;

  // Notes that records [first, first + count) were written. Pages are noted in file order.
  void Note(std::uint64_t first, std::uint64_t count);

  // Takes into the digest the pages noted since the last call, from `records`, which hold
  // records [first, first + count) of the file as it should now stand (the block the pass has
  // just handled, up to where it got). A page is taken as far as those records reach: whole but
  // at the file's last record, or where a read error ended the pass.
  void Settle(std::uint64_t first, const std::uint8_t* records, std::size_t count);

  // The records of the pages taken into the digest so far.
  std::uint64_t noted_records() const { return noted_records_; }

  // Reads every page taken into the digest through `reader`, whole aligned pieces at a time, and
  // compares the digest of their bytes with the one of what was written. Tells `read_back` after
  // each piece how many of the noted records have been read back so far (growing). True when
  // nothing was noted, or when the digests agree; false when they differ or a read fails or
  // comes back short. Called once. Each side's digest is taken as its bytes pass through memory
  // anyway, at several GB/s, so neither needs a thread of its own.
  bool Verify(platform::UncachedReader& reader,
              const std::function<void(std::uint64_t)>& read_back);

 private:
  bool Written(std::uint64_t page) const {
    return page / 64 < pages_.size() && ((pages_[page / 64] >> (page % 64)) & 1u) != 0;
  }

  std::vector<std::uint64_t> pages_;                 // bit p: page p was written
  std::uint64_t pending_from_ = 0, pending_to_ = 0;  // pages noted and not yet taken: [from, to)
  std::uint64_t taken_to_ = 0;  // the file offset where the last page taken ends
  // Made when the first page is taken: a pass that writes nothing (every check) draws no key.
  Polyval128 key_{};
  std::optional<PolyvalHash> written_;
  std::uint64_t noted_records_ = 0;
};

}  // namespace zrecfix
