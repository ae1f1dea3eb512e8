#include "ui/terminal/posix/stop_signals.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

#include "ui/terminal/exit_status.h"
#include "ui/terminal/terminal_texts.h"

namespace zrecfix {
namespace {

// All of this is touched by the handler, which may run on any thread of the program, so all is
// lock-free atomics, each written once by one step: the first request's exchange of `wanted`
// decides who records the request and says it.
TerminalStop stop;
std::atomic<int> first_request{static_cast<int>(StopRequest::None)};
std::atomic<int> notice_fd{-1};
std::atomic<const DescriptorOutput*> progress_output{nullptr};
std::atomic<bool> notice_said{false};
std::atomic<int> wake_fd{-1};
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<const DescriptorOutput*>::is_always_lock_free);

StopRequest RequestOf(int signal) {
  switch (signal) {
    case SIGINT:
      return StopRequest::Interrupt;
    case SIGTERM:
      return StopRequest::Terminate;
    default:
      return StopRequest::HangUp;
  }
}

// Says the first request's notice once, whoever gets here first: the handler or the caller of
// SayStopRequestsOn. Only write(2) of constant texts, so a handler may call it.
void SayNoticeOnce() {
  const int fd = notice_fd.load();
  if (fd < 0 || notice_said.exchange(true)) return;
  const std::string_view notice = StoppingNotice(static_cast<StopRequest>(first_request.load()));
  [[maybe_unused]] ssize_t ignored = 0;
  const DescriptorOutput* output = progress_output.load();
  if (output != nullptr && output->ProgressShown()) ignored = ::write(fd, "\n", 1);
  const char prefix[] = "zrecfix: ";
  ignored = ::write(fd, prefix, sizeof prefix - 1);
  ignored = ::write(fd, notice.data(), notice.size());
  ignored = ::write(fd, "\n", 1);
}

extern "C" void OnStopSignal(int signal) {
  // A write that fails (standard error closed at start) sets errno, which the interrupted code
  // may be about to read.
  const int saved_errno = errno;
  const StopRequest request = RequestOf(signal);
  if (stop.wanted.exchange(true)) {
    // None: the first is still being recorded on another thread, so this came with it.
    const auto first = static_cast<StopRequest>(first_request.load());
    if (first != StopRequest::None && first != StopRequest::HangUp &&
        request != StopRequest::HangUp) {
      ::_exit(kExitStopped | stop.status.load());
    }
    errno = saved_errno;
    return;
  }
  first_request.store(static_cast<int>(request));
  SayNoticeOnce();
  if (const int fd = wake_fd.load(); fd >= 0) {
    const char byte = 1;
    [[maybe_unused]] ssize_t ignored = ::write(fd, &byte, 1);
  }
  errno = saved_errno;
}

}  // namespace

void CatchStopSignals() {
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  // One handler at a time on a thread: the second of two signals sees the first recorded.
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, signal);
  action.sa_flags = SA_RESTART;  // a read or write in the pass goes on; the stop comes after it
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction before = {};
    if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

TerminalStop& ProgramStop() { return stop; }

StopRequest FirstStopRequest() { return static_cast<StopRequest>(first_request.load()); }

void SayStopRequestsOn(int error_fd, const DescriptorOutput* output) {
  progress_output.store(output);
  notice_fd.store(error_fd);
  // A request recorded before the descriptor was known is said now (SayNoticeOnce says it once).
  if (FirstStopRequest() != StopRequest::None) SayNoticeOnce();
}

void WakeOnStopRequest(int fd) { wake_fd.store(fd); }

std::string_view StoppingNotice(StopRequest request) {
  switch (request) {
    case StopRequest::Terminate:
      return kStoppingOnTerminateNotice;
    case StopRequest::HangUp:
      return kStoppingOnHangUpNotice;
    case StopRequest::None:
    case StopRequest::Interrupt:
      break;
  }
  return kStoppingNotice;
}

}  // namespace zrecfix
