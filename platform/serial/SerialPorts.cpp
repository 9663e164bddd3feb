#include "platform/serial/SerialPorts.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <string_view>
#include <system_error>

#include "platform/text/Utf8.h"

namespace plat {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxPortName = 255;
// How far up from a tty's device a USB adapter's product text may lie (the
// interface, then the device).
constexpr int kProductSearchDepth = 3;

std::mutex gSerialLock;
fs::path gClassFolder;
std::vector<SerialPortInfo> gAddedPorts;

std::string FirstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  if (in) std::getline(in, line);
  return line;
}

// Text from the device's own descriptors is shown in menus: control
// characters go, and the length stays within a name.
std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
  while (!out.empty() && out.back() == ' ') out.pop_back();
  while (!out.empty() && out.front() == ' ') out.erase(out.begin());
  return out;
}

// A built-in UART slot without a chip behind it reports type 0.
bool EmptyUartSlot(const fs::path& tty) {
  std::error_code ec;
  if (!fs::exists(tty / "type", ec)) return false;
  const std::string type = FirstLine(tty / "type");
  return !type.empty() && std::all_of(type.begin(), type.end(), [](char c) { return c == '0'; });
}

// "USB Serial (ttyUSB0)" for an adapter that names itself, else the
// kernel's name.
std::string ReadableName(const fs::path& tty, const std::string& kernelName) {
  std::error_code ec;
  fs::path at = fs::canonical(tty / "device", ec);
  for (int depth = 0; !ec && depth < kProductSearchDepth && !at.empty(); ++depth, at = at.parent_path()) {
    if (!fs::exists(at / "product", ec)) continue;
    const std::string product = Printable(FirstLine(at / "product"));
    if (product.empty()) break;
    const std::string suffix = " (" + kernelName + ")";
    return std::string(Utf8Cut(product, kMaxPortName - std::min(kMaxPortName, suffix.size()))) + suffix;
  }
  return std::string(Utf8Cut(kernelName, kMaxPortName));
}

std::vector<SerialPortInfo> MachinePorts(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path tty = it->path();
    std::error_code linkEc;
    // Virtual terminals and pseudo-terminals have no device behind them.
    if (!fs::exists(tty / "device", linkEc) || EmptyUartSlot(tty)) continue;
    names.push_back(tty.filename().string());
  }
  std::sort(names.begin(), names.end());
  std::vector<SerialPortInfo> ports;
  for (const std::string& name : names) ports.push_back({ReadableName(folder / name, name), fs::path("/dev") / name});
  return ports;
}

}  // namespace

std::vector<SerialPortInfo> ListSerialPorts() {
  std::lock_guard lock(gSerialLock);
  std::vector<SerialPortInfo> ports = MachinePorts(gClassFolder.empty() ? fs::path("/sys/class/tty") : gClassFolder);
  ports.insert(ports.end(), gAddedPorts.begin(), gAddedPorts.end());
  return ports;
}

bool GetIndexedSerialPort(long index, SerialPortInfo* port) {
  const std::vector<SerialPortInfo> ports = ListSerialPorts();
  if (index < 1 || std::size_t(index) > ports.size()) {
    *port = {};
    return false;
  }
  *port = ports[std::size_t(index - 1)];
  return true;
}

void SetSerialClassFolder(const fs::path& folder) {
  std::lock_guard lock(gSerialLock);
  gClassFolder = folder;
}

void AddSerialPort(const std::string& name, const fs::path& device) {
  std::lock_guard lock(gSerialLock);
  const std::string cut(Utf8Cut(name, kMaxPortName));
  for (SerialPortInfo& port : gAddedPorts)
    if (port.name == cut) {
      port.device = device;
      return;
    }
  gAddedPorts.push_back({cut, device});
}

void ClearAddedSerialPorts() {
  std::lock_guard lock(gSerialLock);
  gAddedPorts.clear();
}

}  // namespace plat
