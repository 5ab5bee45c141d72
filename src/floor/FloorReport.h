#pragma once
#include "unit/UnitRecord.h"

#include <QByteArray>
#include <optional>

namespace korvane {

// A record's unit report as a stand's "Save Report..." writes it: the checks and verdict as they
// were recorded, the graphs drawn from its data file with the parameters its runs were started
// with, in a new stand's colours. Nothing when the record holds no whole data file.
std::optional<QByteArray> unitReportPdf(const UnitRecord &record);

} // namespace korvane
