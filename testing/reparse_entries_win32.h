// Entries of a real folder shown to the program as Windows 10 and 11 show reparse points that
// Wine cannot make: while the object lives, the listing, the attribute look-ups, the opens and
// the reads of the program's file calls (file_entry_calls.h) see each named file as one of these
// kinds, with the attributes and reparse tag Windows gives for it, and act as Windows does.
#pragma once

#include <string>

namespace zrecfix::testing {

enum class ReparseKind {
  CloudFull,        // a OneDrive file kept on this computer (all of its bytes here)
  CloudPartial,     // a OneDrive file only in the cloud, online: a read brings its bytes
  CloudOffline,     // the same without a network: a read through the filter fails
  CloudNoProvider,  // the same with OneDrive not running: the open through the filter fails
  Deduplicated,     // a file of a deduplicated volume: the entry's own stream is empty
  SymbolicLink,     // a file symbolic link: followed, it reaches its target
  Junction,         // a junction (a folder's mount point reparse point)
};

class ReparseEntries {
 public:
  ReparseEntries();
  ~ReparseEntries();
  ReparseEntries(const ReparseEntries&) = delete;
  ReparseEntries& operator=(const ReparseEntries&) = delete;

  // Shows the real file at UTF-8 `path` as `kind`. A symbolic link's `target` (UTF-8) is the real
  // file that an open following it reaches.
  void Show(const std::string& path, ReparseKind kind, const std::string& target = {});
};

}  // namespace zrecfix::testing
