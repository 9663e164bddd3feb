#pragma once
// Moving record fields into Apple-event records and out of events' parameters.
// Each raises the event manager's error as a failure; a load answers whether
// the parameter was there, and a missing required one fails (-1701).

#include "framework/core/CString.h"
#include "framework/scripting/ScriptingTypes.h"

class CAppleEvent;
class CAppleEventObject;

// The text as "TEXT".
void StoreAECString(const CString& text, AEKeyword key, AEDesc* record);
// 4 bytes of "long".
void StoreAELong(long value, AEKeyword key, AEDesc* record);
// 4 bytes of "QDpt".
void StoreAEPoint(Point value, AEKeyword key, AEDesc* record);
// The platform's file specification as "fss ".
void StoreAEFSSpec(const plat::FSSpec* value, AEKeyword key, AEDesc* record);
// The double's 8 bytes, typed "exte".
void StoreAEDouble(double value, AEKeyword key, AEDesc* record);

// At most 255 bytes of text, cut on a character boundary.
bool LoadAECString(CString& text, AEKeyword key, CAppleEvent* event, unsigned char required,
                   CAppleEventObject* object = nullptr);
bool LoadAELong(long* value, AEKeyword key, CAppleEvent* event, unsigned char required);
bool LoadAEPoint(Point* value, AEKeyword key, CAppleEvent* event, unsigned char required);
bool LoadAEFSSpec(plat::FSSpec* value, AEKeyword key, CAppleEvent* event, unsigned char required);
bool LoadAEDouble(double* value, AEKeyword key, CAppleEvent* event, unsigned char required);
