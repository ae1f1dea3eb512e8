// The standard error box, and the application object that shows it for an exception that
// escapes the handling of an event.
#pragma once

#include <QApplication>
#include <QString>
#include <exception>

class QWidget;

namespace zrecfix::qt {

// The message of `error`: for std::bad_alloc the program's own words, else what() of a
// std::exception, empty for anything else.
QString MessageOf(const std::exception_ptr& error);

// A modal box with an error icon, `message`, and the executable's name without its extension as
// its title.
void ShowErrorBox(QWidget* parent, const QString& message);

// Catches an exception that escapes an event's handling, where the event is dispatched, so it
// never unwinds through Qt; shows it in the error box and goes on with the next event.
class TApplication final : public QApplication {
 public:
  TApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace zrecfix::qt
