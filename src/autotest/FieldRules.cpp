/*
 * Checks a text's length before touching the frame, then appends ";" and the text, so "50" becomes
 * ";0050" as a four-digit field.
 */
#include "autotest/FieldRules.h"

namespace korvane {

bool appendFourDigitField(QByteArray &frame, const QString &text) {
    if (text.size() > 4) return false;
    frame += ';';
    frame += text.toLatin1().rightJustified(4, '0');
    return true;
}

bool appendOneCharField(QByteArray &frame, const QString &text) {
    if (text.size() > 1) return false;
    frame += ';';
    frame += text.toLatin1();
    return true;
}

} // namespace korvane
