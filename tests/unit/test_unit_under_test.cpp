// The unit under test's operation: its identity from the moment it begins until the next unit,
// its record composed from the records alone, and recording through the recorder.
#include "core/ControlNames.h"
#include "history/HistoryError.h"
#include "history/HistoryService.h"
#include "operations/settings/SettingsFile.h"
#include "operations/unit/UnitRecording.h"
#include "operations/unit/UnitUnderTest.h"
#include "platform/IniFile.h"
#include "results/DataFileFormat.h"
#include "support/ProgramFixture.h"
#include "support/RecordedUnits.h"

#include <functional>
#include <gtest/gtest.h>

using namespace korvane;

namespace {

// A program whose unit has one +5Vstb point, named by the Report page's boxes.
struct Unit : test::ProgramFixture {
    Unit() {
        program.recorder = &recorded;
        ReportOperatorEdited(*state, QStringLiteral("Kim"));
        UnitStartSent(*state, "!STS;0025;0200;#");
        measure(5.01f);
    }
    void measure(float volts) {
        StorePoint(*state, TestKind::Stb, 0, AllFields, [&](TestResultStore &store) {
            store.StbResults[0] = {volts, 1};
        });
    }
    // What the box shows, as the operator left it.
    void type(const QString &serial) {
        controls.texts[names::ReportSN] = serial;
        ReportSerialNumberEdited(*state, serial);
    }
    QString savedSerial() const {
        return IniFile::load(settingsPath(*state)).value(QStringLiteral("PSU"), QStringLiteral("SN"), "?");
    }

    test::RecordedUnits recorded;
};

struct IdentityCase {
    const char *name;
    std::function<void(Unit &)> steps;
    UnitIdentity identity; // of the unit on the page, for its report and record
    const char *psuSerial; // the PSU record's: the box's
    const char *saved;     // in settings.ini
};

void PrintTo(const IdentityCase &c, std::ostream *os) {
    *os << c.name;
}

const auto begun = [](Unit &u) {
    u.type("SN-1");
    BeginUnit(*u.state, u.controls, QStringLiteral("SN-1"));
};
const auto emptied = [](Unit &u) {
    begun(u);
    EmptySerialForNextUnit(*u.state, u.controls);
};

const IdentityCase Identities[] = {
    {"without Test Unit the boxes name it", [](Unit &u) { u.type("SN-7"); }, {"SN-7", "Kim"}, "SN-7", "SN-7"},
    {"Test Unit keeps it when the box empties for the next scan", emptied, {"SN-1", "Kim"}, "", ""},
    {"the emptied box left again renames nothing",
     [](Unit &u) {
         emptied(u);
         u.type("");
     },
     {"SN-1", "Kim"},
     "",
     ""},
    {"the operator corrects it",
     [](Unit &u) {
         begun(u);
         u.type("SN-1A");
         ReportOperatorEdited(*u.state, QStringLiteral("Lee"));
     },
     {"SN-1A", "Lee"},
     "SN-1A",
     "SN-1A"},
    {"New Unit begins the next one",
     [](Unit &u) {
         emptied(u);
         NewUnitClicked(*u.state, u.controls);
     },
     {"", "Kim"},
     "",
     ""},
    {"Clear graphs leaves a unit the boxes name",
     [](Unit &u) {
         emptied(u);
         u.type("SN-2");
         ClearUnit(*u.state, u.controls);
     },
     {"SN-2", "Kim"},
     "SN-2",
     "SN-2"},
    {"a loaded unit is the file's",
     [](Unit &u) {
         emptied(u);
         u.state->psu.SN = QStringLiteral("FILE-1");
         TakeLoadedRuns(*u.state);
     },
     {"FILE-1", "Kim"},
     "FILE-1",
     ""},
};

class Identity : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(Identity, IsKeptUntilTheNextUnitBegins) {
    const IdentityCase &c = GetParam();
    Unit u;
    c.steps(u);
    EXPECT_EQ(unitIdentityOf(*u.state), c.identity);
    EXPECT_EQ(u.state->psu.SN, c.psuSerial);
    EXPECT_EQ(u.savedSerial(), c.saved);
    // The record says it, its data file too, whatever the box says now.
    const UnitRecord record = ComposeUnitRecord(*u.state);
    EXPECT_EQ(record.serial, c.identity.serial);
    EXPECT_EQ(record.operatorName, c.identity.operatorName);
    TestResultStore store;
    PsuProperties psu;
    ASSERT_TRUE(restoreDataFile(record.data, store, psu));
    EXPECT_EQ(psu.SN, c.identity.serial);
}

INSTANTIATE_TEST_SUITE_P(Unit, Identity, ::testing::ValuesIn(Identities), test::RowName());

TEST(UnitRecording, TheSameRecordAsksBeforeItIsRecordedAgain) {
    Unit u;
    emptied(u);
    EXPECT_EQ(RecordUnit(u.program), "Unit SN-1 recorded (INCOMPLETE).");
    ASSERT_EQ(u.recorded.records.size(), 1);
    EXPECT_EQ(u.recorded.records[0], ComposeUnitRecord(*u.state));

    // Again, as after a double click: asked, and No records nothing.
    EXPECT_EQ(RecordUnit(u.program), "Unit SN-1 is already recorded; it was not recorded again.");
    ASSERT_EQ(u.prompts.questions.size(), 1);
    EXPECT_EQ(u.prompts.questions[0],
              "Record Unit: Unit SN-1 with these results is already recorded. Record it again as a new "
              "record?");
    u.prompts.answers.push_back(true);
    RecordUnit(u.program);
    EXPECT_EQ(u.recorded.records.size(), 2);

    // The graphs' store is not the record: only what the unit's runs measured makes a retest.
    u.state->store.StbResults[0].Voltage = 4.2f;
    RecordUnit(u.program);
    EXPECT_EQ(u.prompts.questions.size(), 3);
    u.measure(4.9f);
    RecordUnit(u.program);
    EXPECT_EQ(u.prompts.questions.size(), 3);
    EXPECT_EQ(u.recorded.records.size(), 3);

    // A unit opened from the list asks too, until another database is open.
    UnitRecordOpened(*u.state, u.recorded.records[0]);
    RecordUnit(u.program, u.recorded.records[0]);
    EXPECT_EQ(u.prompts.questions.size(), 4);
    ForgetUnitRecorded(*u.state);
    RecordUnit(u.program, u.recorded.records[0]);
    EXPECT_EQ(u.prompts.questions.size(), 4);
    EXPECT_EQ(u.recorded.records.size(), 4);

    // The next unit is never the last one.
    RecordUnit(u.program);
    BeginUnit(*u.state, u.controls, QStringLiteral("SN-1"));
    RecordUnit(u.program);
    EXPECT_EQ(u.prompts.questions.size(), 4);
}

TEST(UnitRecording, TheButtonTakesTheBoxesAsTheyAreAndSaysTheOutcome) {
    Unit u;
    u.controls.texts[names::ReportSN] = QStringLiteral("SN-9");
    u.controls.texts[names::ReportOperator] = QStringLiteral(" Lee ");
    RecordUnitClicked(u.program);
    ASSERT_EQ(u.recorded.records.size(), 1);
    EXPECT_EQ(u.recorded.records[0].serial, "SN-9");
    EXPECT_EQ(u.recorded.records[0].operatorName, "Lee");
    EXPECT_EQ(u.controls.statusText, "Unit SN-9 recorded (INCOMPLETE).");

    // After Test Unit (AutoRecord=0) the box is empty for the next scan: the unit is still SN-1.
    emptied(u);
    RecordUnitClicked(u.program);
    ASSERT_EQ(u.recorded.records.size(), 2);
    EXPECT_EQ(u.recorded.records[1].serial, "SN-1");

    // Without a database nothing pretends to record.
    u.program.recorder = nullptr;
    EXPECT_THROW(RecordUnit(u.program), Failure);
}

// The results file behind the recorder: Test Unit's unit lands there as it keeps its identity,
// whole; a unit without a serial number is refused and nothing is recorded.
TEST(UnitRecording, TheResultsFileHoldsTheUnitAsItKeptItsIdentity) {
    Unit u;
    const DatabaseSettings sqlite;
    HistoryService service(sqlite, u.state->basePath, 5000, 500);
    u.program.recorder = &service;
    emptied(u);
    UnitStartSent(*u.state, "!STS;0025;0200;#");
    u.measure(5.02f);
    const UnitRecord composed = ComposeUnitRecord(*u.state);
    RecordUnit(u.program);
    NewUnitClicked(*u.state, u.controls);
    EXPECT_THROW(RecordUnit(u.program), HistoryError);

    ResultsDatabase results = ResultsDatabase::sqlite(resolvedSqlitePath(sqlite, u.state->basePath));
    ASSERT_EQ(results.count(), 1);
    const QList<HistoryRow> rows = results.page({}, {}, 10);
    ASSERT_EQ(rows.size(), 1);
    const UnitRecord stored = results.load(rows[0].id);
    EXPECT_EQ(stored.serial, "SN-1");
    EXPECT_EQ(stored.operatorName, "Kim");
    EXPECT_TRUE(stored.data == composed.data);
    EXPECT_EQ(stored.checks, composed.checks);
}

TEST(UnitRuns, EveryEndOfARunIsSignalledOnceAndAGivenUpStartIsNot) {
    Unit u;
    QList<TestKind> ended;
    QObject::connect(&u.state->unit, &UnitRuns::runEnded, [&](TestKind test) { ended << test; });
    UnitRunEnded(*u.state, TestKind::Stb, RunState::Ended);
    UnitRunEnded(*u.state, TestKind::Khx, RunState::Ended); // outside a run
    EXPECT_EQ(ended, QList<TestKind>({TestKind::Stb, TestKind::Khx}));
    EXPECT_EQ(u.state->unit.run(TestKind::Stb)->state, RunState::Ended);

    UnitStartSent(*u.state, "!STS;0025;0200;#");
    UnitStartAbandoned(*u.state, TestKind::Stb);
    EXPECT_EQ(ended.size(), 2);
    EXPECT_EQ(u.state->unit.run(TestKind::Stb)->state, RunState::Stopped);
}

} // namespace
