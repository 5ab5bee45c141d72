#include "autotest/FieldRules.h"

namespace korvane {

void appendFourDigitField(QByteArray &frame, const QString &text) {
    frame += ';';
    frame += text.toLatin1().rightJustified(4, '0');
}

void appendOneCharField(QByteArray &frame, const QString &text) {
    frame += ';';
    frame += text.left(1).toLatin1();
}

} // namespace korvane
