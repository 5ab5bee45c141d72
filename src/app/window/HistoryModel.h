#pragma once
#include "history/HistoryQuery.h"
#include "unit/UnitRecord.h"

#include <QAbstractTableModel>
#include <QList>

namespace korvane {

class HistoryService;

// The recorded units for the History table, newest first, fetched a page at a time as the
// view scrolls, each page from the worker thread. A new filter starts again from the newest.
class HistoryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Recorded, Serial, Vendor, Model, Operator, Verdict, Plan, ColumnCount };
    static constexpr int PageSize = 200;

    explicit HistoryModel(HistoryService &service, QObject *parent = nullptr);

    void setFilter(const HistoryFilter &filter);
    const HistoryFilter &filter() const { return filter_; }
    // Lists again from the newest, e.g. after a unit was recorded.
    void reload();
    const HistoryRow &row(int index) const { return rows_[index]; }
    bool loading() const { return request_ != 0; }
    bool atEnd() const { return atEnd_; }
    const QString &problem() const { return problem_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    void problemChanged(const QString &text);

private:
    void request();

    HistoryService &service_;
    HistoryFilter filter_;
    QList<HistoryRow> rows_;
    quint64 request_ = 0; // the page being waited for; answers to older requests are dropped
    bool atEnd_ = false;
    QString problem_;
};

} // namespace korvane
