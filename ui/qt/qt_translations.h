// Qt's own texts (the report's context menu, the buttons of Qt's boxes) in the user's language.
#pragma once

class QCoreApplication;
class QLocale;

namespace zrecfix::qt {

// Installs into `application` Qt's own translation of its texts for `locale`, from the folder
// where this Qt keeps its translations (Debian: qt6-translations-l10n). The program's own texts
// are Russian already; without a translation for `locale` (English, C, the package missing)
// Qt's texts stay English and nothing fails. Returns whether a translation was installed.
bool InstallQtTranslations(QCoreApplication& application, const QLocale& locale);

}  // namespace zrecfix::qt
