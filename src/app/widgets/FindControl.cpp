/*
 * Words the exception for a failed control lookup, calling the root "The window" when it has no
 * object name.
 */
#include "app/widgets/FindControl.h"

namespace korvane {

MissingControl::MissingControl(const QObject &root, const QString &name, const char *kind)
    : std::logic_error(
          QStringLiteral("%1 has no %2 named %3")
              .arg(root.objectName().isEmpty() ? QStringLiteral("The window") : root.objectName(),
                   QLatin1String(kind), name)
              .toStdString()) {}

} // namespace korvane
