/*
 * Describes one search or report line as a kind, a field, a value type and a calculation, each
 * held as a code, and turns those codes into a readable name. Fixed tables map codes to one-based
 * string indexes, with 0 for an unknown code. Fields that IsPropFilt2 recognises as custom
 * properties are looked up in the properties document instead, which may be absent. StoreDB and
 * LoadDB keep only the codes; the name is rebuilt whenever GetNameDraw is called, and LoadDB also
 * converts an older way of recording properties.
 */
#include "documents/base/CSearchLine.h"

#include <algorithm>
#include <array>
#include <string>

#include "documents/base/CBaseDoc.h"
#include "documents/office/CPropsDoc.h"
#include "framework/core/PStrings.h"
#include "platform/resources/Resources.h"
#include "store/stream/CDBStream.h"

namespace search_line {

// The string index is not a key: several codes share one, such as 22 for 2Ant, 2Qnt and 2DNt, so a
// name cannot be mapped back to its field. Rows need not follow index order either, since the
// search goes by code.
struct ReportField {
  OSType code;
  short strIndex;
  short type;
};

constexpr short B = kSearchTypeBool;
constexpr short N = kSearchTypeNumber;
constexpr short D = kSearchTypeDate;
constexpr short T = kSearchTypeText;
constexpr short H = kSearchTypeTime;

// Every built-in field, with the index of its name and its value type,
// whatever kind offers it.
constexpr std::array<ReportField, 91> kReportFields{{
    {FourCC("2Cnm"), 1, T},  {FourCC("2Crf"), 2, T},  {FourCC("2GFd"), 3, T},  {FourCC("2Cad"), 4, T},
    {FourCC("2Cpw"), 5, T},  {FourCC("2Cpf"), 81, T}, {FourCC("2Cpl"), 82, T}, {FourCC("2Ttl"), 6, T},
    {FourCC("2Job"), 7, T},  {FourCC("2Fon"), 8, T},  {FourCC("2Fax"), 9, T},  {FourCC("2Ad1"), 10, T},
    {FourCC("2Ad2"), 11, T}, {FourCC("2Twn"), 13, T}, {FourCC("2Sta"), 41, T}, {FourCC("2PCd"), 12, T},
    {FourCC("2Cty"), 14, T}, {FourCC("2Eml"), 15, T}, {FourCC("2Asr"), 39, T}, {FourCC("2Ant"), 22, T},
    {FourCC("2ETo"), 70, T}, {FourCC("2ECc"), 71, T}, {FourCC("2EBc"), 72, T}, {FourCC("2EFr"), 73, T},
    {FourCC("2ESb"), 74, T}, {FourCC("2EMs"), 75, T}, {FourCC("2EDt"), 76, D}, {FourCC("2ETm"), 77, H},
    {FourCC("2Erd"), 84, D}, {FourCC("2Ert"), 85, H}, {FourCC("2ERd"), 78, B}, {FourCC("2Qnm"), 16, T},
    {FourCC("2Qsr"), 39, T}, {FourCC("2Qdt"), 18, D}, {FourCC("2Qcd"), 19, D}, {FourCC("2Qvd"), 20, D},
    {FourCC("2Qch"), 21, N}, {FourCC("2Qnt"), 22, T}, {FourCC("2Qgt"), 23, N}, {FourCC("2Qgs"), 59, N},
    {FourCC("2Qtg"), 57, N}, {FourCC("2Qtt"), 69, N}, {FourCC("2Qcm"), 24, N}, {FourCC("2Qmg"), 25, N},
    {FourCC("2Qgd"), 26, N}, {FourCC("2Qak"), 35, B}, {FourCC("2Qeg"), 29, N}, {FourCC("2Qec"), 27, N},
    {FourCC("2Qem"), 28, N}, {FourCC("2Qqt"), 83, N}, {FourCC("2QEc"), 30, T}, {FourCC("2QEn"), 31, T},
    {FourCC("2QEk"), 32, N}, {FourCC("2QEq"), 33, N}, {FourCC("2QEt"), 60, N}, {FourCC("2QEi"), 61, N},
    {FourCC("2Qat"), 5, T},  {FourCC("2INm"), 42, T}, {FourCC("2IEx"), 40, B}, {FourCC("2ISn"), 43, B},
    {FourCC("2ISD"), 44, D}, {FourCC("2Idt"), 58, D}, {FourCC("2IPd"), 45, B}, {FourCC("2IPD"), 46, D},
    {FourCC("2IOS"), 50, B}, {FourCC("2IOD"), 51, D}, {FourCC("2IBo"), 47, B}, {FourCC("2INt"), 34, T},
    {FourCC("2IQS"), 86, D}, {FourCC("2IQD"), 87, D}, {FourCC("2IQC"), 88, N}, {FourCC("2MTx"), 37, T},
    {FourCC("2MSh"), 65, B}, {FourCC("2MOb"), 63, T}, {FourCC("2MRs"), 62, T}, {FourCC("2MCh"), 64, B},
    {FourCC("2MIn"), 79, B}, {FourCC("2MOu"), 80, B}, {FourCC("2MDn"), 36, B}, {FourCC("2MDu"), 38, D},
    {FourCC("2MTm"), 66, H}, {FourCC("2MCd"), 67, D}, {FourCC("2MCt"), 68, H}, {FourCC("2MTp"), 48, T},
    {FourCC("2MDr"), 49, N}, {FourCC("2DFn"), 52, T}, {FourCC("2DMd"), 53, D}, {FourCC("2DAp"), 56, T},
    {FourCC("2DDk"), 54, T}, {FourCC("2DFd"), 55, T}, {FourCC("2DNt"), 22, T},
}};

const ReportField* FindReportField(OSType field) {
  const auto* it = std::find_if(kReportFields.begin(), kReportFields.end(),
                                [field](const ReportField& f) { return f.code == field; });
  return it == kReportFields.end() ? nullptr : it;
}

// Position decides the name: an entry's place plus one is its index in the kind names, so
// kReportQuote, fifth here, gives 5. Reordering this table without the string list would mislabel
// kinds.
constexpr std::array<OSType, 8> kKindsByIndex{kReportContact, kReportEMail,   kReportDefaultAddress, kReportAddress,
                                              kReportQuote,   kReportInvoice, kReportMemo,           kReportLinkedDocs};
// Read in both directions, by CalcTypeFilterToIndex and CalcTypeIndexToFilter, so one order serves
// both; kCalcAverage is 3 either way.
constexpr std::array<OSType, 5> kCalcsByIndex{kCalcSingle, kCalcTotal, kCalcAverage, kCalcLowest, kCalcHighest};

// The empty entry line's name: "New" and the word for an item, in angles.
constexpr short kMenuTexts = 2030;
constexpr short kMenuNewObject = 3;
constexpr short kObjectKinds = 2015;
constexpr short kObjectKindItem = 26;

// Reverses the four bytes of a code: 0x11223344 becomes 0x44332211. Applying it twice gives the
// first value back, so it must run just once on a loaded code.
constexpr OSType SwapBytes(OSType code) {
  return (code >> 24) | ((code >> 8) & 0xFF00) | ((code << 8) & 0xFF0000) | (code << 24);
}

}  // namespace search_line

// Answers null when there are no document services, so callers test the result before searching
// for a property.
CPropsDoc* ReportPropsDoc() { return DocumentServices() ? DocumentServices()->GetPropsDoc() : nullptr; }

short Filter1ToStrIndex(OSType kind) {
  const auto* it = std::find(search_line::kKindsByIndex.begin(), search_line::kKindsByIndex.end(), kind);
  return it == search_line::kKindsByIndex.end() ? 0 : short(it - search_line::kKindsByIndex.begin() + 1);
}

short Filter2ToStrIndex(OSType field) {
  const search_line::ReportField* f = search_line::FindReportField(field);
  return f ? f->strIndex : 0;
}

// A code that is not in the built-in table gives kSearchTypeNone.
short Filter2ToType(OSType field) {
  const search_line::ReportField* f = search_line::FindReportField(field);
  return f ? f->type : short(kSearchTypeNone);
}

short CalcTypeFilterToIndex(OSType calc) {
  const auto* it = std::find(search_line::kCalcsByIndex.begin(), search_line::kCalcsByIndex.end(), calc);
  return it == search_line::kCalcsByIndex.end() ? 0 : short(it - search_line::kCalcsByIndex.begin() + 1);
}

// An index outside 1 to 5 gives 0 rather than reading past the table.
OSType CalcTypeIndexToFilter(short index) {
  return index >= 1 && index <= short(search_line::kCalcsByIndex.size())
             ? search_line::kCalcsByIndex[std::size_t(index - 1)]
             : 0;
}

// Nothing is checked or derived here: the caller must pass the type that suits the field. The
// stored name stays as it was until GetNameDraw runs.
void CSearchLine::SetDef(OSType kind, OSType field, short type, OSType calc) {
  itsKind = kind;
  itsField = field;
  itsType = type;
  itsCalc = calc;
}

// The value type is left out, so two lines that differ only in itsType count as the same.
bool CSearchLine::SameFiltersAs(const CSearchLine& other) const {
  return itsKind == other.itsKind && itsField == other.itsField && itsCalc == other.itsCalc;
}

// The result refers to itsName, which the next call on the same line overwrites; a caller that
// needs the old text must copy it first.
const CString& CSearchLine::GetNameDraw() {
  std::string name;
  if (itsKind == 0 || itsField == 0) {
    // Built up in place: GCC 12 at -O3 takes "<" + a temporary for an
    // overlapping copy and stops the optimised build.
    name = "<";
    name += ReplaceParam(plat::IndString(search_line::kMenuTexts, search_line::kMenuNewObject),
                         plat::IndString(search_line::kObjectKinds, search_line::kObjectKindItem), 0);
    name += ">";
  } else {
    // The name is built as calculation, space, kind, hyphen, field. A single value gets no
    // calculation prefix, while kCalcTotal puts string 2 of the calculation names in front.
    if (itsCalc != kCalcSingle) name = plat::IndString(kReportCalcNames, CalcTypeFilterToIndex(itsCalc)) + " ";
    name += plat::IndString(kReportKindNames, Filter1ToStrIndex(itsKind));
    name += "-";
    // Custom properties have no row in the field table, so their own name is used. If the property
    // or the whole properties document cannot be found, a fixed text for a deleted property takes
    // its place.
    if (!IsPropFilt2(itsField)) {
      name += plat::IndString(kReportFieldNames, Filter2ToStrIndex(itsField));
    } else if (CPropsDoc* props = ReportPropsDoc();
               CCustPropBase* prop = props ? props->FindPropertyByOSType(itsField) : nullptr) {
      name += static_cast<const char*>(prop->GetName());
    } else {
      name += plat::IndString(kReportMiscList, kReportDeletedProperty);
    }
  }
  itsName = name.c_str();
  return itsName;
}

// The order of these four values is the file format; LoadDB must read them in the same order and
// with the same widths.
void CSearchLine::StoreDB(CDBStream* stream) {
  CDBObject::StoreDB(stream);
  stream->StoreShort(itsType);
  stream->StoreUnsignedLong(itsKind);
  stream->StoreUnsignedLong(itsField);
  stream->StoreUnsignedLong(itsCalc);
}

void CSearchLine::LoadDB(CDBStream* stream) {
  CDBObject::LoadDB(stream);
  // The values go into locals first, so the old property kind can be converted before any member
  // is set.
  short type = 0;
  unsigned long kind = 0, field = 0, calc = 0;
  stream->LoadShort(&type);
  stream->LoadUnsignedLong(&kind);
  stream->LoadUnsignedLong(&field);
  stream->LoadUnsignedLong(&calc);
  if (kind == kReportOldProperty) {
    // Older files kept properties as a kind of their own; the property's
    // level now decides which kind answers it.
    if (stream->GetVersionNum() < kReportSwappedPropertyVersion) field = search_line::SwapBytes(OSType(field));
    // The lookup needs the field in its corrected byte order, so it comes after the swap.
    CPropsDoc* props = ReportPropsDoc();
    CCustPropBase* prop = props ? props->FindPropertyByOSType(field) : nullptr;
    // A property that cannot be found falls to kReportContact, the same as one that is not at
    // person level. The old kind therefore does not reach itsKind, and the next store writes the
    // converted form.
    kind = prop && prop->IsPersonLevel() ? kReportDefaultAddress : kReportContact;
  }
  itsType = type;
  itsKind = OSType(kind);
  itsField = OSType(field);
  itsCalc = OSType(calc);
}
