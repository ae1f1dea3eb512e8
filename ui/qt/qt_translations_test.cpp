// Qt's own texts of the report area (its context menu) under the user's locale: Russian where
// the system speaks Russian, Qt's English elsewhere. The translations are the ones Qt ships
// (Debian's qt6-translations-l10n), read from where this Qt keeps them.
#include "ui/qt/qt_translations.h"

#include <QApplication>
#include <QLocale>
#include <QMenu>
#include <QTranslator>
#include <QtTest>
#include <memory>

#include "ui/qt/report_area.h"

using zrecfix::qt::InstallQtTranslations;
using zrecfix::qt::TReportArea;

namespace {

// The report area's own context menu, as a right click opens it, each item as the user reads
// it: no accelerator mark, no shortcut.
QStringList MenuItems() {
  TReportArea report(nullptr);
  report.setReadOnly(true);
  report.setPlainText("00001-010124-120000.zrec…ok");
  report.selectAll();
  std::unique_ptr<QMenu> menu(report.createStandardContextMenu());
  QStringList items;
  for (const QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    items << action->text().section('\t', 0, 0).remove('&');
  }
  return items;
}

void RemoveTranslations() {
  for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
    QCoreApplication::removeTranslator(translator);
    delete translator;
  }
}

}  // namespace

class QtTranslationsTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { RemoveTranslations(); }

  void menuInTheLocalesLanguage_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("copy");
    QTest::addColumn<QString>("selectAll");
    QTest::newRow("Russian") << "ru_RU" << true << "Копировать"
                             << "Выделить всё";
    QTest::newRow("Russian of another country") << "ru_UA" << true << "Копировать"
                                                << "Выделить всё";
    QTest::newRow("English: Qt's own") << "en_US" << false << "Copy"
                                       << "Select All";
    QTest::newRow("C: Qt's own") << "C" << false << "Copy"
                                 << "Select All";
  }
  void menuInTheLocalesLanguage() {
    QFETCH(QString, locale);
    QFETCH(bool, installed);
    QFETCH(QString, copy);
    QFETCH(QString, selectAll);
    QCOMPARE(InstallQtTranslations(*qApp, QLocale(locale)), installed);
    const QStringList items = MenuItems();
    QVERIFY2(items.contains(copy), qPrintable(items.join(" | ")));
    QVERIFY2(items.contains(selectAll), qPrintable(items.join(" | ")));
  }

  // The program passes QLocale::system(): what LANG says, as a Russian desktop session sets it
  // (main() below sets it before the application starts, as the session would).
  void systemLocaleOfARussianSession() {
    QCOMPARE(QLocale::system().language(), QLocale::Russian);
    QVERIFY(InstallQtTranslations(*qApp, QLocale::system()));
    QVERIFY(MenuItems().contains("Копировать"));
  }
};

int main(int argc, char** argv) {
  qunsetenv("LC_ALL");
  qunsetenv("LC_MESSAGES");
  qunsetenv("LANGUAGE");
  qputenv("LANG", "ru_RU.UTF-8");
  QApplication application(argc, argv);
  QtTranslationsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qt_translations_test.moc"
