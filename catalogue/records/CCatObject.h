#pragma once
// An item placed on a catalogue or quote page: it names a product by its
// product code (its string id) and the price list that holds it by a file
// reference. The base of every catalogue and quote line.
//
// While linked, the item depends on its product (any stored object the
// price list answers); the product cancels that dependency when it leaves
// its list, or broadcasts its state change (2026), and the item forgets it.

#include <memory>
#include <string>

#include "catalogue/records/CatalogueIds.h"
#include "framework/core/CString.h"
#include "platform/draw/Region.h"
#include "store/objects/CDBEventObj.h"
#include "util/files/FileRef.h"

class CBaseDoc;
class CBinderView;
class CBureaucrat;
class CCatObjPane;
class CDocument;
class CExchangeRate;
class CObjectList;
class CPriceObject;
class CPriceObjectClip;
class CProductIcon;
class CSalesTaxGroup;
class NumberPattern;

// Set while a catalogue or quote body loads: no item looks its source
// document up then, so that loading never opens other files.
extern bool gCatObjectPause;

class CCatObject : public CDBEventObj {
 public:
  CCatObject();
  // For the derived lines and the class-tag factories.
  CCatObject(unsigned short tag, OSType aeClass);
  // Everything stored and the item's settings; the copy is not linked.
  CCatObject(const CCatObject& other);
  ~CCatObject() override;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CCatObject* Copy() override;

  // The object part (tag, product code, name), the location, the source
  // file, the display info; from version 77 unit and supplier product
  // code; from 48 the price type id.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  virtual CString& GetProdCode() { return GetStringID(); }
  virtual void SetProdCode(const CString& code) { SetStringID(code); }
  // Sets the product code and links the product when it can.
  virtual void SetDef(const CString& code);

  virtual bool HasASourceDocument();
  virtual void GetFileSpec(FileRef* ref) { *ref = sourceFile; }
  // Drops both links and forgets whether the file was seen.
  virtual void SetFileSpec(const FileRef* ref);
  // The source file as this machine names it; false when it cannot.
  virtual bool GetFileSpec(plat::FSSpec* spec);
  virtual void SetFileSpec(const plat::FSSpec* spec);

  // Takes over another item's location, product code, name and source
  // file, as when an item is replaced by another kind of item.
  virtual void BorrowData(CCatObject* other);
  // Takes a product dropped or pasted from a price list: the list's file
  // as source file, the product's name, code, unit and supplier code.
  virtual void BorrowPriceClipData(CPriceObjectClip* clip);
  // The page that holds the item; fails with 6 when it is on none.
  virtual CObjectList* GetPage();

  OSType GetSourceFileType() const { return sourceFileType; }
  void SetSourceFileType(OSType type) { sourceFileType = type; }

  virtual Point GetLocation() { return location; }
  // A new point moves the pane too.
  virtual void SetLocation(Point where);
  virtual CString& GetDisplayInfo() { return displayInfo; }
  virtual void SetDisplayInfo(const CString& text) { displayInfo = text; }
  // Empty while items show small; otherwise the product's specification.
  virtual void MakeDisplayInfo();
  virtual CString CreateDefaultInfo();
  virtual CString GetListName();
  virtual CString GetListSuggestions();

  // The pane that draws the item on `view`'s page: a small pane while
  // items show small, a large one otherwise; a highlight carries over.
  virtual void ShowPane(CBinderView* view, CBureaucrat* supervisor);
  virtual CCatObjPane* GetPane() { return pane; }
  virtual void RemovePane();
  virtual CString& GetSupplierProdCode() { return supplierProdCode; }
  virtual void SetSupplierProdCode(const CString& code) { supplierProdCode = code; }
  virtual CString& GetUnit() { return unit; }
  virtual void SetUnit(const CString& text) { unit = text; }
  virtual long GetPriceTypeID() { return priceTypeID; }
  // A different id is stored and broadcast (2024).
  virtual void SetPriceTypeID(long id);
  virtual short GetDefaultIcon() { return defaultIcon; }
  virtual void SetDefaultIcon(short id) { defaultIcon = id; }
  bool GetFixedName() const { return fixedName; }

  // The linked product, or null. Linking makes the item its dependent and
  // broadcasts 2022; a null product drops the link.
  virtual CDBEventObj* GetSourceProduct() { return sourceProduct; }
  virtual void SetSourceProduct(CDBEventObj* product);
  // Cancels the dependency on the document and the product.
  virtual void DropSourceLink();
  virtual void CheckSourceLink();

  // The open document of the source file, without linking it; with
  // `open` a closed file of the source type is opened. `exists` tells
  // whether the file is open or there as a file of that type.
  virtual CDocument* GetListDocument(bool open, bool* exists);
  // The linked document, or the one looked up and linked (2020); none
  // while looking up already or while gCatObjectPause is set.
  virtual CDocument* GetDocument(bool open);
  // The product the open source document holds under the code, not linked.
  virtual CDBEventObj* GetListObject();
  // The linked product, or the one looked up and linked (2022).
  virtual CDBEventObj* GetObject();
  // Finds a source file that is not where it was: true when it was found
  // under another name or place.
  virtual bool ResolveSourceDoc();
  // Lets the user pick another source file (asking first with 2090/8 when
  // `lost`, 2090/9 otherwise).
  virtual bool ChooseNewSource(bool lost);
  virtual bool OpenInfoDoc(CBaseDoc* doc, bool show);
  virtual bool OpenListInfoDoc();
  virtual bool CloseInfoDoc(bool /*save*/) { return true; }
  // True when there is nothing to report; else the status text and icon.
  virtual bool CheckSourceStatus(std::string* text, short* icon);
  // What the item copies from its product: the name (unless fixed) and
  // the display info.
  virtual void UpdateStoredListInfo();

  // Money. Without a source document the list's prices are 0, without
  // its product (a CPriceObject) they are not available.
  virtual double GetQty() { return 1.0; }
  virtual double GetCost() { return GetListCost(); }
  virtual double GetListCost();
  virtual double GetListValueRaw(long priceType);
  virtual double GetListValueQtyDiscount();
  virtual double GetListValue(long priceType);
  virtual double GetRetail(long priceType) { return GetListValue(priceType); }
  virtual double GetQtyPrice(long priceType) { return GetRetail(priceType); }
  virtual CExchangeRate* GetListCurrency(long priceType);
  virtual CSalesTaxGroup* GetSalesTaxGroup();
  virtual CString GetTaxCodes();
  // The tax of one code (all for null) on the price its taxes are based on.
  virtual double GetGSTValue(const char* taxCode);
  virtual double GetAfterGSTValue();
  // Never null.
  virtual const NumberPattern* GetNumberFormat(bool withCurrency, long priceType);
  // Valid until the next call; 2007/13 for a price not available.
  virtual CString& GetPriceText(bool withCurrency, long priceType, bool afterTax);

  // The product's icon in its price list, or none.
  virtual CProductIcon* GetIcon() { return GetListIcon(); }
  virtual CProductIcon* GetListIcon();
  // The product's icon when it holds data, else the default family.
  virtual void DrawIcon(const Rect* frame, bool selected);
  virtual void GetIconRgn(plat::RgnHandle rgn, const Rect* frame);

  // A script's selection: the pane highlights (2052) or not (2053).
  void AESelectObject(unsigned char select) override;
  // 'pCde' the product code; 'fSpc' the source file; 'sDoc' the source
  // document, opened when needed; 'sObj' the product, or the copy its open
  // info window edits.
  void DoPropertyGetDataEvent(DescType property, const AEDesc* requestedType, AEDesc* result) override;
  // 'fSpc' sets the source file; 'pCde' the product code, both links
  // dropped.
  void DoPropertySetDataEvent(DescType property, const AEDesc* data) override;
  // After the identity: 'kpos' the location, 'kfil' the source file when
  // there is one, 'speC' the display info when there is one.
  void StoreAE(AEDesc* record) override;
  // The same, each optional but the product code; an item without a
  // source file then draws icon 1005, and one without a name is named
  // with the text for an untitled item.
  void LoadAE(CAppleEvent* event) override;
  // The product's info window, through the page the item is on.
  CAppleEventObject* DoQEventGetInfo() override;
  // The page the item is on deletes it; fails with 6 off a page.
  void DoQEventDelete(CAppleEvent* event, AEDesc* reply) override;
  // The pane goes with the item to its successor.
  void HandInResignation(CDBObject* successor) override;

  void RemoveProvider(CCollaborator* provider) override;
  // 2026 from the product drops the link; a product that resigns in
  // favour of a fresh copy (2038) hands the link to the copy (2024).
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;

 protected:
  CPriceObject* GetPriceProduct();
  // The pane follows the item's location.
  void MovePane();

  OSType sourceFileType = FourCC("PLst");
  short fileMissingIcon = kFileMissingIconFamily;
  short productMissingIcon = kProductMissingIconFamily;
  short productMissingText = kProductMissingText;
  CCatObjPane* pane = nullptr;  // owned
  CDocument* sourceDocument = nullptr;  // not owned; a provider while set
  unsigned char resolving = false;
  CString priceText;
  std::unique_ptr<NumberPattern> plainFormat;

  unsigned char fixedName = false;
  short defaultIcon = kDefaultProductIconFamily;
  CString displayInfo;
  CString supplierProdCode;
  CString unit;
  long priceTypeID = 1;
  Point location = {0, 0};
  CDBEventObj* sourceProduct = nullptr;  // not owned; a provider while set
  unsigned char fileExists = false;
  FileRef sourceFile;
};
