/*
 * Maps view rows to numbered lines in a store that drops old lines from its front. Without a
 * filter the rows are a window of consecutive numbers; with one they are the numbers held in
 * matches_. Appending changes the store first, and showUpTo then brings the rows into step,
 * removing dropped ones before inserting new ones. Between the two steps, and throughout a pause,
 * rows may refer to lines already dropped, so line() checks the number before reading.
 */
#include "app/widgets/TrafficModel.h"

#include <QDateTime>
#include <QSaveFile>
#include <algorithm>

namespace korvane {

namespace {

QString timeText(qint64 msecs) {
    return QDateTime::fromMSecsSinceEpoch(msecs).toString(QStringLiteral("hh:mm:ss.zzz "));
}

bool containsFolded(const QByteArray &text, const QByteArray &lowerNeedle) {
    return text.toLower().contains(lowerNeedle);
}
} // namespace

TrafficModel::TrafficModel(qint64 byteBudget, QObject *parent)
    : QAbstractListModel(parent), lines_(byteBudget) {}

int TrafficModel::rowCount(const QModelIndex &parent) const {
    if (parent.isValid()) return 0;
    return int(filter_.isEmpty() ? shownEnd_ - shownFirst_ : qint64(matches_.size()));
}

qint64 TrafficModel::numberOf(int row) const {
    return filter_.isEmpty() ? shownFirst_ + row : matches_[size_t(row)];
}

QString TrafficModel::line(int row) const {
    const qint64 number = numberOf(row);
    if (number < lines_.first() || number >= lines_.end()) return {}; // dropped, the view not told yet
    QString text = QString::fromLatin1(lines_.text(number));
    return showTimes_ ? timeText(lines_.time(number)) + text : text;
}

QVariant TrafficModel::data(const QModelIndex &index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
    return line(index.row());
}

QString TrafficModel::shownText() const {
    QStringList all;
    const int rows = rowCount();
    all.reserve(rows);
    for (int row = 0; row < rows; ++row)
        all << line(row);
    return all.join(u'\n');
}

bool TrafficModel::save(const QString &fileName) const {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const int rows = rowCount();
    for (int row = 0; row < rows; ++row)
        file.write(line(row).toLatin1() + "\r\n");
    // QSaveFile remembers a failed write and makes commit fail, so the writes above need no check
    // of their own.
    return file.commit();
}

// The filter is already lower case, so only the text is folded. Stamp and text are searched
// separately: a filter that spans the end of one and the start of the other does not match.
bool TrafficModel::matches(qint64 number) const {
    return containsFolded(lines_.text(number), filter_) ||
           (showTimes_ && containsFolded(timeText(lines_.time(number)).toLatin1(), filter_));
}

void TrafficModel::noteWidth(qint64 number) {
    const int width = int(lines_.length(number));
    // A line of equal width does not replace the noted one, which spares the view a new
    // measurement. Once the noted line is dropped, the next line takes its place.
    if (width > widest_ || widestNumber_ < lines_.first()) {
        widest_ = width;
        widestNumber_ = number;
    }
}

QString TrafficModel::widestLine() const {
    if (widestNumber_ < lines_.first() || widestNumber_ >= lines_.end()) return {};
    const QString text = QString::fromLatin1(lines_.text(widestNumber_));
    return showTimes_ ? timeText(lines_.time(widestNumber_)) + text : text;
}

void TrafficModel::appendLines(const QStringList &lines, qint64 msecsSinceEpoch) {
    // Storing may drop old lines, and this goes on during a pause too; the rows are told in
    // showUpTo.
    for (const QString &line : lines)
        lines_.append(line.toLatin1(), msecsSinceEpoch);
    if (!paused_) showUpTo(lines_.end());
}

// Tells the views which rows the store dropped from the front and which lines arrived.
void TrafficModel::showUpTo(qint64 end) {
    const qint64 widestBefore = widestNumber_;
    if (filter_.isEmpty())
        showAllUpTo(end);
    else
        showMatchesUpTo(end);
    if (widestNumber_ != widestBefore) emit widestLineChanged();
}

void TrafficModel::showAllUpTo(qint64 end) {
    const qint64 first = lines_.first();
    // The cap at shownEnd_ keeps the count within the rows that exist when the store has dropped
    // lines that were never shown.
    const qint64 gone = std::min(first, shownEnd_) - shownFirst_;
    if (gone > 0) {
        beginRemoveRows({}, 0, int(gone - 1));
        shownFirst_ += gone;
        endRemoveRows();
    }
    if (shownFirst_ < first) shownFirst_ = shownEnd_ = first; // everything shown was dropped
    if (end > shownEnd_) {
        beginInsertRows({}, int(shownEnd_ - shownFirst_), int(end - shownFirst_ - 1));
        for (qint64 n = shownEnd_; n < end; ++n)
            noteWidth(n);
        shownEnd_ = end;
        endInsertRows();
    }
}

void TrafficModel::showMatchesUpTo(qint64 end) {
    const qint64 first = lines_.first();
    // Matches are kept in line order, so the dropped ones are at the front.
    const auto gone = std::lower_bound(matches_.begin(), matches_.end(), first) - matches_.begin();
    if (gone > 0) {
        beginRemoveRows({}, 0, int(gone - 1));
        matches_.erase(matches_.begin(), matches_.begin() + gone);
        endRemoveRows();
    }
    // Lines before shownEnd_ were tested by an earlier call, so only the new ones are searched,
    // leaving out those already dropped.
    const std::vector<qint64> found = matchesIn(std::max(shownEnd_, first), end);
    // Moves on even when nothing matched, or the next call would search the same lines again.
    shownEnd_ = end;
    shownFirst_ = first;
    // An insertion of no rows would give beginInsertRows an end before its start.
    if (found.empty()) return;
    const int row = int(matches_.size());
    beginInsertRows({}, row, row + int(found.size()) - 1);
    for (qint64 n : found) {
        matches_.push_back(n);
        noteWidth(n);
    }
    endInsertRows();
}

std::vector<qint64> TrafficModel::matchesIn(qint64 from, qint64 end) const {
    std::vector<qint64> found;
    for (qint64 n = from; n < end; ++n)
        if (matches(n)) found.push_back(n);
    return found;
}

void TrafficModel::clear() {
    beginResetModel();
    lines_.clear();
    matches_.clear();
    shownFirst_ = shownEnd_ = lines_.first();
    widest_ = 0;
    widestNumber_ = -1;
    endResetModel();
}

void TrafficModel::setFilter(const QString &text) {
    const QByteArray filter = text.toLatin1().toLower();
    if (filter == filter_) return;
    beginResetModel();
    filter_ = filter;
    matches_.clear();
    widest_ = 0;
    widestNumber_ = -1;
    // The old end is kept, not the store's end, so changing the filter during a pause does not
    // reveal lines that arrived since. The rows are emptied within the reset and then refilled up
    // to this point.
    const qint64 end = shownEnd_;
    shownFirst_ = shownEnd_ = lines_.first();
    endResetModel();
    showUpTo(end);
}

void TrafficModel::setShowTimes(bool on) {
    if (on == showTimes_) return;
    beginResetModel();
    showTimes_ = on;
    endResetModel();
    // A filter may match the time stamps now shown or hidden.
    if (!filter_.isEmpty()) {
        const QString filter = QString::fromLatin1(filter_);
        // setFilter returns early on an unchanged filter, so it has to be cleared first to force a
        // new search.
        filter_.clear();
        setFilter(filter);
    }
    // The same line may still be the widest, but its stamp has changed its width on screen.
    emit widestLineChanged();
}

void TrafficModel::setPaused(bool on) {
    paused_ = on;
    // Ending the pause shows everything stored meanwhile in one batch.
    if (!on) showUpTo(lines_.end());
}

} // namespace korvane
