#pragma once
// The body of a quote or an invoice: the record read from the customer's
// file only when the quote is opened. It holds the binder of pages with
// their lines, the user texts typed into a printed layout, the quote
// discount, the export setting and, kept as they were read, the extra cost
// lists and the finance terms; from these it computes the quote's totals.
//
// A body holding a line of a kind these records do not yet read (a bundle
// line, a variation) keeps every byte of its content as it was read and
// writes those bytes back unchanged; its binder is then empty and its
// totals are its header's. A body is always a record of its own, read from
// a stream that ends where the record ends.

#include <functional>
#include <memory>
#include <vector>

#include "framework/core/CString.h"
#include "store/objects/CDBResObject.h"
#include "store/objects/CObjectList.h"
#include "store/stream/StreamRecords.h"

class CBinderQuote;
class CCustomer;
class CInvoice;
class CPageQuote;
class CQuoteEntry;
class CQuoteHeader;
class CSalesTaxGroupEnsam;

constexpr unsigned short kTagQuoteObject = 50;
constexpr OSType kClassQuoteObject = FourCC("qteO");
constexpr OSType kRecQuoteObject = FourCC("qTOb");

class CQuoteObject : public CDBResObject {
 public:
  CQuoteObject();
  // The same under another identity (the invoice body).
  CQuoteObject(unsigned short tag, OSType aeClass, OSType recordType);
  // Every stored field, the binder and user texts copied; no customer.
  CQuoteObject(const CQuoteObject& other);
  // A quote made back from an invoice, as a new record: every invoice line
  // a quote line again at its ordered quantity, its cost stored only where
  // it differs from the price list's, the customer's tax exemption applied.
  // Fails with 9 (list 2001), nothing made, for an invoice kept as stored
  // bytes.
  explicit CQuoteObject(CInvoice& invoice);
  CQuoteObject& operator=(const CQuoteObject&) = delete;
  ~CQuoteObject() override;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CQuoteObject* Copy() override;

  // Fails with 8 (list 2001) without a customer.
  virtual CCustomer* GetCustomer();
  // The customer that holds it, its scripting container; null when none.
  CCustomer* GetCustomerOrNull() const;
  // The customer becomes the scripting container.
  virtual void SetCustomer(CCustomer* customer);
  // The customer's header whose record id is the body's (a body is stored
  // under its header's record id), else by element id; null without a
  // customer or header.
  virtual CQuoteHeader* GetHeader();

  virtual CBinderQuote* GetBinder() { return itsBinder.get(); }
  // Takes the binder (the old one deleted); a binder writes the new full
  // total into the header.
  virtual void SetBinder(CBinderQuote* binder);
  virtual long GetNumPages();

  virtual void GetExportSeq(ExportSequence* seq) const { *seq = itsExportSeq; }
  virtual void SetExportSeq(const ExportSequence* seq) { itsExportSeq = *seq; }

  // The user texts (CQuoteUserString), or null; SetUserTexts takes the list
  // and deletes the old one.
  virtual CObjectList* GetUserTexts() { return itsUserTexts.get(); }
  virtual void SetUserTexts(CObjectList* texts);

  virtual double GetDiscount() const { return itsDiscount; }
  // Also recomputes the rounding.
  virtual void SetDiscount(double rate);

  // Totals of a body without finance or bundles, lines without discounts
  // or breaks. Goods total: the sum of the pages' sub-totals.
  virtual double GetGoodsTotal();
  // GetDiscountTTL(discount, goods total).
  virtual double GetQuoteDiscountTTL();
  // Goods less discount.
  virtual double GetSellTotal();
  // The sub-total costs and the sell total.
  virtual double GetSubTotal();
  // The tax of one code (all for null), less the discount's share when
  // applyDiscount is set, with the sub-total costs' tax when withCosts is;
  // rounded to money; not available when a line's or cost's is not.
  virtual double GetGSTTotal(const char* code = nullptr, bool applyDiscount = true, bool withCosts = true);
  // Tax, sub-total and the after-tax costs.
  virtual double GetPreRoundingTotal();
  // Pre-rounding total and the rounding; not available when either is.
  // A body kept as stored bytes answers its header's.
  virtual double GetFullTotal();
  // A page printed as its own quote: its lines less the discount, the
  // costs, its tax and its own rounding.
  virtual double GetPagePreRoundingTotal(CPageQuote* page);
  virtual double GetPageFullTotal(CPageQuote* page);
  virtual double GetTotalRounding() const { return itsTotalRounding; }
  virtual void SetTotalRounding(double amount) { itsTotalRounding = amount; }
  // The rounding of the body and of each page to the user's rounding step.
  virtual void CalcTotalRounding();
  // The extra costs of a kind (1 in the sub-total, 0 after the tax).
  virtual long GetCostCount(short kind);
  virtual double GetCostsTotal(short kind);
  // The sub-total costs' tax of a code (all for null).
  virtual double GetCostsGSTTotal(const char* code);
  // Applies the customer's tax exemption to every line: an exempt
  // customer's lines lose their own tax groups.
  virtual void ResetTaxExemption();

  // Read and kept as they were stored.
  short GetFinanceType() const { return itsFinanceType; }
  short GetFinanceTerm() const { return itsFinanceTerm; }
  double GetFinanceDeposit() const { return itsFinanceDeposit; }
  double GetFinanceRateStored() const { return itsFinanceRate; }
  bool HasCostLists() const { return itsSubTotalCosts || itsAfterTaxCosts; }

  // True when the content holds a form these records keep as stored bytes.
  bool IsKeptAsStored() const { return !itsKeptContent.empty(); }
  // Fails with 9 (list 2001) for such a body: its lines cannot be turned
  // into another kind's. Answers the body.
  const CQuoteObject& ConvertibleBody() const;
  // The bytes after the record part, as read, for such a body.
  const std::vector<char>& GetKeptContent() const { return itsKeptContent; }

  // Writes the body. Kept bytes are written only into a stream of the
  // version they were read with: into any other the write fails with 14
  // (list 2001) rather than store a form that reads back as another.

  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

 protected:
  // The content after the record part, read from a stream of the body's
  // own (the record's content and its version).
  virtual void LoadContent(CDBStream* stream);
  virtual void StoreContent(CDBStream* stream);
  // A fresh binder of this body's kind.
  virtual CBinderQuote* NewBinder();

  // What a body turned into the other kind becomes: its stored identity and
  // the factories of its binder's pages and of their lines.
  struct BodyKind {
    unsigned short tag = 0;
    OSType recordClass = 0;
    OSType recordType = 0;
    CObjectList::MasterProc pageFactory = nullptr;
    CObjectList::MasterProc lineFactory = nullptr;
  };
  // Makes a line of the other kind from a line of the source.
  using LineMaker = std::function<std::unique_ptr<CQuoteEntry>(CQuoteEntry& sourceLine)>;
  // Hears of each made line once it stands in its page.
  using LinePlaced = std::function<void(CQuoteEntry& sourceLine, CQuoteEntry& line)>;
  // Turns this body, a copy of `source`, into a new record of `kind` for
  // the source's customer, with the customer's tax exemption. Every line of
  // every page is then made again by `make` from the source's own line in
  // the same place, which, unlike the copy, knows its product in its price
  // list; anything on a page that is not a line stays as copied.
  void BecomeConverted(CQuoteObject& source, const BodyKind& kind, const LineMaker& make,
                       const LinePlaced& placed = nullptr);
  // The finance rate as stored, for a body that turns into another kind.
  void SetFinanceRateStored(double rate) { itsFinanceRate = rate; }
  // An extra cost, read and written as stored; these records do not count
  // it in the totals.
  struct KeptCost {
    CString name;
    double amount = 0.0;
    std::shared_ptr<CSalesTaxGroupEnsam> taxes;
  };
  using KeptCosts = std::vector<KeptCost>;
  void LoadKeptCostList(CDBStream* stream, std::unique_ptr<KeptCosts>* list);
  void StoreKeptCostList(CDBStream* stream, const KeptCosts& list);

  std::unique_ptr<CBinderQuote> itsBinder;

 private:
  template <class Record>
  friend void BecomeNewRecord(Record& record, unsigned short tag, OSType recordClass, OSType recordType);

  ExportSequence itsExportSeq{};
  std::unique_ptr<CObjectList> itsUserTexts;
  std::unique_ptr<KeptCosts> itsSubTotalCosts;
  std::unique_ptr<KeptCosts> itsAfterTaxCosts;
  short itsFinanceType = 0;
  short itsFinanceTerm = 0;
  double itsFinanceDeposit = 0.0;
  double itsFinanceRate = 0.0;
  double itsTotalRounding = 0.0;
  double itsDiscount = 0.0;
  std::vector<char> itsKeptContent;
  long itsKeptVersion = 0;
};
