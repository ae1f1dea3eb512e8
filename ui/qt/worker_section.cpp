#include "ui/qt/worker_section.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <exception>
#include <thread>
#include <utility>

namespace zrecfix::qt {
namespace {

// Carries each call of the worker over to `report` on the main thread, where `receiver` lives,
// and waits for it there.
class TMainThreadLines final : public ReportLines {
 public:
  TMainThreadLines(QObject& receiver, ReportLines& report) : receiver_(receiver), report_(report) {}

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

 private:
  template <typename Call>
  void OnMainThread(Call call) {
    std::exception_ptr error;
    QMetaObject::invokeMethod(
        &receiver_,
        [&] {
          try {
            call();
          } catch (...) {
            error = std::current_exception();
          }
        },
        Qt::BlockingQueuedConnection);
    if (error) std::rethrow_exception(error);
  }

  QObject& receiver_;
  ReportLines& report_;
};

}  // namespace

void RunWorkerSection(ReportLines& report, const std::function<void(ReportLines&)>& work) {
  QObject receiver;  // lives on the main thread, so calls queued to it run there
  TMainThreadLines worker_lines(receiver, report);
  bool done = false;
  std::exception_ptr error;

  std::thread worker([&] {
    std::exception_ptr escaped;
    try {
      work(worker_lines);
    } catch (...) {
      escaped = std::current_exception();
    }
    QMetaObject::invokeMethod(
        &receiver,
        [&done, &error, thrown = std::move(escaped)] {
          error = thrown;
          done = true;
        },
        Qt::QueuedConnection);
  });

  // processEvents rather than a nested QEventLoop: a loop's exec() returns at once after the
  // application was told to quit, and this wait must go on serving the worker's calls until the
  // section has ended.
  while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  worker.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace zrecfix::qt
