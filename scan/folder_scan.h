// The pass over the Data folder: one report line per data file.
#pragma once

#include <string>

#include "platform/platform.h"
#include "scan/progress_line.h"
#include "scan/report_lines.h"

namespace zrecfix {

// How far the listing of a folder got.
enum class FolderRead {
  Whole,       // to its end, or no entry matched
  CutOff,      // a step after the start failed: the entries after it were never seen
  Unreadable,  // the listing could not start although the folder is there
};

// The data files of one scan by how their pass ended.
struct FileTally {
  int ok = 0;       // no damaged record
  int damaged = 0;  // damaged records found (in correct mode, repaired)
  int failed = 0;   // an access, read or write error
  int stopped = 0;  // cut short by a stop between two blocks (its line says " Прервано")
};

// What one scan of a folder found.
struct FolderScan {
  bool found = false;  // a listed name passed the name test, whatever became of the file
  FolderRead read = FolderRead::Whole;
  FileTally files;       // each data file begun, by how its pass ended
  bool stopped = false;  // the user stopped the scan; the files after the last line were not met
  bool stopped_in_file = false;  // the stop came inside a file, whose line says so
  int not_reached = 0;           // data files listed after the stop, never begun
  // Data files whose repairs were written and flushed but read back through a cache in front of
  // the device (ProcessDataFile's `unconfirmed`): their lines keep the count, yet the repairs are
  // not known to be kept until the stick is read afresh.
  int unconfirmed = 0;
};

// Lists `folder_path` (which ends with the path separator) with the data-file pattern, and for
// each entry whose name passes ParseDataFileName appends "name…", checks the file (and unless
// `check_only` repairs it) with ProcessDataFile, and completes the line with the outcome. Entries
// come in the listing's order. Returns whether any data file was found, how far the listing got
// and the files by outcome; a listing that does not start finds none and writes nothing. Never
// clears `lines`. A file that takes long shows its progress in its line meanwhile (ProgressLine,
// timed by `now`); its outcome then follows the name and the ellipsis all the same, and
// ShowProgress(-1) tells that no progress shows any more. When ReportLines::StopWanted says so,
// the file in hand ends at its next block boundary with ErrStopped in its line and no further
// data file is begun; the listing goes on to count the data files not reached. After each
// file's line is complete, ReportLines::FileEnded is told of it; before its pass begins,
// ReportLines::UnmatchedObserverFor is asked who the pass tells of its unmatched records.
FolderScan ProcessFolder(platform::FileSystem& file_system, const std::string& folder_path,
                         ReportLines& lines, bool check_only,
                         const SteadyNow& now = SystemSteadyNow());

// The same on the operating system's own file system.
FolderScan ProcessFolder(const std::string& folder_path, ReportLines& lines, bool check_only);

}  // namespace zrecfix
