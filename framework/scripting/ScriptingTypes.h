#pragma once
// The Apple-event types under the names the framework uses, and the result
// codes the object model raises.

#include "framework/core/Toolbox.h"
#include "platform/appleevents/AEDesc.h"
#include "platform/appleevents/AEManager.h"
#include "platform/appleevents/AEObjects.h"
#include "platform/appleevents/AppleEvent.h"

using plat::AEDesc;
using plat::AEDescList;
using plat::AEKeyword;
using plat::AERecord;
using plat::AppleEvent;
using plat::DescType;
using plat::typeType;
using plat::typeWildCard;
using plat::typeNull;
using plat::typeAEList;

constexpr short kAEErrDescNotFound = -1701;     // a parameter is missing
constexpr short kAEErrCorruptData = -1702;      // wrong data size, bad ordinal or position
constexpr short kAEErrEventNotHandled = -1708;  // not handled, bad token, unsupported operator
constexpr short kAEErrParamMissed = -1715;      // a required parameter was not read
constexpr short kAEErrCantSupplyType = -10000;  // cannot become the selection
constexpr short kAEErrWrongDataType = -10001;   // key data or attribute of the wrong type or size
constexpr short kAEErrIndexTooLarge = -10007;   // index out of range, or no elements
constexpr short kAEErrNoSuchElement = -10008;   // no such element, key form or property
constexpr short kAEErrNoSuchProperty = -10010;  // a property the object does not have
constexpr short kAEErrNotASingleObject = -10014;
constexpr short kAEErrNoUserSelection = -10013;

// A token names one scriptable object by its element id.
constexpr DescType typeToken = FourCC("Tokn");

constexpr DescType kClassObject = FourCC("cobj");
constexpr DescType kClassDocument = FourCC("docu");
constexpr DescType kAnyType = FourCC("****");

// The properties every scriptable object has.
constexpr DescType pBestType = FourCC("pbst");
constexpr DescType pClass = FourCC("pcls");
constexpr DescType pDefaultType = FourCC("deft");
constexpr DescType pIndex = FourCC("pidx");
constexpr DescType pID = FourCC("ID  ");
constexpr DescType pName = FourCC("pnam");
constexpr DescType typeTextPropertyValue = FourCC("cha ");

// Suites and events the generic handlers route.
constexpr OSType kAECoreSuite = FourCC("core");
constexpr OSType kAEMiscSuite = FourCC("misc");
constexpr OSType kAERequiredSuite = FourCC("aevt");
constexpr OSType kAEClone = FourCC("clon");
constexpr OSType kAECountElements = FourCC("cnte");
constexpr OSType kAECreateElement = FourCC("crel");
constexpr OSType kAEDelete = FourCC("delo");
constexpr OSType kAEGetData = FourCC("getd");
constexpr OSType kAEGetDataSize = FourCC("dsiz");
constexpr OSType kAEMove = FourCC("move");
constexpr OSType kAESetData = FourCC("setd");
constexpr OSType kAECut = FourCC("cut ");
constexpr OSType kAECopy = FourCC("copy");
constexpr OSType kAEPaste = FourCC("past");
constexpr OSType kAEIsUniform = FourCC("isun");
constexpr OSType kAEQuitApplication = FourCC("quit");
constexpr OSType kAEOpenDocuments = FourCC("odoc");
constexpr OSType kAEPrintDocuments = FourCC("pdoc");
constexpr OSType kAEClose = FourCC("clos");
constexpr OSType kAESave = FourCC("save");

constexpr AEKeyword keyAEObjectClass = FourCC("kocl");
constexpr AEKeyword keyAERequestedType = FourCC("rtyp");
constexpr AEKeyword keyAEData = FourCC("data");
constexpr AEKeyword keyAESaveOptions = FourCC("savo");  // of the quit and close events
