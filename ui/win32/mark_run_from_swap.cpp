// Build step after linking: mark_run_from_swap EXE sets the run-from-swap flag in EXE's header
// (the GNU linker has no switch for it) and brings its checksum up to date. Exit code 1 and a
// message when EXE cannot be read, is no PE image or cannot be written back.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "ui/win32/pe_image.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: mark_run_from_swap EXE\n";
    return 1;
  }
  const std::filesystem::path path = argv[1];
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << path << ": cannot be read\n";
    return 1;
  }
  std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  in.close();
  if (!zrecfix::win32::MarkRunFromSwap(image)) {
    std::cerr << path << ": not a PE image\n";
    return 1;
  }
  // Written beside and renamed over, so a failed write leaves the linked file as it was.
  std::filesystem::path written = path;
  written += ".marked";
  std::ofstream out(written, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.data()),
            static_cast<std::streamsize>(image.size()));
  out.close();
  std::error_code error;
  // The linked file's permissions, executable bits included, carry over.
  if (out)
    std::filesystem::permissions(written, std::filesystem::status(path).permissions(), error);
  if (!out || error) {
    std::filesystem::remove(written, error);
    std::cerr << written << ": cannot be written\n";
    return 1;
  }
  std::filesystem::rename(written, path, error);
  if (error) {
    std::cerr << path << ": " << error.message() << "\n";
    return 1;
  }
  return 0;
}
