#pragma once
// Database rows from a compact input, the form a fuzzing finding about stored rows is kept in:
// fields split at 0xFF bytes, the first byte of each saying what it holds (0 NULL, 1 integer,
// 2 real, 3 blob, else text). Twelve fields make units row 1; after that each group's first field
// picks checks (c), measurements (m) or runs (r) and the fields after it fill that row.
#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <cstring>

namespace korvane::test {

inline QVariant fuzzedValue(const QByteArray &field) {
    if (field.isEmpty()) return QString();
    const QByteArray body = field.mid(1);
    const auto number = [&body](auto v) {
        std::memcpy(&v, body.constData(), static_cast<size_t>(std::min<qsizetype>(body.size(), sizeof v)));
        return v;
    };
    switch (field[0]) {
    case 0:
        return QVariant(QMetaType(QMetaType::QString));
    case 1:
        return number(qint64(0));
    case 2:
        return number(0.0);
    case 3:
        return body;
    default:
        return QString::fromUtf8(body);
    }
}

// Replaces what the tables hold with the input's rows; false when it makes no units row.
inline bool writeFuzzedRows(QSqlDatabase &db, const QByteArray &input) {
    const auto insert = [&db](const QString &sql, const QVariantList &values) {
        QSqlQuery q(db);
        if (!q.prepare(sql)) return false;
        for (const QVariant &v : values)
            q.addBindValue(v);
        return q.exec();
    };
    const QList<QByteArray> fields = input.split('\xff');
    if (fields.size() < 12) return false;
    for (const char *table : {"checks", "measurements", "runs", "units"})
        QSqlQuery(db).exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    QVariantList unit;
    for (int i = 0; i < 12; ++i)
        unit << fuzzedValue(fields[i]);
    if (!insert(QStringLiteral("INSERT INTO units (id, record_uid, recorded_at, serial, vendor, model, code,"
                               " rated_power, operator, stand, program_version, verdict, data)"
                               " VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                unit))
        return false;
    const struct {
        char key;
        const char *sql;
        int columns;
    } tables[] = {
        {'c',
         "INSERT INTO checks (unit_id, seq, test, name, limit_text, measured, result) VALUES (1, ?, ?, ?, ?, "
         "?, ?)",
         6},
        {'m',
         "INSERT INTO measurements (unit_id, seq, test, name, value, low, high, unit) VALUES (1, ?, ?, ?, ?, "
         "?, ?, ?)",
         7},
        {'r',
         "INSERT INTO runs (unit_id, test, low_power, high_power, total_power, rails, psu_type, steps,"
         " stb_power, mains_volts, ended) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         10},
    };
    for (qsizetype at = 12; at < fields.size();) {
        const QByteArray &pick = fields[at++];
        for (const auto &t : tables) {
            if (pick.isEmpty() || pick[0] != t.key) continue;
            QVariantList row;
            for (int i = 0; i < t.columns && at < fields.size(); ++i)
                row << fuzzedValue(fields[at++]);
            if (row.size() == t.columns) insert(QLatin1String(t.sql), row);
        }
    }
    return true;
}

} // namespace korvane::test
