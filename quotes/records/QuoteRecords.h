#pragma once

// Registers the list factories of the quote and invoice records.
void RegisterQuoteRecords();
