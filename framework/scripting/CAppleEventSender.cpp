/*
 * Builds an Apple event for another process, sends it and reads the answer. The constructor
 * creates the event, the Put methods fill it, and SendNoWait or SendWait sends it. The reply
 * getters read what the last SendWait left in the shared reply member, so they are of use only
 * after it. SendWaitMsg builds on SendWait and GetErrorString to turn an answered error into an
 * alert and a silent failure.
 */
#include "framework/scripting/CAppleEventSender.h"

#include <string>

#include "framework/app/CSwitchboard.h"
#include "framework/core/Failures.h"
#include "framework/scripting/CAppleEventObject.h"
#include "platform/dialogs/Alerts.h"
#include "platform/text/Utf8.h"

using namespace plat;

namespace {

constexpr std::size_t kMaxErrorText = 255;

}  // namespace

CAppleEventSender::CAppleEventSender(OSType eventClass, OSType eventID, const ProcessSerialNumber& process) {
  DescHolder address;
  // The process number becomes an address descriptor, needed only until the event is created; the
  // holder releases it even if creation fails.
  FailOSErr(AECreateDesc(typeProcessSerialNumber, &process, sizeof process, address.ptr()));
  FailOSErr(AECreateAppleEvent(eventClass, eventID, address.ptr(), kAutoGenerateReturnID, kAnyTransactionID, &event));
}

CAppleEventSender::~CAppleEventSender() {
  AEDisposeDesc(&event);
  AEDisposeDesc(&reply);
}

void* CAppleEventSender::GetBasedOn(short classId) { return classId == kClassCAppleEventSender ? this : nullptr; }

OSErr CAppleEventSender::FindProcess(OSType type, OSType signature, ProcessSerialNumber* process) {
  // kNoProcess makes GetNextProcess start with the first process; each call then steps on until it
  // returns an error at the end of the list.
  ProcessSerialNumber psn{0, kNoProcess};
  for (;;) {
    const OSErr err = GetNextProcess(&psn);
    *process = psn;
    if (err != noErr) return err;
    ProcessInfoRec info;
    // A process whose information cannot be read is passed over, so it does not end the search.
    if (GetProcessInformation(&psn, &info) != noErr) continue;
    if (info.processSignature == signature && info.processType == type) return noErr;
  }
}

void CAppleEventSender::PutParamPtr(AEKeyword keyword, DescType type, const void* data, long size) {
  FailOSErr(AEPutParamPtr(&event, keyword, type, data, size));
}

// If adding raises, the dispose step is not reached and the caller still owns desc, unlike in
// PutParamInsertionLoc.
void CAppleEventSender::PutParamDesc(AEKeyword keyword, AEDesc* desc, bool dispose) {
  FailOSErr(AEPutParamDesc(&event, keyword, desc));
  if (dispose) AEDisposeDesc(desc);
}

void CAppleEventSender::PutParamInsertionLoc(AEDesc* objectSpecifier, DescType position, bool dispose) {
  try {
    DescHolder record;
    FailOSErr(AECreateList(nullptr, 0, true, record.ptr()));
    FailOSErr(AEPutKeyDesc(record.ptr(), keyAEObject, objectSpecifier));
    FailOSErr(AEPutKeyPtr(record.ptr(), keyAEPosition, typeEnumerated, &position, sizeof position));
    FailOSErr(AEPutParamDesc(&event, keyAEInsertHere, record.ptr()));
  } catch (...) {
    // Adding to the record copies the specifier, so the caller's own is still there to dispose of
    // on failure as well as on success.
    if (dispose) AEDisposeDesc(objectSpecifier);
    throw;
  }
  if (dispose) AEDisposeDesc(objectSpecifier);
}

void CAppleEventSender::SendNoWait(long mode) {
  FailOSErr(AESend(&event, nullptr, AESendMode(mode | kAENoReply), kAENormalPriority, kAEDefaultTimeout,
                   AppleEventIdleProc(), nullptr));
}

long CAppleEventSender::SendWait(long timeout, long mode) {
  // Releases the reply of an earlier wait before AESend fills the member again; without this a
  // second send would leak the first answer.
  AEDisposeDesc(&reply);
  FailOSErr(
      AESend(&event, &reply, AESendMode(mode | kAEWaitReply), kAEHighPriority, timeout, AppleEventIdleProc(), nullptr));
  SInt32 number = 0;
  DescType actualType = 0;
  Size actualSize = 0;
  // A reply without an error number means success, so a failed lookup gives 0.
  if (AEGetParamPtr(&reply, keyErrorNumber, typeSInt32, &actualType, &number, sizeof number, &actualSize) != noErr)
    return 0;
  return long(number);
}

void CAppleEventSender::SendWaitMsg(long timeout, long mode, short alertId, ConstStringPtr text) {
  const long number = SendWait(timeout, mode);
  if (number == 0) return;

  OSType id = 0;
  DescType actualType = 0;
  Size actualSize = 0;
  AEGetAttributePtr(&event, keyEventIDAttr, typeType, &actualType, &id, sizeof id, &actualSize);
  const std::string idText = FourCCString(id);
  std::string errorText;
  // Must follow SendWait, since the text comes from the reply it stored.
  GetErrorString(&errorText);
  const std::string callerText = text ? std::string(PStringView(text)) : std::string();

  ParamText(idText, errorText, std::to_string(number), callerText);
  StopAlert(alertId);
  // The user has seen what went wrong; the operation ends without another
  // message.
  Failure(kFailCancelled, 0);
}

void CAppleEventSender::GetErrorString(std::string* text) {
  // Cleared first, so that each early return leaves an empty string.
  text->clear();
  if (reply.descriptorType == typeNull) return;
  DescHolder errs;
  if (AEGetParamDesc(&reply, keyErrorString, typeChar, errs.ptr()) != noErr) return;
  std::string s(std::size_t(AEGetDescDataSize(errs.ptr())), '\0');
  if (!s.empty() && AEGetDescData(errs.ptr(), s.data(), Size(s.size())) != noErr) return;
  // The cut falls before a character that would cross the limit: if a three-byte character takes
  // bytes 254 to 256, 253 bytes remain.
  s.resize(Utf8CutLength(s, kMaxErrorText));
  *text = std::move(s);
}

void CAppleEventSender::GetReplyParamPtr(AEKeyword keyword, DescType type, void* data, long size) {
  DescType actualType = 0;
  Size actualSize = 0;
  // A missing parameter or a failed coercion is raised. The actual size is not passed on, so this
  // suits values of a fixed size.
  FailOSErr(AEGetParamPtr(&reply, keyword, type, &actualType, data, size, &actualSize));
}

void CAppleEventSender::GetReplyParamDesc(AEKeyword keyword, DescType type, AEDesc* desc) {
  FailOSErr(AEGetParamDesc(&reply, keyword, type, desc));
}
