#pragma once
// The table of the customer's history: one row per listed record, three
// columns (the open/closed triangle; the kind's icon, label and the
// record's text; the date with its status), one row selected at a time.
// Each row is a CHistObject that follows its record: a record replaced by
// a fresh copy is followed to the copy, and a record that goes takes its
// row out of the list.

#include "store/objects/CDBObject.h"
#include "ui/tables/CDragTable.h"

class CCustHistory;
class CCustInfo;
class CDBResObject;
class CObjectList;
class CScrollPane;

constexpr short kClassCHistoryTable = 9133;

// Texts of the history: the kind labels (1 quote, 2 invoice, 3 memo, 4
// linked document, 5 call sheet, 6 e-mail), then the rest.
constexpr short kHistTextsList = 2087;
enum : short {
  kHistLabelQuote = 1,
  kHistLabelInvoice = 2,
  kHistLabelMemo = 3,
  kHistLabelLink = 4,
  kHistLabelCall = 5,
  kHistLabelEMail = 6,
  kHistNoSubject = 7,
  kHistKindHidden = 8,
  kHistSummaryOnHelp = 9,
  kHistSummaryOffHelp = 10,
  kHistConfirmClear = 11,
};

class CHistObject : public CDBObject {
 public:
  CHistObject(CDBResObject* record, CCustHistory* page);
  ~CHistObject() override;

  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  // The record going takes the row out of the page's list and deletes it.
  void RemoveProvider(CCollaborator* provider) override;

  CDBResObject* GetRecord() const { return record; }
  CCustHistory* GetPage() const { return page; }
  // Whether its record is being destroyed.
  bool IsRecordGoing() const { return going; }
  bool IsOpen() const { return open != 0; }
  void SetOpen(bool on) { open = on ? 1 : 0; }

 private:
  CDBResObject* record;  // depended upon; not owned
  CCustHistory* page;    // not owned
  unsigned char open = 0;
  bool going = false;
};

class CHistoryTable : public CDragTable {
 public:
  static constexpr short kRowHeight = 16;
  static constexpr short kTriangleWidth = 16;
  static constexpr short kDateWidth = 80;
  static constexpr short kStatusWidth = 16;
  static constexpr short kCellFont = 3;
  static constexpr short kCellTextSize = 9;

  CHistoryTable(CScrollPane* scrollPane, CCustHistory* page, CObjectList* list);
  ~CHistoryTable() override;

  void* GetBasedOn(short classId) override;
  void DoCommand(long command) override;
  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  void ChangeSize(Rect* delta, bool redraw) override;
  void SelectRect(Rect* cells, bool extend, bool redraw) override;
  void DrawCell(Point cell, Rect* rect) override;
  bool DoObjectClear(CDBObject* row) override;

  CCustHistory* GetHistPane() const { return page; }
  CCustInfo* GetDocument() const;
  // The row (0-based) of the selection, or -1.
  short SelectedRow();

  // What a cell of column 1 or 2 shows, for drawing and for tests.
  struct CellText {
    short iconID = 0;
    bool iconDimmed = false;
    std::string label;
    std::string text;
  };
  CellText GetCellText(CHistObject* row, short column);

 private:
  CCustHistory* page;  // the supervisor; not owned
};
