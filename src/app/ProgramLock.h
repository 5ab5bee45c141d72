#pragma once
#include <QLockFile>
#include <QString>
#include <memory>

namespace korvane {

// One program per folder of settings.ini: two would share one outbox and its records.
struct ProgramLock {
    std::unique_ptr<QLockFile> file; // held while the program runs; null when another holds it
    QString refusal;                 // why not, naming the program that holds it
};

// Takes korvane.lock in `folder` (with its trailing separator); a lock whose process is gone is
// taken over.
ProgramLock lockProgramFolder(const QString &folder);

} // namespace korvane
