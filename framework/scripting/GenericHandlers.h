#pragma once
// The generic Apple-event handlers. Each wraps the event, finds the objects
// that must act (the application, the current selection, the objects the
// direct object names, or the container the insertion location names), lets
// them answer, and puts the result or the failure's code and text into the
// reply. Nothing is shown to the user from here.

#include <functional>

#include "framework/scripting/ScriptingTypes.h"

class CAppleEvent;

using AEDispatchFunction = std::function<void(CAppleEvent* event, AEDesc* result)>;

OSErr GenericHandler(const AppleEvent* event, AppleEvent* reply, long refCon, const AEDispatchFunction& dispatch);

OSErr GenericResultHandler(const AppleEvent* event, AppleEvent* reply, plat::SInt32 refCon);
OSErr GenericNoResultHandler(const AppleEvent* event, AppleEvent* reply, plat::SInt32 refCon);
OSErr GenericInsertionHandler(const AppleEvent* event, AppleEvent* reply, plat::SInt32 refCon);
OSErr GenericAppHandler(const AppleEvent* event, AppleEvent* reply, plat::SInt32 refCon);
OSErr GenericGopherHandler(const AppleEvent* event, AppleEvent* reply, plat::SInt32 refCon);

void DispatchResult(CAppleEvent* event, AEDesc* result);
void DispatchNoResult(CAppleEvent* event, AEDesc* result);
void InsertionResult(CAppleEvent* event, AEDesc* result);
void DispatchApp(CAppleEvent* event, AEDesc* result);
void DispatchGopher(CAppleEvent* event, AEDesc* result);
