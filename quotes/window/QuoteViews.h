#pragma once
// Resource numbers and class ids the quote and invoice views share.

constexpr short kClassCQteInvFirstPage = 12201;
constexpr short kClassCInvoiceFirstPage = 12202;
constexpr short kClassCSwitchDocTable = 12203;
constexpr short kClassCTotalTable = 12204;
constexpr short kClassCProfitTable = 12205;
constexpr short kClassCInvTable = 12206;
constexpr short kClassCPickingTable = 12207;
constexpr short kClassCHierEditConts = 12208;
constexpr short kClassCHierContsQte = 12209;
constexpr short kClassCPagePane = 12210;
constexpr short kClassCQuoteFirstPage = 12211;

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

// The views' own texts: column headings.
constexpr short kQuoteViewTexts = 1192;
enum : short {
  kViewTextQty = 1,
  kViewTextName = 2,
  kViewTextDiscount = 3,
  kViewTextRate = 4,
  kViewTextCost = 5,
  kViewTextPrice = 6,
  kViewTextTax = 7,
  kViewTextListValue = 8,
  kViewTextCode = 9,
  kViewTextSupplier = 10,
  kViewTextUnitPrice = 11,
  kViewTextLineTotal = 12,
  kViewTextNotes = 13,
  kViewTextGoodsTotal = 14,
  kViewTextQuantity = 15,
};

// The cost, line total and margin of a line and the goods cost of a body,
// as the profit page shows them: not available as soon as a cost is not.
class CQuoteEntry;
class CQuoteObject;
double ProfitLineCost(CQuoteEntry* line);
double ProfitLineMargin(CQuoteEntry* line);
double ProfitGoodsCost(CQuoteObject* quote);
