/*
 * Pushes the settings held in memory out to the main window: graphs, log, channel group colours,
 * then each channel's load slider and box. The settings and the PSU record must be loaded before
 * the call, since colours and slider ranges come from them.
 */
#include "operations/settings/ApplySettings.h"

#include "core/ControlNames.h"
#include "operations/graphs/RepaintGraphs.h"
#include "operations/link/StandLink.h"
#include "operations/measure/TransientControl.h"
#include "operations/settings/SettingsFile.h"

namespace korvane {

namespace {

// Which GUI colour each channel group takes: +3.3V, then +5V and +5Vstb, then the +12V rails.
int guiColourOfChannel(int channel) {
    return channel == 1 ? 0 : channel <= 3 ? 1 : 2;
}

} // namespace

void ApplySettings(Program &program) {
    ProgramState &state = program.state;
    Controls &c = program.controls;
    RepaintGraphs(program, true);
    if (state.settings.WriteLog) OpenLog(program);
    for (int n = 1; n <= ChannelCount; ++n)
        c.setBackground(names::channelGroup(n),
                        state.settings.GUIColor[static_cast<size_t>(guiColourOfChannel(n))]);
    for (int n = 1; n <= ChannelCount; ++n) {
        const int maximum = state.psu.maxCurrent(n);
        const QString bar = names::loadBar(n);
        c.setSliderMaximum(bar, maximum);
        // The slider runs backwards: with a maximum of 20 and a load of 5 it stands at 15.
        c.setSliderPosition(bar, maximum - state.loads[static_cast<size_t>(n - 1)]);
        c.setText(names::loadEdit(n), QString::number(state.loads[static_cast<size_t>(n - 1)]));
    }
    TransientChannelPicked(program);
    // Reads the limits from settings.ini again, replacing those in memory.
    LoadAutoTestSettings(program);
}

} // namespace korvane
