#pragma once
// The entries of one preset list, one a row, each cut to the column's
// width. The table follows its list: when the list object is replaced by
// another (a reload of other users' changes), it shows the new one.

#include <string>

#include "ui/dialogs/CChooseDir.h"

class CArray;
class CPresetField;
class CScrollPane;

constexpr short kClassCEditPresetTable = 4143;
constexpr long cmdEditPresetEntry = 2002;  // a double click

class CEditPresetTable : public CChoosePane {
 public:
  CEditPresetTable(CScrollPane* scrollPane, CBureaucrat* supervisor, CPresetField* list);
  ~CEditPresetTable() override;

  void* GetBasedOn(short classId) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void RemoveProvider(CCollaborator* provider) override;
  void ChangeSize(Rect* delta, bool redraw) override;
  std::string GetCellText(TableCell cell, short width) override;

  // Shows the list's entries as they are now; the selection goes.
  virtual void ShowEntries();
  // Follows another list object (none: an empty table).
  virtual void SetList(CPresetField* list);
  CPresetField* GetList() const { return list; }
  // The selected entry's text; empty without a selection.
  std::string GetSelectedText();

 private:
  void SizeColumn();

  CPresetField* list = nullptr;  // depended upon, not owned
  CArray* rows = nullptr;        // owned by the table
};
