/*
 * Walks ParameterRows, reading each parameter through its member pointer, so a row added there is
 * typed too.
 */
#include "support/ParameterBoxes.h"

#include "core/ControlNames.h"
#include "unit/ParameterTable.h"

namespace korvane::test {

void typeParameters(Controls &controls, const TestParameters &parameters) {
    for (const ParameterRow &row : ParameterRows)
        controls.setText(names::testEdit(row.box), QString::number(parameters.*row.parameter));
}

} // namespace korvane::test
