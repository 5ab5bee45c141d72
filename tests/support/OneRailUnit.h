#pragma once
#include "core/Channels.h"
#include "settings/PsuProperties.h"
#include "settings/Settings.h"
#include "unit/UnitRuns.h"

namespace korvane::test {

// The unit of the report tests: an "Acme PX-500" of 500 W with one +12 V rail, two points of a
// cross-load run (+3.3V, +5V and +5Vstb at nominal without load; the rail within limits at the
// first, out of them at the last) and a +5Vstb run of one step; times in ms from 1 s to 253.4 s.
struct OneRailUnit {
    OneRailUnit() {
        psu.Vendor = "Acme";
        psu.Model = "PX-500";
        psu.Code = "A1";
        psu.SN = "SN-0042-XY";
        psu.Power = 500;
        const TestParameters p{300, 1200, 1500, 1, 0, 200, 25};
        runs.startSent(TestKind::Khx, p, 1'000);
        runs.testStarted(TestKind::Khx, 1'000, p);
        for (int c = 1; c <= 3; ++c)
            store->khx(c, 0, 0) = store->khx(c, 59, 199) = {nominalVoltage(c), 0.0f};
        store->khx(4, 0, 0) = {12.03f, 1.5f};
        store->khx(4, 59, 199) = {11.2f, 25.0f};
        runs.pointArrived(TestKind::Khx, 0, 2'000, p);
        runs.pointArrived(TestKind::Khx, 11999, 3'000, p);
        runs.testEnded(TestKind::Khx, RunState::Ended, 60'000);
        runs.startSent(TestKind::Stb, p, 70'000);
        store->StbResults[0] = {5.01f, 0.125f};
        runs.pointArrived(TestKind::Stb, 0, 71'000, p);
        runs.testEnded(TestKind::Stb, RunState::Ended, 253'400);
    }

    UnitRuns runs;
    TestResultStore *store = &runs.values();
    Settings settings = defaultSettings();
    PsuProperties psu = defaultPsuProperties();
};

} // namespace korvane::test
