#pragma once
// Descriptors: typed data, lists and records, as the framework's Apple-event
// code handles them. An AEDesc is a plain pair (type, storage) that may be
// copied shallowly; the storage belongs to whoever made the descriptor and is
// released only by AEDisposeDesc. Copies made with AEDuplicateDesc are deep.

#include "platform/types.h"

namespace plat {

struct AEDescData;  // private to the layer
using AEDataStorage = AEDescData*;
using AEKeyword = UInt32;

// Descriptor types.
constexpr DescType typeNull = FourCC("null");
constexpr DescType typeWildCard = FourCC("****");
constexpr DescType typeAEList = FourCC("list");
constexpr DescType typeAERecord = FourCC("reco");
constexpr DescType typeAppleEvent = FourCC("aevt");
constexpr DescType typeObjectSpecifier = FourCC("obj ");
constexpr DescType typeType = FourCC("type");
constexpr DescType typeEnumerated = FourCC("enum");
constexpr DescType typeKeyword = FourCC("keyw");
constexpr DescType typeSInt32 = FourCC("long");
constexpr DescType typeLongInteger = typeSInt32;
constexpr DescType typeSInt16 = FourCC("shor");
constexpr DescType typeShortInteger = typeSInt16;
constexpr DescType typeUInt32 = FourCC("magn");
constexpr DescType typeSInt64 = FourCC("comp");
constexpr DescType typeIEEE32BitFloatingPoint = FourCC("sing");
constexpr DescType typeIEEE64BitFloatingPoint = FourCC("doub");
constexpr DescType typeBoolean = FourCC("bool");
constexpr DescType typeTrue = FourCC("true");
constexpr DescType typeFalse = FourCC("fals");
constexpr DescType typeChar = FourCC("TEXT");
constexpr DescType typeIntlText = FourCC("itxt");
constexpr DescType typeFSS = FourCC("fss ");
constexpr DescType typeQDPoint = FourCC("QDpt");
constexpr DescType typeQDRectangle = FourCC("qdrt");
constexpr DescType typeProcessSerialNumber = FourCC("psn ");
constexpr DescType typeKernelProcessID = FourCC("kpid");
constexpr DescType typeInsertionLoc = FourCC("insl");
constexpr DescType typeAbsoluteOrdinal = FourCC("abso");
constexpr DescType typeRangeDescriptor = FourCC("rang");
constexpr DescType typeCompDescriptor = FourCC("cmpd");
constexpr DescType typeLogicalDescriptor = FourCC("logi");
constexpr DescType typeObjectBeingExamined = FourCC("exmn");
constexpr DescType typeCurrentContainer = FourCC("ccnt");

// Error codes of the descriptor and event services, beside those in platform/types.h.
constexpr OSErr errAECorruptData = -1702;
constexpr OSErr errAENotAEDesc = -1704;
constexpr OSErr errAEBadListItem = -1705;
constexpr OSErr errAENotAppleEvent = -1707;
constexpr OSErr errAENoUserInteraction = -1713;
constexpr OSErr errAEUnknownAddressType = -1716;
constexpr OSErr errAEHandlerNotFound = -1717;
constexpr OSErr errAEIllegalIndex = -1719;
constexpr OSErr errAEImpossibleRange = -1720;
constexpr OSErr errAEAccessorNotFound = -1723;
constexpr OSErr errAENoSuchLogical = -1725;
constexpr OSErr errAEBadTestKey = -1726;
constexpr OSErr errAENotAnObjSpec = -1727;
constexpr OSErr errAENoSuchObject = -1728;
constexpr OSErr errAEDescIsNull = -1739;

struct AEDesc {
  DescType descriptorType = typeNull;
  AEDataStorage dataHandle = nullptr;
};
using AEDescList = AEDesc;
using AERecord = AEDesc;
using AEAddressDesc = AEDesc;
using AppleEvent = AEDesc;
using AEDescPtr = AEDesc*;

// The null descriptor, with no storage.
void AEInitializeDesc(AEDesc* desc);

// Flat data of any type. A list, record or event type cannot be made from
// bytes (only empty); use AECreateList or AECreateAppleEvent instead.
OSErr AECreateDesc(DescType type, const void* data, Size size, AEDesc* result);
OSErr AEDisposeDesc(AEDesc* desc);  // leaves a null descriptor
OSErr AEDuplicateDesc(const AEDesc* desc, AEDesc* result);
OSErr AEReplaceDescData(DescType type, const void* data, Size size, AEDesc* desc);

// The data's size and bytes. A list, record or event answers its flat form
// (FORMATS.md), so two structures compare equal exactly when their bytes do.
Size AEGetDescDataSize(const AEDesc* desc);
OSErr AEGetDescData(const AEDesc* desc, void* buffer, Size maximumSize);

// Lists and records. Indexes count from 1. Records (and record-shaped
// descriptors such as object specifiers, and Apple events for their
// parameters) may also be walked by index, which answers the keyword.
OSErr AECreateList(const void* factoringPtr, Size factoredSize, Boolean isRecord, AEDescList* result);
OSErr AECountItems(const AEDescList* list, SInt32* count);
OSErr AEPutPtr(AEDescList* list, SInt32 index, DescType type, const void* data, Size size);
OSErr AEPutDesc(AEDescList* list, SInt32 index, const AEDesc* desc);
OSErr AEGetNthPtr(const AEDescList* list, SInt32 index, DescType desiredType, AEKeyword* keyword,
                  DescType* typeCode, void* data, Size maximumSize, Size* actualSize);
OSErr AEGetNthDesc(const AEDescList* list, SInt32 index, DescType desiredType, AEKeyword* keyword, AEDesc* result);
OSErr AESizeOfNthItem(const AEDescList* list, SInt32 index, DescType* typeCode, Size* dataSize);
OSErr AEDeleteItem(AEDescList* list, SInt32 index);

OSErr AEPutKeyPtr(AERecord* record, AEKeyword keyword, DescType type, const void* data, Size size);
OSErr AEPutKeyDesc(AERecord* record, AEKeyword keyword, const AEDesc* desc);
OSErr AEGetKeyPtr(const AERecord* record, AEKeyword keyword, DescType desiredType, DescType* typeCode, void* data,
                  Size maximumSize, Size* actualSize);
OSErr AEGetKeyDesc(const AERecord* record, AEKeyword keyword, DescType desiredType, AEDesc* result);
OSErr AESizeOfKeyDesc(const AERecord* record, AEKeyword keyword, DescType* typeCode, Size* dataSize);
OSErr AEDeleteKeyDesc(AERecord* record, AEKeyword keyword);
bool AECheckIsRecord(const AEDesc* desc);

// Coercion. Same type or "****" duplicates. Otherwise: whole numbers
// ("shor", "long", "magn", "comp") and reals ("sing", "doub") among
// themselves when the value fits, and to and from decimal "TEXT"; "bool"
// to and from numbers 0 and 1 and the enumerations "true" and "fals";
// "type" to and from "enum"; "TEXT" to and from "itxt" (a 4-byte script
// and language prefix); a list of one item to what the item coerces to;
// anything to a list of itself ("null" to an empty list); a record to any
// record-shaped type. Everything else fails with errAECoercionFail.
OSErr AECoerceDesc(const AEDesc* desc, DescType toType, AEDesc* result);
OSErr AECoercePtr(DescType type, const void* data, Size size, DescType toType, AEDesc* result);

}  // namespace plat
