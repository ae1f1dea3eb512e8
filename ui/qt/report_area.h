// The report area: a read-only, multi-line text area that keeps Enter for itself.
#pragma once

#include <QPlainTextEdit>

namespace zrecfix::qt {

// Enter and Return pressed here do nothing: in a text area they are no request to run the
// window's default button, and a repair must never start from a key press in the report. Every
// other key works as in any read-only QPlainTextEdit (selecting, copying, Tab to move on).
class TReportArea final : public QPlainTextEdit {
 public:
  explicit TReportArea(QWidget* parent) : QPlainTextEdit(parent) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace zrecfix::qt
