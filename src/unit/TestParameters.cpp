/*
 * Translates between the forms a test's parameters take: saved limits, the text of a start command
 * and the number of points to expect. Copying and parsing both follow the shared parameter table,
 * so a frame is read by the same layout that describes its fields. The tests fall into two groups,
 * grid tests with a fixed point count and series whose length follows the step count.
 */
#include "unit/TestParameters.h"

#include "results/TestResultStore.h"
#include "unit/ParameterTable.h"

#include <QList>
#include <algorithm>

namespace korvane {

namespace {

// A missing or non-numeric field reads as 0 instead of rejecting the command. Leading zeros are
// harmless, "0350" being 350, and 70000 is held at 65535, where a bare cast would wrap it to 4464.
uint16_t fieldValue(const QList<QByteArrayView> &fields, int k) {
    if (k >= fields.size()) return 0;
    bool ok = false;
    const uint v = QByteArray(fields[k].data(), fields[k].size()).toUInt(&ok);
    return ok ? static_cast<uint16_t>(std::min<uint>(v, 65535)) : 0;
}

} // namespace

TestParameters parametersOf(const AutoTestLimits &limits) {
    TestParameters p;
    for (const ParameterRow &row : ParameterRows)
        p.*row.parameter = limits.*row.setting;
    return p;
}

std::optional<std::pair<TestKind, TestParameters>> parseStartCommand(QByteArrayView frame) {
    if (!frame.startsWith('!') || !frame.endsWith(";#")) return std::nullopt;
    QList<QByteArrayView> fields;
    qsizetype from = 0;
    // Stops short of the final '#'; the ';' before it closes the last field. "!STS;0050;0010;#"
    // splits into the tag, 0050 and 0010, giving stbPower 50 and steps 10.
    for (qsizetype i = 0; i < frame.size() - 1; ++i)
        if (frame[i] == ';') {
            fields.append(frame.sliced(from, i - from));
            from = i + 1;
        }
    if (fields.isEmpty()) return std::nullopt;
    for (TestKind test : AllTests) {
        const StartLayout &layout = startLayout(test);
        // The whole tag must match, so another command such as "!GV;#" ends in nullopt.
        if (fields.first() != QByteArrayView(layout.tag)) continue;
        TestParameters p;
        // The tag is fields[0], so the layout's field k is fields[k + 1].
        for (size_t k = 0; k < layout.fields.size(); ++k)
            p.*layout.fields[k].row->parameter = fieldValue(fields, int(k) + 1);
        return std::pair{test, p};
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
    // Steps beyond the store's capacity are not counted, and 0 steps means 0 points. Grid tests
    // ignore the step count.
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
    // Reached only by a value outside the four tests.
    return {};
}

// Longer wording than testName for KHX and PFC; the other two read the same in both.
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
