// A customer's fields by number for delimited-text export and import, the
// export texts of its custom property values, the invoice and quote
// numbers its list entry holds, and the link to a merged document.

#include "contacts/records/CustomerFields.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "contacts/records/CCustHandle.h"
#include "contacts/records/CCustProp.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/QuietUpdates.h"
#include "contacts/records/RecordTexts.h"
#include "documents/links/CFileLink.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/PropCodes.h"
#include "documents/office/CPropsUserList.h"
#include "documents/office/CUser.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "layout/records/CMergeObject.h"
#include "prefs/ExportTexts.h"
#include "util/text/NumberText.h"

namespace customer_fields {

constexpr char kLineBreak = '\r';
constexpr char kNumberSeparator = '\t';
constexpr short kMergeMessages = 2073;
constexpr short kMergeLinkFailed = 31;

std::vector<std::string> SplitFieldText(const char* text, char separator) {
  std::vector<std::string> parts;
  if (!text || !*text) return parts;
  std::string part;
  for (const char* p = text; *p; ++p) {
    if (*p == separator) {
      parts.push_back(part);
      part.clear();
    } else {
      part += *p;
    }
  }
  parts.push_back(part);
  return parts;
}

std::string JoinFieldText(const std::vector<std::string>& parts, char separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

// Line `line` (1-based) of the phone text becomes `value`; lines the text
// does not have yet are empty.
std::string PhoneWithLine(const char* phone, std::size_t line, const char* value) {
  std::vector<std::string> lines = SplitFieldText(phone, kLineBreak);
  if (lines.size() < line) lines.resize(line);
  lines[line - 1] = value;
  return JoinFieldText(lines, kLineBreak);
}

bool SameFieldText(const CString& a, const char* b) { return std::strcmp(a, b ? b : "") == 0; }

CPropsDoc* FieldsOfficeProps() { return gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr; }

CString PropNumberExportText(double number, short mode) {
  if (mode == kPropExportHundredths) number /= 100.0;
  return CString(MakeExportNumberString(number));
}

// The lowest address index that is not the exported one (`exported`, or
// the best default address for 0).
long SecondAddressIndex(CCustomer* customer, long exported) {
  if (exported == 0) exported = customer->GetBestDefaultIndex();
  return exported == 1 ? 2 : 1;
}

}  // namespace customer_fields

using namespace customer_fields;

long GetExportIndex(CCustomer* customer, unsigned char second) {
  if (!second) return customer->GetFoundAddr();
  if (customer->GetNumAddresses() == 0) return 0;
  return SecondAddressIndex(customer, customer->GetFoundAddr());
}

std::vector<std::string> DocNumbersOfEntry(const char* numbers, bool invoice) {
  const std::vector<std::string> lines = SplitFieldText(numbers, kLineBreak);
  const std::size_t line = invoice ? 0 : 1;
  if (line >= lines.size()) return {};
  std::vector<std::string> items;
  for (std::string& item : SplitFieldText(lines[line].c_str(), kNumberSeparator))
    if (!item.empty()) items.push_back(std::move(item));
  return items;
}

// ---- export

CString CCustomer::ExportPart(short field) { return ExportPart(field, itsFoundAddr); }

CString CCustomer::ExportPart(short field, long index) {
  switch (field) {
    case kFieldName: return GetName();
    case kFieldCode: return GetCode();
    case kFieldFolder: return GetFolderName();
    case kFieldWholeContact: return GetWholeContact(index);
    case kFieldFirstName: return GetContactFirst(index);
    case kFieldLastName: return GetContactLast(index);
    case kFieldTitle: return GetContactTitle(index);
    case kFieldJob: return GetContactJob(index);
    case kFieldPhone:
    case kFieldPhoneAnother:
    case kFieldPhoneWhole: return GetPhone(index);
    case kFieldFax: return GetFax(index);
    case kFieldWholeAddress: return GetWholeAddress(index, false);
    case kFieldAddress1: return GetAddr1(index);
    case kFieldAddress2: return GetAddr2(index);
    case kFieldTown: return GetTown(index);
    case kFieldState: return GetState(index);
    case kFieldPostCode: return GetPostCode(index);
    case kFieldCountry: return GetCountry(index);
    case kFieldEMail: return GetEMail(index);
    case kFieldWebSite: return GetWebSite(index);
    case kFieldNotes: return GetNotes(index);
    case kFieldSalesperson: return GetSalesman(index);
    case kFieldRecordID:
    case kFieldTimeStamp: return CDBResObject::ExportPart(field);
    default: break;
  }
  if (field >= kFieldSecondFirst && field <= kFieldSecondLast) {
    // One address has no second one to export: its columns stay empty
    // rather than repeat the first address.
    if (GetNumAddresses() < 2) return CString("");
    return ExportPart(short(field - (kFieldSecondFirst - kFieldWholeContact)), SecondAddressIndex(this, index));
  }
  return CString("");
}

// ---- import

bool CCustomer::ImportPartAddress(short field, CString& value, long index, unsigned char onlyIfDifferent,
                                  CustomerImportNotes* notes) {
  const char* text = value;
  if (field == kFieldName) {
    if (onlyIfDifferent && SameFieldText(GetName(), text)) return false;
    SetName(text);
    return true;
  }
  if (field == kFieldCode) {
    if (onlyIfDifferent && SameFieldText(GetCode(), text)) return false;
    SetCode(value);
    return true;
  }
  // Every other field needs the address, also one that imports nothing:
  // a customer without addresses fails the same way for every column.
  (void)GetAddressByIndex(index);
  // Sets one address text unless it is already the same.
  const auto set = [&](CString current, void (CCustomer::*write)(const char*, long)) {
    if (onlyIfDifferent && SameFieldText(current, text)) return false;
    (this->*write)(text, index);
    return true;
  };
  switch (field) {
    case kFieldWholeContact: return set(GetWholeContact(index), &CCustomer::SetWholeContact);
    case kFieldFirstName: return set(GetContactFirst(index), &CCustomer::SetContactFirst);
    case kFieldLastName: return set(GetContactLast(index), &CCustomer::SetContactLast);
    case kFieldTitle: return set(GetContactTitle(index), &CCustomer::SetContactTitle);
    case kFieldJob: return set(GetContactJob(index), &CCustomer::SetContactJob);
    case kFieldFax:
    case kFieldFaxAgain: return set(GetFax(index), &CCustomer::SetFax);
    case kFieldAddress1: return set(GetAddr1(index), &CCustomer::SetAddr1);
    case kFieldAddress2: return set(GetAddr2(index), &CCustomer::SetAddr2);
    case kFieldTown: return set(GetTown(index), &CCustomer::SetTown);
    case kFieldPostCode: return set(GetPostCode(index), &CCustomer::SetPostCode);
    case kFieldCountry: return set(GetCountry(index), &CCustomer::SetCountry);
    case kFieldEMail: return set(GetEMail(index), &CCustomer::SetEMail);
    case kFieldNotes: return set(GetNotes(index), &CCustomer::SetNotes);
    case kFieldPhoneWhole: return set(GetPhone(index), &CCustomer::SetPhone);
    case kFieldWebSite:
      if (onlyIfDifferent && SameFieldText(GetWebSite(index), text)) return false;
      SetWebSite(value, index);
      return true;
    case kFieldWholeAddress:
      // Compared as the address shows without its empty lines, which is
      // how a whole address is exported and so comes back.
      if (onlyIfDifferent && SameFieldText(GetWholeAddress(index, true), text)) return false;
      SetWholeAddress(text, index, kLineBreak);
      return true;
    case kFieldState:
      // A state the customer does not show yet is a change even when the
      // text is the same: the import switches states on.
      if (onlyIfDifferent && GetHasState() && SameFieldText(GetState(index), text)) return false;
      SetState(text, index);
      SetHasState(true);
      return true;
    case kFieldSalesperson: {
      unsigned long number = 0;
      if (*text) {
        CPropsDoc* props = FieldsOfficeProps();
        CUser* user = props ? props->Users()->FindUserByName(text) : nullptr;
        // An import never makes users. A name no user has is reported and
        // the customer keeps the salesperson it has, so nothing is lost.
        if (!user) {
          if (notes) notes->unknownSalespeople.insert(text);
          return false;
        }
        number = user->GetUserNum();
      }
      if (onlyIfDifferent && GetSalesmanNum(index) == number) return false;
      SetSalesmanNum(number, index);
      return true;
    }
    case kFieldPhone:
    case kFieldPhoneLine2:
    case kFieldPhoneLine3: {
      if (!*text) return true;
      const std::size_t line = field == kFieldPhone ? 1 : field == kFieldPhoneLine2 ? 2 : 3;
      SetPhone(PhoneWithLine(GetPhone(index), line, text).c_str(), index);
      return true;
    }
    case kFieldPhoneAnother: {
      if (!*text) return false;
      const CString phone = GetPhone(index);
      std::string joined(static_cast<const char*>(phone));
      if (!joined.empty()) joined += kLineBreak;
      joined += text;
      SetPhone(joined.c_str(), index);
      return true;
    }
    default: return false;
  }
}

// ---- custom property values

void CCustomer::GetCustPropExportText(CString& out, short codeIndex, long addressID, short mode) {
  const CString code = AutoPropCode(codeIndex).c_str();
  GetCustPropExportText(out, code, addressID, mode);
}

void CCustomer::GetCustPropExportText(CString& out, const char* code, long addressID, short mode) {
  out = "";
  const bool numeric = mode == kPropExportNumber || mode == kPropExportHundredths;
  if (itsDataDepth == kCustDepthListEntry) {
    if (!itsListData || !itsListData->HasData()) return;
    long pos = itsListData->GetPropStartPos(code, addressID);
    if (pos <= 0) pos = itsListData->GetPropStartPos(code, 0);
    if (pos <= 0) return;
    if (numeric) {
      out = PropNumberExportText(itsListData->GetNumValue(pos), mode);
      return;
    }
    // The entry keeps the value, not its display text in the user's
    // formats: a value of the stored type says it as a record would.
    CCustPropValue shown;
    const short type = itsListData->GetPropType(pos);
    shown.SetType((unsigned char)(type == kEntryOldDateType ? kPropDateTime : type));
    switch (shown.GetType()) {
      case kPropYesNo: shown.SetBoolValue(itsListData->GetBoolValue(pos)); break;
      case kPropNumber: shown.SetNumValue(itsListData->GetNumValue(pos)); break;
      case kPropDateTime: shown.SetDateValue(itsListData->GetDateValue(pos)); break;
      case kPropText: shown.SetTextValue(itsListData->GetValueName(pos)); break;
      default: break;
    }
    out = shown.GetValueName();
    return;
  }
  auto* value = static_cast<CCustPropValue*>(FindPropValueByCode(code, 0));
  if (!value) value = static_cast<CCustPropValue*>(FindPropValueByCode(code, addressID));
  if (!value) return;
  out = numeric ? PropNumberExportText(value->GetNumValue(), mode) : value->GetValueName();
}

// ---- invoice and quote numbers

std::vector<std::string> CCustomer::GetEntryDocNumbers(bool invoice) {
  if (!itsListData || !itsListData->HasData()) return {};
  return DocNumbersOfEntry(itsListData->GetStringData(kEntryDocNumbers, 0), invoice);
}

bool CCustomer::ContainsInvoiceQuoteNum(CString& number, unsigned char invoice) {
  const std::string wanted(static_cast<const char*>(number));
  for (const std::string& held : GetEntryDocNumbers(invoice != 0))
    if (held == wanted) return true;
  return false;
}

// ---- the merged document

bool CCustomer::SaveAddMergeFileLink(CMergeObject* merge, const char* note) {
  plat::FSSpec spec{};
  OSType creator = 0;
  if (!merge || !merge->GetMergeFileSpec(&spec, &creator)) return false;
  if (HasFileName()) {
    auto* link = new CFileLink(&spec);
    if (note) link->SetNote(note);
    link->SetDefaultApp(creator);
    // The link passes to the quiet addition, which discards it when it
    // cannot be added.
    try {
      if (QuietObjectAdd(this, link)) return true;
    } catch (const CException& e) {
      if (e.Code() == kFailCancelled) throw;
    }
  }
  AlertListString(kMergeMessages, kMergeLinkFailed, std::string(static_cast<const char*>(GetName())));
  return false;
}
