/*
 * Keeps a combo box of Qt's named colours below a custom entry at index 0, with each entry's
 * colour stored as its item data. Setting a colour looks for it in that data and otherwise puts it
 * into the custom entry. A user's pick of the custom entry asks for a colour and passes the answer
 * to the same setter; previous_ holds the colour to go back to on cancel.
 */
#include "app/dialogs/ColourPicker.h"

#include "platform/QtColour.h"

#include <QColorDialog>
#include <QPixmap>

namespace korvane {

namespace {

constexpr int CustomIndex = 0;

QIcon swatch(ColourValue colour) {
    QPixmap pixmap(16, 12);
    pixmap.fill(toQColor(colour));
    return QIcon(pixmap);
}

struct NamedColour {
    QString name;
    ColourValue value;
    QIcon icon;
};

// Built once: every picker of a dialog shows the same list.
const QList<NamedColour> &namedColours() {
    static const QList<NamedColour> list = [] {
        QList<NamedColour> colours;
        for (const QString &name : QColor::colorNames()) {
            const ColourValue value = fromQColor(QColor::fromString(name));
            colours.append({name, value, swatch(value)});
        }
        return colours;
    }();
    return list;
}

} // namespace

ColourPicker::ColourPicker(QWidget *parent) : QComboBox(parent) {
    addItem(QStringLiteral("Custom..."), QVariant::fromValue<uint>(0));
    for (const NamedColour &c : namedColours())
        addItem(c.icon, c.name, QVariant::fromValue<uint>(c.value));
    chooseCustom = [this](ColourValue current) -> std::optional<ColourValue> {
        const QColor chosen = QColorDialog::getColor(toQColor(current), this);
        if (!chosen.isValid()) return std::nullopt;
        return fromQColor(chosen);
    };
    connect(this, &QComboBox::activated, this, &ColourPicker::onActivated);
    setColour(0);
}

ColourValue ColourPicker::colour() const {
    return currentData().toUInt();
}

void ColourPicker::setColour(ColourValue colour) {
    previous_ = colour;
    // The search starts at the custom entry, so a colour held there is found at 0 and stays there
    // even if it also has a name.
    const int named = findData(QVariant::fromValue<uint>(colour));
    if (named > CustomIndex) {
        setCurrentIndex(named);
        return;
    }
    setCustomEntry(colour);
    setCurrentIndex(CustomIndex);
}

void ColourPicker::setCustomEntry(ColourValue colour) {
    setItemData(CustomIndex, QVariant::fromValue<uint>(colour));
    setItemIcon(CustomIndex, swatch(colour));
}

void ColourPicker::onActivated(int index) {
    // The combo has already moved when activated arrives, so only previous_ still knows the
    // earlier colour.
    if (index != CustomIndex) {
        previous_ = colour();
        return;
    }
    const std::optional<ColourValue> chosen = chooseCustom ? chooseCustom(previous_) : std::nullopt;
    setColour(chosen.value_or(previous_));
}

} // namespace korvane
