#pragma once
// The price-list document: one shared record file of type 'PLst' that
// several users open at once. It owns the products, the product groups
// (kept sorted, the unnamed group first), the product icons, the list
// definitions record ('pDef'), the per-price-type settings of the list and
// the products another user deleted while they were open here (the
// orphans). It answers the price questions of catalogues, quotes and
// invoices without a window; its window, when it has one, is reached
// through CPriceListWindow.
//
// Records of the file: 'pLOb' products (48), 'pGrp' groups (72), 'pLiK'
// icons (66), 'pDef' the definitions (102, id -21), 'pHed' a user's
// columns (100, the user's number; 0 the shared default).

#include <memory>

#include "catalogue/records/CPriceIcons.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "documents/shared/CMultiUserDoc.h"
#include "products/records/CPriceListWindow.h"
#include "store/objects/CObjectList.h"
#include "store/stream/StreamRecords.h"
#include "util/files/FileRef.h"

class CCatDoc;
class CExchangeRate;
class CFindRequest;
class CFilePrivUsers;
class CPriceBreaks;
class CPriceListDefs;
class CPriceObject;
class CPriceObjectClip;
class CProdGroup;
class CProductIcon;
class CPrListTypeSetting;
class CProdTypeSetting;
class CSalesTaxGroupEnsam;
class CSalesTaxGroupPtrs;

constexpr OSType kPriceListFileType = FourCC("PLst");
constexpr short kClassCPriceList = 10101;

// The columns record.
constexpr unsigned short kTagPriceColumns = 100;
constexpr OSType kClassPriceColumns = FourCC("pLHd");
constexpr OSType kRecPriceColumns = FourCC("pHed");

// The price list's menu and preference context.
constexpr short kPriceListMenu = 13;
constexpr short kPriceListPrefContext = 11;

// Function privileges of price lists: the file itself, the price settings
// and the margins.
constexpr long kPriceListFunction = 4000;
constexpr long kPriceSettingsFunction = 4001;
constexpr long kPriceMarginsFunction = 4003;

// Broadcast changes.
constexpr long kChangePriceListDefs = 2032;   // Save As gave the list new definitions
constexpr long kChangeAllPriceData = 2033;    // every price may have changed
constexpr long kChangePriceIcons = 2034;      // an icon came, changed or went
constexpr long kChangePriceSettings = 2035;   // the price settings dialog ended with OK
constexpr long kChangeProdGroups = 2036;      // the group list changed
constexpr long kChangeGroupMenu = 2010;       // menu 2020 was rebuilt

// Commands of the price list's menu.
constexpr long kCmdPriceListDefault = 3019;
constexpr long kCmdShowGroupsPage = 3022;
constexpr long kCmdShowIconsPage = 3024;
constexpr long kCmdShowStockPage = 3025;
constexpr long kCmdPriceSettings = 3027;
constexpr long kCmdShowProductsPage = 3028;
constexpr long kCmdCurrentPriceType = 3031;
constexpr long kCmdNewProduct = 2245;

// The group menu.
constexpr short kGroupMenuID = 2020;

// Failures: the file has no 'pDef' record (list 2001).
constexpr short kErrNoPriceListDefs = 37;

class CPriceList : public CMultiUserDoc {
 public:
  CPriceList();
  ~CPriceList() override;
  CPriceList(const CPriceList&) = delete;
  CPriceList& operator=(const CPriceList&) = delete;

  void* GetBasedOn(short classId) override;

  // ---- Opening, making, saving and closing.
  void NewFile() override;
  void OpenFSFile(plat::FSSpec* spec) override;
  void BuildWindow(CDBStream* stream) override;
  bool DoSaveAs(plat::FSSpec* spec) override;
  // Writes the 'pDef' record when the definitions changed. A failed or
  // refused write is shown and answers false with the flag kept, so the
  // save fails and the next one tries again.
  bool SaveExtras() override;
  bool Close(bool quitting) override;
  // Every orphan, then every product, from the last, closes its windows;
  // false at the first refusal.
  bool CloseSubWindows(bool quitting);
  bool CloseWindows(bool quitting);
  void SetContainers() override;
  CDBResObject* FindSingleObject(unsigned short classTag, long id) override;

  // ---- Rights. See: the office's function-level test. Change and delete:
  // the file's own rights record (change right 2, delete right 4) when it
  // has one, then the function-level test. A refusal is told when `report`.
  bool CanSeeFile(long privilege, unsigned char report);
  bool CanChangeFile(long privilege, unsigned char report);
  bool CanDeleteFile(long privilege, unsigned char report);

  // ---- The window (null without one).
  CPriceListWindow* GetListWindow() { return listWindow.get(); }

  // ---- Lists.
  CObjectList* GetProdList() { return products.get(); }
  CObjectList* GetProdGroupList() { return groups.get(); }
  CPriceIcons* GetIconsList() { return icons.get(); }
  // Null until a product becomes an orphan; deleted when it empties.
  CObjectList* GetOrphans() { return orphans.get(); }
  // The live product whose code equals `code`, or null.
  CPriceObject* FindByCode(const CString& code);

  // ---- New products and codes.
  // True without a product list, or when neither a product (a deleted one
  // not yet saved included) nor an orphan has the code.
  bool CanUseNewProdCode(const CString& code);
  // The orphan with that code, or null.
  CPriceObject* FindOrphanByCode(const CString& code);
  // The first of base 1, base 2, ... not in use (base: 2007/16).
  CString ProposeNewProdCode();
  // A new product of that code, opened in its window and held as an
  // orphan until the window saves it. A code in use is told (2060/1) and
  // answers null; without user interaction it fails 5 (2201/5).
  CPriceObject* CreateEmptyProduct(CString& code);
  // The new-product command: needs a file and the change right, proposes
  // a code, asks for it (2060/2) and makes the product of a non-empty
  // answer.
  void DoNewProduct();
  // A product made of a pasted or dropped clip, which is taken over and
  // deleted: its code made unique by asking (cancel or an empty answer
  // fails 1 and makes nothing), its icon and group (made when missing)
  // found by content and name, appended to the products. `renamed` tells
  // whether the user gave a new code. Needs the change right (failure 1).
  CPriceObject* AddProductFromClip(CPriceObjectClip* clip, bool* renamed);
  // A script's new product: a used code fails 5 (2201/5), an empty name
  // becomes 128/5.
  CAppleEventObject* DoQEventNew(OSType elementClass, CAppleEvent* event) override;
  // Takes a product out of the table and the stock pane: a stored one is
  // marked deleted (its info window deleted), a new one leaves the list
  // and is deleted. Needs the delete right.
  void DeleteProduct(CPriceObject* product);

  // ---- Groups and icons.
  // The group with that element id, or null.
  CProdGroup* GetProdGroup(long id);
  // The group's shown name; the first group's for 0 or an unknown id.
  CString GetProdGroupName(long id);
  // 1-based position; 1 for 0 or an unknown id.
  long GetProdGroupPos(long id);
  // Position 1 gives 0; else the id of the group there, or 0.
  long GetProdGroupPosID(long position);
  // The id of the group whose shown name is exactly `name` (case counts;
  // the default group name finds the first group); 0 for an empty name.
  // Without such a group and with `create`, one is added as a record (the
  // list re-sorted); 0 when that failed or without `create`.
  long GetProdGroupID(const CString& name, unsigned char create);
  // The unnamed group first (made, and the document changed, when
  // missing), then by name ignoring case. Rebuilds the group menu and
  // broadcasts 2036.
  void SortGroups();
  void MakeGroupMenu();
  // A new group through the group editor; its id afterwards, or 0. Needs
  // the change right.
  long UserAddGroup();
  // Removes a group through the record file (marked, or removed when never
  // stored). Needs the delete right; false when refused or it failed.
  bool DeleteGroup(CProdGroup* group);
  // An equal icon's id, else a copy added as a record and its id; 0 when
  // that failed.
  long AddNewIconCopy(CProductIcon* icon);
  // The product's own icon id, else its group's; 0 for none.
  long GetObjIconID(CPriceObject* product);
  // The icon of GetObjIconID; an unknown own id is reset to 0.
  CProductIcon* GetObjIcon(CPriceObject* product);
  // Draws the product's icon in `r` (`mode` the icon transform); without
  // one, the system icon 1000.
  void PlotObjIcon(CPriceObject* product, const Rect* r, short mode);

  // ---- Finding.
  // Appends a found item for every live product matching a key of the
  // request, while the request may go on; whether anything was found.
  bool FindObjects(CFindRequest* request) override;
  // Whether the product matches the criterion under the key and match mode.
  // A money or number criterion that cannot be read fails with 22 of 2001.
  bool CheckProductMatch(CPriceObject* product, CString& criterion, long key, short mode);

  // ---- Settings look-ups. Price type ids 0 and 1 stand for the current
  // and the default price id.
  CObjectList* GetPriceTypeSettings() { return typeSettings.get(); }
  CObjectList* GetDefProdSettings() { return defProdSettings.get(); }
  long GetCurrentPriceID() const { return currentPriceID; }
  void SetCurrentPriceID(long id) { currentPriceID = id; }
  // The current price id becomes the id of the setting at that 1-based
  // position (nothing when there is none).
  void SetCurrentPriceIndex(long index);
  // The stored default, or the first setting's id (kept) when no setting
  // has it.
  long GetDefaultPriceID();
  void SetDefaultPriceID(long id) { defaultPriceID = id; }
  // The stored default as it stands, unchecked (for storing).
  long GetStoredDefaultPriceID() const { return defaultPriceID; }
  long ResolvePriceID(long id);
  // 1-based position of the setting with that id; 1 when none.
  long GetAPriceIndex(long id);
  // The setting for the id, else the first; null only without settings.
  CPrListTypeSetting* GetPrListTypeSetting(long id);
  CProdTypeSetting* GetDefProdsTypeSetting(long id);
  CString GetDefAccountCode(long id);
  double GetDefProdMargin(long id);
  // The round-up and round-down tolerances (fractions of the value) and
  // the round-to step (money) of the setting for the id.
  void GetRounding(double* up, double* down, double* step, long id);
  // The value rounded by the setting's rounding values, worked in whole
  // units of the smallest currency unit. Not available passes unchanged.
  double RoundRetail(double value, long id);

  // ---- Price questions about one of the list's products (CPriceListPrices.cpp).
  // The margin that prices the product: its own in mode 1, else its group's
  // unless that is exactly 1.0, else the list's; 1.0 when none.
  double GetObjMargin(CPriceObject* product, long id);
  // In the type's currency, or in local money when `local`; not available
  // when the margin is 1.0 or the base value, margin or fixed price is.
  double GetObjRetail(CPriceObject* product, long id, bool local);
  // The product's own code, else its group's, else the list's; an empty
  // code counts as none.
  CString GetObjAccountCode(CPriceObject* product, long id);
  CSalesTaxGroupPtrs* GetObjSalesTaxGroup(CPriceObject* product, long id);
  // From the product's breaks, else its group's, else the list's; 0.0 with
  // none.
  double GetQtyDiscount(CPriceObject* product, double quantity);
  // Brings the list settings in line with the office's price types: one
  // per type in the office's order; the default product settings rebuilt.
  // A setting of a type the office lacks is dropped or made an office type,
  // as the user chooses (an example file's silently); cancelling raises
  // kFailCancelled. False when a setting refers to taxes the office no
  // longer has (told once).
  bool CheckTypeSettings();
  // Set while CheckTypeSettings runs: the product table then neither
  // redraws nor gives its cells any text.
  bool IsTableSuspended() const { return tableSuspended; }
  // The question about a setting whose price type the office lacks:
  // cmdChoose2Other drops the setting, cmdChoose2First makes the office
  // type, cmdCancel cancels. The standard two-choice dialog unless a
  // subclass asks otherwise.
  virtual long AskAboutMissingType(ConstStringPtr message);

  // ---- List data.
  // The office currency of the cost currency code (added to the office
  // when unknown); null for local costs.
  CExchangeRate* GetCostCurrency();
  const CString& GetCostCurrencyCode() const { return costCurrencyCode; }
  void SetCostCurrencyCode(const CString& code) { costCurrencyCode = code; }
  // The office's sales taxes; null without a properties file.
  CSalesTaxGroupEnsam* GetAllSalesTaxes();
  CPriceBreaks* GetPriceBreaks() { return priceBreaks.get(); }
  // Takes ownership; the old breaks are deleted.
  void SetPriceBreaks(CPriceBreaks* breaks);
  void SetImportData(const ImportSequence* seq) { importSeq = *seq; }
  void GetImportData(ImportSequence* seq) const { *seq = importSeq; }
  const ExportSequence& GetExportData() const { return exportSeq; }
  void SetExportData(const ExportSequence& seq) { exportSeq = seq; }
  const PopTableColDef* GetColDefs() const { return colDefs; }
  short GetSortColumn() const { return sortColumn; }
  unsigned char GetSortOrder() const { return sortOrder; }
  void SetSort(short column, unsigned char order) {
    sortColumn = column;
    sortOrder = order;
  }
  // Broadcasts 2033 and redraws a visible product table.
  void UpdateAllPriceData();
  CPriceListDefs* GetListDefs() { return listDefs.get(); }
  bool GetDefsChanged() const { return defsChanged; }
  void SetDefsChanged(bool on) { defsChanged = on; }
  CFilePrivUsers* GetFilePrivs() { return filePrivs.get(); }

  // ---- Import and export. (CPriceListImport.cpp)
  // Merges imported rows (CPriceObjImport, taken off `rows` and deleted as
  // they are merged) into the products by code; the products the file did
  // not name get import position 0 and a copy in `notImported`. A failure
  // raises with the unmerged rows left in `rows`.
  void Import(CObjectList* rows, CObjectList* notImported, const ImportSequence& sequence);
  // A non-empty text becomes the product's own tax group for the price
  // type, holding one tax whose code is the whole text; an empty text
  // clears the product's own taxes for the type.
  void AddTaxToObject(CPriceObject* product, long priceID, const CString& taxText);
  // Runs the export dialog over the rows (CPriceObjImport); OK keeps the
  // dialog's columns as the list's export settings. True on OK.
  bool ExportList(CObjectList* rows);
  // The import dialog running on this list (owned by whoever runs it), or
  // null.
  void SetRunningImport(void* dialog) { runningImport = dialog; }
  void* GetRunningImport() const { return runningImport; }

  // ---- Columns: the defaults a list without a column record gets.
  void SetDefaultColumns();
  // The user's columns record, else the shared record 0 (taken as the
  // user's own), else the defaults sorted by column 1. Nothing without a
  // file.
  void LoadColumns();
  // Writes the user's columns record (edited, or added when missing; each
  // retried once the other way). A failure is shown and the list still
  // closes. Nothing without a file.
  void SaveColumns();
  // The columns record's body. Loading answers false, taking nothing, for
  // damaged data a whole record still holds (more columns than the table
  // has); a record cut short raises.
  void StoreDBCols(CDBStream* stream);
  bool LoadDBCols(CDBStream* stream);
  // The window's place as the columns record holds it (unscaled; empty
  // when none).
  const Rect& GetStoredWindRect() const { return windRect; }

  // ---- The record file's hooks.
  void AppendObject(CDBResObject* object, CObjectList* list) override;
  void ChangedObject(CDBResObject* object) override;
  void RemoveObject(CDBResObject* object, CObjectList* list) override;
  void LoadChangedObjects() override;
  void UpdateDeleteAction(CDBResObject* object, CObjectList* list) override;
  short DoSaveObjDeleted(CDBResObject* master, CDBResObject* object, const CString& message) override;
  // The product leaves the products and joins the orphans with record id 1.
  void AddOrphan(CPriceObject* product);
  // Takes the product out of the orphans; true when it was one, which the
  // caller then owns.
  bool RemoveOrphan(CPriceObject* product);

  // ---- Commands, menus, drag and drop, scripting.
  void DoCommand(long command) override;
  // Command 3027: the window runs the price settings dialog; after OK the
  // list tells its listeners (2035), is marked changed and redraws its
  // product table.
  void DoPriceSettings();
  void UpdateMenus() override;
  bool DragIsValid(Point where, CDragCats* task) override;
  // A pasted or dropped object goes to the window's page for its kind,
  // which reads it or, refusing, reads nothing; a windowless list takes
  // nothing.
  CDBObject* Install1Clone(unsigned short tag, Point* where, long* context, CDBStream* stream) override;
  long CountObjects(DescType desiredClass) override;
  void GetElementByIndex(DescType desiredClass, long index, AEDesc* token) override;

 private:
  void BuildListWindow(CDBStream* stream);
  void RemoveFromOrphans(CPriceObject* product);
  void ConvertVersion34();
  void CompactVersion47();
  void AddNewFileGroups();
  // Every product's and group's setting with the old id takes the new one
  // (the record marked changed).
  void ChangeSettingIDs(long oldID, long newID);
  // The file's own rights record as taken at opening, else read afresh.
  bool FileRightsGrant(unsigned char rights, unsigned char report);

  std::unique_ptr<CPriceIcons> icons;
  std::unique_ptr<CObjectList> products;
  std::unique_ptr<CObjectList> orphans;
  std::unique_ptr<CObjectList> groups;
  ExportSequence exportSeq{};
  ImportSequence importSeq{};
  PopTableColDef colDefs[10]{};
  Rect windRect{};
  short sortColumn = -1;
  unsigned char sortOrder = 1;
  std::unique_ptr<CDBResObject> columns;
  std::unique_ptr<CPriceListDefs> listDefs;
  std::unique_ptr<CFilePrivUsers> filePrivs;
  FilePrivsState filePrivsState = FilePrivsState::none;
  bool filePrivsRead = false;
  std::unique_ptr<CPriceBreaks> priceBreaks;
  std::unique_ptr<CObjectList> typeSettings;
  std::unique_ptr<CObjectList> defProdSettings;
  long currentPriceID = 1;
  bool defsChanged = false;
  long defaultPriceID = -1;
  CString costCurrencyCode;
  bool tableSuspended = false;
  void* runningImport = nullptr;
  std::unique_ptr<CPriceListWindow> listWindow;
};

// Makes the document the default catalogue (`catalogue`, the same document)
// or, without one, the default price list (`doc` a CPriceList) when it is
// the user's default file (resolved without asking) and neither default is
// set; then adds its file to the useful files as 'CtLg' or 'PLst', a
// failure of that ignored.
void SetGlobalCatPriceList(CMultiUserDoc* doc, CCatDoc* catalogue);

// The open price list whose file `ref` names; null when none is open.
CPriceList* OpenPriceListOf(const FileRef& ref);

// The place value of the rounding: the largest power of ten whose
// multiples step from `a` to `b` without both lying between the same two
// multiples; 1 when they are equal. Whole smallest-currency units.
long long CalcMult(long long a, long long b);

// A column's field index as a columns record of `version` stored it, in the
// product table's present numbering.
long RenumberStoredColumnField(long field, long version);
// The import mapping a list starts with: tab-delimited, "¬" for a line
// break inside a field, field f from column f, the code required, name and
// description on, the rest off, quotes kept.
void SetDefaultImportSeq(ImportSequence* seq);
constexpr unsigned char kDefaultLineBreakChar = 172;
// Whether an amount matches a money criterion: mode 4 the value below the
// amount, 5 above it, 2 equal, in whole smallest currency units; any other
// mode compares the value's money text with the criterion text.
bool MatchObjMoney(CString& criterion, short mode, double value, double amount);

// The factories of the document's product and group lists.
CDBObject* CPriceList_prodList(unsigned short tag, long masterData);
CDBObject* CPriceList_prodGroups(unsigned short tag, long masterData);

// The group-list callbacks.
bool CMultiUserDoc_FindNoneGroup(CDBObject* group);
// Whether the group's shown name is exactly `name` (case counts).
bool CPriceList_MatchPGroupName(CDBObject* group, const char* name);

// What checking the settings does to one setting, product or group.
// Whether the list setting's name is exactly `name` (case counts).
bool CPriceList_MatchName(CDBObject* setting, const char* name);
// The own setting of the old id takes the new one; the record is marked
// changed. False, and nothing done, without such a setting.
bool CPriceList_ProdChangeSettingID(CPriceObject* product, long oldID, long newID);
bool CPriceList_GroupChangeSettingID(CProdGroup* group, long oldID, long newID);
// The own setting of the id is removed and deleted; the record is marked
// changed. False, and nothing done, without such a setting.
bool CPriceList_ProdDropSettingID(CPriceObject* product, long id);
bool CPriceList_GroupDropSettingID(CProdGroup* group, long id);
