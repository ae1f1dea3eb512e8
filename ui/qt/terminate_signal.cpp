#include "ui/qt/terminate_signal.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <csignal>

namespace zrecfix::qt {
namespace {

// A signal handler may do next to nothing; it writes one byte into a socket pair, and the event
// loop, which watches the other end, does the closing on the main thread.
int signal_write_end = -1;

void OnTerminate(int) {
  const int saved_errno = errno;
  const char byte = 1;
  [[maybe_unused]] ssize_t ignored = ::write(signal_write_end, &byte, 1);
  errno = saved_errno;
}

}  // namespace

void CloseOnTerminateSignal(QWidget& window) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
  signal_write_end = ends[1];

  auto* notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window, read_end = ends[0]] {
    char bytes[16];
    [[maybe_unused]] ssize_t ignored = ::read(read_end, bytes, sizeof bytes);
    window.close();
  });

  struct sigaction action = {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace zrecfix::qt
