#include "comms/CSerialPort.h"

#include <cerrno>
#include <cstring>

#include "framework/core/Failures.h"
#include "platform/clock/Ticks.h"
#include "platform/serial/SerialLines.h"
#include "platform/text/Utf8.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/text/Collation.h"

namespace {

// How long one wait for room on the port lasts before the deadline is
// looked at again.
constexpr int kWritableWaitMs = 50;
// On a manual clock only the peer's real time passes between looks.
constexpr int kWritableWaitManualMs = 1;
constexpr std::uint32_t kWritableWaitTicks = 3;

bool EndsLine(const char* text, long length) {
  return length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n');
}

}  // namespace

CSerialPort::~CSerialPort() {
  if (!PortOpen()) return;
  try {
    CloseSerialPort();
  } catch (const CException&) {
    // The device is closed whatever its close answered.
  }
}

void CSerialPort::InitSerialPort(const char* name, const SerialSettings* settings) {
  AppendLog("I: ", "Opening port");
  AppendLog("I: ", name);
  const std::u32string wanted = CollationCharacters(name, true);
  unsigned char found[256] = {};
  unsigned char device[256] = {};
  for (short index = 1;; ++index) {
    GetSerialDriverData(index, found, device);
    if (found[0] == 0) {
      AppendLog("E: ", "Port not found");
      Failure(kErrPortNotFound, SpecifyMsg(kDataErrorList, kErrPortNotFound));
    }
    if (CollationCharacters(plat::PStringView(found), true) == wanted) break;
  }
  if (PortOpen()) CloseSerialPort();
  ConfigureSerialPort(device, &port, settings);
}

void CSerialPort::SendCommand(const char* bytes, long count) {
  if (logging) AppendLog("S: ", bytes, count);
  responseDeadline = plat::TickCount() + kResponseTicks;
  long sent = 0;
  while (sent < count) {
    sent += WriteSerialData(port, bytes + sent, static_cast<unsigned long>(count - sent));
    if (sent >= count) break;
    // A port held back by flow control takes nothing for a while; a
    // command counts as sent only once all of it is out.
    if (plat::TickCount() >= responseDeadline) Failure(ETIMEDOUT, 0);
    if (!plat::WaitSerialWritable(port.fd, plat::ManualClock() ? kWritableWaitManualMs : kWritableWaitMs)) plat::Delay(kWritableWaitTicks);
  }
}

bool CSerialPort::GotResponse(bool checkDeadline) {
  char chunk[kReadChunk];
  unsigned long count = 0;
  ReadSerialData(port, chunk, sizeof chunk, &count);
  if (count > 0) {
    if (logging) AppendLog("R: ", chunk, long(count));
    buffer.append(chunk, count);
    return true;
  }
  if (checkDeadline && plat::TickCount() > responseDeadline) {
    timedOut = true;
    AlertDialogString(kDialTexts, kDialNoAnswer);
    Failure(kFailCancelled, 0);
  }
  return false;
}

void CSerialPort::ShiftBufferForward(long count) {
  if (count <= 0) return;
  buffer.erase(0, std::min(buffer.size(), std::size_t(count)));
}

void CSerialPort::CloseSerialPort() {
  if (!PortOpen()) return;
  const PortRef closing = port;
  NullPortRef(&port);
  TryCloseSerialDriver(closing);
}

void CSerialPort::AppendLog(const char* prefix, const char* text) {
  AppendLog(prefix, text, text ? long(std::strlen(text)) : 0);
}

void CSerialPort::AppendLog(const char* prefix, const char* text, long length) {
  log.CatStr(prefix);
  if (text && length > 0) {
    const std::string shown = plat::Utf8OrLatin1(std::string_view(text, std::size_t(length)));
    log.CatStr(shown.data(), long(shown.size()));
  }
  if (!text || !EndsLine(text, length)) log.CatStr("\r");
}
