/*
 * Tries to take a folder's lock file and returns either the held lock or a sentence for the user
 * saying why not. The caller must keep the returned QLockFile, since destroying it releases the
 * lock.
 */
#include "app/ProgramLock.h"

namespace korvane {

ProgramLock lockProgramFolder(const QString &folder) {
    const QString path = folder + QStringLiteral("korvane.lock");
    auto file = std::make_unique<QLockFile>(path);
    file->setStaleLockTime(0); // only a dead process's lock is stale, however old a live one is
    // A timeout of 0 tries without waiting, so a second program is refused at once.
    if (file->tryLock(0)) return {std::move(file), {}};
    qint64 pid = 0;
    QString host, program;
    if (file->error() == QLockFile::LockFailedError && file->getLockInfo(&pid, &host, &program))
        return {nullptr,
                QStringLiteral("Another %1 (process %2 on %3) already runs with the settings in %4. "
                               "Close it first: two programs would share one outbox of unit records.")
                    .arg(program.isEmpty() ? QStringLiteral("program") : program)
                    .arg(pid)
                    .arg(host, folder)};
    return {nullptr, QStringLiteral("Cannot create %1: the program's folder must be writable.").arg(path)};
}

} // namespace korvane
