// SIGTERM, as a session's end or `kill` sends it, taken as a request to close the window: the
// program then ends through its normal close, with exit code 0, and a command that runs is never
// cut short (the window records the request and honours it after the command).
#pragma once

class QWidget;

namespace zrecfix::qt {

// From now on each SIGTERM asks `window` to close. Call once, after the application object is
// made, with a window that lives until the event loop ends.
void CloseOnTerminateSignal(QWidget& window);

}  // namespace zrecfix::qt
