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

#include <memory>
#include <vector>

#include "framework/core/CString.h"
#include "store/objects/CDBResObject.h"
#include "store/stream/StreamRecords.h"

class CBinderQuote;
class CCustomer;
class CObjectList;
class CPageQuote;
class CQuoteHeader;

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

  // Totals of a body without costs, finance or bundles.
  // Goods total: the sum of the pages' sub-totals, rounded to money.
  virtual double GetGoodsTotal();
  // GetDiscountTTL(discount, goods total).
  virtual double GetQuoteDiscountTTL();
  // Goods less discount.
  virtual double GetSellTotal();
  virtual double GetSubTotal();
  // The tax of one code (all for null), scaled down by the discount when
  // applyDiscount is set; not available when a line's is not.
  virtual double GetGSTTotal(const char* code = nullptr, bool applyDiscount = true, bool withCosts = true);
  // Sub-total and tax.
  virtual double GetPreRoundingTotal();
  // Pre-rounding total and the rounding; not available when either is.
  // Without a binder's content (kept bytes) the header's.
  virtual double GetFullTotal();
  virtual double GetTotalRounding() const { return itsTotalRounding; }
  virtual void SetTotalRounding(double amount) { itsTotalRounding = amount; }
  // Keeps the stored rounding of the body and its pages: these records
  // apply no rounding rule, so a stored amount is left as it was.
  virtual void CalcTotalRounding();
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
  // The bytes after the record part, as read, for such a body.
  const std::vector<char>& GetKeptContent() const { return itsKeptContent; }

  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

 protected:
  // The content after the record part, read from a stream of the body's
  // own (the record's content and its version).
  virtual void LoadContent(CDBStream* stream);
  virtual void StoreContent(CDBStream* stream);
  // A fresh binder of this body's kind.
  virtual CBinderQuote* NewBinder();
  // The lists of extra costs, kept as stored.
  void LoadKeptCostList(CDBStream* stream, std::unique_ptr<std::vector<char>>* list);

  std::unique_ptr<CBinderQuote> itsBinder;

 private:
  ExportSequence itsExportSeq{};
  std::unique_ptr<CObjectList> itsUserTexts;
  std::unique_ptr<std::vector<char>> itsSubTotalCosts;
  std::unique_ptr<std::vector<char>> itsAfterTaxCosts;
  short itsFinanceType = 0;
  short itsFinanceTerm = 0;
  double itsFinanceDeposit = 0.0;
  double itsFinanceRate = 0.0;
  double itsTotalRounding = 0.0;
  double itsDiscount = 0.0;
  std::vector<char> itsKeptContent;
};
