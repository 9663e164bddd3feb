#pragma once
// The table of the customer's history: one row per listed record, three
// columns (the open/closed triangle; the kind's icon, label and the
// record's text; the date with its status), one row selected at a time.
// Each row is a CHistObject that follows its record: a record replaced by
// a fresh copy is followed to the copy, and a record that goes takes its
// row out of the list.

#include <string>
#include <vector>

#include "store/objects/CDBObject.h"
#include "ui/tables/CDragTable.h"

class CCustHistory;
class CCustInfo;
class CCustomer;
class CDBResObject;
class CEMail;
class CObjectList;
class CScrollPane;

constexpr short kClassCHistoryTable = 9133;

// Texts of the history's own: the kind labels (1 quote, 2 invoice, 3 memo,
// 4 linked document, 5 call sheet, 6 e-mail), then the page's messages.
constexpr short kHistTextsList = 2087;
enum : short {
  kHistLabelQuote = 1,
  kHistLabelInvoice = 2,
  kHistLabelMemo = 3,
  kHistLabelLink = 4,
  kHistLabelCall = 5,
  kHistLabelEMail = 6,
  kHistKindHidden = 7,
  kHistSummaryOnHelp = 8,
  kHistSummaryOffHelp = 9,
};
// Texts the rows share with the lists of other windows.
struct HistText {
  short list;
  short index;
};
inline constexpr HistText kHistConfirmClear{2002, 58};
inline constexpr HistText kHistNoSubject{2007, 74};
// The open quote's chance, and the open invoice's state.
inline constexpr HistText kHistChance{2004, 15};
inline constexpr HistText kHistPaidAndSent{2004, 41};
inline constexpr HistText kHistNotSent{2056, 2};
inline constexpr HistText kHistSentNotPaid{2056, 3};

// What a cell drew: texts at their pen positions, icons by id and
// rectangle, and lines. The table draws through HistCellPainter, which
// records these instead of drawing when asked, so tests can read a cell.
struct HistCellMark {
  enum Kind : unsigned char { kText, kIcon, kLine };
  Kind kind = kText;
  Rect r{};  // a text's origin (left, baseline) in left/top; an icon's rect; a line's ends
  short iconID = 0;
  short transform = 0;
  bool plain = true;  // a text in plain black
  std::string text;
};

class HistCellPainter {
 public:
  // Records into `marks` instead of drawing when not null.
  explicit HistCellPainter(std::vector<HistCellMark>* marks = nullptr) : marks(marks) {}
  void Text(const std::string& text, short h, short v, bool plain = true);
  void Icon(const Rect& r, short iconID, short transform = 0);
  void Line(short h1, short v1, short h2, short v2);
  bool Recording() const { return marks != nullptr; }
  // Widths and cuts in the port's present font.
  static short Width(const std::string& text);
  // Cut with the ellipsis to `width` pixels, whole characters only.
  static std::string Cut(const std::string& text, short width);

 private:
  std::vector<HistCellMark>* marks;
};

// The kind of export translator (1 invoices, 2 quotes) whose command turns
// a dragged row into text. The translators live in a layer above; the
// application installs a source once they exist. Without one, no drag
// offers text.
class HistDragTextSource {
 public:
  virtual ~HistDragTextSource() = default;
  // The command of the first export translator that serves drags of the
  // kind, or 0.
  virtual long FindDragExportProcessCmd(short kind) = 0;
  // The text translator `command` makes of the header's body; empty for
  // none. `pickingShown`: the invoice pane shows its picking page.
  virtual std::string MakeDragText(long command, CDBResObject* header, bool pickingShown) = 0;
};
HistDragTextSource* GetHistDragTextSource();
void SetHistDragTextSource(HistDragTextSource* source);
// 0 when none serves.
long FindDragExportProcessCmd(short kind);
// The translator command of the drag in progress; cleared as each drag
// starts.
extern long gTxDragApp;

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

  // The record's part of a cell of column 1 or 2, its first line on
  // `baseline`, its text from `textLeft`.
  void DrawObjectCell(TableCell cell, Rect* r, short baseline, short textLeft, HistCellPainter& paint);
  // The other party of a sent (to) or received (from) message, as a
  // length-prefixed text of at most 255 bytes cut on a character boundary.
  void GetEmailToDisplay(unsigned char* text, CEMail* mail);
  void GetEmailFromDisplay(unsigned char* text, CEMail* mail);
  // The open row's wrapped lines of a memo's notes or a message's text
  // (at most 3) in `width` pixels with the first `indent` narrower.
  short CountOpenLines(short width, short indent);

 private:
  void DrawQuoteCell(TableCell cell, Rect* r, short baseline, short textLeft, HistCellPainter& paint);
  void DrawInvoiceCell(TableCell cell, Rect* r, short baseline, short textLeft, HistCellPainter& paint);
  void DrawMemoCell(TableCell cell, Rect* r, short baseline, short textLeft, HistCellPainter& paint);
  void DrawEMailCell(TableCell cell, Rect* r, short baseline, short textLeft, HistCellPainter& paint);
  void DrawLinkCell(TableCell cell, Rect* r, short baseline, short textLeft, HistCellPainter& paint);
  // The date at the right of column 2 and its status icon.
  void DrawDateAndStatus(Rect* r, short baseline, long long date, short iconID, HistCellPainter& paint);
  // The contact and salesperson line of an open quote, invoice or memo.
  void DrawContactLine(Rect* r, short baseline, long addressID, unsigned long salesperson, HistCellPainter& paint);
  CCustomer* GetCustomer() const;
  // The text of a memo or message an open row wraps.
  std::string OpenText();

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
  void UpdateMenus() override;
  // A copied row of any kind may be pasted.
  bool CanPaste() override;
  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  void AdjustCursor(Point where, plat::RgnHandle rgn) override;
  void ChangeSize(Rect* delta, bool redraw) override;
  void SelectRect(TableRange* cells, bool extend, bool redraw) override;
  void DrawCell(TableCell cell, Rect* rect) override;
  bool DoObjectClear(CDBObject* row) override;
  bool DoObjectGetInfo(CDBObject* row) override;
  bool GetDragClipGuff(CString& text, short* iconID) override;
  CDragAllOver* MakeDragTask(Point where, long when) override;
  CDBStream* GetCloners(Point where) override;

  // The height (scaled) the row wants for its open state.
  short WantedRowHeight(CHistObject* row);
  // What DrawCell draws in a cell, recorded.
  std::vector<HistCellMark> DescribeCell(TableCell cell);
  // Where a row's text starts in column 1 after its icon and label.
  short TextLeftOf(CHistObject* row, const Rect& cell, HistCellPainter* paint);
  // The selected row, or null.
  CHistObject* SelectedHistRow();
  // What the selection set, for the menus and tests.
  short GetObjectType() const { return objectType; }
  bool GetInfoAllowed() const { return allowGetInfo; }

  CCustHistory* GetHistPane() const { return page; }
  CCustInfo* GetDocument() const;
  // The row (0-based) of the selection, or -1.
  long SelectedRow();

  // What a cell of column 1 or 2 shows, for drawing and for tests.
  struct CellText {
    short iconID = 0;
    bool iconDimmed = false;
    std::string label;
    std::string text;
  };
  CellText GetCellText(CHistObject* row, short column);

 private:
  void DrawCellWith(TableCell cell, Rect* rect, HistCellPainter& paint);

  CCustHistory* page;  // the supervisor; not owned
  // Set while Cut clears what it copied: the user already agreed.
  bool clearConfirmed = false;
};

// The drag of history rows: hot links, and text from an export translator
// for a quote or invoice when one serves.
class CDragCats_CHistoryTable : public CDragCats_CDragTable {
 public:
  CDragCats_CHistoryTable(long when, CWindow* window, short options, OSType firstType, CHistoryTable* table)
      : CDragCats_CDragTable(when, window, options, firstType, table), histTable(table) {}
  CDBStream* GetCloners(OSType flavour) override;

 private:
  CHistoryTable* histTable;  // not owned
};
