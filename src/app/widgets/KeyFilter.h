#pragma once
#include <QObject>
#include <QString>

class QLineEdit;

namespace korvane {

// Swallows typed characters that are not in the allowed set, as the edit boxes' key filters do.
// Backspace, Delete, cursor keys and shortcuts always pass; Enter passes only when allowEnter.
class KeyFilter : public QObject {
    Q_OBJECT
public:
    KeyFilter(QString allowed, bool allowEnter, QObject *parent);
    static KeyFilter *install(QLineEdit *edit, const QString &allowed, bool allowEnter = false);

    static const QString Digits;         // "0".."9"
    static const QString DigitsAndPoint; // "0".."9" and "."

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString allowed_;
    bool allowEnter_;
};

} // namespace korvane
