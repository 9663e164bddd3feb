#pragma once
// The caller-identification monitor of a user: listens on the serial port
// the preferences name, with the caller-ID device they name, cuts each
// caller's number (and name) out of what the modem sends, looks the number
// up among the contacts and logs the call. It is an idle chore of the
// application while it exists.

#include <memory>
#include <string>

#include "comms/CSerialPort.h"
#include "comms/CallerIdDevices.h"
#include "framework/app/CChore.h"
#include "prefs/CUserPrefs.h"

// The command of the Window menu's caller-log item.
constexpr long kCmdShowCallerLog = 2037;

// Failures and messages of the monitor.
constexpr short kErrModemNoOk = 63;
constexpr short kModemNoOkMessage = 68;  // STR# 2001
constexpr short kMonitorStoppedText = 73;  // STR# 2002
constexpr short kErrNoSuchDevice = -43;

// Timing of the monitor, in ticks.
constexpr unsigned kInitLookOnlyTicks = 120;
constexpr unsigned kPollTicks = 10;
constexpr unsigned kNumberWaitTicks = 120;
// What the monitor holds at most, and keeps of too much.
constexpr std::size_t kMaxHeldBytes = 1000;
constexpr std::size_t kKeptBytes = 50;

class CDialMonitor : public CCallerMonitor, public CChore {
 public:
  // For the port `callerIdSource`, the device `phoneText4` and the memo
  // text `phoneText6` of `prefs`. A device no definition has, a port that
  // cannot be opened and a modem that does not answer its start show alert
  // 2002/73 with the error once and leave the monitor stopped.
  explicit CDialMonitor(CUserPrefs* prefs);
  // On a port already open (a test's); a failure of the modem's start is
  // raised.
  CDialMonitor(const CallerIdDevice& device, std::unique_ptr<CSerialPort> port, const std::string& memoText);
  ~CDialMonitor() override;
  CDialMonitor(const CDialMonitor&) = delete;
  CDialMonitor& operator=(const CDialMonitor&) = delete;

  const std::string& GetPortName() const { return portName; }
  const std::string& GetDeviceName() const { return deviceName; }
  const std::string& GetMemoText() const { return memoText; }

  // One poll; at most every 10 ticks.
  void Perform(long* sleep) override;
  void DoInitCommand(const std::string& command, bool waitForOk);

  bool Stopped() const { return stopped; }
  // A dialler on the same port stops the monitor while it borrows it.
  void SetStopped(bool on) { stopped = on; }
  CSerialPort* GetSerialPort() const { return port.get(); }

  // How many monitors exist in the program.
  static int LiveMonitors();

 protected:
  // One number taken from the line, with the caller's name when one came.
  virtual void FindNumber(const std::string& number, const std::string& name);

 private:
  void IDialMonitor(const CallerIdDevice& device);
  void TakeNumbers();
  // Where the number that follows the marker at `position` ends, and where
  // it starts; -1 while its end has not come.
  long NumberEnd(long position, long* start) const;
  void Acknowledge();
  void StopWithError(short code, long message);

  std::string portName, deviceName, memoText;
  std::string withheldMarker, unavailableMarker, nameMarker, nameEnd, numberMarker, numberEnd, acknowledge;
  long numberOffset = 0;
  long fixedLength = 0;
  bool lengthPrefixed = false;
  long periodicInterval = 0;
  std::string periodicCommand;
  std::unique_ptr<CSerialPort> port;
  std::uint32_t lastPoll = 0;
  long lastPeriodicSend = -1;
  bool stopped = false;
  bool chore = false;
};

// Adds the caller-log item (command 2037, menu texts 2030 entry 52) to the
// Window menu after its fifth item, once, when the current user has a
// monitor or a caller log that is not empty.
void CheckAddCallerMenuitem();
