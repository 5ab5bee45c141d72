/*
 * Saves and loads the results and the PSU record as a data file, with the operator choosing the
 * name. Both directions share lastDataFileName as the dialog's starting name. A load fills the
 * store and PSU record first, then takes the unit's runs, repaints the graphs and logs the unit's
 * beginning.
 */
#include "operations/results/DataFile.h"

#include "operations/graphs/RepaintGraphs.h"
#include "operations/unit/UnitUnderTest.h"
#include "platform/SaveFile.h"
#include "platform/SaveName.h"

#include <QFile>

namespace korvane {

namespace {
const QString DataFilter = QStringLiteral("Data files (*.dat)");
}

QString withDataExtension(const QString &name) {
    // An empty name stays empty instead of becoming a bare ".dat".
    if (name.isEmpty() || name.contains(QLatin1String(".dat"))) return name;
    return name + QLatin1String(".dat");
}

bool writeDataFile(const QString &path, const TestResultStore &store, const PsuProperties &psu) {
    return saveFileContents(path, serialiseDataFile(store, psu));
}

bool readDataFile(const QString &path, TestResultStore &store, PsuProperties &psu) {
    QFile file(path);
    // If the file does not open, the reader is not called, and the store and PSU record stay as
    // they were.
    return file.open(QIODevice::ReadOnly) && readDataBlocks(file, store, psu);
}

void SaveDataFile(Program &program) {
    ProgramState &s = program.state;
    const auto chosen =
        chooseSaveName(program.prompts, DataFilter, s.lastDataFileName, nullptr,
                       [](const QString &name, const QString &) { return withDataExtension(name); });
    if (!chosen) return;
    // Remembered before writing, so a failed save still offers this name next time.
    s.lastDataFileName = *chosen;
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
    if (!readDataFile(*chosen, s.store, s.psu)) {
        // Nothing was taken, so the graphs stay as they are too (a cleared sheet stays cleared).
        program.prompts.error(QStringLiteral("Error"),
                              QStringLiteral("An error occured while loading data!"));
        return;
    }
    TakeLoadedUnit(program);
    // The serial number logged is the one just read from the file.
    LogUnitBegins(s, {UnitStart::LoadData, s.psu.SN});
}

void TakeLoadedUnit(Program &program, const UnitContext &recorded) {
    // The runs are taken before the repaint, so the graphs are drawn with the loaded unit in
    // place.
    TakeLoadedRuns(program.state, recorded);
    RepaintGraphs(program, false);
}

} // namespace korvane
