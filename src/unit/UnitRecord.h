#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>

#include "unit/PlanMark.h"
#include "unit/UnitReport.h"
#include "unit/UnitRuns.h"

namespace korvane {

// One row of a unit's check table as it is recorded.
struct RecordedCheck {
    QString test;      // which test produced it ("Cross load", "Noise", ...)
    QString name;      // what was checked ("+12V1 regulation")
    QString limitText; // the limit as shown ("11.40 .. 12.60 V")
    QString measured;  // the measured value as shown
    QString result;    // "PASS", "FAIL" or "NOT RUN"
    bool operator==(const RecordedCheck &) const = default;
};

// A tested unit as the database keeps it. `data` is the unit's data file compressed the way
// qCompress does (4-byte big-endian length, then a zlib stream).
struct UnitRecord {
    qint64 id = 0;        // the database's key; 0 before it is stored
    QString uid;          // made once when the unit is recorded, so a resend is recognised
    QDateTime recordedAt; // UTC
    QString serial, vendor, model, code;
    int ratedPower = 0;
    QString operatorName, stand, programVersion;
    QString verdict; // "PASS", "FAIL" or "INCOMPLETE"
    PlanMark plan;   // that judged the unit
    QList<RecordedCheck> checks;
    QByteArray data;
    QList<Measurement> measurements; // every number the verdict judged, with its limits
    UnitContext context;             // what the runs were judged in, to judge the data file again
    bool operator==(const UnitRecord &) const = default;
};

// A line of the history list: the identity without checks and data.
struct HistoryRow {
    qint64 id = 0;
    QString recordedAt; // as stored: ISO 8601 UTC text
    QString serial, vendor, model, operatorName, verdict;
    PlanMark plan = {};
    bool operator==(const HistoryRow &) const = default;
};

// Fixed-width ISO 8601 UTC with milliseconds, so text order is time order in both engines.
QString recordedAtText(const QDateTime &utc);
QDateTime recordedAtFromText(const QString &text);

} // namespace korvane

Q_DECLARE_METATYPE(korvane::UnitRecord)
Q_DECLARE_METATYPE(korvane::HistoryRow)
