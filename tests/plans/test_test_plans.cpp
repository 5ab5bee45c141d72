/*
 * Plan files are written into a temporary folder and read back, and each reading yields either a
 * plan or a list of faults with their lines. Most tests go through PlanFiles::read, which writes
 * the bytes to one file and hands them to readPlan; the table of refused plans adds one bad piece
 * to a good beginning. A plan that was read is then applied over a stand's settings or compared by
 * its fingerprint. The last test loads a whole folder as a catalog, where plans are also checked
 * against each other.
 */
#include "plans/PlanCatalog.h"
#include "support/UnprivilegedFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korvane;

namespace {

// Four lines, closed by a line end so that more text can follow directly. The [Plan] section is
// still open at the end: a key appended without a section line of its own belongs to it.
const QByteArray Header = "[Plan]\nName=PX-500\nRevision=B\nCodes=PX500-A, 4006381333931\n";

// The file is closed when `file` goes out of scope, so the bytes are on disk before a reader opens
// the path.
void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QStringList faultTexts(const QList<PlanFault> &faults) {
    QStringList texts;
    for (const PlanFault &fault : faults)
        texts << QStringLiteral("%1: %2").arg(fault.line).arg(fault.reason);
    return texts;
}

class PlanFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char *name = "plan.ini") const { return dir.filePath(QString::fromLatin1(name)); }
    // Each call overwrites the same plan.ini, so a test can read several plans in a row without
    // one affecting the next.
    PlanReading read(const QByteArray &bytes) {
        writeFile(path(), bytes);
        return readPlan(path());
    }
};

struct RefusedCase {
    const char *why;
    QByteArray body;      // after Header
    const char *expected; // "<line>: <reason>"; the line counts Header's four
};

void PrintTo(const RefusedCase &c, std::ostream *os) {
    *os << c.why;
}

// WithParamInterface adds just the parameter; TestWithParam would bring in a second
// ::testing::Test beside the one from PlanFiles.
class RefusedPlans : public PlanFiles, public ::testing::WithParamInterface<RefusedCase> {};

// Each file holds one fault among good lines: it is named with its line, and the plan is refused.
TEST_P(RefusedPlans, NamesTheLineAndRefusesTheWholePlan) {
    const RefusedCase &c = GetParam();
    const PlanReading reading = read(Header + "[Verdicts]\nPwrOkDelayMax=250\n" + c.body);
    EXPECT_FALSE(reading.plan);
    EXPECT_EQ(faultTexts(reading.faults), QStringList{QString::fromUtf8(c.expected)});
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedPlans,
    ::testing::Values(
        RefusedCase{"integer out of its range", "PwrOkDelayMin=70000\n",
                    "7: [Verdicts] PwrOkDelayMin: 70000 is outside 0..65535"},
        RefusedCase{"not a number", "[Tresholds]\nVmin1=low\n",
                    "8: [Tresholds] Vmin1: \"low\" is not a number"},
        RefusedCase{"a switch that is not 0 or 1", "[Sequence]\nPfc=yes\n",
                    "8: [Sequence] Pfc: \"yes\" is not 0 or 1"},
        RefusedCase{"a PSU text longer than the dialog's edit", "[PSU]\nModel=" + QByteArray(31, 'x') + "\n",
                    "8: [PSU] Model: longer than 30 characters"},
        RefusedCase{"the unit's serial number", "[PSU]\nSN=123\n",
                    "8: [PSU] SN belongs to the unit, not to its plan"},
        RefusedCase{"a misspelt key", "PwrOkDelayMx=300\n", "7: [Verdicts] has no key PwrOkDelayMx"},
        RefusedCase{"a section of the stand's own", "[Connection]\nPort=3\n",
                    "7: a plan holds no section [Connection]"},
        RefusedCase{"a key given twice", "pwrokdelaymax=300\n",
                    "7: [Verdicts] pwrokdelaymax is given twice (first on line 6)"},
        RefusedCase{"an unknown efficiency level", "[Plan]\nRequiredEfficiency=Diamond\n",
                    "8: RequiredEfficiency \"Diamond\" is not an 80 PLUS level"},
        RefusedCase{"a stray line", "PwrOkDelayMin 120\n",
                    "7: \"PwrOkDelayMin 120\" is neither a [section] nor a key=value line"}),
    test::RowName{});

TEST_F(PlanFiles, NameAndRevisionAreRequired) {
    // Both missing keys are named in one reading, so the first fault does not end the check.
    EXPECT_EQ(faultTexts(read("[Plan]\nCodes=X\n[ATS]\nsteps=100\n").faults),
              (QStringList{"0: [Plan] Name is missing", "0: [Plan] Revision is missing"}));
}

TEST_F(PlanFiles, MissingAndUnreadableFilesAreRefused) {
    EXPECT_EQ(faultTexts(readPlan(path("absent.ini")).faults), QStringList{"0: no such file"});
    writeFile(path(), Header);
    // Mode 0222 leaves the file in place but takes away the right to read it, which must give
    // another reason than "no such file". Both modes are set before the user is dropped, while the
    // test still owns the files.
    ASSERT_TRUE(test::setMode(path(), 0222));
    // QTemporaryDir makes its folder for the owner alone. Without this the other user could not
    // even reach the file, and the test would not be about reading it.
    ASSERT_TRUE(test::setMode(dir.path(), 0777));
    // Root reads files whatever their mode, so the reading has to happen as an ordinary user. The
    // object must stay alive until after readPlan.
    test::UnprivilegedFiles nobody;
    ASSERT_TRUE(nobody.active()) << "cannot drop to an unprivileged user here";
    const PlanReading reading = readPlan(path());
    EXPECT_FALSE(reading.plan);
    EXPECT_EQ(faultTexts(reading.faults), QStringList{"0: Unable to read " + path()});
}

// What the plan holds replaces the stand's value; what it leaves out stays the stand's.
TEST_F(PlanFiles, AppliesWhatItHoldsAndKeepsTheStandsOtherValues) {
    const PlanReading reading = read(Header + "RequiredEfficiency=gold\n[PSU]\nModel=PX-500\nPower=500\n"
                                              "[ATS]\nt_max_power=500\n[Sequence]\nNoise=0\n"
                                              "[Tresholds]\nVmax4=12.4\n[Verdicts]\nPwrOkDelayMax=250\n");
    ASSERT_TRUE(reading.plan) << faultTexts(reading.faults).join('\n');
    const TestPlan &plan = *reading.plan;
    EXPECT_EQ(plan.codes, (QStringList{"PX500-A", "4006381333931"}));
    EXPECT_EQ(plan.requiredEfficiency, PlusLevel::Gold);
    // Blanks around a scanned code are ignored, but its case counts: PX500-A is in the plan and
    // px500-a does not select it.
    EXPECT_TRUE(plan.selectedBy(" 4006381333931 "));
    EXPECT_FALSE(plan.selectedBy("px500-a"));

    // The values set before applyPlan differ from those in the plan, and the plan names none of
    // these four fields. If one of them changed, the plan would have overwritten something it does
    // not hold.
    PsuProperties psu = defaultPsuProperties();
    psu.SN = "S123";
    psu.Vendor = "Stand's";
    Settings settings = defaultSettings();
    settings.autoTest.steps = 77;
    settings.thresholds[0].Vmax = 3.5f;
    applyPlan(plan, psu, settings);
    EXPECT_EQ(psu.Model, "PX-500");
    EXPECT_EQ(psu.Power, 500);
    EXPECT_EQ(psu.SN, "S123");
    EXPECT_EQ(psu.Vendor, "Stand's");
    EXPECT_EQ(settings.autoTest.t_max_power, 500);
    EXPECT_EQ(settings.autoTest.steps, 77);
    EXPECT_FALSE(settings.sequence.Noise);
    EXPECT_TRUE(settings.sequence.Pfc);
    // The keys count rails from 1 and the array from 0, so Vmax4 lands in thresholds[3].
    EXPECT_FLOAT_EQ(settings.thresholds[3].Vmax, 12.4f);
    EXPECT_FLOAT_EQ(settings.thresholds[0].Vmax, 3.5f);
    EXPECT_EQ(settings.verdicts.PwrOkDelayMax, 250);
    EXPECT_EQ(settings.verdicts.PwrOkDelayMin, defaultSettings().verdicts.PwrOkDelayMin);
}

// Comments, order, case of names and spelling of numbers do not change the fingerprint; a value does.
TEST_F(PlanFiles, FingerprintFollowsTheContentNotTheLayout) {
    const auto fingerprint = [&](const QByteArray &bytes) {
        const PlanReading reading = read(bytes);
        return reading.plan ? reading.plan->fingerprint : QString();
    };
    const QString base = fingerprint(Header + "[Verdicts]\nPwrOkDelayMax=250\n[ATS]\nsteps=100\n");
    // A refused plan gives an empty fingerprint, and two of those would compare equal. Checking
    // the length first makes sure the base is a real one.
    ASSERT_EQ(base.size(), 64);
    EXPECT_EQ(fingerprint("; model PX-500\r\n[ats]\r\nSTEPS = 0100\r\n[verdicts]\r\npwrokdelaymax=250\r\n" +
                          Header),
              base);
    EXPECT_NE(fingerprint(Header + "[Verdicts]\nPwrOkDelayMax=251\n[ATS]\nsteps=100\n"), base);
    // replace() changes the array in place, so it works on a copy of Header.
    EXPECT_NE(fingerprint(QByteArray(Header).replace("Revision=B", "Revision=C") +
                          "[Verdicts]\nPwrOkDelayMax=250\n[ATS]\nsteps=100\n"),
              base);
}

TEST_F(PlanFiles, CatalogRefusesBothPlansThatShareACode) {
    // M1 is in a.ini alone, yet it selects nothing later on, because the clash over SHARED takes
    // out the whole plan and not just that code.
    writeFile(path("a.ini"), "[Plan]\nName=A\nRevision=1\nCodes=M1, SHARED\n");
    writeFile(path("b.ini"), "[Plan]\nName=B\nRevision=1\nCodes=SHARED\n");
    writeFile(path("c.ini"), "[Plan]\nName=C\nRevision=1\nCodes=M3\n");
    writeFile(path("d.ini"), "[Plan]\nName=D\n");
    writeFile(path("notes.txt"), "not a plan");
    const PlanCatalog catalog = loadPlanCatalog(dir.path());
    ASSERT_EQ(catalog.plans.size(), 1u);
    EXPECT_EQ(catalog.plans[0].name, "C");
    EXPECT_EQ(catalog.planForCode("M3"), &catalog.plans[0]);
    EXPECT_EQ(catalog.planForCode("M1"), nullptr);
    EXPECT_EQ(catalog.planForCode("SHARED"), nullptr);
    QStringList faults;
    // The folder differs from run to run and is cut from the text. The order matters as well: the
    // fault found while reading d.ini comes before the clashes between plans, and each clash is
    // told once from either side.
    for (const PlanFault &fault : catalog.faults)
        faults << planFaultText(fault).remove(dir.path() + '/');
    EXPECT_EQ(faults,
              (QStringList{"d.ini: [Plan] Revision is missing", "a.ini: code SHARED also selects b.ini",
                           "b.ini: code SHARED also selects a.ini"}));
}

} // namespace
