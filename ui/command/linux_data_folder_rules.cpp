/*
 * Chooses the folder for a command by a fixed order of rules and words the messages and captions
 * about it. The constructor judges the first argument once, recording its path and whether a
 * folder was there; later calls look at the disk afresh but keep to that path. Whether an argument
 * was given, not whether it led anywhere, decides if the other rules are tried. Mount points are
 * filtered and freed of duplicates before they are searched for data.
 */
#include "ui/command/linux_data_folder_rules.h"

#include <algorithm>
#include <string_view>

#include "ui/command/command.h"
#include "ui/command/file_uri.h"
#include "ui/command/folder_texts.h"
#include "ui/command/window_texts.h"

namespace zrecfix {
namespace {

// Whether `path` (without a final separator) is a folder right inside `folder` (with one).
bool IsRightInside(const std::string& path, const std::string& folder) {
  // The path must be longer than the folder, so the folder is not inside itself. The search for a
  // further separator then refuses deeper paths such as "/media/A/B" for "/media/".
  if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) return false;
  return path.find(platform::PathSeparator(), folder.size()) == std::string::npos;
}

}  // namespace

std::vector<std::string> RemovableMediaFolders(const std::string& user_name) {
  const char sep = platform::PathSeparator();
  const std::string media = std::string(1, sep) + "media" + sep;
  // With a separator in it, "a/b" would give "/media/a/b/", which is no user's folder, so only the
  // common one is used.
  if (user_name.empty() || user_name.find(sep) != std::string::npos) return {media};
  return {media + user_name + sep,
          std::string(1, sep) + "run" + sep + "media" + sep + user_name + sep, media};
}

std::optional<std::string> ArgumentFolder(const std::string& argument,
                                          const std::string& working_folder) {
  const char sep = platform::PathSeparator();
  std::string path;
  if (IsFileUri(argument)) {
    std::optional<std::string> local = FileUriPath(argument);
    // The URI's own text must not fall through to the relative path handling below.
    if (!local) return std::nullopt;
    path = *local;
  } else {
    path = argument;
  }
  if (path.empty()) return std::nullopt;
  if (path.front() != sep) {
    // Taken from "/" instead, "Data" would lead to "/Data/": another folder than the one meant.
    if (working_folder.empty()) return std::nullopt;
    path = working_folder + path;
  }

  std::string tidy(1, sep);
  // Two separators in a row give an empty name, which is skipped. A last name without a separator
  // ends at the path's size, and the next start lies beyond it, ending the loop.
  for (std::size_t start = 0; start < path.size();) {
    std::size_t end = path.find(sep, start);
    if (end == std::string::npos) end = path.size();
    const std::string_view name = std::string_view(path).substr(start, end - start);
    if (!name.empty() && name != ".") {
      tidy += name;
      tidy += sep;
    }
    start = end + 1;
  }
  return tidy;
}

DataFolderRules::DataFolderRules(platform::FileSystem& file_system, DataFolderPlaces places)
    : file_system_(file_system), places_(std::move(places)) {
  if (places_.arguments.empty()) return;
  const std::string& argument = places_.arguments.front();
  // Set before the argument is judged, so that even one that names no path keeps Choose from the
  // later rules.
  named_ = true;
  std::optional<std::string> folder = ArgumentFolder(argument, places_.working_folder);
  named_folder_ = folder.value_or("");
  if (!folder) {
    missing_ = argument;
    // Tells a relative path that lacks a working folder from a URI that names no local path, since
    // ArgumentFolder returns nothing for both and the messages differ.
    missing_unplaced_ = places_.working_folder.empty() && !IsFileUri(argument) &&
                        !argument.empty() && argument.front() != platform::PathSeparator();
  } else if (!file_system_.IsFolder(*folder)) {
    missing_ = *folder;
    // A tidied path always ends with a separator; the root alone keeps it, as nothing would be
    // left to show.
    if (missing_.size() > 1) missing_.pop_back();
  }
}

DataFolderChoice DataFolderRules::CommandLineChoice() const {
  if (!named_) return {};
  // The origin still says CommandLine, so the caller can tell this from no argument at all, and
  // DataFolderIn is not asked about an empty path.
  if (named_folder_.empty()) return {DataFolderOrigin::CommandLine, ""};
  // Looked up at each call, so a Data folder made after the start is found; without one the named
  // path itself is returned.
  return {DataFolderOrigin::CommandLine,
          DataFolderIn(file_system_, named_folder_).value_or(named_folder_)};
}

DataFolderChoice DataFolderRules::Choose() const {
  // A folder named on the command line is the one meant, there or not: no other may stand in.
  if (named_) return CommandLineChoice();
  if (!places_.program_folder.empty()) {
    if (std::optional<std::string> data = DataFolderIn(file_system_, places_.program_folder)) {
      return {DataFolderOrigin::BesideProgram, *data};
    }
  }
  if (std::optional<std::string> data = OnlyVolumeDataFolder()) {
    return {DataFolderOrigin::RemovableVolume, *data};
  }
  return {};
}

std::optional<std::string> DataFolderRules::OnlyVolumeDataFolder() const {
  if (!places_.mount_points) return std::nullopt;
  // A volume mounted twice at one place is one volume.
  std::vector<std::string> volumes;
  for (const std::string& mount_point : places_.mount_points()) {
    const bool removable =
        std::any_of(places_.media_folders.begin(), places_.media_folders.end(),
                    [&](const std::string& media) { return IsRightInside(mount_point, media); });
    // A volume listed twice would otherwise be found twice below and refused as ambiguous.
    if (removable && std::find(volumes.begin(), volumes.end(), mount_point) == volumes.end()) {
      volumes.push_back(mount_point);
    }
  }
  std::optional<std::string> found;
  for (const std::string& volume : volumes) {
    std::optional<std::string> data =
        DataFolderIn(file_system_, volume + platform::PathSeparator());
    if (!data) continue;
    if (found) return std::nullopt;  // several sticks: which one is meant cannot be told
    found = std::move(data);
  }
  return found;
}

std::string DataFolderRules::MissingFolderMessage() const {
  if (missing_.empty()) return {};
  return std::string(missing_unplaced_ ? kRelativeFolderNotFound : kFolderNotFound) + missing_;
}

std::string WindowCaptionFor(const DataFolderChoice& choice) {
  // An empty folder can come with the CommandLine origin, and the caption would then start with a
  // bare separator.
  if ((choice.origin != DataFolderOrigin::CommandLine &&
       choice.origin != DataFolderOrigin::RemovableVolume) ||
      choice.folder.empty()) {
    return std::string(kWindowCaption);
  }
  std::string path = choice.folder;
  if (path.size() > 1 && path.back() == platform::PathSeparator()) path.pop_back();
  return CaptionNaming(path);
}

std::string CaptionNaming(const std::string& path) {
  std::string caption(kWindowCaption);
  // The folder first: a window manager cuts a long caption at its end, and the folder is what
  // tells one window from another.
  return path + std::string(kCaptionPathSeparator) + caption;
}

}  // namespace zrecfix
