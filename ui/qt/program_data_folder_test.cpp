// Where the real program finds its Data folder, on a display of its own: started through a link
// laid beside Data (by its path, or found on PATH by its name), or from elsewhere with the folder
// named as "Open with" names it. The caption says which folder it took, and Return (the focus is
// on "Исправить" at opening) repairs the data file there.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "testing/child_process_posix.h"
#include "testing/records.h"
#include "testing/temp_folder.h"

namespace zrecfix {
namespace {

using testing::ChildProcess;
using testing::Kind;
using testing::OutputOf;
using testing::TempFolder;

const std::string kCaption = "Корректор USB zrec-файлов";
const std::vector<Kind> kKinds = {Kind::Good, Kind::Damaged, Kind::Unmatched, Kind::Damaged};
// Nothing here is timed; a program that never gets there fails instead of hanging.
constexpr auto kPatience = std::chrono::minutes(2);

// The caption of `program`'s window, once it shows; then Return in it, through the X server's
// test extension, as a keyboard would press it.
std::string CaptionThenReturn(const ChildProcess& program, const std::string& display) {
  const std::string find = "DISPLAY=" + display + " timeout 120 xdotool search --sync --all " +
                           "--onlyvisible --pid " + std::to_string(program.pid()) + " --name .";
  const std::string caption = OutputOf(find + " getwindowname %1");
  // Without a window manager nothing gives the window the focus; windowfocus does.
  if (OutputOf(find + " windowfocus --sync %1 key Return && echo pressed") != "pressed") return {};
  return caption;
}

// Waits until the file at `path` holds `bytes`; false when `program` ends first or patience runs
// out.
bool AwaitContent(ChildProcess& program, const std::string& path, const testing::Bytes& bytes) {
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  int status = 0;
  while (testing::ReadAll(path) != bytes) {
    if (program.Ended(status) || std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Percent escapes for every byte of `path` but letters, digits and "/".
std::string FileUri(const std::string& path) {
  std::string uri = "file://";
  const char* hex = "0123456789ABCDEF";
  for (unsigned char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (plain || c == '/') {
      uri += static_cast<char>(c);
    } else {
      uri += {'%', hex[c >> 4], hex[c & 15]};
    }
  }
  return uri;
}

enum class Start { LinkByPath, LinkOnPath, FolderArgument, FolderUri };

struct StartCase {
  const char* name;
  Start start;
  bool named_in_caption;
};

TEST(ProgramFindsData, BesideALinkToItOrInTheFolderNamed) {
  const StartCase cases[] = {
      {"a link beside Data, started by its path", Start::LinkByPath, false},
      {"a link beside Data, found on PATH", Start::LinkOnPath, false},
      {"a folder named on the command line", Start::FolderArgument, true},
      {"a folder named by a file URI", Start::FolderUri, true},
  };
  testing::VirtualDisplay display;
  ASSERT_FALSE(display.name().empty());
  const char* saved_path = std::getenv("PATH");
  const std::string search = saved_path != nullptr ? saved_path : "/usr/bin:/bin";

  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder root;
    const std::string stick = root.PathTo("Флешка с данными");
    std::filesystem::create_directories(testing::PathOf(stick + "/Data"));
    const std::string file =
        testing::Utf8(testing::PathOf(stick + "/Data/00001-010120-120000.zrec"));
    testing::WriteAll(file, testing::MakeFile(kKinds));

    std::vector<std::string> argv;
    const bool by_link = c.start == Start::LinkByPath || c.start == Start::LinkOnPath;
    if (by_link) {
      std::filesystem::create_symlink(ZRECFIX_PROGRAM, testing::PathOf(stick + "/zrecfix"));
      argv = {c.start == Start::LinkByPath ? stick + "/zrecfix" : "zrecfix"};
    } else {
      argv = {ZRECFIX_PROGRAM, c.start == Start::FolderUri ? FileUri(stick) : stick};
    }
    // The program's own folder in the build has no Data; the link's folder is first on PATH.
    ::setenv("PATH", (stick + ":" + search).c_str(), 1);
    ChildProcess program(argv, {"DISPLAY=" + display.name(), "QT_QPA_PLATFORM=xcb"});
    ::setenv("PATH", search.c_str(), 1);

    const std::string caption = CaptionThenReturn(program, display.name());
    EXPECT_EQ(caption, c.named_in_caption ? stick + "/Data — " + kCaption : kCaption);
    EXPECT_TRUE(AwaitContent(program, file, testing::RepairedFile(kKinds)))
        << "the data file was not repaired";
  }
}

}  // namespace
}  // namespace zrecfix
