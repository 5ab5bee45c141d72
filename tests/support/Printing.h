#pragma once
// Included into every test program by the build, so that GoogleTest prints Qt texts as text and
// every parameter row has a name that says which row it is.
#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <cstddef>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

// Found by argument-dependent lookup, so they live beside the Qt types.
QT_BEGIN_NAMESPACE
void PrintTo(const QString &text, std::ostream *os);
void PrintTo(QStringView text, std::ostream *os);
void PrintTo(const QByteArray &bytes, std::ostream *os);
void PrintTo(QByteArrayView bytes, std::ostream *os);
// For failure messages: EXPECT_...(...) << name.
std::ostream &operator<<(std::ostream &os, const QString &text);
std::ostream &operator<<(std::ostream &os, QLatin1StringView text);
QT_END_NAMESPACE

namespace korvane::test {

// "<index>_<the letters and digits of text>": unique within a table and readable in a test name.
std::string rowName(std::size_t index, const std::string &text);

// Names parameter rows after what their PrintTo writes.
struct RowName {
    template <typename Param> std::string operator()(const ::testing::TestParamInfo<Param> &info) const {
        return rowName(info.index, ::testing::PrintToString(info.param));
    }
};

} // namespace korvane::test
