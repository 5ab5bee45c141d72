/*
 * Maps each graph kind to a fixed, ordered list of label names and captions. The tables are
 * function-local statics, built on the first call and kept until the program ends, so the returned
 * reference stays valid and all callers share the same read-only vectors.
 */
#include "graphs/ReadoutLabels.h"

#include "core/ControlNames.h"

namespace korvane {

const std::vector<ReadoutLabel> &ReadoutLabels(GraphKind kind) {
    static const std::vector<ReadoutLabel> khx{{names::Graph_KHX_VLabel, "Voltage, V: "},
                                               {names::Graph_KHX_CLabel, "Current, A: "},
                                               {names::Graph_KHX_DLabel, "Delta V, %: "}};
    static const std::vector<ReadoutLabel> pfc{{names::Graph_PFC_PLabel, "PFC: "},
                                               {names::Graph_PFC_ELabel, "Efficiency, %: "}};
    static const std::vector<ReadoutLabel> fan{{names::Graph_FAN_F1Label, "FAN 1, RPM: "},
                                               {names::Graph_FAN_F2Label, "FAN 2, RPM: "},
                                               {names::Graph_FAN_TLabel, "Temp, °C: "}};
    static const std::vector<ReadoutLabel> noise{{names::Graph_Noise_NLabel, "Noise, mV: "}};
    static const std::vector<ReadoutLabel> stb{{names::STS_VLabel, "Voltage, V: "},
                                               {names::STS_CLabel, "Current, A: "},
                                               {names::STS_DLabel, "Delta V, %: "}};
    switch (kind) {
    case GraphKind::Khx:
        return khx;
    case GraphKind::Pfc:
        return pfc;
    case GraphKind::Fan:
        return fan;
    case GraphKind::Noise:
        return noise;
    // Stb leaves the switch and meets the return below it, so a value outside the enumerators also
    // gets the stb list instead of running off the end of the function.
    case GraphKind::Stb:
        break;
    }
    return stb;
}

} // namespace korvane
