#include "ui/qt/terminate_signal.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>

#include "ui/qt/main_form.h"
#include "ui/terminal/posix/stop_signals.h"

namespace zrecfix::qt {

void StopOnSignals(TMainForm& window) {
  // A signal handler may do next to nothing: it writes one byte into a socket pair, and the event
  // loop, which watches the other end, does the stopping on the main thread.
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) == 0) {
    auto* notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window, read_end = ends[0]] {
      char bytes[16];
      [[maybe_unused]] ssize_t ignored = ::read(read_end, bytes, sizeof bytes);
      window.StopAndClose();
    });
    WakeOnStopRequest(ends[1]);
  }
  // A request that came before there was a window to stop.
  if (ProgramStop().wanted.load()) {
    QTimer::singleShot(0, &window, [&window] { window.StopAndClose(); });
  }
}

}  // namespace zrecfix::qt
