#pragma once
#include "settings/DatabaseSettings.h"

#include <QSqlDatabase>
#include <QString>

namespace korvane {

// A read-only connection to the results database the settings name: an SQLite file opened
// read-only, or PostgreSQL with every transaction read-only and a statement timeout, so a
// heavy query or a mistake here can never write or hold a stand up. It runs no DDL, so the
// reports role needs SELECT only. Throws HistoryError with the reason when it cannot open
// the database, its schema is older than the measurements, or newer and not readable by this one.
class FloorDatabase {
public:
    FloorDatabase(const DatabaseSettings &settings, const QString &basePath);
    FloorDatabase(const FloorDatabase &) = delete;
    FloorDatabase &operator=(const FloorDatabase &) = delete;
    ~FloorDatabase();

    QSqlDatabase &connection() { return db_; }
    // Whether the connection still answers; a server restart breaks it for good otherwise.
    bool answers();
    // Opens the same connection again; throws HistoryError while the server is away.
    void reconnect();
    const QString &where() const { return where_; }

    enum class FileState { Same, Replaced, Gone };
    // For SQLite, whether the file is still the one opened (PostgreSQL: always the same); a
    // file renamed over it or removed leaves this connection reading the old one.
    FileState fileState() const;
    // What the data was read from: the file's device and inode, or the server's name.
    const QString &identity() const { return identity_; }

private:
    void open(const DatabaseSettings &settings, const QString &basePath);
    void connect();
    void close();

    QString name_;
    QString where_;
    QString identity_;
    QSqlDatabase db_;
    bool postgres_ = false;
};

} // namespace korvane
