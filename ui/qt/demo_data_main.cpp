// zrecfix-demo-data <folder>: lays the demo Data folder at <folder>, unless something is there.
#include <cstdio>
#include <filesystem>
#include <string>

#include "ui/qt/demo_data.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  std::error_code error;
  // LayDemoData makes the same test but answers false; asking here first lets a repeated run end
  // with status 0, while 1 is kept for a folder that could not be laid.
  if (std::filesystem::exists(std::filesystem::symlink_status(folder, error))) {
    std::printf("%s already exists; left as it is.\n", folder.c_str());
    return 0;
  }
  if (!zrecfix::qt::LayDemoData(folder)) {
    std::fprintf(stderr, "cannot lay the demo data at %s\n", folder.c_str());
    return 1;
  }
  std::printf("Laid a demo Data folder at %s\n", folder.c_str());
  return 0;
}
