#pragma once
#include "history/ResultsDatabase.h"
#include "unit/UnitRecord.h"

#include <QList>
#include <QString>
#include <optional>

namespace korvane {

// A record the server refused, kept aside with the server's reason.
struct RefusedRecord {
    HistoryRow row;
    QString uid;
    QString reason;
};

// The SQLite file that holds records on their way to the server. A record the server refuses
// (its content, not the connection) is set aside with the reason, so the ones behind it go on.
// Records are named by their uid, never by the file's key: two programs sharing a folder may
// see the same key given to different records.
class Outbox {
public:
    explicit Outbox(const QString &path);

    void add(const UnitRecord &record);
    // The oldest record not set aside; nothing when none waits.
    std::optional<UnitRecord> next();
    // The server committed it: out of the outbox.
    void sent(const QString &uid);
    void setAside(const QString &uid, const QString &reason);
    // Puts every record set aside back in line.
    void retryRefused();
    // Records still to send, not counting those set aside.
    int waiting();
    QList<RefusedRecord> refused();

private:
    ResultsDatabase db_;
};

} // namespace korvane
