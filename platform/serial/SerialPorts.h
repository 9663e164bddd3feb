#pragma once
// The machine's serial ports, by name and device. The ports are the
// terminals of the kernel's tty class that have a device behind them (a
// UART slot the kernel reports as empty is left out), in the order of their
// kernel names, followed by the ports a program or test adds itself (a
// pseudo-terminal, say). A port's name is what the user sees and what the
// preferences store; its device is the file that is opened.

#include <filesystem>
#include <string>
#include <vector>

namespace plat {

struct SerialPortInfo {
  std::string name;                // readable, unique, at most 255 bytes
  std::filesystem::path device;    // e.g. /dev/ttyUSB0
};

// Every port, listed afresh at each call.
std::vector<SerialPortInfo> ListSerialPorts();
// Port `index` (from 1) of the list; false, with `port` emptied, past the last.
bool GetIndexedSerialPort(long index, SerialPortInfo* port);

// The folder of the tty class, /sys/class/tty when empty; a test points it
// at a tree of its own (an empty folder: no port of the machine).
void SetSerialClassFolder(const std::filesystem::path& folder);
// Adds a port after the machine's; a name already listed replaces that
// port's device.
void AddSerialPort(const std::string& name, const std::filesystem::path& device);
void ClearAddedSerialPorts();

}  // namespace plat
