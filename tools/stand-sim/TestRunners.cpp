/*
 * Works out every frame a test will report before the first one is sent. StartTest looks the tag
 * up in a table and calls its runner, which checks the parameters, stores them in the stand's
 * ratings and builds a script. The two grid tests and the two series tests each share a builder
 * that numbers the points; the runner supplies a function for the values of one point. Because the
 * script is finished when the runner returns, later commands cannot change it, and those functions
 * may hold references to the runner's locals.
 */
#include "TestRunners.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace korvane::sim {
namespace {

// 60 rows of 200 make 12000 points, numbered 0 to 11999.
constexpr int GridPoints = GridRows * GridColumns;
// Numbers the program must refuse: past the end, the largest 16-bit number, negative.
constexpr int BadGridNumbers[] = {GridPoints, 65535, -1};
constexpr int BadStepNumbers[] = {MaxSteps, 255, -1};

struct GridTest {
    double lowWatts;
    double highWatts;
    int rails; // +12 V rails the PSU has; the stand leaves the others unloaded and unmeasured
};

// All checks come before the first write, so a refused command leaves the ratings alone.
std::optional<GridTest> ReadGridStart(const Command &command, Ratings &ratings) {
    const auto low = command.integer(1), high = command.integer(2), total = command.integer(3),
               rails = command.integer(4);
    if (!low || !high || !total || !rails || command.fields.size() < 5) return std::nullopt;
    // Ratings are held to at least 1 W, while the sweep below may be 0: a low power of 0 gives a
    // rating of 1 and no low-voltage load.
    ratings.lowWatts = std::max(1, *low);
    ratings.highWatts = std::max(1, *high);
    ratings.totalWatts = std::max(1, *total);
    // Compared as text, so anything but exactly "0" counts as not group regulated.
    ratings.groupRegulated = command.fields[4] == "0";
    return GridTest{double(std::max(0, *low)), double(std::max(0, *high)),
                    std::clamp(*rails, 0, TwelveVoltRails)};
}

// Splits the low-voltage watts so that amps[1] is lvRatio times amps[0]. With 83 W and a ratio of
// 1 the last row puts 83 / 8.3 = 10 A on both, 33 W plus 50 W. Dividing by the row or column count
// minus one makes the first step no load and the last full load.
RailAmps GridLoad(const GridTest &test, int row, int column, double lvRatio) {
    RailAmps amps{};
    const double lowWatts = test.lowWatts * row / (GridRows - 1);
    amps[0] = lowWatts / (3.3 + 5 * lvRatio);
    amps[1] = amps[0] * lvRatio;
    if (test.rails > 0) {
        const double perRail = test.highWatts * column / (GridColumns - 1) / (12.0 * test.rails);
        for (int r = 0; r < test.rails; ++r)
            amps[FirstTwelveVoltRail + r] = perRail;
    }
    return amps;
}

bool Measured(const GridTest &test, int wire) {
    return wire < FirstTwelveVoltRail + test.rails;
}

using PointFields = std::function<QList<QByteArray>(int row, int column)>;

// Start, the points row by row, end; with outOfRange a few points carry numbers outside the grid.
TestScript GridScript(QByteArrayView start, QByteArrayView pointTag, QByteArrayView end,
                      const PointFields &fields, bool outOfRange) {
    TestScript script;
    // Two reports and up to three bad points bring the size to 12005 at most, within the reserve.
    script.reserve(GridPoints + 8);
    script.push_back({MakeFrame(start)});
    for (int n = 0; n < GridPoints; ++n) {
        QList<QByteArray> point = fields(n / GridColumns, n % GridColumns);
        point.prepend(Whole(n));
        script.push_back({MakeFrame(pointTag, point), true});
        // Quarters are 3000 points long: n = 3000, 6000 and 9000 pick entries 0, 1 and 2, and n =
        // 0 gives -1, which is skipped. The extra point repeats the good one's values under a bad
        // number.
        const int bad = n / (GridPoints / 4) - 1;
        if (outOfRange && n % (GridPoints / 4) == 0 && bad >= 0) {
            point[0] = Whole(BadGridNumbers[bad]);
            script.push_back({MakeFrame(pointTag, point), true});
        }
    }
    script.push_back({MakeFrame(end)});
    return script;
}

std::optional<TestScript> RunCrossLoad(const Command &command, LiveStand &stand, Rng &rng, bool outOfRange) {
    const auto test = ReadGridStart(command, stand.ratings);
    if (!test) return std::nullopt;
    const Ratings ratings = stand.ratings;
    const double lvRatio = stand.lvRatio;
    auto fields = [&, test = *test](int row, int column) {
        const RailAmps amps = GridLoad(test, row, column, lvRatio);
        const auto out = Regulate(amps, ratings);
        const double watts =
            test.lowWatts * row / (GridRows - 1) + test.highWatts * column / (GridColumns - 1);
        // A limit below 0 turns the trip off, and a load exactly at the limit still reads
        // normally.
        const bool tripped = ratings.tripAboveWatts >= 0 && watts > ratings.tripAboveWatts;
        QList<QByteArray> values;
        for (int w = 0; w < RailCount; ++w) {
            const bool measured = Measured(test, w);
            const double unconnected = w >= FirstTwelveVoltRail ? ratings.residualMv / 1000.0 : 0;
            values.append(Real(!measured ? unconnected : tripped ? 0 : out[w].volts + Jitter(rng, 0.002), 3));
            // Jitter scales the amps but is added to the volts, so an unloaded rail reads 0 A.
            values.append(Real(measured && !tripped ? amps[w] * (1 + Jitter(rng, 0.002)) : 0, 3));
        }
        return values;
    };
    return GridScript("!AT", "!G", "!ATE", fields, outOfRange);
}

std::optional<TestScript> RunNoise(const Command &command, LiveStand &stand, Rng &rng, bool outOfRange) {
    const auto test = ReadGridStart(command, stand.ratings);
    if (!test) return std::nullopt;
    const Ratings ratings = stand.ratings;
    const double lvRatio = stand.lvRatio;
    auto fields = [&, test = *test](int row, int column) {
        const auto out = Regulate(GridLoad(test, row, column, lvRatio), ratings);
        QList<QByteArray> values;
        // The floor of 1 keeps a measured rail apart from an absent one, which reads 0.
        for (int w = 0; w < RailCount; ++w)
            values.append(
                Whole(Measured(test, w) ? std::max(1L, std::lround(out[w].noiseMv + Jitter(rng, 3))) : 0));
        return values;
    };
    return GridScript("!NTS", "!N", "!NTE", fields, outOfRange);
}

// Points k = 0 .. steps-1 of a series test; with outOfRange a few more with bad step numbers.
TestScript SeriesScript(int steps, QByteArrayView pointTag,
                        const std::function<QList<QByteArray>(int)> &fields, bool outOfRange) {
    TestScript script;
    for (int k = 0; k < steps; ++k) {
        QList<QByteArray> point = fields(k);
        point.prepend(Whole(k));
        script.push_back({MakeFrame(pointTag, point), true});
        // With 10 steps the bad numbers follow step 5, each with that step's values.
        if (outOfRange && k == steps / 2)
            for (int bad : BadStepNumbers) {
                point[0] = Whole(bad);
                script.push_back({MakeFrame(pointTag, point), true});
            }
    }
    return script;
}

std::optional<TestScript> RunEfficiency(const Command &command, LiveStand &stand, Rng &rng, bool outOfRange) {
    const auto steps = command.integer(1), total = command.integer(2), high = command.integer(3),
               low = command.integer(4);
    if (!steps || !total || !high || !low || command.fields.size() < 5) return std::nullopt;
    Ratings &ratings = stand.ratings;
    ratings.totalWatts = std::max(1, *total);
    ratings.highWatts = std::max(1, *high);
    ratings.lowWatts = std::max(1, *low);
    ratings.groupRegulated = command.fields[4] == "0";
    // 0 steps is accepted: fields is then never called, so nothing divides by count, and the
    // script holds just its two reports.
    const int count = std::clamp(*steps, 0, MaxSteps);
    // 400 W in 8 steps runs from 50 W at k = 0 to 400 W at k = 7.
    auto fields = [&](int k) {
        // The stand steps the whole output from light load up to the total rating.
        const double watts = ratings.totalWatts * (k + 1) / count;
        const Thermal thermal = SteadyThermal(watts, true, ratings);
        return QList<QByteArray>{Whole(std::lround(100 * PowerFactor(watts, ratings) + Jitter(rng, 0.4))),
                                 Whole(std::lround(100 * Efficiency(watts, ratings) + Jitter(rng, 0.4))),
                                 Real(thermal.celsius[1] + Jitter(rng, 0.2), 1),
                                 Whole(std::lround(thermal.fan1Rpm + Jitter(rng, 15))),
                                 Whole(std::lround(thermal.fan2Rpm + Jitter(rng, 15)))};
    };
    TestScript script{{MakeFrame("!FAMS")}};
    for (OutFrame &f : SeriesScript(count, "!FAM", fields, outOfRange))
        script.push_back(std::move(f));
    script.push_back({MakeFrame("!FAE")});
    return script;
}

std::optional<TestScript> RunStandby(const Command &command, LiveStand &stand, Rng &rng, bool outOfRange) {
    const auto power = command.integer(1), steps = command.integer(2);
    if (!power || !steps) return std::nullopt;
    stand.ratings.standbyWatts = std::max(1, *power);
    const Ratings ratings = stand.ratings;
    const int count = std::clamp(*steps, 0, MaxSteps);
    auto fields = [&](int k) {
        // 20 W at 5 V is 4 A, so 4 steps draw 1, 2, 3 and 4 A.
        const double amps = ratings.standbyWatts / 5 * (k + 1) / count;
        return QList<QByteArray>{Real(Standby(amps, ratings).volts + Jitter(rng, 0.002), 3),
                                 Real(amps * (1 + Jitter(rng, 0.002)), 3)};
    };
    // This test has no start report.
    TestScript script = SeriesScript(count, "!S", fields, outOfRange);
    script.push_back({MakeFrame("!STE")});
    return script;
}

using Runner = std::optional<TestScript> (*)(const Command &, LiveStand &, Rng &, bool);
struct TestStart {
    const char *tag;
    Runner run;
};
// Both lookups below read this table, and a new row also needs its tag in CommandTags in
// Simulator.cpp.
constexpr TestStart Starts[] = {
    {"!ATS", RunCrossLoad}, {"!NTS", RunNoise}, {"!FAMC", RunEfficiency}, {"!STS", RunStandby}};

} // namespace

bool IsTestStart(QByteArrayView tag) {
    return std::any_of(std::begin(Starts), std::end(Starts),
                       [&](const TestStart &s) { return tag == s.tag; });
}

std::optional<TestScript> StartTest(const Command &command, LiveStand &stand, Rng &rng, bool outOfRange) {
    for (const TestStart &s : Starts)
        if (command.tag == s.tag) return s.run(command, stand, rng, outOfRange);
    return std::nullopt;
}

} // namespace korvane::sim
