#pragma once

class QTabWidget;

namespace korvane {

// Builds the seven pages of the settings dialog into SPC: every group, caption and control
// under the control's own objectName, with its key filter and length limit.
void buildSettingsPages(QTabWidget *spc);

} // namespace korvane
