// The few file and folder operations the core and the scan need of the operating system. One
// header; CMake picks the POSIX or the Win32 source. Paths are UTF-8 strings; the Win32 source
// converts them to UTF-16 at its edge. Failures come back as return values; the operating
// system's error codes go no further than the source that meets them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zrecfix::platform {

enum class FileAccess { ReadOnly, ReadWrite };

// Which file an open handle reaches, whatever path led to it: the volume (device) and the file's
// number on it. Two handles with equal identities reach the same file.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};

// An open data file. Reads and writes are positional, so no call depends on a current position.
// The destructor closes the file if Close() was not called.
class File {
 public:
  virtual ~File() = default;

  // Stores the file's size in bytes. False when the size cannot be had.
  virtual bool Size(std::uint64_t& size) = 0;

  // Reads up to `count` bytes at `offset` into `buffer` and stores in `done` how many came; fewer
  // than `count` only at the end of the file. False when the read failed (`done` then says how
  // many bytes came before the failure).
  virtual bool ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t count,
                      std::size_t& done) = 0;

  // Writes `count` bytes of `data` at `offset` and stores in `done` how many went. False when
  // the write failed.
  virtual bool WriteAt(std::uint64_t offset, const std::uint8_t* data, std::size_t count,
                       std::size_t& done) = 0;

  // A hint that what was written in [offset, offset + count) may go to the device now, so that
  // a later Flush() has less left to do. May do nothing; it changes no result, and only Flush()
  // says whether anything reached the device.
  virtual void StartWriteBack(std::uint64_t /*offset*/, std::size_t /*count*/) {}

  // Pushes what was written to stable storage. False when the device did not confirm it.
  virtual bool Flush() = 0;

  // Stores which file this handle reaches. False when the system cannot say.
  virtual bool Identify(FileIdentity& identity) = 0;

  // A hint, after a Flush(), that the system forget what its cache holds of the whole file, so
  // that the next reader of it, in this program or another, gets the device's bytes. The whole
  // file, not a range: a system drops only whole pages (or larger units) inside a range, so a
  // range of a few bytes drops nothing. May do nothing where the system has no such call;
  // changes no result.
  virtual void ForgetCached() {}

  // Whether a read of this file through OpenUncachedReader can pass every cache between the
  // program and the device, so that what it gives back after a Flush() is what the device keeps.
  // False where some cache stays in the way whatever the reader does (a file system whose own
  // process reads its device through that device's cache; data kept inside the file system's
  // metadata): a read-back there proves nothing of the device. True when the system cannot say.
  virtual bool ReadBackReachesDevice() { return true; }

  // Closes the file; later calls do nothing. False when the system reported a failure.
  virtual bool Close() = 0;
};

// A second, read-only way into a file that asks the device for its bytes instead of taking them
// from the system's cache, to learn whether what was written and flushed is really there.
class UncachedReader {
 public:
  virtual ~UncachedReader() = default;

  // The power of two that every offset, count and buffer address handed to ReadAt must be a
  // multiple of: the device's sector, or a multiple of it.
  virtual std::size_t Alignment() const = 0;

  // Reads up to `count` bytes at `offset` into `buffer` (all aligned) and stores in `done` how
  // many came; fewer than `count` only at the end of the file (a short read is the end: the
  // reader never asks again at the unaligned offset after it). False when the read failed.
  virtual bool ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t count,
                      std::size_t& done) = 0;

  // Stores which file this reader reads. False when the system cannot say.
  virtual bool Identify(FileIdentity& identity) = 0;
};

enum class ListStep { Entry, End, Failed };

// The entries of one folder whose names match a pattern, one at a time.
class FolderListing {
 public:
  virtual ~FolderListing() = default;

  // Stores the next entry's name (as stored, without the folder) and returns Entry; or returns
  // End after the last entry, or Failed when the system could not give the next one.
  virtual ListStep Next(std::string& name) = 0;
};

enum class ListStart { Started, NoMatch, Failed };

struct ListingStart {
  ListStart start = ListStart::Failed;
  std::unique_ptr<FolderListing> listing;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing regular file, never creating it, so that while it is open others may read
  // it but not write it. Null when the file is missing, is not a regular file, is itself a
  // symbolic link, junction or mount point (what it points to is not opened; links in the folders
  // above it are followed), denies the access asked for, or is held by another opener in a way
  // that clashes with it. A Windows reparse point that is the file itself (a OneDrive,
  // deduplicated or compressed file) opens as that file. Never blocks.
  virtual std::unique_ptr<File> OpenFile(const std::string& path, FileAccess access) = 0;

  // Opens the regular file at `path` (never a link there, as OpenFile) for reading what its
  // device holds, for a caller that has just flushed its writes to it through an open File; the
  // open File is no obstacle. Null when it cannot be opened.
  virtual std::unique_ptr<UncachedReader> OpenUncachedReader(const std::string& path) = 0;

  // Starts listing the entries of every kind in `folder` (which ends with the path separator)
  // whose names match `pattern`: "?" stands for one character, letters match in either case.
  // The listing is null unless `start` is Started: NoMatch when the system said that no entry
  // matches (only some systems say so at the start; others start an empty listing), Failed when
  // it could not list the folder at all (no such folder, no right to read it, an I/O error).
  virtual ListingStart ListFolder(const std::string& folder, const std::string& pattern) = 0;

  // True when `path` names an existing folder; false when nothing or something else is there.
  virtual bool IsFolder(const std::string& path) = 0;
};

// The operating system's own file system.
FileSystem& NativeFileSystem();

// The character that separates folder names in a path.
char PathSeparator();

// The folder of the running executable, ending with the path separator; empty when unknown.
std::string ExecutableFolder();

// `path` with every abbreviated name replaced by its full one; `path` itself when the system
// has no such names or cannot convert it.
std::string LongPathForm(const std::string& path);

}  // namespace zrecfix::platform
