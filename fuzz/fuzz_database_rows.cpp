// Rows of a results database read back into a unit record, as opening a unit from History does,
// whatever another program or a hand at the SQL prompt left in them: SQLite keeps any type in any
// column, so texts where numbers belong, blobs, NULLs, unknown test names and run states. The
// input's layout is in support/FuzzedRows.h; findings go to tests/data/fuzz/fuzz_database_rows/.
#include "FuzzApplication.h"
#include "history/HistoryError.h"
#include "history/ResultsDatabase.h"
#include "support/FuzzedRows.h"

using namespace korvane;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    fuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static ResultsDatabase db = ResultsDatabase::sqlite(QStringLiteral(":memory:"));
    if (!test::writeFuzzedRows(
            db.connection(), QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size))))
        return 0;
    try {
        const UnitRecord r = db.load(1);
        if (r.id != 1) qFatal("loaded record %lld for 1", static_cast<long long>(r.id));
    } catch (const HistoryError &) {
        // Refusing a row it cannot read is allowed; crashing or hanging is not.
    }
    return 0;
}
