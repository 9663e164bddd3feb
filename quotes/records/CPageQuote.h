#pragma once
// A page of a quote or invoice body: a named, ordered list of quote lines
// with the page's own rounding amount. It tells its listener (the binder)
// when its contents change (2054) and, with the line as information, when
// a line is being installed (2056).

#include "store/objects/CObjectList.h"

class CBinderView;
class CCatObject;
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
  // (Append, as the list's, adds a line without notices, as a page being
  // read or a print-out's page does.)
  // Takes a line off the page, its pane first (not deleted).
  virtual void RemoveObject(CCatObject* line);
  // Takes a line off the page and deletes it.
  virtual void DeleteObject(CCatObject* line);
  // The line at a 1-based index; fails with 30 when there is none.
  CQuoteEntry* GetLine(long index);

  // The page view while the binder is shown; null otherwise.
  virtual void SetDisplayMode(CBinderView* pageView) { itsPageView = pageView; }
  CBinderView* GetDisplayMode() const { return itsPageView; }
  virtual void ScrollToSelection();
  virtual void AdjustBounds();
  // The line drawn and selected in the page view, when shown.
  virtual void ShowObject(CCatObject* line);
  // Every line selected (on) or none; the last hit line becomes the first
  // line, or none.
  virtual void SetAllHilites(bool on);
  CCatObject* GetLastHitObject() const { return itsLastHit; }
  void SetLastHitObject(CCatObject* line) { itsLastHit = line; }

  // Installing a clip read from a drop, a paste or a clip file:
  // CreateClipMatchObj makes the line (48 a product clip the line borrows,
  // 55 a line reading itself; null for anything else), TestInstallObject
  // installs it at `*index` (0: after the last) with its location moved by
  // `*where`, `more` telling whether more objects of the same drop follow.
  // A refused line is deleted and null answered.
  virtual CQuoteEntry* Install1Clone(unsigned short tag, Point* where, long* index, CDBStream* stream);
  virtual CQuoteEntry* CreateClipMatchObj(unsigned short tag, CDBStream* stream);
  virtual CQuoteEntry* TestInstallObject(CQuoteEntry** line, long* index, bool more, Point* where);
  // Adds the line (broadcasting 2056 and 2054); false refuses it.
  virtual bool InstallObject(CQuoteEntry** line, long index, bool more);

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
  void RemoveProvider(CCollaborator* provider) override;

 private:
  double itsRounding = 0.0;
  CBinderView* itsPageView = nullptr;  // not owned
  CCatObject* itsLastHit = nullptr;    // one of the page's lines
};

// Makes sure a line about to be installed can be priced: the line's source
// document (the file it came with) and its product there (by code) are
// found and the line takes the product's current prices. A source that
// cannot be found is told (2073/10 the document, 2073/11 the product) and
// the operation abandoned (failure 1). A line with no source document,
// as a custom line, is its own price and passes.
void CheckQuoteEntrySource(CCatObject* line);

// The factories of a quote page's and an invoice page's lines: tag 55 only.
// Tags 65 and 120 fail as a form these records keep only as stored bytes
// (QuoteFormKeptFailure); any other tag makes nothing.
CDBObject* MakeQuotePageLine(unsigned short tag, long masterData);
CDBObject* MakeInvoicePageLine(unsigned short tag, long masterData);

// Raised while reading a body that holds a line these records keep only as
// stored bytes; the body then keeps its content as it was read.
constexpr short kErrQuoteFormKept = -31001;
