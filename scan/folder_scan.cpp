#include "scan/folder_scan.h"

#include "core/data_file.h"
#include "scan/data_file_name.h"
#include "scan/progress_line.h"
#include "scan/report_texts.h"

namespace zrecfix {

namespace {

void Count(FileResult result, FileTally& files) {
  if (result == ErrStopped) {
    ++files.stopped;
  } else if (result < 0) {
    ++files.failed;
  } else if (result > 0) {
    ++files.damaged;
  } else {
    ++files.ok;
  }
}

}  // namespace

FolderScan ProcessFolder(platform::FileSystem& file_system, const std::string& folder_path,
                         ReportLines& lines, bool check_only, const SteadyNow& now) {
  FolderScan scan;
  platform::ListingStart start = file_system.ListFolder(folder_path, std::string(kDataFilePattern));
  if (start.start == platform::ListStart::Failed) scan.read = FolderRead::Unreadable;
  if (!start.listing) return scan;
  std::string name;
  platform::ListStep step;
  // A failed step ends the scan like the end of the listing, but the scan says so.
  while ((step = start.listing->Next(name)) == platform::ListStep::Entry) {
    DataFileName parsed;
    if (!ParseDataFileName(name, parsed)) continue;
    scan.found = true;
    if (scan.stopped || lines.StopWanted()) {
      scan.stopped = true;
      ++scan.not_reached;
      continue;
    }
    // The line shows the name while the file is worked on, then gets its outcome.
    const std::string base = name + std::string(kEllipsis);
    lines.Append(base);
    ProgressLine progress(lines, base, now);
    const std::string path = folder_path + name;
    bool unconfirmed = false;
    const FileResult result = ProcessDataFile(file_system, path, check_only, &progress,
                                              lines.UnmatchedObserverFor(path), &unconfirmed);
    if (unconfirmed) ++scan.unconfirmed;
    const std::size_t last = lines.Count() - 1;
    // The outcome follows the name and the ellipsis, never a percentage the line showed.
    const std::string before = progress.shown() ? base : lines.Line(last);
    lines.Replace(last, before + OutcomeText(result));
    if (progress.shown()) lines.ShowProgress(-1);
    lines.FileEnded(path, result);
    Count(result, scan.files);
    // A stopped pass whose repairs did not come back is a write error, but still a file the stop
    // cut short.
    if (result == ErrStopped || (result == ErrWrite && lines.StopWanted())) {
      scan.stopped = scan.stopped_in_file = true;
    }
  }
  if (step == platform::ListStep::Failed) scan.read = FolderRead::CutOff;
  return scan;
}

FolderScan ProcessFolder(const std::string& folder_path, ReportLines& lines, bool check_only) {
  return ProcessFolder(platform::NativeFileSystem(), folder_path, lines, check_only);
}

}  // namespace zrecfix
