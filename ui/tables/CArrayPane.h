#pragma once
// A table that shows the items of an array, one a row (item i is row
// i - 1), and follows the array's notices to keep its rows in step. It
// draws nothing of its own: derived tables draw each row's item.

#include "framework/core/CArray.h"
#include "ui/tables/CTable.h"

class CArrayPane : public CTable {
 public:
  CArrayPane();
  CArrayPane(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
             SizingOption hSizing, SizingOption vSizing);
  ~CArrayPane() override;

  void IArrayPane(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                  SizingOption hSizing, SizingOption vSizing);

  void* GetBasedOn(short classId) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void ChangeSize(Rect* delta, bool redraw) override;
  // An array destroyed while bound is forgotten, with its rows, so the
  // pane never reaches into a deleted array.
  void RemoveProvider(CCollaborator* c) override;

  // The old array is let go (deleted only when owned). An array of more
  // items than a table can hold fails and leaves the pane as it was.
  virtual void SetArray(CArray* a, bool owns);
  virtual CArray* GetArray() { return array; }

 protected:
  CArray* array = nullptr;
  bool ownsArray = false;
};
