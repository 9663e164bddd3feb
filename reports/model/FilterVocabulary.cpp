/*
 * Fills an array with the kinds and fields a report line can name, and answers what a chosen kind
 * or field asks for or allows. The built-in entries come from tables of four-character keys, the
 * others from the office's property definitions, and both are appended through AddFilter. The
 * questions about privileges, tests and value choices do not read that array; they work from the
 * key, entry or properties passed in.
 */
#include "reports/model/FilterVocabulary.h"

#include <array>
#include <cstring>
#include <initializer_list>

#include "documents/office/CPropsDoc.h"
#include "framework/core/CArray.h"
#include "framework/core/LogWindow.h"
#include "framework/core/PStrings.h"
#include "platform/resources/Resources.h"

namespace filter_vocabulary {

// The type given in a table matters beyond display: EnableMatchItems offers the "contains" and
// "begins with" tests for text fields alone.
constexpr short kVocabB = kSearchTypeBool;
constexpr short kVocabN = kSearchTypeNumber;
constexpr short kVocabD = kSearchTypeDate;
constexpr short kVocabT = kSearchTypeText;
constexpr short kVocabH = kSearchTypeTime;

// The key is held as text and becomes a four-character code when AppendKind adds the entry.
struct BuiltIn {
  const char* field;
  short type;
};

// The address fields, as the default address and every address offer them.
constexpr BuiltIn kAddressFields[] = {
    {"2Cad", kVocabT}, {"2Cpw", kVocabT}, {"2Cpf", kVocabT}, {"2Cpl", kVocabT}, {"2Ttl", kVocabT}, {"2Job", kVocabT},
    {"2Fon", kVocabT}, {"2Fax", kVocabT}, {"2Ad1", kVocabT}, {"2Ad2", kVocabT}, {"2Twn", kVocabT}, {"2Sta", kVocabT},
    {"2PCd", kVocabT}, {"2Cty", kVocabT}, {"2Eml", kVocabT}, {"2Asr", kVocabT}, {"2Ant", kVocabT}};
constexpr BuiltIn kContactFields[] = {{"2Cnm", kVocabT}, {"2Crf", kVocabT}, {"2GFd", kVocabT}};
// Case counts in a key: "2Erd" is a date while "2ERd" is a yes/no value.
constexpr BuiltIn kEMailFields[] = {{"2ETo", kVocabT}, {"2ECc", kVocabT}, {"2EBc", kVocabT}, {"2EFr", kVocabT},
                                    {"2ESb", kVocabT}, {"2EMs", kVocabT}, {"2EDt", kVocabD}, {"2ETm", kVocabH},
                                    {"2Erd", kVocabD}, {"2Ert", kVocabH}, {"2ERd", kVocabB}};
// Keys such as "2Cad" and "2Twn" also stand in other tables, so a field is identified by its kind
// and key together, not by the key alone.
constexpr BuiltIn kQuoteFields[] = {
    {"2Qnm", kVocabT}, {"2Qsr", kVocabT}, {"2Qdt", kVocabD}, {"2Qcd", kVocabD}, {"2Qvd", kVocabD}, {"2Qch", kVocabN},
    {"2Qnt", kVocabT}, {"2Qgt", kVocabN}, {"2Qgs", kVocabN}, {"2Qtg", kVocabN}, {"2Qtt", kVocabN}, {"2Qcm", kVocabN},
    {"2Qmg", kVocabN}, {"2Qgd", kVocabN}, {"2Qak", kVocabB}, {"2Qeg", kVocabN}, {"2Qec", kVocabN}, {"2Qem", kVocabN},
    {"2Qqt", kVocabN}, {"2QEc", kVocabT}, {"2QEn", kVocabT}, {"2QEk", kVocabN}, {"2QEq", kVocabN}, {"2QEt", kVocabN},
    {"2QEi", kVocabN}, {"2Cad", kVocabT}, {"2Qat", kVocabT}, {"2Ttl", kVocabT}, {"2Job", kVocabT}, {"2Fon", kVocabT},
    {"2Fax", kVocabT}, {"2Ad1", kVocabT}, {"2Ad2", kVocabT}, {"2Twn", kVocabT}, {"2Sta", kVocabT}, {"2PCd", kVocabT},
    {"2Cty", kVocabT}, {"2Eml", kVocabT}};
// Again two keys can differ by case alone: "2IPd" is a yes/no value and "2IPD" a date.
constexpr BuiltIn kInvoiceFields[] = {
    {"2Qnm", kVocabT}, {"2INm", kVocabT}, {"2IEx", kVocabB}, {"2Qcd", kVocabD}, {"2ISn", kVocabB}, {"2ISD", kVocabD},
    {"2Idt", kVocabD}, {"2IPd", kVocabB}, {"2IPD", kVocabD}, {"2IOS", kVocabB}, {"2IOD", kVocabD}, {"2IBo", kVocabB},
    {"2Qgt", kVocabN}, {"2Qgs", kVocabN}, {"2Qtg", kVocabN}, {"2Qtt", kVocabN}, {"2Qcm", kVocabN}, {"2Qmg", kVocabN},
    {"2Qgd", kVocabN}, {"2Qqt", kVocabN}, {"2QEc", kVocabT}, {"2QEn", kVocabT}, {"2QEk", kVocabN}, {"2QEq", kVocabN},
    {"2QEt", kVocabN}, {"2QEi", kVocabN}, {"2INt", kVocabT}, {"2Qnt", kVocabT}, {"2Cad", kVocabT}, {"2Qat", kVocabT},
    {"2Ttl", kVocabT}, {"2Job", kVocabT}, {"2Fon", kVocabT}, {"2Fax", kVocabT}, {"2Ad1", kVocabT}, {"2Ad2", kVocabT},
    {"2Twn", kVocabT}, {"2Sta", kVocabT}, {"2PCd", kVocabT}, {"2Cty", kVocabT}, {"2Eml", kVocabT}, {"2Qsr", kVocabT},
    {"2IQS", kVocabD}, {"2IQD", kVocabD}, {"2IQC", kVocabN}};
constexpr BuiltIn kMemoFields[] = {
    {"2MTx", kVocabT}, {"2MSh", kVocabB}, {"2MOb", kVocabT}, {"2MRs", kVocabT}, {"2MCh", kVocabB}, {"2MIn", kVocabB},
    {"2MOu", kVocabB}, {"2MDn", kVocabB}, {"2MDu", kVocabD}, {"2MTm", kVocabH}, {"2MCd", kVocabD}, {"2MCt", kVocabH},
    {"2MTp", kVocabT}, {"2MDr", kVocabN}, {"2Qsr", kVocabT}, {"2Cad", kVocabT}, {"2Cpw", kVocabT}, {"2Cpf", kVocabT},
    {"2Cpl", kVocabT}, {"2Ttl", kVocabT}, {"2Job", kVocabT}, {"2Fon", kVocabT}, {"2Fax", kVocabT}, {"2Ad1", kVocabT},
    {"2Ad2", kVocabT}, {"2Twn", kVocabT}, {"2Sta", kVocabT}, {"2PCd", kVocabT}, {"2Cty", kVocabT}, {"2Eml", kVocabT}};
constexpr BuiltIn kLinkFields[] = {{"2DFn", kVocabT}, {"2DMd", kVocabD}, {"2DAp", kVocabT},
                                   {"2DDk", kVocabT}, {"2DFd", kVocabT}, {"2DNt", kVocabT}};

// The table's length is taken from its type, so a row added to a table is appended without a count
// to change here.
template <std::size_t N>
void AppendKind(CArray* list, OSType kind, const BuiltIn (&fields)[N]) {
  for (const BuiltIn& f : fields) AddFilter(list, kind, plat::FourCCFrom(f.field), f.type);
}

// Texts of the vocabulary's messages.
constexpr short kBuilderMessages = 2102;
constexpr short kLongPropertyCode = 5;

// One privilege and the field keys that ask for it; a key in no row asks for none.
struct FieldPrivilegeRow {
  long privilege;
  std::initializer_list<const char*> fields;
};

}  // namespace filter_vocabulary

// The element size must be that of FilterEntry, since AddFilter and GetFilter pass whole entries
// by address.
CArray* NewFilterList() { return new CArray(sizeof(FilterEntry), 3); }

void AddFilter(CArray* list, OSType kind, OSType field, short type) {
  FilterEntry entry{kind, field, type};
  list->Add(&entry);
}

FilterEntry GetFilter(CArray* list, long n) {
  FilterEntry entry{};
  list->Retrieve(&entry, n);
  return entry;
}

// The tables add 3, 17, 17, 11, 38, 45, 30 and 6 entries, 167 in all; kBuiltInFilterCount has to
// change with any row added or removed.
void AppendBuiltInFilters(CArray* list) {
  using namespace filter_vocabulary;
  AppendKind(list, kReportContact, kContactFields);
  AppendKind(list, kReportDefaultAddress, kAddressFields);
  AppendKind(list, kReportAddress, kAddressFields);
  AppendKind(list, kReportEMail, kEMailFields);
  AppendKind(list, kReportQuote, kQuoteFields);
  AppendKind(list, kReportInvoice, kInvoiceFields);
  AppendKind(list, kReportMemo, kMemoFields);
  AppendKind(list, kReportLinkedDocs, kLinkFields);
}

bool AppendPropFilters(CArray* list, CPropsDoc* props, OSType selectedField, SkippedPropertyIDs* skipped) {
  if (!props) return false;
  bool selectedFound = false;
  // Person properties come first, each giving two neighbouring entries. With person properties P
  // and Q and a company property C between them, the order is P default address, P address, Q
  // default address, Q address, C contact.
  for (const bool personPass : {true, false}) {
    for (long n = 1, count = props->GetNumProperties(); n <= count; ++n) {
      CCustPropBase* prop = props->NthProperty(n);
      if (!prop || prop->IsPersonLevel() != personPass) continue;
      const std::string id = StdString(prop->GetStringID());
      // Skipping comes before the comparison with selectedField, so a property left out here is
      // never reported as found. The insert succeeds once per id, which keeps the message to one
      // as long as the caller passes the same set; without a set nothing is logged.
      if (id.size() > 4) {
        // A code that does not fit a field key cannot be asked for; the
        // properties after it still can.
        if (skipped && skipped->insert(id).second)
          LogWindowError(ReplaceParam(plat::IndString(filter_vocabulary::kBuilderMessages,
                                                      filter_vocabulary::kLongPropertyCode),
                                      id, 0));
        continue;
      }
      // The first character becomes the high byte whatever the machine's byte order, and the
      // unused bytes stay zero: "Ab" gives 0x41620000. Unsigned bytes keep characters above 127
      // from spreading their sign into the upper bits.
      unsigned char bytes[4] = {};
      std::memcpy(bytes, id.data(), id.size());
      const OSType code = (OSType(bytes[0]) << 24) | (OSType(bytes[1]) << 16) | (OSType(bytes[2]) << 8) | bytes[3];
      // The loop goes on after a match, because the remaining properties still have to be
      // appended.
      if (code == selectedField) selectedFound = true;
      const short type = prop->GetPropType();
      if (personPass) {
        AddFilter(list, kReportDefaultAddress, code, type);
        AddFilter(list, kReportAddress, code, type);
      } else {
        AddFilter(list, kReportContact, code, type);
      }
    }
  }
  return selectedFound;
}

// E-mail lines have no case here and so ask for no privilege by their kind.
long KindPrivilege(OSType kind) {
  switch (kind) {
    case kReportContact:
    case kReportDefaultAddress:
    case kReportAddress:
      return 100;
    case kReportQuote:
      return 2003;
    case kReportInvoice:
      return 2004;
    case kReportMemo:
      return 2002;
    case kReportLinkedDocs:
      return 2005;
    default:
      return 0;
  }
}

// The kind plays no part: "2Twn" asks for 1001 in a quote line just as in an address line.
// Property keys are settled before the table is searched and share one privilege, while an
// unlisted key such as "2Job" gives 0.
long FieldPrivilege(OSType field) {
  if (field == 0) return 0;
  if (IsPropFilt2(field)) return 3000;
  static const filter_vocabulary::FieldPrivilegeRow rows[] = {
      {1000, {"2Cpw", "2Cpf", "2Cpl", "2Ttl"}},
      {1001, {"2Ad1", "2Ad2", "2Twn", "2Sta", "2PCd", "2Cty"}},
      {1002, {"2Fon", "2Fax", "2Eml"}},
      {1003, {"2Ant"}},
      {1004, {"2Asr"}},
      {2001, {"2Qsr"}},
  };
  for (const auto& row : rows)
    for (const char* f : row.fields)
      if (plat::FourCCFrom(f) == field) return row.privilege;
  return 0;
}

// A chosen entry always allows test 2, which is why that is the one to fall back on.
void EnableMatchItems(const FilterEntry& entry, OSType calc, bool allowed[11], short* current) {
  const bool chosen = entry.kind != 0 && entry.field != 0;
  const bool everyTest = chosen && entry.type == kSearchTypeText && calc == kCalcSingle;
  // The popup counts its items from 1, so slot 0 is never a choice.
  allowed[0] = false;
  // Items 6 to 10 negate items 1 to 5 and follow the same rule. Item 9 has base 4 and is allowed
  // for a date; item 6 has base 1 and needs a single-value text entry. A date thus allows 2, 4, 5,
  // 7, 9 and 10.
  for (short item = 1; item <= 10; ++item) {
    const short base = item > 5 ? short(item - 5) : item;
    const bool ordered = base == 2 || base == 4 || base == 5;
    allowed[item] = chosen && (everyTest || ordered);
  }
  // The range is tested before the array is indexed, so a value outside 1 to 10 cannot read past
  // it. A test that is still allowed is left as it was.
  if (current && (*current < 1 || *current > 10 || !allowed[*current])) *current = chosen ? 2 : 0;
}

ValueChoices ValueChoicesFor(OSType field, bool editingConditions, CPropsDoc* props) {
  if (!editingConditions || field == 0) return ValueChoices::kNone;
  if (IsPropFilt2(field)) {
    CCustPropBase* prop = props ? props->FindPropertyByOSType(field) : nullptr;
    // A property that is not found, is not text or has no limits offers nothing; so does any
    // property key when no properties are given.
    return prop && prop->GetPropType() == kSearchTypeText && prop->HasLimits() ? ValueChoices::kPropertyChoices
                                                                               : ValueChoices::kNone;
  }
  if (field == FourCC("2Asr") || field == FourCC("2Qsr")) return ValueChoices::kSalespeople;
  if (field == FourCC("2Ttl")) return ValueChoices::kTitles;
  if (field == FourCC("2Job")) return ValueChoices::kJobs;
  return ValueChoices::kNone;
}
