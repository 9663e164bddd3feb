#pragma once
// The quote and invoice records of a customer's file: their run-time class
// ids and the registration of the customer's lists that make them.

// Run-time class ids of the quote and invoice records, answered by
// GetBasedOn; never stored.
enum : short {
  kClassCQuoteHeader = 7200,
  kClassCQuoteObject = 7201,
  kClassCBinder = 7202,
  kClassCBinderEdit = 7203,
  kClassCBinderQuote = 7204,
  kClassCPageQuote = 7205,
  kClassCInvoiceEntry = 7206,
  kClassCPickSupplier = 7207,
  kClassCPickEntry = 7208,
  kClassCQuoteUserString = 7209,
  kClassCStickyQuote = 7210,
};

// Class tags of the quote records' parts.
constexpr unsigned short kTagPageQuote = 51;
constexpr unsigned short kTagQuoteUserString = 53;
constexpr unsigned short kTagBinder = 68;
constexpr unsigned short kTagPickSupplier = 99;
// Lines a quote page holds that these records keep only as stored bytes.
constexpr unsigned short kTagQuoteBundle = 65;
constexpr unsigned short kTagQuoteVariation = 120;

// Failure 8 of list 2001: a quote or invoice record is asked for its
// customer before it has one.
constexpr short kErrNoQuoteCustomer = 8;

// Change reasons a quote header broadcasts.
constexpr long kChangeQuoteTotal = 2040;
constexpr long kChangeQuoteName = 2041;
constexpr long kChangeInvoiceExported = 2058;

// Notices of the binder and its pages.
constexpr long kChangePageDeleted = 2016;     // a page was deleted (or a page's sums changed)
constexpr long kChangePageContents = 2054;    // a page's contents changed
constexpr long kChangeBinderDirty = 2055;     // the binder became dirty
constexpr long kChangeLineInstalled = 2056;   // info: the line being installed
constexpr long kChangePageSums = 2017;        // a page's sums changed
constexpr long kReasonLineChanged = 2023;     // a line asks for its binder to be saved

// Failure 23 of list 2001: a body whose header the customer does not hold.
constexpr short kErrNoQuoteHeader = 23;

// The quote discount of a base amount: 0 for rate 0, else rate × base
// rounded to money.
double GetDiscountTTL(double rate, double base);
// The amount that brings a total to the user's rounding step (0 without
// one, or for a total not available); half a step rounds up.
double CalcPrefRounding(double total);

class CCustomer;
class CDBEventObj;

// Registers the list factories of the quote and invoice records.
void RegisterQuoteRecords();

// A quote or invoice record's customer is its scripting container: null
// when it has none; the second fails with 8 (list 2001) instead.
CCustomer* QuoteRecordCustomer(const CDBEventObj* record);
CCustomer* QuoteRecordCustomerOrFail(const CDBEventObj* record);
void SetQuoteRecordCustomer(CDBEventObj* record, CCustomer* customer);
