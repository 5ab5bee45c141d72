/*
 * Moves transient settings between the edit controls and the record of the channel picked in
 * ChannelList. Picking a channel fills the controls from its record, and applying writes them
 * back. Both find the record through pickedRecord and do nothing when it returns null.
 */
#include "measure/TransientControl.h"

#include "core/Numbers.h"

namespace korvane {

namespace {
// The picked record, or none when no channel is selected.
TransientChannel *pickedRecord(Program &program) {
    const int i = program.controls.currentIndex(QStringLiteral("ChannelList"));
    if (i < 0 || i >= ChannelCount) return nullptr;
    // Points into program.state, so a write through it changes the stored record directly.
    return &program.state.transient[static_cast<size_t>(i)];
}
} // namespace

void TransientChannelPicked(Program &program) {
    const TransientChannel *record = pickedRecord(program);
    if (!record) return;
    Controls &c = program.controls;
    c.setText(QStringLiteral("TRCEdit"), QString::number(record->Current));
    c.setText(QStringLiteral("TRIEdit"), QString::number(record->Interval));
    c.setChecked(QStringLiteral("cbTREnable"), record->Enabled);
}

void ApplyTransient(Program &program) {
    TransientChannel *record = pickedRecord(program);
    if (!record) return;
    Controls &c = program.controls;
    const QString current = c.text(QStringLiteral("TRCEdit"));
    // An empty box leaves the stored value as it was.
    if (!current.isEmpty()) record->Current = static_cast<uint8_t>(toInt32(current));
    const QString interval = c.text(QStringLiteral("TRIEdit"));
    if (!interval.isEmpty()) record->Interval = static_cast<uint16_t>(toInt32(interval));
    record->Enabled = c.isChecked(QStringLiteral("cbTREnable"));
}

} // namespace korvane
