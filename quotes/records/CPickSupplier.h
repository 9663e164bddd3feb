#pragma once
// The picking list of an invoice: a group per supplier holding copies of
// the lines whose product that supplier delivers. Pick lines show costs.

#include <memory>

#include "quotes/records/CQuoteEntry.h"
#include "store/objects/CObjectList.h"

class CPickEntry : public CQuoteEntry {
 public:
  CPickEntry();
  CPickEntry(unsigned short tag, OSType aeClass);
  // A copy of the line with its own (ordered) quantity and its draw code
  // as product code; borrows its product's supplier text and cost.
  explicit CPickEntry(CQuoteEntry* line);
  CPickEntry(const CPickEntry& other) = default;
  ~CPickEntry() override = default;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CPickEntry* Copy() override { return new CPickEntry(*this); }

  CString GetSupplierText() override { return itsSupplierText; }
  void SetSupplierText(const CString& text) { itsSupplierText = text; }
  // Pick lists show cost prices.
  double GetRetail(long priceType) override;

  // The line's form, then the supplier text.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

 protected:
  bool IsInvoiceLine() override { return true; }

 private:
  CString itsSupplierText;
};

class CPickSupplier : public CDBObject {
 public:
  CPickSupplier();
  explicit CPickSupplier(const CString& name);
  CPickSupplier(const CPickSupplier& other);
  ~CPickSupplier() override;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CPickSupplier* Copy() override { return new CPickSupplier(*this); }

  const CString& GetName() const { return itsName; }
  void SetName(const CString& name) { itsName = name; }
  CObjectList* GetLines() { return itsLines.get(); }
  long GetNumLines() { return itsLines->GetNumItems(); }
  CPickEntry* GetNthPickEntry(long n);
  // The first pick line of the same product code and source file.
  CPickEntry* FindPickEntry(CQuoteEntry* line);
  // Appends a pick line made from the line.
  CPickEntry* AddProd(CQuoteEntry* line);

  // Tag 99, the name, the lines' list.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

 private:
  CString itsName;
  std::unique_ptr<CObjectList> itsLines;
};

// The picking list's factory: tag 99 only.
CDBObject* MakePickSupplier(unsigned short tag, long masterData);
