#pragma once
// A page of a quote or invoice body: a named, ordered list of quote lines
// with the page's own rounding amount. It tells its listener (the binder)
// when its contents change (2054) and, with the line as information, when
// a line is being installed (2056).

#include "store/objects/CObjectList.h"

class CQuoteEntry;

constexpr OSType kAEClassPage = FourCC("pagE");

class CPageQuote : public CObjectList {
 public:
  // An empty page whose factory makes quote lines.
  CPageQuote();
  // The lines copied with the page's name and rounding.
  CPageQuote(const CPageQuote& other);
  ~CPageQuote() override;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CPageQuote* Copy() override;

  // Installs a line (index below 1: after the last): 2056 with the line,
  // the line's container becomes the page, then 2054.
  virtual void AddObject(CQuoteEntry* line, long index);
  // Append through AddObject.
  void Append(CDBObject* object) override;
  // The line at a 1-based index; fails with 30 when there is none.
  CQuoteEntry* GetLine(long index);

  // The sum of the lines' totals at their own price types, not rounded;
  // not available as soon as a line's is not.
  virtual double GetSubTotal();
  // The sum of the lines' taxes of a code (all codes for null), rounded to
  // money; not available as soon as a line's is not.
  virtual double GetGSTTotal(const char* code);
  // The tax sum and the sub-total; not available when the tax is not.
  virtual double GetSubTotalIncGST(const char* code);
  virtual double GetTotalQty();
  virtual double GetTotalRounding() { return itsRounding; }
  virtual void SetTotalRounding(double amount) { itsRounding = amount; }

  // The list form (tag 51, name, lines, 0), then the rounding (read from
  // version 40 on).
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

 private:
  double itsRounding = 0.0;
};

// The factories of a quote page's and an invoice page's lines: tag 55 only.
// Tags 65 and 120 fail as a form these records keep only as stored bytes
// (QuoteFormKeptFailure); any other tag makes nothing.
CDBObject* MakeQuotePageLine(unsigned short tag, long masterData);
CDBObject* MakeInvoicePageLine(unsigned short tag, long masterData);

// Raised while reading a body that holds a line these records keep only as
// stored bytes; the body then keeps its content as it was read.
constexpr short kErrQuoteFormKept = -31001;
