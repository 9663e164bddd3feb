/*
 * Turns a record's class tag into a type name from the string lists, and the record itself into a
 * short description. GetObjectDescription gives both: the type name by way of a fixed table, the
 * description from the record's own name, a preset string or the describer installed for its tag.
 * The describers sit in one map that SetObjectDescriber changes and Describe reads.
 */
#include "store/objects/ObjectTypeNames.h"

#include <map>

#include "framework/core/CException.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "store/objects/CDBResObject.h"

namespace {

// Record class tags the descriptions know.
enum : unsigned short {
  kTagProduct = 48,
  kTagCustomer = 49,
  kTagQuote = 50,
  kTagProductIcon = 66,
  kTagLinkedFile = 71,
  kTagProductGroup = 72,
  kTagTodo = 73,
  kTagMemo = 77,
  kTagInvoice = 80,
  kTagAddress = 82,
  kTagQuoteHeader = 83,
  kTagInvoiceHeader = 84,
  kTagCustomProperty = 86,
  kTagPresetField = 16715,
  kTagEMail = 16723,
  kTagQuoteHeaderPart = 23095,
  kTagQuoteHeaderSubPart = 23096,
  kTagInvoiceHeaderPart = 23097,
  kTagInvoiceHeaderSubPart = 23105,
};

// The two preset fields the program makes itself, named by their record ids.
constexpr long kFirstPresetFieldID = 1000;
constexpr long kSecondPresetFieldID = 1001;
constexpr short kFirstPresetFieldName = 5;
constexpr short kSecondPresetFieldName = 6;

// An index of 0 means the tag is not in the table, so no entry may use 0; GetObjectType then takes
// the unknown-type text from the other list. Tags may share an index: 50 and 83 both give 10.
short TypeNameIndex(unsigned short tag) {
  struct Entry {
    unsigned short tag;
    short index;
  };
  static const Entry table[] = {
      {kTagProduct, 7},           {kTagCustomer, 8},         {kTagQuote, 10},
      {kTagProductIcon, 3},       {kTagLinkedFile, 15},      {kTagProductGroup, 16},
      {kTagTodo, 18},             {kTagMemo, 17},            {kTagInvoice, 11},
      {kTagAddress, 23},          {kTagQuoteHeader, 10},     {kTagInvoiceHeader, 11},
      {kTagCustomProperty, 24},   {kTagPresetField, 39},     {kTagEMail, 43},
      {kTagQuoteHeaderPart, 9},   {kTagInvoiceHeaderPart, 9}, {kTagQuoteHeaderSubPart, 5},
      {kTagInvoiceHeaderSubPart, 5},
  };
  for (const Entry& e : table)
    if (e.tag == tag) return e.index;
  return 0;
}

std::map<unsigned short, ObjectDescriber>& Describers() {
  static std::map<unsigned short, ObjectDescriber> describers;
  return describers;
}

// The tags named in the switch are settled there, so a describer installed for one of them is not
// called. A preset field whose id is neither 1000 nor 1001 gets an empty description.
std::string Describe(CDBResObject* record) {
  const unsigned short tag = record->GetBlockStart();
  switch (tag) {
    case kTagQuoteHeader:
    case kTagInvoiceHeader:
    case kTagCustomProperty:
      return record->HasSTDName() ? std::string(static_cast<const char*>(record->GetName())) : std::string();
    case kTagPresetField:
      if (record->GetResID() == kFirstPresetFieldID) return plat::IndString(kFieldNameList, kFirstPresetFieldName);
      if (record->GetResID() == kSecondPresetFieldID) return plat::IndString(kFieldNameList, kSecondPresetFieldName);
      return {};
    default:
      break;
  }
  // Looked up with find because [] would add an empty function for an unknown tag, and calling
  // that throws.
  auto it = Describers().find(tag);
  return it == Describers().end() ? std::string() : it->second(record);
}

}  // namespace

void GetObjectType(unsigned short tag, unsigned char* name) {
  const short index = TypeNameIndex(tag);
  const std::string text =
      index ? plat::IndString(kObjectTypeNameList, index) : plat::IndString(kMiscTextList, kUnknownObjectTypeIndex);
  plat::SetPString(name, text);
}

void GetObjectDescription(CDBResObject* record, unsigned char* typeName, unsigned char* description) {
  GetObjectType(record->GetBlockStart(), typeName);
  std::string text;
  // Only a CException ends as an empty description; another exception passes on, with typeName
  // already filled.
  try {
    text = Describe(record);
  } catch (const CException&) {
    text.clear();
  }
  plat::SetPString(description, text);
}

void SetObjectDescriber(unsigned short tag, ObjectDescriber describer) {
  if (describer) Describers()[tag] = std::move(describer);
  else Describers().erase(tag);
}

// A null part counts as empty: null and "Smith" give " Smith".
std::string AddressDescription(const char* firstName, const char* lastName) {
  return std::string(firstName ? firstName : "") + " " + (lastName ? lastName : "");
}
