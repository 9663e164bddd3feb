#pragma once
// The document that reads and writes the contact index, the contact
// list's own file in the home folder, and keeps the listed customers in
// step with the contact-group files and the customer files on disk. The
// index lets the list open without reading every customer file: it holds
// every listed customer at list depth, the group files in use with the
// change stamp each had, the customers whose volume was away and the stamp
// of the file registries. The contact list (CContactList) is its one
// concrete class; it names the home folder and refreshes registry records.
//
// The index is a flat document file written through the document base's
// safe save (a temporary file that takes the old one's place only when
// whole), not a shared record file: only this program's own list writes it.

#include <memory>
#include <vector>

#include "contacts/records/CCustomerDoc.h"
#include "framework/core/CArray.h"
#include "util/files/FileRegistries.h"

class CCustGroupDoc;
class CLimboList;

constexpr short kClassCContactCollection = 9012;
constexpr OSType kFileTypeContactIndex = FourCC("CNdx");

// Set while the list is rebuilt from the files (the rebuild command): every
// customer whose file exists is read in full, summaries or not.
extern bool gLoadAllContactsFromDisk;
// The number of stand-alone customers the last index read listed.
extern long gSingleCustCount;

class CContactCollection : public CCustomerDoc {
 public:
  // `groupFiles` (FileRef entries) and `customerFiles` (CustFileEntry) are
  // the application's registries; not owned.
  CContactCollection(CArray* groupFiles, CArray* customerFiles, unsigned char printable, short titleIndex);
  // Group documents without a window go; one with a window stays open as
  // an ordinary document of its own.
  ~CContactCollection() override;
  CContactCollection(const CContactCollection&) = delete;
  CContactCollection& operator=(const CContactCollection&) = delete;

  void* GetBasedOn(short classId) override;

  // ---- What the contact list provides.
  virtual void GetHomeFolder(long* dirID, short* vRefNum) = 0;
  virtual void UpdateCustRec(CCustomer* customer) = 0;

  // ---- A group's customers in the list.
  // The group's customers join the list (those of it listed before go
  // first); another file's customer the list holds already is skipped.
  virtual void TakeGroupCustomers(CCustGroupDoc* group);
  // The group's listed customers leave the list; those the group still
  // holds are only taken out, the others lose their automatic to-dos too.
  virtual void DropGroupCustomers(CCustGroupDoc* group);
  // Holds the table's sorting and item count; answers whether it did, and
  // only a caller whose suspend answered true resumes. None here.
  virtual bool SuspendScreenUpdate(bool suspend);

  // ---- The group files.
  // Every registered group file that exists joins (CheckToAddCustGroup).
  virtual void AddCustGroups();
  // Opens a group file for the list, without a window. No right to the
  // file (35) ends quietly; other failures pass on.
  virtual void CheckToAddCustGroup(plat::FSSpec* spec);
  // A group document opened elsewhere joins the list.
  void CustGroupOpened(CCustGroupDoc* group) override;
  // The open group document of that file, or null.
  virtual CCustGroupDoc* FindCustGroup(const plat::FSSpec* spec);
  const std::vector<CCustGroupDoc*>& GetGroupDocs() const { return groupDocs; }
  // A group document deleted while lists still use it (the program
  // deletes its windows' documents in any order when it ends): each list
  // lets go of the group and of the customers it shows from it.
  static void GroupDocGone(CCustGroupDoc* group);

  // ---- The index file.
  // Reads the index from the home folder (true), or, when there is none,
  // starts a new document file (false).
  virtual bool DoOpenFile();
  // The safe save of the index; answers whether it was written.
  virtual bool SaveMyFile();
  // A change of the list lets its index be written again after the user
  // stopped the tries.
  void SetChangedCustomer(bool changed) override;
  // Writes the index under its own name in the home folder.
  bool DoSaveFileAs() override;
  // The index is a flat document file: these are the document base's,
  // not the shared record file's.
  void OpenFSFile(plat::FSSpec* spec) override;
  bool DoSave() override;
  bool Close(bool quitting) override;
  bool SaveResPrefs() override;
  bool LoadResPrefs() override;
  // The customers, the group entries, the limbo list and the registry
  // stamp held here (the contact list sets the one it records); see
  // contacts/records/FORMATS.md.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;
  // Where the index lies: its name in the home folder.
  virtual void GetIndexSpec(plat::FSSpec* spec);

  // ---- The stand-alone customers and their files.
  // Customers whose files are gone go to limbo or leave the list; with a
  // working copy of the customer-file registry (else null) a listed file
  // is taken out of the copy, and one whose date changed is read again;
  // with `checkLabels` a changed label is taken over.
  virtual void CheckGone(CArray* files, bool checkLabels);
  // Files still in the working copy are new to the list.
  virtual void CheckExtras(CArray* files);
  // Reads the customers that must be read again from their files.
  virtual void CheckToLoadCustFiles();
  // Reads one customer from its file: the summary when there is one, else
  // the whole file. Answers whether it was read; a file that cannot be
  // read leaves the customer at reference depth with the failure as its
  // label, while a cancel (1, 18, -128) passes on.
  virtual bool Load1Customer(CCustomer* customer);
  // A limbo customer that can stand in for a file new to the list; none here.
  virtual CCustomer* FindBackupCustomer(CustFileEntry* entry);
  // A listed customer whose file is gone leaves the list (unless its own
  // document is open).
  virtual void ConvertCustToLimbo(CCustomer* customer);
  // Whether the index may list that group file's customers; true here.
  virtual bool CanLoad(const FileRef* ref);

  // ---- Stored beside the list.
  // The limbo list the index carries; the contact list gives its own. Null
  // here: what an index holds of it is read past.
  virtual CLimboList* GetLimboList() { return nullptr; }
  // The registry stamp the list was last built against (read from the
  // index, taken over by a build).
  unsigned long GetRegistryStamp() const { return registryStamp; }
  void SetRegistryStamp(unsigned long stamp) { registryStamp = stamp; }
  // The format version the index was read in; the current one for a new
  // index.
  long GetIndexVersion() const;

 protected:
  // One group entry of the index: the group document opened without
  // reading its customers, which it takes over from the index; a file that
  // cannot be its group file is dropped with its customers.
  void LoadGroupEntry(const FileRef& file, unsigned long stamp);
  // Every open group document of `file` goes, and every listed customer
  // of that file leaves the list and is deleted.
  void DropGroupEntry(const FileRef& file);
  // Adds the file to the group-file registry when missing.
  void RegisterGroupFile(const FileRef& file);
  // Takes the group document out of the open groups and deletes it unless
  // it has a window of its own.
  void ForgetGroupDoc(CCustGroupDoc* group);
  // The listed customers of `file` marked obsolete go to `group`; false
  // when one of them cannot belong to a group file.
  bool HandOverGroupCustomers(CCustGroupDoc* group, const FileRef& file);
  // Removes and deletes every listed customer still marked obsolete.
  void RemoveObsoleteCustomers();

  CArray* groupFiles = nullptr;     // the application's, not owned
  CArray* customerFiles = nullptr;  // the application's, not owned
  // Owned unless one has a window: that one closes as the user's document.
  std::vector<CCustGroupDoc*> groupDocs;
  // Every collection alive, so that a group document that goes can leave them.
  static std::vector<CContactCollection*>& LiveCollections();
  unsigned long registryStamp = 0;
  // The user answered a failed write of the index with "stop trying": no
  // write until the list changes again.
  bool indexSavesDeclined = false;
  // The format version the index was read in; 0 for a new index.
  long indexVersion = 0;

 private:
  class GroupCustomerIndex;
  // While an index is read: the listed customers by group file, gathered
  // on the first hand-over and let go whenever the list changes.
  std::unique_ptr<GroupCustomerIndex> groupCustomers;
};
