/*
 * Gives a price list's product group its construction, storage and ownership, leaving name, record
 * and stored form to the resource base. Questions about a price type get the answers of a group
 * without settings: margin 1.0, empty codes and null taxes.
 */
#include "products/records/CProdGroup.h"

#include "products/records/CPriceBreaks.h"
#include "products/records/CPriceTypeSettings.h"

CProdGroup::CProdGroup() : CDBResObject(kTagProdGroup, kClassProdGroup, kRecProdGroup, false, true) {}

CProdGroup::CProdGroup(const CString& groupName) : CProdGroup() { SetName(groupName); }

CProdGroup::CProdGroup(const CProdGroup& other) : CDBResObject(other), iconID(other.iconID) {}

// Defined here because the unique_ptr members delete their objects and need the complete types,
// which the header only declares forward.
CProdGroup::~CProdGroup() = default;

void CProdGroup::StoreDB(CDBStream* stream) { CDBResObject::StoreDB(stream); }
void CProdGroup::LoadDB(CDBStream* stream) { CDBResObject::LoadDB(stream); }
CString& CProdGroup::GetGroupName() { return GetName(); }
bool CProdGroup::HasOwnName() { return !GetName().IsEmpty(); }
void CProdGroup::SetPriceBreaks(CPriceBreaks* breaks) { priceBreaks.reset(breaks); }
CObjectList* CProdGroup::GetPrGroupTypeSettings() { return settings.get(); }
bool CProdGroup::HasPrGroupTypeSettings() { return false; }
CPrGroupTypeSetting* CProdGroup::GetMySettingByID(long) { return nullptr; }
CPrGroupTypeSetting* CProdGroup::GetFirstSetting() { return nullptr; }
double CProdGroup::GetMargin(long) { return 1.0; }
CString CProdGroup::GetMyAccountCode(long) { return CString(); }
CSalesTaxGroupPtrs* CProdGroup::GetMySalesTaxGroup(long) { return nullptr; }
CString CProdGroup::GetTaxCodes(long) { return CString(); }
void CProdGroup::SetMargin(double, long) {}
void CProdGroup::SetAccountCode(const CString&, long) {}
// Ownership passes with the call even though no setting keeps the taxes, so the caller must not
// touch them afterwards.
void CProdGroup::SetSalesTaxGroup(CSalesTaxGroupPtrs* taxes, long) { delete taxes; }
void CProdGroup::CompactSettings(CPriceList*) {}

bool CPrGroupTypeSetting::SameAsPriceLists(CPriceList*) { return false; }
