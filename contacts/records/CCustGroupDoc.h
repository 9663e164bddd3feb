#pragma once
// A contact-group file: many customers in one shared file of type 'CLot',
// each customer a sub-file (record 'scFi') holding its own record file.
// Opened by the user it is a customer list window of its own; opened by
// the contact list it stays without a window and only provides its
// customers. It reads every customer at list depth from the customer's
// summary record through one read buffer, without opening a customer
// document, repairs files whose summaries are old (once per reading), and
// follows the changes other users make to the file.

#include <memory>
#include <vector>

#include "contacts/records/CCustomerDoc.h"
#include "store/recordfile/RecordIndex.h"

class CCustomerSummary;
class CCustInfo;
class CCollaborator;

constexpr short kClassCCustGroupDoc = 9011;
constexpr OSType kFileTypeContactGroup = FourCC("CLot");
constexpr OSType kRecSubFile = FourCC("scFi");
constexpr OSType kRecGroupUserPrefs = FourCC("pHed");
// The class its customer list is registered under with the document.
constexpr unsigned short kTagGroupSubFile = 16711;
// The class of the file's privileges record.
constexpr unsigned short kTagGroupPrivileges = 16716;

// Failures of list 2001.
constexpr short kErrGroupSubFileHead = 15;   // a sub-file head out of range
constexpr short kErrGroupOldSummary = 16;    // a summary older than version 80
constexpr short kErrGroupNoSeeRight = 35;    // no right to see the file
constexpr short kErrGroupMissingRecord = 37; // a missing 'scFi' or 'cHst' record

// The size of the read buffer LoadCusts moves through the file.
constexpr long kGroupLoadBufferSize = 100000;

// A sub-file record's head as the fast reader finds it: the nested format
// version, the index's size (from the record's first byte) and its
// entries, converted to the processor's order.
struct SubFileHead {
  unsigned long version = 0;
  unsigned long indexSize = 0;
  std::vector<RecordIndex> entries;
};

// Reads the head of a sub-file record of `recordLength` bytes, of which
// the first `available` lie at `data`. Answers 0 with `head` filled, 15
// when the head cannot be trusted (a version outside 29 to 80, an index
// size below its entries, an index reaching past the record or past the
// bytes at hand, an entry reaching past the record), or -1 when the
// record is sound but its index lies partly outside `available` (the
// caller reads it from the file). Nothing outside the record or the
// bytes at hand is read.
short ParseSubFileHead(const unsigned char* data, long available, long recordLength, SubFileHead* head);

// The summary stream's version is its first u32; below 80 fails with 16.
// Answers the version; a stream under 4 bytes fails with 15.
unsigned long CheckSummaryVersion(const unsigned char* data, long length);

class CCustGroupDoc : public CCustomerDoc {
 public:
  CCustGroupDoc();
  ~CCustGroupDoc() override;

  void* GetBasedOn(short classId) override;

  // ---- Opening.
  // The privilege checks (messages only when a window is wanted), the
  // shared file, every customer read, the check chore, the window when
  // wanted, and the contact list told.
  void OpenFSFile(plat::FSSpec* spec) override;
  // The checks without a message, the file and the check chore; no
  // customer read (the contact index hands them over).
  virtual void OpenNoLoad(plat::FSSpec* spec);
  // Asks for the name of a new group file and saves it empty there.
  void NewFile() override;

  // ---- Reading.
  // Reads every customer at list depth; a file with old summaries is
  // repaired once and read again.
  virtual void LoadCusts();
  // Reads one customer's summary into `customer`; a customer whose summary
  // cannot be read becomes a placeholder. Fails with 16 for an old summary.
  virtual void Load1Cust(CCustomer* customer, CDBStream* stream, long subID, unsigned long modDate);
  virtual CCustomer* FindCustomerBySubID(long subID);
  // Open customer documents of this file share their master customer with
  // the list.
  virtual void AddOpenCustFiles();
  void CheckToReplaceCust(CCustomer* customer) override;
  bool GetRepairing() const { return repairing; }
  // How many customers the last reading left as placeholders.
  long GetPlaceholderCount() const { return placeholders; }

  // ---- Closing: while the contact list uses the group the document stays
  // open without a window.
  bool Close(bool quitting) override;
  void DoCommand(long command) override;

  // ---- The per-user preferences record ('pHed', local user number).
  bool SaveResPrefs() override;
  bool LoadResPrefs() override;

  // ---- Other users' changes.
  void LoadChangedObjects() override;
  short UpdateObject(CDBResObject** object, CObjectList* list, bool removeIfDeleted) override;
  CDBResObject* HistAddObject(CObjectList* list, unsigned short classTag, bool hasStringID, const char* stringID,
                              long id, long recordID) override;
  CDBResObject* FindSingleObject(unsigned short classTag, long id) override;

 protected:
  // The repair after an old summary: every customer opened, validated and
  // saved, its sub-file version set to 80.
  virtual void RepairFile();
  // Marks `customer` as a placeholder: italic, named 128/5.
  void MakePlaceholder(CCustomer* customer);
  void CheckOpenPrivileges(bool messages);

  std::unique_ptr<CCustomerSummary> summary;
  bool contactDrag = false;
  bool repairing = false;
  long placeholders = 0;
};

// ---- A customer inside a contact-group or customer file.
// The customer document working on that sub-file of that file, or null.
CCustInfo* FindSubContactDoc(const plat::FSSpec& spec, long subID);
// Opens the customer's own document; answers it.
CCustInfo* OpenSubContactDoc(const plat::FSSpec& spec, long subID);
// Finds or opens it and selects its window when it has one.
CCustInfo* FindOrOpenSubContactDoc(const plat::FSSpec& spec, long subID);

// Director tests: a customer list document of type 'CLot' on the file, and
// a customer document of type 'Cust' on the file.
bool CCustGroupDoc_FindCustsGroupFile(CCollaborator* director, const plat::FSSpec& spec);
bool CCustGroupDoc_FindCustsSingleFile(CCollaborator* director, const plat::FSSpec& spec);
