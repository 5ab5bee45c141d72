/*
 * Builds CSV bytes from history rows and from refused records. Header and lines of the history
 * come apart, so a long list can be written page by page under one header, while the refused
 * records come as one whole text.
 */
#include "history/HistoryCsv.h"

#include "report/ReportCsv.h"
#include "report/ReportPdf.h"

namespace korvane {

QString localRecordedAt(const QString &storedUtc) {
    return recordedAtFromText(storedUtc).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString historyPlanText(const HistoryRow &row) {
    return row.plan.name.isEmpty() ? QString() : planMarkText(row.plan);
}

QByteArray historyCsvHeader() {
    // This literal bypasses csvLine, so it carries its own CRLF and must keep the field order of
    // historyCsvLines.
    return QByteArrayLiteral("Recorded,Serial,Vendor,Model,Operator,Verdict,Test plan\r\n");
}

QByteArray historyCsvLines(const QList<HistoryRow> &rows) {
    QByteArray out;
    for (const HistoryRow &r : rows)
        out += csvLine({localRecordedAt(r.recordedAt), r.serial, r.vendor, r.model, r.operatorName, r.verdict,
                        historyPlanText(r)});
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
