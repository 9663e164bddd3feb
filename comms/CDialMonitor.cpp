/*
 * Listens to a modem on a serial port and turns its caller reports into lookups or caller log
 * entries. Construction sends the device's start command and registers the monitor as an idle
 * chore; from then on Perform polls the port, and TakeNumbers cuts numbers out of its buffer and
 * hands them to FindNumber. The stopped flag gates Perform: it is set after a failure and, for a
 * while, during a lookup. CheckAddCallerMenuitem separately adds the log's menu command.
 */
#include "comms/CDialMonitor.h"

#include <algorithm>
#include <atomic>

#include "comms/CallerIdText.h"
#include "comms/CallerLog.h"
#include "framework/app/CApplication.h"
#include "framework/core/Failures.h"
#include "framework/menus/CBartender.h"
#include "platform/clock/Ticks.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/menus/CWindowMenu.h"
#include "util/text/ErrorText.h"

namespace {

std::atomic<int> gLiveMonitors{0};

constexpr short kMenuTexts = 2030;
constexpr short kCallerLogText = 52;
// The caller log's item follows the Window menu's fixed window commands.
constexpr short kCallerLogAfterItem = 5;
// Fewer digits than this are no number to look up.
constexpr long kShortNumberDigits = 5;

bool ContainsIgnoringCase(std::string text, std::string part) {
  // An empty part would be found at position 0 of any text; without this test a device with no
  // withheld marker would have its calls logged as withheld.
  if (part.empty()) return false;
  auto lower = [](std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
  };
  return lower(std::move(text)).find(lower(std::move(part))) != std::string::npos;
}

void ShowStopped(short code, long message) {
  std::string text = plat::IndString(kGeneralAlertsList, kMonitorStoppedText);
  FillStringWithError(&text, code, message);
  Str255 shown;
  plat::SetPString(shown, text);
  AlertDialog(shown);
}

}  // namespace

CDialMonitor::CDialMonitor(CUserPrefs* prefs) {
  ++gLiveMonitors;
  if (prefs) {
    const UserPrefsData& fields = prefs->Fields();
    portName = StdString(fields.callerIdSource);
    deviceName = StdString(fields.phoneText4);
    memoText = StdString(fields.phoneText6);
  }
  CallerIdDevice device;
  if (!FindCallerIdDevice(deviceName, &device)) {
    StopWithError(kErrNoSuchDevice, 0);
    return;
  }
  // A port that cannot be opened, or a modem that does not start, is
  // reported and leaves the monitor stopped: its makers (start-up, the
  // telephone page) go on without it.
  try {
    port = std::make_unique<CSerialPort>();
    port->InitSerialPort(portName.c_str(), &device.settings);
    IDialMonitor(device);
  } catch (const CException& failure) {
    port.reset();
    StopWithError(failure.Code(), failure.message);
  }
}

CDialMonitor::CDialMonitor(const CallerIdDevice& device, std::unique_ptr<CSerialPort> given,
                           const std::string& memo)
    : deviceName(device.name), memoText(memo), port(std::move(given)) {
  ++gLiveMonitors;
  try {
    IDialMonitor(device);
  } catch (...) {
    // A constructor that throws gets no destructor call, so the count is taken back here. The
    // failure itself is left to the caller, unlike in the other constructor.
    --gLiveMonitors;
    throw;
  }
}

CDialMonitor::~CDialMonitor() {
  // The chore is withdrawn before the port goes, so that no idle call reaches a half-destroyed
  // monitor.
  if (chore && gApplication) gApplication->CancelIdleChore(this);
  port.reset();
  --gLiveMonitors;
}

int CDialMonitor::LiveMonitors() { return gLiveMonitors; }

void CDialMonitor::IDialMonitor(const CallerIdDevice& device) {
  withheldMarker = ConvertPortStringPtr(device.withheldMarker);
  unavailableMarker = ConvertPortStringPtr(device.unavailableMarker);
  nameMarker = ConvertPortStringPtr(device.nameMarker);
  nameEnd = ConvertPortStringPtr(device.nameEnd);
  numberMarker = ConvertPortStringPtr(device.numberMarker);
  numberEnd = ConvertPortStringPtr(device.numberEnd);
  acknowledge = ConvertPortStringPtr(device.acknowledge);
  numberOffset = device.numberOffset;
  fixedLength = device.fixedLength;
  lengthPrefixed = device.lengthPrefixed;
  periodicInterval = device.periodicInterval;
  if (periodicInterval != 0) {
    periodicCommand = ConvertPortStringPtr(device.periodicCommand);
    lastPeriodicSend = 0;
  }
  const std::string init = ConvertPortStringPtr(device.initCommand);
  if (!init.empty()) DoInitCommand(init, device.waitForOk);
  if (gApplication) {
    gApplication->AssignIdleChore(this);
    chore = true;
  }
}

void CDialMonitor::DoInitCommand(const std::string& command, bool waitForOk) {
  // Old bytes go first, or an OK left from earlier would pass for the answer to this command.
  if (waitForOk) port->DoEmptyBuffer();
  port->SendCommand(command.data(), long(command.size()));
  if (!waitForOk) return;
  const std::uint32_t start = plat::TickCount();
  bool ok = false, error = false;
  for (;;) {
    // For the first kInitLookOnlyTicks the loop looks about once a tick; after that it goes on
    // only as long as GotResponse(true) reports something.
    const bool lookOnly = plat::TickCount() - start < kInitLookOnlyTicks;
    if (!lookOnly && !port->GotResponse(true)) break;
    const std::string& held = port->GetBufferHandle();
    // Leading zero bytes are skipped. If nothing else is held, find_first_not_of gives npos, and
    // min turns that into the size so that substr yields an empty string instead of throwing.
    const std::size_t first = std::min(held.size(), held.find_first_not_of('\0'));
    const std::string seen = held.substr(first);
    ok = ContainsIgnoringCase(seen, "OK");
    error = ContainsIgnoringCase(seen, "ERROR");
    if (ok || error) break;
    if (lookOnly) {
      port->GotResponse(false);
      plat::Delay(1);
    }
  }
  if (!ok || error) Failure(kErrModemNoOk, SpecifyMsg(kDataErrorList, kModemNoOkMessage));
}

void CDialMonitor::Perform(long* sleep) {
  if (stopped || !port) return;
  try {
    const std::uint32_t now = plat::TickCount();
    // An interval of 30 means more than 1800 ticks between sends. While lastPeriodicSend is 0
    // nothing has been sent yet, so HasSent is not asked; later sends need it.
    if (!periodicCommand.empty() && long(now) > lastPeriodicSend + periodicInterval * 60 &&
        (lastPeriodicSend == 0 || port->HasSent())) {
      lastPeriodicSend = long(now);
      port->SendCommand(periodicCommand.data(), long(periodicCommand.size()));
    }
    if (!port->PortOpen() || now - lastPoll <= kPollTicks) return;
    if (!port->GotResponse(false)) {
      lastPoll = plat::TickCount();
      return;
    }
    Acknowledge();
    TakeNumbers();
    const std::string& held = port->GetBufferHandle();
    // Trimmed after TakeNumbers, so the dropped front has had its chance to be read; the newest
    // kKeptBytes stay in case a report is still arriving.
    if (held.size() > kMaxHeldBytes) port->ShiftBufferForward(long(held.size() - kKeptBytes));
    lastPoll = plat::TickCount();
  } catch (const CException& failure) {
    StopWithError(failure.Code(), failure.message);
  }
  if (sleep && *sleep > long(kPollTicks)) *sleep = long(kPollTicks);
}

void CDialMonitor::Acknowledge() {
  if (!acknowledge.empty()) port->SendCommand(acknowledge.data(), long(acknowledge.size()));
}

void CDialMonitor::StopWithError(short code, long message) {
  // Set before the alert, so an idle call while it is open finds the monitor stopped.
  stopped = true;
  ShowStopped(code, message);
}

// Gives the index just past the number, or -1 while too little has come or no end is found. With
// position 10, a five-byte marker and offset 0, the number starts at 15, and a fixed length of 10
// ends it at 25 once 25 bytes are held.
long CDialMonitor::NumberEnd(long position, long* start) const {
  const std::string& held = port->GetBufferHandle();
  const long length = long(held.size());
  *start = position + long(numberMarker.size()) + numberOffset;
  if (*start < 0 || *start > length) return -1;
  if (lengthPrefixed) {
    // A length of 1 is skipped with the two bytes after it; every step is
    // checked against what came, so a garbled line never reads past it.
    for (;;) {
      if (*start < 1 || length - *start < 5) return -1;
      // The length byte sits just before the number. With start 8 and a 10 in byte 7, the end is
      // 18; a 1 there moves start to 11, and byte 10 is read next.
      const unsigned char count = static_cast<unsigned char>(held[std::size_t(*start - 1)]);
      if (count != 1) return *start + count <= length ? *start + count : -1;
      *start += 3;
    }
  }
  if (fixedLength > 0) return *start + fixedLength <= length ? *start + fixedLength : -1;
  if (!numberEnd.empty()) return StringContainsWhere(held, position + numberOffset, numberEnd);
  return length;
}

void CDialMonitor::TakeNumbers() {
  auto findMarker = [this] {
    // Without a number marker, whatever is held is taken as a report from its first byte.
    return numberMarker.empty() ? 0L : StringContainsWhere(port->GetBufferHandle(), 0, numberMarker);
  };
  for (long position = findMarker(); position >= 0; position = findMarker()) {
    std::string name;
    long nameUsedTo = 0;
    if (!nameMarker.empty() && !nameEnd.empty()) {
      const long at = StringContainsWhere(port->GetBufferHandle(), 0, nameMarker);
      const long end = at < 0 ? -1 : StringContainsWhere(port->GetBufferHandle(), at + long(nameMarker.size()), nameEnd);
      if (end >= 0) {
        name = ExtractStringPart(port->GetBufferHandle(), at + long(nameMarker.size()), end);
        nameUsedTo = end + long(nameEnd.size());
      }
    }
    // The rest of the line may still be on its way: wait while bytes keep
    // coming, but never longer than 120 ticks after the last of them nor
    // beyond what the monitor holds at most.
    long start = 0;
    long end = NumberEnd(position, &start);
    std::uint32_t lastBytes = plat::TickCount();
    while ((end < 0 || end <= position + numberOffset + 1) &&
           plat::TickCount() - lastBytes < kNumberWaitTicks && port->GetBufferHandle().size() < kMaxHeldBytes) {
      plat::Delay(1);
      if (port->GotResponse(false)) {
        lastBytes = plat::TickCount();
        Acknowledge();
      }
      end = NumberEnd(position, &start);
    }
    // The marker stays in the buffer, so a later poll can try this report again once more bytes
    // have come.
    if (end < 0 || end <= start) break;
    const std::string number = ExtractStringPart(port->GetBufferHandle(), start, end);
    long usedTo = end;
    // An end text right after the number is used up with it: a number ending at 40 with a two-byte
    // end text clears 42 bytes, or more if the name reaches further.
    if (!numberEnd.empty() && port->GetBufferHandle().compare(std::size_t(end), numberEnd.size(), numberEnd) == 0)
      usedTo += long(numberEnd.size());
    // The name goes with its number, so the next caller is not given it.
    port->ShiftBufferForward(std::max(usedTo, nameUsedTo));
    FindNumber(number, name);
    // Needed when there is no number marker, since findMarker then answers 0 even for an empty
    // buffer.
    if (port->GetBufferHandle().empty()) break;
  }
}

void CDialMonitor::FindNumber(const std::string& number, const std::string& name) {
  // Doubles as a busy mark: a Perform call that comes in during the lookup returns at once. If
  // LookUpCaller throws, the mark stays set and Perform's handler reports the failure.
  stopped = true;
  // Punctuation does not count: 12-34 has four digits and is logged as short, while 555-12 has
  // five and is looked up.
  const long digits = long(std::count_if(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }));
  CallerCall call;
  call.number = number;
  if (ContainsIgnoringCase(number, withheldMarker)) {
    call.kind = kCallWithheld;
  } else if (ContainsIgnoringCase(number, unavailableMarker)) {
    call.kind = kCallUnavailable;
  } else if (digits < kShortNumberDigits) {
    call.kind = kCallShort;
  } else {
    LookUpCaller(number, name, memoText);
    stopped = false;
    return;
  }
  try {
    AddCallerLog(call);
  } catch (const CException& failure) {
    // A failure to log the call is reported, but the monitor goes on.
    ShowStopped(failure.Code(), failure.message);
  }
  stopped = false;
}

void CheckAddCallerMenuitem() {
  CUserPrefs* prefs = gUserPrefs;
  if (!prefs || !gBartender) return;
  if (!prefs->dialMonitor && prefs->Fields().callerLog.empty()) return;
  short menuID = 0, item = 0;
  plat::MenuRef menu = nullptr;
  gBartender->FindMenuItem(kCmdShowCallerLog, &menuID, &menu, &item);
  // A menu ID other than 0 means the command is already in a menu, so calling this again adds no
  // second one.
  if (menuID != 0 || !gBartender->FindMacMenu(kWindowMenuID)) return;
  const std::string text = plat::IndString(kMenuTexts, kCallerLogText);
  if (gWindowMenu)
    gWindowMenu->InsertFixedItem(kCmdShowCallerLog, text, kCallerLogAfterItem);
  else
    gBartender->InsertMenuCmd(kCmdShowCallerLog, text, kWindowMenuID, kCallerLogAfterItem);
}
