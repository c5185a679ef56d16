#pragma once

#include <functional>
#include <string>
#include <vector>

// Says whether the port at this device path can be offered to the operator.
using ComPortCheck = std::function<bool(const std::string& path)>;

// True when the port opens now and nobody else holds it: the open must not fail (EBUSY is
// another program's TIOCEXCL) and an exclusive flock must be free. A ttyS must also report
// a UART through TIOCGSERIAL: the 8250 driver creates one for every possible line, with or
// without hardware behind it. The port is closed again at once.
bool CanOpenComPort(const std::string& path);

// The serial ports that can be opened, as device paths, ordered by kind and then by number
// ("/dev/ttyACM0", "/dev/ttyS2", "/dev/ttyS10", "/dev/ttyUSB0"). Candidates are the entries
// of sysClassTty with a device/driver link, which virtual consoles and ptys lack, and a node
// in devDir; canOpen decides on each of them.
std::vector<std::string> EnumerateComPorts(const std::string& sysClassTty = "/sys/class/tty",
                                           const std::string& devDir = "/dev",
                                           const ComPortCheck& canOpen = CanOpenComPort);
