/*
 * Puts single values into Apple-event records and takes them out of event parameters, each under a
 * keyword. A store hands the value's bytes and a type code to AEPutKeyPtr, and FailOSErr turns an
 * error into a failure. The fixed-size loads share LoadParam, which picks the required or the
 * optional call; text varies in length, so LoadAECString goes through a descriptor instead.
 */
#include "store/objects/StoredAE.h"

#include <cstring>

#include "framework/core/Failures.h"
#include "framework/scripting/CAppleEvent.h"
#include "framework/scripting/CAppleEventObject.h"

using namespace plat;

namespace {

constexpr DescType typeExtended = FourCC("exte");
constexpr long kTextBytes = 255;

// Reads a parameter of `size` bytes; a missing optional one answers false.
bool LoadParam(AEKeyword key, DescType type, long size, void* buffer, CAppleEvent* event, bool required) {
  if (required) {
    event->GetRequiredParamPtr(key, type, size, buffer);
    return true;
  }
  return event->GetOptionalParamPtr(key, type, size, buffer);
}

}  // namespace

void StoreAECString(const CString& text, AEKeyword key, AEDesc* record) {
  FailOSErr(AEPutKeyPtr(record, key, typeChar, static_cast<const char*>(text), Size(text.length())));
}

void StoreAELong(long value, AEKeyword key, AEDesc* record) {
  // A long may be 8 bytes wide, while typeSInt32 means 4, so the bytes passed must come from a
  // 4-byte copy.
  const SInt32 v = SInt32(value);
  FailOSErr(AEPutKeyPtr(record, key, typeSInt32, &v, sizeof v));
}

void StoreAEPoint(Point value, AEKeyword key, AEDesc* record) {
  FailOSErr(AEPutKeyPtr(record, key, typeQDPoint, &value, sizeof value));
}

void StoreAEFSSpec(const FSSpec* value, AEKeyword key, AEDesc* record) {
  FailOSErr(AEPutKeyPtr(record, key, typeFSS, value, sizeof *value));
}

void StoreAEDouble(double value, AEKeyword key, AEDesc* record) {
  FailOSErr(AEPutKeyPtr(record, key, typeExtended, &value, sizeof value));
}

bool LoadAECString(CString& text, AEKeyword key, CAppleEvent* event, unsigned char required, CAppleEventObject*) {
  DescHolder desc;
  if (required) event->GetRequiredParamDesc(key, typeChar, desc.ptr());
  else if (!event->GetOptionalParamDesc(key, typeChar, desc.ptr())) return false;
  // One byte beyond the 255 passed as the limit, zeroed beforehand, leaves room for the terminator
  // that the assignment to text relies on.
  char buffer[kTextBytes + 1] = {};
  CAppleEventObject::GetDescStr(desc.ptr(), buffer, kTextBytes);
  text = buffer;
  return true;
}

bool LoadAELong(long* value, AEKeyword key, CAppleEvent* event, unsigned char required) {
  // Read through a 4-byte local for the same reason as in StoreAELong; *value keeps its old
  // contents when an optional parameter is missing.
  SInt32 v = 0;
  if (!LoadParam(key, typeSInt32, sizeof v, &v, event, required)) return false;
  *value = v;
  return true;
}

bool LoadAEPoint(Point* value, AEKeyword key, CAppleEvent* event, unsigned char required) {
  return LoadParam(key, typeQDPoint, sizeof *value, value, event, required);
}

bool LoadAEFSSpec(FSSpec* value, AEKeyword key, CAppleEvent* event, unsigned char required) {
  return LoadParam(key, typeFSS, sizeof *value, value, event, required);
}

bool LoadAEDouble(double* value, AEKeyword key, CAppleEvent* event, unsigned char required) {
  return LoadParam(key, typeExtended, sizeof *value, value, event, required);
}
