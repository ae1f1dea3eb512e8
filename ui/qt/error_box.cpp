/*
 * Sorts a caught exception by its type into a message and shows it in a modal box; the event
 * dispatch override joins the two steps.
 */
#include "ui/qt/error_box.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <new>

#include "ui/command/error_box_texts.h"

namespace zrecfix::qt {

QString MessageOf(const std::exception_ptr& error) {
  try {
    // Throwing the stored exception again lets the handlers pick by type, so `error` must not be
    // null. std::bad_alloc derives from std::exception and has to be caught first.
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    return QString::fromUtf8(kOutOfMemoryText.data(),
                             static_cast<qsizetype>(kOutOfMemoryText.size()));
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QString();
  }
}

void ShowErrorBox(QWidget* parent, const QString& message) {
  const QString title = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  QMessageBox::critical(parent, title, message);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowErrorBox(nullptr, MessageOf(std::current_exception()));
    return false;
  }
}

}  // namespace zrecfix::qt
