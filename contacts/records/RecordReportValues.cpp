// The report cells that addresses and memos fill.

#include "app/CKeelixApp.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CMemo.h"
#include "contacts/records/CustomerReport.h"
#include "documents/base/CSearchValue.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CPropsUserList.h"
#include "util/dates/DateTime.h"

namespace record_report_values {

// Answers an empty name when there is no application or no properties document.
CString ReportUsersName(unsigned long number) {
  CPropsDoc* props = gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr;
  return props ? props->Users()->GetUsersName(number) : CString("");
}

// Whole days of 86,400 seconds from the date's origin, also before it.
long long ReportDayPart(long long date) {
  // Division truncates toward zero, so a date of -1 gives quotient 0 and remainder -1; stepping
  // down to day -1 makes the result -86,400. A date of 90,000 gives 86,400, which leaves 3,600 as
  // the time of day.
  long long days = date / kSecondsPerDay;
  if (date % kSecondsPerDay < 0) --days;
  return days * kSecondsPerDay;
}

}  // namespace record_report_values

using namespace record_report_values;

// Filter 0 of the cell names the kind of record and filter 1 the field. A cell meant for another
// kind, or with an unknown field code, is left untouched.
void CAddress::FillReportValue(CSearchValue* cell) {
  if (!cell || cell->GetFilter(0) != kReportAddress) return;
  // Points at a member or at a string a getter returns by reference, so one call at the end fills
  // the cell. The salesperson's name is a temporary and is therefore set inside its own case.
  const CString* text = nullptr;
  switch (cell->GetFilter(1)) {
    case FourCC("2Cpw"):
      text = &GetWholeContact();
      break;
    case FourCC("2Ttl"):
      text = &itsTitle;
      break;
    case FourCC("2Job"):
      text = &itsJobTitle;
      break;
    case FourCC("2Ad1"):
      text = &itsAddress1;
      break;
    case FourCC("2Ad2"):
      text = &itsAddress2;
      break;
    case FourCC("2Twn"):
      text = &itsTown;
      break;
    case FourCC("2Sta"):
      text = &itsState;
      break;
    case FourCC("2PCd"):
      text = &itsPostCode;
      break;
    case FourCC("2Cty"):
      text = &itsCountry;
      break;
    case FourCC("2Cad"):
      text = &GetWholeAddress(false, itsPostCodeAfter);
      break;
    case FourCC("2Fon"):
      text = &itsPhone;
      break;
    case FourCC("2Fax"):
      text = &itsFax;
      break;
    case FourCC("2Eml"):
      text = &itsEMail;
      break;
    case FourCC("2Web"):
      text = &itsWebSite;
      break;
    case FourCC("2Ant"):
      text = &itsNotes;
      break;
    case FourCC("2Asr"):
      cell->SetTextValue(ReportUsersName(itsSalesmanNum));
      return;
    default:
      return;
  }
  cell->SetTextValue(*text);
}

void CMemo::FillReportValue(CSearchValue* cell) {
  if (!cell || cell->GetFilter(0) != kReportMemo) return;
  auto* customer = dynamic_cast<CCustomer*>(GetContainerObject());
  // Stays 0 when the memo is not held by a customer; the salesperson and address fields below
  // depend on it.
  const long index = customer ? customer->GetAddrIndexByID(itsAddressID) : 0;
  const OSType field = cell->GetFilter(1);
  switch (field) {
    case FourCC("2MTx"):
      cell->SetTextValue(itsNotes);
      return;
    case FourCC("2MRs"):
      // The same notes as 2MTx, but a memo that is not a call sheet leaves the cell unset.
      if (itsCallSheet) cell->SetTextValue(itsNotes);
      return;
    case FourCC("2MOb"):
      if (itsCallSheet) cell->SetTextValue(itsObjectives);
      return;
    case FourCC("2MSh"):
      cell->SetBoolValue(itsCallSheet ? 1 : 0);
      return;
    case FourCC("2MDn"):
      cell->SetBoolValue(itsDone ? 1 : 0);
      return;
    case FourCC("2MDu"):
      cell->SetDateValue(ReportDayPart(itsDate));
      return;
    case FourCC("2MTm"):
      // The seconds since the start of the day: taking off the day part leaves 0 to 86,399.
      cell->SetDateValue(itsDate - ReportDayPart(itsDate));
      return;
    case FourCC("2MCd"):
      cell->SetDateValue(ReportDayPart(itsCreated));
      return;
    case FourCC("2MCt"):
      cell->SetDateValue(itsCreated - ReportDayPart(itsCreated));
      return;
    case FourCC("2MDr"):
      // The division comes before the conversion, so a whole-number duration of 119 gives 1, not
      // 1.98.
      cell->SetNumValue(double(itsDuration / 60));
      return;
    case FourCC("2MTp"): {
      CString kinds;
      // Passes bits 2, 4, 8, 16 and 32 with indexes 2 to 6; bit 1 is left out. This index hides
      // the address index declared above.
      for (short bit = 2, index = 2; bit <= 32; bit = short(bit * 2), ++index)
        AppendTypeStr(itsMemoType, bit, kinds, index);
      cell->SetTextValue(kinds);
      return;
    }
    case FourCC("2MIn"):
      cell->SetBoolValue((itsMemoType & 0x0100) ? 1 : 0);
      return;
    case FourCC("2MOu"):
      cell->SetBoolValue((itsMemoType & 0x0200) ? 1 : 0);
      return;
    case FourCC("2MCh"):
      cell->SetBoolValue((itsMemoType & 0x0400) ? 1 : 0);
      return;
    case FourCC("2Qsr"):
      // The memo's own salesperson goes first; number 0 falls back to the customer's salesperson
      // for the memo's address.
      if (itsSalesmanNum != 0)
        cell->SetTextValue(ReportUsersName(itsSalesmanNum));
      else if (customer)
        cell->SetTextValue(customer->GetSalesman(index));
      return;
    default:
      break;
  }
  // Address fields of the memo's contact person; the address's own
  // salesperson is not a memo column.
  CString text;
  // Field codes not handled above arrive here too, and the cell is set only when the lookup
  // answers true.
  if (customer && field != FourCC("2Asr") && CustomerAddressReportText(customer, field, index, text))
    cell->SetTextValue(text);
}
