#pragma once
#include "core/Colour.h"

#include <QComboBox>
#include <functional>
#include <optional>

namespace korvane {

// Drop-down of the named colours plus a "Custom..." entry that asks for any colour.
// A value that has no name is shown and returned unchanged through the custom entry.
class ColourPicker : public QComboBox {
    Q_OBJECT
public:
    explicit ColourPicker(QWidget *parent = nullptr);

    ColourValue colour() const;
    void setColour(ColourValue colour);

    // Asks for a custom colour starting from the current one; empty when cancelled.
    // QColorDialog by default; tests replace it so nothing modal opens.
    std::function<std::optional<ColourValue>(ColourValue current)> chooseCustom;

private:
    void onActivated(int index);
    void setCustomEntry(ColourValue colour);
    ColourValue previous_ = 0;
};

} // namespace korvane
