// What the window tests share: the real command pointed at a temporary folder, the report as
// shown, and a folder laid out from a short list.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "testing/records.h"
#include "testing/temp_folder.h"
#include "ui/qt/main_form.h"

namespace zrecfix::qt::testing {

using Lines = std::vector<std::string>;

// The records of every data file that Lay writes: three damaged among them.
inline const std::vector<zrecfix::testing::Kind> kMixed = {
    zrecfix::testing::Kind::Good, zrecfix::testing::Kind::Damaged,
    zrecfix::testing::Kind::Unmatched, zrecfix::testing::Kind::Damaged,
    zrecfix::testing::Kind::Damaged};

// The real command, with `beside` standing for the executable's folder.
Command CommandBeside(const zrecfix::testing::TempFolder& beside);

// Runs calls of a worker on the main thread. Made on the main thread, which takes the waiting
// call at a timer's tick while it serves its events; the two threads meet under a mutex only, so
// ThreadSanitizer sees the hand-over (it cannot see Qt's own queued calls across threads).
class MainThreadCalls final : public QObject {
 public:
  MainThreadCalls();

  // From a worker: runs `call` on the main thread and waits for it.
  void Run(const std::function<void()>& call);

 private:
  void ServePending();

  QTimer timer_;
  std::mutex mutex_;
  std::condition_variable done_;
  const std::function<void()>* pending_ = nullptr;
};

// While it lives, each message box that comes up modal (the error box of a command, say) is
// shown to `look` and then accepted, so a click that opens one comes back.
class MessageBoxCloser final : public QObject {
 public:
  explicit MessageBoxCloser(std::function<void(QMessageBox& box)> look);

 private:
  QTimer timer_;
};

// The paragraphs that `area` holds, in UTF-8; none for an empty area.
Lines Paragraphs(const QPlainTextEdit& area);

// The paragraphs of the report area, as the user sees them.
Lines Shown(const TMainForm& form);

// The report after a command; fails the test unless the window shows exactly these lines.
Lines Report(const TMainForm& form);

Lines Sorted(Lines lines);

// Lays out `entries` beside the executable: "name/" a folder, any other name (also
// "folder/name") a file of kMixed records; the folders above each entry are made first.
void Lay(const zrecfix::testing::TempFolder& beside, const QStringList& entries);

}  // namespace zrecfix::qt::testing
