#pragma once
#include "program/Program.h"

namespace korvane {

// ChannelList changed: TRCEdit, TRIEdit and cbTREnable show the picked channel's record.
void TransientChannelPicked(Program &program);
// bApplyTR: the shown values into the picked channel's record; an empty box keeps its field.
void ApplyTransient(Program &program);

} // namespace korvane
