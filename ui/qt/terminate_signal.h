// SIGTERM (a log-off or shutdown, `kill`), SIGHUP and SIGINT taken by the window as a forced
// log-off is on Windows: a command that runs stops at the next block boundary of the file in
// hand (its repairs flushed and read back, its line ending in " Прервано"), and the window then
// closes; with no command running it closes at once. The program ends through its normal close.
#pragma once

namespace zrecfix::qt {

class TMainForm;

// From now on each stop request (stop_signals.h, caught from the start of main) stops `window`'s
// command and closes it; one that came before closes it as soon as the event loop runs. Call
// once, after the application object is made, with a window that lives until the event loop
// ends.
void StopOnSignals(TMainForm& window);

}  // namespace zrecfix::qt
