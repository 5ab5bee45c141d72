#pragma once
// A small floor recorded through the history library, the same on every engine, and the
// figures it must give. Days are 2026-05-04 … 2026-05-06; "today" is 2026-05-06.
#include "analytics/Yield.h"
#include "history/PublishedPlans.h"
#include "history/ResultsDatabase.h"
#include "platform/IniFile.h"
#include "support/UnitRecords.h"

#include <QDateTime>
#include <vector>

namespace korvane::test {

inline const QDate FloorToday(2026, 5, 6);
inline const QString HostileSerial = QStringLiteral("<script>alert(1)</script>");
inline const QString HostileStand = QStringLiteral("Stand <b>3</b> & \"co\"");
inline const QString RefusalReason =
    QStringLiteral("violates check constraint \"<img src=x onerror=alert(1)>\"");

struct FloorAttempt {
    const char *serial, *model, *stand, *verdict;
    int day, hour;                    // of May 2026
    double volts, noise;              // "+12V1 lowest voltage" and "+5V highest noise"
    std::vector<const char *> failed; // checks failed
    const char *planRevision = "";    // of PX-500, or "" for the stand's own settings
};

inline std::vector<FloorAttempt> floorAttempts() {
    const char *reg = "+12V1 regulation", *eff = "Efficiency at 50 %";
    return {
        {"SN-1", "ATX-A", "Stand 1", "PASS", 4, 8, 11.9, 30, {}},
        {"SN-2", "ATX-A", "Stand 1", "FAIL", 4, 9, 12.0, 40, {reg}}, // retest after FAIL
        {"SN-2", "ATX-A", "Stand 1", "PASS", 5, 9, 12.1, 30, {}},
        {"SN-3", "ATX-A", "Stand 2", "INCOMPLETE", 4, 10, 11.9, 40, {reg}}, // an attempt not passed
        {"SN-3", "ATX-A", "Stand 2", "FAIL", 5, 10, 12.0, 30, {reg, eff}},
        // ATX-B moved to plan PX-500: the unit SN-5 is revision A's, its retest was judged by B.
        {"SN-4", "ATX-B", "Stand 2", "INCOMPLETE", 5, 11, 12.2, 20, {}, "A"}, // tested, never passed
        {"SN-5", "ATX-B", "Stand 2", "PASS", 5, 12, 12.2, 20, {}, "A"},       // passes first, fails last
        {"SN-5", "ATX-B", "Stand 2", "FAIL", 6, 8, 12.2, 20, {reg}, "B"},
        {"SN-6", "ATX-A", "Stand 1", "FAIL", 1, 8, 10.0, 90, {eff}}, // before the range
        {"SN-6", "ATX-A", "Stand 1", "PASS", 6, 9, 12.1, 40, {}},    // a retest in the range
    };
}

// Two revisions of one plan: B tightens a limit, drops a key, adds one, and names its model in
// markup a page must escape.
inline const QByteArray PlanRevisionA =
    "[Plan]\nName=PX-500\nRevision=A\nCodes=PX500\n"
    "[Tresholds]\nVmax4=12.6\nVmin4=11.4\n[Verdicts]\nPwrOkDelayMax=500\n";
inline const QByteArray PlanRevisionB = "[Plan]\nName=PX-500\nRevision=B\nCodes=PX500\n"
                                        "[PSU]\nModel=<b>PX</b>\n[Tresholds]\nVmax4=12.4\n"
                                        "[Verdicts]\nPwrOkDelayMax=500\n";

inline TestPlan floorPlan(const QByteArray &text) {
    const PlanReading reading = readPlan(IniFile::fromBytes(text));
    EXPECT_TRUE(reading.plan) << planFaultText(reading.faults.value(0)).toStdString();
    return reading.plan.value_or(TestPlan{});
}

inline void publishFloorPlans(ResultsDatabase &db) {
    for (const QByteArray &text : {PlanRevisionA, PlanRevisionB})
        publishPlan(db, floorPlan(text), QString::fromUtf8(text));
}

// The plan that judged an attempt of floorAttempts(), as its record names it.
inline PlanMark floorPlanMark(const char *revision) {
    if (QByteArray(revision).isEmpty()) return {};
    const TestPlan plan = floorPlan(QByteArray(revision) == "A" ? PlanRevisionA : PlanRevisionB);
    return {plan.name, plan.revision, plan.fingerprint};
}

// Every attempt of floorAttempts(), plus a hostile serial and stand recorded "today", and the
// plans published to it.
inline void recordFloor(ResultsDatabase &db) {
    auto attempts = floorAttempts();
    int seed = 0;
    for (const FloorAttempt &a : attempts) {
        UnitRecord r = sampleIdentity(QString::fromUtf8(a.serial), QString::fromUtf8(a.verdict),
                                      QDateTime(QDate(2026, 5, a.day), QTime(a.hour, 0), Qt::UTC), ++seed);
        r.model = QString::fromUtf8(a.model);
        r.stand = QString::fromUtf8(a.stand);
        r.plan = floorPlanMark(a.planRevision);
        r.checks.clear();
        for (const char *name : a.failed)
            r.checks.push_back({QStringLiteral("KHX"), QString::fromUtf8(name), QStringLiteral("limit"),
                                QStringLiteral("x"), QStringLiteral("FAIL")});
        r.checks.push_back({QStringLiteral("Noise"), QStringLiteral("+5V ripple"), QStringLiteral("<= 50 mV"),
                            QStringLiteral("31 mV"), QStringLiteral("PASS")});
        r.measurements = {{QStringLiteral("KHX"), QStringLiteral("+12V1 lowest voltage"), a.volts, 11.4, 12.6,
                           QStringLiteral("V")},
                          {QStringLiteral("Noise"), QStringLiteral("+5V highest noise"), a.noise,
                           std::nullopt, 50, QStringLiteral("mV")}};
        if (seed == 1) r.data = qCompress(sampleDataFile(1));
        if (seed == 1)
            r.measurements.push_back(
                {QStringLiteral("PSU"), QStringLiteral("PWR_OK delay"), 212, 100, 500, QStringLiteral("ms")});
        db.insert(r);
    }
    UnitRecord hostile = sampleIdentity(HostileSerial, QStringLiteral("FAIL"),
                                        QDateTime(FloorToday, QTime(13, 0), Qt::UTC), 99);
    hostile.model = QStringLiteral("ATX-C");
    hostile.stand = HostileStand;
    hostile.checks = {{QStringLiteral("KHX"), QStringLiteral("<img src=x onerror=alert(1)>"),
                       QStringLiteral("l"), QStringLiteral("m"), QStringLiteral("FAIL")}};
    hostile.measurements.clear();
    // A damaged blob that claims to inflate to 4 GB.
    hostile.data = QByteArrayLiteral("\xff\xff\xff\xf0 not zlib");
    db.insert(hostile);

    // Stand 2's outbox waited, then one record was refused; a stand whose every record waits or
    // was refused has nothing in units; Stand 1 never reported.
    const QDateTime at(FloorToday, QTime(9, 0), Qt::UTC);
    for (const OutboxReport &report : {OutboxReport{QStringLiteral("Stand 2"), at, 3, 0, {}},
                                       OutboxReport{QStringLiteral("Stand 2"), at, 0, 1, RefusalReason},
                                       OutboxReport{QStringLiteral("Stand 9"), at.addSecs(60), 2, 0, {}}})
        db.report(report);
    publishFloorPlans(db);
}

// The range 2026-05-04 … 2026-05-06. Units belong where their first attempt ever was: SN-6 was
// first tested before the range, so its pass on the 6th is a retest; SN-5's fail on the 6th
// counts on that day as an attempt and a retest, its unit on the 5th.
struct ExpectedYield {
    const char *group; // "model", "stand", "day" or "plan"
    YieldCounts counts;
};

inline std::vector<ExpectedYield> expectedYields() {
    // key, units, attempts, retests, first pass, final pass, INCOMPLETE
    return {
        {"model", {QStringLiteral("ATX-A"), 3, 6, 3, 1, 2, 1}},
        {"model", {QStringLiteral("ATX-B"), 2, 3, 1, 1, 0, 1}},
        {"model", {QStringLiteral("ATX-C"), 1, 1, 0, 0, 0, 0}},
        {"stand", {QStringLiteral("Stand 1"), 2, 4, 2, 1, 2, 0}},
        {"stand", {QStringLiteral("Stand 2"), 3, 5, 2, 1, 0, 2}},
        {"stand", {HostileStand, 1, 1, 0, 0, 0, 0}},
        {"day", {QStringLiteral("2026-05-04"), 3, 3, 0, 1, 2, 1}},
        {"day", {QStringLiteral("2026-05-05"), 2, 4, 2, 1, 0, 1}},
        {"day", {QStringLiteral("2026-05-06"), 1, 3, 2, 0, 0, 0}},
        {"plan", {planMarkText(floorPlanMark("A")), 2, 2, 0, 1, 0, 1}},
        {"plan", {planMarkText(floorPlanMark("B")), 0, 1, 1, 0, 0, 0}},
        {"plan", {planMarkText({}), 4, 7, 3, 1, 2, 1}},
    };
}

} // namespace korvane::test
