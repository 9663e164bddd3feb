#include "contacts/records/ContactRecords.h"

#include "contacts/records/CAddress.h"
#include "contacts/records/CCustHandle.h"
#include "contacts/records/CCustGroupDoc.h"
#include "contacts/records/CCustHeader.h"
#include "contacts/records/CCustLink.h"
#include "contacts/records/CCustProp.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustomerList.h"
#include "contacts/records/CCustomerSummary.h"
#include "contacts/records/CLimboCustomer.h"
#include "contacts/records/CMemo.h"
#include "documents/links/CFileLink.h"
#include "documents/links/FileLabels.h"
#include "documents/links/LinkIds.h"
#include "documents/office/PropsLayerObjects.h"
#include "documents/shared/CMultiUserDoc.h"
#include "documents/shared/CSynchRecord.h"
#include "store/objects/ListFactories.h"

namespace {

// The records of a customer's file and of the properties file, one factory
// a list, each making only its own class.
template <class T, unsigned short Tag>
CDBObject* MakeOnly(unsigned short tag, long) {
  return tag == Tag ? new T : nullptr;
}

// Converting a customer file of the resource format asks the default
// address held in its stored header.
class HeaderConversion final : public CCustomerConversion {
 public:
  long DefaultAddressIndex(const unsigned char* header, long size) override {
    return DefaultAddressIDOfStoredHeader(header, size);
  }
};

}  // namespace

void RegisterContactRecords() {
  // A sub-file's customer names it in the synchronisation lists.
  SetSubFileNameReader(SubFileCustomerName);
  // ---- Lists of the address, property, memo, link and summary records.
  RegisterListFactory("CCustomer_itsAddressList", MakeOnly<CAddress, kTagAddress>);
  RegisterListFactory("CCustomer_itsPropValueList", MakeOnly<CCustPropValue, kTagCustPropValue>);
  RegisterListFactory("CCustomer_itsMemoList", MakeOnly<CMemo, kTagMemo>);
  RegisterListFactory("CCustomer_itsDocLinkList", MakeOnly<CFileLink, kTagCFileLink>);
  RegisterListFactory("CCustomer_itsChildLinks", MakeOnly<CCustLink, kTagCustLink>);
  RegisterListFactory("CCustomerSummary_itsShorties", MakeAutoShortyObject);
  RegisterListFactory("CPropsDoc_masterList", MakeOnly<CCustProp, kTagCustProp>);
  SetCustPropMaker([] { return new CCustProp; });
  static CSummaryLabeller labeller;
  SetCustomerSummaryLabel(&labeller);
  static HeaderConversion conversion;
  SetCustomerConversion(&conversion);
  // ---- End of the address, property, memo, link and summary records.
  // ---- The customer's packed list entry.
  SetPackedEntryMaker([] { return new CCustHandle; });
  // ---- The customer lists of the list documents.
  RegisterListFactory("CCustomerList_", MakeCustomerListEntry);
  // ---- The contact list's customers whose volume is away.
  RegisterListFactory("CContactList_limboCustList", MakeLimboCustomer);
}
