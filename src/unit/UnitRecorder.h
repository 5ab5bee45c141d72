#pragma once
#include "unit/UnitRecord.h"

namespace korvane {

// Where a composed unit record goes: the results database. Throws the store's Failure when it
// cannot take the record (an empty serial number among them); returns the store's key, or 0
// when it is kept to be sent later.
class UnitRecorder {
public:
    virtual ~UnitRecorder() = default;
    virtual qint64 record(UnitRecord record) = 0;
};

} // namespace korvane
