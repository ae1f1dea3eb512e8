#include "ui/qt/worker_section.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace zrecfix::qt {
namespace {

// What the two threads share during a section, all of it under one mutex: the call that waits
// for the main thread, and the done mark with the exception that ended the work. The worker wakes
// the main thread's event dispatcher after each change, so a sleeping wait sees it.
class Handover {
 public:
  explicit Handover(QAbstractEventDispatcher& main_dispatcher) : dispatcher_(main_dispatcher) {}

  // Worker: has `call` carried out on the main thread and waits until it has been.
  void CarryOut(const std::function<void()>& call) {
    std::unique_lock lock(mutex_);
    pending_ = &call;
    dispatcher_.wakeUp();
    carried_out_.wait(lock, [this] { return pending_ == nullptr; });
  }

  // Worker: the section has ended, by `error` when it is set.
  void Finish(std::exception_ptr error) {
    std::lock_guard lock(mutex_);
    done_ = true;
    error_ = std::move(error);
    dispatcher_.wakeUp();
  }

  // Main thread: carries out the waiting call, if there is one.
  void ServePending() {
    std::unique_lock lock(mutex_);
    if (pending_ == nullptr) return;
    const std::function<void()>* call = pending_;
    lock.unlock();
    (*call)();  // never throws: the worker's side catches what the report throws
    lock.lock();
    pending_ = nullptr;
    carried_out_.notify_one();
  }

  // Main thread: whether the section has ended; its exception, if any, goes to `error`.
  bool Done(std::exception_ptr& error) {
    std::lock_guard lock(mutex_);
    if (done_) error = error_;
    return done_;
  }

 private:
  QAbstractEventDispatcher& dispatcher_;
  std::mutex mutex_;
  std::condition_variable carried_out_;
  const std::function<void()>* pending_ = nullptr;
  bool done_ = false;
  std::exception_ptr error_;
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

void RunWorkerSection(ReportLines& report, const std::function<void(ReportLines&)>& work) {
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
    handover.ServePending();
    if (handover.Done(error)) break;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  worker.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace zrecfix::qt
