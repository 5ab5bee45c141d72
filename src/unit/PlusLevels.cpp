/*
 * Rates measured efficiency against the 80 PLUS tables and finds the value at a load point that
 * falls between two measured steps. The mains voltage picks a table, the table and a level give
 * the required percentages, and the rating walks the levels from the top down. Interpolation
 * stands apart from the tables: it takes a load share as an integer fraction, so hitting a step
 * exactly is decided without rounding.
 */
#include "unit/PlusLevels.h"

#include <algorithm>

namespace korvane {

namespace {

// Must match the number of PlusLevel values, which index the tables and the names directly.
constexpr int LevelCount = 7;
using Table = std::array<std::array<int, 4>, LevelCount>;

// Percent at 10 / 20 / 50 / 100 % load, 0 for not required; index = PlusLevel.
constexpr Table Table115{{{0, 0, 0, 0},
                          {0, 80, 80, 80},
                          {0, 82, 85, 82},
                          {0, 85, 88, 85},
                          {0, 87, 90, 87},
                          {0, 90, 92, 89},
                          {90, 92, 94, 90}}};
constexpr Table Table230{{{0, 0, 0, 0},
                          {0, 82, 85, 82},
                          {0, 85, 88, 85},
                          {0, 87, 90, 87},
                          {0, 90, 92, 89},
                          {0, 92, 94, 90},
                          {90, 94, 96, 94}}};

} // namespace

QString plusLevelName(PlusLevel level) {
    static const char *const names[] = {
        "none",         "80 PLUS",          "80 PLUS Bronze",  "80 PLUS Silver",
        "80 PLUS Gold", "80 PLUS Platinum", "80 PLUS Titanium"};
    return QString::fromLatin1(names[static_cast<size_t>(level)]);
}

std::optional<PlusLevel> plusLevelOf(const QString &text) {
    const QString prefix = plusLevelName(PlusLevel::Standard);
    QString word = text.trimmed();
    // "80 PLUS Gold" is cut to "Gold", and "80 plus" to nothing, which the next line takes as
    // Standard. Blank input also leaves an empty word but matches no level.
    if (word.startsWith(prefix, Qt::CaseInsensitive)) word = word.mid(prefix.size()).trimmed();
    if (word.isEmpty() && !text.trimmed().isEmpty()) return PlusLevel::Standard;
    if (word.compare(QLatin1String("Standard"), Qt::CaseInsensitive) == 0) return PlusLevel::Standard;
    for (PlusLevel level :
         {PlusLevel::Bronze, PlusLevel::Silver, PlusLevel::Gold, PlusLevel::Platinum, PlusLevel::Titanium})
        if (plusLevelName(level).mid(prefix.size()).trimmed().compare(word, Qt::CaseInsensitive) == 0)
            return level;
    return std::nullopt;
}

QString mainsTableName(MainsTable table) {
    return table == MainsTable::V230 ? QStringLiteral("230 V EU internal") : QStringLiteral("115 V internal");
}

std::array<int, 4> plusRequirement(MainsTable table, PlusLevel level) {
    return (table == MainsTable::V230 ? Table230 : Table115)[static_cast<size_t>(level)];
}

MainsTable mainsTableFor(std::optional<double> volts) {
    // Exactly 180 V still selects the 115 V table.
    return !volts || *volts > 180 ? MainsTable::V230 : MainsTable::V115;
}

// Tries Titanium first and stops at the first level met. With the 115 V table, 88 / 91 / 88 % at
// 20 / 50 / 100 % load misses Platinum's 90 at 20 % and gives Gold. A required point without a
// reading fails the level.
PlusLevel highestPlusLevel(MainsTable table, const LoadValues &efficiency) {
    for (int level = LevelCount - 1; level > 0; --level) {
        const auto need = plusRequirement(table, static_cast<PlusLevel>(level));
        bool met = true;
        for (size_t i = 0; i < need.size() && met; ++i)
            met = need[i] == 0 || (efficiency[i] && *efficiency[i] >= need[i]);
        if (met) return static_cast<PlusLevel>(level);
    }
    return PlusLevel::None;
}

// The binary search relies on points sorted by step index.
std::optional<double> valueAtStep(const std::vector<std::pair<int, double>> &points, int64_t num,
                                  int64_t den) {
    if (den <= 0 || num < den) return std::nullopt; // before the first step
    // For 50 % of 500 W in a 600 W run of 20 steps, num is 500000 and den 60000: the quotient 8
    // gives step index 7 (240 W), the remainder a fraction of 1/3 towards index 8 (270 W), which
    // is 250 W.
    const int64_t whole = num / den - 1;
    const double fraction = static_cast<double>(num % den) / static_cast<double>(den);
    const auto after =
        std::upper_bound(points.begin(), points.end(), whole,
                         [](int64_t x, const std::pair<int, double> &p) { return x < p.first; });
    // An exact hit needs no upper neighbour, so full load on the last step still gets a value.
    if (after != points.begin() && std::prev(after)->first == whole && fraction == 0)
        return std::prev(after)->second; // exactly on a step
    if (after == points.begin() || after == points.end()) return std::nullopt;
    const auto &lo = *std::prev(after);
    const auto &hi = *after;
    // Across a gap the curve is unknown: a load point there was not measured.
    if (hi.first - lo.first != 1) return std::nullopt;
    // The neighbours are adjacent here, so lo is step whole and t equals the fraction: 88 and 91
    // at 1/3 give 89.
    const double t = (static_cast<double>(whole - lo.first) + fraction) / (hi.first - lo.first);
    return lo.second + (hi.second - lo.second) * t;
}

} // namespace korvane
