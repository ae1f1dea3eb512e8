// How far the pass over one data file has come, for a caller that shows it.
#pragma once

#include <cstdint>

namespace zrecfix {

// Told by the file pass after each block of records it has handled: `done` of `total`, the file's
// whole records and, in a correct pass, the records of its repairs read back at the end (which
// count once more when they are read back). `done` grows from one call to the next and reaches
// `total` with the last call of a pass that ends without an error; `total` grows with each repair
// written, so a percentage of the two can fall back for a moment, and whoever shows one keeps the
// largest. A file without a whole record gets no call. Called on the thread that runs the pass;
// the pass knows nothing of what is shown.
class FileProgress {
 public:
  virtual ~FileProgress() = default;
  virtual void RecordsDone(std::uint64_t done, std::uint64_t total) = 0;

  // Asked right after each RecordsDone that leaves records still to do: true ends the pass
  // there with ErrStopped, as a kill between two blocks would, its repairs so far flushed and
  // read back (which is told too); ErrWrite instead when the device did not keep them. The
  // default never stops.
  virtual bool StopWanted() { return false; }

  // Asked in a correct pass before each write of repairs: true ends the pass there, before the
  // rest of its block is written, as StopWanted does at a block boundary. For a stop that cannot
  // wait for a block's writes on a slow device (the session ends). The default never stops.
  virtual bool UrgentStopWanted() { return false; }
};

}  // namespace zrecfix
