// What changed between two revisions of a plan, key by key, read as the stands read plan files.
#include "analytics/PlanDiff.h"
#include "support/Printing.h"

#include <gtest/gtest.h>

using namespace korvane;

namespace korvane {
// Lets a failed comparison show the change in words. It stands in PlanChange's namespace because
// GoogleTest finds it by the argument's type.
void PrintTo(const PlanChange &c, std::ostream *os) {
    *os << planChangeKindText(c.kind).toStdString() << " [" << c.section.toStdString() << "] "
        << c.key.toStdString() << ": '" << c.oldValue.toStdString() << "' -> '" << c.newValue.toStdString()
        << "'";
}
} // namespace korvane

namespace {

using Kind = PlanChange::Kind;

struct DiffCase {
    const char *name;
    // Raw bytes, as a plan file holds them, so that decoding is tested along with the comparison.
    QByteArray from, to;
    std::vector<PlanChange> expected;
};

void PrintTo(const DiffCase &c, std::ostream *os) {
    *os << c.name;
}

const QByteArray Base = "[Plan]\nName=PX\nRevision=A\n[Tresholds]\nVmax4=12.6\nVmin4=11.4\n";

// Section and key names match without regard to case, and an unchanged value gives no entry.
// Removed and emptied differ by kind: QString treats null and empty as equal, so the value alone
// could not tell them apart. In the last row the byte B5 is not valid UTF-8 by itself and must be
// read as U+00B5, the micro sign.
std::vector<DiffCase> cases() {
    return {
        {"the same text", Base, Base, {}},
        {"only comments, blanks, case of names and line ends differ",
         Base,
         "; rev A again\r\n[plan]\r\nname = PX\r\nRevision=A\r\n\r\n[TRESHOLDS]\r\nvmax4=12.6\r\nVmin4=11.4",
         {}},
        {"a value changed",
         Base,
         "[Plan]\nName=PX\nRevision=B\n[Tresholds]\nVmax4=12.4\nVmin4=11.4\n",
         {{Kind::Changed, "Plan", "Revision", "A", "B"},
          {Kind::Changed, "Tresholds", "Vmax4", "12.6", "12.4"}}},
        {"a key removed and one added in a new section",
         Base,
         "[Plan]\nName=PX\nRevision=A\n[Tresholds]\nVmax4=12.6\n[Verdicts]\nPwrOkDelayMax=300\n",
         {{Kind::Removed, "Tresholds", "Vmin4", "11.4", {}},
          {Kind::Added, "Verdicts", "PwrOkDelayMax", {}, "300"}}},
        {"the same key moved to another section is two changes",
         "[ATS]\nsteps=100\n",
         "[Sequence]\nsteps=100\n",
         {{Kind::Removed, "ATS", "steps", "100", {}}, {Kind::Added, "Sequence", "steps", {}, "100"}}},
        {"an emptied value is a change, not a removal",
         Base,
         "[Plan]\nName=PX\nRevision=A\n[Tresholds]\nVmax4=\nVmin4=11.4\n",
         {{Kind::Changed, "Tresholds", "Vmax4", "12.6", ""}}},
        {"a key given twice counts as its first", "[ATS]\nsteps=100\nsteps=200\n", "[ATS]\nsteps=100\n", {}},
        {"from nothing", {}, "[ATS]\nsteps=100\n", {{Kind::Added, "ATS", "steps", {}, "100"}}},
        {"text in Windows-1252",
         "[PSU]\nModel=PX\n",
         "[PSU]\nModel=PX \xb5\n",
         {{Kind::Changed, "PSU", "Model", "PX", QStringLiteral("PX \u00b5")}}},
    };
}

struct PlanDiffTable : ::testing::TestWithParam<DiffCase> {};

TEST_P(PlanDiffTable, ListsEachChangedKey) {
    // Vectors compare element by element, so the order of the changes is checked too: the removed
    // Vmin4 comes before the added PwrOkDelayMax.
    EXPECT_EQ(planDiff(GetParam().from, GetParam().to), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Revisions, PlanDiffTable, ::testing::ValuesIn(cases()), test::RowName{});

} // namespace
