// What the window tests share: the real command pointed at a temporary folder, the report as
// shown, and a folder laid out from a short list.
#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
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

// Runs `call` on the main thread, from the worker, and waits for it.
void OnMainThread(QObject* context, const std::function<void()>& call);

// The paragraphs of the report area, as the user sees them.
Lines Shown(const TMainForm& form);

// The report after a command; fails the test unless the window shows exactly these lines.
Lines Report(const TMainForm& form);

Lines Sorted(Lines lines);

// Lays out `entries` beside the executable: "name/" a folder, any other name (also
// "folder/name") a file of kMixed records.
void Lay(const zrecfix::testing::TempFolder& beside, const QStringList& entries);

}  // namespace zrecfix::qt::testing
