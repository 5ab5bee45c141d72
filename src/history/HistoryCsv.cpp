#include "history/HistoryCsv.h"

namespace korvane {

namespace {

QByteArray field(const QString &text) {
    QByteArray bytes = text.toUtf8();
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\n') && !bytes.contains('\r'))
        return bytes;
    bytes.replace("\"", "\"\"");
    return '"' + bytes + '"';
}

} // namespace

QString localRecordedAt(const QString &storedUtc) {
    return recordedAtFromText(storedUtc).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QByteArray historyCsvHeader() {
    return QByteArrayLiteral("Recorded,Serial,Vendor,Model,Operator,Verdict\r\n");
}

QByteArray historyCsvLines(const QList<HistoryRow> &rows) {
    QByteArray out;
    for (const HistoryRow &r : rows) {
        const QString fields[] = {
            localRecordedAt(r.recordedAt), r.serial, r.vendor, r.model, r.operatorName, r.verdict};
        for (size_t i = 0; i < std::size(fields); ++i) {
            if (i) out += ',';
            out += field(fields[i]);
        }
        out += "\r\n";
    }
    return out;
}

} // namespace korvane
