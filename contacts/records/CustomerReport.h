#pragma once
// What a report run shares with the customers it asks for rows, and the
// steps of a customer's evaluation that are not its own operations.

#include <vector>

#include "framework/core/CString.h"
#include "framework/core/Toolbox.h"

class CCustomer;
class CObjectList;
class CSearchForList;
class CSearchValue;
class CWhereMatchList;

// The address that address fields answer while conditions or rows are
// evaluated (0: the default address).
extern long gCustomerReportAddrIndex;
// Set by the report builder before a run; cleared when a customer's list
// entry turned out to be older than its file.
extern bool gReportHasValidListCusts;
// The name given to the hot link of the row being made.
extern CString gCustReportHotLinkName;

// Function privileges asked (without an alert) before a report collects
// rows of a history kind.
constexpr long kPrivReportQuotes = 2003;
constexpr long kPrivReportInvoices = 2004;
constexpr long kPrivReportMemos = 2002;
constexpr long kPrivReportEMails = 2006;
constexpr long kPrivReportDocLinks = 2005;
// Another user's records, and records of no user.
constexpr long kPrivOtherUsersRecords = 5001;
constexpr long kPrivNoOwnersRecords = 5002;

// A record that belongs to one user (an e-mail): reports show another
// user's only with the privilege to see them.
class CReportOwnedRecord {
 public:
  virtual ~CReportOwnedRecord() = default;
  // The owner's user number, 0 for none.
  virtual unsigned long GetReportOwner() = 0;
};

// The local user's own records always; another user's with privilege
// 5001, those of no user with 5002; asked without an alert, since a report
// runs over every customer.
bool MayReportRecordOf(unsigned long owner);

// The customer's text for a built-in address field at an address index;
// false for a field that is not one.
bool CustomerAddressReportText(CCustomer* customer, OSType field, long index, CString& text);

// The property of the cell's field code, from the packed list entry or from
// the full data, set by its type; no value leaves the cell as it is.
void FillPropReportValue(CCustomer* customer, unsigned char fromListEntry, CSearchValue* cell, long addressID);
// One mark per address in `addressResults`, matched (2) or not (1);
// whether any matched.
bool CheckAddressMatch(CCustomer* customer, OSType kind, CWhereMatchList* match, CObjectList* addressResults);
// A row for each address the conditions did not rule out.
void MakeReturnAddresses(CCustomer* customer, CObjectList* addressResults, CSearchForList* forList, CObjectList* rows);
// Whether some choice of one object from each list (objects marked
// unmatched left out) makes the conditions hold. With `markFirst`, every
// object of the first list is tried and those in no holding choice are
// marked unmatched.
bool CheckTheOrLists(const std::vector<CObjectList*>& lists, CWhereMatchList* match, unsigned char markFirst);
