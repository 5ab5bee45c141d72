/*
 * Turns the operator's choice into the name to be written, then asks before an existing file is
 * replaced, looping until a name is accepted or the dialog is cancelled.
 */
#include "platform/SaveName.h"

#include <QFileInfo>

namespace korvane {

QString overwriteCaption() {
    return QStringLiteral("Confirm Save As");
}

QString overwriteText(const QString &path) {
    return QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName());
}

std::optional<QString> chooseSaveName(Prompts &prompts, const QString &filter, const QString &initialName,
                                      QString *selectedFilter, const FinalSaveName &finalName) {
    QString initial = initialName;
    for (;;) {
        const auto chosen = prompts.saveFileName(filter, initial, selectedFilter);
        if (!chosen) return std::nullopt;
        // Without a selectedFilter pointer the callback gets the whole filter string passed in.
        const QString name = finalName(*chosen, selectedFilter ? *selectedFilter : filter);
        if (!QFileInfo::exists(name) || prompts.question(overwriteCaption(), overwriteText(name)))
            return name;
        // The dialog reopens with the name as typed, not the one with the extension added.
        initial = *chosen;
    }
}

std::optional<QString> chooseSaveName(Prompts &prompts, const QString &filter, const QString &initialName,
                                      const QString &suffix) {
    return chooseSaveName(
        prompts, filter, initialName, nullptr,
        [&suffix](const QString &name, const QString &) { return withSuffix(name, suffix); });
}

QString withSuffix(const QString &name, const QString &suffix) {
    // "report" with ".pdf" becomes "report.pdf", while "report.v2" already has the suffix "v2" and
    // stays as it is.
    return name.isEmpty() || !QFileInfo(name).suffix().isEmpty() ? name : name + suffix;
}

} // namespace korvane
