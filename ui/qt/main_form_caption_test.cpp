// The Linux program's window over the rules that find its Data folder, on real folders: the
// caption at opening and after a command, and the report, for each rule.
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "testing/temp_folder.h"
#include "ui/command/ruled_command.h"
#include "ui/qt/main_form.h"
#include "ui/qt/testing/form_test_support.h"

using zrecfix::DataFolderPlaces;
using zrecfix::RuledCommand;
using zrecfix::qt::TMainForm;
using zrecfix::qt::testing::Lay;
using zrecfix::qt::testing::Lines;
using zrecfix::qt::testing::Report;
using zrecfix::testing::TempFolder;
// Checks which Data folder the window's command picks and how the caption names it. Each row lists
// entries to lay in a fresh temporary root, program arguments and mounted volumes; PlacesIn turns
// these into the DataFolderPlaces handed to a RuledCommand. The form gets two callbacks into that
// one command, Run for the work and Caption for the title, so a folder found by a run can show in
// the title afterwards. The title is compared before and after a click, the report after it.
Q_DECLARE_METATYPE(Lines)

namespace {

const QString kCaption = "Корректор USB zrec-файлов";
const QString kRoot = "{root}";

// "{root}" in `text` stands for the root folder's path (with its final separator).
QString Expanded(QString text, const TempFolder& root) {
  // `text` is a copy, so replacing in it leaves the row's string alone. Text without the marker,
  // such as the bare caption, comes back unchanged.
  return text.replace(kRoot, QString::fromStdString(root.FolderPath()));
}

// The program in "program/" of `root`, the media folders of the user "ivan" under `root`, and a
// mount table of the folders `mounts` of `root`.
DataFolderPlaces PlacesIn(const TempFolder& root, const QStringList& arguments,
                          const QStringList& mounts) {
  DataFolderPlaces places;
  for (const QString& argument : arguments) {
    places.arguments.push_back(Expanded(argument, root).toStdString());
  }
  places.working_folder = root.FolderPath();
  places.program_folder = root.PathTo("program") + "/";
  for (const std::string& media : zrecfix::RemovableMediaFolders("ivan")) {
    // FolderPath() already ends with a separator, so the leading character of the media path is
    // dropped before joining. The mounts in the rows, such as "media/ivan/A", lie below the
    // folders made here.
    places.media_folders.push_back(root.FolderPath() + media.substr(1));
  }
  std::vector<std::string> mount_points;
  for (const QString& mount : mounts) mount_points.push_back(root.PathTo(mount.toStdString()));
  // The list is captured by copy because the local vector is gone once this function returns,
  // while the command asks for the mount points later.
  places.mount_points = [mount_points] { return mount_points; };
  return places;
}

}  // namespace

class TMainFormCaptionTest : public QObject {
  Q_OBJECT

 private slots:
  void captionFollowsTheRules_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("mounts");
    QTest::addColumn<QString>("at_opening");
    QTest::addColumn<QString>("after_check");
    QTest::addColumn<Lines>("lines");
    // The folder first, so that a window manager that cuts a long caption keeps it.
    const auto named = [](const QString& folder) { return kRoot + folder + " — " + kCaption; };
    // The expected reports, shared by rows. An empty Data folder gives a third one, "Нет USB
    // zrec-файлов", which tells "found but empty" from "not found".
    const Lines three_errors = {"00001-010124-000000.zrec… 3 ошибки"};
    const Lines no_folder = {"Нет Data-папки"};

    QTest::newRow("argument naming the folder that holds Data")
        << QStringList{"stick/", "stick/Data/", "stick/Data/00001-010124-000000.zrec"}
        << QStringList{kRoot + "stick"} << QStringList{} << named("stick/Data")
        << named("stick/Data") << three_errors;
    QTest::newRow("argument naming Data itself")
        << QStringList{"stick/", "stick/Data/", "stick/Data/00001-010124-000000.zrec"}
        << QStringList{kRoot + "stick/Data"} << QStringList{} << named("stick/Data")
        << named("stick/Data") << three_errors;
    // Without a Data folder inside, the argument itself is scanned: the file lies directly in
    // "stick", and the caption has no "/Data".
    QTest::newRow("argument naming a folder without Data")
        << QStringList{"stick/", "stick/00001-010124-000000.zrec"} << QStringList{kRoot + "stick"}
        << QStringList{} << named("stick") << named("stick") << three_errors;
    // The URI's escapes are the UTF-8 bytes of the folder's name, with %20 for the space; the
    // caption must show the readable name.
    QTest::newRow("a file URI with escapes")
        << QStringList{"Моя флешка/", "Моя флешка/Data/"}
        << QStringList{"file://" + kRoot +
                       "%D0%9C%D0%BE%D1%8F%20%D1%84%D0%BB%D0%B5%D1%88%D0%BA%D0%B0"}
        << QStringList{} << named("Моя флешка/Data") << named("Моя флешка/Data")
        << Lines{"Нет USB zrec-файлов"};
    // Data folders exist beside the program and on the mounted volume, yet neither is used: an
    // argument that leads nowhere does not fall back to the other rules.
    QTest::newRow("argument naming no folder: no Data folder, the caption names the argument")
        << QStringList{"program/", "program/Data/", "program/Data/00001-010124-000000.zrec",
                       "media/ivan/A/Data/"}
        << QStringList{kRoot + "missing"} << QStringList{"media/ivan/A"} << named("missing")
        << named("missing") << no_folder;
    // Both Data folders are empty, so the report alone cannot tell which was taken. The caption
    // can: a volume's folder would be named after the command, as in the next row.
    QTest::newRow("Data beside the program wins over a volume")
        << QStringList{"program/", "program/Data/", "media/ivan/A/Data/"} << QStringList{}
        << QStringList{"media/ivan/A"} << kCaption << kCaption << Lines{"Нет USB zrec-файлов"};
    // Volume A is mounted but holds no Data, so it does not count as a second candidate.
    QTest::newRow("one volume holding Data: named from the command that found it")
        << QStringList{"media/ivan/A/", "media/ivan/MY STICK/Data/",
                       "media/ivan/MY STICK/Data/00001-010124-000000.zrec"}
        << QStringList{} << QStringList{"media/ivan/A", "media/ivan/MY STICK"} << kCaption
        << named("media/ivan/MY STICK/Data") << three_errors;
    // With two candidates neither is chosen, so correcting cannot alter files on the wrong volume.
    QTest::newRow("two volumes holding Data: none")
        << QStringList{"media/ivan/A/Data/", "media/ivan/B/Data/"} << QStringList{}
        << QStringList{"media/ivan/A", "media/ivan/B"} << kCaption << kCaption << no_folder;
    QTest::newRow("nowhere") << QStringList{"program/"} << QStringList{} << QStringList{}
                             << kCaption << kCaption << no_folder;
  }

  void captionFollowsTheRules() {
    QFETCH(QStringList, entries);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, mounts);
    QFETCH(QString, at_opening);
    QFETCH(QString, after_check);
    QFETCH(Lines, lines);
    TempFolder root;
    Lay(root, entries);
    // Declared before the form, and so destroyed after it, because the form's callbacks hold
    // references to this command.
    RuledCommand command(zrecfix::platform::NativeFileSystem(), PlacesIn(root, arguments, mounts));
    TMainForm form(
        [&](zrecfix::ReportLines& report, bool check_only) { command.Run(report, check_only); },
        [&] { return command.Caption(); });
    form.show();
    QCOMPARE(form.windowTitle(), Expanded(at_opening, root));
    // The click returns only when the command has ended, so the report and the title can be
    // compared at once, without waiting.
    QTest::mouseClick(form.CheckButton, Qt::LeftButton);
    QCOMPARE(Report(form), lines);
    QCOMPARE(form.windowTitle(), Expanded(after_check, root));
  }

  // A folder found by one command must not linger in the caption when the next command finds none.
  void aVolumeTakenAwayLeavesTheCaptionAlone() {
    TempFolder root;
    Lay(root, {"media/ivan/A/Data/"});
    RuledCommand command(zrecfix::platform::NativeFileSystem(),
                         PlacesIn(root, {}, {"media/ivan/A"}));
    TMainForm form(
        [&](zrecfix::ReportLines& report, bool check_only) { command.Run(report, check_only); },
        [&] { return command.Caption(); });
    form.show();
    QTest::mouseClick(form.CheckButton, Qt::LeftButton);
    QCOMPARE(form.windowTitle(), Expanded(kRoot + "media/ivan/A/Data — " + kCaption, root));
    // The mount list was fixed when the places were built and still names the volume; only the
    // folder itself is gone. The next command has to look at the disk again.
    std::filesystem::remove_all(root.path() / "media");
    QTest::mouseClick(form.CorrectButton, Qt::LeftButton);
    QCOMPARE(Report(form), Lines{"Нет Data-папки"});
    QCOMPARE(form.windowTitle(), kCaption);
  }
};

// The Q_OBJECT class is defined in a .cpp, so the output of moc must be included after it for the
// test to link.
QTEST_MAIN(TMainFormCaptionTest)
#include "main_form_caption_test.moc"
