#pragma once
// What the properties file needs of the office's price preferences (record
// "PPPr" 154), whose class belongs to the price-list layer: the quote and
// invoice numbering and the few questions the file asks. That layer
// registers the maker at start-up.

#include <functional>
#include <set>
#include <string>

#include "store/objects/CDBResObject.h"

constexpr unsigned short kTagPricePrefs = 121;
constexpr OSType kRecPricePrefs = FourCC("PPPr");
constexpr long kPricePrefsID = 154;

class CPricePrefsBase : public CDBResObject {
 public:
  CPricePrefsBase() : CDBResObject(kTagPricePrefs, FourCC("nada"), kRecPricePrefs, false, false) {
    SetResID(kPricePrefsID);
  }
  // The last numbers issued; -1 turns numbering off.
  virtual long GetLastInvoiceNum() = 0;
  virtual void SetLastInvoiceNum(long number) = 0;
  virtual long GetLastQuoteNum() = 0;
  virtual void SetLastQuoteNum(long number) = 0;
  // How many digits numbers are written with at least.
  virtual short GetNumberWidth() = 0;
  virtual long CountPriceTypes() = 0;
  // The id of the office's price type with exactly that name; 0 when no
  // price type has it. Customers name their price type by its text.
  virtual long FindPriceTypeByName(const char* name) = 0;
  virtual long CountOfficeTaxes() = 0;
  // The default price preferences: one price type and a default tax group.
  virtual void MakeDefaults() = 0;
  // The currency with that code, or null.
  virtual CDBObject* FindCurrency(const char* code) = 0;
  // Appends a new currency of the current locale with that code.
  virtual CDBObject* AddCurrency(const char* code) = 0;
  // Saving: `onFile` holds the record as the file has it now, under the
  // file's lock; this program's unsaved changes go into it. The base takes
  // this whole copy, for classes that know no better.
  virtual void MergeUnsavedInto(CPricePrefsBase& onFile);
  // After the save: this copy becomes what was written.
  virtual void AdoptFrom(CPricePrefsBase& onFile);
};

// Sets the locale's several-taxes flag; the preferences layer registers it.
// The properties file only ever sets it, never clears it.
using SeveralTaxesSetter = std::function<void()>;
void SetSeveralTaxesSetter(SeveralTaxesSetter setter);
// Sets that flag (never clears it) when the office has two or more taxes.
void NoteOfficeTaxes(CPricePrefsBase& prefs);

using PricePrefsMaker = std::function<CPricePrefsBase*()>;
void SetPricePrefsMaker(PricePrefsMaker maker);
// A new empty object of the registered class; fails with 9 when no layer
// has registered one.
CPricePrefsBase* MakePricePrefs();

// Who already holds a quote or invoice number (the customers of a customer
// file).
class InvoiceNumberHolders {
 public:
  virtual ~InvoiceNumberHolders() = default;
  // Every quote (or invoice) number the holders have, as written. Asked
  // once, before the properties file is locked; a holder that cannot
  // answer counts as holding none.
  virtual std::set<std::string> HeldNumbers(bool invoice) = 0;
};
