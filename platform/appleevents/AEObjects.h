#pragma once
// Object specifiers and their resolution into tokens.
//
// A specifier is a record of type "obj " with the desired class ("want"), the
// container ("from": another specifier, "null" for the application, "ccnt"
// inside a range, "exmn" inside a test), the key form ("form", an "enum")
// and the key data ("seld"). Resolution starts at the application and works
// outward: each container's token is handed to the accessor installed for
// (desired class, container token type), with the key form and key data as
// they stand — an index stays exactly what the sender wrote (1, -1, 0 ...),
// checking it is the accessor's job.
//
// Unless the callback flags say otherwise, tests ("whose") and ranges are
// resolved here: the elements are counted with the count callback, fetched one
// by one through the accessor by index ("indx" with a "long"), and compared
// with the compare callback. A test answers a list of the matching tokens
// (possibly empty), a range a list of the tokens from one boundary to the
// other. With kAEIDoMarking the matches are marked instead and the mark token
// is the answer. Tokens are descriptors; the caller of AEResolve owns the one
// it gets. Tokens made on the way (containers, elements that did not match,
// range boundaries) are offered to the dispose-token callback when there is
// one, and then disposed of as descriptors.

#include "platform/appleevents/AEDesc.h"

namespace plat {

constexpr DescType cProperty = FourCC("prop");

constexpr AEKeyword keyAEDesiredClass = FourCC("want");
constexpr AEKeyword keyAEContainer = FourCC("from");
constexpr AEKeyword keyAEKeyForm = FourCC("form");
constexpr AEKeyword keyAEKeyData = FourCC("seld");
constexpr AEKeyword keyAERangeStart = FourCC("star");
constexpr AEKeyword keyAERangeStop = FourCC("stop");
constexpr AEKeyword keyAECompOperator = FourCC("relo");
constexpr AEKeyword keyAEObject1 = FourCC("obj1");
constexpr AEKeyword keyAEObject2 = FourCC("obj2");
constexpr AEKeyword keyAELogicalOperator = FourCC("logc");
constexpr AEKeyword keyAELogicalTerms = FourCC("term");
constexpr AEKeyword keyAEInsertHere = FourCC("insh");
constexpr AEKeyword keyAEObject = FourCC("kobj");
constexpr AEKeyword keyAEPosition = FourCC("kpos");

// Key forms.
constexpr DescType formAbsolutePosition = FourCC("indx");
constexpr DescType formRelativePosition = FourCC("rele");
constexpr DescType formName = FourCC("name");
constexpr DescType formUniqueID = FourCC("ID  ");
constexpr DescType formPropertyID = FourCC("prop");
constexpr DescType formRange = FourCC("rang");
constexpr DescType formTest = FourCC("test");
constexpr DescType formWhose = FourCC("whos");

// Ordinals (key data of type "abso").
constexpr DescType kAEFirst = FourCC("firs");
constexpr DescType kAELast = FourCC("last");
constexpr DescType kAEMiddle = FourCC("midd");
constexpr DescType kAEAny = FourCC("any ");
constexpr DescType kAEAll = FourCC("all ");

// Comparison and logical operators.
constexpr DescType kAEEquals = FourCC("=   ");
constexpr DescType kAELessThan = FourCC("<   ");
constexpr DescType kAELessThanEquals = FourCC("<=  ");
constexpr DescType kAEGreaterThan = FourCC(">   ");
constexpr DescType kAEGreaterThanEquals = FourCC(">=  ");
constexpr DescType kAEContains = FourCC("cont");
constexpr DescType kAEBeginsWith = FourCC("bgwt");
constexpr DescType kAEEndsWith = FourCC("ends");
constexpr DescType kAEAND = FourCC("AND ");
constexpr DescType kAEOR = FourCC("OR  ");
constexpr DescType kAENOT = FourCC("NOT ");

// Insertion positions.
constexpr DescType kAEBefore = FourCC("befo");
constexpr DescType kAEAfter = FourCC("afte");
constexpr DescType kAEBeginning = FourCC("bgng");
constexpr DescType kAEEnd = FourCC("end ");
constexpr DescType kAEReplace = FourCC("rplc");

// Callback flags of AEResolve.
enum : SInt16 {
  kAEIDoMinimum = 0x0000,
  kAEIDoWhose = 0x0001,          // the accessors take "test" key forms themselves
  kAEIDoMarking = 0x0004,        // tests and ranges answer a mark token
  kAEHandleSimpleRanges = 0x0020,  // the accessors take "rang" key forms themselves
};

using OSLAccessorProcPtr = OSErr (*)(DescType desiredClass, const AEDesc* containerToken, DescType containerClass,
                                     DescType keyForm, const AEDesc* keyData, AEDesc* token, SInt32 accessorRefcon);
using OSLAccessorUPP = OSLAccessorProcPtr;
inline OSLAccessorUPP NewOSLAccessorUPP(OSLAccessorProcPtr proc) { return proc; }

using OSLCompareProcPtr = OSErr (*)(DescType oper, const AEDesc* obj1, const AEDesc* obj2, Boolean* result);
using OSLCountProcPtr = OSErr (*)(DescType desiredType, DescType containerClass, const AEDesc* container,
                                  SInt32* result);
using OSLDisposeTokenProcPtr = OSErr (*)(AEDesc* unneededToken);
using OSLGetMarkTokenProcPtr = OSErr (*)(const AEDesc* containerToken, DescType containerClass, AEDesc* result);
using OSLMarkProcPtr = OSErr (*)(const AEDesc* token, const AEDesc* markToken, SInt32 index);
using OSLAdjustMarksProcPtr = OSErr (*)(SInt32 newStart, SInt32 newStop, const AEDesc* markToken);
using OSLGetErrDescProcPtr = OSErr (*)(AEDesc** appDescPtr);

OSErr AEObjectInit();

// The accessor for a desired class inside a container token type; "****"
// matches any. Lookup prefers the exact pair, then a wildcard container,
// then a wildcard class, then both.
OSErr AEInstallObjectAccessor(DescType desiredClass, DescType containerType, OSLAccessorUPP accessor,
                              SInt32 accessorRefcon, Boolean isSysHandler);
OSErr AERemoveObjectAccessor(DescType desiredClass, DescType containerType, OSLAccessorUPP accessor,
                             Boolean isSysHandler);
OSErr AEGetObjectAccessor(DescType desiredClass, DescType containerType, OSLAccessorUPP* accessor,
                          SInt32* accessorRefcon, Boolean isSysHandler);

// Any callback may be null. The error-descriptor callback, when given, names
// a descriptor that receives a copy of the specifier that could not be resolved.
OSErr AESetObjectCallbacks(OSLCompareProcPtr compare, OSLCountProcPtr count, OSLDisposeTokenProcPtr disposeToken,
                           OSLGetMarkTokenProcPtr getMarkToken, OSLMarkProcPtr mark,
                           OSLAdjustMarksProcPtr adjustMarks, OSLGetErrDescProcPtr getErrDesc);

// On failure the token is null and the error is the accessor's or callback's,
// or errAENotAnObjSpec, errAENoSuchObject (a range boundary that is not an
// element), errAEBadTestKey, errAENoSuchLogical, errAEAccessorNotFound and
// errAEEventNotHandled (a callback needed but not installed).
OSErr AEResolve(const AEDesc* objectSpecifier, SInt16 callbackFlags, AEDesc* token);
// Releases a token through the dispose-token callback, else as a descriptor.
OSErr AEDisposeToken(AEDesc* token);

// Builders. With disposeInputs the descriptors handed in are disposed of,
// also when building fails.
OSErr CreateObjSpecifier(DescType desiredClass, AEDesc* container, DescType keyForm, AEDesc* keyData,
                         Boolean disposeInputs, AEDesc* specifier);
OSErr CreateOffsetDescriptor(SInt32 offset, AEDesc* descriptor);
OSErr CreateRangeDescriptor(AEDesc* rangeStart, AEDesc* rangeStop, Boolean disposeInputs, AEDesc* range);
OSErr CreateCompDescriptor(DescType comparisonOperator, AEDesc* operand1, AEDesc* operand2, Boolean disposeInputs,
                           AEDesc* descriptor);
OSErr CreateLogicalDescriptor(AEDescList* terms, DescType logicalOperator, Boolean disposeInputs, AEDesc* descriptor);

}  // namespace plat
