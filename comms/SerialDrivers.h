#pragma once
// The serial layer: the machine's serial and modem ports by position, and a
// port opened by its device with line settings, read and written without
// blocking and closed with the device's earlier settings put back. Every
// error raises a failure with the system's error number.

#include <termios.h>

#include <cstdint>

// The line settings a port is opened with.
struct SerialSettings {
  std::int32_t baud = 19200;    // 110 … 57600; any other speed gives 19200
  std::uint8_t parity = 0;      // 0 none, 1 even, any other value odd
  std::uint8_t dataBits = 8;    // 5, 6, 7; any other value gives 8
  std::uint8_t stopBits = 0;    // kept for the device records; one stop bit is used
  std::uint8_t inputFlow = 0;   // 0 none, 1 by DTR, any other value by RTS
  std::uint8_t outputFlow = 0;  // 0 none, 1 by CTS, any other value by DSR
};

// An open port: its descriptor and the attributes it had before.
struct PortRef {
  int fd = -1;  // -1: no port (0 is a descriptor like any other)
  termios saved{};
};

void NullPortRef(PortRef* port);
bool IsNullPortRef(const PortRef* port);

// Port `index` (from 1) of the machine's serial and modem ports: its name
// into `name` and its device file into `device` (length-prefixed texts of
// at most 255 bytes; `device` may be null). Past the last port both are
// empty. The name is what the preferences store and what a port is opened
// by again.
void GetSerialDriverData(short index, unsigned char* name, unsigned char* device);

namespace plat {
struct SerialLineSettings;
}
// The line `settings` ask for, as the platform applies it.
plat::SerialLineSettings SerialLineSettingsFor(const SerialSettings& settings);

// Opens the device `path` (length-prefixed) for sole use and saves its
// attributes into `port`; nothing stays open on a failure.
void TryOpenSerialDriver(const unsigned char* path, PortRef* port);
// Opens `path` and configures it raw with `settings`. Linux terminals have
// no DTR or DSR flow control: asking for those leaves that direction
// without hardware flow control.
void ConfigureSerialPort(const unsigned char* path, PortRef* port, const SerialSettings* settings);
// What is waiting, at most `max` bytes, into `buffer`; 0 when nothing is.
void ReadSerialData(const PortRef& port, char* buffer, unsigned long max, unsigned long* count);
// One write; answers the count written (0 when the port takes nothing now).
long WriteSerialData(const PortRef& port, const char* bytes, unsigned long count);
// Waits at most two seconds for the output to leave, puts the saved
// attributes back and closes the device, which is closed whatever the
// drain or the restore answered; their error is raised after.
void TryCloseSerialDriver(const PortRef& port);
