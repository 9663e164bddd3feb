#pragma once
// One row of a report's result: a cell per column, in the columns' order,
// and the hot link back to the object the row came from. The row owns its
// cells and its link.

#include <memory>

#include "documents/base/CSearchValue.h"
#include "documents/links/CFileHotLink.h"
#include "store/objects/CObjectList.h"

class CSearchForList;

// What a row's clipboard and drag form begins with.
constexpr unsigned short kReportRowClipTag = 113;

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

  // The cells as a list, then a 2-byte link marker: 0 for no link, else
  // the link's class tag followed by the link's own form. Only the links a
  // row can have are read (file, quote, memo, dial, address, document and
  // e-mail links); any other marker fails with 9.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;
  // 113, then the stored form.
  void GetClipData(CDBStream* stream) override;
  void SetClipData(CDBStream* stream) override;

 private:
  std::unique_ptr<CFileHotLink> itsHotLink;
};
