// Reading the repairs of a file pass back from the device, once they have been flushed, so that a
// repair counts only when the device gives it back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/platform.h"

namespace zrecfix {

// The spans of records a correct pass has written, with the bytes it wrote there (the repairs
// with their expected check bytes, the records between them as they were read). Memory stays
// small: spans that touch are kept as one, and a pass that has noted kReadBackSpans spans that do
// not touch, or would keep more than kReadBackBytes bytes, reads them back before it goes on
// (Full()). The bytes are kept in one buffer of that size, taken once.
class RepairReadback {
 public:
  static constexpr std::size_t kReadBackSpans = 4096;
  static constexpr std::size_t kReadBackBytes = std::size_t{4} << 20;

  // Notes that records [first, first + count) were written with the `count` records at `bytes`.
  // Spans are noted in the order of the file, each after Full(count) said false.
  void Note(std::uint64_t first, std::uint64_t count, const std::uint8_t* bytes);

  // Whether the spans noted so far are to be read back before a span of `records` more is noted.
  bool Full(std::uint64_t records) const;

  // The records of the spans noted so far, of all of them since the pass began.
  std::uint64_t noted_records() const { return noted_records_; }

  // Reads every span noted since the last call through `reader`, whole aligned pieces at a time,
  // compares it byte for byte with what was written there, and forgets the spans. Tells
  // `read_back` after each piece how many of the noted records have been read back so far (in
  // all, growing). True when every span reads back as written; false when a byte differs or a
  // read fails or comes back short.
  bool Verify(platform::UncachedReader& reader,
              const std::function<void(std::uint64_t)>& read_back);

 private:
  struct Span {
    std::uint64_t first;
    std::uint64_t count;
    std::size_t kept_at;  // where its bytes begin in `kept_`
  };

  std::vector<Span> spans_;
  std::vector<std::uint8_t> kept_;  // the bytes of the spans not yet read back, in their order
  std::uint64_t noted_records_ = 0;
  std::uint64_t read_back_records_ = 0;
};

}  // namespace zrecfix
