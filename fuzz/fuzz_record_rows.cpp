// Rows of any type and content in the results tables, read back the way the History page does:
// the list a page at a time, the CSV export, and each listed record opened into the program.
// The database is an SQLite memory database made once with the program's schema; each input
// empties its tables and writes its own rows.
// Input: a filter (text, verdict, page size), then rows: a table byte, then one value per column,
// each a kind byte and its bytes (see Values::next).
#include "FuzzApplication.h"
#include "history/HistoryCsv.h"
#include "history/HistoryError.h"
#include "history/ResultsDatabase.h"
#include "operations/results/DataFile.h"
#include "program/MemoryControls.h"
#include "results/DataFileFormat.h"
#include "support/MemoryPort.h"
#include "support/ScriptedPrompts.h"

#include <QSqlQuery>
#include <array>
#include <set>

using namespace korvane;

namespace {

// Texts the readers look for, so that inputs reach past their first comparison.
constexpr std::array<const char *, 16> Words{"2024-03-05T10:11:12.345Z",
                                             "2024-03-05T10:11:12Z",
                                             "PASS",
                                             "FAIL",
                                             "INCOMPLETE",
                                             "KHX",
                                             "PFC",
                                             "Noise",
                                             "+5Vstb",
                                             "PSU",
                                             "PWR_OK delay",
                                             "PWR_OK off time after switch-off",
                                             "ended",
                                             "interrupted",
                                             "",
                                             "1970-01-01T00:00:00.000Z"};

class Values {
public:
    Values(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    bool atEnd() const { return at_ >= size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    QByteArray bytes(size_t n) {
        n = std::min(n, size_ - at_);
        QByteArray b(reinterpret_cast<const char *>(data_ + at_), static_cast<qsizetype>(n));
        at_ += n;
        return b;
    }
    qint64 integer() {
        quint64 v = 0;
        for (int i = 0; i < 8; ++i)
            v = (v << 8) | byte();
        return static_cast<qint64>(v);
    }
    // Any SQLite value: SQLite keeps whatever type it is given in every column but the key.
    QVariant next() {
        const uint8_t kind = byte();
        switch (kind % 8) {
        case 0:
            return QVariant(QMetaType(QMetaType::QString)); // NULL
        case 1:
            return integer();
        case 2:
            return static_cast<qint64>(static_cast<int8_t>(byte()));
        case 3: {
            const qint64 bits = integer();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
        case 4:
            return QString::fromUtf8(bytes(byte()));
        case 5:
            return bytes(byte() | (size_t(byte()) << 8) | (size_t(byte()) << 16));
        default:
            return QString::fromLatin1(Words[byte() % Words.size()]);
        }
    }

private:
    const uint8_t *data_;
    size_t size_, at_ = 0;
};

struct Table {
    const char *name;
    int columns;
    const char *insert;
};
constexpr std::array<Table, 4> Tables{{
    {"units", 13,
     "INSERT INTO units (id, record_uid, recorded_at, serial, vendor, model, code, rated_power, operator,"
     " stand, program_version, verdict, data) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"},
    {"checks", 7,
     "INSERT INTO checks (unit_id, seq, test, name, limit_text, measured, result) VALUES (?, ?, ?, ?, ?, ?, "
     "?)"},
    {"measurements", 8,
     "INSERT INTO measurements (unit_id, seq, test, name, value, low, high, unit)"
     " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"},
    {"runs", 11,
     "INSERT INTO runs (unit_id, test, low_power, high_power, total_power, rails, psu_type, steps,"
     " stb_power, mains_volts, ended) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"},
}};

ResultsDatabase &database() {
    static ResultsDatabase db = ResultsDatabase::sqlite(QStringLiteral(":memory:"));
    return db;
}

void check(bool holds, const char *what) {
    if (!holds) qFatal("%s", what);
}

void writeRows(QSqlDatabase &db, Values &in) {
    QSqlQuery q(db);
    for (const Table &t : Tables)
        q.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t.name)));
    int rows = 0;
    while (!in.atEnd() && rows++ < 32) {
        const Table &t = Tables[in.byte() % Tables.size()];
        q.prepare(QLatin1String(t.insert));
        // A small key, so that the other tables' rows find their unit.
        q.addBindValue(static_cast<qint64>(in.byte() % 8));
        for (int c = 1; c < t.columns; ++c)
            q.addBindValue(in.next());
        q.exec(); // a NULL in a NOT NULL column or a repeated key is refused, as it should be
    }
}

// The list as the export walks it: a page, then the page after its last row.
QList<HistoryRow> pagedList(ResultsDatabase &db, const HistoryFilter &filter, int limit, int most) {
    QList<HistoryRow> all;
    HistoryCursor after;
    for (;;) {
        const QList<HistoryRow> rows = db.page(filter, after, limit);
        all += rows;
        check(all.size() <= most, "paging the list does not end");
        if (rows.size() < limit) return all;
        after = {rows.back().recordedAt, rows.back().id};
    }
}

void open(const HistoryRow &row) {
    UnitRecord record;
    try {
        record = database().load(row.id);
    } catch (const HistoryError &) {
        return;
    }
    check(record.serial == row.serial && record.verdict == row.verdict, "a record differs from its row");
    ProgramState &state = fuzz::freshInstance<ProgramState>();
    if (!restoreDataFile(record.data, state.store, state.psu)) return;
    MemoryControls controls;
    test::MemoryPort port;
    test::ScriptedPrompts prompts;
    Program program{state, controls, port, prompts};
    TakeLoadedUnit(program, record.context);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    fuzz::startApplication(argc, argv);
    database();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Values in(data, size);
    HistoryFilter filter;
    const uint8_t how = in.byte();
    if (how & 1) filter.text = QString::fromUtf8(in.bytes(in.byte() % 8));
    if (how & 2) filter.verdict = QString::fromLatin1(Words[in.byte() % Words.size()]);
    if (how & 4) filter.from = QDate(2024, 3, 1 + in.byte() % 28);
    if (how & 8) filter.to = QDate(2024, 3, 1 + in.byte() % 28);
    const int limit = 1 + (how >> 4) % 4;

    ResultsDatabase &db = database();
    writeRows(db.connection(), in);
    const int count = db.count();

    const QList<HistoryRow> whole = db.page(filter, {}, count + 1);
    check(whole.size() <= count, "the list shows more rows than the table holds");
    const QList<HistoryRow> paged = pagedList(db, filter, limit, count);
    check(paged == whole, "the list a page at a time differs from the whole list");
    const QByteArray csv = historyCsvHeader() + historyCsvLines(whole);
    check(csv.startsWith(historyCsvHeader()), "the export lost its header");

    std::set<qint64> opened;
    for (const HistoryRow &row : whole)
        if (opened.insert(row.id).second) open(row);
    return 0;
}
