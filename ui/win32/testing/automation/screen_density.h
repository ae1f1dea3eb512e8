// The screen's pixel density as the programs started from now on see it, for tests at a scaled
// screen: Wine takes it from its LogPixels setting when a program starts, as Windows takes the
// display setting at a new sign-in.
#pragma once

#include <windows.h>

#include <optional>

namespace zrecfix::automation {

class ScreenDensity {
 public:
  // Sets the density programs started from now on get to `dpi`, and makes the calling thread see
  // other programs' windows in their own pixels rather than as the system would scale them for a
  // program unaware of densities. Throws when the setting cannot be written.
  explicit ScreenDensity(DWORD dpi);
  // Puts the setting back as it was, or removes it if there was none, and the thread's awareness.
  ~ScreenDensity();
  ScreenDensity(const ScreenDensity&) = delete;
  ScreenDensity& operator=(const ScreenDensity&) = delete;

 private:
  std::optional<DWORD> before_;
  HANDLE thread_awareness_before_ = nullptr;
};

}  // namespace zrecfix::automation
