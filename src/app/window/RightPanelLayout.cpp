/*
 * Builds the narrow panel on the right from a table of group descriptions, so a new read-out or
 * button is mostly a new entry in that table. buildRightPanel goes through the table in order and
 * buildGroup turns each entry into a box with its labels above its buttons. No signals are
 * connected here; the controls are given object names for later lookup.
 */
#include "app/widgets/FindControl.h"
#include "app/widgets/LayoutHelpers.h"
#include "app/window/LayoutAreas.h"
#include "core/ControlNames.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <initializer_list>
#include <vector>

namespace korvane::layout {

namespace {

struct Caption {
    QString name;
    // Not owned: the pointer has to outlive the table, which the string literals used here do.
    const char *text;
};

struct ButtonSpec {
    QLatin1StringView name;
    const char *text;
    // Enabled unless the entry says otherwise, as "Disconnect" does.
    bool enabled = true;
};

struct GroupSpec {
    QLatin1StringView name;
    const char *title;
    std::vector<Caption> labels;
    std::vector<ButtonSpec> buttons;
    // Matters only for a group with buttons; groups without any carry 1.
    int buttonsPerRow;
};

// Read-out captions before the first value arrives say what will be shown, without a number.
// Built on first use: the numbered names are made at run time.
const std::vector<GroupSpec> &groups() {
    // Filled on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<GroupSpec> all = {
        {names::PSUGB,
         "PSU status / control",
         {{names::PWRONLabel, "PWR_OK ON, ms:"},
          {names::PWROFFLabel, "PWR_OK OFF, ms:"},
          {names::PSUStatusLabel, "Status: OFF"}},
         {{names::bPSUON, "Turn ON"}, {names::bPSUOFF, "Turn OFF"}},
         2},
        {names::StandGB,
         "Stand status / control",
         {{names::ConnectInfoLabel, "Disconnected"}, {names::standErrorLabel, "No errors"}},
         {{names::bConnect, "Connect"}, {names::bDisconnect, "Disconnect", false}},
         2},
        {names::OutputGB,
         "Output",
         {{names::outputPowerLabel(1), "Low voltage power:"},
          {names::outputPowerLabel(2), "High voltage power:"},
          {names::outputPowerLabel(3), "Total power:"},
          {names::outputPowerLabel(4), "Efficiency:"}},
         {},
         1},
        {names::ACGB,
         "AC",
         {{names::ACVLabel, "Voltage:"},
          {names::ACCLabel, "Current:"},
          {names::ACFLabel, "Frequency:"},
          {names::ACPLabel, "Power:"}},
         {},
         1},
        {names::ThermalGB,
         "Thermal control",
         {{names::temperatureLabel(1), "T1, °C:"},
          {names::temperatureLabel(2), "T2, °C:"},
          {names::temperatureLabel(3), "T3, °C:"},
          {names::temperatureLabel(4), "T4, °C:"}},
         {},
         1},
        {names::GraphsGB,
         "Graphs",
         {},
         {{names::bRandomGraph, "Random graphs"},
          {names::bRepaintGraphs, "Repaint graphs"},
          {names::bClearGraphs, "Clear graphs"},
          {names::bKHXSave, "Save Data"},
          {names::bKHXLoad, "Load Data"}},
         1},
    };
    return all;
}

// Label texts are read as UTF-8 because of the degree sign, but button texts as Latin-1, so a
// button caption must stay within plain ASCII to read right.
QGroupBox *buildGroup(QWidget *panel, const GroupSpec &spec) {
    auto *box = group(panel, spec.name, QString::fromUtf8(spec.title));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(6, 4, 6, 6);
    column->setSpacing(3);
    for (const auto &caption : spec.labels)
        column->addWidget(label(box, caption.name, QString::fromUtf8(caption.text)));
    QHBoxLayout *row = nullptr;
    int inRow = 0;
    for (const auto &b : spec.buttons) {
        // Opens a new row for the first button and whenever the current one is full: three buttons
        // at two per row give rows of two and one. A group without buttons never gets here and has
        // no empty row.
        if (!row || inRow == spec.buttonsPerRow) {
            row = new QHBoxLayout;
            column->addLayout(row);
            inRow = 0;
        }
        row->addWidget(button(box, b.name, QString::fromLatin1(b.text), {}, b.enabled));
        ++inRow;
    }
    return box;
}

} // namespace

QWidget *buildRightPanel(QWidget *parent) {
    auto *panel = new QWidget(parent);
    panel->setObjectName(names::RPanel);
    panel->setFixedWidth(165);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 2, 0);
    column->setSpacing(4);
    for (const auto &spec : groups())
        column->addWidget(buildGroup(panel, spec));
    // Takes up the height left over, so the groups stay together at the top.
    column->addStretch(1);
    // Finds the label by name, so it has to follow the loop that creates it.
    setBold(child<QLabel>(*panel, names::ConnectInfoLabel));
    return panel;
}

} // namespace korvane::layout
