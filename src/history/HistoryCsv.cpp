/*
 * Turns history rows and refused records into CSV bytes. The history header is separate from its
 * lines, so rows can be appended batch by batch under one header.
 */
#include "history/HistoryCsv.h"

#include "report/ReportCsv.h"

namespace korvane {

// The date can change too: 23:30 stored in UTC shows as 01:30 the next day at UTC+2.
QString localRecordedAt(const QString &storedUtc) {
    return recordedAtFromText(storedUtc).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QByteArray historyCsvHeader() {
    return QByteArrayLiteral("Recorded,Serial,Vendor,Model,Operator,Verdict\r\n");
}

QByteArray historyCsvLines(const QList<HistoryRow> &rows) {
    QByteArray out;
    // Values must keep the header's column order, as nothing else ties them together.
    for (const HistoryRow &r : rows)
        out +=
            csvLine({localRecordedAt(r.recordedAt), r.serial, r.vendor, r.model, r.operatorName, r.verdict});
    return out;
}

QByteArray refusedCsv(const QList<RefusedRecord> &records) {
    QByteArray out = QByteArrayLiteral("Recorded,Serial,Vendor,Model,Operator,Verdict,Reason,Record UID\r\n");
    for (const RefusedRecord &r : records)
        out += csvLine({localRecordedAt(r.row.recordedAt), r.row.serial, r.row.vendor, r.row.model,
                        r.row.operatorName, r.row.verdict, r.reason, r.uid});
    return out;
}

} // namespace korvane
