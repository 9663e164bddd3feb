#pragma once
// The specification page of the product window: the product's group, its
// unit, its specification text and its suggestions (related products, as
// links in a text). The group popup is the price list's group menu, which
// the list rebuilds whenever its groups change.

#include "ui/text/CTogglePane.h"

class CBroadcastPop;
class CDBObject;
class CDBStream;
class CDragCats;
class CPriceInfoDoc;
class CPriceList;
class CPriceObject;
class CSuggestionEntry;
class CToggleWind;

constexpr short kClassCPriceSpecPane = 10162;
constexpr short kSpecPageTemplate = 1091;
// The page's items.
constexpr long kSpecGroupItem = 1;
constexpr long kSpecTextItem = 2;
constexpr long kSpecSuggestionsItem = 3;
constexpr long kSpecUnitItem = 4;
constexpr long kSpecBottomItem = 5;

// Commands of the page: a new group, and the one the price list hands up.
constexpr long kCmdNewProductGroup = 3020;
constexpr long kCmdPriceListGroupCommand = 3023;

// Change-log bits (second word) of the page's edits.
constexpr unsigned long kProductLogSpec = 32;
constexpr unsigned long kProductLogSuggestions = 64;
constexpr unsigned long kProductLogGroup = 8192;

class CPriceSpecPane : public CTogglePane {
 public:
  // The page in the window's page area, on the copy. None of the
  // arguments is owned.
  CPriceSpecPane(CPriceInfoDoc* doc, CPriceList* list, CToggleWind* window, CPriceObject* copy);
  ~CPriceSpecPane() override;
  CPriceSpecPane(const CPriceSpecPane&) = delete;
  CPriceSpecPane& operator=(const CPriceSpecPane&) = delete;

  void* GetBasedOn(short classId) override;
  void DisplayData() override;
  void CollectData() override;
  void DoCommand(long command) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  // Has the price list rebuild its group menu, which then shows the
  // copy's group again.
  void Activate() override;

  // Sets the group popup to the copy's group.
  void MarkGroupMenu();
  // Drops and drags of products, for the suggestions field.
  CDBObject* Install1Clone(unsigned short classTag, Point* where, long* context, CDBStream* stream);
  bool DragIsValid(Point where, CDragCats* drag);

  CSuggestionEntry* GetSuggestions() const { return suggestions; }
  CBroadcastPop* GetGroupPopup();

 private:
  CPriceInfoDoc* doc;
  CPriceList* list;
  CPriceObject* copy;
  CSuggestionEntry* suggestions = nullptr;  // in the view tree
  // Set while the page sets the popup itself: its notice is no user's choice.
  bool markingGroup = false;
};
