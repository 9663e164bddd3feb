#pragma once
// The binder of a quote or invoice body: pages of quote lines.

#include "quotes/records/CBinderEdit.h"

class CBinderQuote : public CBinderEdit {
 public:
  // A binder whose factory makes quote pages; it starts with one page.
  CBinderQuote();
  // A binder of invoice pages (their lines are invoice lines).
  explicit CBinderQuote(MasterProc pageFactory);
  CBinderQuote(const CBinderQuote& other);
  ~CBinderQuote() override;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CBinderQuote* Copy() override;

  CPageQuote* GetQuotePage(long n);
  // The sum of the pages' sub-totals, not rounded.
  virtual double GetTotal();
  // The number of lines on every page.
  long CountLines();

  // 2017 becomes 2016; 2056 is passed on with its line; the rest as the
  // binder.
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
};

// The page factories: tag 51 makes a quote page, or a page of invoice lines.
CDBObject* MakeBinderQuotePage(unsigned short tag, long masterData);
CDBObject* MakeBinderInvoicePage(unsigned short tag, long masterData);
