#include "quotes/records/CQuoteObject.h"

#include "contacts/records/CCustomer.h"
#include "framework/core/Failures.h"
#include "quotes/records/CQuoteHeader.h"
#include "quotes/records/QuoteRecords.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"
#include "util/text/NumberText.h"

CQuoteObject::CQuoteObject() : CQuoteObject(kTagQuoteObject, kClassQuoteObject, kRecQuoteObject) {}

CQuoteObject::CQuoteObject(unsigned short tag, OSType aeClass, OSType recordType)
    : CDBResObject(tag, aeClass, recordType, false, false) {}

CQuoteObject::CQuoteObject(const CQuoteObject& other) : CDBResObject(other), itsContent(other.itsContent) {
  EmptyContainers();
}

CQuoteObject::~CQuoteObject() = default;

void* CQuoteObject::GetBasedOn(short classId) {
  return classId == kClassCQuoteObject ? this : CDBResObject::GetBasedOn(classId);
}

CQuoteObject* CQuoteObject::Copy() { return new CQuoteObject(*this); }

CCustomer* CQuoteObject::GetCustomer() {
  if (!itsCustomer) Failure(kErrNoQuoteCustomer, SpecifyMsg(kDataErrorList, kErrNoQuoteCustomer));
  return itsCustomer;
}

void CQuoteObject::SetCustomer(CCustomer* customer) {
  itsCustomer = customer;
  if (customer)
    SetContainer(customer);
  else
    EmptyContainers();
}

CQuoteHeader* CQuoteObject::GetHeader() {
  if (!itsCustomer) return nullptr;
  if (resID != 0) return itsCustomer->FindQuoteHeaderByRes(resID);
  return dynamic_cast<CQuoteHeader*>(itsCustomer->FindQuoteHeaderByID(GetDBElementID()));
}

double CQuoteObject::GetFullTotal() {
  CQuoteHeader* header = GetHeader();
  return header ? header->GetFullTotal() : MONEY_VALUE_NA;
}

long CQuoteObject::GetNumPages() {
  CQuoteHeader* header = GetHeader();
  return header ? header->GetNumPages() : 1;
}

void CQuoteObject::StoreDB(CDBStream* stream) {
  CDBResObject::StoreDB(stream);
  if (!itsContent.empty()) stream->StorePart(itsContent.data(), long(itsContent.size()));
}

void CQuoteObject::LoadDB(CDBStream* stream) {
  CDBResObject::LoadDB(stream);
  // Everything up to the end of the record is the quote's content.
  const long rest = stream->GetStoredLength() - stream->GetLoadPosition();
  std::vector<char> content(std::size_t(rest > 0 ? rest : 0));
  if (!content.empty()) stream->LoadPart(content.data(), long(content.size()));
  itsContent.swap(content);
}
