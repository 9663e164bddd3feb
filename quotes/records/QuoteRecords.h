#pragma once
// The quote and invoice records of a customer's file: their run-time class
// ids and the registration of the customer's lists that make them.

// Run-time class ids of the quote and invoice records, answered by
// GetBasedOn; never stored.
enum : short {
  kClassCQuoteHeader = 7200,
  kClassCQuoteObject = 7201,
};

// Failure 8 of list 2001: a quote or invoice record is asked for its
// customer before it has one.
constexpr short kErrNoQuoteCustomer = 8;

// Change reasons a quote header broadcasts.
constexpr long kChangeQuoteTotal = 2040;
constexpr long kChangeQuoteName = 2041;
constexpr long kChangeInvoiceExported = 2058;

// Registers the list factories of the quote and invoice records.
void RegisterQuoteRecords();
