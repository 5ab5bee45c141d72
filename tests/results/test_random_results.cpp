/*
 * Pins down how FillRandomResults turns draws into test data. A scripted source records the range
 * of each draw and returns its extremes, which fixes both the order of the draws and the
 * arithmetic on them; a seeded generator then checks the value ranges and that a seed repeats its
 * data. Adding, dropping or reordering a draw shifts the later values and breaks the first test.
 */
#include "operations/results/RandomResults.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace korvane;

namespace {

// Lowest value on even-numbered draws, highest on odd ones; remembers every range asked for.
class AlternatingRandom : public RandomSource {
public:
    int below(int m) override {
        ranges.push_back(m);
        // The size is taken after the push: draw 0 makes it 1 and returns 0, draw 1 makes it 2 and
        // returns m - 1, such as 30 for a range of 31.
        return ranges.size() % 2 == 1 ? 0 : m - 1;
    }
    std::vector<int> ranges;
};

class RandomResults : public ::testing::Test {
protected:
    std::unique_ptr<TestResultStore> store = std::make_unique<TestResultStore>();
};

TEST_F(RandomResults, DrawsInTheFixedOrder) {
    AlternatingRandom random;
    FillRandomResults(*store, random);
    const size_t grid = size_t(ChannelCount) * GridPoints;
    // Three draws for each grid point (voltage, current, noise) and eight for each series point:
    // two for PFC, three for fans, three for +5Vstb.
    ASSERT_EQ(random.ranges.size(), grid * 3 + SeriesPoints * 8);
    EXPECT_EQ(random.ranges[0], 899); // voltage digits 100..998
    EXPECT_EQ(random.ranges[1], 31);  // current 0..30
    // The first noise draw comes after the voltage and current pairs of the whole grid, not after
    // those of its own point.
    EXPECT_EQ(random.ranges[2 * grid], 400);
    const std::vector<int> series(random.ranges.begin() + long(grid * 3),
                                  random.ranges.begin() + long(grid * 3) + 10);
    EXPECT_EQ(series, (std::vector<int>{101, 101, 101, 101, 101, 101, 101, 101, 101, 101}));
    // The last six draws per series point are three for the fans, then three for +5Vstb; the 200
    // fan points come first as a block.
    const auto tail = random.ranges.end() - SeriesPoints * 6;
    EXPECT_EQ(std::vector<int>(tail, tail + 6), (std::vector<int>{101, 5999, 5999, 101, 5999, 5999}));
    const auto stb = random.ranges.end() - SeriesPoints * 3;
    EXPECT_EQ(std::vector<int>(stb, stb + 6), (std::vector<int>{20, 899, 31, 20, 899, 31}));

    // Even draws give the low end, odd draws the high end.
    EXPECT_FLOAT_EQ(store->khx(4, 0, 0).Voltage, 12.1f);
    // A draw of 0 means digits of 100. They count as thousandths on a 12 V rail (12.1) and as
    // ten-thousandths on a 3.3 V or 5 V one (3.31).
    EXPECT_FLOAT_EQ(store->khx(1, 59, 199).Voltage, 3.31f);
    EXPECT_EQ(store->khx(2, 0, 0).Current, 30.0f);
    EXPECT_EQ(store->PfcResults[0].Efficiency, 0); // Efficiency is drawn before PowerFactor
    EXPECT_EQ(store->PfcResults[0].PowerFactor, 100);
    EXPECT_EQ(store->FanTempResults[0].Temperature, 0.0f);
    // Speeds are the draw plus 1: 5998 gives 5999, and 0 gives 1 for the second fan.
    EXPECT_EQ(store->FanTempResults[0].Fan1Rpm, 5999);
    EXPECT_EQ(store->FanTempResults[0].Fan2Rpm, 1);
    EXPECT_EQ(store->StbResults[0].Current, 0.0f);
    EXPECT_FLOAT_EQ(store->StbResults[0].Voltage, 5.0998f);
    // With three draws a point, low and high swap from one point to the next: point 0 has the
    // lowest current and the highest voltage, point 1 the reverse.
    EXPECT_EQ(store->StbResults[1].Current, 19.0f);
    EXPECT_FLOAT_EQ(store->StbResults[1].Voltage, 5.01f);
}

TEST_F(RandomResults, ValuesStayInTheirRanges) {
    MersenneRandom random(20240611);
    FillRandomResults(*store, random);
    for (int ch = 1; ch <= ChannelCount; ++ch) {
        const float nominal = nominalVoltage(ch);
        // Digits run from 100 to 998, so a 12 V rail lies in 12.1 to 12.998 and a 5 V rail, on the
        // finer scale, in 5.01 to 5.0998. The 1e-5 below allows for float rounding.
        const float low = nominal > 5 ? nominal + 0.1f : nominal + 0.01f;
        const float high = nominal > 5 ? nominal + 0.998f : nominal + 0.0998f;
        for (int row = 0; row < GridRows; ++row)
            for (int col = 0; col < GridColumns; ++col) {
                const KhxPoint p = store->khx(ch, row, col);
                ASSERT_GE(p.Voltage, low - 1e-5f) << ch;
                ASSERT_LE(p.Voltage, high + 1e-5f) << ch;
                ASSERT_TRUE(p.Current >= 0 && p.Current <= 30 && p.Current == int(p.Current));
                ASSERT_LE(store->noise(ch, row, col), 399);
            }
    }
    for (int k = 0; k < SeriesPoints; ++k) {
        EXPECT_LE(store->PfcResults[size_t(k)].Efficiency, 100);
        EXPECT_LE(store->PfcResults[size_t(k)].PowerFactor, 100);
        const FanTempPoint f = store->FanTempResults[size_t(k)];
        EXPECT_TRUE(f.Temperature >= 0 && f.Temperature <= 100);
        EXPECT_TRUE(f.Fan1Rpm >= 1 && f.Fan1Rpm <= 5999 && f.Fan2Rpm >= 1 && f.Fan2Rpm <= 5999);
        const StbPoint s = store->StbResults[size_t(k)];
        EXPECT_TRUE(s.Current >= 0 && s.Current <= 19);
        EXPECT_TRUE(s.Voltage >= 5.01f - 1e-5f && s.Voltage <= 5.0998f + 1e-5f);
    }
}

TEST_F(RandomResults, SameSeedSameData) {
    auto other = std::make_unique<TestResultStore>();
    // Two generators, since a single one used twice would go on in its sequence and fill the
    // second store differently.
    MersenneRandom a(7), b(7);
    FillRandomResults(*store, a);
    FillRandomResults(*other, b);
    const auto same = [](const auto &x, const auto &y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    EXPECT_TRUE(same(store->KhxResults, other->KhxResults));
    EXPECT_TRUE(same(store->NoiseResults, other->NoiseResults));
    EXPECT_TRUE(same(store->PfcResults, other->PfcResults));
    EXPECT_TRUE(same(store->FanTempResults, other->FanTempResults));
    EXPECT_TRUE(same(store->StbResults, other->StbResults));
}

} // namespace
