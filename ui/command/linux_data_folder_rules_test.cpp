// The rules by which the Linux program finds its Data folder, and their order, over real
// folders: arguments, the folder it was started from (also through a link to it), and a mount
// table in the system's own mountinfo form, read back by the platform's reader.
#include "ui/command/linux_data_folder_rules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/program_start.h"
#include "scan/report_texts.h"
#include "testing/records.h"
#include "testing/temp_folder.h"
#include "ui/command/ruled_command.h"

namespace zrecfix {
namespace {

using testing::TempFolder;
using Names = std::vector<std::string>;
constexpr DataFolderOrigin kArgument = DataFolderOrigin::CommandLine;
constexpr DataFolderOrigin kBeside = DataFolderOrigin::BesideProgram;
constexpr DataFolderOrigin kVolume = DataFolderOrigin::RemovableVolume;
constexpr DataFolderOrigin kNone = DataFolderOrigin::None;

// Lays `entries` in `root`: "name/" a folder, any other name a file of one good record.
void Lay(const TempFolder& root, const Names& entries) {
  // Parents are created as needed, so "media/ivan/A/Data/" alone lays the whole chain. An entry
  // must not be empty, because its last character is looked at.
  for (const std::string& entry : entries) {
    if (entry.back() == '/') {
      std::filesystem::create_directories(testing::PathOf(root.PathTo(entry)));
    } else {
      root.Write(entry, testing::MakeFile({testing::Kind::Good}));
    }
  }
}

// `path` as mountinfo writes a mount point: blanks, tabs, line ends and backslashes in octal.
std::string Escaped(const std::string& path) {
  // Fields in mountinfo are separated by blanks, so a raw blank in a path would shift the fields
  // after it. "MY STICK" becomes "MY\040STICK".
  std::string text;
  for (char c : path) {
    if (c == ' ')
      text += "\\040";
    else if (c == '\t')
      text += "\\011";
    else if (c == '\n')
      text += "\\012";
    else if (c == '\\')
      text += "\\134";
    else
      text += c;
  }
  return text;
}

// A mountinfo text with the system's root and the folders `mounts` of `root` as mount points: a
// stick's vfat on a device, or after "sshfs:" or "nfs:" a network mount of that kind.
std::string MountInfo(const TempFolder& root, const Names& mounts) {
  // The root's line has the mount id 22, which every line added below names as its parent.
  std::string text = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n";
  int id = 40;
  // Taken by value, because a network prefix is cut off the name before it is turned into a path.
  for (std::string mount : mounts) {
    std::string source = "vfat /dev/sdb1";
    for (const auto& [kind, network] :
         {std::pair<std::string, std::string>{"sshfs:", "fuse.sshfs ivan@box:"},
          {"nfs:", "nfs4 server:/export"}}) {
      // Searching backwards from position 0 can match only at the start, which makes this a prefix
      // test.
      if (mount.rfind(kind, 0) == 0) {
        // "sshfs:media/ivan/box" leaves the mount point "media/ivan/box", now with a network type
        // and source in place of the stick's.
        mount.erase(0, kind.size());
        source = network;
      }
    }
    text += std::to_string(id) + " 22 8:" + std::to_string(id) + " / " +
            Escaped(root.PathTo(mount)) + " rw,nosuid,nodev shared:9 - " + source + " rw\n";
    ++id;
  }
  return text;
}

// The block devices of the made-up mount tables.
bool IsMadeUpDevice(const std::string& source) { return source.rfind("/dev/sd", 0) == 0; }

// Places in `root`: the program in "program/" (or started by `started`, a path in `root`),
// media folders for the user "ivan" under `root`, and a mount table of `mounts`.
DataFolderPlaces PlacesIn(const TempFolder& root, const Names& arguments, const Names& mounts,
                          int* mount_table_reads = nullptr, const std::string& started = "") {
  DataFolderPlaces places;
  places.arguments = arguments;
  places.working_folder = root.FolderPath();
  // The default is a plain folder path that needs its final separator added. A given `started`
  // goes through the platform's own function, so that the link test exercises it.
  places.program_folder = started.empty() ? root.PathTo("program") + "/"
                                          : platform::StartedFolder(root.PathTo(started).c_str());
  for (const std::string& media : RemovableMediaFolders("ivan")) {
    // The leading separator is dropped because the root's path already ends with one: "/media/"
    // becomes "media/" under the root, and the machine's real media folders play no part.
    places.media_folders.push_back(root.FolderPath() + media.substr(1));
  }
  // The table's text is made once and held by the function, so it still lists a volume after its
  // folder is removed. The counter is held by pointer and must outlive the places.
  places.mount_points = [text = MountInfo(root, mounts), mount_table_reads] {
    if (mount_table_reads) ++*mount_table_reads;
    return platform::DeviceMountPointsIn(text, IsMadeUpDevice);
  };
  return places;
}

// "{root}" in an argument stands for the root folder's path, "{uri-root}" for it as a file URI
// path with every byte but letters, digits and "/" percent-escaped.
std::string Expanded(std::string argument, const TempFolder& root) {
  std::string uri_root;
  const char* hex = "0123456789ABCDEF";
  // Read as unsigned, because a negative value is not allowed for std::isalnum and would spoil the
  // index into the hex digits. The byte 0x5F, "_", becomes "%5F".
  for (unsigned char c : root.FolderPath()) {
    if (std::isalnum(c) || c == '/') {
      uri_root += static_cast<char>(c);
    } else {
      uri_root += {'%', hex[c >> 4], hex[c & 15]};
    }
  }
  for (const auto& [key, value] : {std::pair<std::string, std::string>{"{root}", root.FolderPath()},
                                   {"{uri-root}", uri_root}}) {
    // Only the first occurrence of each key is replaced. The two keys cannot be confused, since
    // "{root}" does not occur inside "{uri-root}".
    if (std::size_t at = argument.find(key); at != std::string::npos) {
      argument.replace(at, key.size(), value);
    }
  }
  return argument;
}

// One row of the table: what lies on the disk, what the program is told, and the choice expected.
// Paths are relative to the root because the temporary folder's place is not known when the table
// is written.
struct RuleCase {
  const char* name;
  Names entries;    // laid in the root folder
  Names arguments;  // "{root}" expands
  Names mounts;     // folders of the root that the mount table lists
  DataFolderOrigin origin;
  const char* folder;  // in the root folder; empty for none
};

// The rows on precedence lay a folder for both rules, so a wrong order shows as a wrong origin.
// With "stick/" lacking Data and "program/Data/" present, the named "stick/" must still be chosen.
TEST(DataFolderRules, TakeTheFirstRuleThatGivesAFolder) {
  const Names stick = {"stick/", "stick/Data/"};
  const RuleCase cases[] = {
      // Rule 1: a folder named on the command line.
      {"argument naming the folder that holds Data",
       stick,
       {"{root}stick"},
       {},
       kArgument,
       "stick/Data/"},
      {"argument naming Data itself", stick, {"{root}stick/Data/"}, {}, kArgument, "stick/Data/"},
      {"argument naming a folder without Data",
       {"empty/"},
       {"{root}empty"},
       {},
       kArgument,
       "empty/"},
      {"argument naming a folder with data in another case",
       {"s/", "s/dATA/"},
       {"{root}s"},
       {},
       kArgument,
       "s/dATA/"},
      {"a relative argument", stick, {"./stick//"}, {}, kArgument, "stick/Data/"},
      {"a file URI with escapes, Cyrillic letters and blanks",
       {"Флешка с данными/", "Флешка с данными/Data/"},
       {"file://{uri-root}%D0%A4%D0%BB%D0%B5%D1%88%D0%BA%D0%B0%20%D1%81%20%D0%B4%D0%B0%D0%BD%D0%BD%"
        "D1%8B%D0%BC%D0%B8"},
       {},
       kArgument,
       "Флешка с данными/Data/"},
      {"only the first folder argument counts",
       {"stick/", "stick/Data/", "other/", "program/", "program/Data/"},
       {"{root}stick", "{root}other"},
       {},
       kArgument,
       "stick/Data/"},
      {"rule 1 wins over rule 2",
       {"stick/", "program/", "program/Data/"},
       {"{root}stick"},
       {},
       kArgument,
       "stick/"},
      {"rule 1 wins over rule 3",
       {"stick/", "media/ivan/A/", "media/ivan/A/Data/"},
       {"{root}stick"},
       {"media/ivan/A"},
       kArgument,
       "stick/"},
      // Rule 2: Data beside the program.
      {"Data beside the program", {"program/", "program/data/"}, {}, {}, kBeside, "program/data/"},
      {"rule 2 wins over rule 3",
       {"program/", "program/Data/", "media/ivan/A/", "media/ivan/A/Data/"},
       {},
       {"media/ivan/A"},
       kBeside,
       "program/Data/"},
      {"a file Data beside the program is no folder",
       {"program/", "program/Data"},
       {},
       {},
       kNone,
       ""},
      // Rule 3: the one removable volume that holds Data.
      {"no volume mounted", {"program/"}, {}, {}, kNone, ""},
      {"volumes without Data",
       {"media/ivan/A/", "media/ivan/B/", "media/ivan/B/Data"},
       {},
       {"media/ivan/A", "media/ivan/B"},
       kNone,
       ""},
      {"one volume holding Data",
       {"media/ivan/A/", "media/ivan/B/", "media/ivan/B/DATA/"},
       {},
       {"media/ivan/A", "media/ivan/B"},
       kVolume,
       "media/ivan/B/DATA/"},
      {"two volumes holding Data: neither",
       {"media/ivan/A/Data/", "media/ivan/B/Data/"},
       {},
       {"media/ivan/A", "media/ivan/B"},
       kNone,
       ""},
      {"one volume mounted twice is one",
       {"media/ivan/A/Data/"},
       {},
       {"media/ivan/A", "media/ivan/A"},
       kVolume,
       "media/ivan/A/Data/"},
      {"a mount point with a blank",
       {"media/ivan/MY STICK/Data/"},
       {},
       {"media/ivan/MY STICK"},
       kVolume,
       "media/ivan/MY STICK/Data/"},
      {"a mount point with a backslash and a tab",
       {"media/ivan/a\\b\tc/Data/"},
       {},
       {"media/ivan/a\\b\tc"},
       kVolume,
       "media/ivan/a\\b\tc/Data/"},
      {"under /run/media/USER/",
       {"run/media/ivan/A/Data/"},
       {},
       {"run/media/ivan/A"},
       kVolume,
       "run/media/ivan/A/Data/"},
      {"under /media/", {"media/usb0/Data/"}, {}, {"media/usb0"}, kVolume, "media/usb0/Data/"},
      {"another user's volume does not count",
       {"media/petr/A/Data/"},
       {},
       {"media/petr/A"},
       kNone,
       ""},
      {"a volume mounted deeper does not count",
       {"media/ivan/A/B/Data/"},
       {},
       {"media/ivan/A/B"},
       kNone,
       ""},
      {"a folder that is no mount point does not count", {"media/ivan/A/Data/"}, {}, {}, kNone, ""},
      {"a volume elsewhere does not count", {"mnt/A/Data/"}, {}, {"mnt/A"}, kNone, ""},
      {"network mounts are never looked into",
       {"media/ivan/box/Data/", "media/ivan/nfs/Data/"},
       {},
       {"sshfs:media/ivan/box", "nfs:media/ivan/nfs"},
       kNone,
       ""},
      {"the stick beside a network mount",
       {"media/ivan/box/Data/", "media/ivan/A/Data/"},
       {},
       {"sshfs:media/ivan/box", "media/ivan/A"},
       kVolume,
       "media/ivan/A/Data/"},
      {"another user's volume beside one of ours",
       {"media/petr/A/Data/", "media/ivan/B/Data/"},
       {},
       {"media/petr/A", "media/ivan/B"},
       kVolume,
       "media/ivan/B/Data/"},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new root for each row, so that nothing laid for one row can satisfy a rule in the next.
    TempFolder root;
    Lay(root, c.entries);
    Names arguments;
    for (const std::string& argument : c.arguments) arguments.push_back(Expanded(argument, root));
    const DataFolderRules rules(platform::NativeFileSystem(), PlacesIn(root, arguments, c.mounts));
    // No choice means an empty folder, not the path of the root itself.
    const std::string folder = *c.folder ? root.PathTo(c.folder) : "";
    EXPECT_EQ(rules.Choose(), (DataFolderChoice{c.origin, folder}));
    // Rule 1 asked alone must give the default choice even in rows where another rule finds a
    // folder.
    EXPECT_EQ(rules.CommandLineChoice(),
              (c.origin == kArgument ? DataFolderChoice{c.origin, folder} : DataFolderChoice{}));
  }
}

// A mistyped stick must not lead to the folder beside the program or to the only stick plugged
// in: that one may hold the original data.
TEST(DataFolderRules, NeverLookElsewhereThanAtTheNamedFolder) {
  TempFolder root;
  // Both the program's folder and the single volume hold Data, so falling through to either rule
  // would give a folder other than the expected one.
  Lay(root, {"program/", "program/Data/", "media/ivan/A/Data/", "file", "stick/", "stick/Data/"});
  const struct {
    const char* name;
    std::string argument;
    std::string folder;   // the choice's folder
    std::string missing;  // MissingFolder()
    std::string message;  // MissingFolderMessage()
    std::string caption;
  } cases[] = {
      {"a missing folder", root.PathTo("STIK"), root.PathTo("STIK/"), root.PathTo("STIK"),
       "нет такой папки: " + root.PathTo("STIK"),
       root.PathTo("STIK") + " — Корректор USB zrec-файлов"},
      {"a file", root.PathTo("file"), root.PathTo("file/"), root.PathTo("file"),
       "нет такой папки: " + root.PathTo("file"),
       root.PathTo("file") + " — Корректор USB zrec-файлов"},
      {"a missing URI", "file:///no/such/folder", "/no/such/folder/", "/no/such/folder",
       "нет такой папки: /no/such/folder", "/no/such/folder — Корректор USB zrec-файлов"},
      {"a URI of another host", "file://otherhost" + root.PathTo("stick"), "",
       "file://otherhost" + root.PathTo("stick"),
       "нет такой папки: file://otherhost" + root.PathTo("stick"),
       "file://otherhost" + root.PathTo("stick") + " — Корректор USB zrec-файлов"},
      {"an empty argument", "", "", "", "", "Корректор USB zrec-файлов"},
      {"a folder that is there", root.PathTo("stick"), root.PathTo("stick/Data/"), "", "",
       root.PathTo("stick/Data") + " — Корректор USB zrec-файлов"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The second argument is a good folder with Data, so the rows also show that a failing first
    // argument does not hand over to the next.
    DataFolderPlaces places = PlacesIn(root, {c.argument, root.PathTo("stick")}, {"media/ivan/A"});
    // The constructor takes the places by value, so the same ones can serve the command below.
    const DataFolderRules rules(platform::NativeFileSystem(), places);
    EXPECT_EQ(rules.Choose(), (DataFolderChoice{kArgument, c.folder}));
    EXPECT_EQ(rules.MissingFolder(), c.missing);
    EXPECT_EQ(rules.MissingFolderMessage(), c.message);
    RuledCommand command(platform::NativeFileSystem(), places);
    // Checked before and after the run, because a named folder's caption must hold from the start
    // and must not change when the command finds nothing.
    EXPECT_EQ(command.Caption(), c.caption);
    MemoryReportLines lines;
    command.Run(lines, false);
    // Only the last row names a folder with Data; each of the others must report that there is no
    // Data folder.
    if (c.folder != root.PathTo("stick/Data/")) {
      EXPECT_EQ(lines.lines(), Names{std::string(kNoDataFolder)});
    }
    EXPECT_EQ(command.Caption(), c.caption);
  }
}

// A relative path is not taken from "/" when the working folder cannot be had (deleted, or
// outside the process's root): "Data" would be "/Data/".
TEST(DataFolderRules, PlaceNoRelativePathWithoutAWorkingFolder) {
  TempFolder root;
  // Data lies both in the root, where the argument would normally lead, and beside the program, so
  // that taking either one would be noticed.
  Lay(root, {"program/", "program/Data/", "Data/"});
  DataFolderPlaces places = PlacesIn(root, {"Data"}, {});
  // Cleared after the places are built, since PlacesIn fills it with the root's path.
  places.working_folder.clear();
  const DataFolderRules rules(platform::NativeFileSystem(), places);
  // The origin stays CommandLine with an empty folder, which keeps the Data beside the program out
  // of reach.
  EXPECT_EQ(rules.Choose(), (DataFolderChoice{kArgument, ""}));
  EXPECT_EQ(rules.MissingFolderMessage(),
            "текущая папка недоступна, относительный путь не найден: Data");
  RuledCommand command(platform::NativeFileSystem(), places);
  MemoryReportLines lines;
  command.Run(lines, true);
  EXPECT_EQ(lines.lines(), Names{std::string(kNoDataFolder)});
  // With no path to show, the caption gives the argument as it was typed.
  EXPECT_EQ(command.Caption(), "Data — Корректор USB zrec-файлов");
}

TEST(DataFolderRules, ReadTheMountTableOnlyWhenTheFirstRulesGiveNothing) {
  TempFolder root;
  Lay(root, {"stick/", "program/", "program/Data/", "media/ivan/A/Data/"});
  // Shared by both sets of rules below, so a single check covers the two of them.
  int reads = 0;
  const DataFolderRules by_argument(
      platform::NativeFileSystem(),
      PlacesIn(root, {root.PathTo("stick")}, {"media/ivan/A"}, &reads));
  // The choice itself does not matter here, only whether making it reads the table.
  by_argument.Choose();
  const DataFolderRules beside(platform::NativeFileSystem(),
                               PlacesIn(root, {}, {"media/ivan/A"}, &reads));
  beside.Choose();
  // Neither building the rules nor choosing by rule 1 or 2 may have touched the mount table.
  EXPECT_EQ(reads, 0);
  // With rule 2 now failing, the same object has to go on to the volumes, which also shows that
  // Choose keeps no earlier result.
  std::filesystem::remove_all(root.path() / "program" / "Data");
  EXPECT_EQ(beside.Choose().origin, kVolume);
  EXPECT_EQ(reads, 1);
}

// A link to the program laid beside Data: the folder of the link, not of the program it leads to.
// The running test program stands for the program.
TEST(DataFolderRules, TakeDataBesideALinkToTheProgram) {
  TempFolder root;
  // The volume holds Data as well, so if the link's folder were missed, the choice would come out
  // as a removable volume.
  Lay(root, {"linked/", "linked/Data/", "media/ivan/A/Data/"});
  // The link /proc/self/exe is resolved first, so the new link points at the program's file itself
  // and not at an entry that changes with the process reading it.
  std::filesystem::create_symlink(std::filesystem::read_symlink("/proc/self/exe"),
                                  root.path() / "linked" / "zrecfix");
  const DataFolderRules rules(platform::NativeFileSystem(),
                              PlacesIn(root, {}, {"media/ivan/A"}, nullptr, "linked/zrecfix"));
  EXPECT_EQ(rules.Choose(), (DataFolderChoice{kBeside, root.PathTo("linked/Data/")}));
}

TEST(DataFolderRules, KeepTheNamedFolderWhenItGoesAway) {
  TempFolder root;
  Lay(root, {"stick/", "program/", "program/Data/"});
  // Built while "stick/" has no Data folder, so the later results can come only from looking
  // again.
  const DataFolderRules rules(platform::NativeFileSystem(),
                              PlacesIn(root, {root.PathTo("stick")}, {}));
  std::filesystem::create_directory(root.path() / "stick" / "Data");
  // The Data folder made after the start is picked up by the next choice.
  EXPECT_EQ(rules.Choose(), (DataFolderChoice{kArgument, root.PathTo("stick/Data/")}));
  std::filesystem::remove_all(root.path() / "stick");
  // With the stick gone, the choice falls back to the named path and not to the Data beside the
  // program.
  EXPECT_EQ(rules.Choose(), (DataFolderChoice{kArgument, root.PathTo("stick/")}));
}

TEST(RemovableMediaFolders, AreTheUsersAndTheSystemsOwn) {
  // Vectors are compared element by element, so the order is checked along with the folders.
  EXPECT_EQ(RemovableMediaFolders("ivan"), (Names{"/media/ivan/", "/run/media/ivan/", "/media/"}));
  EXPECT_EQ(RemovableMediaFolders(""), (Names{"/media/"}));
  EXPECT_EQ(RemovableMediaFolders("a/b"), (Names{"/media/"}));
}

// Only the text is worked on, so none of these folders has to exist. "../stick" keeps its "..",
// giving "/home/ivan/../stick/" instead of a shortened path.
TEST(ArgumentFolder, IsTheFolderPathTheArgumentNames) {
  const struct {
    const char* argument;
    std::optional<std::string> folder;
  } cases[] = {
      {"/media/ivan/STICK", "/media/ivan/STICK/"},
      {"/a//b/./c/.", "/a/b/c/"},
      {"/", "/"},
      {"stick", "/home/ivan/stick/"},
      {".", "/home/ivan/"},
      {"../stick", "/home/ivan/../stick/"},
      {"file:///media/ivan/MY%20STICK/", "/media/ivan/MY STICK/"},
      {"file://otherhost/media", std::nullopt},
      {"file:///a%zz", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(ArgumentFolder(c.argument, "/home/ivan/"), c.folder);
  }
  // An unknown working folder matters for relative paths alone: the absolute path and the URI that
  // follow still give their folders.
  EXPECT_EQ(ArgumentFolder("stick", ""), std::nullopt);
  EXPECT_EQ(ArgumentFolder("/media/ivan/STICK", ""), "/media/ivan/STICK/");
  EXPECT_EQ(ArgumentFolder("file:///media/ivan/STICK", ""), "/media/ivan/STICK/");
}

// The root's row shows that its separator survives, while the other named folders lose theirs. The
// last two rows give the bare caption.
TEST(WindowCaptionFor, NamesAFolderFoundAwayFromTheProgram) {
  const std::string caption = "Корректор USB zrec-файлов";
  const struct {
    DataFolderChoice choice;
    std::string caption;
  } cases[] = {
      {{kArgument, "/media/ivan/STICK/Data/"}, "/media/ivan/STICK/Data — " + caption},
      {{kVolume, "/media/ivan/MY STICK/Data/"}, "/media/ivan/MY STICK/Data — " + caption},
      {{kArgument, "/"}, "/ — " + caption},
      {{kBeside, "/home/ivan/copy/Data/"}, caption},
      {{kNone, ""}, caption},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(WindowCaptionFor(c.choice), c.caption);
  }
}

// The command over the rules: the report and the caption of each run.
TEST(RuledCommand, ReportsOnTheFolderOfTheRulesAndNamesIt) {
  TempFolder root;
  const std::string name = "00001-010120-120000.zrec";
  Lay(root, {"media/ivan/A/Data/", "media/ivan/A/Data/" + name});
  RuledCommand command(platform::NativeFileSystem(), PlacesIn(root, {}, {"media/ivan/A"}));
  const std::string plain = "Корректор USB zrec-файлов";
  // Before the first run the volume is not yet named, although it is already mounted and holds
  // Data.
  EXPECT_EQ(command.Caption(), plain);

  MemoryReportLines lines;
  // The expected report below holds just the new line, so a run must clear what an earlier command
  // left.
  lines.Append("left from an earlier command");
  command.Run(lines, true);
  EXPECT_EQ(lines.lines(), Names{name + std::string(kEllipsis) + std::string(kOutcomeOk)});
  EXPECT_EQ(command.Caption(), root.PathTo("media/ivan/A/Data") + " — " + plain);

  // The stick is gone: no folder, and the caption no longer names it.
  std::filesystem::remove_all(root.path() / "media");
  // The mount table still lists the volume, but no Data folder is found on it any more.
  command.Run(lines, false);
  EXPECT_EQ(lines.lines(), Names{std::string(kNoDataFolder)});
  EXPECT_EQ(command.Caption(), plain);
}

TEST(RuledCommand, NamesTheCommandLinesFolderFromTheStart) {
  TempFolder root;
  Lay(root, {"stick/", "stick/Data/"});
  // Unlike a volume, a folder from the command line is known before any run, so the caption can
  // name it at once.
  RuledCommand command(platform::NativeFileSystem(), PlacesIn(root, {root.PathTo("stick")}, {}));
  const std::string caption = root.PathTo("stick/Data") + " — Корректор USB zrec-файлов";
  EXPECT_EQ(command.Caption(), caption);
  MemoryReportLines lines;
  command.Run(lines, true);
  // The Data folder exists but is empty, which is reported differently from having no Data folder.
  EXPECT_EQ(lines.lines(), Names{std::string(kNoDataFiles)});
  EXPECT_EQ(command.Caption(), caption);
}

}  // namespace
}  // namespace zrecfix
