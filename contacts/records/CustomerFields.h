#pragma once
// A customer's fields by number, as delimited-text export and import name
// them, and what an import has to tell the user once it is done.

#include <set>
#include <string>
#include <vector>

class CCustomer;

// Field numbers of export and import; 22 to 39 are fields 4 to 21 of a
// customer's second address.
enum : short {
  kFieldName = 1,
  kFieldCode = 2,
  kFieldFolder = 3,
  kFieldWholeContact = 4,
  kFieldFirstName = 5,
  kFieldLastName = 6,
  kFieldTitle = 7,
  kFieldJob = 8,
  kFieldPhone = 9,
  kFieldFax = 10,
  kFieldWholeAddress = 11,
  kFieldAddress1 = 12,
  kFieldAddress2 = 13,
  kFieldTown = 14,
  kFieldState = 15,
  kFieldPostCode = 16,
  kFieldCountry = 17,
  kFieldEMail = 18,
  kFieldWebSite = 19,
  kFieldNotes = 20,
  kFieldSalesperson = 21,
  kFieldSecondFirst = 22,
  kFieldSecondLast = 39,
  kFieldPhoneLine2 = 40,
  kFieldPhoneLine3 = 41,
  kFieldPhoneAnother = 42,
  kFieldFaxAgain = 43,
  kFieldPhoneWhole = 44,
  kFieldRecordID = -100,
  kFieldTimeStamp = -99,
};

// Property export modes: the number as export text, the number divided by
// 100; any other mode is the value's display text.
constexpr short kPropExportNumber = 1;
constexpr short kPropExportHundredths = 2;

// Without `second` the found address index; with it the customer's
// second address: the lowest index that is not the export address (the
// found one, else the best default), 0 when the customer has no address.
long GetExportIndex(CCustomer* customer, unsigned char second);

// The invoice (or quote) numbers of a list entry's document-number field:
// line 1 holds the invoices, line 2 the quotes, each tab-separated.
std::vector<std::string> DocNumbersOfEntry(const char* numbers, bool invoice);

// What an import of customers reports when it ends. Salesperson names
// that name no user of the office are collected here rather than made
// into users: a file from outside must not add people to the office.
struct CustomerImportNotes {
  std::set<std::string> unknownSalespeople;
};
