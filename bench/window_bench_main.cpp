// The window benchmark: one "Проверить" through the Linux program's window over many small data
// files, against `cat` reading the same files. Run by hand (see docs/PERFORMANCE.md), never by the
// tests. Everything it writes goes into one folder of its own, removed when it ends.
//
//   zrecfix_window_bench [--files N] [--records R] [--runs K] [--dir FOLDER]
//
// The window is the program's own TMainForm with its real command, pointed at the made folder
// instead of the executable's; the platform plugin is whatever QT_QPA_PLATFORM names (the script
// window_bench.sh runs it offscreen and on an X display of its own).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QPushButton>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_data.h"
#include "bench/timing.h"
#include "platform/platform.h"
#include "scan/report_texts.h"
#include "ui/command/command.h"
#include "ui/qt/error_box.h"
#include "ui/qt/main_form.h"

extern char** environ;

namespace zrecfix::bench {
namespace {

namespace fs = std::filesystem;

struct Options {
  int files = 5000;
  int records = 64;
  int runs = 5;
  fs::path dir = fs::temp_directory_path();
};

struct Folder {
  fs::path path;
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

Options Parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i], value = argv[i + 1];
    if (name == "--files") {
      options.files = std::stoi(value);
    } else if (name == "--records") {
      options.records = std::stoi(value);
    } else if (name == "--runs") {
      options.runs = std::stoi(value);
    } else if (name == "--dir") {
      options.dir = value;
    } else {
      throw std::runtime_error("unknown option " + name);
    }
  }
  return options;
}

// One `cat` process over all the files, its output thrown away, as a user would time it.
double SecondsOfCat(const std::vector<std::string>& paths) {
  std::vector<char*> argv;
  static char cat[] = "cat";
  argv.push_back(cat);
  for (const std::string& path : paths) argv.push_back(const_cast<char*>(path.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  int status = 0;
  const double seconds = SecondsOf([&] {
    pid_t child = 0;
    if (posix_spawnp(&child, "cat", &actions, nullptr, argv.data(), environ) != 0) {
      throw std::runtime_error("cannot start cat");
    }
    waitpid(child, &status, 0);
  });
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("cat failed");
  return seconds;
}

int Run(const Options& options) {
  Folder folder{options.dir / ("zrecfix-window-bench-" + std::to_string(::getpid()))};
  fs::create_directories(folder.path / "Data");
  std::vector<std::string> paths;
  for (int i = 1; i <= options.files; ++i) {
    const fs::path path = folder.path / "Data" / DataFileName(i);
    const std::vector<std::uint8_t> records =
        MixedRecords(static_cast<std::size_t>(options.records), static_cast<std::uint32_t>(i));
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(records.data(), 1, records.size(), file) != records.size()) {
      throw std::runtime_error("cannot write " + path.string());
    }
    std::fclose(file);
    paths.push_back(path.string());
  }

  const std::string beside = folder.path.string() + platform::PathSeparator();
  qt::TMainForm form([&](ReportLines& lines, bool check_only) {
    RunCommand(platform::NativeFileSystem(), beside, lines, check_only);
  });
  form.show();
  QGuiApplication::processEvents();

  SecondsOfCat(paths);  // into the page cache
  std::vector<double> cat_seconds, check_seconds;
  for (int run = 0; run < options.runs; ++run) {
    cat_seconds.push_back(SecondsOfCat(paths));
    check_seconds.push_back(SecondsOf([&] { form.CheckButton->click(); }));
    if (form.Lines().lines().size() != static_cast<std::size_t>(options.files)) {
      throw std::runtime_error("the report does not hold one line per file");
    }
    QGuiApplication::processEvents();
  }

  const double cat = Median(cat_seconds), check = Median(check_seconds);
  std::printf("platform %s, %d files of %d records, median of %d runs\n",
              QGuiApplication::platformName().toUtf8().constData(), options.files, options.records,
              options.runs);
  std::printf("check through the window  %8.3f s  %6.3f ms a file\n", check,
              check * 1000 / options.files);
  std::printf("cat of the same files     %8.3f s  %6.3f ms a file\n", cat,
              cat * 1000 / options.files);
  std::printf("ratio check / cat         %8.1f\n", check / cat);
  return 0;
}

}  // namespace
}  // namespace zrecfix::bench

int main(int argc, char** argv) {
  int qt_argc = 1;
  zrecfix::qt::TApplication application(qt_argc, argv);
  try {
    return zrecfix::bench::Run(zrecfix::bench::Parse(argc, argv));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zrecfix_window_bench: %s\n", error.what());
    return 1;
  }
}
