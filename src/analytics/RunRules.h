#pragma once
#include <QString>
#include <optional>
#include <vector>

namespace korvane {

// An individuals chart's limits: the process spread is estimated from the moving range of
// neighbouring values, so a slow drift over the period does not widen the limits that should
// flag it, as the whole period's σ would.
struct IndividualsLimits {
    double centre = 0;           // X̄
    double meanMovingRange = 0;  // MR̄ of neighbouring values
    double sigma = 0;            // MR̄ / d2 (1.128 for ranges of two)
    double upper = 0, lower = 0; // X̄ ± 2.66·MR̄, i.e. ± 3σ
};

// None for fewer than two values: a moving range needs a neighbour.
std::optional<IndividualsLimits> individualsLimits(const std::vector<double> &values);

enum class RunRule {
    BeyondLimits,           // a point beyond the control limits
    NineOnOneSide,          // 9 in a row on one side of the centre
    SixTrending,            // 6 in a row rising, or 6 falling
    TwoOfThreeBeyond2Sigma, // 2 of 3 in a row beyond 2σ on the same side
};

// The points [first, last] (indexes into the series) that make one signal; a longer run makes one
// signal, not one per point.
struct RuleSignal {
    RunRule rule;
    int first = 0, last = 0;
    bool operator==(const RuleSignal &) const = default;
};

// Every signal of the four rules, by rule and then by position. A point on the centre line is on
// neither side, and two equal neighbours neither rise nor fall, so both break a run.
std::vector<RuleSignal> runRuleSignals(const std::vector<double> &values, const IndividualsLimits &limits);
// Whether the point at `point` is part of a signal's run: the whole pattern is marked, not only the
// point that completes it.
bool isFlagged(const std::vector<RuleSignal> &found, int point);
QString ruleText(RunRule rule);
// Signals of one rule whose points touch or overlap as one span, for a reader: a drift beyond
// the limits is one run of points, not a signal per point.
std::vector<RuleSignal> joinedSpans(const std::vector<RuleSignal> &found);
// The rule's name in JSON: "beyond_limits", "nine_on_one_side", "six_trending", "two_of_three_beyond_2sigma".
QString ruleKey(RunRule rule);

// A series' individuals chart: its limits and the signals against them; neither for fewer than
// two values.
struct IndividualsChart {
    std::optional<IndividualsLimits> limits;
    std::vector<RuleSignal> found;
};
IndividualsChart individualsChartOf(const std::vector<double> &values);

} // namespace korvane
