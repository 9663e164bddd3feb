#pragma once
// The one record in each customer's file (record id 100) that lets the
// contact files and the to-do list work without loading the customer: the
// packed list entry, the file's label and the automatic short to-dos
// derived from the customer's memos, quote and invoice headers and dated
// property values.

#include <memory>

#include "contacts/records/CPackedEntry.h"
#include "documents/links/FileLabels.h"
#include "framework/core/CString.h"
#include "store/objects/CDBObject.h"
#include "store/objects/CDBResObject.h"
#include "store/objects/CObjectList.h"
#include "util/files/FileRef.h"

class CCustomer;

constexpr unsigned short kTagCustomerSummary = 112;
constexpr OSType kClassCustomerSummary = FourCC("cSuM");
constexpr OSType kRecCustomerSummary = FourCC("cSum");
constexpr long kCustomerSummaryID = 100;
constexpr unsigned short kTagAutoShorty = 111;

// Failure 39 (list 2001): the full data or the packed entry is not there.
constexpr short kErrNoCustomerData = 39;

// Where an automatic to-do comes from.
enum : unsigned char {
  kShortyFromMemo = 1,
  kShortyFromQuote = 2,
  kShortyFromInvoice = 3,
  kShortyFromProperty = 4,
};

class CAutoShorty : public CDBObject {
 public:
  CAutoShorty();
  CAutoShorty(const CAutoShorty& other);
  ~CAutoShorty() override;
  CAutoShorty& operator=(const CAutoShorty&) = delete;

  [[nodiscard]] CAutoShorty* Copy() override;

  unsigned char GetKind() const { return itsKind; }
  void SetKind(unsigned char kind) { itsKind = kind; }
  unsigned char GetTodoType() const { return itsTodoType; }
  void SetTodoType(unsigned char type) { itsTodoType = type; }
  const CString& GetNote() const { return itsNote; }
  void SetNote(const char* text) { itsNote = text ? text : ""; }
  const CString& GetText() const { return itsText; }
  void SetText(const char* text) { itsText = text ? text : ""; }
  const CString& GetLinkName() const { return itsLinkName; }
  void SetLinkName(const char* text) { itsLinkName = text ? text : ""; }
  long GetSourceID() const { return itsSourceID; }
  void SetSourceID(long id) { itsSourceID = id; }
  long long GetDueTime() const { return itsDueTime; }
  void SetDueTime(long long seconds) { itsDueTime = seconds; }
  unsigned long GetSalesmanNum() const { return itsSalesmanNum; }
  void SetSalesmanNum(unsigned long number) { itsSalesmanNum = number; }

  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

 private:
  unsigned char itsKind = 0;
  unsigned char itsTodoType = 1;
  CString itsNote;
  CString itsText;
  CString itsLinkName;
  long itsSourceID = 0;
  long long itsDueTime = 0;
  unsigned long itsSalesmanNum = 0;
};

// The factory of a summary's short to-do list.
CDBObject* MakeAutoShortyObject(unsigned short tag, long masterData);

class CCustomerSummary : public CDBResObject {
 public:
  // Record id 100, no file, sub-file id and label 0, no short to-dos, no
  // packed entry.
  CCustomerSummary();
  // Label, sub-file id, file, a copy of the short to-dos and of the entry.
  CCustomerSummary(const CCustomerSummary& other);
  ~CCustomerSummary() override;
  CCustomerSummary& operator=(const CCustomerSummary&) = delete;

  [[nodiscard]] CCustomerSummary* Copy() override;

  // The record id is always 100, whichever id it is read or written under.
  void SetResID(long id) override;

  // Builds a new packed entry from the customer and takes it with the
  // customer's label (TakeEntry).
  void MakeHeader(CCustomer* customer);
  // Takes `entry` (owned from here) in place of the one held, with flags
  // bit 16 set exactly when the short to-do list is not empty, and the
  // label.
  void TakeEntry(CPackedEntry* entry, short label);
  // Fails with 39 when there is none.
  CPackedEntry* GetHeader();
  bool HasEntry() const { return itsEntry != nullptr; }

  CObjectList* GetShorties() { return &itsShorties; }
  short GetLabel() const { return itsLabel; }
  void SetLabel(short label) { itsLabel = label; }
  void GetFileSpec(FileRef* file, long* subFileID) const;
  void SetFileSpec(const FileRef* file, long subFileID);
  void SetFileSpec(const plat::FSSpec* spec, long subFileID);

  // Fails with 39 without a packed entry, before anything is written.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

 private:
  FileRef itsFile{};
  CObjectList itsShorties{true, false, false, false};
  std::unique_ptr<CPackedEntry> itsEntry;
  long itsSubFileID = 0;
  short itsLabel = 0;
};

// Labels a customer of a group file through its summary; the contact
// records set it as the file labels' service.
class CSummaryLabeller : public CCustomerSummaryLabel {
 public:
  CDBResObject* MakeSummary() override;
  void SetLabel(CDBResObject* summary, short label) override;
};
