/*
 * Picks the folder a command works on by trying, in order, a folder named in the arguments, data
 * beside the program, and the one removable volume that holds data. The constructor settles the
 * arguments once, while Choose looks at the disk and the mount points afresh at each call. Folder
 * paths carry a final separator throughout, except mount points, which get theirs just before they
 * are searched. WindowCaptionFor turns the resulting choice into the caption.
 */
#include "ui/command/data_folder_rules.h"

#include <algorithm>
#include <string_view>

#include "ui/command/command.h"
#include "ui/command/file_uri.h"
#include "ui/command/window_texts.h"

namespace zrecfix {
namespace {

// Whether `path` (without a final separator) is a folder right inside `folder` (with one).
bool IsRightInside(const std::string& path, const std::string& folder) {
  // The size test keeps a folder from counting as inside itself. For the folder "/media/", the
  // path "/media/usb0" passes, while "/media/usb0/B" fails below because a separator follows the
  // prefix.
  if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) return false;
  return path.find(platform::PathSeparator(), folder.size()) == std::string::npos;
}

}  // namespace

std::vector<std::string> RemovableMediaFolders(const std::string& user_name) {
  const char sep = platform::PathSeparator();
  const std::string media = std::string(1, sep) + "media" + sep;
  // A name with a separator in it would lead to a deeper folder than the user's own, so it is
  // treated like an unknown name.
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
    // A URI without a local path ends here; otherwise its text would be taken for a relative path
    // below.
    if (!local) return std::nullopt;
    path = *local;
  } else {
    path = argument;
  }
  if (path.empty()) return std::nullopt;
  if (path.front() != sep) path = working_folder + path;

  std::string tidy(1, sep);
  // Each turn takes the bytes up to the next separator: "/a//b/./" yields "", "a", "", "b" and
  // ".", of which "a" and "b" are kept, giving "/a/b/".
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
  // Arguments that name no path or lead to no folder are passed over, so the first existing folder
  // wins and named_folder_ stays empty when there is none.
  for (const std::string& argument : places_.arguments) {
    std::optional<std::string> folder = ArgumentFolder(argument, places_.working_folder);
    if (folder && file_system_.IsFolder(*folder)) {
      named_folder_ = *folder;
      break;
    }
  }
}

DataFolderChoice DataFolderRules::CommandLineChoice() const {
  if (named_folder_.empty()) return {};
  return {DataFolderOrigin::CommandLine,
          DataFolderIn(file_system_, named_folder_).value_or(named_folder_)};
}

DataFolderChoice DataFolderRules::Choose() const {
  // Emptiness can stand for "no folder named" because ArgumentFolder's result has at least the
  // leading separator.
  if (!named_folder_.empty()) return CommandLineChoice();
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
  // Calling an empty std::function would throw, so a missing mount point source counts as no
  // volumes.
  if (!places_.mount_points) return std::nullopt;
  // A volume mounted twice at one place is one volume.
  std::vector<std::string> volumes;
  for (const std::string& mount_point : places_.mount_points()) {
    const bool removable =
        std::any_of(places_.media_folders.begin(), places_.media_folders.end(),
                    [&](const std::string& media) { return IsRightInside(mount_point, media); });
    // Duplicates must go before the search below, or one stick listed twice would look like two
    // and be refused.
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

std::string WindowCaptionFor(const DataFolderChoice& choice) {
  std::string caption(kWindowCaption);
  if (choice.origin != DataFolderOrigin::CommandLine &&
      choice.origin != DataFolderOrigin::RemovableVolume) {
    return caption;
  }
  std::string path = choice.folder;
  // The root keeps its separator, since without it the caption would name nothing.
  if (path.size() > 1 && path.back() == platform::PathSeparator()) path.pop_back();
  // The folder first: a window manager cuts a long caption at its end, and the folder is what
  // tells one window from another.
  return path + std::string(kCaptionPathSeparator) + caption;
}

}  // namespace zrecfix
