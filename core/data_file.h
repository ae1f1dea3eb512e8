// The check-and-repair pass over one data file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/file_progress.h"
#include "core/unmatched_observer.h"
#include "platform/platform.h"

namespace zrecfix {

// Zero or more: the number of damaged records found (in correct mode, all of them rewritten, on
// stable storage and read back from it; read from the device itself unless ProcessDataFile's
// `unconfirmed` says otherwise). Negative: an error code, which replaces the count.
using FileResult = std::int64_t;

inline constexpr FileResult ErrNoAccess = -1;  // the file cannot be opened in the mode asked for
inline constexpr FileResult ErrRead = -2;      // a read failed or brought less than a record
inline constexpr FileResult ErrWrite = -3;     // a repair did not reach the file or the device, or
                                               // the device did not give it back
inline constexpr FileResult ErrStopped = -4;   // the user stopped the pass between two blocks,
                                               // or between two writes of repairs

// The pass reads and classifies this many records (1 MiB) at a time; a file holds its buffers at
// the size of the file or of one block, whichever is smaller, however large the file.
inline constexpr std::size_t kPassBlockRecords = 65536;

// Classifies every whole record of the file at `path` and counts the damaged ones. Unless
// `check_only`, rewrites the check byte of each damaged record in place, flushes the file to
// stable storage once, and reads the pages it wrote back once, past the system's cache
// (FileSystem::OpenUncachedReader), through a handle that must reach the same file: unless their
// digest is the one of what was written (each repair with its expected check byte, every other
// record of those pages as it was read), the result is ErrWrite. Memory stays flat in the file's
// size (one bit per written 4 KiB page and a digest, not the written bytes). Bytes after the last
// whole record are never touched. Only byte 15 of a damaged record ever changes; repairs written
// before an error stay written. A file whose size is found changed by someone else during the
// pass (shorter, longer, before or after a write or at the end) ends it with ErrWrite, and
// nothing is written past a new end; a cut in the moment between that size check and a write
// that ends at the old end, which the write then grows back to that very size, is seen by the
// hole it leaves before the write. With `check_only` the file is opened for reading only.
// Unless `progress` is null, tells it after each block how many records are done, and ends with
// ErrStopped after a block that is not the last when it asks for a stop, or before a write of
// repairs when it asks for an urgent one (FileProgress). A stopped pass and one ended by a read
// error flush and read back what they wrote too: a failed flush or read-back ends a stopped pass
// with ErrWrite, and a read error keeps its code. Whenever the pass ends with ErrWrite, or a
// read-back after a read error fails, the system is told to forget what it caches of the whole
// file, so that the next reader gets the device's bytes.
FileResult ProcessDataFile(platform::FileSystem& file_system, const std::string& path,
                           bool check_only, FileProgress* progress = nullptr,
                           // Unless null, told of the file's size and of each unmatched record
                           // as its block is classified (UnmatchedObserver).
                           UnmatchedObserver* unmatched = nullptr,
                           // Unless null, set true when the pass wrote repairs, flushed them
                           // and read them back, but the read-back could not pass every cache
                           // in front of the device (File::ReadBackReachesDevice): the result
                           // stays what it would be, but the repairs are not known to be kept.
                           // False otherwise.
                           bool* unconfirmed = nullptr);

// The same on the operating system's own file system.
FileResult ProcessDataFile(const std::string& path, bool check_only);

}  // namespace zrecfix
