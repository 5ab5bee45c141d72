/*
 * Reads a database error's native code for two questions: what to tell the operator, and whether
 * the server refused the record itself. Both use the length of the code to tell SQLite's short
 * numbers from a five-character SQLSTATE.
 */
#include "history/HistoryError.h"

#include <QStringList>

namespace korvane {

QString databaseErrorText(const QString &where, const QSqlError &error) {
    bool numeric = false;
    // SQLite reports its result code (the primary one is the low byte); PostgreSQL a 5-character SQLSTATE.
    const int code = error.nativeErrorCode().toInt(&numeric) & 0xFF;
    // Without the length test an all-digit SQLSTATE would pass for a SQLite code: 42501 & 0xFF is
    // 5, which would read as a locked database. An extended SQLite code such as 261 also masks to
    // 5, and there the match is right.
    if (numeric && error.nativeErrorCode().size() <= 4) {
        switch (code) {
        case 5: // SQLITE_BUSY
        case 6: // SQLITE_LOCKED
            return QStringLiteral("The results database %1 is locked by another program. "
                                  "The unit was not recorded; try again when it is free.")
                .arg(where);
        case 8: // SQLITE_READONLY
            return QStringLiteral("The results database %1 is read-only. The unit was not recorded.")
                .arg(where);
        case 14: // SQLITE_CANTOPEN
            return QStringLiteral("The results database %1 cannot be opened or created; is its folder "
                                  "writable? The unit was not recorded.")
                .arg(where);
        case 11: // SQLITE_CORRUPT
        case 26: // SQLITE_NOTADB
            return QStringLiteral("The results database %1 is damaged or is not a database. The unit was not "
                                  "recorded; move the file away to start a new one.")
                .arg(where);
        case 13: // SQLITE_FULL
            return QStringLiteral("The disk of the results database %1 is full. The unit was not recorded.")
                .arg(where);
        default:
            return QStringLiteral("The results database %1 reported an error: %2")
                .arg(where, error.text().trimmed());
        }
    }
    // A failure without a native code is not numeric and so gets past the SQLite cases to here.
    if (error.type() == QSqlError::ConnectionError)
        return QStringLiteral("The results database %1 cannot be reached: %2")
            .arg(where, error.text().trimmed());
    return QStringLiteral("The results database %1 reported an error: %2").arg(where, error.text().trimmed());
}

bool refusesRecord(const QSqlError &error) {
    const QString state = error.nativeErrorCode();
    // SQLite codes and empty ones are never refusals, and neither is a connection error, whatever
    // its state.
    if (state.size() != 5 || error.type() == QSqlError::ConnectionError) return false;
    static const QStringList setup = {QStringLiteral("42501"), QStringLiteral("42P01"),
                                      QStringLiteral("42703")};
    // These three states begin with 42, so they must be ruled out before the class test, which
    // would count them as refusals. A duplicate key, 23505, goes on to class 23 and returns true.
    if (setup.contains(state)) return false;
    const QStringView cls = QStringView(state).left(2);
    return cls == u"22" || cls == u"23" || cls == u"42";
}

} // namespace korvane
