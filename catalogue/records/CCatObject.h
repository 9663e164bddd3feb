#pragma once
// An item placed on a catalogue or quote page: it names a product by its
// product code (its string id) and the price list that holds it by a file
// reference. The base of every catalogue and quote line.
//
// While linked, the item depends on its product (any stored object the
// price list answers); the product cancels that dependency when it leaves
// its list, or broadcasts its state change (2026), and the item forgets it.

#include "catalogue/records/CatalogueIds.h"
#include "store/objects/CDBEventObj.h"
#include "util/files/FileRef.h"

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

  virtual bool HasASourceDocument();
  virtual void GetFileSpec(FileRef* ref) { *ref = sourceFile; }
  // Drops both links and forgets whether the file was seen.
  virtual void SetFileSpec(const FileRef* ref);

  virtual Point GetLocation() { return location; }
  virtual void SetLocation(Point where) { location = where; }
  virtual CString& GetDisplayInfo() { return displayInfo; }
  virtual void SetDisplayInfo(const CString& text) { displayInfo = text; }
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
  // Cancels the dependency on the product (broadcasting 2021).
  virtual void DropSourceLink();

  // Money: without a source document 0, otherwise not available until a
  // price list answers price questions.
  virtual double GetQty() { return 1.0; }
  virtual double GetListValue(long priceType);

  void RemoveProvider(CCollaborator* provider) override;
  // 2026 from the product drops the link.
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;

 protected:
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
