/*
 * Drives the window and the real command from tests and reads back what they show. Its two helper
 * objects work by timers, so they act only while the main thread serves events, a message box's
 * own loop included. The rest lays out data files and turns the report area into plain lines.
 */
#include "ui/qt/testing/form_test_support.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>
#include <algorithm>
#include <filesystem>

#include "platform/platform.h"
#include "ui/command/command.h"

namespace zrecfix::qt::testing {

Command CommandBeside(const zrecfix::testing::TempFolder& beside) {
  return [folder = beside.FolderPath()](ReportLines& lines, bool check_only) {
    RunCommand(platform::NativeFileSystem(), folder, lines, check_only);
  };
}

MainThreadCalls::MainThreadCalls() {
  connect(&timer_, &QTimer::timeout, this, [this] { ServePending(); });
  timer_.start(1);
}

void MainThreadCalls::Run(const std::function<void()>& call) {
  std::unique_lock lock(mutex_);
  // The pointer stays good because Run does not return until ServePending clears it. On the main
  // thread this would wait forever, as no tick could come.
  pending_ = &call;
  done_.wait(lock, [this] { return pending_ == nullptr; });
}

void MainThreadCalls::ServePending() {
  std::unique_lock lock(mutex_);
  if (pending_ == nullptr) return;
  const std::function<void()>* call = pending_;
  lock.unlock();
  (*call)();
  lock.lock();
  // Cleared only after the call, so a worker that wakes early finds it still set and sleeps on.
  pending_ = nullptr;
  done_.notify_one();
}

MessageBoxCloser::MessageBoxCloser(std::function<void(QMessageBox& box)> look) {
  connect(&timer_, &QTimer::timeout, this, [look = std::move(look)] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    look(*box);
    box->accept();
  });
  timer_.start(10);
}

Lines Paragraphs(const QPlainTextEdit& area) {
  Lines shown;
  for (QTextBlock b = area.document()->begin(); b.isValid(); b = b.next()) {
    shown.push_back(b.text().toStdString());
  }
  if (shown == Lines{""}) shown.clear();  // an empty document still has its one empty block
  return shown;
}

Lines Shown(const TMainForm& form) { return Paragraphs(*form.Memo); }

Lines Report(const TMainForm& form) {
  // A failed QCOMPARE leaves its function by a bare return, which needs a void one, hence the
  // lambda; Report itself goes on and returns the lines.
  [&] { QCOMPARE(Shown(form), form.Lines().lines()); }();
  return form.Lines().lines();
}

Lines Sorted(Lines lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

void Lay(const zrecfix::testing::TempFolder& beside, const QStringList& entries) {
  for (const QString& entry : entries) {
    const std::string name = entry.toStdString();
    const std::filesystem::path path = zrecfix::testing::PathOf(beside.PathTo(name));
    // An entry must not be empty, since back() needs a character.
    if (name.back() == '/') {
      std::filesystem::create_directories(path);
    } else {
      std::filesystem::create_directories(path.parent_path());
      beside.Write(name, zrecfix::testing::MakeFile(kMixed));
    }
  }
}

}  // namespace zrecfix::qt::testing
