// Where the Linux program takes the Data folder from. An installed program lies in /usr/bin, far
// from any data, so beside the program is only one of several places; at each command the first
// of these rules that gives a folder wins:
// 1. A folder named on the command line (a path or a file:// URI): its Data folder when it has
//    one, else the named folder itself. A name that leads to no folder is no reason to look
//    elsewhere: the command then has no Data folder, as it would at a mistyped stick.
// 2. The Data folder beside the program, as it was started (a link to it counts as it).
// 3. The Data folder at the top of a mounted removable volume, when exactly one volume has one.
// 4. None: the command says "Нет Data-папки".
// Every input comes in from outside, so the rules run over any folders without a window.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace zrecfix {

enum class DataFolderOrigin { CommandLine, BesideProgram, RemovableVolume, None };

struct DataFolderChoice {
  DataFolderOrigin origin = DataFolderOrigin::None;
  std::string folder;  // the folder to scan, ending with the path separator; empty for None
  bool operator==(const DataFolderChoice&) const = default;
};

// What the rules look at. All but the mount points is known at start.
struct DataFolderPlaces {
  std::vector<std::string> arguments;  // the folder arguments (ParseCommandLine); the first counts
  std::string working_folder;          // ending with the separator; relative arguments start here
  std::string program_folder;          // where the program was started from, ending likewise
  // The folders whose sub-folders that are mount points count as removable volumes, each ending
  // with the separator (RemovableMediaFolders).
  std::vector<std::string> media_folders;
  std::function<std::vector<std::string>()> mount_points;  // asked anew at each command
};

// The folders under which the system mounts removable volumes for `user_name`: "/media/USER/",
// "/run/media/USER/" and "/media/"; only "/media/" when the name is not known.
std::vector<std::string> RemovableMediaFolders(const std::string& user_name);

// The folder path that a command-line argument stands for, ending with the separator: a file URI
// decoded (FileUriPath), a relative path taken from `working_folder`, empty names and "." left
// out ("/a//b/./" is "/a/b/"). ".." stays as written, so the path leads where the system takes
// it. Nothing for an empty argument, a file URI that names no local path, or a relative path
// when `working_folder` is empty (not known). Whether a folder is there is not looked at.
std::optional<std::string> ArgumentFolder(const std::string& argument,
                                          const std::string& working_folder);

class DataFolderRules {
 public:
  // Judges the arguments now: the first one (ArgumentFolder) is the program's folder for rule 1
  // from now on, whether a folder is there or not, now or later; the others are ignored. The
  // file system must outlive the rules.
  DataFolderRules(platform::FileSystem& file_system, DataFolderPlaces places);

  // The folder that the rules give now. Asks the mount table only when rules 1 and 2 give
  // nothing. Changes nothing, so any one thread may call it at a time.
  DataFolderChoice Choose() const;

  // What rule 1 alone gives now: None without a folder argument; an empty folder when the
  // argument names no path (a relative one while the working folder is not known).
  DataFolderChoice CommandLineChoice() const;

  // The path a folder argument names, as shown to the user (without the final separator, or as
  // written when it names no path), when at the start no folder was there; else empty.
  const std::string& MissingFolder() const { return missing_; }

  // What the program says on its standard error when MissingFolder() is not empty: that no
  // such folder is there, or that a relative path cannot be placed without a working folder;
  // else empty.
  std::string MissingFolderMessage() const;

 private:
  std::optional<std::string> OnlyVolumeDataFolder() const;

  platform::FileSystem& file_system_;
  DataFolderPlaces places_;
  bool named_ = false;        // a folder argument was given
  std::string named_folder_;  // the path it names; empty when it names none
  std::string missing_;
  bool missing_unplaced_ = false;  // a relative path without a working folder
};

// The window's caption for a command on `choice`: the program's caption alone for a folder beside
// the program or none; for a folder from the command line or a removable volume, the folder's
// full path (without the final separator unless it is the root), " — " and the caption.
// An empty folder gives the program's caption alone.
std::string WindowCaptionFor(const DataFolderChoice& choice);

// The window's caption for a command on the folder `path`: `path`, " — " and the caption.
std::string CaptionNaming(const std::string& path);

}  // namespace zrecfix
