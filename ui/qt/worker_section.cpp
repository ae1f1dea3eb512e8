#include "ui/qt/worker_section.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace zrecfix::qt {
namespace {

using Clock = std::chrono::steady_clock;

// The longest stretch the main thread serves calls before it handles its events again; about one
// frame of the display, so lines written in it show with the next repaint.
constexpr auto kServingStretch = std::chrono::milliseconds(16);
// How long one side watches for the other before it goes to sleep. Between two calls of the scan
// lie a few tens of microseconds of file work; a sleep and a wake-up cost about as much on each
// side, so watching a little longer makes a call cost a fraction of that.
constexpr auto kWatch = std::chrono::microseconds(500);

// Watches `ready` until it is true or kWatch has passed; returns whether it became true.
template <typename Ready>
bool WatchFor(Ready ready) {
  const auto until = Clock::now() + kWatch;
  do {
    if (ready()) return true;
    std::this_thread::yield();
  } while (Clock::now() < until);
  return ready();
}

// What the two threads share during a section: the call that waits for the main thread, and the
// done mark with the exception that ended the work. The slot and the mark are atomics, which each
// side watches for a moment before it sleeps; the sleeps themselves (the worker on a condition
// variable, the main thread in its event dispatcher) are woken under the mutex or through the
// dispatcher, so no wake-up is lost.
class Handover {
 public:
  explicit Handover(QAbstractEventDispatcher& main_dispatcher) : dispatcher_(main_dispatcher) {}

  // Worker: has `call` carried out on the main thread and waits until it has been.
  void CarryOut(const std::function<void()>& call) {
    pending_.store(&call);
    // The main thread sleeps in its dispatcher unless it is watching the slot; it stops watching
    // before it looks at the slot a last time, so one of the two sees the other.
    if (!main_watching_.load()) dispatcher_.wakeUp();
    if (WatchFor([this] { return pending_.load() == nullptr; })) return;
    std::unique_lock lock(mutex_);
    carried_out_.wait(lock, [this] { return pending_.load() == nullptr; });
  }

  // Worker: the section has ended, by `error` when it is set.
  void Finish(std::exception_ptr error) {
    std::lock_guard lock(mutex_);
    error_ = std::move(error);
    done_.store(true);
    dispatcher_.wakeUp();
  }

  // Main thread: carries out the calls that come for up to kServingStretch, watching for the next
  // one for a moment after each; returns when none came in that moment, the stretch is over or
  // the section has ended.
  void ServeCalls() {
    const auto stretch_end = Clock::now() + kServingStretch;
    main_watching_.store(true);
    while (ServePending() && !done_.load() && Clock::now() < stretch_end) {
      if (!WatchFor([this] { return pending_.load() != nullptr || done_.load(); })) break;
    }
    main_watching_.store(false);
    ServePending();  // one that came while the watch ended
  }

  // Main thread: whether the section has ended; its exception, if any, goes to `error`.
  bool Done(std::exception_ptr& error) {
    if (!done_.load()) return false;
    std::lock_guard lock(mutex_);
    error = error_;
    return true;
  }

  // Main thread: whether a call waits, so the event loop must not sleep.
  bool Pending() const { return pending_.load() != nullptr; }

 private:
  // Main thread: carries out the waiting call, if there is one; returns whether there was.
  bool ServePending() {
    const std::function<void()>* call = pending_.load();
    if (call == nullptr) return false;
    (*call)();  // never throws: the worker's side catches what the report throws
    {
      std::lock_guard lock(mutex_);
      pending_.store(nullptr);
    }
    carried_out_.notify_one();
    return true;
  }

  QAbstractEventDispatcher& dispatcher_;
  std::mutex mutex_;
  std::condition_variable carried_out_;
  std::atomic<const std::function<void()>*> pending_{nullptr};
  std::atomic<bool> main_watching_{false};
  std::atomic<bool> done_{false};
  std::exception_ptr error_;  // set before done_, under the mutex
};

// Carries each call of the worker over to `report` on the main thread and waits for it there.
class TMainThreadLines final : public ReportLines {
 public:
  TMainThreadLines(Handover& handover, ReportLines& report)
      : handover_(handover), report_(report) {}

  void Clear() override {
    OnMainThread([&] { report_.Clear(); });
  }
  void Append(const std::string& line) override {
    OnMainThread([&] { report_.Append(line); });
  }
  std::size_t Count() override {
    std::size_t count = 0;
    OnMainThread([&] { count = report_.Count(); });
    return count;
  }
  std::string Line(std::size_t index) override {
    std::string line;
    OnMainThread([&] { line = report_.Line(index); });
    return line;
  }
  void Replace(std::size_t index, const std::string& line) override {
    OnMainThread([&] { report_.Replace(index, line); });
  }
  void ShowProgress(int percent) override {
    OnMainThread([&] { report_.ShowProgress(percent); });
  }

 private:
  template <typename Call>
  void OnMainThread(Call call) {
    std::exception_ptr error;
    handover_.CarryOut([&] {
      try {
        call();
      } catch (...) {
        error = std::current_exception();
      }
    });
    if (error) std::rethrow_exception(error);
  }

  Handover& handover_;
  ReportLines& report_;
};

}  // namespace

void RunWorkerSection(ReportLines& report, const std::function<void(ReportLines&)>& work,
                      const std::function<void()>& before_events) {
  Handover handover(*QAbstractEventDispatcher::instance());
  TMainThreadLines worker_lines(handover, report);

  std::thread worker([&] {
    std::exception_ptr escaped;
    try {
      work(worker_lines);
    } catch (...) {
      escaped = std::current_exception();
    }
    handover.Finish(std::move(escaped));
  });

  // processEvents rather than a nested QEventLoop: a loop's exec() returns at once after the
  // application was told to quit, and this wait must go on serving the worker's calls until the
  // section has ended.
  std::exception_ptr error;
  for (;;) {
    handover.ServeCalls();
    if (handover.Done(error)) break;
    if (before_events) before_events();
    // Events that wait are handled, repaints included; the loop sleeps only when no call waits.
    QCoreApplication::processEvents(handover.Pending() ? QEventLoop::AllEvents
                                                       : QEventLoop::WaitForMoreEvents);
  }
  worker.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace zrecfix::qt
