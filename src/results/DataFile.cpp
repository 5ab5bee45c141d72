/*
 * Saves the result store and PSU record to a data file picked by the operator, and loads one back
 * as a new unit. Both commands ask for a name through program.prompts, stop quietly if none is
 * chosen, and keep the chosen name in lastDataFileName, which is passed to the next prompt. The
 * byte layout comes from serialiseDataFile and readDataBlocks.
 */
#include "results/DataFile.h"

#include "graphs/RepaintGraphs.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>

namespace korvane {

namespace {
const QString DataFilter = QStringLiteral("Data files (*.dat)");
}

// An empty name passes through; "run" becomes "run.dat", and "run.dat" stays as it is.
QString withDataExtension(const QString &name) {
    if (name.isEmpty() || name.contains(QLatin1String(".dat"))) return name;
    return name + QLatin1String(".dat");
}

bool writeDataFile(const QString &path, const TestResultStore &store, const PsuProperties &psu) {
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed save
    // leaves an earlier file intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = serialiseDataFile(store, psu);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool readDataFile(const QString &path, TestResultStore &store, PsuProperties &psu) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && readDataBlocks(file, store, psu);
}

void SaveDataFile(Program &program) {
    ProgramState &s = program.state;
    const auto chosen = program.prompts.saveFileName(DataFilter, s.lastDataFileName, true);
    if (!chosen) return;
    s.lastDataFileName = withDataExtension(*chosen);
    if (writeDataFile(s.lastDataFileName, s.store, s.psu))
        program.prompts.information(QStringLiteral("Data successfully saved."));
    else
        program.prompts.error(QStringLiteral("Error"), QStringLiteral("An error occured while saving data!"));
}

void LoadDataFile(Program &program) {
    ProgramState &s = program.state;
    const auto chosen = program.prompts.openFileName(DataFilter, s.lastDataFileName);
    if (!chosen) return;
    s.lastDataFileName = *chosen;
    if (readDataFile(*chosen, s.store, s.psu)) {
        // A file is a new unit, all of whose points count.
        s.unit.loadFrom(s.store, parametersOf(s.settings.autoTest), QDateTime::currentMSecsSinceEpoch());
    } else {
        program.prompts.error(QStringLiteral("Error"),
                              QStringLiteral("An error occured while loading data!"));
    }
    // Runs after a failed load too; the store is then unchanged, because readDataFile replaces
    // nothing unless the file is whole.
    RepaintGraphs(program, false);
}

} // namespace korvane
