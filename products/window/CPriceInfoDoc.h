#pragma once
// The info window of one product of a price list. It never edits the
// listed product: it works on a copy, which seven pages edit, and its save
// hands a further copy to the price list, which writes the record into the
// shared file and settles clashes with other users' changes. A header
// shows the product's icon, code, name and first retail price.
//
// Pages, at these indexes: 0 cost and pricing, 1 specification, 2 price
// breaks, 3 suppliers, 4 stock, 5 variations and properties, 6 document
// links. Pages the program has no pane for yet stay concealed.
//
// The product records reach the window through ProductInfoWindow, and make
// it through the maker the application installs (MakePriceInfoDoc).

#include "documents/base/CBaseDoc.h"
#include "documents/office/LogChange.h"
#include "products/records/ProductInfoWindow.h"

class CDBStream;
class CDragCats;
class CLinkDocsPane;
class CPane;
class CPriceCostPane;
class CPriceIconPane;
class CPriceList;
class CPriceObject;
class CProductIcon;
class CStockEvent;
class CStockInfoPane;
class CToggleResizeWind;
class CVariationInfo;
class CView;

constexpr short kClassCPriceInfoDoc = 10160;

// The window's dialog and its header views.
constexpr short kPriceInfoDialog = 1090;
constexpr long kPriceInfoHeader = 2;
constexpr long kPriceInfoCodeField = 3;
constexpr long kPriceInfoNameField = 4;
constexpr long kPriceInfoRetail = 5;
constexpr long kPriceInfoCodeLabel = 6;

// Page indexes.
constexpr short kPriceInfoCostPage = 0;
constexpr short kPriceInfoSpecPage = 1;
constexpr short kPriceInfoBreaksPage = 2;
constexpr short kPriceInfoSuppliersPage = 3;
constexpr short kPriceInfoStockPage = 4;
constexpr short kPriceInfoVariationsPage = 5;
constexpr short kPriceInfoLinksPage = 6;

// Commands of the window.
constexpr long kCmdPriceInfoGroups = 3032;
constexpr long kCmdPriceInfoIcons = 3033;
constexpr long kCmdPriceInfoProducts = 3034;

// Change-log bits (the second word unless said): 1 of the first word a new
// product; 1 the name, 2 the sell price, 4 the margin, 8 the cost, 16 the
// tax group, 32 the product details text, 64 the suggestions, 128 a supplier, 256
// a stock event, 512 a product property, 1024 a variation, 2048 the
// document links, 8192 the group.
constexpr unsigned long kProductLogNew = 1;
constexpr unsigned long kProductLogName = 1;
constexpr unsigned long kProductLogDocLinks = 2048;
// The office change log's kind for products.
constexpr unsigned char kLogKindProduct = 10;

class CPriceInfoDoc : public CBaseDoc, public ProductInfoWindow {
 public:
  // Makes the working copy; builds no window.
  CPriceInfoDoc(CPriceObject* master, CPriceList* list);
  ~CPriceInfoDoc() override;
  CPriceInfoDoc(const CPriceInfoDoc&) = delete;
  CPriceInfoDoc& operator=(const CPriceInfoDoc&) = delete;

  void* GetBasedOn(short classId) override;

  // Builds, fills and shows the window.
  virtual void ShowWindow();
  CPriceObject* GetCopyObject() const { return copy; }
  CPriceObject* GetMasterObject() const { return master; }
  CPriceList* GetPriceList() const { return list; }
  CToggleResizeWind* GetToggleWindow() const { return toggleWindow; }
  CPriceIconPane* GetIconPane() const { return iconPane; }
  CLinkDocsPane* GetLinksPage() const { return linksPage; }
  CVariationInfo* GetVariationsPage() const { return variationsPage; }
  const LogChange& GetLogChange() const { return logChange; }
  // A page's edit: `bit` merged into the change log's second word and the
  // window marked changed.
  void LogPageChange(unsigned long bit);
  bool IsLocked() const { return locked; }

  // Applies the user's level, switches and rights to the header and pages.
  void SetFieldsLock();
  // The master's name, a blank and its code; the comparison window's
  // title starts with "Other copy: ".
  void GetName(Str255 name) override;
  // Validates, collects and saves through the price list; true when saved.
  bool DoSave() override;
  void DoCommand(long command) override;
  void UpdateMenus() override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void RemoveProvider(CCollaborator* provider) override;
  CDBObject* Install1Clone(unsigned short tag, Point* where, long* context, CDBStream* stream) override;
  bool DragIsValid(Point where, CDragCats* task) override;
  void DragNotValid(CDragCats* task) override;
  void Activate() override;

  // ---- What the product's scripting asks of its window.
  CWindow* GetWindow() override;
  CPriceObject* GetEditedProduct() override { return master; }
  CPriceObject* GetWorkingProduct() override { return copy; }
  short GetPage() override;
  void ShowPage(short page) override;
  void BringForward() override;
  void DoCloseEvent(CAppleEvent* event, AEDesc* result) override;
  void DoSaveEvent(CAppleEvent* event, AEDesc* result) override;
  void ChooseIcon() override;
  void StockEventAdded(CStockEvent* added) override;
  void StockEventRemoving(CStockEvent* going) override;
  CStockInfoPane* GetStockPage() const { return stockPage; }
  CPriceCostPane* GetCostPage() const { return costPage; }

 private:
  void ShowRetail();

  CPriceObject* master;                   // not owned, unless an orphan
  CPriceObject* copy = nullptr;           // owned
  CPriceList* list;                       // not owned
  CToggleResizeWind* toggleWindow = nullptr;  // the document's window
  CPane* header = nullptr;                // in the window
  CPriceCostPane* costPage = nullptr;     // in the window
  CPriceIconPane* iconPane = nullptr;     // in the header
  CLinkDocsPane* linksPage = nullptr;     // in the window
  CStockInfoPane* stockPage = nullptr;    // in the window
  CVariationInfo* variationsPage = nullptr;  // in the window
  bool locked = false;
  LogChange logChange{};
};

// The maker of product info windows the application installs for the
// product records: makes the document and shows its window, deleting the
// document when that fails.
CBaseDoc* MakePriceInfoDoc(CPriceObject* product, CPriceList* list);
// The product records' way to the open windows, for scripts.
ProductInfoWindows* PriceInfoWindows();
// Installs both; null-safe to call again. RemovePriceInfoDocs takes both
// out again.
void InstallPriceInfoDocs();
void RemovePriceInfoDocs();

// A step of the guided demonstration: opens the product's window (or
// brings it forward), and while a demonstration runs lets a chore press
// OK in the icon chooser once it shows; then asks the icon pane to choose
// an icon.
void SimulateChooseIcon(CPriceObject* product);
