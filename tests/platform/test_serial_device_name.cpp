/*
 * Checks how a serial device name comes from a port number and an optional device text. A device
 * text that is not blank wins over the number and is used with its outer spaces removed.
 */
#include "platform/SerialPort.h"

#include <gtest/gtest.h>

using namespace korvane;

namespace {

struct DeviceCase {
    int port;
    const char *device; // the Device key
    // Passed in instead of taken from the platform, so one machine can test both forms.
    PortNaming naming;
    const char *expected;
};

void PrintTo(const DeviceCase &c, std::ostream *os) {
    *os << (c.naming == PortNaming::Windows ? "windows_" : "posix_") << c.port << "_" << c.device;
}

class SerialDeviceName : public ::testing::TestWithParam<DeviceCase> {};

// Posix names count from 0, so port 3 is ttyS2, while Windows keeps the number. A device of spaces
// alone counts as empty and falls back to the port, and a given COM7 stays without the prefix.
TEST_P(SerialDeviceName, FromPortNumberOrDevice) {
    const DeviceCase &c = GetParam();
    EXPECT_EQ(serialDeviceName(c.port, QString::fromLatin1(c.device), c.naming), QLatin1String(c.expected));
}

// COM10 and above open only through the device namespace, so every number takes that form.
INSTANTIATE_TEST_SUITE_P(Table, SerialDeviceName,
                         ::testing::Values(DeviceCase{1, "", PortNaming::Posix, "/dev/ttyS0"},
                                           DeviceCase{3, "", PortNaming::Posix, "/dev/ttyS2"},
                                           DeviceCase{1, "", PortNaming::Windows, "\\\\.\\COM1"},
                                           DeviceCase{12, "", PortNaming::Windows, "\\\\.\\COM12"},
                                           DeviceCase{3, " /dev/ttyUSB0 ", PortNaming::Posix, "/dev/ttyUSB0"},
                                           DeviceCase{3, "COM7", PortNaming::Windows, "COM7"},
                                           DeviceCase{3, "   ", PortNaming::Windows, "\\\\.\\COM3"}),
                         test::RowName());

} // namespace
