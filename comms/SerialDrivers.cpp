/*
 * Wraps the platform's serial calls, turning their error numbers into raised failures and
 * length-prefixed texts into the strings they take. A PortRef carries the descriptor together with
 * the attributes saved at opening, and the close needs both to restore the device. Opening and
 * configuring work on a local PortRef and hand it over only on success, so a failure leaves the
 * caller's port unchanged.
 */
#include "comms/SerialDrivers.h"

#include <string>

#include "framework/core/Failures.h"
#include "platform/serial/SerialLines.h"
#include "platform/serial/SerialPorts.h"
#include "platform/text/Utf8.h"

namespace {

[[noreturn]] void FailSystem(int err) { Failure(short(err), 0); }

}  // namespace

plat::SerialLineSettings SerialLineSettingsFor(const SerialSettings& settings) {
  plat::SerialLineSettings line;
  line.baud = settings.baud;
  line.dataBits = settings.dataBits;
  line.parity = settings.parity == 0 ? 0 : settings.parity == 1 ? 1 : 2;
  // The two directions number their choices differently: RTS is anything above 1, CTS exactly 1.
  // Input 1 and output 2 therefore both leave hardware flow control off.
  line.inputByRts = settings.inputFlow > 1;
  line.outputByCts = settings.outputFlow == 1;
  return line;
}

void NullPortRef(PortRef* port) { *port = PortRef{}; }

bool IsNullPortRef(const PortRef* port) { return port->fd < 0; }

void GetSerialDriverData(short index, unsigned char* name, unsigned char* device) {
  plat::SerialPortInfo port;
  plat::GetIndexedSerialPort(index, &port);
  if (name) plat::SetPString(name, port.name);
  if (device) plat::SetPString(device, port.device.string());
}

void TryOpenSerialDriver(const unsigned char* path, PortRef* port) {
  const std::string device(plat::PStringView(path));
  PortRef opened;
  if (const int err = plat::OpenSerialLine(device.c_str(), &opened.fd, &opened.saved)) FailSystem(err);
  *port = opened;
}

void ConfigureSerialPort(const unsigned char* path, PortRef* port, const SerialSettings* settings) {
  PortRef opened;
  TryOpenSerialDriver(path, &opened);
  if (const int err = plat::ConfigureSerialLine(opened.fd, opened.saved, SerialLineSettingsFor(*settings))) {
    // The port is closed before the failure is raised, since the caller never receives this
    // descriptor. The close's own result is dropped in favour of the configuration error.
    plat::CloseSerialLine(opened.fd, opened.saved);
    FailSystem(err);
  }
  *port = opened;
}

void ReadSerialData(const PortRef& port, char* buffer, unsigned long max, unsigned long* count) {
  std::size_t got = 0;
  *count = 0;
  if (const int err = plat::ReadSerialLine(port.fd, buffer, max, &got)) FailSystem(err);
  *count = got;
}

long WriteSerialData(const PortRef& port, const char* bytes, unsigned long count) {
  std::size_t written = 0;
  if (const int err = plat::WriteSerialLine(port.fd, bytes, count, &written)) FailSystem(err);
  // This can be less than count, so the caller has to offer the rest again.
  return long(written);
}

void TryCloseSerialDriver(const PortRef& port) {
  if (const int err = plat::CloseSerialLine(port.fd, port.saved)) FailSystem(err);
}
