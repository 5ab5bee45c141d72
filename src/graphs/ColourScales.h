#pragma once

namespace korvane {

// Colour number 1..13 for a voltage deviation in percent (positive above nominal).
int DeviationColourIndex(double deviation);

// Colour number 20..28 for a noise level in millivolts, in 25 mV bands.
int NoiseColourIndex(double millivolts);

} // namespace korvane
