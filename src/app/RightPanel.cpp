/*
 * Builds the fixed-width column at the right of the window from a table of groups, each with
 * read-out labels and buttons. buildRightPanel walks the table from top to bottom and buildGroup
 * turns each row into a box. The object names in the table are how other code finds these
 * controls, so renaming one breaks its lookups, while the visible texts can change freely.
 */
#include "app/LayoutAreas.h"
#include "app/LayoutHelpers.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <initializer_list>

namespace korvane::layout {

namespace {

struct Caption {
    const char *name;
    const char *text;
};

struct ButtonSpec {
    const char *name;
    const char *text;
    bool enabled = true;
};

// An initializer_list does not own its elements, so copying a spec copies only a view of them. The
// specs therefore stay in the table below and are passed by reference.
struct GroupSpec {
    const char *name;
    const char *title;
    std::initializer_list<Caption> labels;
    std::initializer_list<ButtonSpec> buttons;
    int buttonsPerRow;
};

// Read-out captions before the first value arrives say what will be shown, without a number.
const GroupSpec groups[] = {
    {"PSUGB",
     "PSU status / control",
     {{"PWRONLabel", "PWR_OK ON, ms:"},
      {"PWROFFLabel", "PWR_OK OFF, ms:"},
      {"PSUStatusLabel", "Status: OFF"}},
     {{"bPSUON", "Turn ON"}, {"bPSUOFF", "Turn OFF"}},
     2},
    {"StandGB",
     "Stand status / control",
     {{"ConnectInfoLabel", "Disconnected"}, {"ErrroLabel", "No errors"}},
     {{"bConnect", "Connect"}, {"bDisconnect", "Disconnect", false}},
     2},
    {"OutputGB",
     "Output",
     {{"PSUpower1Label", "Low voltage power:"},
      {"PSUpower2Label", "High voltage power:"},
      {"PSUpower3Label", "Total power:"},
      {"PSUpower4Label", "Efficiency:"}},
     {},
     1},
    {"ACGB",
     "AC",
     {{"ACVLabel", "Voltage:"}, {"ACCLabel", "Current:"}, {"ACFLabel", "Frequency:"}, {"ACPLabel", "Power:"}},
     {},
     1},
    {"ThermalGB",
     "Thermal control",
     {{"T1Sensor", "T1, °C:"}, {"T2Sensor", "T2, °C:"}, {"T3Sensor", "T3, °C:"}, {"T4Sensor", "T4, °C:"}},
     {},
     1},
    {"GraphsGB",
     "Graphs",
     {},
     {{"bRandomGraph", "Random graphs"},
      {"bRepaintGraphs", "Repaint graphs"},
      {"bClearGraphs", "Clear graphs"},
      {"bKHXSave", "Save Data"},
      {"bKHXLoad", "Load Data"}},
     1},
};

QGroupBox *buildGroup(QWidget *panel, const GroupSpec &spec) {
    auto *box = group(panel, QString::fromLatin1(spec.name), QString::fromUtf8(spec.title));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(6, 4, 6, 6);
    column->setSpacing(3);
    // Titles and captions are decoded as UTF-8 because some hold a degree sign. Button texts are
    // decoded as Latin-1, so they have to stay plain ASCII.
    for (const auto &caption : spec.labels)
        column->addWidget(label(box, QString::fromLatin1(caption.name), QString::fromUtf8(caption.text)));
    QHBoxLayout *row = nullptr;
    int inRow = 0;
    for (const auto &b : spec.buttons) {
        // A row is made only when a button needs one, so a group without buttons gets no empty
        // row. With two per row, two buttons share one line; with one per row, the five graph
        // buttons take five.
        if (!row || inRow == spec.buttonsPerRow) {
            row = new QHBoxLayout;
            column->addLayout(row);
            inRow = 0;
        }
        row->addWidget(button(box, QString::fromLatin1(b.name), QString::fromLatin1(b.text), {}, b.enabled));
        ++inRow;
    }
    return box;
}

} // namespace

QWidget *buildRightPanel(QWidget *parent) {
    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("RPanel"));
    panel->setFixedWidth(165);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 2, 0);
    column->setSpacing(4);
    for (const auto &spec : groups)
        column->addWidget(buildGroup(panel, spec));
    // Takes up the spare height, so the groups keep together at the top.
    column->addStretch(1);
    setBold(panel->findChild<QLabel *>(QStringLiteral("ConnectInfoLabel")));
    return panel;
}

} // namespace korvane::layout
