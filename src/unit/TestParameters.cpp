/*
 * Recovers what a test was started with, either from the start command's text or from the
 * settings, and answers how many points that test should deliver. Commands are split at semicolons
 * and the tag decides which parameter each field fills, since the field order differs between
 * tests. Parameters a command does not carry stay 0.
 */
#include "unit/TestParameters.h"

#include "results/TestResultStore.h"

#include <QList>
#include <algorithm>

namespace korvane {

namespace {

// A missing or non-numeric field gives 0, and a number too large for 16 bits is held at 65535
// instead of wrapping: 70000 reads as 65535, 0300 as 300.
uint16_t fieldValue(const QList<QByteArrayView> &fields, int k) {
    if (k >= fields.size()) return 0;
    bool ok = false;
    const uint v = QByteArray(fields[k].data(), fields[k].size()).toUInt(&ok);
    return ok ? static_cast<uint16_t>(std::min<uint>(v, 65535)) : 0;
}

} // namespace

TestParameters parametersOf(const AutoTestLimits &limits) {
    // Filled by position, so this order must match the member order of TestParameters.
    return {limits.l_max_power, limits.h_max_power, limits.t_max_power, limits.rails_12V,
            limits.psu_type,    limits.steps,       limits.power_5vstb};
}

std::optional<std::pair<TestKind, TestParameters>> parseStartCommand(QByteArrayView frame) {
    if (!frame.startsWith('!') || !frame.endsWith(";#")) return std::nullopt;
    QList<QByteArrayView> fields;
    qsizetype from = 0;
    // Stops before the closing #, so the last semicolon ends the last field: "!STS;10;20;#" gives
    // "!STS", "10" and "20". The fields are views into the frame, not copies.
    for (qsizetype i = 0; i < frame.size() - 1; ++i)
        if (frame[i] == ';') {
            fields.append(frame.sliced(from, i - from));
            from = i + 1;
        }
    if (fields.isEmpty()) return std::nullopt;
    const QByteArrayView tag = fields.first();
    TestParameters p;
    // Field k of the frame is fields[k]; the tag is fields[0].
    if (tag == "!ATS" || tag == "!NTS") {
        p.lowPower = fieldValue(fields, 1);
        p.highPower = fieldValue(fields, 2);
        p.totalPower = fieldValue(fields, 3);
        p.rails = fieldValue(fields, 4);
        p.psuType = fieldValue(fields, 5);
        return std::pair{tag == "!ATS" ? TestKind::Khx : TestKind::Noise, p};
    }
    // Here the steps come first and the powers run total, high, low, the reverse of the grid
    // commands.
    if (tag == "!FAMC") {
        p.steps = fieldValue(fields, 1);
        p.totalPower = fieldValue(fields, 2);
        p.highPower = fieldValue(fields, 3);
        p.lowPower = fieldValue(fields, 4);
        p.psuType = fieldValue(fields, 5);
        return std::pair{TestKind::Pfc, p};
    }
    if (tag == "!STS") {
        p.stbPower = fieldValue(fields, 1);
        p.steps = fieldValue(fields, 2);
        return std::pair{TestKind::Stb, p};
    }
    return std::nullopt;
}

bool isGridTest(TestKind test) {
    return test == TestKind::Khx || test == TestKind::Noise;
}

int storePoints(TestKind test) {
    return isGridTest(test) ? GridPoints : SeriesPoints;
}

int expectedPoints(TestKind test, const TestParameters &parameters) {
    // Steps beyond the store's room are not expected, so the count never exceeds SeriesPoints.
    return isGridTest(test) ? GridPoints : std::min<int>(parameters.steps, SeriesPoints);
}

QString testName(TestKind test) {
    switch (test) {
    case TestKind::Khx:
        return QStringLiteral("KHX");
    case TestKind::Pfc:
        return QStringLiteral("PFC");
    case TestKind::Noise:
        return QStringLiteral("Noise");
    case TestKind::Stb:
        return QStringLiteral("+5Vstb");
    }
    return {};
}

QString testTitle(TestKind test) {
    switch (test) {
    case TestKind::Khx:
        return QStringLiteral("Cross-load (KHX)");
    case TestKind::Pfc:
        return QStringLiteral("PFC / efficiency");
    case TestKind::Noise:
        return QStringLiteral("Noise");
    case TestKind::Stb:
        return QStringLiteral("+5Vstb");
    }
    return {};
}

} // namespace korvane
