#include "graphs/ColourScales.h"

#include <array>
#include <cmath>

namespace korvane {

int DeviationColourIndex(double deviation) {
    // Lower bounds of |d| for the bands 1/13, 2/12, ... 5/9; each band starts just above its bound.
    static constexpr std::array<double, 5> above{4.99, 3.99, 2.99, 1.99, 0.99};
    const double magnitude = std::fabs(deviation);
    int band = 6; // 0.1 up to 0.99
    for (int k = 0; k < static_cast<int>(above.size()); ++k) {
        if (magnitude > above[static_cast<size_t>(k)]) {
            band = k + 1;
            break;
        }
    }
    if (band == 6 && !(magnitude >= 0.1)) return 7;
    return deviation < 0 ? band : 14 - band;
}

int NoiseColourIndex(double millivolts) {
    for (int k = 1; k <= 8; ++k)
        if (millivolts <= 25.0 * k) return 19 + k;
    return 28;
}

} // namespace korvane
