#include "platform/IniFile.h"
#include "settings/PsuProfile.h"
#include "settings/SettingsDescription.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korvane;

namespace {

// Every described value set to one its record of defaults does not hold, in range and in a
// form the file keeps exactly (three decimals for fixed floats).
void changeEveryValue(const SettingFields &fields) {
    for (const SettingField &field : fields)
        std::visit(
            [&](auto *value) {
                using T = std::remove_pointer_t<decltype(value)>;
                if constexpr (std::is_same_v<T, bool>)
                    *value = !*value;
                else if constexpr (std::is_same_v<T, float>)
                    *value = *value == 7.25f ? 6.5f : 7.25f;
                else if constexpr (std::is_same_v<T, QString>)
                    *value += QStringLiteral("x");
                else if (field.max >= field.min)
                    *value = static_cast<T>(*value == field.min ? field.min + 1 : field.min);
                else
                    *value = static_cast<T>(*value + 1);
            },
            field.value);
}

bool sameValue(const SettingField &a, const SettingField &b) {
    return std::visit([&](auto *value) { return *value == *std::get<decltype(value)>(b.value); }, a.value);
}

QString describe(const SettingField &field) {
    return field.section + '/' + field.key;
}

// Writes the fields into a fresh file and returns its text.
QByteArray written(const QTemporaryDir &folder, const SettingFields &fields) {
    const QString path = folder.filePath(QStringLiteral("settings.ini"));
    QFile::remove(path);
    IniFile ini = IniFile::load(path);
    writeFields(ini, fields);
    ini.save();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

template <typename Record> struct Described {
    SettingFields (*fields)(Record &);
    Record defaults;
};

// Defaults, then every value changed, through the file and back: each value reads back as
// written and writes the same text again. The record read into and its fallbacks hold the
// other values, so a key that went missing or read as its default shows.
template <typename Record> void roundTrip(const Described<Record> &d) {
    QTemporaryDir folder;
    Record changed = d.defaults;
    changeEveryValue(d.fields(changed));
    const Record sources[] = {d.defaults, changed};
    for (int i = 0; i < 2; ++i) {
        Record source = sources[i];
        const QByteArray text = written(folder, d.fields(source));
        Record target = sources[1 - i], fallback = sources[1 - i];
        readFields(IniFile::load(folder.filePath(QStringLiteral("settings.ini"))), d.fields(target),
                   d.fields(fallback));
        const SettingFields expected = d.fields(source), read = d.fields(target);
        ASSERT_EQ(read.size(), expected.size());
        for (size_t k = 0; k < read.size(); ++k)
            EXPECT_TRUE(sameValue(read[k], expected[k]))
                << describe(read[k]).toStdString() << " in round " << i;
        EXPECT_EQ(written(folder, read), text) << "round " << i;
    }
}

} // namespace

TEST(SettingsDescription, EveryValueRoundTripsThroughTheFile) {
    roundTrip(Described<Settings>{settingsFields, defaultSettings()});
    roundTrip(Described<PsuProperties>{psuFields, defaultPsuProperties()});
}

TEST(SettingsDescription, KeysControlsAndSlotsAreEachUsedOnce) {
    Settings settings = defaultSettings();
    PsuProperties psu = defaultPsuProperties();
    SettingFields fields = settingsFields(settings);
    for (const SettingField &field : psuFields(psu))
        fields.push_back(field);
    QSet<QString> keys, controls;
    QList<int> usedSlots;
    for (const SettingField &field : fields) {
        const QString name = describe(field);
        EXPECT_FALSE(keys.contains(name.toLower())) << name.toStdString();
        keys << name.toLower();
        if (field.dialog.page != DialogField::Page::None) {
            EXPECT_FALSE(field.dialog.name.isEmpty()) << name.toStdString();
            EXPECT_FALSE(controls.contains(field.dialog.name)) << field.dialog.name.toStdString();
            controls << field.dialog.name;
        }
        if (field.slot >= 0) usedSlots << field.slot;
    }
    std::sort(usedSlots.begin(), usedSlots.end());
    QList<int> everySlot;
    for (int slot = 0; slot < CalibrationSlotCount; ++slot)
        everySlot << slot;
    EXPECT_EQ(usedSlots, everySlot);
    // The stand's values on its page, the thresholds on theirs.
    StandCalibration calibration;
    for (const SettingField &field : calibrationFields(calibration))
        EXPECT_EQ(field.dialog.page, DialogField::Page::Stand) << describe(field).toStdString();
    ChannelThreshold threshold;
    for (const SettingField &field : thresholdFields(threshold, 11))
        EXPECT_EQ(field.dialog.name, field.key);
}
