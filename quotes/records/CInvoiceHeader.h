#pragma once
// An invoice's entry in the customer's history: a quote header that also
// carries the invoice and order numbers, the layouts of the order
// confirmation, picking list and packing slip, and the delivery stages,
// each with the dates of its documents, its payment and its delivery.

#include <vector>

#include "quotes/records/CQuoteHeader.h"

constexpr unsigned short kTagInvoiceHeader = 84;
constexpr OSType kClassInvoiceHeader = FourCC("invH");
constexpr OSType kRecInvoiceHeader = FourCC("iVHd");

class CInvoice;

// The export-stage word of an export of every stage.
constexpr unsigned long kExportAllStages = 0x80000000UL;

// A date of a stage that is not set.
constexpr long long kStageDateNotSet = 1;

// One delivery stage. Stored as 60 bytes: six 8-byte dates, the three
// flags, a padding byte, the delivery date.
struct InvoiceStage {
  long long ordConfirmDate = kStageDateNotSet;
  long long pickDate = kStageDateNotSet;
  long long packSlipDate = kStageDateNotSet;
  long long invDate = kStageDateNotSet;
  long long paidDate = kStageDateNotSet;
  long long payDueDate = 0;
  unsigned char completed = 0;
  unsigned char stockChanged = 0;
  unsigned char exported = 0;
  long long deliveryDate = 0;
};

class CInvoiceHeader : public CQuoteHeader {
 public:
  // No numbers, layouts or stages; no stage chosen.
  CInvoiceHeader();
  CInvoiceHeader(const CInvoiceHeader& other);
  // A new invoice's header made from its quote's: the quote's fields as a
  // new record, still active, the order number, the quote's start and due
  // dates kept, and one stage whose payment is due on the user's invoice
  // payment date. The caller sets the number, name, dates and layouts.
  CInvoiceHeader(CQuoteHeader& quote, const CString& orderNumber);
  CInvoiceHeader& operator=(const CInvoiceHeader&) = delete;
  ~CInvoiceHeader() override;

  [[nodiscard]] CInvoiceHeader* Copy() override;

  const CString& GetInvNumber() const { return itsInvNumber; }
  void SetInvNumber(const CString& number) { itsInvNumber = number; }
  const CString& GetOrdNumber() const { return itsOrdNumber; }
  void SetOrdNumber(const CString& number) { itsOrdNumber = number; }
  void GetOrdConfirmRef(FileRef* ref) const { *ref = itsOrdConfirmLayout; }
  void SetOrdConfirmRef(const FileRef* ref) { itsOrdConfirmLayout = *ref; }
  void GetPickListRef(FileRef* ref) const { *ref = itsPickListLayout; }
  void SetPickListRef(const FileRef* ref) { itsPickListLayout = *ref; }
  void GetPackSlipRef(FileRef* ref) const { *ref = itsPackSlipLayout; }
  void SetPackSlipRef(const FileRef* ref) { itsPackSlipLayout = *ref; }
  bool GetShowStagePop() const { return itsShowStagePop != 0; }
  void SetShowStagePop(bool on) { itsShowStagePop = on; }
  long long GetQuoteStartDate() const { return itsQuoteStartDate; }
  long long GetQuoteDueDate() const { return itsQuoteDueDate; }

  // Stages are numbered from 1; 0 is none chosen.
  short GetStage() const { return itsStage; }
  void SetStage(short stage) { itsStage = stage; }
  long GetNumStages() const { return long(itsStages.size()); }
  // Stage `s`; fails with a range failure for a stage that does not exist.
  const InvoiceStage& GetStageRec(short s) const;
  void SetStageRec(const InvoiceStage& stage, short s);
  // Appends a stage: every document and payment date not set, payment due
  // the start of today, delivered at the header's start date, exported as
  // the last stage was.
  void AddNewStage();

  long long GetInvDate(short s) const { return GetStageRec(s).invDate; }
  long long GetPaidDate(short s) const { return GetStageRec(s).paidDate; }
  long long GetPayDueDate(short s) const { return GetStageRec(s).payDueDate; }
  void SetPayDueDate(long long t, short s);
  bool GetExported(short s) const { return GetStageRec(s).exported != 0; }
  // A new value is stored; a value newly set broadcasts 2058.
  void SetExported(bool on, short s);
  // The last stage's completed flag; false without stages.
  bool GetCompleted() const;
  // Every stage has an invoice date.
  bool GetInvSent() const;
  // True when every stage is paid, the paid date that of the last stage and
  // the due date not set; else false with the paid and due dates of the
  // first unpaid stage.
  bool GetPaid(long long* paidDate, long long* dueDate) const;

  // The invoice body, loaded when needed.
  CQuoteObject* GetBindersObject() override;
  CInvoice* GetInvoice();

  // Which stages an export covers: bit s-1 for stage s, or
  // kExportAllStages; not stored.
  unsigned long GetExportStages() const { return itsExportStages; }
  void SetExportStages(unsigned long mask) { itsExportStages = mask; }

  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

 private:
  CString itsInvNumber;
  CString itsOrdNumber;
  FileRef itsOrdConfirmLayout{};
  FileRef itsPickListLayout{};
  FileRef itsPackSlipLayout{};
  short itsStage = 0;
  std::vector<InvoiceStage> itsStages;
  unsigned char itsShowStagePop = 0;
  long long itsQuoteStartDate = 0;
  long long itsQuoteDueDate = 0;
  unsigned long itsExportStages = 0;
};
