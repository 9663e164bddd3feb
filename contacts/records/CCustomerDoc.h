#pragma once
// The document under every window that lists customers: the contact list
// and each open contact-group file. It holds its customers at list depth
// without owning them (CCustomerList), finds them by file, code or names,
// matches them against find criteria (also to find duplicates), gives the
// order the table sorts by, keeps the table's columns and the import and
// export settings with the file, takes drops onto its rows, and answers
// scripts for its customers. Closing it hands the customers to an idle
// chore that deletes those nothing else uses, a few at a time.
//
// Lists of customers never ask to save: the changed-customer flag says
// that the document's own file must be written again, which the documents
// built on this one do when they close.

#include <memory>

#include "contacts/records/CCustomerList.h"
#include "documents/shared/CSubMultiFile.h"
#include "framework/core/CString.h"
#include "store/stream/StreamRecords.h"
#include "util/dates/DateTime.h"

class CCustListTable;
class CCustGroupDoc;
class CCustomer;
class CVoidPtrArray;

constexpr short kClassCCustomerDoc = 9010;

// Customer field numbers of find, duplicate search, sorting and columns.
constexpr long kCustFieldName = 1;
constexpr long kCustFieldCode = 2;
constexpr long kCustFieldFirstAddress = 3;  // 3 to 19: per address
constexpr long kCustFieldPhone = 7;
constexpr long kCustFieldFax = 8;
constexpr long kCustFieldPostCode = 16;
constexpr long kCustFieldLastAddress = 19;
constexpr long kCustFieldFolder = 20;
constexpr long kCustFieldLabel = 21;
constexpr long kCustFieldLastContact = 22;
constexpr long kCustFieldPendingContact = 23;
constexpr long kCustFieldAny = 26;
// Custom property n (1-based) is 28160 + n in a find; the table's sort key
// of that property is one less.
constexpr long kCustFieldProperty = 28160;
// Mode 11 of a find: customers sharing a value with another.
constexpr short kMatchDuplicates = 11;

// The kinds GetMatchInfo answers.
constexpr short kMatchKindNumber = 2;
constexpr short kMatchKindDate = 3;
constexpr short kMatchKindText = 4;

constexpr int kCustListColumns = 10;
// Failure 39 of list 2001: there is no table (or the data is not loaded).
constexpr short kErrNoCustomerTable = 39;
// The window-preferences layout written by this program.
constexpr long kCustListPrefsVersion = 80;

// The flavours a drop onto the list may carry: memos, contacts, file
// links, e-mails, files, quotes, invoices, sticky quotes, products,
// quote entries, catalogue objects and to-dos.
extern const OSType kCustListDropFlavours[12];

// Commands whose state the list sets.
constexpr long kCmdCustListSelectAll = 23;
constexpr long kCmdCustListNew = 2000;
// The Contacts menu, in the bar while a customer-list window is in front.
constexpr long kContactsMenuID = 6;
constexpr long kCmdCustListMerge = 2052;
constexpr long kCmdCustListMasterOnly = 2069;
constexpr long kCmdCustListSelected1 = 2077;
constexpr long kCmdCustListSelected2 = 2078;
constexpr long kCmdCustListFind = 2076;
constexpr long kCmdCustListExport = 2600;
constexpr long kCmdSave = 5;
constexpr long kCmdSaveAsList = 6;
constexpr short kLabelMenuID = 122;

class CCustomerDoc : public CSubMultiFile {
 public:
  CCustomerDoc(unsigned char printable, short titleIndex, OSType fileType);
  // Hands the customers to a disposal chore after the window has gone.
  ~CCustomerDoc() override;

  void* GetBasedOn(short classId) override;

  // ---- The defaults of the stored settings.
  virtual void ResetPrefs();
  virtual void SetChangedCustomer(bool changed) { changedCustomer = changed; }
  virtual bool GetChangedCustomer() { return changedCustomer; }

  // ---- Matching.
  // Whether the customer matches `text` in `field` by `mode` (1 to 10 the
  // find modes, 11 a value another customer of `list` has too). A match of
  // a field with one value per address makes that address the customer's
  // found address, which exports and filtered rows use.
  virtual bool IsMatchCustomer(CCustomer* customer, long field, short mode, const char* text, CObjectList* list);
  // The value of `field` at address `index` (1-based): its kind and the
  // date, number or text; `single` tells a field with one value only. The
  // answer is whether the customer has values after `index`.
  virtual bool GetMatchInfo(CCustomer* customer, long index, long field, short* kind, LongDateTime* date,
                            double* number, CString& text, bool* single);

  // ---- The customers.
  virtual CCustomerList* GetCustList() { return customers.get(); }
  // The list the table shows; fails with 39 without a table.
  virtual CObjectList* GetDisplayList();
  virtual bool HasCustomer(CCustomer* customer);
  virtual CCustomer* FindCustomerByRef(const FileRef* ref, long subFileID);
  virtual CCustomer* FindCustByCode(const char* code);
  // A null name is not compared; a contact must be the whole contact name
  // of one of the customer's addresses.
  virtual CCustomer* FindCustByNames(const char* name, const char* contact);
  virtual void AddCustomer(CCustomer* customer);
  virtual void RemoveCustomer(CCustomer* customer);
  virtual void RemoveCustomerCore(CCustomer* customer);
  // Puts the customer at the 1-based position; a table showing another
  // list gets it in the place of `old`.
  virtual void SetCustAtPos(CCustomer* customer, long position, CCustomer* old);
  // A newer copy of a listed customer takes its place (or is added).
  virtual void CheckToReplaceCust(CCustomer* customer);
  // A contact-group document opened by the user announces itself to the
  // contact list, which takes its customers in; other lists ignore it.
  virtual void CustGroupOpened(CCustGroupDoc* /*group*/) {}

  // ---- Import settings, copied out and in.
  virtual void GetImportFormat(ImportSequence* seq) { *seq = contactImport; }
  virtual void SetImportFormat(const ImportSequence* seq);
  virtual void GetPropImportFormat(ImportSequence* seq) { *seq = propImport; }
  virtual void SetPropImportFormat(const ImportSequence* seq);
  const ExportSequence& GetExportSequence() const { return exportSeq; }
  void GetColDefs(PopTableColDef* defs) const;
  short GetSortColumn() const { return sortColumn; }
  unsigned char GetSortFlag() const { return sortFlag; }

  // ---- The window, menus, drops and scripts.
  void BuildWindow(CDBStream* stream) override;
  void UpdateMenus() override;
  bool DragIsValid(Point where, CDragCats* task) override;
  void DragNotValid(CDragCats* task) override;
  CDBObject* Install1Clone(unsigned short tag, Point* where, long* context, CDBStream* stream) override;
  void InstallClones(CDBStream* cloneData, Point where, long context) override;
  using CBaseDoc::InstallClones;
  long CountObjects(DescType desiredClass) override;
  void GetElementByIndex(DescType desiredClass, long index, AEDesc* token) override;
  void MakeSelfDescriptor(DescType* keyForm, AEDesc* keyData) override;

  // The commands of every customer list window (CustomerDocCommands.cpp).
  // Those that change several customers hold the table's sorting and
  // filtering while they work.
  void DoCommand(long command) override;
  // The delimited-text export of `list`: each customer's found address is
  // forgotten first, so that its default address is exported.
  virtual void ExportList(CObjectList* list);

  // Columns, sort, property import, contact import, export; a failure
  // while loading restores the defaults and passes on.
  void StorePrefs(CDBStream* stream) override;
  void LoadPrefs(CDBStream* stream) override;

  CCustListTable* GetTable() const { return table; }
  long GetWindowIDOffset() const { return windowIDOffset; }
  void SetWindowIDOffset(long offset) { windowIDOffset = offset; }

 protected:
  // The value's text for the duplicate search; empty values are skipped.
  CString DuplicateText(short kind, LongDateTime date, double number, const CString& text);
  // Whether another customer of `list` has this value of `field`.
  bool HasDuplicate(CCustomer* customer, long field, const CString& value, CObjectList* list);

  std::unique_ptr<CCustomerList> customers = std::make_unique<CCustomerList>();
  PopTableColDef colDefs[kCustListColumns] = {};
  short sortColumn = -1;
  unsigned char sortFlag = 1;
  ImportSequence contactImport;
  ImportSequence propImport;
  ExportSequence exportSeq;
  bool changedCustomer = false;
  long windowIDOffset = 0;
  CCustListTable* table = nullptr;  // a pane of the window, which owns it
};

// The order of two customers for the table's sort by `key` (the field
// numbers above; a custom property k + 1 is 28160 + k): negative puts `a`
// first. Customers without list data go last; two of them are equal.
short CCustomerDoc_CompareCusts(CCustomer* a, CCustomer* b, long key);
// Sorts an array of customers into the order CCustomerDoc_CompareCusts
// gives for `key`, equal ones keeping their order, each customer's key read
// once; true when any moved.
bool CCustomerDoc_SortCustomers(CVoidPtrArray* array, long key, bool ascending);
// Custom property k + 1: a value before none, then by the property's type.
short CompareProps(long k, CCustomer* a, CCustomer* b);
// The text of field 1 to 21 at address `index` (0 the default) as stored;
// empty for any other field.
CString CustomerFieldText(CCustomer* customer, long field, long index);

// The contact list while it is open (it sets and clears this), else null.
extern CCustomerDoc* gCustomerDoc;
