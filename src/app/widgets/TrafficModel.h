#pragma once
#include "link/TrafficLines.h"

#include <QAbstractListModel>
#include <QStringList>
#include <deque>
#include <vector>

namespace korvane {

// The traffic view's rows over the compact line store: all lines or those matching a filter,
// with or without their time of arrival. Lines come in batches; while paused they are stored
// but shown only once the pause ends.
class TrafficModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TrafficModel(qint64 byteBudget = TrafficLines::DefaultBudget, QObject *parent = nullptr);

    void appendLines(const QStringList &lines, qint64 msecsSinceEpoch);
    void clear();
    // Shows only lines containing the text, in any case; empty shows all.
    void setFilter(const QString &text);
    void setShowTimes(bool on);
    void setPaused(bool on);
    bool paused() const { return paused_; }

    QString line(int row) const; // as shown
    QString shownText() const;   // every shown row, joined by line feeds
    // Writes every shown row, each ended by CR LF as in the traffic log; false when it fails,
    // leaving any earlier file of that name as it was.
    bool save(const QString &fileName) const;
    QString widestLine() const; // the shown line with the most characters
    const TrafficLines &store() const { return lines_; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

signals:
    void widestLineChanged();

private:
    bool matches(qint64 number) const;
    qint64 numberOf(int row) const;
    void showUpTo(qint64 end);
    void showAllUpTo(qint64 end);
    void showMatchesUpTo(qint64 end);
    std::vector<qint64> matchesIn(qint64 from, qint64 end) const; // line numbers in [from, end)
    void noteWidth(qint64 number);

    TrafficLines lines_;
    QByteArray filter_;     // lower case; empty: no filter
    qint64 shownFirst_ = 0; // rows cover lines [shownFirst_, shownEnd_) ...
    qint64 shownEnd_ = 0;   // ... or, filtered, the numbers in matches_
    std::deque<qint64> matches_;
    bool showTimes_ = false;
    bool paused_ = false;
    int widest_ = 0; // characters of widestNumber_'s line without its time
    qint64 widestNumber_ = -1;
};

} // namespace korvane
