#pragma once
#include <QLatin1StringView>
#include <QString>
#include <ostream>
#include <string_view>

// Lets failure messages show Qt strings as text: EXPECT_...(...) << name.
inline std::ostream &operator<<(std::ostream &os, const QString &text) {
    return os << text.toStdString();
}
inline std::ostream &operator<<(std::ostream &os, QLatin1StringView text) {
    return os << std::string_view(text.data(), static_cast<std::size_t>(text.size()));
}
