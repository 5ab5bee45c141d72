#pragma once
#include <QObject>
#include <QString>

namespace korvane {

// A control the window binds to must exist: a missing one is a layout fault, caught at start.
template <typename W> W *child(QObject &root, const QString &name) {
    W *w = root.findChild<W *>(name);
    Q_ASSERT_X(w, "window binding", qPrintable(name));
    return w;
}

} // namespace korvane
