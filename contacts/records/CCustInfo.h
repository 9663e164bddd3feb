#pragma once
// The document of one customer: its own customer file ('Cust') or its
// sub-file inside a contact-group file ('CLot'). It keeps two customers:
// the listed one (the master, as a contact list or group file shows it)
// and a working customer that is changed and saved. A quiet document works
// on the master itself; otherwise the working customer is a copy.
//
// This is the document without a window: opening, loading the lists the
// load mask asks for, checking them and saving them with the customer's
// summary record. The customer window builds on it.

#include <memory>
#include <string>

#include "contacts/records/CCustInfoWindow.h"
#include "contacts/records/CCustomer.h"
#include "documents/links/LinkServices.h"
#include "documents/office/CustPropLayers.h"
#include "documents/office/LogChange.h"
#include "documents/presets/PresetChoiceServices.h"
#include "documents/shared/CSubMultiFile.h"
#include "util/files/FileRef.h"

class CCustomerSummary;
class CFilePrivUsers;

constexpr OSType kCustFileType = FourCC("Cust");
constexpr OSType kGroupFileType = FourCC("CLot");
constexpr OSType kCustCreator = FourCC("vCus");

// Bits of the load mask: each names one of the working customer's lists
// that the document registers with its record file.
constexpr long kLoadAddresses = 0x0002;
constexpr long kLoadQuoteHeaders = 0x0004;
constexpr long kLoadQuotes = 0x0008;
constexpr long kLoadQuotesAtOpen = 0x0010;
constexpr long kLoadInvoiceHeaders = 0x0020;
constexpr long kLoadInvoices = 0x0040;
constexpr long kLoadInvoicesAtOpen = 0x0080;
constexpr long kLoadMemos = 0x0100;
constexpr long kLoadPropValues = 0x0200;
constexpr long kLoadDocLinks = 0x0400;
constexpr long kLoadEMails = 0x0800;
constexpr long kLoadEMailSummaries = 0x1000;
constexpr long kLoadChildLinks = 0x2000;
// Everything a customer's window shows.
constexpr long kLoadMaskFull = 0x2F6F;
// What the summary and the automatic to-dos are derived from.
constexpr long kLoadMaskSummary = 0x327;
constexpr long kLoadMaskAll = -1;
// The lists a customer's packed list entry is made from: the summary
// record is written again only by a document that loaded them all.
constexpr long kLoadMaskEntry = 0x2F26;

// The customer header's record id in a customer's file.
constexpr long kCustHeaderRecordID = 5;

// Function privilege of customer files.
constexpr short kCustFilesFunction = 100;

// Class id answered by GetBasedOn.
constexpr short kClassCCustInfo = kClassCCustomerDocument;

class CTogglePane;

class CCustInfo : public CSubMultiFile,
                  public CLinkCustomerDoc,
                  public CQuietCustomerDoc,
                  public CFileChangeRight {
 public:
  // `owner`: the document deletes `customer` when it is deleted. Neither
  // opens the file: the maker calls OpenFSFile or MakeQuietFile.
  CCustInfo(CCustomer* customer, long loadMask, unsigned char buildWindow, unsigned char quiet,
            unsigned char owner);
  ~CCustInfo() override;
  CCustInfo(const CCustInfo&) = delete;
  CCustInfo& operator=(const CCustInfo&) = delete;

  void* GetBasedOn(short classId) override;

  // Takes `customer` as the master; nothing when it is the master already.
  void SetCustomer(CCustomer* customer, unsigned char quiet);
  // Both fail when there is none.
  CCustomer* GetCustObject() override;
  CCustomer* GetMasterObject();
  bool OwnsCustomer() const { return ownsCustomer != 0; }
  // `customer` is being deleted (with this document, its info or match
  // document): the document forgets it rather than touch or delete it.
  void CustomerGoing(CCustomer* customer);
  long GetLoadMask() const { return loadMask; }
  bool IsQuiet() const { return quiet; }

  // The customer files' see right, and for a group file the file's own see
  // right; a refusal is the silent cancel.
  void MakeQuietFile(plat::FSSpec* spec, bool keepAlias) override;
  // Opens the file and loads the masked lists into the working customer,
  // then brings old files' data up to date (header, default and delivery
  // addresses, person-level values) and derives the last contacts.
  void OpenFSFile(plat::FSSpec* spec) override;
  // A customer the user may not change is read as its file stands.
  bool MayWriteWhenOpening() override { return !readOnly; }

  // The header and, unless the document is quiet over a list entry, the
  // summary record (100) that lists and to-dos read without loading.
  bool SaveExtras() override;
  bool SaveAllLists() override;
  bool DoSave() override;
  // The customers take the new file and sub-file.
  bool DoSaveAs(plat::FSSpec* spec) override;
  // Where a new customer goes: into the group it was made in; else as the
  // user's switches say (automatic saving into a file of its own in the
  // contact folder or into the default group) or as the user answers where
  // to save. A group makes the document a new sub-file of it. False when
  // the user cancels.
  bool PickFileName(plat::FSSpec* spec) override;
  void SetChanged(bool changed) override;
  bool GetChanged() override;

  // One empty address for a customer without any; the containers; with
  // `checkFile`, quote and invoice bodies without a header get one (none
  // exist until their records do).
  void CheckValidObjects(unsigned char checkFile);
  void SetContainers() override;
  CDBResObject* FindSingleObject(unsigned short classTag, long id) override;
  // ---- Drops and pastes on the customer window. Accepted: what the
  // history's document-links pane, the profile or a visible links page
  // takes; hot links to memos, quotes, invoices and e-mails; to-dos; and
  // quote parts, for which a visible history highlights its target row.
  bool DragIsValid(Point where, CDragCats* task) override;
  void DragNotValid(CDragCats* task) override;
  // A stream that starts with a quote part brackets the installation with
  // the quote pane's preparation and follow-up.
  void InstallClones(CDBStream* cloneData, Point where, long context) override;
  using CSubMultiFile::InstallClones;
  // By class tag: customer and address hot links to a visible links page;
  // files and document links to the history's links pane (right 2005);
  // property definitions and values to the profile (3000); quote parts
  // (2003) through Install1QuotePart; to-dos (2002); hot links to memos,
  // e-mails, quotes and invoices copied into this customer. A missing
  // right ends the installation silently (cancel 1) after its alert.
  CDBObject* Install1Clone(unsigned short tag, Point* where, long* context, CDBStream* stream) override;
  using CSubMultiFile::Install1Clone;
  // The quote a part goes to: the quote row the drag highlights in a
  // visible history, else the quote a visible quote pane shows, else a new
  // quote (the point then (-1, -1)); shown, then installed by the pane.
  virtual CDBObject* Install1QuotePart(unsigned short tag, Point* where, long* context, CDBStream* stream);
  // Products, catalogue items, lines, bundle entries, catalogue bundles,
  // quote bundles, sticky quotes and lines with variations.
  static bool QuotePartBlockStart(unsigned short tag);

  // Opening appended damaged records (marked deleted) after the user
  // agreed to keep going, and saved the document then: it is not saved
  // again on the open's account.
  bool GetRecordsAppended() const { return GetDamagedRecordsKept(); }

  // An open document that may show another customer instead of a new one
  // opening (the customer window sets it).
  bool GetReuse() const { return reuse; }
  void SetReuse(bool on) { reuse = on; }
  // A listed customer replaced by a fresh copy (2038) passes the document
  // on to its successor.
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;

  // Shows `customer` instead (an open window reused): false when the
  // user chose to stay with the present one; a cancel raises (silent).
  // Without a window nothing else is shown: false.
  virtual bool DisplayNewCustomer(CCustomer* customer);
  // The customer moved to another file: the document follows the new
  // listed customer and reopens the file quietly.
  void SetListCustomerQuiet(CCustomer* customer);
  // Quote and invoice headers and property values of address `oldID`
  // name `newID`.
  void ChangeAddressID(long oldID, long newID);

  // ---- The customer window, when the application installed its maker
  // and the document builds one; null otherwise.
  CCustInfoWindow* GetCustWindow() const { return custWindow.get(); }
  bool HasCustWindow() const { return custWindow != nullptr; }

  // ---- The window's side, answered through the window when there is
  // one (a document without window answers null, false or 0).
  // A new customer's window (NewFile); an opened file builds it itself.
  void BuildWindow(CDBStream* stream) override;
  // Names the working customer after the file (GetMyWindName).
  void SetWindName() override;
  void UpdateMenus() override;
  void DoCommand(long command) override;
  // A history showing a record offers that record's menu, else menu 7.
  void DispatchMouseButton(plat::EventRef event, CView* view) override;
  // Refused: SayCant(2000 or 3000) and failure 1.
  CTogglePane* GetHist();
  CTogglePane* GetProfile();
  CTogglePane* GetLinkInfoPane();
  bool HasHist();
  bool HasProfile();
  bool HasLinkInfo();
  // The window collects its changed pages first; 0 unless the address
  // page is visible.
  long GetShownAddressIndex();
  void SelectAddressIndex(long index);
  // The profile page follows the user's level (2009).
  void SetViewRestrictions();

  // ---- Rights. The customer files' function `id` and, for a group file,
  // the file's own rights record (see 1, change 2, delete 4); changing and
  // deleting are asked with the saving code.
  bool CanSeeFile(long id, unsigned char report);
  // A group file's rights record as read at opening; null otherwise.
  CFilePrivUsers* GetFilePrivileges() const { return filePrivs.get(); }

  // ---- Hooks of the record file.
  void AppendRecords(CObjectList* list, CDBResObject* sample, bool checkDuplicates, bool recover) override;
  void ChangedTempItemsID(CDBResObject* object, long newID) override;
  void CheckAfterMultiUpdate() override;
  void AppendObject(CDBResObject* object, CObjectList* list) override;
  void RemoveObject(CDBResObject* object, CObjectList* list) override;
  bool ObjectCurrentlyShown(CDBResObject* object) override;
  CResMatchDocObj* CanShowMatch(CDBResObject* object) override;
  void BuildMatchDoc(CResMatchDocObj* object) override;

  // Bodies of `recordType` ('qTOb', 'iVOb') without a header record get
  // one under their record id; answers whether any was added.
  bool CheckMatchHeaders(OSType recordType);

  // ---- The document as a whole.
  void GetName(Str255 name) override;
  void Activate() override;
  bool Close(bool quitting) override;
  long CountObjects(DescType desiredClass) override;
  void GetElementByIndex(DescType desiredClass, long index, AEDesc* token) override;
  CAppleEventObject* GetSelection() override;

  // ---- What a report run asks of the document.
  // Frees the quote and invoice bodies a report loaded that no window
  // shows. Bodies are not records of a customer yet: nothing to free.
  virtual void DropUnusedQuoteInvoices(unsigned char fromMaster);

  // ---- The Recent menu names a group file's customer by its sub-file.
  bool GetSubContactEntry(long* subContactID, std::string* name) override;

  // ---- CQuietCustomerDoc.
  CMultiUserDoc* GetSharedDoc() override { return this; }

  // ---- CLinkCustomerDoc, answered from the working customer.
  CAppleEventObject* GetScriptingPart() override;
  CString GetCustomerName() override;
  CString GetWholeContact(long addressIndex) override;
  CString GetPhone(long addressIndex) override;
  long GetAddrIndexByID(long addressID) override;
  // Shows the address of that index on the address page (nothing
  // without a window).
  void SelectAddressByIndex(long addressIndex) override;
  CDBResObject* FindQuoteHeaderByID(long id) override;
  CDBResObject* FindInvoiceHeaderByID(long id) override;
  CDBResObject* FindMemoByID(long id) override;
  CFileLink* FindDocByID(long id) override;
  CDBResObject* FindEMailByExternalID(unsigned char kind, const char* id) override;
  CDBResObject* FindPropValueByID(long id) override;
  long GetHeaderAddressID(CDBResObject*) override { return 0; }
  CString GetHeaderName(CDBResObject* header) override;
  void SetInvoiceHeaderStage(CDBResObject*, short) override {}
  CString GetMemoSubject(CDBResObject* memo) override;
  long GetMemoAddressID(CDBResObject* memo) override;
  CString GetEMailSubject(CDBResObject*) override { return CString(); }
  long GetPropValueAddressID(CDBResObject* value) override;

  // ---- What scripts and hot links ask of the customer's window. Until
  // that window exists the document keeps the page shown and the history
  // record selected, so that what a script sets reads back.
  // Pages: 0 address, 1 history, 2 profile, 3 links; others are ignored.
  void GoPage(short newPage) override;
  short GetPage() const { return page; }
  // Looked up again on every call, so a record deleted since it was
  // selected answers null rather than a freed object.
  CDBResObject* GetSelectedHistoryObject() override;
  void SelectHistoryObject(CDBResObject* record) override;
  // The history's table deselects all when the history shows `record`;
  // without a window, the remembered selection is forgotten.
  virtual void DeselectHistoryObject(CDBResObject* record);
  // Adds a new object (record id 0) to the working customer, which takes
  // it, and marks the document changed. Quote and invoice bodies join the
  // header of their element id and are not shown; memos, quote and invoice
  // headers and e-mails are shown. Any other object is left to the caller.
  virtual void AppendNewObject(CDBResObject* object);

  // ---- Saving
  // The file's rights record: the change right (2) to write the customer;
  // the delete right (4) and then the customer files' delete right to
  // delete it. A file without a rights record grants.
  // The title and job fields of a customer the user may not change are
  // not corrected against their lists (CFileChangeRight).
  bool CanChangeFile(long id, unsigned char report) override;
  bool CanDeleteFile(long id, unsigned char report);
  // A quote body needs no duplicate test.
  bool DoSaveObjAddPrepare(CDBResObject* object) override;
  // The base's operations plus the office's change log (adds and edits
  // only by a document with a window, deletes by any) and the follow-ups
  // of an object that got its final element id.
  short AddSaveObject(CDBResObject* object) override;
  short EditSaveObject(CDBResObject* master, CDBResObject* object, bool force) override;
  bool DeleteObject(CDBResObject* object, bool force) override;
  // Writes the new and changed bodies of a quote or invoice list, then
  // deletes the marked ones; false as soon as one body was not saved.
  virtual bool SaveQuoteInvChanges(CObjectList* list);
  // One body, its header first when the header is new; the header takes
  // the body's total and page count when they differ.
  virtual bool SaveQuoteOrInvoice(CDBResObject* body);
  // Frees the clean, stored bodies at the end of the list that the
  // history does not use.
  virtual void DropUnusedQuoteInvoicesList(CObjectList* list);
  // Reads every body record; new and changed bodies are kept as they are.
  virtual void LoadAllQuoteInvoices(unsigned char fromMaster);
  virtual void LoadAllQuoteInvoicesList(CObjectList* list, unsigned short tag);
  // `object` got a new element id (it was `oldID`): what refers to it by
  // that id follows. `quote`/`invoice`: a header's body, or null.
  virtual void CheckToChangeElementID(CDBResObject* object, CDBResObject* quote, CDBResObject* invoice, long oldID);
  // The name a customer's own file takes from the customer's name: safe
  // in a folder, at most 31 bytes with the extension; empty for no name.
  static std::string CustFileNameFor(const std::string& name);

 protected:
  // Adds and edits reach the change log only from a document with a window.
  virtual bool LogsEdits();
  void LogObjectChange(const LogChange& change, unsigned char kind, const CString& text);
  // A quote or invoice header's body, looked up before the header is added.
  void FindBodiesOf(CDBResObject* object, CDBResObject** quote, CDBResObject** invoice);
  CDBResObject* HeaderOfBody(CDBResObject* body);
  // The header takes the body's total and page count when either differs.
  virtual bool BodyToHeader(CDBResObject* body, CDBResObject* header);
  // Whether the window's history shows the body.
  virtual bool BodyInUse(CDBResObject* body);
  void RenameFileAfterCustomer();
  // The document becomes a new sub-file ('CLot', sub-file -1) of the group
  // file it is saved into.
  void GoIntoNewSubFile();
  // The to-do document follows the renamed file.
  virtual void CustFileRenamed(const FileRef& oldRef, const FileRef& newRef);
  // The mail store files the customer's waiting mail, unless the user's
  // switch says not to; a cancel there is ignored.
  void FileWaitingMail();

 private:
  // Lets go of the master: info document, dependency, the application's
  // registry told.
  void ReleaseMaster(bool deleteFile);
  void RegisterLists();
  // Builds the window through the installed maker when the document
  // builds one; `early`: before the file is read.
  void BuildCustWindow(bool early);
  // Sets the document changed unless the user may not change the file:
  // what opening brings up to date then stays in memory only.
  void MarkChanged();
  // Quote and invoice headers of address `oldID` name `newID`.
  void ChangeHeadersAddressID(long oldID, long newID);
  // Old files keep bodies that the mask would not read: they are read.
  void AppendOldBodies();
  // Files before person-level values: every value copied anew.
  void ConvertPropValues();
  // Whether the customer files' and the group file's see rights allow the
  // file; a refusal is the silent cancel.
  void CheckSeeRights(plat::FSSpec* spec);
  // Whether the file may be written: CanChangeFile(100), silently.
  bool MayChangeFile();
  // Adds a new object to the working customer as AppendNewObject does,
  // without showing it; false when the customer takes no such object. It
  // raises only before the customer took it.
  bool AddNewToWorking(CDBResObject* object);
  // The steps of Install1Clone that go beyond a page.
  CDBObject* InstallDocLink(unsigned short tag, Point* where, long* context, CDBStream* stream);
  void InstallTodo(CDBStream* stream);
  void InstallHotLinkCopy(unsigned short tag, CDBStream* stream);
  // The steps of opening after the base read the file.
  void ReadHeaderAndSummary();
  void UpdateOldFile(long version);
  void CheckAddresses();

  std::unique_ptr<CCustInfoWindow> custWindow;
  // Where the destructor leaves the listed customer for Close.
  CCustomer** leftAside = nullptr;
  // The user may not change the file: nothing is written for it.
  bool readOnly = false;
  std::unique_ptr<CFilePrivUsers> filePrivs;
  CCustomer* master = nullptr;
  CCustomer* working = nullptr;  // owned unless it is the master
  long loadMask = 0;
  unsigned char buildWindow = 0;
  unsigned char ownsCustomer = 0;
  bool quiet = false;
  bool reuse = false;
  short page = 0;
  unsigned short selectedTag = 0;  // 0: nothing selected
  long selectedID = 0;
};

// 1 exactly while the customer window's history prints the profit table of
// a quote or invoice through the document, 0 otherwise: the document's print
// command then prints its print pane plainly, not the page on show.
extern unsigned char gHistProfitMode;

// The first open customer document that accepts reuse, or null.
CCustInfo* CCustomer_FindCustInfo();
