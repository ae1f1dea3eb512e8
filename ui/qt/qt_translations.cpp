#include "ui/qt/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace zrecfix::qt {

bool InstallQtTranslations(QCoreApplication& application, const QLocale& locale) {
  // Owned by the application, so it lives as long as any text it translates.
  auto* translator = new QTranslator(&application);
  // "qtbase" holds the widgets' texts; load() tries ru_RU, then ru, as the locale's names go.
  if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace zrecfix::qt
