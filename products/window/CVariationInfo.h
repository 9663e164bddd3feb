#pragma once
// The variations and properties page of the product window. It edits two
// lists of the window's working copy: the product's variations (named
// groups of quote lines a quote offers for the product, at most two of
// them flagged for the matrix and kept after all others) in the variation
// table, and the office custom properties that apply to the product in the
// property table. Products, catalogue items, quote lines, variations and
// property definitions dropped on the page join these lists.

#include "ui/text/CTogglePane.h"

class CDBObject;
class CDBStream;
class CDragCats;
class CPriceInfoDoc;
class CPriceList;
class CPriceObject;
class CProdPropTable;
class CProdVariation;
class CToggleWind;
class CVariationTable;

constexpr short kClassCVariationInfo = 10166;

// The page's template and its items.
constexpr short kVariationPageTemplate = 1095;
constexpr long kVariationPropScroll = 1;
constexpr long kVariationTableScroll = 2;
constexpr long kVariationNameItem = 3;
constexpr long kVariationMatrixItem = 4;
constexpr long kVariationMatrixNote = 5;

// At most this many variations per product.
constexpr long kMaxVariations = 50;
// At most this many variations of a product carry the matrix flag.
constexpr long kMaxMatrixVariations = 2;

// Change-log bits of the product window (second word).
constexpr unsigned long kProductLogProperty = 512;
constexpr unsigned long kProductLogVariation = 1024;

// The right the page's drops need on the price list file.
constexpr long kVariationChangeRight = 4000;

class CVariationInfo : public CTogglePane {
 public:
  // In the window's page area; nothing is owned but the tables, which are
  // subviews.
  CVariationInfo(CPriceInfoDoc* doc, CPriceList* list, CToggleWind* window, CPriceObject* copy);
  ~CVariationInfo() override;
  CVariationInfo(const CVariationInfo&) = delete;
  CVariationInfo& operator=(const CVariationInfo&) = delete;

  void* GetBasedOn(short classId) override;
  // Shows the page, then lets lines whose price list is not open find it.
  void Show() override;
  void DisplayData() override;
  void CollectData() override;
  void DoCommand(long command) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;

  bool DragIsValid(Point where, CDragCats* task);
  void DragNotValid(CDragCats* task);
  // One dropped or pasted object; asks the change right on the price list
  // first and installs nothing when refused.
  CDBObject* Install1Clone(unsigned short classTag, Point* where, long* context, CDBStream* stream);

  // Every line whose source document is not found resolves it again; the
  // first that cannot ends the walk.
  void ResolveVariationSourceDocs();

  // The name field and matrix button show `variation` (null hides them).
  void ShowVariationItems(CProdVariation* variation);
  // The values the name field and the matrix button hold.
  CString GetNameText();
  bool GetMatrixOn();
  bool IsDisplaying() const { return displaying; }

  CVariationTable* GetVariationTable() const { return variationTable; }
  CProdPropTable* GetPropTable() const { return propTable; }
  CPriceInfoDoc* GetDoc() const { return doc; }
  CPriceObject* GetProduct() const { return product; }
  CPriceList* GetPriceList() const { return list; }
  // The window's copy is about to be deleted before the window.
  void ProductGoing();
  // Merges a change-log bit into the window's log and marks it changed.
  void MarkChanged(unsigned long logBit);

 private:
  CPriceInfoDoc* doc;                        // not owned
  CPriceList* list;                          // not owned
  CPriceObject* product;                     // the window's copy, not owned
  CVariationTable* variationTable = nullptr;  // a subview
  CProdPropTable* propTable = nullptr;        // a subview
  bool displaying = false;
};
