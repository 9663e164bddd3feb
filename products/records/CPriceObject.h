#pragma once
// A product of a price list (record "pLOb" of the price-list file): its
// code (the string id) and name, specification, unit, supplier data, group
// and icon, cost, per-price-type settings, quantity price breaks, stock
// events, variations, linked contact properties and linked documents. The
// price list owns its products and stores each as one record.
//
// Stored form after the record part (tag 48, code, name), newest layout:
//   icon id i32, group id i32, supplier, specification, suggestions (C
//   strings), import sequence i32, cost double, updated i64 (u32 up to
//   version 73), reorder level double, purchase description, supplier
//   product code, unit (C strings, from version 77), then a flag byte and
//   the list for each of: document links, suppliers, stock events (from
//   44), variations (from 45), type settings and contact properties (from
//   48), and a flag byte and the price breaks (from 71).
// Up to version 47 an account code follows the suggestions and a fixed
// sell price (double), retail mode (i16) and margin (double) follow the
// cost; from 41 to 47 a flag and a tax reference group follow the
// suppliers. These become a type setting of price type id 0, appended after
// the other lists.
// A list's flag is 1 only when the list exists and holds an object; the
// breaks' flag is 1 whenever the product has a breaks table, even empty.

#include <memory>

#include "documents/base/CResMatchDocObj.h"
#include "framework/core/CString.h"
#include "store/objects/CObjectList.h"

class CExchangeRate;
class CPriceBreaks;
class CPriceInfoDoc;
class CPriceList;
class CProdTypeSetting;
class CSalesTaxGroupPtrs;
class CStockEvent;

constexpr unsigned short kTagPriceObject = 48;
constexpr OSType kClassPriceObject = FourCC("pceO");
constexpr OSType kRecPriceObject = FourCC("pLOb");

// Broadcast to the product's dependents when its shown data changed, and
// when it is marked deleted.
constexpr long kChangeProductData = 2023;
constexpr long kChangeProductDeleted = 2026;

// Failure 2 of list 2201: no info window edits the product.
constexpr short kErrNoProductInfoDoc = 2;
// Failure 6 of list 2201: the product is in no price list.
constexpr short kErrNotInPriceList = 6;
// Failure 39 (list 2001): the product has no setting of its own for the type.
constexpr short kErrNoOwnTypeSetting = 39;

class CPriceObject : public CResMatchDocObj {
 public:
  CPriceObject();
  // Every field and a copy of every list and of the breaks the source has;
  // no documents. The copy shares nothing with its source.
  CPriceObject(const CPriceObject& other);
  CPriceObject& operator=(const CPriceObject&) = delete;
  ~CPriceObject() override;

  [[nodiscard]] CPriceObject* Copy() override { return new CPriceObject(*this); }

  void StoreDB(CDBStream* stream) override;
  // Reads only what the record holds: lists it does not hold are left as
  // they are, so a product is loaded into a fresh object.
  void LoadDB(CDBStream* stream) override;
  void GetClipData(CDBStream* stream) override { StoreDB(stream); }
  void SetClipData(CDBStream* stream) override { LoadDB(stream); }

  // Bit 2 (deleted) being set also tells the dependents (2026).
  void SetResState(unsigned char mask, unsigned char on) override;
  // When the info or match document goes and neither remains, an empty
  // document-links list goes too.
  void RemoveProvider(CCollaborator* provider) override;

  // ---- Plain fields. SetSpec and SetName tell the dependents (2023)
  // every time; SetGroupID and SetIconID only on a change.
  CString& GetProdCode() { return GetStringID(); }
  void SetProdCode(const CString& code) { SetStringID(code); }
  void SetName(const char* text) override;
  const CString& GetSupplier() const { return supplier; }
  void SetSupplier(const CString& text) { supplier = text; }
  const CString& GetSpec() const { return spec; }
  void SetSpec(const CString& text);
  const CString& GetSuggestions() const { return suggestions; }
  void SetSuggestions(const CString& text) { suggestions = text; }
  const CString& GetUnit() const { return unit; }
  void SetUnit(const CString& text) { unit = text; }
  const CString& GetPurchaseDescription() const { return purchaseDescription; }
  void SetPurchaseDescription(const CString& text) { purchaseDescription = text; }
  const CString& GetSupplierProdCode() const { return supplierProdCode; }
  void SetSupplierProdCode(const CString& text) { supplierProdCode = text; }
  double GetReorderStockLevel() const { return reorderLevel; }
  void SetReorderStockLevel(double level) { reorderLevel = level; }
  // The cost as stored: in the price list's cost currency when it has one.
  double GetForeignCost() const { return cost; }
  void SetCost(double amount) { cost = amount; }
  long GetImpSeq() const { return impSeq; }
  void SetImpSeq(long sequence) { impSeq = sequence; }
  long long GetUpdated() const { return updated; }
  void SetUpdated(long long seconds) { updated = seconds; }
  long GetIconID() const { return iconID; }
  void SetIconID(long id);
  long GetGroupID() const { return groupID; }
  void SetGroupID(long id);

  // The supplier text without supplier links; else the linked suppliers'
  // names in order, each non-empty one after text already there preceded
  // by a return (13).
  CString GetSupplierDrawString();

  // ---- The info window that edits the product (not owned; the window
  // clears it when it goes). GetFileSaveDoc fails with 2 (list 2201)
  // without one.
  void SetFileSaveDoc(CPriceInfoDoc* doc) { fileSaveDoc = doc; }
  CPriceInfoDoc* GetFileSaveDoc();
  // The same, null without one.
  CPriceInfoDoc* PeekFileSaveDoc() const { return fileSaveDoc; }
  // Through the maker the application installed; null without one.
  CBaseDoc* MakeInfoDoc(CBaseDoc* context, unsigned char bringForward) override;

  // ---- Lists, each made empty on first use.
  CObjectList* GetDocLinkList();
  // Hot links to the contacts who supply the product; the list hears them.
  CObjectList* GetSupplierList();
  CObjectList* GetStockEvents();
  CObjectList* GetVariations();
  CObjectList* GetProdTypeSettings();
  CObjectList* GetContactProps();
  // Whether the list exists and is not empty, without making it.
  bool HasProdTypeSettings() { return HasItems(prodTypeSettings.get()); }
  bool HasVariations() { return HasItems(variations.get()); }
  bool HasContactProps() { return HasItems(contactProps.get()); }

  // ---- The price list and the settings per price type
  // (CPriceObjectSettings.cpp). Type 0 stands for the list's current price
  // type, 1 for its default one.
  // The price list that holds the product; fails with 6 outside one.
  CPriceList* GetPriceList();
  void SetPriceList(CPriceList* list);
  // The product's own setting for the type; null when it has none, or
  // failure 39 when `fail` is set.
  CProdTypeSetting* GetMySettingByID(long type, bool fail);
  // The own setting, else the list's default product setting for the type.
  CProdTypeSetting* GetSettingByID(long type);
  // Each changes the own setting for the type; failure 39 without one.
  void SetMargin(double margin, long type);
  void SetRetailMode(short mode, long type);
  void SetFixedSell(double amount, long type);
  void SetAccountCode(const CString& code, long type);
  // Takes the group (even when failing) and deletes the one it replaces.
  void SetSalesTaxGroup(CSalesTaxGroupPtrs* group, long type);
  // Drops, from the last, every own setting that says nothing beyond the
  // price list's.
  void CompactSettings();

  // ---- Prices (CPriceObjectPrices.cpp). Not available (MONEY_VALUE_NA)
  // passes through every one of them.
  // The value of the own setting for the type, else of the list's default
  // product setting.
  short GetRetailMode(long type);
  double GetMargin(long type);
  double GetFixedSell(long type);
  // Null when the setting has no taxes of its own.
  CSalesTaxGroupPtrs* GetMySalesTaxGroup(long type);
  CString GetMyAccountCode(long type);
  // The product's own, else its group's, else the list's.
  CSalesTaxGroupPtrs* GetSalesTaxGroup(long type);
  CString GetAccountCode(long type);
  double GetQtyDiscount(double quantity);
  // The retail in the price type's currency, and in local money.
  double GetRetail(long type);
  double GetLocalRetail(long type);
  // What the type's retail is computed from: the cost (local money), or
  // the local retail of the type it is based on. A chain of based-on types
  // that comes back on itself fails with 1 (after alert 2060/18 when
  // gCPriceObjectWarnRecurr is on).
  double GetRetailBasedValue(long type);
  // The margin the local retail gives over the base value; 0 when the
  // retail is 0.
  double GetCalcMargin(long type);
  // Mode 0: the calculated margin; mode 1: the own margin; else the group's
  // or list's.
  double GetModesMargin(long type);
  // The stored cost converted from the list's cost currency.
  double GetCost();
  // The currency of the list's setting for the type; null for local money.
  CExchangeRate* GetCurrency(long type);
  CString GetTaxCodes(long type);
  // The total tax of the product's tax group on the retail of the price
  // type the group is charged on.
  double GetGSTValue(long type);
  // The retail plus that tax; not available when the tax is.
  double GetAfterGSTValue(long type);

  // Null when the product has none.
  CPriceBreaks* GetPriceBreaks() { return priceBreaks.get(); }
  // Takes ownership; the old table is deleted.
  void SetPriceBreaks(CPriceBreaks* breaks);

  // Every catalogue item that depends on the product, from the last, cuts
  // itself loose and keeps its stored copy of the product's data.
  void SetAsOrphan();

  // ---- Stock.
  // A new event with the defaults, appended.
  CStockEvent* AddStockEvent();
  // A movement, dated the start of today when `date` is 0; the product is
  // marked changed.
  CStockEvent* AddStockAdjustment(short kind, const CString& reference, double quantity, long long date,
                                  unsigned char counted);
  // The first event of that kind and exactly that reference and, unless
  // `date` is 1, that date; null when none.
  CStockEvent* FindStockByRef(short kind, const CString& reference, long long date);
  void UserRemoveStockEvent(short kind, const CString& reference, long long date);
  // Removes and deletes an event of this product, marking it changed.
  void UserRemoveStockEvent(CStockEvent* event);
  // The sum of the events that have happened.
  double GetStockLevel();
  // The level (15 significant digits, thousands separated); at 0 or below,
  // the date of the first expected event when there is one.
  CString GetStockLevelDrawText();

  // ---- Scripting (ProductScripting.cpp): the info window (element
  // 'cwin', at most one), the document links ('fLnK') and the page shown
  // ('tglP', 1 to 7). Each opens the info window first when the product
  // has none (failure 2 of list 2201 when it still has none); while the
  // window works on a copy of the product, the copy answers.
  long CountObjects(DescType desiredClass) override;
  void GetElementByIndex(DescType desiredClass, long index, AEDesc* token) override;
  void GetElementByName(DescType desiredClass, ConstStringPtr name, AEDesc* token) override;
  void DoPropertyGetDataEvent(DescType property, const AEDesc* requestedType, AEDesc* result) override;
  void DoPropertySetDataEvent(DescType property, const AEDesc* data) override;
  // Close and save go to the info window when there is one; the program's
  // 'chIk' to its icon choice.
  void DoAppleEvent(CAppleEvent* event, AEDesc* result) override;
  // The price list deletes the product (the one the info window edits when
  // it works on a copy); a refused right fails with 1.
  void DoQEventDelete(CAppleEvent* event, AEDesc* reply) override;
  CAppleEventObject* DoQEventGetInfo() override;

 private:
  static bool HasItems(CObjectList* list) { return list && list->GetNumItems() > 0; }

  long long updated = 0;
  std::unique_ptr<CObjectList> docLinks;
  std::unique_ptr<CObjectList> suppliers;
  CString supplier;
  CString spec;
  CString suggestions;
  double cost = 0;
  long iconID = 0;
  long groupID = 0;
  long impSeq = 0;
  double reorderLevel = 0;
  CString purchaseDescription;
  CString supplierProdCode;
  CString unit;
  CPriceInfoDoc* fileSaveDoc = nullptr;  // not owned
  std::unique_ptr<CPriceBreaks> priceBreaks;
  std::unique_ptr<CObjectList> stockEvents;
  std::unique_ptr<CObjectList> variations;
  std::unique_ptr<CObjectList> prodTypeSettings;
  std::unique_ptr<CObjectList> contactProps;
};

// How deep based-on prices are being computed (0 at rest), and whether a
// chain of based-on types that comes back on itself is told to the user
// (on at start). Main thread only.
extern short gCPriceObjectRecurrCount;
extern bool gCPriceObjectWarnRecurr;

// The factories of the product's lists, each making only its one class
// (the type settings' is beside their class).
CDBObject* CPriceObject_itsDocLinkList(unsigned short tag, long masterData);
CDBObject* CPriceObject_suppliers(unsigned short tag, long masterData);
CDBObject* CPriceObject_stockEvents(unsigned short tag, long masterData);
CDBObject* CPriceObject_variations(unsigned short tag, long masterData);
CDBObject* CPriceObject_contactProps(unsigned short tag, long masterData);

class ProductInfoWindow;
// Opens the product's info window, or brings an open one to the front;
// null when none could be opened.
ProductInfoWindow* ProdGetInfo(CPriceObject* product);
