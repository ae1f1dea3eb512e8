// No DISPLAY for the programs a test starts while one of these lives, as over SSH.
#pragma once

#include <cstdlib>
#include <string>

namespace zrecfix::testing {

class NoDisplay {
 public:
  NoDisplay() {
    if (const char* display = std::getenv("DISPLAY")) saved_ = display;
    ::unsetenv("DISPLAY");
  }
  ~NoDisplay() {
    if (!saved_.empty()) ::setenv("DISPLAY", saved_.c_str(), 1);
  }
  NoDisplay(const NoDisplay&) = delete;
  NoDisplay& operator=(const NoDisplay&) = delete;

 private:
  std::string saved_;
};

}  // namespace zrecfix::testing
