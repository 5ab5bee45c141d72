/*
 * Opens one results database for reading and checks that this program understands its schema
 * before anyone uses it. The constructor runs open(), which describes the connection in db_ and
 * leaves the opening itself to connect(), so reconnect() can repeat that step alone. where_ names
 * the database in error texts, while identity_ is what fileState() compares with the file now at
 * that path.
 */
#include "floor/FloorDatabase.h"

#include "history/HistoryError.h"
#include "history/HistoryService.h"
#include "history/PostgresConnection.h"
#include "history/ResultsDatabase.h"
#include "history/Schema.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <optional>
#include <sys/stat.h>

namespace korvane {

namespace {
// Schema 2 brought the measurements the capability pages read.
constexpr int LeastSchemaVersion = 2;

// Device and inode together, as "device:inode", tell a file from another one later put at the same
// path. Nothing is returned when stat fails for whatever reason, a missing file included.
std::optional<QString> fileIdentity(const QString &path) {
    struct stat s {};
    if (::stat(QFile::encodeName(path).constData(), &s) != 0) return std::nullopt;
    return QStringLiteral("%1:%2").arg(QString::number(qulonglong(s.st_dev)),
                                       QString::number(qulonglong(s.st_ino)));
}
} // namespace

// The random connection name keeps several objects in one process apart: Qt SQL replaces an
// existing connection when another is added under the same name.
FloorDatabase::FloorDatabase(const DatabaseSettings &settings, const QString &basePath)
    : name_(QStringLiteral("floor-") + QUuid::createUuid().toString(QUuid::Id128)) {
    try {
        open(settings, basePath);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the connection
        // has to be unregistered here.
        close();
        throw;
    }
}

void FloorDatabase::open(const DatabaseSettings &settings, const QString &basePath) {
    if (settings.isPostgres()) {
        where_ = identity_ = postgresWhere(settings);
        db_ = addPostgresConnection(settings, name_);
    } else {
        where_ = resolvedSqlitePath(settings, basePath);
        // Opening a missing file read-only fails anyway, but say so plainly.
        if (!QFileInfo::exists(where_))
            throw HistoryError(
                QStringLiteral(
                    "There is no results database %1 (a stand makes it when it records its first unit).")
                    .arg(where_));
        // Taken before connect() opens the file: if another file slips in between, fileState()
        // reports Replaced and does not vouch for the wrong one.
        identity_ = fileIdentity(where_).value_or(QString());
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db_.setDatabaseName(where_);
        db_.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
    }
    // connect() reads this flag, so it must be set first.
    postgres_ = settings.isPostgres();
    connect();
    const SchemaState schema = schemaState(db_);
    const int version = schema.version;
    if (!schema.readableBy(CurrentSchemaVersion))
        throw HistoryError(
            QStringLiteral("The results database %1 has schema %2, which this floor (schema %3) "
                           "cannot read. Use a newer korvane-floor.")
                .arg(where_, QString::number(version), QString::number(CurrentSchemaVersion)));
    if (version < LeastSchemaVersion)
        throw HistoryError(
            QStringLiteral("The results database %1 has schema %2; the floor needs %3 or newer "
                           "(start a stand program once to upgrade it).")
                .arg(where_, QString::number(version), QString::number(LeastSchemaVersion)));
}

void FloorDatabase::connect() {
    if (!db_.open()) throw HistoryError(databaseErrorText(where_, db_.lastError()));
    // Both settings belong to the server session and are lost with it, so they are sent after
    // every opening. The timeout is in milliseconds: 30 seconds.
    if (postgres_) {
        QSqlQuery q(db_);
        for (const char *sql :
             {"SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY", "SET statement_timeout = 30000"})
            if (!q.exec(QString::fromLatin1(sql)))
                throw HistoryError(databaseErrorText(where_, q.lastError()));
    }
}

FloorDatabase::FileState FloorDatabase::fileState() const {
    if (postgres_) return FileState::Same;
    const auto now = fileIdentity(where_);
    if (!now) return FileState::Gone;
    return *now == identity_ ? FileState::Same : FileState::Replaced;
}

bool FloorDatabase::answers() {
    QSqlQuery q(db_);
    return q.exec(QStringLiteral("SELECT 1")) && q.next();
}

// The name and options stay in db_ across close(). identity_ is not taken anew, so fileState()
// still compares with the file found by open().
void FloorDatabase::reconnect() {
    db_.close();
    connect();
}

FloorDatabase::~FloorDatabase() {
    close();
}

void FloorDatabase::close() {
    db_.close();
    // removeDatabase() expects no handle to the connection to be left, so db_ lets go of its own
    // first.
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
}

} // namespace korvane
