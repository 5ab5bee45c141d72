#pragma once
#include <QRect>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace korvane::layout {

// Small factories for the window's controls: each names the control, gives it its start
// caption and, when a rectangle is given, places it (the pages use absolute geometry).
QGroupBox *group(QWidget *parent, const QString &name, const QString &title, QRect rect = {});
QLabel *label(QWidget *parent, const QString &name, const QString &text, QRect rect = {});
QPushButton *button(QWidget *parent, const QString &name, const QString &text, QRect rect = {},
                    bool enabled = true);
QLineEdit *edit(QWidget *parent, const QString &name, const QString &text, QRect rect = {},
                int maxLength = 0);

// An edit box with its caption label in front; the label is the edit's buddy.
QLineEdit *captionedEdit(QWidget *parent, const QString &name, const QString &caption, const QString &text,
                         int maxLength, QRect captionRect, QRect editRect);

// Limits what the operator types into the edit, not what the program writes into it.
void limitTypedLength(QLineEdit *edit, int maxLength);

void setBold(QWidget *widget);
void setTag(QWidget *widget, int tag);

} // namespace korvane::layout
