/*
 * Pins down the text and number conversions by worked examples: fixed-format output, rounding,
 * number parsing, the Windows-1252 code page and style sheet colours. The longer sets of examples
 * are tables run through parameterised tests, the rest are direct checks. Many rows sit on an
 * edge, such as a tie, the largest integer or a character without a byte.
 */
#include "core/Colour.h"
#include "core/FormatFixed.h"
#include "core/Numbers.h"
#include "core/Rounding.h"
#include "core/Windows1252.h"

#include <gtest/gtest.h>

using namespace korvane;

struct FixedCase {
    double value;
    int p, d;
    const char *expected;
};

// Prints the two format arguments along with the text, because different rows can expect similar
// output.
void PrintTo(const FixedCase &c, std::ostream *os) {
    *os << c.expected << " p " << c.p << " d " << c.d;
}

class FormatFixedTable : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FormatFixedTable, WritesExpectedText) {
    const FixedCase c = GetParam();
    EXPECT_EQ(FormatFixed(c.value, c.p, c.d).toStdString(), c.expected)
        << c.value << " p=" << c.p << " d=" << c.d;
}

// Significant digits are limited before the decimals are written: 100.56 with 3 and 1 becomes 101
// and then "101.0". 123456 has more whole digits than the 3 allowed and turns to "1.23E+005".
// Seven digits hide the float error in 3.3f. A value that rounds to zero loses its minus sign, and
// the ties 0.125 and 0.375 go to the even digit, giving 0.12 and 0.38.
INSTANTIATE_TEST_SUITE_P(Examples, FormatFixedTable,
                         ::testing::Values(FixedCase{11.95, 7, 3, "11.950"}, FixedCase{25.46, 3, 1, "25.5"},
                                           FixedCase{100.56, 3, 1, "101.0"}, FixedCase{12.5, 7, 2, "12.50"},
                                           FixedCase{3.3f, 7, 3, "3.300"}, FixedCase{0.8f, 7, 3, "0.800"},
                                           FixedCase{15.916f, 7, 3, "15.916"}, FixedCase{0.8, 2, 2, "0.80"},
                                           FixedCase{5.7f, 5, 3, "5.700"}, FixedCase{0, 5, 3, "0.000"},
                                           FixedCase{0.8f * 100, 7, 0, "80"},
                                           FixedCase{-4.99, 7, 3, "-4.990"},
                                           FixedCase{-0.0001, 7, 3, "0.000"},
                                           FixedCase{0.0006, 7, 3, "0.001"}, FixedCase{99.96, 3, 1, "100.0"},
                                           FixedCase{123456.0, 3, 1, "1.23E+005"},
                                           FixedCase{0.125, 7, 2, "0.12"}, FixedCase{0.375, 7, 2, "0.38"}),
                         korvane::test::RowName());

// A tie goes to the even neighbour, so 2.5 falls to 2 while 227.5 rises to 228. 2.4999 is no tie
// and simply goes to the nearest.
TEST(Rounding, HalvesGoToEven) {
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
    EXPECT_EQ(roundHalfEven(227.5), 228);
    EXPECT_EQ(roundHalfEven(-2.5), -2);
    EXPECT_EQ(roundHalfEven(2.4999), 2);
    // Here any fraction, however small, moves the result up to the next integer.
    EXPECT_EQ(ceilToInt(10.01), 11);
    EXPECT_EQ(ceilToInt(6.6), 7);
}

TEST(Numbers, ReadsIntegersAndReals) {
    EXPECT_EQ(parseInt32("0x0A"), 10);
    EXPECT_EQ(parseInt32("-12"), -12);
    EXPECT_EQ(parseInt32(" 7"), 7);
    // Input that is no number gives an empty result instead of 0, so callers can tell a bad text
    // from a real zero.
    EXPECT_FALSE(parseInt32(""));
    EXPECT_FALSE(parseInt32("10.5"));
    // One above the largest 32-bit integer is refused and does not wrap to a negative number; the
    // largest itself is accepted on the next line.
    EXPECT_FALSE(parseInt32("2147483648"));
    EXPECT_EQ(parseInt32("2147483647"), 2147483647);
    EXPECT_EQ(parseReal("3.30"), 3.3);
    EXPECT_EQ(parseReal("1e3"), 1000.0);
    // The decimal separator is a point; a comma is refused, not read as 3.
    EXPECT_FALSE(parseReal("3,30"));
    EXPECT_FALSE(parseReal("inf"));
    EXPECT_FALSE(parseReal("."));
    EXPECT_FALSE(parseReal(""));
    EXPECT_EQ(invalidIntegerText("10.5").toStdString(), "'10.5' is not a valid integer value");
    EXPECT_EQ(invalidFloatText("").toStdString(), "'' is not a valid floating point value");
}

struct CodePageCase {
    // UTF-16 text written with escapes, so the expected characters do not depend on the encoding
    // of the source file.
    const char16_t *text;
    const char *bytes;
};

class Windows1252Table : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(Windows1252Table, WritesTheCodePageByte) {
    const CodePageCase c = GetParam();
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(toWindows1252(text), QByteArray(c.bytes)) << text.toStdString();
}

// The literal with \xe4 is split in two because a hex escape takes in every hex digit that
// follows, and the f of "ft" is one.
INSTANTIATE_TEST_SUITE_P(
    Characters, Windows1252Table,
    ::testing::Values(CodePageCase{u"Acme 500W", "Acme 500W"}, CodePageCase{u"\u20ac", "\x80"},
                      CodePageCase{u"Kr\u00e4ft\u2122", "Kr\xe4"
                                                        "ft\x99"},
                      CodePageCase{u"\u0152\u0178", "\x8c\x9f"}, CodePageCase{u"\u00ff\u00a0", "\xff\xa0"},
                      CodePageCase{u"\u03a9", "?"},       // Greek: not in the code page
                      CodePageCase{u"\U0001F600x", "?x"}, // one "?" for a character outside the BMP
                      CodePageCase{u"\u0080", "?"}));     // a control character the code page maps elsewhere

TEST(Windows1252, EveryByteReadsAndWritesBackUnchanged) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    // The code page leaves a few bytes, such as 0x81, without a character. They too have to come
    // back unchanged, so reading must give each a character of its own that writing recognises.
    const QString text = fromWindows1252(all);
    EXPECT_EQ(text.size(), 256);
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    EXPECT_EQ(text[0x99], QChar(0x2122));
    EXPECT_EQ(toWindows1252(text), all);
}

// Red is the low byte of a colour value and the first pair of a style sheet's colour.
TEST(Colour, StyleSheetsWriteRedGreenBlue) {
    // Three different components expose a mix-up, as swapping red and blue would give "#030201".
    // They also show that each pair keeps its leading zero.
    EXPECT_EQ(cssColour(colourFromRgb(1, 2, 3)), "#010203");
    EXPECT_EQ(cssColour(colourFromRgb(192, 0, 0)), "#c00000");
    EXPECT_EQ(cssColour(Black), "#000000");
    EXPECT_EQ(cssColour(colourFromRgb(255, 255, 255)), "#ffffff");
}
