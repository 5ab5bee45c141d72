#pragma once
#include "platform/IniFile.h"

#include <QString>
#include <cstdint>
#include <limits>
#include <variant>
#include <vector>

namespace korvane {

// Where the settings dialog shows a value, if anywhere. Values go into and out of the control by
// its kind: an edit shows floats with three decimals, integers as numbers and texts whole; a list
// by index shows entry (value - first); a list by text selects the entry that reads as the value.
struct DialogField {
    // In the order of the dialog's tabs.
    enum class Page : uint8_t { None, General, Connection, Stand, PsuInfo, Graph, Thresholds, Database };
    enum class Kind : uint8_t { Edit, Check, Colour, ListIndex, ListText, EditableList };

    Page page = Page::None;
    Kind kind = Kind::Edit;
    QString name{};    // the control's objectName
    QString caption{}; // for pages laid out from the description
    int column = 0;    // likewise: the column of the page's grid
    int first = 0;     // ListIndex: the value of the first entry
    // The dialog takes no value below this: it refuses with refuseBelow's text, or raises the
    // value to least when there is no such text.
    int64_t least = std::numeric_limits<int64_t>::min();
    QString (*refuseBelow)(int value) = nullptr;
    // The page's "Default" button: puts the default back, or this text when it is not empty.
    bool resets = false;
    QString resetText{};
};

// One key of an INI section bound to the value it holds in memory. Lists of fields built
// twice, over the live record and over a record of defaults, give each key its default.
struct SettingField {
    enum class Form { Plain, FixedFloat, GeneralFloat };
    using Value = std::variant<bool *, float *, uint8_t *, uint16_t *, int32_t *, uint32_t *, QString *>;

    QString section;
    QString key;
    Value value;
    Form form = Form::Plain;
    // Integers outside this range read as the default; the range of the value's width when unset.
    int64_t min = 0;
    int64_t max = -1;
    int maxLength = 0; // texts longer than this are cut; 0 for no limit
    DialogField dialog{};
    int slot = -1; // the stand's calibration slot of the value; -1 for none
};
using SettingFields = std::vector<SettingField>;

// Reads every field with the matching field of defaults as its default (same list built on defaults).
void readFields(const IniFile &ini, const SettingFields &fields, const SettingFields &defaults);
void writeFields(IniFile &ini, const SettingFields &fields);

// One field from its written text, as readFields does with a key the file holds.
void readFieldText(const QString &text, const SettingField &field, const SettingField &fallback);
// The field's value in its written form.
QString fieldText(const SettingField &field);
// Why the settings dialog would not take this text for the field (it reads as the default
// instead, or is cut); empty when it would.
QString refusalOf(const SettingField &field, const QString &text);

// The written forms of numbers in settings files.
QString generalFloatText(float value); // 15 significant digits, no trailing zeros: 30, 3.13499999046326

} // namespace korvane
