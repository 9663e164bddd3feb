#pragma once
// The groups table of the price-list window: one row per live group of the
// price list, in the list's order (the unnamed group first), with the
// group's icon, name and, of its first price-type setting, the margin, the
// tax codes and the account code. Groups are made, cleared, edited, dragged
// and pasted here; the price list stores them.

#include <string>
#include <vector>

#include "ui/tables/CDisplayTable.h"

class CDBStream;
class CPane;
class CPriceList;
class CProdGroup;
class CScrollPane;
class CView;

// The header template above the table, with the column labels 1 to 4.
constexpr short kGroupsHeaderTemplate = 1054;
constexpr long kGroupsHeaderHeight = 13;
constexpr long kGroupsHeaderBorder = 8;

class CDisplayGroups : public CDisplayTable {
 public:
  // `header` holds the labels of columns 1 to 4 (ids 1 to 4); not owned.
  CDisplayGroups(CScrollPane* pane, CPriceList* list, CView* header);

  void ChangeSize(Rect* delta, bool redraw) override;
  void ChangePrefFontAttr() override;
  void DrawCell(TableCell cell, Rect* r) override;
  void DoCommand(long command) override;
  void UpdateMenus() override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  bool DoObjectGetInfo(CDBObject* obj) override;
  bool DoObjectClear(CDBObject* obj) override;
  bool DragIsValid(Point where, CDragCats* task) override;

  // A pasted or dropped object: a group (tag 72) is read, added to the
  // price list as a new record and selected; anything else is refused
  // (false). Needs the change right of the price list.
  bool Install1Clone(CDBStream* stream, Point where, bool dropped);
  // A new group through the group editor, selected and scrolled to.
  void NewGroup();

  // Column widths, and the header labels 1 to 4 moved over columns 1 to 4.
  void AdjustLabels();
  CView* GetHeader() const { return header; }
  CPriceList* GetPriceList() const { return priceList; }
  // The first selected group, or null.
  CProdGroup* GetSelectedGroup();
  // The texts of a row's columns 1 to 4, as drawn.
  std::vector<std::string> CellTexts(CProdGroup* group);

 private:
  bool FirstRowSelected();

  CPriceList* priceList;  // not owned
  CView* header;          // not owned
};

// Builds the groups page inside `panel`: the header template, the scroll
// pane and the table filling the rest. Answers the table.
CDisplayGroups* BuildGroupsPane(CPane* panel, CBureaucrat* supervisor, CPriceList* list);
