// The POSIX program's stop signals, in both its modes: SIGINT (Ctrl-C), SIGTERM (`kill`, a
// log-off or shutdown) and SIGHUP (a closed terminal, a lost SSH session).
//
// One event often delivers several of them: a closed terminal sends SIGHUP from the shell, which
// passes it on to its jobs, and again from the kernel when the session's leader exits (with a
// SIGCONT), and a log-off may send SIGTERM after that. These are one request. Only a second
// deliberate one (Ctrl-C or SIGTERM again, once the first was a Ctrl-C or a SIGTERM) ends the
// program at once, with the exit status of what is done so far.
#pragma once

#include <string_view>

#include "ui/terminal/posix/descriptor_output.h"
#include "ui/terminal/terminal_command.h"

namespace zrecfix {

enum class StopRequest { None, Interrupt, Terminate, HangUp };

// Catches the three signals, but each one the starter left ignored (nohup, a script's background
// job), which stays so. Call first thing in main, before anything else runs, so that no signal
// meets its default action.
void CatchStopSignals();

// The stop the signals set: `wanted` from the first request on; `status` is the caller's to keep
// up to date, for the exit at once of a second request.
TerminalStop& ProgramStop();

// The first request that came; None before any.
StopRequest FirstStopRequest();

// From now on the notice of a request (StoppingNotice) is written to `error_fd` as a line of
// the program's own, after a line end when `output` shows progress; a request that came before is
// said now. `output` must outlive the program's run.
void SayStopRequestsOn(int error_fd, const DescriptorOutput* output);

// From now on each request writes one byte to `fd` (a pipe or socket that an event loop
// watches), which must stay open until the program ends.
void WakeOnStopRequest(int fd);

// What the program says on standard error at `request`: that it stops after the block in
// hand, and how to end it at once where a second request can.
std::string_view StoppingNotice(StopRequest request);

}  // namespace zrecfix
