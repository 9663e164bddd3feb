/*
 * Keeps mail rules in streams and turns filter and action codes into popup positions and back. A
 * rule owns two object lists, built by NewRuleList with the factory for their elements; storing
 * writes the rule's own fields, then the filters, then the actions, and loading reads them in that
 * order. Both code tables go through the same pair of lookups, where 0 stands for no match.
 */
#include "prefs/CEMailRule.h"

#include "store/stream/CDBStream.h"

namespace {

// A code at offset i has position i + 1, so "Subj" is 4. Inserting a code anywhere but at the end
// moves the positions after it.
const unsigned long kFilterCodes[] = {FourCC("To  "), FourCC("From"), FourCC("Cc  "), FourCC("Subj"),
                                      FourCC("Msg "), FourCC("ARcp"), FourCC("LRcp"), FourCC("AHed"),
                                      FourCC("CFld"), FourCC("EAcc"), FourCC("CLnk"), FourCC("CVar")};
const unsigned long kActionCodes[] = {FourCC("Move"), FourCC("Copy"), FourCC("Dele"), FourCC("RplW"),
                                      FourCC("Fwd "), FourCC("Soun"), FourCC("Read"), FourCC("Labl")};

template <std::size_t N>
long IndexOfCode(const unsigned long (&codes)[N], unsigned long code) {
  for (std::size_t i = 0; i < N; ++i)
    if (codes[i] == code) return long(i + 1);
  return 0;
}

template <std::size_t N>
unsigned long CodeOfIndex(const unsigned long (&codes)[N], long index) {
  // Index 0 must be caught by the first test: it would pass the second and read in front of the
  // table. An unlisted code gives index 0, which gives code 0, so a trip through the index does
  // not bring such a code back.
  return index >= 1 && std::size_t(index) <= N ? codes[index - 1] : 0;
}

std::unique_ptr<CObjectList> NewRuleList(CObjectList::MasterProc factory) {
  auto list = std::make_unique<CObjectList>(true, true, false, false);
  list->SetMasterProc(factory);
  return list;
}

}  // namespace

long CEMailRuleFilter::FilterCodeToIndex(unsigned long c) { return IndexOfCode(kFilterCodes, c); }
unsigned long CEMailRuleFilter::FilterIndexToCode(long index) { return CodeOfIndex(kFilterCodes, index); }
long CEMailRuleAction::ActionCodeToIndex(unsigned long c) { return IndexOfCode(kActionCodes, c); }
unsigned long CEMailRuleAction::ActionIndexToCode(long index) { return CodeOfIndex(kActionCodes, index); }

void CEMailRuleFilter::StoreDB(CDBStream* stream) {
  CDBObject::StoreDB(stream);
  stream->StoreUnsignedLong(code);
  stream->StoreLong(accountID);
  stream->StoreChar(matchMode);
  stream->StoreCString(customField);
  stream->StoreCString(value);
}

// The fields go through a temporary, so a read that fails midway leaves the filter's own fields as
// they were.
void CEMailRuleFilter::LoadDB(CDBStream* stream) {
  CEMailRuleFilter read;
  read.CDBObject::LoadDB(stream);
  stream->LoadUnsignedLong(&read.code);
  stream->LoadLong(&read.accountID);
  stream->LoadChar(&read.matchMode);
  stream->LoadCString(read.customField);
  stream->LoadCString(read.value);
  code = read.code;
  accountID = read.accountID;
  matchMode = read.matchMode;
  customField = read.customField;
  value = read.value;
}

void CEMailRuleAction::StoreDB(CDBStream* stream) {
  CDBObject::StoreDB(stream);
  stream->StoreUnsignedLong(code);
  stream->StoreLong(valueNumber);
  stream->StoreCString(valueText);
}

void CEMailRuleAction::LoadDB(CDBStream* stream) {
  CEMailRuleAction read;
  read.CDBObject::LoadDB(stream);
  stream->LoadUnsignedLong(&read.code);
  stream->LoadLong(&read.valueNumber);
  stream->LoadCString(read.valueText);
  code = read.code;
  valueNumber = read.valueNumber;
  valueText = read.valueText;
}

CEMailRule::CEMailRule()
    : CDBObject(kTagEMailRule), filters(NewRuleList(CEMailRule_filters)), actions(NewRuleList(CEMailRule_actions)) {}

// The unique_ptr members rule out a defaulted copy, so both lists are duplicated through their own
// Copy and the two rules share no list.
CEMailRule::CEMailRule(const CEMailRule& other)
    : CDBObject(other),
      name(other.name),
      attributes(other.attributes),
      filters(other.filters->Copy()),
      actions(other.actions->Copy()) {}

CEMailRule::~CEMailRule() = default;

// The old list is destroyed, so a pointer taken from GetFilters before this call must not be used
// after it.
void CEMailRule::ClearFilters() { filters = NewRuleList(CEMailRule_filters); }
void CEMailRule::ClearActions() { actions = NewRuleList(CEMailRule_actions); }
void CEMailRule::AddFilter(CEMailRuleFilter* filter) { filters->Append(filter); }
void CEMailRule::AddAction(CEMailRuleAction* action) { actions->Append(action); }

void CEMailRule::StoreDB(CDBStream* stream) {
  CDBObject::StoreDB(stream);
  stream->StoreCString(name);
  stream->StoreChar(attributes);
  filters->StoreDB(stream);
  actions->StoreDB(stream);
}

void CEMailRule::LoadDB(CDBStream* stream) {
  CDBObject::LoadDB(stream);
  CString readName;
  unsigned char readAttributes = 0;
  stream->LoadCString(readName);
  stream->LoadChar(&readAttributes);
  // Reading into fresh lists keeps the present ones whole if a later read fails. The moves at the
  // end free the old lists, and pointers from GetFilters or GetActions end with them.
  auto readFilters = NewRuleList(CEMailRule_filters);
  auto readActions = NewRuleList(CEMailRule_actions);
  readFilters->LoadDB(stream);
  readActions->LoadDB(stream);
  name = readName;
  attributes = readAttributes;
  filters = std::move(readFilters);
  actions = std::move(readActions);
}

// This factory and the two below each accept a single tag and answer null for another; the second
// argument is ignored.
CDBObject* CUserPrefs_emailRuleList(unsigned short tag, long) {
  return tag == kTagEMailRule ? new CEMailRule : nullptr;
}
CDBObject* CEMailRule_filters(unsigned short tag, long) {
  return tag == kTagEMailRuleFilter ? new CEMailRuleFilter : nullptr;
}
CDBObject* CEMailRule_actions(unsigned short tag, long) {
  return tag == kTagEMailRuleAction ? new CEMailRuleAction : nullptr;
}
