#pragma once
// One row of a report's result: a cell per column, in the columns' order,
// and the hot link back to the object the row came from. The row owns its
// cells and its link.

#include <memory>

#include "documents/base/CSearchValue.h"
#include "documents/links/CFileHotLink.h"
#include "store/objects/CObjectList.h"

class CSearchForList;

class CReportRow : public CObjectList {
 public:
  // An empty row, to be read.
  CReportRow();
  // One unset cell per column of the list.
  explicit CReportRow(CSearchForList* forList);
  // The cells one by one and a copy of the link.
  CReportRow(const CReportRow& other);
  ~CReportRow() override;

  [[nodiscard]] CReportRow* Copy() override { return new CReportRow(*this); }

  CSearchValue* GetCell(long index) { return static_cast<CSearchValue*>(NthItem(index)); }
  // The cell of that column, or null.
  CSearchValue* GetColValue(const CSearchLine& line);
  CFileHotLink* GetHotLink() { return itsHotLink.get(); }
  // Takes the link, deleting the one before.
  void SetHotLink(CFileHotLink* link) { itsHotLink.reset(link); }

 private:
  std::unique_ptr<CFileHotLink> itsHotLink;
};
