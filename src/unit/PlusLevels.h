#pragma once
#include <QByteArrayView>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace korvane {

// 80 PLUS efficiency levels, lowest first.
enum class PlusLevel { None, Standard, Bronze, Silver, Gold, Platinum, Titanium };
enum class MainsTable { V115, V230 }; // 115 V internal, 230 V EU internal

constexpr std::array<int, 4> PlusLoadPercents{10, 20, 50, 100};
using LoadValues = std::array<std::optional<double>, 4>; // at 10, 20, 50, 100 % load

QString plusLevelName(PlusLevel level); // "none", "80 PLUS", "80 PLUS Bronze", ...
// A level as an engineer writes it: "Gold" or "80 PLUS Gold", "Standard" or "80 PLUS", any case.
// None for any other text, "none" among them.
std::optional<PlusLevel> plusLevelOf(const QString &text);
QString mainsTableName(MainsTable table); // "115 V internal", "230 V EU internal"
// Efficiency in percent each load point needs; 0 where the level does not ask.
std::array<int, 4> plusRequirement(MainsTable table, PlusLevel level);
// The 230 V table when the mains voltage is above 180 V, the 115 V table at or below. Unknown
// mains take the stricter 230 V table, so a lost reading never passes a unit more easily.
MainsTable mainsTableFor(std::optional<double> volts);
// The highest level all of whose points are measured and met.
PlusLevel highestPlusLevel(MainsTable table, const LoadValues &efficiency);

// A value at load share num / den of the run's steps, the first step being 1 / steps: step
// index num / den - 1, linear between the two neighbouring steps around it. Points are
// (step index, value), ascending. None where either neighbour did not arrive.
std::optional<double> valueAtStep(const std::vector<std::pair<int, double>> &points, int64_t num,
                                  int64_t den);

} // namespace korvane
