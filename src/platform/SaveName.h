#pragma once
#include "platform/Prompts.h"

#include <QString>
#include <functional>
#include <optional>

namespace korvane {

// The name a save really writes, from the name the operator chose and the filter selected.
using FinalSaveName = std::function<QString(const QString &chosen, const QString &filter)>;

// Save dialog whose answer is the name really written. The dialog asks before replacing the
// name it returns; when the program then adds an extension, an existing file of that final name
// is asked about too, and "No" shows the dialog again.
std::optional<QString> chooseSaveName(Prompts &prompts, const QString &filter, const QString &initialName,
                                      QString *selectedFilter, const FinalSaveName &finalName);

// The overwrite question's caption and text for a path.
QString overwriteCaption();
QString overwriteText(const QString &path);

} // namespace korvane
