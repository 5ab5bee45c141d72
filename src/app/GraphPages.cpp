/*
 * Builds the graph pages of the main tab control from one constant table. Each table entry becomes
 * a page with a tab control of graph sheets above and a panel below, which holds the save button
 * and the read-out boxes. The object names and image numbers in the table are how other code can
 * find these widgets, so changing one there changes it for every lookup by name or tag.
 */
#include "app/GraphImageView.h"
#include "app/LayoutAreas.h"
#include "app/LayoutHelpers.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <initializer_list>

namespace korvane::layout {

namespace {

// One tab of a page's sheet control. The number also forms the object names, so 12 gives Sheet12
// and Image12, and it must not occur twice in the whole table.
struct Sheet {
    const char *caption;
    int tag; // the image number the sheet shows
};

// One label of a read-out box: its object name and the text it starts with.
struct Caption {
    const char *name;
    const char *text;
};

// A box of labels for one graph point. Copying it copies only the list's reference to its
// captions, not the captions, so the original must live as long as its copies; the constants below
// last for the whole program.
struct ReadOut {
    const char *name;
    const char *title;
    std::initializer_list<Caption> labels; // start blank: the caption alone
};

// Everything that differs between the graph pages; the layout itself is shared by the two builders
// below.
struct GraphPage {
    const char *caption;
    const char *pageName;
    const char *sheetControl;
    std::initializer_list<Sheet> sheets;
    const char *bottomPanel;
    const char *saveButton;
    std::initializer_list<ReadOut> readOuts;
};

const ReadOut khxPoint{"KHXPointGB",
                       "KHX graph point",
                       {{"Graph_KHX_VLabel", "Voltage, V: "},
                        {"Graph_KHX_CLabel", "Current, A: "},
                        {"Graph_KHX_DLabel", "Delta V, %: "}}};
const ReadOut fanPoint{"FanPointGB",
                       "Fans / Temp graph point",
                       {{"Graph_FAN_F1Label", "FAN 1, RPM: "},
                        {"Graph_FAN_F2Label", "FAN 2, RPM: "},
                        {"Graph_FAN_TLabel", "Temp, °C: "}}};
const ReadOut pfcPoint{"PFCPointGB",
                       "PFC / Efficiency graph point",
                       {{"Graph_PFC_PLabel", "PFC: "}, {"Graph_PFC_ELabel", "Efficiency, %: "}}};
const ReadOut noisePoint{"NoisePointGB", "Noise graph point", {{"Graph_Noise_NLabel", "Noise, mV: "}}};
const ReadOut stsPoint{
    "STSPointGB",
    "STS graph point",
    {{"STS_VLabel", "Voltage, V: "}, {"STS_CLabel", "Current, A: "}, {"STS_DLabel", "Delta V, %: "}}};

// The order here is the order of the tabs. Image numbers run from 1 to 26 over all pages and can't
// be worked out from a tab's position: "12V Summary" is the twelfth sheet of its page but shows
// image 25, because 12 to 24 belong to the next two pages.
const GraphPage pages[] = {
    {"KHX",
     "KHXTab",
     "KHX_GPC",
     {{"3.3V", 1},
      {"5V", 2},
      {"5Vstb", 3},
      {"12V1", 4},
      {"12V2", 5},
      {"12V3", 6},
      {"12V4", 7},
      {"12V5", 8},
      {"12V6", 9},
      {"12V7", 10},
      {"12V8", 11},
      {"12V Summary", 25}},
     "BPanel",
     "bSaveImage",
     {khxPoint}},
    {"Efficiency",
     "EffTab",
     "Eff_GPC",
     {{"PFC", 12}, {"Fan", 13}},
     "BPanel2",
     "AdvGlowButton4",
     {fanPoint, pfcPoint}},
    {"Noise",
     "NoiseTab",
     "Noise_GPC",
     {{"3.3V", 14},
      {"5V", 15},
      {"5vstb", 16},
      {"12V1", 17},
      {"12V2", 18},
      {"12V3", 19},
      {"12V4", 20},
      {"12V5", 21},
      {"12V6", 22},
      {"12V7", 23},
      {"12V8", 24}},
     "BPanel3",
     "AdvGlowButton7",
     {noisePoint}},
    {"+5Vstb test", "STSTab", "STS_GPC", {{"+5Vstb test", 26}}, "BPanel4", "AdvGlowButton2", {stsPoint}},
};

QTabWidget *buildSheets(QWidget *page, const GraphPage &spec) {
    auto *sheets = new QTabWidget(page);
    sheets->setObjectName(QString::fromLatin1(spec.sheetControl));
    for (const auto &s : spec.sheets) {
        // Created without a parent, because addTab below hands it to the tab control, which then
        // owns it.
        auto *sheet = new QWidget;
        sheet->setObjectName(QStringLiteral("Sheet%1").arg(s.tag));
        setTag(sheet, s.tag);
        auto *image = new GraphImageView(sheet);
        image->setObjectName(QStringLiteral("Image%1").arg(s.tag));
        setTag(image, s.tag);
        // The sheet has no layout, so this position and size hold until something sets others.
        image->setGeometry(0, 0, 592, 252); // the painters size it to their graph
        sheets->addTab(sheet, QString::fromLatin1(s.caption));
    }
    return sheets;
}

QWidget *buildBottomPanel(QWidget *page, const GraphPage &spec) {
    auto *panel = new QWidget(page);
    panel->setObjectName(QString::fromLatin1(spec.bottomPanel));
    // The fixed height leaves all extra height of the page to the sheets above.
    panel->setFixedHeight(84);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 2, 0, 2);

    // The group's name is derived from the panel's, as in BPanel2DataGB, which keeps it distinct
    // on every page.
    auto *data = group(panel, QString::fromLatin1(spec.bottomPanel) + "DataGB", QStringLiteral("Graph data"));
    auto *dataColumn = new QVBoxLayout(data);
    dataColumn->addWidget(button(data, QString::fromLatin1(spec.saveButton), QStringLiteral("Save Image")));
    dataColumn->addStretch(1);
    row->addWidget(data);

    for (const auto &readOut : spec.readOuts) {
        // Titles and label texts are read as UTF-8 because of signs such as the degree in "Temp,
        // °C: "; the object names are plain ASCII.
        auto *box = group(panel, QString::fromLatin1(readOut.name), QString::fromUtf8(readOut.title));
        box->setMinimumWidth(180);
        auto *column = new QVBoxLayout(box);
        column->setSpacing(2);
        for (const auto &c : readOut.labels)
            column->addWidget(label(box, QString::fromLatin1(c.name), QString::fromUtf8(c.text)));
        column->addStretch(1);
        row->addWidget(box);
    }
    // Takes up the spare width, so the boxes stay together on the left.
    row->addStretch(1);
    return panel;
}

} // namespace

// Appends the pages behind the tabs already present, so the moment of the call decides where they
// stand among the others.
void buildGraphPages(QTabWidget *pagesControl) {
    for (const auto &spec : pages) {
        auto *page = new QWidget;
        page->setObjectName(QString::fromLatin1(spec.pageName));
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(2, 2, 2, 2);
        column->addWidget(buildSheets(page, spec), 1);
        column->addWidget(buildBottomPanel(page, spec));
        pagesControl->addTab(page, QString::fromLatin1(spec.caption));
    }
}

} // namespace korvane::layout
