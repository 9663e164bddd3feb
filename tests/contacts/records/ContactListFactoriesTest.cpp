// The class-tag table of the stored formats held against the list
// factories of the contact records, beside those of the layers below that
// register factories (the documents and the preferences): every one of
// them is registered in this program once any test has made the
// application's records.

#include <gtest/gtest.h>

#include <memory>

#include "catalogue/records/CBundleEntry.h"
#include "catalogue/records/CProductIcon.h"
#include "contacts/records/BusinessRecords.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CCustLink.h"
#include "contacts/records/CCustProp.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustomerSummary.h"
#include "contacts/records/CLimboCustomer.h"
#include "contacts/records/CMemo.h"
#include "documents/base/DocumentListFactories.h"
#include "documents/links/CCustHotLinks.h"
#include "documents/links/CFileHotLink.h"
#include "documents/links/CFileLink.h"
#include "layout/records/CBlockFieldName.h"
#include "layout/records/CQuoteBlock.h"
#include "layout/records/CUserBlock.h"
#include "mail/records/CEMail.h"
#include "mail/records/CEMailExternalIDList.h"
#include "mail/records/CEMailFolder.h"
#include "prefs/CEMailAccount.h"
#include "prefs/CEMailRule.h"
#include "prefs/CNumberFormat.h"
#include "prefs/PrefsRegistration.h"
#include "products/records/CPriceBreaks.h"
#include "products/records/CPriceColumns.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPriceType.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CProdGroup.h"
#include "products/records/CProdProp.h"
#include "products/records/CProdVariation.h"
#include "products/records/CStockEvent.h"
#include "products/records/CSalesTax.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/CInvoiceEntry.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CPageQuote.h"
#include "quotes/records/CPickSupplier.h"
#include "quotes/records/CQuoteEntry.h"
#include "quotes/records/CQuoteUserString.h"
#include "quotes/records/CStickyQuote.h"
#include "tests/documents/base/ListFactoryTable.h"
#include "todo/records/CBanner.h"
#include "todo/records/CTodo.h"

namespace contact_list_factories_test {

using listfactorytable::Is;
using listfactorytable::Row;

// Checks that each registered list factory makes the class expected for its list and tag. The
// helpers are yes-or-no tests on a freshly made object, for cases where a plain class check says
// too little: a subclass must be told apart, or the tag, class ID or kind of line matters as well.
// The single test registers the factories, joins the documents' rows with the rows given here, and
// hands them all to the shared checker. Each row pairs a list name and a tag with the predicate
// that its object must satisfy.
bool IsVariationLine(CDBObject* object) {
  auto* line = dynamic_cast<CQuoteEntry*>(object);
  return line && line->IsVariationLine();
}

// The quote and invoice classes derive from each other: the table must
// tell a body or header of one from the other's.
template <class T>
bool IsExactly(CDBObject* object) {
  // typeid on the object gives its run-time class, so a subclass fails here where a dynamic_cast
  // would let it pass. The null test must come first, because typeid of a dereferenced null
  // pointer throws std::bad_typeid.
  return object && typeid(*object) == typeid(T);
}

// A quote page, whose lines are invoice lines when `invoice` is set.
template <bool invoice>
bool IsQuotePageOf(CDBObject* object) {
  auto* page = dynamic_cast<CPageQuote*>(object);
  if (!page) return false;
  // The page's own class is the same for both kinds, so the page is asked for a line of tag 55 and
  // that line is examined. The line belongs to this function and is deleted on return.
  std::unique_ptr<CDBObject> line(page->CopyMasterObject(55));
  // Comparing with the template flag makes the test work both ways. With invoice false, a
  // CInvoiceEntry gives true == false and is refused; with invoice true, any other line is
  // refused. A page that makes no line fails both.
  return line && (dynamic_cast<CInvoiceEntry*>(line.get()) != nullptr) == invoice;
}

// A mixed-tax line's tax source: a plain stored-price entry under the
// bundle item's tag and class.
bool IsTaxSource(CDBObject* object) {
  // The exact class is tested first because the static_cast below is valid only for a
  // CStoredPriceEntry. The tag cannot decide alone: 56 also stands for the CBundleEntry children
  // of CCatBundle_itsChildren.
  return IsExactly<CStoredPriceEntry>(object) && object->GetBlockStart() == 56 &&
         static_cast<CStoredPriceEntry*>(object)->GetClassID() == FourCC("bntO");
}

// The picking list of a supplier holds one entry class under two tags, 55 and 65. The tag is a
// template argument so that each row gets its own plain function to point to.
template <unsigned short tag>
bool IsPickLineOf(CDBObject* object) {
  return dynamic_cast<CPickEntry*>(object) && object->GetBlockStart() == tag;
}

TEST(ContactListFactories, EveryRegisteredFactoryMakesItsTagsClassesAndNothingElse) {
  // All three registrations come before the check, so the result does not depend on which other
  // tests ran earlier in the same program.
  RegisterDocumentListFactories();
  RegisterPrefsClasses();
  RegisterBusinessRecords();
  // Starts from the rows of the documents layer, which are kept in the shared table; the rows
  // added below cover the preferences and the application's records.
  std::vector<Row> rows = listfactorytable::DocumentRows();
  // A row is identified by list name and tag together, and no two rows here share both. One list
  // may hold several classes, as CTodo_hotLinks does with ten tags, and one tag may serve several
  // lists: 71 makes a CFileLink for a customer but a CEMailAttachment for an e-mail. A factory
  // added to a list therefore needs its own row, with IsExactly where a subclass would be wrong.
  const Row contactRows[] = {
      {"CCustomer_itsAddressList", 82, Is<CAddress>},
      {"CCustomer_itsPropValueList", 87, Is<CCustPropValue>},
      {"CCustomer_itsMemoList", 77, Is<CMemo>},
      {"CCustomer_itsDocLinkList", 71, Is<CFileLink>},
      {"CCustomer_itsChildLinks", 16979, Is<CCustLink>},
      {"CCustomer_itsQuoteList", 50, IsExactly<CQuoteObject>},
      {"CCustomer_itsQteHeaderList", 83, IsExactly<CQuoteHeader>},
      {"CCustomer_itsInvoiceList", 80, IsExactly<CInvoice>},
      {"CCustomer_itsInvHeaderList", 84, IsExactly<CInvoiceHeader>},
      {"CBinderQuote_", 51, IsQuotePageOf<false>},
      {"CBinderQuote_CInvoice", 51, IsQuotePageOf<true>},
      {"CInvoice_pickingList", 99, Is<CPickSupplier>},
      {"CPickSupplier_pickingList", 55, IsPickLineOf<55>},
      {"CPickSupplier_pickingList", 65, IsPickLineOf<65>},
      {"CQuoteObject_userTexts", 53, Is<CQuoteUserString>},
      {"CQuoteEntry_gstSources", 56, IsTaxSource},
      {"CCatBundle_itsChildren", 56, IsExactly<CBundleEntry>},
      {"CCatBundle_itsDocLinkList", 71, Is<CFileLink>},
      {"CCustomerSummary_itsShorties", 111, Is<CAutoShorty>},
      {"CPropsDoc_masterList", 86, Is<CCustProp>},
      {"CCustomerList_", 49, Is<CCustomer>},
      {"CContactList_limboCustList", 49, Is<CLimboCustomer>},
      {"CUserPrefs_emailAccountList", 16962, Is<CEMailAccount>},
      {"CUserPrefs_emailRuleList", 16980, Is<CEMailRule>},
      {"CEMailRule_filters", 16981, Is<CEMailRuleFilter>},
      {"CEMailRule_actions", 16982, Is<CEMailRuleAction>},
      {"CMailCentre_folderList", 16978, Is<CEMailFolder>},
      {"CMailCentre_emailList", 16723, Is<CEMail>},
      {"CMailCentre_externalIDList", 16726, Is<CEMailExternalIDList>},
      {"CCustomer_itsEMailList", 16723, Is<CEMail>},
      {"CEMail_emailAddresses", 16724, Is<CEMailAddress>},
      {"CEMail_attachments", 71, Is<CEMailAttachment>},
      {"CSalesTaxGroup_", 114, Is<CSalesTax>},
      {"CSalesTaxGroup_", 115, Is<CSalesTaxPtr>},
      {"CPricePrefs_priceTypes", 122, Is<CPriceType>},
      {"CPricePrefs_currencies", 16722, Is<CExchangeRate>},
      {"CPriceList_priceTypeSettings", 16705, Is<CPrListTypeSetting>},
      {"CPriceObject_prodTypeSettings", 16706, Is<CProdTypeSetting>},
      {"CProdGroup_pGrpTypeSettings", 16707, Is<CPrGroupTypeSetting>},
      {"CPriceBreaks_", 16728, Is<CQtyDiscount>},
      {"CPriceIcons_", 66, Is<CProductIcon>},
      {"CPriceList_prodList", 48, IsExactly<CPriceObject>},
      {"CPriceList_prodGroups", 72, IsExactly<CProdGroup>},
      {"CPriceList_columns", 100, IsExactly<CPriceColumns>},
      {"CProdVariation_", 55, IsVariationLine},
      {"CPriceObject_itsDocLinkList", 71, Is<CFileLink>},
      {"CPriceObject_suppliers", 75, Is<CFileHotLink>},
      {"CPriceObject_stockEvents", 118, Is<CStockEvent>},
      {"CPriceObject_variations", 119, Is<CProdVariation>},
      {"CPriceObject_contactProps", 16708, Is<CProdProp>},
      {"CTodoDoc_todoList", 73, IsExactly<CTodo>},
      {"CTodoDoc_todoList", 90, IsExactly<CTodoAuto>},
      {"CTodoDoc_bannerList", 105, IsExactly<CBanner>},
      {"CTodo_hotLinks", 75, IsExactly<CFileHotLink>},
      {"CTodo_hotLinks", 76, IsExactly<CQuoteHotLink>},
      {"CTodo_hotLinks", 78, IsExactly<CMemoHotLink>},
      {"CTodo_hotLinks", 81, IsExactly<CStickyQuote>},
      {"CTodo_hotLinks", 104, IsExactly<CDialHotLink>},
      {"CTodo_hotLinks", 109, IsExactly<CAddressHotLink>},
      {"CTodo_hotLinks", 16712, IsExactly<CDocHotLink>},
      {"CTodo_hotLinks", 16725, IsExactly<CEMailHotLink>},
      {"CTodo_hotLinks", 16727, IsExactly<CFileExternalHotLink>},
      {"CTodo_hotLinks", 16983, IsExactly<CCustPropHotLink>},
      {"CLayoutDoc_itsLayout", 69, IsExactly<CUserBlock>},
      {"CLayoutDoc_itsLayout", 70, IsExactly<CQuoteBlock>},
      {"CQuoteBlock_fieldNames", 101, IsExactly<CBlockFieldName>},
  };
  // Both sets go into one vector because the factories are registered for the whole program, so
  // the checker needs the rows of all the layers in a single call.
  rows.insert(rows.end(), std::begin(contactRows), std::end(contactRows));
  listfactorytable::CheckEveryRegisteredFactory(rows);
}

}  // namespace contact_list_factories_test
