// The file URIs that file managers pass, decoded by our own code and by Qt's QUrl, which stands
// as the oracle: both give the same local path. (For "file://localhost/..." QUrl gives a network
// path "//localhost/..."; ours takes localhost as this machine, as the file URI scheme says.)
#include <QUrl>
#include <QtTest>

#include "ui/command/file_uri.h"

class TFileUriOracleTest : public QObject {
  Q_OBJECT

 private slots:
  void decodesAsQUrlDoes_data() {
    QTest::addColumn<QString>("uri");
    QTest::newRow("plain") << "file:///media/ivan/STICK";
    QTest::newRow("blank") << "file:///media/ivan/MY%20STICK/Data";
    QTest::newRow("Cyrillic") << "file:///media/ivan/%D0%A4%D0%BB%D0%B5%D1%88%D0%BA%D0%B0";
    QTest::newRow("lower-case escapes") << "file:///tmp/%d0%b4%d0%b0";
    QTest::newRow("escaped signs") << "file:///tmp/a%23b%25c%3Fd%26e%2Bf";
    QTest::newRow("final slash") << "file:///tmp/x/";
    QTest::newRow("root") << "file:///";
    QTest::newRow("fragment") << "file:///tmp/a#b";
    QTest::newRow("query") << "file:///tmp/a?x=1";
    // What Qt writes for a path, read back.
    QTest::newRow("from Qt")
        << QUrl::fromLocalFile("/media/ivan/Моя флешка #1 100%/Data").toString(QUrl::FullyEncoded);
  }

  void decodesAsQUrlDoes() {
    QFETCH(QString, uri);
    const std::optional<std::string> path = zrecfix::FileUriPath(uri.toStdString());
    QVERIFY(path.has_value());
    QCOMPARE(QString::fromStdString(*path), QUrl(uri).toLocalFile());
  }
};

QTEST_GUILESS_MAIN(TFileUriOracleTest)
#include "file_uri_oracle_test.moc"
