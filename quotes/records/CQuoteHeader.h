#pragma once
// A quote's entry in the customer's history: the small record the customer
// always loads and the history lists, while the quote's content is the
// separate body read only on demand. It keeps the body's full total and page
// count so that lists need not read the body.

#include "documents/office/LogChange.h"
#include "framework/core/CString.h"
#include "store/objects/CDBReportObject.h"
#include "util/files/FileRef.h"

class CCustQuoteInvBase;
class CCustomer;
class CInvoiceHeader;
class CQuoteObject;

constexpr unsigned short kTagQuoteHeader = 83;
constexpr OSType kClassQuoteHeader = FourCC("qteH");
constexpr OSType kRecQuoteHeader = FourCC("qTHd");

class CQuoteHeader : public CDBReportObject {
 public:
  // Full total not available, chance 100, one page, still active, every
  // date the start of today, the local user as salesperson.
  CQuoteHeader();
  // The same fields under another identity (the invoice header).
  CQuoteHeader(unsigned short tag, OSType aeClass, OSType recordType);
  // Every stored field and the change record; no customer.
  CQuoteHeader(const CQuoteHeader& other);
  // A quote made back from an invoice: the invoice header's quote part as
  // a new record of its own (no ids) and no customer.
  explicit CQuoteHeader(CInvoiceHeader& invoice);
  CQuoteHeader& operator=(const CQuoteHeader&) = delete;
  ~CQuoteHeader() override;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CQuoteHeader* Copy() override;

  // Broadcasts 2041 after the name changed.
  void SetName(const char* text) override;

  // Fails with 8 (list 2001) without a customer.
  virtual CCustomer* GetCustomer();
  // The customer that holds it, its scripting container; null when none.
  CCustomer* GetCustomerOrNull() const;
  // The customer becomes the scripting container.
  virtual void SetCustomer(CCustomer* customer);

  const CString& GetNotes() const { return itsNotes; }
  void SetNotes(const CString& notes) { itsNotes = notes; }
  long long GetStartDate() const { return itsStartDate; }
  void SetStartDate(long long t) { itsStartDate = t; }
  long long GetValidDate() const { return itsValidDate; }
  void SetValidDate(long long t) { itsValidDate = t; }
  long long GetDueDate() const { return itsDueDate; }
  // Kept as a whole day: the time cut down to a multiple of 86,400.
  void SetDueDate(long long t);
  short GetChance() const { return itsChance; }
  void SetChance(short chance) { itsChance = chance; }
  long GetAddressID() const { return itsAddressID; }
  void SetAddressID(long id) { itsAddressID = id; }
  long GetNumPages() const { return itsNumPages; }
  void SetNumPages(long pages) { itsNumPages = pages; }
  double GetFullTotal() const { return itsFullTotal; }
  // A different total (compared exactly) marks the record changed and
  // broadcasts 2040; the same total does nothing.
  void SetFullTotal(double total);
  bool GetStillActive() const { return itsStillActive != 0; }
  void SetStillActive(bool on) { itsStillActive = on; }
  bool GetQuotePerPage() const { return itsQuotePerPage != 0; }
  void SetQuotePerPage(bool on) { itsQuotePerPage = on; }
  unsigned long GetSalesmanNum() const { return itsSalesmanNum; }
  void SetSalesmanNum(unsigned long number) { itsSalesmanNum = number; }
  void GetLayoutRef(FileRef* ref) const { *ref = itsLayout; }
  void SetLayoutRef(const FileRef* ref) { itsLayout = *ref; }
  LogChange* GetLogChange() { return &itsLogChange; }

  // The pane showing the quote, or null; not owned, not stored.
  CCustQuoteInvBase* GetQuotePane() const { return itsQuotePane; }
  void SetQuotePane(CCustQuoteInvBase* pane) { itsQuotePane = pane; }
  // The body: the customer's when loaded, else read from the customer's
  // file into a new body the customer holds; null when the customer has
  // no customer document. The page count follows the body's binder.
  virtual CQuoteObject* GetBindersObject();

  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

 private:
  // Makes a copy into a new record of the other kind (NewRecord_p.h).
  template <class Record>
  friend void BecomeNewRecord(Record& record, unsigned short tag, OSType recordClass, OSType recordType);

  FileRef itsLayout{};
  CString itsNotes;
  long long itsStartDate = 0;
  long long itsDueDate = 0;
  long long itsValidDate = 0;
  short itsChance = 100;
  long itsAddressID = 0;
  long itsNumPages = 1;
  double itsFullTotal = 0;
  unsigned char itsStillActive = 1;
  unsigned char itsQuotePerPage = 0;
  unsigned long itsSalesmanNum = 0;
  LogChange itsLogChange;
  CCustQuoteInvBase* itsQuotePane = nullptr;
};
