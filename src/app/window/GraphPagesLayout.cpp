/*
 * Adds one tab for each entry of the pages table, with graph sheets above a bottom panel of fixed
 * height. The table drives the work: its page value selects sheets from GraphImages, and its
 * readOuts select label groups from ReadoutLabels. The image number goes into the object names and
 * tags of a sheet and its view, so it must be unique across the pages for lookups by name to work.
 */
#include "app/widgets/GraphImageView.h"
#include "app/widgets/LayoutHelpers.h"
#include "app/window/LayoutAreas.h"
#include "core/ControlNames.h"
#include "graphs/GraphImages.h"
#include "graphs/ReadoutLabels.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <initializer_list>

namespace korvane::layout {

namespace {

// The kind selects the ReadoutLabels that fill the group box, while name and title belong to the
// box itself.
struct ReadOut {
    QLatin1StringView name;
    const char *title;
    GraphKind kind; // its labels start blank: the caption alone
};

// One row describes a whole tab. A page value that no entry of GraphImages carries would give a
// tab without sheets.
struct GraphPage {
    const char *caption;
    QLatin1StringView pageName;
    QLatin1StringView sheetControl;
    GraphPageIndex page; // its sheets are this page's graph images
    QLatin1StringView bottomPanel;
    QLatin1StringView bottomDataGroup;
    QLatin1StringView saveButton;
    // An initializer_list only refers to its array. The array lives as long as pages because the
    // braces there initialise this member directly; a copied GraphPage would share it.
    std::initializer_list<ReadOut> readOuts;
};

const ReadOut khxPoint{names::KHXPointGB, "KHX graph point", GraphKind::Khx};
const ReadOut fanPoint{names::FanPointGB, "Fans / Temp graph point", GraphKind::Fan};
const ReadOut pfcPoint{names::PFCPointGB, "PFC / Efficiency graph point", GraphKind::Pfc};
const ReadOut noisePoint{names::NoisePointGB, "Noise graph point", GraphKind::Noise};
const ReadOut stsPoint{names::STSPointGB, "STS graph point", GraphKind::Stb};

// The order of the rows is the order of the tabs. Efficiency shows two read-out groups, the others
// one.
const GraphPage pages[] = {
    {"KHX",
     names::KHXTab,
     names::KHX_GPC,
     CrossLoadGraphPage,
     names::BPanel,
     names::BPanelDataGB,
     names::saveCrossLoadImage,
     {khxPoint}},
    {"Efficiency",
     names::EffTab,
     names::Eff_GPC,
     EfficiencyGraphPage,
     names::BPanel2,
     names::BPanel2DataGB,
     names::saveEfficiencyImage,
     {fanPoint, pfcPoint}},
    {"Noise",
     names::NoiseTab,
     names::Noise_GPC,
     NoiseGraphPage,
     names::BPanel3,
     names::BPanel3DataGB,
     names::saveNoiseImage,
     {noisePoint}},
    {"+5Vstb test",
     names::STSTab,
     names::STS_GPC,
     StbGraphPage,
     names::BPanel4,
     names::BPanel4DataGB,
     names::saveStbImage,
     {stsPoint}},
};

QTabWidget *buildSheets(QWidget *page, const GraphPage &spec) {
    auto *sheets = new QTabWidget(page);
    sheets->setObjectName(spec.sheetControl);
    for (const GraphImage &s : GraphImages) {
        if (s.page != spec.page) continue;
        // Created without a parent: addTab below hands the sheet to the tab widget, which then
        // owns it and the image view inside.
        auto *sheet = new QWidget;
        sheet->setObjectName(names::graphSheet(s.image));
        setTag(sheet, s.image);
        auto *image = new GraphImageView(sheet);
        image->setObjectName(names::graphImage(s.image));
        setTag(image, s.image);
        image->setGeometry(0, 0, 592, 252); // the painters size it to their graph
        sheets->addTab(sheet, QString::fromLatin1(s.sheetCaption));
    }
    return sheets;
}

QWidget *buildBottomPanel(QWidget *page, const GraphPage &spec) {
    auto *panel = new QWidget(page);
    panel->setObjectName(spec.bottomPanel);
    panel->setFixedHeight(84);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 2, 0, 2);

    auto *data = group(panel, spec.bottomDataGroup, QStringLiteral("Graph data"));
    auto *dataColumn = new QVBoxLayout(data);
    dataColumn->addWidget(button(data, spec.saveButton, QStringLiteral("Save Image")));
    dataColumn->addStretch(1);
    row->addWidget(data);

    for (const auto &readOut : spec.readOuts) {
        auto *box = group(panel, readOut.name, QString::fromUtf8(readOut.title));
        box->setMinimumWidth(180);
        auto *column = new QVBoxLayout(box);
        column->setSpacing(2);
        // The labels stack in the order ReadoutLabels gives them, each under its own name so that
        // its text can be found and replaced later.
        for (const ReadoutLabel &c : ReadoutLabels(readOut.kind))
            column->addWidget(label(box, c.name, QString::fromUtf8(c.caption)));
        column->addStretch(1);
        row->addWidget(box);
    }
    // The trailing stretch takes the spare width, which keeps the groups packed at the left.
    row->addStretch(1);
    return panel;
}

} // namespace

void buildGraphPages(QTabWidget *pagesControl) {
    for (const auto &spec : pages) {
        auto *page = new QWidget;
        page->setObjectName(spec.pageName);
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(2, 2, 2, 2);
        // The sheets have the stretch factor and the bottom panel a fixed height of 84, so extra
        // window height goes to the graphs.
        column->addWidget(buildSheets(page, spec), 1);
        column->addWidget(buildBottomPanel(page, spec));
        pagesControl->addTab(page, QString::fromLatin1(spec.caption));
    }
}

} // namespace korvane::layout
