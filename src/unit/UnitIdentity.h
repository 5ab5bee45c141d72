#pragma once
#include <QString>

namespace korvane {

// Who the unit under test is and who tested it, as its record and its report name it.
struct UnitIdentity {
    QString serial;
    QString operatorName;
    bool operator==(const UnitIdentity &) const = default;
};

} // namespace korvane
