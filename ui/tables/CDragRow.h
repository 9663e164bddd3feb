#pragma once
// Moves a row of a table to another place: a grey outline of the row
// follows the mouse within the table, and the row under the mouse is
// selected as it passes. Derived tasks make the move that GetMove reports.

#include "framework/core/CMouseTask.h"

class CGreyFrame;
class CTable;

class CDragRow : public CMouseTask {
 public:
  explicit CDragRow(CTable* table);
  ~CDragRow() override;
  CDragRow(const CDragRow&) = delete;
  CDragRow& operator=(const CDragRow&) = delete;

  void BeginTracking(LongPt* start) override;
  void KeepTracking(LongPt* current, LongPt* previous, LongPt* start) override;
  void EndTracking(LongPt* current, LongPt* previous, LongPt* start) override;

  // The source and target rows; false for no move (the same cell, or none).
  virtual bool GetMove(short* from, short* to);

 protected:
  Point GlobalOf(LongPt* framePt);

  CGreyFrame* greyFrame = nullptr;  // owned while tracking
  CTable* table;
  TableCell targetCell{-1, -1};
  TableCell sourceCell{-1, -1};
};
