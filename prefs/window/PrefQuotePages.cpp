/*
 * Runs two preferences pages, one for quotes and one for invoices, and a table in which the user
 * picks a default layout file for each row. DisplayData fills the controls from the user's
 * preferences and takes the numbering from the price record of the properties file; CollectData
 * writes both back. In between, each page remembers the numbering it showed, so that only a change
 * reaches the shared record. While DisplayData works, the `displaying` flag makes ProviderChanged
 * drop value and popup notices. Chosen layouts stay in the page or the table until CollectData
 * stores them.
 */
#include "prefs/window/PrefQuotePages.h"

#include <algorithm>
#include <string>

#include "app/office/OfficeFileChoosing.h"
#include "documents/office/CPropsDoc.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CControl.h"
#include "framework/views/CPaneBorder.h"
#include "platform/draw/Draw.h"
#include "platform/draw/Fonts.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "prefs/CUserPrefs.h"
#include "prefs/window/CPrefsDoc.h"
#include "prefs/window/PrefPageOps.h"
#include "products/records/CPricePrefs.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CButton.h"
#include "ui/controls/CCheckBox.h"
#include "ui/controls/CDecimalText.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/dialogs/CIntegerText.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/text/CAbstractText.h"
#include "util/dates/DateText.h"
#include "util/dates/DateTime.h"
#include "util/files/FileRefs.h"

namespace {

// A check box over a user switch; `sense` false for the inverted ones.
struct QuotePageSwitch {
  short item;
  // The word and the mask together pick one preference bit: {4, 1, 0x100, true} ties item 4 to bit
  // 0x100 of word 1.
  unsigned char word;
  unsigned long mask;
  bool sense;
};

// DisplayData and CollectData both walk this table, so a switch is read and written with the same
// bit and sense. Item 6 is inverted: it is checked while bit 0x80 of word 2 is off.
constexpr QuotePageSwitch kQuotePageSwitches[] = {
    {4, 1, 0x100, true}, {5, 1, 0x20000000, true}, {6, 2, 0x80, false}, {7, 1, 0x800000, true}, {8, 2, 0x4000000, true},
};
// The item numbers are those of the invoice page, so item 4 here is a different box from item 4 in
// the table above.
constexpr QuotePageSwitch kInvoicePageSwitches[] = {
    {4, 2, 0x4000, false}, {5, 1, 0x200, false}, {6, 1, 0x80000000, true}, {7, 2, 0x1, true}, {8, 3, 0x4, true},
};

// The date style switches, in the order the popup's items stand for them:
// item 1 short, 2 long without the weekday, 3 abbreviated, 4 (no switch)
// long with the weekday.
constexpr unsigned char kQuotePageDateWord = 1;
constexpr unsigned long kQuotePageShortDate = 0x400;
constexpr unsigned long kQuotePageAbbrevDate = 0x800;
constexpr unsigned long kQuotePageLongDate = 0x1000;
// Indexed by the popup item less one: item 2 takes entry 1, which is 0x1000. The closing 0 stands
// for no bit, so code using the table must skip it.
constexpr unsigned long kQuotePageDateMasks[] = {kQuotePageShortDate, kQuotePageLongDate, kQuotePageAbbrevDate, 0};
// The style of GetMyDateString each popup item shows today in.
constexpr int kQuotePageDateShown[] = {1, 3, 2, 4};

// The table rows below use kinds 4 to 8, so the quote page's layout is kept apart from the invoice
// page's.
constexpr short kQuotePageLayoutKind = 3;
// Rows of the layout table: the kind each stands for and its label.
constexpr short kTemplateRowKinds[CTemplateTable::kRows] = {6, 7, 8, 5, 4};
// Runs parallel to the kinds above: row 3 stands for kind 5 and takes label 52. Rows can only be
// reordered by changing both arrays alike.
constexpr short kTemplateRowLabels[CTemplateTable::kRows] = {49, 50, 51, 52, 48};
constexpr short kTemplateRowHeight = 14;
constexpr short kTemplateLabelWidth = 120;
constexpr long kTemplateFrameFlags = 15;
constexpr short kTemplateLabelFont = 3;
constexpr short kTemplateLabelSize = 9;
constexpr short kTemplateNameSize = 10;
constexpr short kTemplateTextInset = 2;
constexpr short kTemplateBaseline = 3;

CUserPrefs* QuotePagesPrefs() { return gUserPrefs; }

bool QuotePagesIsChecked(CView* page, short item) {
  auto* box = dynamic_cast<CCheckBox*>(page->FindViewByID(item));
  // A missing item, or one that is not a check box, reads as unchecked.
  return box && box->IsChecked();
}
void QuotePagesSetChecked(CView* page, short item, bool on) {
  if (auto* box = dynamic_cast<CCheckBox*>(page->FindViewByID(item))) box->SetValue(on ? 1 : 0);
}
CIntegerText* QuotePagesIntegerField(CTEMPLFarm* page, short item) {
  return dynamic_cast<CIntegerText*>(page->FindMyViewByID(item));
}
long QuotePagesIntegerOf(CTEMPLFarm* page, short item) {
  CIntegerText* field = QuotePagesIntegerField(page, item);
  // A missing field reads as 0, which the caller cannot tell from a 0 the user typed.
  return field ? field->GetIntValue() : 0;
}
void QuotePagesSetInteger(CTEMPLFarm* page, short item, long value) {
  if (CIntegerText* field = QuotePagesIntegerField(page, item)) field->SetIntValue(value);
}
// The view `provider` is the page's item `item`.
bool QuotePagesIsItem(CTEMPLFarm* page, CCollaborator* provider, short item) {
  CView* view = page->FindMyViewByID(item);
  // The null test matters: without it a missing item would match a null provider.
  return view && static_cast<CCollaborator*>(view) == provider;
}
// A notice the page's own showing of its data set off, not the user.
bool QuotePagesIsValueNotice(long reason) { return reason == kControlValueChanged || reason == kPopupChanged; }

void QuotePagesFocusFirst(CPane* page) {
  if (auto* window = dynamic_cast<CToggleWind*>(page->GetWindow())) window->SetFirstPaneGopher(true);
}

// The price preferences of the properties file the user's record lives in.
CPricePrefs* QuotePagesPricePrefs() {
  CPropsDoc* props = gUserPrefs ? gUserPrefs->GetPropsDoc() : nullptr;
  // Null when there are no user preferences, no properties file, or a record of another class. The
  // pages then show numbering as off, and saving it does nothing.
  return props ? dynamic_cast<CPricePrefs*>(props->GetPricePrefs()) : nullptr;
}

// Lets the user choose a layout or a tag template; true with its reference.
bool QuotePagesChooseLayout(FileRef* ref) {
  const OSType types[] = {kQuoteLayoutFileType, kTagTemplateFileType};
  plat::FSSpec spec;
  OSType type = 0;
  // `ref` is written only after this test, so the caller's reference keeps its contents when no
  // file is chosen.
  if (!ChooseTypeFile(&spec, &type, types, 2)) return false;
  FSSpec2FileRef(spec, ref);
  return true;
}

// Writes what the user changed of the office's numbering into the file's
// record under its lock; nothing when nothing changed.
void QuotePagesSaveNumbering(const PricePrefsEdit& edit) {
  // Leaving here keeps the shared record untouched, so storing a page whose numbering was not
  // edited never reaches SaveEdit.
  if (!edit.lastQuoteNum && !edit.lastInvoiceNum && !edit.numberWidth) return;
  CPricePrefs* prices = QuotePagesPricePrefs();
  CUserPrefs* prefs = QuotePagesPrefs();
  if (!prices || !prefs) return;
  prices->SaveEdit(prefs->GetPropsDoc(), edit);
}

}  // namespace

void SetFileField(CPane* pane, const unsigned char* name, short item) {
  // The name is a Pascal string with its length in byte 0, so a length of 0 is an empty name. That
  // and a null name show the stock text instead.
  if (name && name[0] != 0) {
    SetFieldContent(pane, item, std::string(plat::PStringView(name)).c_str());
    return;
  }
  SetFieldStrindx(pane, item, kNoFileList, kNoFileIndex);
}

// ---- the quote page

CPrefQuotePane::CPrefQuotePane(CPrefWindow* window) : CTogglePane(window, kPrefQuotePaneItems) {
  SetFieldReqd(this, kQuoteTextItem, false);
  // Today in each style the user can choose, so the choice shows itself.
  if (auto* popup = dynamic_cast<CBroadcastPop*>(FindMyViewByID(kQuoteDateStyleItem)); popup && popup->GetMenu()) {
    plat::MenuRef menu = popup->GetMenu()->GetMacMenu();
    const LongDateTime now = GetLongDateTime();
    // Item 2 takes entry 1 of the table, 3, and so shows today in style 3. The second test keeps
    // the loop inside a menu that has fewer than four items.
    for (short item = 1; item <= 4 && item <= plat::CountMenuItems(menu); ++item)
      plat::SetMenuItemText(menu, item, GetMyDateString(now, kQuotePageDateShown[item - 1]));
    // The texts were changed directly in the platform's menu, so the popup's menu object has to be
    // told.
    popup->GetMenu()->MenuItemsChanged();
  }
}

CPrefQuotePane::~CPrefQuotePane() = default;

void CPrefQuotePane::ShowNumbering(bool on, bool focus) {
  // The helper takes the locked state, which is the opposite of `on`.
  LockFieldText(this, kQuoteNumberItem, !on);
  LockFieldText(this, kQuoteTextItem, !on);
  // The focus moves only when the user has just turned numbering on; DisplayData passes false, so
  // showing the page does not move it.
  if (on && focus) QuotePagesFocusFirst(this);
}

void CPrefQuotePane::DisplayData() {
  CUserPrefs* prefs = QuotePagesPrefs();
  if (!prefs) return;
  // Raised before the first control is set and lowered after the last. A return added in between
  // would have to lower it too, or the page would go on ignoring the user's clicks.
  displaying = true;
  UserPrefsData& data = prefs->Fields();
  CPricePrefs* prices = QuotePagesPricePrefs();
  shownNumber = prices ? prices->GetLastQuoteNum() : kNumberingOff;
  const bool numbering = shownNumber != kNumberingOff;
  // With numbering off the locked field shows 1 instead of the internal marker; the check box
  // tells the two cases apart.
  QuotePagesSetInteger(this, kQuoteNumberItem, numbering ? shownNumber : 1);
  QuotePagesSetChecked(this, kQuoteNumberingItem, numbering);
  SetFieldContent(this, kQuoteTextItem, data.quoteText);
  QuotePagesSetInteger(this, kQuoteReminderItem, data.quoteReminderDays);
  if (auto* rounding = dynamic_cast<CDecimalText*>(FindMyViewByID(kQuoteRoundingItem)))
    rounding->SetDecValue(data.roundingValue);
  for (const QuotePageSwitch& s : kQuotePageSwitches) SetCheckBoxFromPref(this, s.item, s.word, s.mask, s.sense);

  // The same order as the user's date style is read in.
  short shownStyle = 4;
  // The first bit found wins, so 0x400 together with 0x1000 shows item 1. With none of the three
  // set, item 4 stays chosen.
  if (prefs->GetPrefAttr(kQuotePageDateWord, kQuotePageShortDate))
    shownStyle = 1;
  else if (prefs->GetPrefAttr(kQuotePageDateWord, kQuotePageAbbrevDate))
    shownStyle = 3;
  else if (prefs->GetPrefAttr(kQuotePageDateWord, kQuotePageLongDate))
    shownStyle = 2;
  if (auto* popup = dynamic_cast<CBroadcastPop*>(FindMyViewByID(kQuoteDateStyleItem)); popup && popup->GetMenu())
    popup->GetMenu()->SelectItem(shownStyle, kPMCheck);

  // Cleared first, so no name from an earlier display can remain when no layout is stored for this
  // kind.
  quoteLayout = FileRef{};
  prefs->GetDefaultLayout(&quoteLayout, kQuotePageLayoutKind);
  SetFileField(this, quoteLayout.name, kQuoteLayoutNameItem);
  ShowNumbering(numbering, false);
  displaying = false;
}

void CPrefQuotePane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  // Such notices stop here and do not reach the base class either.
  if (displaying && QuotePagesIsValueNotice(reason)) return;
  // The box is read back for its new state. A change while the page is not visible neither locks
  // the fields nor moves the focus.
  if (reason == kControlValueChanged && QuotePagesIsItem(this, provider, kQuoteNumberingItem) && ReallyVisible())
    ShowNumbering(QuotePagesIsChecked(this, kQuoteNumberingItem), true);
  CTogglePane::ProviderChanged(provider, reason, info);
}

void CPrefQuotePane::DoCommand(long command) {
  if (command != kCmdChooseLayout) {
    CTogglePane::DoCommand(command);
    return;
  }
  FileRef chosen{};
  // When no file is chosen, the page keeps its present layout and is not marked as changed.
  if (!QuotePagesChooseLayout(&chosen)) return;
  quoteLayout = chosen;
  SetFileField(this, quoteLayout.name, kQuoteLayoutNameItem);
  // The choice exists only in quoteLayout until CollectData stores it, so the page has to be
  // marked as changed.
  SetChanged(true);
}

void CPrefQuotePane::CollectData() {
  CUserPrefs* prefs = QuotePagesPrefs();
  if (!prefs) return;
  UserPrefsData& data = prefs->Fields();
  // An unchecked box gives the same marker that DisplayData keeps in shownNumber, so the
  // comparison below also catches numbering being turned on or off. If 120 was shown and is still
  // there, nothing is written, even if the office has reached 125; if 200 was typed, 200 is
  // written.
  const long number =
      QuotePagesIsChecked(this, kQuoteNumberingItem) ? QuotePagesIntegerOf(this, kQuoteNumberItem) : kNumberingOff;
  data.quoteText = GetFieldCString(this, kQuoteTextItem);
  // Only a number the user changed goes to the office: others may have
  // taken quote numbers since the page showed its own.
  if (number != shownNumber) {
    PricePrefsEdit edit;
    edit.lastQuoteNum = number;
    QuotePagesSaveNumbering(edit);
    // Makes the stored value the new baseline, so collecting again without another edit writes
    // nothing.
    shownNumber = number;
  }
  data.quoteReminderDays = short(QuotePagesIntegerOf(this, kQuoteReminderItem));
  if (auto* rounding = dynamic_cast<CDecimalText*>(FindMyViewByID(kQuoteRoundingItem)))
    data.roundingValue = rounding->GetDecValue();
  for (const QuotePageSwitch& s : kQuotePageSwitches) SetPrefFromCheckBox(this, s.item, s.word, s.mask, s.sense);

  // The three style bits are cleared first so that at most one is on afterwards. Item 4 leaves
  // them all off, which DisplayData reads back as item 4.
  for (unsigned long mask : kQuotePageDateMasks)
    if (mask) prefs->SetPrefAttr(kQuotePageDateWord, mask, false);
  if (auto* popup = dynamic_cast<CBroadcastPop*>(FindMyViewByID(kQuoteDateStyleItem)); popup && popup->GetMenu()) {
    const short item = popup->GetMenu()->GetHighlightSelection();
    // Item 3 sets entry 2, which is 0x800. A highlight outside 1 to 4 sets no bit, and so ends up
    // as the style of item 4.
    if (item >= 1 && item <= 4 && kQuotePageDateMasks[item - 1])
      prefs->SetPrefAttr(kQuotePageDateWord, kQuotePageDateMasks[item - 1], true);
  }
  prefs->SetDefaultLayout(&quoteLayout, kQuotePageLayoutKind);
}

// ---- the layout table

CTemplateTable::CTemplateTable(CPane* enclosure, CBureaucrat* supervisor, CButton* chooseButton)
    : CTable(enclosure, supervisor, 10, 10, 0, 0, sizELASTIC, sizELASTIC),
      chooseButton(chooseButton),
      frame(enclosure) {
  FitToEnclosure(true, true);
  wantsClicks = true;
  SetSelectionFlags(kSelOneCell);
  SetDefaultsScale(kTemplateLabelWidth, kTemplateRowHeight);
  AddCol(2, 0);
  AddRow(kRows, 0);
  LongRect inside;
  GetFrame(&inside);
  // The name column takes what the label column leaves of the frame, but at least 10: with 400
  // inside and labels 120 wide it gets 280.
  SetColWidth(1, short(std::max<long>(10, inside.right - inside.left - GetColWidth(0))));
  SetDblClickCmd(kCmdChooseLayout);
  // The border belongs to the enclosing pane, not to the table, so it can be moved without moving
  // the rows. It must be installed before PlaceFrame, which gets it back from the pane.
  frame->SetBorder(new CPaneBorder(kTemplateFrameFlags));
  PlaceFrame();
  // A new table has no row selected, so there is nothing yet to choose a layout for.
  SetChooseActive(false);
}

CTemplateTable::~CTemplateTable() = default;

// Gives 0 for a row outside the table, so the kinds array is not read past its ends.
short CTemplateTable::RowKind(short row) { return row >= 0 && row < kRows ? kTemplateRowKinds[row] : 0; }

void CTemplateTable::PlaceFrame() {
  CPaneBorder* border = frame ? frame->GetBorder() : nullptr;
  if (!border) return;
  // In simple mode the first kFirstSimpleRow rows stay blank, and the top margin brings the border
  // down past them, by 14 before scaling for each row.
  Rect margin{short(simple ? GUIScaleSize(kTemplateRowHeight) * kFirstSimpleRow : 0), 0, 0, 0};
  border->SetMargin(&margin);
}

void CTemplateTable::SetSimpleMode(bool isSimple) {
  // Setting the mode already in force changes nothing and keeps the selection.
  if (isSimple == simple) return;
  // The selected row may be one of those about to be hidden, and DoCommand would still act on it.
  DeselectAll(true);
  // The frame's old place must be drawn over as well as its new one.
  if (frame) frame->RefreshBorder();
  simple = isSimple;
  PlaceFrame();
  if (frame) frame->RefreshBorder();
  Refresh();
}

void CTemplateTable::SetChooseActive(bool active) {
  if (!chooseButton) return;
  // Activate and Deactivate are used only in an active window. In an inactive one, or before the
  // button has a window, the state goes through SetActiveQuietly.
  if (chooseButton->GetWindow() && chooseButton->GetWindow()->IsActive()) {
    if (active)
      chooseButton->Activate();
    else
      chooseButton->Deactivate();
  } else {
    chooseButton->SetActiveQuietly(active);
  }
}

void CTemplateTable::SelectRect(TableRange* cells, bool /*extend*/, bool redraw) {
  // Whatever range is asked for, one whole row at most is selected: its top row, moved down to the
  // first visible row in simple mode.
  short row = cells->top;
  if (simple && row < kFirstSimpleRow) row = kFirstSimpleRow;
  // A range lying wholly in the hidden rows ends before the moved row and selects nothing, as does
  // one that starts past the last row.
  if (row >= cells->bottom || row >= kRows) return;
  // The bottom and right edges are exclusive: row 3 with two columns becomes 3, 0, 4, 2, so the
  // label and the name are selected together.
  TableRange whole{row, 0, row + 1, GetColCount()};
  CTable::SelectRect(&whole, false, redraw);
  SetChooseActive(true);
}

void CTemplateTable::DeselectRect(TableRange* cells, bool redraw) {
  CTable::DeselectRect(cells, redraw);
  TableCell cell{0, 0};
  // Asks what is still selected after the base class has finished, so the button stays active if a
  // row outside the range remains selected.
  SetChooseActive(GetSelect(true, &cell));
}

void CTemplateTable::DrawCell(TableCell cell, Rect* r) {
  // Rows hidden in simple mode are still in the table and keep their layouts; they are just not
  // painted.
  if (cell.v < 0 || cell.v >= kRows || (simple && cell.v < kFirstSimpleRow)) return;
  const short baseline = short(r->bottom - GUIScaleSize(kTemplateBaseline));
  std::string text;
  plat::TextFont(kTemplateLabelFont);
  if (cell.h == 0) {
    plat::GetIndString(text, kLayoutRowLabels, kTemplateRowLabels[cell.v]);
    GUITextSize(kTemplateLabelSize);
    plat::TextFace(plat::Style(0));
    // Labels are set against the right edge, so the text is measured after its size and face are
    // set. With the edge at 120 and a text 50 wide, drawing starts at 68.
    plat::MoveTo(short(r->right - kTemplateTextInset - plat::TextWidth(text)), baseline);
  } else {
    const FileRef& ref = layouts[std::size_t(cell.v)];
    // An empty name means no layout is set, and the row shows the same stock text that
    // SetFileField uses.
    if (ref.name[0] != 0)
      text = plat::PStringView(ref.name);
    else
      plat::GetIndString(text, kNoFileList, kNoFileIndex);
    GUITextSize(kTemplateNameSize);
    plat::TextFace(plat::bold);
    plat::MoveTo(short(r->left + kTemplateTextInset), baseline);
  }
  plat::DrawText(text);
  // Puts the face back to plain, so the bold of the names does not carry over into later drawing.
  plat::TextFace(plat::Style(0));
}

void CTemplateTable::DoCommand(long command) {
  if (command != kCmdChooseLayout) {
    CTable::DoCommand(command);
    return;
  }
  TableCell cell{0, 0};
  // Without a selected row there is no place for a choice, so the file dialog is not opened.
  if (!GetSelect(true, &cell) || cell.v < 0 || cell.v >= kRows) return;
  FileRef chosen{};
  if (!QuotePagesChooseLayout(&chosen)) return;
  // Held here only; the invoice page reads it through Layout when it collects its data. The row is
  // redrawn to show the new name.
  layouts[std::size_t(cell.v)] = chosen;
  TableRange row{cell.v, 0, cell.v + 1, GetColCount()};
  RefreshCellRect(&row);
  SetChanged(true);
}

// ---- the invoice page

CPrefInvoicePane::CPrefInvoicePane(CPrefWindow* window) : CTogglePane(window, kPrefInvoicePaneItems) {
  auto* area = dynamic_cast<CPane*>(FindMyViewByID(kInvoiceLayoutTableItem));
  auto* choose = dynamic_cast<CButton*>(FindMyViewByID(kInvoiceChooseItem));
  // Without the area item the page has no table, which is why later uses of layoutTable test it. A
  // missing button is accepted, since SetChooseActive checks for null.
  if (area) layoutTable = new CTemplateTable(area, this, choose);
}

CPrefInvoicePane::~CPrefInvoicePane() = default;

void CPrefInvoicePane::ShowNumbering(bool on, bool focus) {
  LockFieldText(this, kInvoiceNumberItem, !on);
  LockFieldText(this, kInvoiceWidthItem, !on);
  if (on && focus) QuotePagesFocusFirst(this);
}

void CPrefInvoicePane::DisplayData() {
  CUserPrefs* prefs = QuotePagesPrefs();
  if (!prefs) return;
  displaying = true;
  UserPrefsData& data = prefs->Fields();
  CPricePrefs* prices = QuotePagesPricePrefs();
  shownNumber = prices ? prices->GetLastInvoiceNum() : kNumberingOff;
  // Without a price record the default width is shown, and numbering counts as off.
  shownWidth = prices ? prices->GetNumberWidth() : kDefaultNumberWidth;
  const bool numbering = shownNumber != kNumberingOff;
  QuotePagesSetChecked(this, kInvoiceNumberingItem, numbering);
  QuotePagesSetInteger(this, kInvoiceNumberItem, numbering ? shownNumber : 1);
  QuotePagesSetInteger(this, kInvoiceWidthItem, shownWidth);
  for (const QuotePageSwitch& s : kInvoicePageSwitches) SetCheckBoxFromPref(this, s.item, s.word, s.mask, s.sense);
  QuotePagesSetInteger(this, kInvoicePayDaysItem, data.invoicePayDays);
  QuotePagesSetInteger(this, kInvoicePayDayOfMonthItem, data.invoicePayDayOfMonth);
  if (layoutTable) {
    for (short row = 0; row < CTemplateTable::kRows; ++row) {
      // Emptied before loading, so a layout from an earlier display does not stay in a row that
      // has none stored.
      layoutTable->Layout(row) = FileRef{};
      prefs->GetDefaultLayout(&layoutTable->Layout(row), CTemplateTable::RowKind(row));
    }
    // Reads the check box that the loop over the switches has just set, so it must come after that
    // loop. The box's own notice was dropped because `displaying` is up.
    layoutTable->SetSimpleMode(!QuotePagesIsChecked(this, kInvoiceDocumentPartsItem));
    layoutTable->Refresh();
  }
  ShowNumbering(numbering, false);
  displaying = false;
}

void CPrefInvoicePane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (displaying && QuotePagesIsValueNotice(reason)) return;
  if (reason == kControlValueChanged) {
    // Numbering follows its box only while the page is visible, but the table follows the document
    // parts box in either case.
    if (QuotePagesIsItem(this, provider, kInvoiceNumberingItem) && ReallyVisible())
      ShowNumbering(QuotePagesIsChecked(this, kInvoiceNumberingItem), true);
    else if (QuotePagesIsItem(this, provider, kInvoiceDocumentPartsItem) && layoutTable)
      layoutTable->SetSimpleMode(!QuotePagesIsChecked(this, kInvoiceDocumentPartsItem));
  } else if (reason == kTextChanged) {
    // A payment after so many days and one on a day of the month exclude
    // each other: typing in either clears the other.
    if (QuotePagesIsItem(this, provider, kInvoicePayDaysItem))
      QuotePagesSetInteger(this, kInvoicePayDayOfMonthItem, 0);
    else if (QuotePagesIsItem(this, provider, kInvoicePayDayOfMonthItem))
      QuotePagesSetInteger(this, kInvoicePayDaysItem, 0);
  }
  CTogglePane::ProviderChanged(provider, reason, info);
}

void CPrefInvoicePane::DoCommand(long command) {
  // The command is handed to the table, which knows the selected row. The table acts on it without
  // passing it back up, so the two do not call each other in turn.
  if (command == kCmdChooseLayout && layoutTable) {
    layoutTable->DoCommand(command);
    return;
  }
  CTogglePane::DoCommand(command);
}

void CPrefInvoicePane::CollectData() {
  CUserPrefs* prefs = QuotePagesPrefs();
  if (!prefs) return;
  UserPrefsData& data = prefs->Fields();
  data.invoicePayDays = short(QuotePagesIntegerOf(this, kInvoicePayDaysItem));
  data.invoicePayDayOfMonth = short(QuotePagesIntegerOf(this, kInvoicePayDayOfMonthItem));
  const bool numbering = QuotePagesIsChecked(this, kInvoiceNumberingItem);
  const long number = numbering ? QuotePagesIntegerOf(this, kInvoiceNumberItem) : kNumberingOff;
  // With numbering off the typed width is ignored and the default is taken. Turning it off after a
  // width other than the default was shown therefore records a change of width as well as of
  // number.
  const short width = numbering ? short(QuotePagesIntegerOf(this, kInvoiceWidthItem)) : kDefaultNumberWidth;
  // Only what the user changed goes to the office: others may have taken
  // invoice numbers since the page showed its own.
  PricePrefsEdit edit;
  // Each value is entered only if it differs from what was shown, so editing the width alone
  // leaves the office's last invoice number as it stands.
  if (number != shownNumber) edit.lastInvoiceNum = number;
  if (width != shownWidth) edit.numberWidth = width;
  QuotePagesSaveNumbering(edit);
  // The collected values become the baseline, so a second collection without further edits sends
  // an empty edit, which is not saved.
  shownNumber = number;
  shownWidth = width;
  for (const QuotePageSwitch& s : kInvoicePageSwitches) SetPrefFromCheckBox(this, s.item, s.word, s.mask, s.sense);
  // All rows are stored, also those hidden in simple mode, so their layouts are still there when
  // the document parts are switched on again.
  if (layoutTable)
    for (short row = 0; row < CTemplateTable::kRows; ++row)
      prefs->SetDefaultLayout(&layoutTable->Layout(row), CTemplateTable::RowKind(row));
}
