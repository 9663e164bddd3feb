#pragma once
// The part of the change of salesperson that works on one customer's
// open document, which the command runs for each selected customer.

class CCustInfo;
class CPropsDoc;

// Gives the addresses of the document's working customer the salesperson
// `number` and `name`, and with `history` its memos the number; each
// change is logged to `props` and the document marked changed. An address
// is rewritten when its number differs, or when it shows another name (an
// older file's). Answers whether anything changed.
bool GiveSalesperson(CCustInfo* doc, CPropsDoc* props, unsigned long number, const char* name, bool history);
