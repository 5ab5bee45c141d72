/*
 * Filters an edit box's key presses before the box sees them; returning true from the event filter
 * swallows the key, and false lets it through.
 */
#include "app/widgets/KeyFilter.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace korvane {

const QString KeyFilter::Digits = QStringLiteral("0123456789");
const QString KeyFilter::DigitsAndPoint = QStringLiteral("0123456789.");

KeyFilter::KeyFilter(QString allowed, bool allowEnter, QObject *parent)
    : QObject(parent), allowed_(std::move(allowed)), allowEnter_(allowEnter) {}

KeyFilter *KeyFilter::install(QLineEdit *edit, const QString &allowed, bool allowEnter) {
    // The edit is the parent, so it deletes the filter with itself.
    auto *filter = new KeyFilter(allowed, allowEnter, edit);
    edit->installEventFilter(filter);
    return filter;
}

bool KeyFilter::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) return !allowEnter_;
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint()) return false; // editing and navigation keys
    // Text that is pasted is therefore not checked against the allowed set.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false; // shortcuts such as paste
    // One character outside the set rejects the whole key text.
    for (const QChar c : text)
        if (!allowed_.contains(c)) return true;
    return false;
}

} // namespace korvane
