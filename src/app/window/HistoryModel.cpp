/*
 * Presents test history as a table that grows page by page as the view scrolls. reload empties the
 * rows and asks the service for the first page; fetchMore asks for the next, and the answers
 * arrive as signals. request_ holds the id of the awaited page, or 0 for none, and ties these
 * steps together.
 */
#include "app/window/HistoryModel.h"

#include "history/HistoryCsv.h"
#include "history/HistoryService.h"
#include "platform/QtColour.h"
#include "unit/VerdictColours.h"

#include <QBrush>

namespace korvane {

// Constructing the model only connects the signals; no rows are requested until setFilter or
// reload is called.
HistoryModel::HistoryModel(HistoryService &service, QObject *parent)
    : QAbstractTableModel(parent), service_(service) {
    connect(&service_, &HistoryService::pageReady, this,
            [this](quint64 request, const QList<HistoryRow> &rows, bool atEnd) {
                // Answers to a request that reload has since replaced carry another id and are
                // dropped, so rows of an old filter do not mix with the new ones.
                if (request != request_) return;
                request_ = 0;
                atEnd_ = atEnd;
                if (!problem_.isEmpty()) {
                    problem_.clear();
                    emit problemChanged(problem_);
                }
                // An empty page must stop here, since the last row number below would come before
                // the first. With 100 rows held and 50 arriving, the inserted range is 100 to 149.
                if (rows.isEmpty()) return;
                beginInsertRows({}, static_cast<int>(rows_.size()),
                                static_cast<int>(rows_.size() + rows.size() - 1));
                rows_ += rows;
                endInsertRows();
            });
    connect(&service_, &HistoryService::requestFailed, this, [this](quint64 request, const QString &text) {
        if (request != request_) return;
        request_ = 0;
        atEnd_ = true; // until the next reload; a dead server is not asked again on every scroll
        problem_ = text;
        emit problemChanged(problem_);
    });
}

void HistoryModel::setFilter(const HistoryFilter &filter) {
    filter_ = filter;
    reload();
}

// An earlier problem_ stays set until a page arrives, even an empty one.
void HistoryModel::reload() {
    beginResetModel();
    rows_.clear();
    atEnd_ = false;
    request_ = 0;
    endResetModel();
    request();
}

void HistoryModel::request() {
    // The next page is asked for by the last row's time and id, not by a row count; with no rows
    // the default cursor asks for the first page.
    const HistoryCursor after =
        rows_.isEmpty() ? HistoryCursor{} : HistoryCursor{rows_.back().recordedAt, rows_.back().id};
    request_ = service_.fetchPage(filter_, after, PageSize);
}

int HistoryModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int HistoryModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const HistoryRow &r = rows_[index.row()];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case Recorded:
            return localRecordedAt(r.recordedAt);
        case Serial:
            return r.serial;
        case Vendor:
            return r.vendor;
        case Model:
            return r.model;
        case Operator:
            return r.operatorName;
        case Verdict:
            return r.verdict;
        case Plan:
            return historyPlanText(r);
        default:
            return {};
        }
    }
    if (role == Qt::ForegroundRole && index.column() == Verdict)
        return QBrush(toQColor(verdictColour(r.verdict)));
    return {};
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // Indexed by section, so the titles must stand in the order of the column numbers.
    static const char *const titles[] = {"Recorded", "Serial",  "Vendor",   "Model",
                                         "Operator", "Verdict", "Test plan"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(titles[section]) : QVariant();
}

bool HistoryModel::canFetchMore(const QModelIndex &parent) const {
    // One request at a time: a second before the answer would use the same cursor and fetch the
    // same rows again. An empty table is left to reload, which requests the first page itself.
    return !parent.isValid() && !atEnd_ && request_ == 0 && !rows_.isEmpty();
}

void HistoryModel::fetchMore(const QModelIndex &parent) {
    if (canFetchMore(parent)) request();
}

} // namespace korvane
