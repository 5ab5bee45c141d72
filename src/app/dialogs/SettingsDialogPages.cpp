/*
 * Builds the tab pages of the settings dialog as widget trees. Small factories make a named edit,
 * list, picker or button; one function per tab arranges them in group boxes, and
 * buildSettingsPages adds the finished tabs in a fixed order. Controls get no setting values here:
 * each is left with an object name by which other code can find it. Widgets start without a parent
 * and are owned by the page once their layout is installed on it. The calibration and threshold
 * pages take their control names and captions from the setting descriptions, so the layout follows
 * those tables.
 */
#include "app/dialogs/SettingsDialogPages.h"

#include "app/dialogs/ColourPicker.h"
#include "app/dialogs/DatabasePage.h"
#include "app/widgets/KeyFilter.h"
#include "app/widgets/LayoutHelpers.h"
#include "core/Channels.h"
#include "core/ControlNames.h"
#include "settings/SettingsDescription.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace korvane {

namespace {

namespace dialog = names::settingsDialog;

// The two typing filters of the dialog.
enum class Filter { None, M3V3EditKeyPress, PSUPowerEditKeyPress };

QLineEdit *makeEdit(const QString &name, Filter filter = Filter::None, int maxLength = 0) {
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    layout::limitTypedLength(edit, maxLength);
    if (filter == Filter::M3V3EditKeyPress) KeyFilter::install(edit, KeyFilter::DigitsAndPoint);
    if (filter == Filter::PSUPowerEditKeyPress) KeyFilter::install(edit, KeyFilter::Digits);
    return edit;
}

// The entries keep the order given here, so an entry's position is also its combo box index;
// reordering a list changes what any stored or compared index means.
QComboBox *makeList(const QString &name, const QStringList &entries) {
    auto *list = new QComboBox;
    list->setObjectName(name);
    list->addItems(entries);
    return list;
}

ColourPicker *makePicker(const QString &name) {
    auto *picker = new ColourPicker;
    picker->setObjectName(name);
    return picker;
}

QPushButton *makeButton(const QString &name, const QString &caption) {
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in an edit could
    // press one of them. Turning it off keeps Enter from starting a calibration or opening a file
    // dialog.
    button->setAutoDefault(false);
    return button;
}

// A caption label with the control as its buddy, so the control has an accessible name.
QLabel *caption(const QString &text, QWidget *control) {
    auto *label = new QLabel(text);
    label->setBuddy(control);
    return label;
}

void addRow(QFormLayout *form, const QString &text, QWidget *control) {
    form->addRow(caption(text, control), control);
}

// Installing the layout makes the box the parent of every widget already in it, so the layout
// passed in must not belong to another widget yet.
QGroupBox *group(const QString &title, QLayout *layout) {
    auto *box = new QGroupBox(title);
    box->setLayout(layout);
    return box;
}

// Stacks the groups from top to bottom, then the optional widget below them. The closing stretch
// takes the spare height, so the groups stay at the top instead of spreading out.
QWidget *page(const QList<QWidget *> &groups, QWidget *below = nullptr) {
    auto *widget = new QWidget;
    auto *layout = new QVBoxLayout(widget);
    for (QWidget *g : groups)
        layout->addWidget(g);
    if (below) layout->addWidget(below);
    layout->addStretch();
    return widget;
}

QWidget *generalPage() {
    auto *logging = new QVBoxLayout;
    auto *log = new QCheckBox(QStringLiteral("enable log writing"));
    log->setObjectName(dialog::cbEnableLog);
    logging->addWidget(log);
    auto *loading = new QFormLayout;
    addRow(loading, QStringLiteral("LV load ratio (+5V to +3.3V):"),
           makeEdit(dialog::LVRatioEdit, Filter::M3V3EditKeyPress));
    auto *measurements = new QFormLayout;
    addRow(measurements, QStringLiteral("Polling interval, ms:"),
           makeEdit(dialog::GVTimerEdit, Filter::M3V3EditKeyPress));
    auto *gui = new QFormLayout;
    const char *const captions[] = {"+3.3V color:", "+ 5V color:", "+ 12V color:"};
    // Control numbers start at 1 and the caption array at 0, hence n - 1: picker 1 gets the +3.3V
    // caption.
    for (int n = 1; n <= 3; ++n)
        addRow(gui, QString::fromLatin1(captions[n - 1]), makePicker(dialog::guiColourBox(n)));
    return page({group(QStringLiteral("Logging"), logging), group(QStringLiteral("PSU loading"), loading),
                 group(QStringLiteral("Measurements"), measurements), group(QStringLiteral("GUI"), gui)});
}

QWidget *connectionPage() {
    auto *form = new QFormLayout;
    QStringList ports;
    // COMn sits at index n - 1, so COM5 is entry 4.
    for (int n = 1; n <= 32; ++n)
        ports << QStringLiteral("COM%1").arg(n);
    addRow(form, QStringLiteral("Port:"), makeList(dialog::PortList, ports));
    addRow(form, QStringLiteral("Speed, bps:"),
           makeList(dialog::PortSpeedList, {"600", "1200", "2400", "4800", "9600", "14400", "19200", "28800",
                                            "38400", "56000", "57600", "115200"}));
    addRow(form, QStringLiteral("Data bits:"), makeList(dialog::PortDataBitsList, {"5", "6", "7", "8"}));
    addRow(form, QStringLiteral("Parity:"),
           makeList(dialog::PortParityList, {"none", "odd", "even", "mark", "space"}));
    addRow(form, QStringLiteral("Stop bits:"), makeList(dialog::PortStopbitsList, {"1", "1.5", "2"}));
    addRow(form, QStringLiteral("Handshaking:"),
           makeList(dialog::PortHandshakingList,
                    {"none", "RTS/CTS", "XON/XOFF", "RTS/CTS+XON/XOFF", "RTS on TX"}));
    // A device path overrides the port number; offer the ports found on this machine.
    QStringList devices;
    // The ports are listed once, when the page is built. A device plugged in later is missing from
    // the list, but its path can still be typed because the box is editable.
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        devices << info.systemLocation();
    QComboBox *device = makeList(dialog::DeviceList, devices);
    device->setEditable(true);
    // Without this, pressing Enter would add the typed path to the list as a new entry.
    device->setInsertPolicy(QComboBox::NoInsert);
    addRow(form, QStringLiteral("Device (overrides Port):"), device);
    return page({group(QStringLiteral("COM port settings"), form)});
}

QWidget *standPage() {
    auto *grid = new QGridLayout;
    // The description needs an object to describe, but this page reads just the dialog part of
    // each field: name, caption, kind and column. The values in this one are never shown.
    StandCalibration unused;
    const SettingFields fields = calibrationFields(unused);
    // The edits fill their columns in the order of the description and go into the grid row by
    // row, which makes the tab order; the list sits below them.
    struct Cell {
        // The pointer refers into the local description, which must stay alive and unchanged until
        // the grid is filled.
        int row, column;
        const SettingField *field;
    };
    std::vector<Cell> cells;
    // The next free row of each column, counted separately; a field's column must therefore be 0
    // or 1.
    int rows[2] = {0, 0};
    const SettingField *listField = nullptr;
    for (const SettingField &field : fields) {
        // Whatever is not an edit is taken as the list. The description must hold exactly one such
        // field: it is used below, and a second would replace the first.
        if (field.dialog.kind == DialogField::Kind::Edit)
            cells.push_back({rows[field.dialog.column]++, field.dialog.column, &field});
        else
            listField = &field;
    }
    // With three edits in column 0 and two in column 1, the description order a0 a1 a2 b0 b1
    // becomes a0 b0 a1 b1 a2.
    std::stable_sort(cells.begin(), cells.end(), [](const Cell &a, const Cell &b) {
        return std::pair(a.row, a.column) < std::pair(b.row, b.column);
    });
    for (const Cell &cell : cells) {
        QLineEdit *edit = makeEdit(cell.field->dialog.name, Filter::M3V3EditKeyPress);
        // Each logical column takes two grid columns, caption then edit: column 0 uses 0 and 1,
        // column 1 uses 2 and 3.
        grid->addWidget(caption(cell.field->dialog.caption, edit), cell.row, cell.column * 2);
        grid->addWidget(edit, cell.row, cell.column * 2 + 1);
    }
    // The first row below the longer column: with three and two edits the list goes to row 3 and
    // the button to row 4.
    const int row = std::max(rows[0], rows[1]);
    QComboBox *mdac = makeList(listField->dialog.name, {"0", "1"});
    grid->addWidget(caption(listField->dialog.caption, mdac), row, 0);
    grid->addWidget(mdac, row, 1);
    grid->addWidget(makeButton(dialog::bCalibrate, QStringLiteral("Calibrate")), row + 1, 0, 1, 2);
    return page({group(QStringLiteral("Calibrating"), grid)});
}

QWidget *psuPage() {
    auto *form = new QFormLayout;
    addRow(form, QStringLiteral("Vendor:"), makeEdit(dialog::PSUVendorEdit));
    addRow(form, QStringLiteral("Model:"), makeEdit(dialog::PSUModelEdit));
    addRow(form, QStringLiteral("Model code:"), makeEdit(dialog::PSUCodeEdit));
    addRow(form, QStringLiteral("Serial number:"), makeEdit(dialog::PSUSerialEdit));
    addRow(form, QStringLiteral("Power, W:"),
           makeEdit(dialog::PSUPowerEdit, Filter::PSUPowerEditKeyPress, 4));
    // Two digits cap a typed current at 99 A, as four cap the power at 9999 W.
    for (int n = 1; n <= ChannelCount; ++n)
        addRow(form, QString::fromLatin1(railName(n)) + QStringLiteral(" current, A:"),
               makeEdit(dialog::psuCurrentEdit(n), Filter::PSUPowerEditKeyPress, 2));
    // The buttons get a widget of their own because page() takes a widget, not a layout, to place
    // below the groups.
    auto *buttons = new QWidget;
    auto *row = new QHBoxLayout(buttons);
    row->addWidget(makeButton(dialog::bLoadPSU, QStringLiteral("Load")));
    row->addWidget(makeButton(dialog::bSavePSU, QStringLiteral("Save")));
    row->addStretch();
    return page({group(QStringLiteral("PSU properties"), form)}, buttons);
}

QWidget *graphPage() {
    auto *form = new QFormLayout;
    addRow(form, QStringLiteral("Dot shape:"),
           makeList(dialog::DotShapeList, {"Rectangle", "Circuit", "Rhombus"}));
    auto *dimensions = new QHBoxLayout;
    QLineEdit *width = makeEdit(dialog::DWEdit, Filter::M3V3EditKeyPress, 1);
    dimensions->addWidget(width);
    dimensions->addWidget(new QLabel(QStringLiteral("x")));
    dimensions->addWidget(makeEdit(dialog::DHEdit, Filter::M3V3EditKeyPress, 1));
    dimensions->addWidget(new QLabel(QStringLiteral("pixels")));
    dimensions->addStretch();
    // The field is a layout holding two edits, so addRow() above does not fit. A label has one
    // buddy, and here it is the width edit.
    form->addRow(caption(QStringLiteral("Dot dimensions:"), width), dimensions);

    // The order must match the numbering of graphColourBox. A missing text would leave the last
    // pickers without a caption, while one too many does not compile.
    static const char *const captions[GraphColourCount] = {
        "< 5%",        "< 4.99 - 4%",   "< 3.99 - 3%", "< 2.99 - 2%", "< 1.99 - 1%",  "< 0.99 - 0.1%",
        "0%",          "> 0.1 - 0.99%", "> 1 - 1.99%", "> 2 - 2.99%", "> 3 - 3.99%",  "> 4 - 4.99%",
        "> 5%",        "Background:",   "PFC:",        "Efficiency:", "Temperature:", "Fan 1:",
        "Fan 2:",      "<=25%",         "26% - 50%",   "51% - 75%",   "76% - 100%",   "101% - 125%",
        "126% - 150%", "151% - 175%",   "176% - 200%", "> 200%"};
    auto *colours = new QGridLayout;
    for (int n = 1; n <= GraphColourCount; ++n) {
        ColourPicker *picker = makePicker(dialog::graphColourBox(n));
        // Fills 14 rows downwards, then starts the second column: n = 14 lands in row 13, column
        // 0, and n = 15 in row 0, column 1.
        const int row = (n - 1) % 14, column = (n - 1) / 14;
        colours->addWidget(caption(QString::fromLatin1(captions[n - 1]), picker), row, column * 2);
        colours->addWidget(picker, row, column * 2 + 1);
    }
    return page({group(QStringLiteral("Graph"), form), group(QStringLiteral("Colors"), colours)});
}

QWidget *thresholdsPage() {
    auto *widget = new QWidget;
    auto *grid = new QGridLayout(widget);
    for (int n = 1; n <= ChannelCount; ++n) {
        auto *edits = new QGridLayout;
        ChannelThreshold unused;
        const SettingFields fields = thresholdFields(unused, n);
        // Two fields to a row, each with caption and edit: f = 3 goes to row 1, with its caption
        // in grid column 2 and its edit in column 3.
        for (int f = 0; f < int(fields.size()); ++f) {
            const DialogField &field = fields[size_t(f)].dialog;
            QLineEdit *edit = makeEdit(field.name);
            edits->addWidget(caption(field.caption, edit), f / 2, (f % 2) * 2);
            edits->addWidget(edit, f / 2, (f % 2) * 2 + 1);
        }
        // Drops the first character of the rail name, so a name like "+5V" would give "5V
        // Channel".
        const QString title = QString::fromLatin1(railName(n)).mid(1) + QStringLiteral(" Channel");
        grid->addWidget(group(title, edits), (n - 1) / 2, (n - 1) % 2);
    }
    // Gives the spare height to an empty row under the groups. With two groups to a row this holds
    // for up to 12 channels, which end at row 5; more would need a higher row.
    grid->setRowStretch(6, 1);
    return widget;
}

} // namespace

// The order of these calls sets the tab indexes, from General at 0 to Database at 6, so code that
// picks a page by number depends on it.
void buildSettingsPages(QTabWidget *spc) {
    spc->addTab(generalPage(), QStringLiteral("General"));
    spc->addTab(connectionPage(), QStringLiteral("Connection"));
    spc->addTab(standPage(), QStringLiteral("Stand"));
    spc->addTab(psuPage(), QStringLiteral("PSU Info"));
    spc->addTab(graphPage(), QStringLiteral("Graph"));
    spc->addTab(thresholdsPage(), QStringLiteral("Channel tresholds"));
    spc->addTab(databasePage(), QStringLiteral("Database"));
}

} // namespace korvane
