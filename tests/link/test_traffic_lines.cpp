#include "link/TrafficLines.h"

#include <QList>
#include <cstdio>
#include <gtest/gtest.h>

using namespace korvane;

namespace {

// A cross-load point frame as the traffic view shows it, its values varied from line to line.
QByteArray pointLine(qint64 n) {
    static const QList<QByteArray> values = [] {
        QList<QByteArray> v;
        for (int i = 0; i < 997; ++i)
            v << QByteArray::number(12.0 + i / 1000.0, 'f', 4) + ";" +
                     QByteArray::number(8.0 + i / 400.0, 'f', 3);
        return v;
    }();
    QByteArray line = "Executed: !G;" + QByteArray::number(n % 12000);
    for (int c = 0; c < 11; ++c)
        line += ";" + values[(n * 7 + c * 31) % 997];
    return line + ";#";
}

TEST(TrafficLines, ReadsBackEveryLineAndTimeAcrossPackedBlocks) {
    TrafficLines lines;
    const QByteArray odd("\xb0\xff Received: \x01;#", 17); // 8-bit bytes stay as they came
    for (qint64 n = 0; n < 10000; ++n)
        lines.append(n == 4096 ? QByteArray() : n == 9000 ? odd : pointLine(n), 1000 + n);
    ASSERT_EQ(lines.first(), 0);
    ASSERT_EQ(lines.end(), 10000);
    // Out of order on purpose: the unpacked-block cache must follow.
    for (qint64 n : {9999, 0, 4095, 4096, 4097, 8191, 8192, 9000, 17, 5000}) {
        EXPECT_EQ(lines.text(n), n == 4096 ? QByteArray() : n == 9000 ? odd : pointLine(n)) << n;
        EXPECT_EQ(lines.time(n), 1000 + n) << n;
        EXPECT_EQ(lines.length(n), lines.text(n).size()) << n;
    }
}

TEST(TrafficLines, OverItsBudgetItDropsTheOldestWholeBlocksAndKeepsNumbering) {
    TrafficLines lines(2 << 20);
    for (qint64 n = 0; n < 200000; ++n)
        lines.append(pointLine(n), n);
    EXPECT_LE(lines.bytes(), 2 << 20);
    EXPECT_GT(lines.first(), 0);
    EXPECT_EQ(lines.first() % 4096, 0);
    EXPECT_EQ(lines.end(), 200000);
    EXPECT_EQ(lines.text(lines.first()), pointLine(lines.first()));
    EXPECT_EQ(lines.text(199999), pointLine(199999));

    lines.clear();
    EXPECT_EQ(lines.count(), 0);
    EXPECT_EQ(lines.bytes(), 0);
    lines.append("after", 1);
    EXPECT_EQ(lines.first(), 200000);
    EXPECT_EQ(lines.text(200000), "after");
}

// The longest lines the stand's traffic has: a million cross-load point frames fit the default
// budget whole.
TEST(TrafficLines, KeepsAMillionPointLinesWithin150MB) {
    TrafficLines lines;
    qint64 raw = 0;
    for (qint64 n = 0; n < 1000000; ++n) {
        const QByteArray line = pointLine(n);
        raw += line.size();
        lines.append(line, n);
    }
    EXPECT_EQ(lines.first(), 0);
    EXPECT_EQ(lines.count(), 1000000);
    EXPECT_LE(lines.bytes(), qint64(150) << 20) << "raw text " << raw;
    std::printf("a million point lines: %lld bytes of text, %lld bytes kept\n", raw, lines.bytes());
    EXPECT_EQ(lines.text(123456), pointLine(123456));
}

} // namespace
