#pragma once
// Resource numbers and class ids the quote and invoice views share.

constexpr short kClassCQteInvFirstPage = 12201;
constexpr short kClassCInvoiceFirstPage = 12202;
constexpr short kClassCSwitchDocTable = 12203;
constexpr short kClassCTotalTable = 12204;
constexpr short kClassCProfitTable = 12205;
constexpr short kClassCInvTable = 12206;
constexpr short kClassCPickingTable = 12207;

// The invoice's texts.
constexpr short kInvoiceTextsList = 2073;
enum : short {
  kInvTextStageItem = 51,      // "Stage ^0"
  kInvTextPartConfirm = 52,    // the document-part labels
  kInvTextPartPicking = 53,
  kInvTextPartInvoice = 54,
  kInvTextPartPacking = 55,
  kInvTextAskPartDone = 56,    // ^0 the part's label
  kInvTextOrderedHead = 57,
  kInvTextThisStageHead = 58,
  kInvTextLeftHead = 59,
};
// Titles of the invoice's views.
constexpr short kInvViewTitlesList = 2071;
enum : short { kInvViewPickingTitle = 6, kInvViewLinesTitle = 8 };
// Row labels of the totals and profit tables.
constexpr short kTotalsTextsList = 2007;

// The invoice first page's stage panel: item 1 the stage popup, 2 the
// completed button, 3 the payment due date.
constexpr short kStagePanelItems = 1192;
enum : short { kStagePanelPopup = 1, kStagePanelCompleted = 2, kStagePanelDueDate = 3 };
// The menu behind the stage popup: its last two items are its own (a
// separator and "Delete Last Stage"); the stages are inserted above them.
constexpr short kStagePopupMenu = 1192;

// Broadcast when the first page's pointer moves to another document part.
constexpr long kPartPointerMoved = 2057;
