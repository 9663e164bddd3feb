#pragma once
// The caller-identification monitor of a user: made for the serial port
// and the caller-ID device that the user's preferences name, with the
// notes of the memo an identified call leaves. It keeps what it was made
// for; reading the port comes with the caller identification itself.

#include <string>

#include "prefs/CUserPrefs.h"

// The command of the Window menu's caller-log item.
constexpr long kCmdShowCallerLog = 2037;

class CDialMonitor final : public CCallerMonitor {
 public:
  // For the port `callerIdSource`, the device `phoneText4` and the memo
  // text `phoneText6` of `prefs`.
  explicit CDialMonitor(CUserPrefs* prefs);
  ~CDialMonitor() override;
  CDialMonitor(const CDialMonitor&) = delete;
  CDialMonitor& operator=(const CDialMonitor&) = delete;

  const std::string& GetPortName() const { return portName; }
  const std::string& GetDeviceName() const { return deviceName; }
  const std::string& GetMemoText() const { return memoText; }

  // How many monitors exist in the program.
  static int LiveMonitors();

 private:
  std::string portName;
  std::string deviceName;
  std::string memoText;
};

// Adds the caller-log item (command 2037, menu texts 2030 entry 52) to the
// Window menu after its fifth item, once, when the current user has a
// monitor or a caller log that is not empty.
void CheckAddCallerMenuitem();
