#pragma once
// The one contact list of the application: every customer the office's
// folders hold, in customer files of their own and in contact-group files,
// read quickly from the contact index and brought up to date with the
// files on disk when its window opens. While it exists gCustomerDoc is
// this document.
//
// Customers whose files lay on a volume that is not mounted are kept for
// eight days as limbo customers, so that they come back as they were when
// the server returns instead of being read again over the network. An
// inactivity chore writes the index once the user has worked with the list.

#include <memory>

#include "contacts/records/CContactCollection.h"
#include "documents/office/CPricePrefsBase.h"

class CCheckContactFiles;
class CCustProp;
class CLimboCustomer;

constexpr short kClassCContactList = 9013;

// The window's title: string list 2006 index 2.
constexpr short kContactListTitleList = 2006;
constexpr short kContactListTitleIndex = 2;
// The list's window-id offset and document menu.
constexpr long kContactListWindowOffset = 4;
constexpr short kContactListMenuID = 6;

// Commands the list answers or sets.
constexpr long kCmdShowContactList = 2035;
constexpr long kCmdRebuildContactList = 2070;
constexpr long kCmdImportContacts = 2050;
constexpr long kCmdImportContactProps = 2056;

// The user's switch (word 3, mask 0x80) that keeps the list from scanning
// the office folders and from checking the customer files when it opens.
constexpr short kNoContactScanWord = 3;
constexpr unsigned long kNoContactScanMask = 0x80;

// Messages (list 2073): a group file the list could not open, and a save
// of the index that failed.
constexpr short kContactListMessages = 2073;
constexpr short kGroupOpenFailedMsg = 17;
constexpr short kIndexSaveFailedMsg = 25;

// Waiter messages (list 2010).
constexpr short kBuildListMessage = 33;
constexpr short kCheckFilesMessage = 17;
constexpr short kRemovePropMessage = 47;

// Until the list has opened once in a run, opening it scans the office
// folders (unless the user's switch says not to); start-up sets it.
extern bool gScanOnOpenContactlist;

class CContactList : public CContactCollection, public InvoiceNumberHolders {
 public:
  // Over the application's registries; sets gCustomerDoc.
  CContactList();
  // Clears gCustomerDoc, cancels the check chore and hands the limbo
  // customers to an idle chore that deletes them.
  ~CContactList() override;
  CContactList(const CContactList&) = delete;
  CContactList& operator=(const CContactList&) = delete;

  void* GetBasedOn(short classId) override;

  // ---- What the list introduces.
  // Removes every value of a property whose definition is being deleted;
  // opens only the customers whose list entry holds one.
  virtual bool RemovePropertyFromAllCusts(CCustProp* prop);
  // The open customer documents' customers take the place of the listed
  // copies, so that the list and the window show one object.
  virtual void AddOpenCustFiles();
  virtual CLimboCustomer* FindLimboCustomerByRef(const FileRef* ref, long subID);
  // Scans the office folders and builds the list again from them.
  virtual void ScanDisk();
  // Opens and fills the window; nothing when it exists.
  virtual void OpenWindow();
  // Brings the list up to date with the registries and the files on disk;
  // `fullCheck` looks at every customer file again.
  virtual void BuildCustList(bool fullCheck);

  // ---- What the index's document leaves to the list.
  void GetHomeFolder(long* dirID, short* vRefNum) override;
  void UpdateCustRec(CCustomer* customer) override;

  void DoCommand(long command) override;
  void UpdateMenus() override;
  void SetWindName() override;
  // Field 5 is the registries' stamp when the index is written.
  void StoreDB(CDBStream* stream) override;
  bool SuspendScreenUpdate(bool suspend) override;
  void AddCustGroups() override;
  // A group file that cannot be opened is reported (2073/17); only the
  // user's cancel (18) passes on.
  void CheckToAddCustGroup(plat::FSSpec* spec) override;
  // A failed save asks whether to stop trying (2073/25); the failure
  // passes on either way.
  bool SaveMyFile() override;
  CCustomer* FindBackupCustomer(CustFileEntry* entry) override;
  // Only a stand-alone customer whose volume is away becomes a limbo
  // customer; it leaves the list either way.
  void ConvertCustToLimbo(CCustomer* customer) override;
  CLimboList* GetLimboList() override { return limbos.get(); }

  // ---- InvoiceNumberHolders (CustomerNumbers.cpp): the numbers the listed
  // customers' entries hold, so that the numbering skips them.
  std::set<std::string> HeldNumbers(bool invoice) override;

  bool IsBuilding() const { return building; }
  bool GetWindowOpened() const { return windowOpened; }
  unsigned long GetLastScanTime() const { return lastScanTime; }
  CCheckContactFiles* GetCheckChore() const { return checkChore.get(); }

 protected:
  // Drops the limbo customers that are too old, or dated in the future.
  void DropOldLimbosFix();
  // Removes one customer's values of `prop` through its own document.
  void RemovePropertyFromCust(CCustomer* customer, CCustProp* prop);

 private:
  bool windowOpened = false;
  unsigned long lastScanTime = 0;
  std::unique_ptr<CCheckContactFiles> checkChore;
  std::unique_ptr<CLimboList> limbos;
  bool building = false;
};

// The contact list while it exists, else null.
CContactList* ContactList();
