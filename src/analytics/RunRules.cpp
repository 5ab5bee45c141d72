/*
 * Computes control limits for a series of single values and finds the runs and points that break
 * four rules. individualsChartOf ties it together: limits first, then the signals measured against
 * them. A signal is a rule with its first and last point, both inclusive and counted from 0.
 * runRuleSignals returns signals sorted by rule and position, the order joinedSpans needs to merge
 * neighbours.
 */
#include "analytics/RunRules.h"

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

constexpr double d2 = 1.128; // expected range of two values, in σ

// -1 below, +1 above, 0 on the line.
int sideOf(double value, double line) {
    return value > line ? 1 : value < line ? -1 : 0;
}

// Maximal runs of at least `length` consecutive indexes for which `step(i)` gives the same
// non-zero sign; `step(i)` relates point i to what came before it (its side, or its direction).
template <typename Step>
void addRuns(std::vector<RuleSignal> &out, RunRule rule, int count, int length, int firstStepIndex,
             int pointsPerStep, Step step) {
    // A sign of 0 means no run is open, so the first close() adds nothing.
    int runStart = firstStepIndex, runSign = 0;
    // Turns step indexes into points. For a trend, steps 1 to 5 begin at point 1 - (2 - 1) = 0 and
    // end at point 5, which makes the six points asked for.
    auto close = [&](int endIndex) {
        const int first = runStart - (pointsPerStep - 1);
        if (runSign != 0 && endIndex - first + 1 >= length) out.push_back({rule, first, endIndex});
    };
    for (int i = firstStepIndex; i < count; ++i) {
        const int sign = step(i);
        // A zero step ends a run and starts none, so a point on the centre line or two equal
        // neighbours break the sequence.
        if (sign != runSign || sign == 0) {
            close(i - 1);
            runStart = i;
            runSign = sign;
        }
    }
    // A run that reaches the last point meets no change of sign and has to be closed here.
    close(count - 1);
}

} // namespace

std::optional<IndividualsLimits> individualsLimits(const std::vector<double> &values) {
    // One value has no moving range, and the division by size - 1 below would be by zero.
    if (values.size() < 2) return std::nullopt;
    double sum = 0, rangeSum = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        sum += values[i];
        if (i > 0) rangeSum += std::abs(values[i] - values[i - 1]);
    }
    IndividualsLimits l;
    l.centre = sum / double(values.size());
    // For 10, 12, 11 the centre is 11 and the ranges 2 and 1 average 1.5; sigma is then 1.5 /
    // 1.128, about 1.33, and the limits are about 7.01 and 14.99.
    l.meanMovingRange = rangeSum / double(values.size() - 1);
    l.sigma = l.meanMovingRange / d2;
    l.upper = l.centre + 3 * l.sigma;
    l.lower = l.centre - 3 * l.sigma;
    return l;
}

std::vector<RuleSignal> runRuleSignals(const std::vector<double> &values, const IndividualsLimits &limits) {
    std::vector<RuleSignal> out;
    const int n = int(values.size());
    for (int i = 0; i < n; ++i)
        if (values[i] > limits.upper || values[i] < limits.lower)
            out.push_back({RunRule::BeyondLimits, i, i});

    addRuns(out, RunRule::NineOnOneSide, n, 9, 0, 1, [&](int i) { return sideOf(values[i], limits.centre); });
    // A rise is a step between two points, so a run of five steps holds six points.
    addRuns(out, RunRule::SixTrending, n, 6, 1, 2, [&](int i) { return sideOf(values[i], values[i - 1]); });

    // Overlapping windows of three with two beyond 2σ on one side make one signal.
    const double upper2 = limits.centre + 2 * limits.sigma, lower2 = limits.centre - 2 * limits.sigma;
    auto beyond2 = [&](int i, int side) { return side > 0 ? values[i] > upper2 : values[i] < lower2; };
    // Each side is scanned by itself, so one point above and one below do not add up to two of
    // three.
    for (int side : {1, -1}) {
        std::optional<RuleSignal> open;
        for (int end = 2; end < n; ++end) {
            std::vector<int> hits;
            for (int i = end - 2; i <= end; ++i)
                if (beyond2(i, side)) hits.push_back(i);
            if (hits.size() < 2) continue;
            // If points 3, 5 and 6 are beyond, the window ending at 5 opens 3 to 5 and the next,
            // with hits 5 and 6, extends it to 6. A window whose first hit lies after the open
            // signal's end starts a new one. Point 4 is inside the span although it is not beyond.
            if (open && hits.front() <= open->last) {
                open->last = std::max(open->last, hits.back());
            } else {
                if (open) out.push_back(*open);
                open = RuleSignal{RunRule::TwoOfThreeBeyond2Sigma, hits.front(), hits.back()};
            }
        }
        // The last signal of a side is still open when the windows run out.
        if (open) out.push_back(*open);
    }

    // The two-of-three signals were added side by side, upper first, so they need sorting to stand
    // by position.
    std::stable_sort(out.begin(), out.end(), [](const RuleSignal &a, const RuleSignal &b) {
        return a.rule != b.rule ? a.rule < b.rule : a.first < b.first;
    });
    return out;
}

bool isFlagged(const std::vector<RuleSignal> &found, int point) {
    return std::any_of(found.begin(), found.end(),
                       [point](const RuleSignal &s) { return point >= s.first && point <= s.last; });
}

QString ruleText(RunRule rule) {
    switch (rule) {
    case RunRule::BeyondLimits:
        return QStringLiteral("a point beyond the control limits");
    case RunRule::NineOnOneSide:
        return QStringLiteral("9 in a row on one side of the centre");
    case RunRule::SixTrending:
        return QStringLiteral("6 in a row rising or falling");
    case RunRule::TwoOfThreeBeyond2Sigma:
        return QStringLiteral("2 of 3 beyond 2σ on one side");
    }
    return {};
}

// Spans of one rule that overlap or touch become one: a rise over points 0 to 5 and a fall over 5
// to 10 give 0 to 10. Input not sorted by rule and position would leave some of them apart.
std::vector<RuleSignal> joinedSpans(const std::vector<RuleSignal> &found) {
    std::vector<RuleSignal> out;
    for (const RuleSignal &s : found) // by rule, then by position
        if (!out.empty() && out.back().rule == s.rule && s.first <= out.back().last + 1)
            out.back().last = std::max(out.back().last, s.last);
        else
            out.push_back(s);
    return out;
}

QString ruleKey(RunRule rule) {
    switch (rule) {
    case RunRule::BeyondLimits:
        return QStringLiteral("beyond_limits");
    case RunRule::NineOnOneSide:
        return QStringLiteral("nine_on_one_side");
    case RunRule::SixTrending:
        return QStringLiteral("six_trending");
    case RunRule::TwoOfThreeBeyond2Sigma:
        return QStringLiteral("two_of_three_beyond_2sigma");
    }
    return {};
}

IndividualsChart individualsChartOf(const std::vector<double> &values) {
    IndividualsChart out{individualsLimits(values), {}};
    // With fewer than two values there are no limits, and the list of signals stays empty.
    if (out.limits) out.found = runRuleSignals(values, *out.limits);
    return out;
}

} // namespace korvane
