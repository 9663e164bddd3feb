#pragma once
// The product importer: the import table for the 15 product fields of
// list 2005 and a chosen price type, whose rows become products of one
// price list. Each line's row is checked (ProductImportCheck) and the
// accepted ones go to the list's own merge, which updates the products of
// the same code and adds the others.
//
// A user who may not change a field's function finds its row switched off
// and locked: cost and margin (4003), retail price (4002), supplier and
// the supplier's code and description (4004), stock level (4005).

#include <memory>
#include <vector>

#include "reports/CImport.h"
#include "reports/model/ProductImportCheck.h"

class CBroadcastPop;
class CPriceList;
class CPriceObjImport;

// The product field names.
constexpr short kProdImportFieldNames = 2005;
constexpr unsigned char kImportKindProducts = 2;
// The price-type popup's menu.
constexpr short kProdImportTypeMenu = 2055;

class CImportPrice : public CImport {
 public:
  // The list is imported into and not owned. The chosen price type starts
  // as the list's default one.
  CImportPrice(CPriceList* list, CScrollPane* pane, CDirector* window);
  ~CImportPrice() override;

  // The price-type popup's choice sets gProdImportPriceTypeID.
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;

  void GetImportData(ImportSequence* seq) override;
  void SetImportData(ImportSequence* seq) override;
  // A new row of the list with the chosen type's setting, priced by the
  // list's margin until the file says otherwise.
  CDBObject* GetImportObject() override;
  // Warns (2060/8) when neither retail price nor margin is imported and
  // the type's default margin is 0, then runs the import.
  bool LoadObjects() override;
  // Stamps the reading time and sets up the checks for the sequence in use.
  void PrepareLoad(CObjectList* accepted, CObjectList* errors, long* blank) override;
  bool CheckImportedObject(CDBObject* record, long line, const char* lineText, CObjectList* errors,
                           CObjectList* accepted) override;
  // The codes, names and group names the last reading cut to 255 bytes.
  std::vector<ImportCut> GetTextsCut() override;
  // Hands the accepted rows to the list's merge under a progress window
  // (2010/5). The products the file did not mention stay as they are.
  void PerformImport(CObjectList* accepted) override;

  // Switches off, and locks, every field whose function the user may not
  // change; a locked row ignores clicks and drags onto it.
  void LockRefusedFields();
  // `field` 0-based, as the table's rows.
  [[nodiscard]] bool IsFieldLocked(short field) const;
  void SetFieldValid(short f, unsigned char state) override;
  void MoveHeaders(short from, short to) override;

  CPriceList* GetPriceList() const { return priceList; }
  CBroadcastPop* GetTypePopup() const { return typePopup; }

 private:
  CPriceList* priceList = nullptr;  // not owned
  long long importTime = 0;
  CBroadcastPop* typePopup = nullptr;  // owned by the window
  std::unique_ptr<ProductImportCheck> checker;
  bool locked[kProdImportFieldCount] = {};
};
