/*
 * Lays out the print-out of one customer address by adding labelled rows to the display pane, all
 * within the constructor. The address id is turned into an index once, and the contact, number and
 * postal getters read by that index. Apart from the folder row, a group of rows is added only if
 * MaySee allows its privilege, so a hidden group leaves no empty labels behind. Rows follow the
 * order of the calls, and a field can be placed beside the one added before it, so moving a call
 * changes the layout.
 */
#include "contacts/window/CCustomerAddressPrintDoc.h"

#include <memory>
#include <string>

#include "app/CKeelixApp.h"
#include "contacts/records/CCustProp.h"
#include "contacts/records/CCustomer.h"
#include "documents/office/CPropsDoc.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "layout/records/CDisplayPane.h"
#include "store/objects/CObjectList.h"

namespace {

// What the user must be allowed to see for each group of rows, as the
// address page hides the same fields.
constexpr long kSeeNamesPrivilege = 1000;
constexpr long kSeePostalPrivilege = 1001;
constexpr long kSeeNumbersPrivilege = 1002;
constexpr long kSeeNotesPrivilege = 1003;
constexpr long kSeeSalespersonPrivilege = 1004;
constexpr long kSeePropertiesPrivilege = 3000;

// Labels of the customer field names (STR# 2008).
enum : short {
  kCompanyLabel = 1,
  kCodeLabel = 2,
  kLastNameLabel = 4,
  kTitleLabel = 5,
  kPhoneLabel = 7,
  kFaxLabel = 8,
  kEMailLabel = 9,
  kWebSiteLabel = 10,
  kAddress1Label = 14,
  kAddress2Label = 15,
  kPostCodeLabel = 16,
  kTownLabel = 17,
  kStateLabel = 18,
  kCountryLabel = 19,
  kFolderLabel = 20,
  kFirstNameLabel = 25,
};

// Widths before scaling.
constexpr long kLabelWidth = 140;
constexpr long kContactTitleWidth = 30;
constexpr long kFirstNameLabelWidth = 77;
constexpr long kEMailLabelWidth = 40;
constexpr long kBesideLabelWidth = 60;
constexpr long kCodeWidth = 100;
constexpr long kPostCodeWidth = 100;
constexpr long kAddressPaneWidth = 150;

// Without a properties document (conversions, tests) nothing is hidden.
bool MaySee(long privilege) {
  CPropsDoc* props = gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr;
  // The missing document is tested first, so Privileges() is not called through a null pointer.
  return !props || props->Privileges()->CanSee(privilege, false);
}

std::string Text(const CString& s) { return static_cast<const char*>(s); }

// Each value of a copied list (which the caller no longer needs).
void DisplayValues(CDisplayEntityPane* pane, CObjectList* copy) {
  // Owns the copy from here on, so it is deleted on each way out, also when the pane throws.
  std::unique_ptr<CObjectList> values(copy);
  if (!values) return;
  // NthItem counts from 1, so a list of three gives items 1, 2 and 3. An item that is not a
  // CCustPropValue is passed on as null.
  for (long i = 1; i <= values->GetNumItems(); ++i)
    pane->DisplayLabelCustProp(kLabelWidth, dynamic_cast<CCustPropValue*>(values->NthItem(i)));
}

}  // namespace

CCustomerAddressPrintDoc::CCustomerAddressPrintDoc(CPrinter* printer, CCustomer* customer, long addressID)
    : CPrintDisplayDoc(printer) {
  SetTitleRow(kAddressPrintTitleList, kAddressPrintTitleIndex);
  CDisplayEntityPane* pane = GetDisplayPane();
  // The id must belong to this customer, as the index goes straight into the getters below.
  const long index = customer->GetAddrIndexByID(addressID);
  // These four answers are each needed in more than one place below. The salesperson and notes
  // privileges guard one row each and are asked there.
  const bool names = MaySee(kSeeNamesPrivilege);
  const bool postal = MaySee(kSeePostalPrivilege);
  const bool numbers = MaySee(kSeeNumbersPrivilege);
  const bool properties = MaySee(kSeePropertiesPrivilege);

  if (names) {
    pane->DisplayLabelField(kLabelWidth, kDisplayLabelList, kCompanyLabel, Text(customer->GetName()), false, false, 0,
                            true);
    // The sixth argument asks for a place beside the field before, so the code shares the company
    // name's row.
    pane->DisplayLabelField(kLabelWidth, kDisplayLabelList, kCodeLabel, Text(customer->GetCode()), false, true,
                            kCodeWidth, false);
  }
  pane->DisplayLabelField(kLabelWidth, kDisplayLabelList, kFolderLabel, Text(customer->GetFolderName()), false, false,
                          0, true);
  if (properties) DisplayValues(pane, customer->GetCompanyPropValueListCopy());
  if (names) {
    pane->DisplayLabelField(kContactTitleWidth, kDisplayLabelList, kTitleLabel, Text(customer->GetContactTitle(index)), false,
                            false, kContactTitleWidth, false);
    pane->DisplayLabelField(kFirstNameLabelWidth, kDisplayLabelList, kFirstNameLabel,
                            Text(customer->GetContactFirst(index)), false, true, 0, true);
    pane->DisplayLabelField(kLabelWidth, kDisplayLabelList, kLastNameLabel, Text(customer->GetContactLast(index)),
                            false, true, 0, true);
  }
  if (numbers) {
    pane->DisplayLabelField(kLabelWidth, kDisplayLabelList, kPhoneLabel, Text(customer->GetPhone(index)), true, false,
                            0, true);
    pane->DisplayLabelField(kLabelWidth, kDisplayLabelList, kFaxLabel, Text(customer->GetFax(index)), true, true, 0,
                            true);
  }
  if (postal) {
    // The postal rows go into a pane of their own. A field added to the outer pane afterwards can
    // then stand beside the whole block, not just beside the country row.
    CDisplayEntityPane* address = pane->NewDisplayPane(false, kAddressPaneWidth, kFieldFitsContents, true, 0);
    address->DisplayLabelField(kLabelWidth, kDisplayLabelList, kAddress1Label, Text(customer->GetAddr1(index)), false,
                               false, 0, true);
    address->DisplayLabelField(kLabelWidth, kDisplayLabelList, kAddress2Label, Text(customer->GetAddr2(index)), false,
                               false, 0, true);
    address->DisplayLabelField(kLabelWidth, kDisplayLabelList, kTownLabel, Text(customer->GetTown(index)), false,
                               false, 0, true);
    const std::string state = Text(customer->GetState(index));
    const std::string postCode = Text(customer->GetPostCode(index));
    // The customer's setting decides which of the two comes first. The first one gets the full
    // label width of 140, like the rows above it, and the second follows on the same row with a
    // label of 60.
    if (customer->GetPostCodeAfter()) {
      address->DisplayLabelField(kLabelWidth, kDisplayLabelList, kStateLabel, state, false, false, 0, true);
      address->DisplayLabelField(kBesideLabelWidth, kDisplayLabelList, kPostCodeLabel, postCode, false, true,
                                 kPostCodeWidth, false);
    } else {
      address->DisplayLabelField(kLabelWidth, kDisplayLabelList, kPostCodeLabel, postCode, false, false,
                                 kPostCodeWidth, false);
      address->DisplayLabelField(kBesideLabelWidth, kDisplayLabelList, kStateLabel, state, false, true, 0, true);
    }
    address->DisplayLabelField(kLabelWidth, kDisplayLabelList, kCountryLabel, Text(customer->GetCountry(index)),
                               false, false, 0, true);
  }
  // Beside the address; on a row of its own when the address is hidden.
  if (numbers)
    pane->DisplayLabelField(kEMailLabelWidth, kDisplayLabelList, kEMailLabel, Text(customer->GetEMail(index)), true,
                            postal, 0, true);
  if (MaySee(kSeeSalespersonPrivilege)) pane->DisplayLabelSalesperson(kLabelWidth, long(customer->GetSalesmanNum(index)));
  if (numbers)
    pane->DisplayLabelField(kLabelWidth, kDisplayLabelList, kWebSiteLabel, Text(customer->GetWebSite(index)), false,
                            false, 0, true);
  // Takes the address id, not the index its neighbours take. Both are long, so the compiler would
  // not notice a mix-up.
  if (properties) DisplayValues(pane, customer->GetAddressPropValueListCopy(addressID));
  if (MaySee(kSeeNotesPrivilege)) pane->DisplayLabelNotes(Text(customer->GetNotes(index)), false);
  FinishedFields();
}
