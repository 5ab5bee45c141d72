#pragma once
#include "program/Program.h"

#include <QString>

namespace korvane {

// Both filters of the image save dialog, the bitmap one first.
QString ImageFileFilters();

// The name to write under the chosen filter: the filter's extension is appended when the name
// does not contain it anywhere (case-sensitive). Second: true for PNG, false for BMP.
std::pair<QString, bool> ImageFileName(const QString &chosen, const QString &selectedFilter);

// "Save Image": asks for a name and writes the surface of image n; nothing is written for an
// image that was never drawn. A failed write throws Failure.
void SaveGraphImage(Program &program, int n);

// The "Save Image" button of a graph page: saves the image of the page control's active sheet.
void SaveImageButton(Program &program, const QString &pageControl);

} // namespace korvane
