#pragma once
#include "history/Outbox.h"
#include "unit/UnitRecord.h"

#include <QByteArray>
#include <QList>

namespace korvane {

// The history list as CSV (RFC 4180: CRLF line ends, fields quoted when they hold a comma,
// quote or line break), a header line first; recorded times in local time.
// The plan that judged a listed unit, as the list and its file say it; empty for none.
QString historyPlanText(const HistoryRow &row);
QByteArray historyCsvHeader();
QByteArray historyCsvLines(const QList<HistoryRow> &rows);
// The records the server refused, with its reasons, in the same form.
QByteArray refusedCsv(const QList<RefusedRecord> &records);
// Recorded time as the list shows it: local time, to the second.
QString localRecordedAt(const QString &storedUtc);

} // namespace korvane
