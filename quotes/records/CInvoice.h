#pragma once
// The body of an invoice: a quote body under its own identity, stored as
// record 'iVOb' beside its header. Its pages hold invoice lines, whose
// quantities are split over the delivery stages; the current stage decides
// the quantity every line shows. The picking list groups copies of the
// lines by their product's supplier.

#include <memory>

#include "quotes/records/CQuoteObject.h"
#include "util/files/FileRef.h"

class CInvoiceHeader;
class CPickSupplier;
class CQuoteEntry;

constexpr unsigned short kTagInvoice = 80;
constexpr OSType kClassInvoice = FourCC("invO");
constexpr OSType kRecInvoice = FourCC("iVOb");

class CInvoice : public CQuoteObject {
 public:
  // An empty body: an empty picking list, stage 0, split bundles off, no
  // supplier-order layout.
  CInvoice();
  // The body, the layout, the stage, the option and a copy of the picking
  // list.
  CInvoice(const CInvoice& other);
  // An invoice made from a quote body, as a new record of the quote's
  // customer: every line an invoice line, the customer's number properties
  // that the products name raised by the lines' quantities, the picking
  // list built (the group of lines without a supplier last), no user texts.
  // The quote keeps its own lines. Fails
  // with 9 (list 2001), nothing changed, for a quote kept as stored bytes.
  explicit CInvoice(CQuoteObject& quote);
  CInvoice& operator=(const CInvoice&) = delete;
  ~CInvoice() override;

  [[nodiscard]] CInvoice* Copy() override;
  // The customer's invoice header of the body's record id.
  CQuoteHeader* GetHeader() override;
  CInvoiceHeader* GetInvoiceHeader();

  // The list of CPickSupplier.
  CObjectList* GetPickingList() { return itsPickingList.get(); }
  // The n-th supplier group (1-based); fails with 30 when there is none.
  CPickSupplier* GetNthSupplier(long n);
  // Makes a group of that name at position 1.
  CPickSupplier* AddNewSupplier(const CString& name);
  // The first group whose name matches ignoring case, else a new one at
  // position 1.
  CPickSupplier* FindSupplierByName(const CString& name);
  // Adds a line to the group of its product's first supplier line (every
  // supplier line named makes its group), summing with a matching pick line.
  void AddQuoteEntryToPickList(CDBObject* line);
  // Every group deleted, then every line of every page added again; a line
  // whose product names no supplier now keeps the group it was in.
  void RebuildPickingList();

  bool GetPickSplitBundles() const { return itsSplitBundles != 0; }
  void SetPickSplitBundles(bool on) { itsSplitBundles = on; }
  void GetSupplierOrdRef(FileRef* ref) const { *ref = itsSupplierOrdRef; }
  void SetSupplierOrdRef(const FileRef* ref) { itsSupplierOrdRef = *ref; }

  // Extra costs belong to the first delivery stage: none in later ones.
  long GetCostCount(short kind) override;

  short GetStage() const { return itsStage; }
  // The current stage, passed to every line.
  void SetStage(short stage);

 protected:
  void LoadContent(CDBStream* stream) override;
  void StoreContent(CDBStream* stream) override;
  CBinderQuote* NewBinder() override;

 private:
  // The customer's values of the properties the line's product names: a
  // number value raised by the quantity, any other replaced by a new value.
  void AddProductProps(CQuoteEntry* line, double quantity);
  // `knownSupplier`: the group for a line whose product names none.
  void AddToPickList(CDBObject* line, const CString* knownSupplier);
  std::unique_ptr<CObjectList> itsPickingList;
  FileRef itsSupplierOrdRef{};
  short itsStage = 0;
  unsigned char itsSplitBundles = 0;
};

// A group made for lines whose product names no supplier takes the name of
// list 2073, item 27.
CString NoSupplierName();
