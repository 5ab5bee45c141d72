/*
 * Builds the object names of numbered controls and gathers them with the single ones into one
 * list. Each family function puts its number into a fixed pattern, and allControlNames calls those
 * same functions for 1 up to the family's count, so a changed pattern reaches the list by itself.
 * The settings dialog's names are built separately at the end and stay out of that list.
 */
#include "core/ControlNames.h"

#include "core/Channels.h"
#include "core/GraphImageCount.h"

namespace korvane::names {

namespace {
// Puts the number in without padding, so "CH%1GB" with 11 gives "CH11GB". A pattern must not have
// a digit right after %1, because QString::arg would read both digits as the marker's number.
QString numbered(const char *pattern, int n) {
    return QString::fromLatin1(pattern).arg(n);
}
} // namespace

QString channelGroup(int channel) {
    return numbered("CH%1GB", channel);
}
QString voltageLabel(int channel) {
    return numbered("V%1Sensor", channel);
}
QString currentLabel(int channel) {
    return numbered("C%1Sensor", channel);
}
QString powerLabel(int channel) {
    return numbered("P%1Sensor", channel);
}
QString noiseLevelLabel(int channel) {
    return numbered("NL%1Sensor", channel);
}
QString noiseFrequencyLabel(int channel) {
    return numbered("NF%1Sensor", channel);
}
QString verdictLabel(int channel) {
    return numbered("CP%1Status", channel);
}
QString loadBar(int channel) {
    return numbered("PSUC%1Bar", channel);
}
QString loadEdit(int channel) {
    return numbered("PSUC%1Edit", channel);
}
QString setLoadButton(int channel) {
    return numbered("bSet%1", channel);
}
QString estimatedPowerLabel(int channel) {
    return numbered("EstPower%1", channel);
}
QString temperatureLabel(int sensor) {
    return numbered("T%1Sensor", sensor);
}
QString outputPowerLabel(int line) {
    return numbered("PSUpower%1Label", line);
}
QString testEdit(int box) {
    return numbered("ATEdit%1", box);
}
QString statusPanel(int panel) {
    return numbered("StatusPanel%1", panel);
}
QString graphImage(int image) {
    return numbered("Image%1", image);
}
QString graphSheet(int image) {
    return numbered("Sheet%1", image);
}

const QStringList &allControlNames() {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const QStringList all = [] {
        QStringList list;
// Lists the constant's value, not its spelling. That matters for the role names below, where
// standErrorLabel must enter the list as "ErrroLabel".
#define KORVANE_LIST_CONTROL_NAME(name) list << QString(name);
        KORVANE_CONTROL_NAMES(KORVANE_LIST_CONTROL_NAME)
#undef KORVANE_LIST_CONTROL_NAME
#define KORVANE_LIST_ROLE_NAME(role, name) list << QString(role);
        KORVANE_ROLE_NAMED_CONTROLS(KORVANE_LIST_ROLE_NAME)
#undef KORVANE_LIST_ROLE_NAME
        using Family = QString (*)(int);
        const auto add = [&list](Family family, int count) {
            for (int n = 1; n <= count; ++n)
                list << family(n);
        };
        // These families have one control per channel. A new family has to be added here or below
        // with its count, or its names will be absent from the list.
        for (const Family f :
             {channelGroup, voltageLabel, currentLabel, powerLabel, noiseLevelLabel, noiseFrequencyLabel,
              verdictLabel, loadBar, loadEdit, setLoadButton, estimatedPowerLabel})
            add(f, ChannelCount);
        add(temperatureLabel, TemperatureSensorCount);
        add(outputPowerLabel, OutputPowerLineCount);
        add(testEdit, TestEditCount);
        add(statusPanel, StatusPanelCount);
        add(graphImage, GraphImageCount);
        add(graphSheet, GraphImageCount);
        return list;
    }();
    return all;
}

} // namespace korvane::names

namespace korvane::names::settingsDialog {

QString guiColourBox(int group) {
    return QStringLiteral("GUIColorBox") + QString::number(group);
}
QString graphColourBox(int colour) {
    return QStringLiteral("ColorBox") + QString::number(colour);
}
// Goes through loadEdit, so changing that pattern renames the dialog's boxes too.
QString psuCurrentEdit(int channel) {
    return loadEdit(channel);
}

} // namespace korvane::names::settingsDialog
