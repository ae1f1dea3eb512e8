// Reading the repairs of a file pass back from the device, once they have been flushed, so that a
// repair counts only when the device gives it back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/platform.h"

namespace zrecfix {

// The spans of records a correct pass has written, and how many of their records must read back
// good (a repaired record with its expected check byte, or a good record written beside one).
// Memory stays small: spans that touch are kept as one, and a pass that has noted
// kReadBackSpans spans that do not touch reads them back before it goes on (Full()).
class RepairReadback {
 public:
  static constexpr std::size_t kReadBackSpans = 4096;

  // Notes that records [first, first + count) were written and `good` of them must read back
  // good. Spans are noted in the order of the file.
  void Note(std::uint64_t first, std::uint64_t count, std::uint64_t good);

  // Whether the spans noted so far are to be read back before the next is noted.
  bool Full() const { return spans_.size() >= kReadBackSpans; }

  // The records of the spans noted so far, of all of them since the pass began.
  std::uint64_t noted_records() const { return noted_records_; }

  // Reads every span noted since the last call through `reader`, whole aligned pieces at a time,
  // classifies its records again and forgets the spans. Tells `read_back` after each piece how
  // many of the noted records have been read back so far (in all, growing). True when no record
  // of a span reads back damaged and as many read back good as were noted; false when one does
  // not or a read fails or comes back short.
  bool Verify(platform::UncachedReader& reader,
              const std::function<void(std::uint64_t)>& read_back);

 private:
  struct Span {
    std::uint64_t first;
    std::uint64_t count;
  };

  std::vector<Span> spans_;
  std::uint64_t good_ = 0;  // of the spans not yet read back
  std::uint64_t noted_records_ = 0;
  std::uint64_t read_back_records_ = 0;
};

}  // namespace zrecfix
