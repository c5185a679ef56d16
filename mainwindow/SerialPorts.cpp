/*
 * Lists the serial ports that can be offered now. EnumerateComPorts gathers names from the sysfs
 * directory, sorts them and then tries each device path with the given check, so the result keeps
 * the sorted order. CanOpenComPort is that check by default and leaves the port closed again.
 */
#include "mainwindow/SerialPorts.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// "ttyUSB12" sorts as ("ttyUSB", "12"); a name without trailing digits has an empty number.
struct PortKey {
  std::string_view prefix;
  std::string_view number;  // without leading zeros, so length orders first
};

PortKey KeyOf(std::string_view name) {
  size_t end = name.size();
  while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9') --end;
  // A number made of zeros keeps one digit: ttyS0 has the number 0, and ttyS007 has 7.
  std::string_view digits = name.substr(end);
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  return {name.substr(0, end), digits};
}

// Compares device names numerically within a kind, whatever the number's size.
bool PortNameLess(std::string_view a, std::string_view b) {
  const PortKey ka = KeyOf(a), kb = KeyOf(b);
  if (ka.prefix != kb.prefix) return ka.prefix < kb.prefix;
  // Without leading zeros the shorter number is the smaller, so 2 sorts before 10 with no
  // conversion that could overflow.
  if (ka.number.size() != kb.number.size()) return ka.number.size() < kb.number.size();
  if (ka.number != kb.number) return ka.number < kb.number;
  // ttyS1 and ttyS01 give equal keys; the full names then settle the order.
  return a < b;
}

}  // namespace

bool CanOpenComPort(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the port from
  // becoming the controlling terminal.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool usable = flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (usable && fs::path(path).filename().string().starts_with("ttyS")) {
    serial_struct info{};
    usable = ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
  }
  ::close(fd);  // also drops the flock
  return usable;
}

std::vector<std::string> EnumerateComPorts(const std::string& sysClassTty,
                                           const std::string& devDir, const ComPortCheck& canOpen) {
  std::vector<std::string> names;
  std::error_code ec;
  // A directory that cannot be read ends the loop without throwing; names found so far are kept.
  for (fs::directory_iterator it(sysClassTty, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code probe;
    if (!fs::exists(it->path() / "device" / "driver", probe)) continue;
    const std::string name = it->path().filename().string();
    if (!fs::exists(fs::path(devDir) / name, probe)) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end(), PortNameLess);

  std::vector<std::string> ports;
  for (const auto& name : names) {
    std::string path = (fs::path(devDir) / name).string();
    if (canOpen(path)) ports.push_back(std::move(path));
  }
  return ports;
}
