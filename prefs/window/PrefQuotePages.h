#pragma once
// The quote and invoice pages of the preferences window: the office's
// quote and invoice numbering (kept in the office's price preferences), the
// user's quote and invoice defaults, the date style, and the user's default
// layout file of each quote and invoice layout kind.
//
// The office's numbers are written only when the user changed what the
// page showed, and then into the record as the file holds it under its
// lock: other users take numbers while the page is open, and writing back
// the number the page read would have numbers issued twice.

#include <array>

#include "ui/tables/CTable.h"
#include "ui/text/CTogglePane.h"
#include "util/files/FileRef.h"

class CButton;
class CPane;
class CPrefWindow;

constexpr short kPrefQuotePaneItems = 1212;
constexpr short kPrefInvoicePaneItems = 1210;
// The choose buttons of both pages and the layout table's double click.
constexpr long kCmdChooseLayout = 2340;
// Quote and invoice layouts, and tag templates in their place.
constexpr OSType kQuoteLayoutFileType = FourCC("QtLt");
constexpr OSType kTagTemplateFileType = FourCC("VQTm");
// The row labels of the layout table.
constexpr short kLayoutRowLabels = 2024;
// The text shown where no file is set (STR# 2007).
constexpr short kNoFileList = 2007;
constexpr short kNoFileIndex = 14;
// A last number of this value turns the office's numbering off.
constexpr long kNumberingOff = -1;
// The width numbers take when invoice numbering is turned off.
constexpr short kDefaultNumberWidth = 4;

// The item of `pane` shows the length-prefixed name, or STR# 2007/14 when
// the name is empty.
void SetFileField(CPane* pane, const unsigned char* name, short item);

// ---- the quote page

enum : short {
  kQuoteNumberItem = 1,
  kQuoteTextItem = 2,
  kQuoteNumberingItem = 3,
  kQuoteDateStyleItem = 9,
  kQuoteRoundingItem = 10,
  kQuoteReminderItem = 11,
  kQuoteLayoutNameItem = 12,
  kQuoteChooseItem = 13,
};

class CPrefQuotePane : public CTogglePane {
 public:
  explicit CPrefQuotePane(CPrefWindow* window);
  ~CPrefQuotePane() override;

  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  // 2340 lets the user choose the quote layout or a tag template.
  void DoCommand(long command) override;
  void DisplayData() override;
  void CollectData() override;

  const FileRef& GetQuoteLayout() const { return quoteLayout; }

 private:
  // Items 1 and 2 take text only while numbering is on.
  void ShowNumbering(bool on, bool focus);

  FileRef quoteLayout{};
  // The office's last quote number as the page showed it.
  long shownNumber = kNumberingOff;
  // While the page fills its views, their notices are the page's doing,
  // not the user's, and mark nothing changed.
  bool displaying = false;
};

// ---- the invoice page and its table of layouts

class CTemplateTable : public CTable {
 public:
  static constexpr short kRows = 5;
  // In simple mode only the rows from this one on are used.
  static constexpr short kFirstSimpleRow = 3;

  // Fills `enclosure`, which gets the frame; `chooseButton` (not owned)
  // is active while a row is selected. Starts in simple mode.
  CTemplateTable(CPane* enclosure, CBureaucrat* supervisor, CButton* chooseButton);
  ~CTemplateTable() override;

  // 2340: the user chooses a layout for the selected row.
  void DoCommand(long command) override;
  // Whole rows, one at a time; in simple mode never the first three.
  void SelectRect(TableRange* cells, bool extend, bool redraw) override;
  void DeselectRect(TableRange* cells, bool redraw) override;
  void DrawCell(TableCell cell, Rect* r) override;

  void SetSimpleMode(bool simple);
  bool IsSimple() const { return simple; }
  // The layout kind each row stands for.
  static short RowKind(short row);
  FileRef& Layout(short row) { return layouts[std::size_t(row)]; }

 private:
  void SetChooseActive(bool active);
  // Above the rows simple mode leaves out, so the frame holds only those used.
  void PlaceFrame();

  std::array<FileRef, kRows> layouts{};
  bool simple = true;
  CButton* chooseButton = nullptr;  // a view of the page
  CPane* frame = nullptr;           // the enclosure; owns its border
};

enum : short {
  kInvoiceNumberingItem = 1,
  kInvoiceNumberItem = 2,
  kInvoiceWidthItem = 3,
  kInvoiceDocumentPartsItem = 7,
  kInvoiceLayoutTableItem = 9,
  kInvoiceChooseItem = 10,
  kInvoicePayDaysItem = 11,
  kInvoicePayDayOfMonthItem = 12,
};

class CPrefInvoicePane : public CTogglePane {
 public:
  explicit CPrefInvoicePane(CPrefWindow* window);
  ~CPrefInvoicePane() override;

  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void DoCommand(long command) override;
  void DisplayData() override;
  void CollectData() override;

  CTemplateTable* GetLayoutTable() const { return layoutTable; }

 private:
  // Items 2 and 3 take text only while numbering is on.
  void ShowNumbering(bool on, bool focus);

  CTemplateTable* layoutTable = nullptr;  // a view of the page
  // The office's numbering as the page showed it.
  long shownNumber = kNumberingOff;
  short shownWidth = kDefaultNumberWidth;
  // As on the quote page.
  bool displaying = false;
};
