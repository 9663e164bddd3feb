#pragma once
// The office's price preferences (record "PPPr" 154 of the properties
// file): the office's taxes, the price types, the currencies and the quote
// and invoice numbering. Every program of the office shares the record, so
// a change is applied to the record as the file holds it, under its lock
// (SaveEdit), never by writing this program's copy over it.

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "documents/office/CPricePrefsBase.h"
#include "products/records/CSalesTaxGroupEnsam.h"

class CExchangeRate;
class CPriceType;
class CPropsDoc;

// What the preferences window changed; what is not given is left as the
// file has it. A list given replaces the file's list whole (copies are
// taken); a number is given only when the user changed it.
struct PricePrefsEdit {
  CSalesTaxGroupEnsam* taxes = nullptr;
  CObjectList* priceTypes = nullptr;
  CObjectList* currencies = nullptr;
  std::optional<long> lastInvoiceNum;
  std::optional<long> lastQuoteNum;
  std::optional<short> numberWidth;
};

class CPricePrefs : public CPricePrefsBase {
 public:
  CPricePrefs();
  ~CPricePrefs() override;

  long GetLastInvoiceNum() override { return lastInvoiceNum; }
  void SetLastInvoiceNum(long number) override { lastInvoiceNum = number; }
  long GetLastQuoteNum() override { return lastQuoteNum; }
  void SetLastQuoteNum(long number) override { lastQuoteNum = number; }
  short GetNumberWidth() override { return numberWidth; }
  void SetNumberWidth(short width) { numberWidth = width; }
  long CountPriceTypes() override { return priceTypes->GetNumItems(); }
  long FindPriceTypeByName(const char* name) override;
  long CountOfficeTaxes() override { return taxes->GetNumItems(); }
  // One price type named by STR# 2060/15 and the locale's default taxes.
  void MakeDefaults() override;
  CDBObject* FindCurrency(const char* code) override;
  CDBObject* AddCurrency(const char* code) override;
  // Appends an office price type, kept as this program's addition until
  // saved (a type of that id the file has meanwhile wins).
  CPriceType* AddPriceType(const char* name, long id);
  // Takes this program's unsaved additions (currencies the file lacks; the
  // defaults when the file has no price type) into the file's record.
  void MergeUnsavedInto(CPricePrefsBase& onFile) override;
  // Takes what the file holds, keeping the currency objects callers hold.
  void AdoptFrom(CPricePrefsBase& onFile) override;

  CSalesTaxGroupEnsam* GetTaxes() { return taxes.get(); }
  // Each owns its objects: CPriceType and CExchangeRate.
  CObjectList* GetPriceTypes() { return priceTypes.get(); }
  CObjectList* GetCurrencies() { return currencies.get(); }

  // Exact, case-sensitive; null when none matches.
  CExchangeRate* FindCurrencyByCode(const char* code);
  CPriceType* FindPriceTypeByName(const CString& name);
  CPriceType* FindPriceTypeByID(long id);
  CSalesTax* FindTaxByCode(const CString& code);
  // A new price type's id among the office's types.
  long NewPriceTypeID(const char* name);

  // Applies `edit` to the record as the file holds it, under the file's
  // exclusive lock, writes it, and makes this copy the file's. Fails (and
  // keeps this copy) when the file cannot be written.
  void SaveEdit(CPropsDoc* doc, const PricePrefsEdit& edit);

  void StoreDB(CDBStream* stream) override;
  // Version 61 records may end before the numbering, which then keeps its
  // defaults; before 61 it is absent, before 66 the currencies.
  void LoadDB(CDBStream* stream) override;

 private:
  void ApplyEdit(const PricePrefsEdit& edit);
  void LoadTaxes(CDBStream* stream);

  long lastInvoiceNum = 1000;
  long lastQuoteNum = -1;
  short numberWidth = 4;
  std::unique_ptr<CSalesTaxGroupEnsam> taxes;
  std::unique_ptr<CObjectList> priceTypes;
  std::unique_ptr<CObjectList> currencies;
  // Currencies the file dropped, kept alive for those who still hold them.
  std::unique_ptr<CObjectList> retired;
  // Codes of currencies added here and not yet saved.
  std::set<std::string> addedCurrencies;
  // Ids of price types added here and not yet saved.
  std::set<long> addedTypes;
};

// Match procedures for CObjectList::FirstSuccess1; `text` is a C string.
bool CPricePrefs_FindCurrencyByCode(CDBObject* entry, long text);
bool CPricePrefs_FindPriceTypeByName(CDBObject* entry, long text);
bool CPricePrefs_FindTaxByCode(CDBObject* entry, long text);

// A new price type's id: the length byte and the name's first three bytes
// (0xA5 where it is shorter), the length byte lowest, plus one, stepping
// past -1, 0, 1 and the ids the types of `types` hold.
long NewPriceTypeID(const char* name, CObjectList* types);

// The open properties file's price preferences, or null.
CPricePrefs* OfficePricePrefs();

// The factories of the price types' and the currencies' lists.
CDBObject* MakePriceTypeEntry(unsigned short tag, long masterData);
CDBObject* MakeCurrencyEntry(unsigned short tag, long masterData);
