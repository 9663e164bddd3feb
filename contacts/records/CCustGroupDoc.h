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

#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomerDoc.h"
#include "documents/shared/CSubFileRec.h"
#include "store/recordfile/RecordIndex.h"

class CCustomerSummary;
class CCustInfo;
class CCollaborator;
class CObjectList;

constexpr short kClassCCustGroupDoc = 9011;
constexpr OSType kFileTypeContactGroup = kGroupFileType;
constexpr OSType kRecSubFile = kSubFileRecordType;
constexpr OSType kRecGroupUserPrefs = FourCC("pHed");
// The class its customer list is registered under with the document.
constexpr unsigned short kTagGroupSubFile = kTagCSubFileRec;
// The class of the file's privileges record.
constexpr unsigned short kTagGroupPrivileges = 16716;

// Failures of list 2001.
constexpr short kErrGroupSubFileHead = 15;   // a sub-file head out of range
constexpr short kErrGroupOldSummary = 16;    // a summary older than version 80
constexpr short kErrGroupNoSeeRight = 35;    // no right to see the file
constexpr short kErrGroupMissingRecord = 37; // a missing 'scFi' or 'cHst' record

// The size of the read buffer LoadCusts moves through the file.
constexpr long kGroupLoadBufferSize = 100000;

// The flavour of customers dragged out of a customer list.
constexpr OSType kContactDragFlavour = FourCC("HFcn");

// A customer dropped onto a group's window, waiting to be moved in: its
// file and sub-file id (0 for a file of its own).
struct PendingCustDrop {
  FileRef file{};
  long subID = 0;
};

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

// Finds the summary record ('cSum' 100) of a sub-file image of
// `imageLength` bytes, of which the first `available` lie at `image`.
// Answers 0 with `*summary` and `*summaryLength` naming its bytes inside
// the image, 1 when the image has no summary, 15 for a head that cannot be
// trusted, or -1 when the index or the summary lies beyond `available`.
short FindSubFileSummary(const unsigned char* image, long available, long imageLength,
                         const unsigned char** summary, long* summaryLength);

// The display name of a sub-file record ('scFi') of `size` bytes: the name
// in the header of the image's first customer header record ('cHed'), or
// empty text when the image holds none or cannot be trusted. Every offset
// and count is checked against the record's bytes before it is used.
CString SubFileCustomerName(const unsigned char* record, long size);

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
  // Asks for the name of a new group file (the contact windows' form) and
  // saves it empty there; cancelling fails with 1.
  void NewFile() override;
  bool PickFileName(plat::FSSpec* spec) override;
  // The list window: in the Window menu, selected and drawn unless held
  // back, sorted as stored, and in the Recent menu.
  void BuildWindow(CDBStream* stream) override;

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
  // Customers whose summaries stayed old after the one repair of a reading.
  long GetStillOldCount() const { return stillOld; }
  // The contact list sets this while the group's customers are among its
  // own: closing the window then keeps the document.
  void SetUsedByContactList(bool used) { usedByContactList = used; }
  bool GetUsedByContactList() const { return usedByContactList; }
  // How many customers the last reading left as placeholders.
  long GetPlaceholderCount() const { return placeholders; }

  // ---- Closing: while the contact list uses the group the document stays
  // open without a window.
  bool Close(bool quitting) override;
  // 2000: a new customer in a new sub-file of this file; the imports need
  // the right to change the file.
  void DoCommand(long command) override;

  // ---- Customers dropped onto the window: hot links to other customer
  // and group files are moved or copied in.
  bool DragIsValid(Point where, CDragCats* task) override;
  CDBObject* Install1Clone(unsigned short tag, Point* where, long* context, CDBStream* stream) override;
  void InstallClones(CDBStream* cloneData, Point where, long context) override;
  using CCustomerDoc::InstallClones;
  const std::vector<PendingCustDrop>* GetPendingDrops() const { return pendingDrops.get(); }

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
  // One pass over the file's sub-files; after a repair an old summary
  // makes a placeholder instead of failing.
  void ReadAllCusts(bool afterRepair);
  // The summary's bytes of the sub-file at `offset`, `length` (master
  // level), from the read buffer when it holds them, else from the file.
  short SummaryBytes(long offset, long length, std::vector<unsigned char>* bytes);
  void TakeSummary(CCustomer* customer, const std::vector<unsigned char>& bytes, long subID);
  FileRef GroupRef();
  // The listed or open customer a drop names; failure -43 when none.
  CCustomer* FindDroppedCustomer(const PendingCustDrop& drop);
  // Asks whether to move or copy the dropped customers here and does it.
  virtual void MoveDroppedCustomers(CObjectList* list, plat::FSSpec* here);

  std::unique_ptr<CCustomerSummary> summary;
  bool contactDrag = false;
  bool repairing = false;
  long placeholders = 0;
  long stillOld = 0;
  bool usedByContactList = false;
  // Made on demand by the drop under way.
  std::unique_ptr<std::vector<PendingCustDrop>> pendingDrops;
  // The sub-file record Load1Cust reads while LoadCusts walks the file;
  // -1 outside that walk.
  long walkOffset = -1;
  long walkLength = 0;
};

// The read buffer of LoadCusts and the file offset of its first byte (0:
// nothing buffered).
extern std::vector<unsigned char> gCCustGroupDocLoadData;
extern long gCCustGroupDocLoadPos;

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
