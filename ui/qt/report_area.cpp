#include "ui/qt/report_area.h"

#include <QKeyEvent>

namespace zrecfix::qt {

void TReportArea::keyPressEvent(QKeyEvent* event) {
  // Taken here, so the window never sees it.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

}  // namespace zrecfix::qt
