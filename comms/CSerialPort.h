#pragma once
// A serial port opened by its name, as the user picked it: a receive
// buffer the caller consumes, a deadline for the answer to the last
// command, and an exchange log whose lines begin "I: ", "E: ", "S: " or
// "R: ". Reads never block: callers poll GotResponse.

#include <cstdint>
#include <string>

#include "comms/SerialDrivers.h"
#include "framework/core/CObject.h"
#include "framework/core/CString.h"
#include "platform/types.h"

// Failures and messages of the serial ports.
constexpr short kErrPortNotFound = 27;    // with STR# 2001/27
constexpr short kDialTexts = 2302;
constexpr short kDialNoAnswer = 7;        // STR# 2302/7
// How long an answer to a command may take.
constexpr std::uint32_t kResponseTicks = 1200;
// The most one look at the port reads.
constexpr unsigned long kReadChunk = 256;

class CSerialPort : public CObject {
 public:
  CSerialPort() = default;
  ~CSerialPort() override;
  CSerialPort(const CSerialPort&) = delete;
  CSerialPort& operator=(const CSerialPort&) = delete;

  // Finds the port whose name equals `name`, case ignored, and opens its
  // device with `settings`; failure 27 when no port has the name.
  void InitSerialPort(const char* name, const SerialSettings* settings);
  // Writes every byte, waiting for the port at most until the answer's
  // deadline (then the system's time-out error), logs them after "S: " and
  // sets the deadline 1,200 ticks on.
  virtual void SendCommand(const char* bytes, long count);
  // Reads what is waiting into the buffer: true when something came. With
  // `checkDeadline`, nothing after the deadline shows alert 2302/7 and
  // cancels silently.
  virtual bool GotResponse(bool checkDeadline);
  // A command is written whole before SendCommand returns.
  bool HasSent() const { return true; }

  const std::string& GetBufferHandle() const { return buffer; }
  CString GetBufferString() const { return CString(buffer.data(), long(buffer.size())); }
  void ShiftBufferForward(long count);
  void DoEmptyBuffer() { buffer.clear(); }

  virtual bool PortOpen() const { return !IsNullPortRef(&port); }
  void CloseSerialPort();
  bool TimedOut() const { return timedOut; }
  std::uint32_t ResponseDeadline() const { return responseDeadline; }

  void SetLogging(bool on) { logging = on; }
  const CString& GetLog() const { return log; }
  // The prefix, then the text (made valid UTF-8) when there is one, then a
  // CR unless the text ends a line; whether logging is on or not.
  void AppendLog(const char* prefix, const char* text);
  void AppendLog(const char* prefix, const char* text, long length);

  static void TryOpenDriver(const unsigned char* path, PortRef* port) { TryOpenSerialDriver(path, port); }
  static void TryCloseDriver(const PortRef& port) { TryCloseSerialDriver(port); }

 protected:
  // What came in, for a port that is not a device.
  void Received(const char* bytes, long count) { buffer.append(bytes, std::size_t(count)); }

 private:
  std::string buffer;
  PortRef port;
  std::uint32_t responseDeadline = 0;
  bool timedOut = false;
  CString log;
  bool logging = false;
};
