#pragma once
#include "unit/UnitRecorder.h"

#include <QList>

namespace korvane::test {

// A recorder that keeps what it was given, in order; the database's own refusals are its tests'.
struct RecordedUnits : UnitRecorder {
    qint64 record(UnitRecord record) override {
        records << record;
        return records.size();
    }
    QList<UnitRecord> records;
};

} // namespace korvane::test
