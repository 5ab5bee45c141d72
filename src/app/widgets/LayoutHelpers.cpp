#include "app/widgets/LayoutHelpers.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

namespace korvane::layout {

namespace {
// Limits what the operator types, not what the program writes: a setting of five digits put
// into a four-character box stays whole (QLineEdit::setMaxLength would cut it), and the operator
// can still shorten it a character at a time.
class TypedLengthLimit : public QValidator {
public:
    TypedLengthLimit(int maxLength, QLineEdit *edit)
        : QValidator(edit), maxLength_(maxLength), shown_(edit->text()) {
        // The edit holds the typed text already when it asks; compare with what it showed before.
        connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { shown_ = text; });
    }
    State validate(QString &input, int &) const override {
        return input.size() <= maxLength_ || input.size() <= shown_.size() ? Acceptable : Invalid;
    }

private:
    int maxLength_;
    QString shown_;
};

template <typename W> W *place(W *widget, const QString &name, QRect rect) {
    widget->setObjectName(name);
    if (rect.isValid()) widget->setGeometry(rect);
    return widget;
}
} // namespace

QGroupBox *group(QWidget *parent, const QString &name, const QString &title, QRect rect) {
    return place(new QGroupBox(title, parent), name, rect);
}

QLabel *label(QWidget *parent, const QString &name, const QString &text, QRect rect) {
    return place(new QLabel(text, parent), name, rect);
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text, QRect rect, bool enabled) {
    auto *b = place(new QPushButton(text, parent), name, rect);
    b->setEnabled(enabled);
    return b;
}

QLineEdit *edit(QWidget *parent, const QString &name, const QString &text, QRect rect, int maxLength) {
    auto *e = place(new QLineEdit(text, parent), name, rect);
    limitTypedLength(e, maxLength);
    return e;
}

void limitTypedLength(QLineEdit *edit, int maxLength) {
    if (maxLength > 0) edit->setValidator(new TypedLengthLimit(maxLength, edit));
}

QLineEdit *captionedEdit(QWidget *parent, const QString &name, const QString &caption, const QString &text,
                         int maxLength, QRect captionRect, QRect editRect) {
    auto *e = edit(parent, name, text, editRect, maxLength);
    auto *l = label(parent, QString(), caption, captionRect);
    l->setBuddy(e);
    return e;
}

void setBold(QWidget *widget) {
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
}

void setTag(QWidget *widget, int tag) {
    widget->setProperty("tag", tag);
}

} // namespace korvane::layout
