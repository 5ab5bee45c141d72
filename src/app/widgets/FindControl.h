#pragma once
#include <QObject>
#include <QString>
#include <QWidget>
#include <stdexcept>

namespace korvane {

// A control the code addresses that the window or dialog does not have, or has as another kind:
// a fault of the layout or of the code, never of the operator, so no handler shows it and goes on.
class MissingControl : public std::logic_error {
public:
    MissingControl(const QObject &root, const QString &name, const char *kind);
};

// The control named `name` under `root`, of kind W; throws MissingControl naming it otherwise.
template <typename W = QWidget> W *child(const QObject &root, const QString &name) {
    W *w = root.findChild<W *>(name);
    if (!w) throw MissingControl(root, name, W::staticMetaObject.className());
    return w;
}

} // namespace korvane
