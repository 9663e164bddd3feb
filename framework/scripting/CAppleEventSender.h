#pragma once
// One Apple event for another running program: built here, sent with or
// without waiting, its reply read back. A failure the other program reports
// can be shown to the user in the caller's alert, after which the operation
// ends without a second message.

#include <string>

#include "framework/core/CObject.h"
#include "framework/scripting/ScriptingTypes.h"
#include "platform/appleevents/Processes.h"

class CAppleEventSender : public CObject {
 public:
  // Raises the event manager's error.
  CAppleEventSender(OSType eventClass, OSType eventID, const plat::ProcessSerialNumber& process);
  CAppleEventSender(const CAppleEventSender&) = delete;
  CAppleEventSender& operator=(const CAppleEventSender&) = delete;
  ~CAppleEventSender() override;

  virtual void* GetBasedOn(short classId);

  // 0 and the process's number when one of that type and signature runs;
  // otherwise the process manager's error, *process as the walk left it.
  static OSErr FindProcess(OSType type, OSType signature, plat::ProcessSerialNumber* process);

  void PutParamPtr(AEKeyword keyword, DescType type, const void* data, long size);
  // With `dispose`, the descriptor goes once it was added (not when adding
  // failed).
  void PutParamDesc(AEKeyword keyword, AEDesc* desc, bool dispose);
  // With `dispose`, the specifier goes whatever happens.
  void PutParamInsertionLoc(AEDesc* objectSpecifier, DescType position, bool dispose);

  void SendNoWait(long mode);
  // The error number the other program answered (0 when none); send errors
  // are raised.
  long SendWait(long timeout, long mode);
  // As SendWait; an error answered is shown in stop alert `alertId` (^0 the
  // event id, ^1 the error text, ^2 the number, ^3 `text`) and then the
  // silent cancel failure is raised.
  void SendWaitMsg(long timeout, long mode, short alertId, ConstStringPtr text);

  // The reply's error text, at most 255 bytes cut on a character boundary;
  // empty without one.
  void GetErrorString(std::string* text);
  void GetReplyParamPtr(AEKeyword keyword, DescType type, void* data, long size);
  void GetReplyParamDesc(AEKeyword keyword, DescType type, AEDesc* desc);

  const AppleEvent* Event() const { return &event; }

  static constexpr short kClassCAppleEventSender = 502;

 protected:
  AppleEvent event;
  AppleEvent reply;  // "null" until a send that waits filled it
};
