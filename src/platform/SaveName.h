#pragma once
#include "platform/Prompts.h"

#include <QString>
#include <functional>
#include <optional>

namespace korvane {

// The name a save really writes, from the name the operator chose and the filter selected.
using FinalSaveName = std::function<QString(const QString &chosen, const QString &filter)>;

// Save dialog whose answer is the name really written. The final name is decided first, then an
// existing file of that name is asked about, here rather than in the dialog (a native one cannot
// know the extension added after it); "No" shows the dialog again.
std::optional<QString> chooseSaveName(Prompts &prompts, const QString &filter, const QString &initialName,
                                      QString *selectedFilter, const FinalSaveName &finalName);
// The same for a format of one extension: a name without any gets `suffix` (".pdf").
std::optional<QString> chooseSaveName(Prompts &prompts, const QString &filter, const QString &initialName,
                                      const QString &suffix);
QString withSuffix(const QString &name, const QString &suffix);

// The overwrite question's caption and text for a path.
QString overwriteCaption();
QString overwriteText(const QString &path);

} // namespace korvane
