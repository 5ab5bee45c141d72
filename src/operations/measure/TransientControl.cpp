/*
 * Moves one channel's transient settings between the program state and three controls: picking a
 * channel fills the controls, applying stores them back. Both go through pickedRecord(), so
 * neither does anything while no channel is selected.
 */
#include "operations/measure/TransientControl.h"

#include "core/ControlNames.h"
#include "core/Numbers.h"

namespace korvane {

namespace {
// The picked record, or none when no channel is selected.
TransientChannel *pickedRecord(Program &program) {
    // The list's index is also the index into the transient array. Both ends are checked before
    // the cast, which would turn a negative index into a huge size_t.
    const int i = program.controls.currentIndex(names::ChannelList);
    if (i < 0 || i >= ChannelCount) return nullptr;
    return &program.state.transient[static_cast<size_t>(i)];
}
} // namespace

void TransientChannelPicked(Program &program) {
    const TransientChannel *record = pickedRecord(program);
    if (!record) return;
    Controls &c = program.controls;
    c.setText(names::TRCEdit, QString::number(record->Current));
    c.setText(names::TRIEdit, QString::number(record->Interval));
    c.setChecked(names::cbTREnable, record->Enabled);
}

void ApplyTransient(Program &program) {
    TransientChannel *record = pickedRecord(program);
    if (!record) return;
    Controls &c = program.controls;
    const QString current = c.text(names::TRCEdit);
    if (!current.isEmpty()) record->Current = static_cast<uint8_t>(toInt32(current));
    const QString interval = c.text(names::TRIEdit);
    if (!interval.isEmpty()) record->Interval = static_cast<uint16_t>(toInt32(interval));
    record->Enabled = c.isChecked(names::cbTREnable);
}

} // namespace korvane
