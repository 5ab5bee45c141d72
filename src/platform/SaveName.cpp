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
        const auto chosen = prompts.saveFileName(filter, initial, true, selectedFilter);
        if (!chosen) return std::nullopt;
        const QString name = finalName(*chosen, selectedFilter ? *selectedFilter : filter);
        // The dialog itself asked about the name it returned.
        if (name == *chosen || !QFileInfo::exists(name)) return name;
        if (prompts.question(overwriteCaption(), overwriteText(name))) return name;
        initial = *chosen;
    }
}

} // namespace korvane
