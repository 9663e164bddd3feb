/*
 * Runs the customer window's page of links, with two tables: an editable one of the customer's own
 * links, and a display one of the listed customers that link to this one. DependUponCustomer
 * passes a customer to both. The editable table shows the very link objects of the customer's
 * list, while the other makes temporary links by scanning gCustomerDoc's list and stays pending,
 * retried from Dawdle, until that document and a customer are there. Dropped customers arrive
 * through Install1Clone, which finds or opens their document and adds a link. Dropping, clearing
 * and renaming each ask MayChangeLinks before they change anything.
 */
#include "contacts/window/CLinkInfoPane.h"

#include <string>

#include "app/CKeelixApp.h"
#include "contacts/records/CCustGroupDoc.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustLink.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustomerDoc.h"
#include "contacts/records/CCustomerList.h"
#include "documents/links/CCustHotLinks.h"
#include "documents/links/CFileHotLink.h"
#include "documents/links/LinkIds.h"
#include "documents/links/LinkServices.h"
#include "documents/office/CPropsDoc.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "documents/privileges/FieldPrivs.h"
#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CPaneBorder.h"
#include "framework/views/CScrollPane.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Icons.h"
#include "platform/resources/Resources.h"
#include "store/objects/CObjectList.h"
#include "ui/controls/DrawUtils.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/drag/CDragCats.h"
#include "ui/tables/CTable.h"
#include "util/files/FileRefs.h"

namespace link_info_pane {

// The page's size before scaling, as every page of the customer window.
constexpr long kLinksPageWidth = 290;
constexpr long kLinksPageHeight = 405;

enum : long {
  kLinksScrollItem = 1,
  kLinkedFromScrollItem = 2,
  kRightItem = 4,
  kBottomItem = 5,
  kCornerItem = 6,
};

// Seeing and changing a customer's links.
constexpr long kLinksRight = 100;

constexpr long kCmdClear = 21;
constexpr long kCmdGetInfo = 2002;

constexpr short kTableFont = 3;
constexpr short kTableTextSize = 9;
constexpr short kRowHeight = 16;
constexpr short kDescriptionWidth = 150;
constexpr short kBaselineAboveBottom = 4;
constexpr short kLinkIcon = 141;
constexpr short kLinkStrings = 2007;
constexpr short kPendingNote = 81;
constexpr short kLinkedFromDescription = 82;  // ^0 the description
constexpr short kKindCustomer = 8;
constexpr long kTableBorder = 15;
constexpr short kDragMode = 2;

constexpr OSType kFlavourFileLink = FourCC("FLnk");
constexpr OSType kFlavourCustomer = FourCC("HFcn");
constexpr OSType kFlavourAddress = FourCC("HFad");

std::string IndexedText(short list, short index) {
  std::string text;
  plat::GetIndString(text, list, index);
  return text;
}

// Without an application or a privileges document nothing is held back, and the answer is true.
bool CanSee(long id) {
  CPropsDoc* props = gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr;
  return !props || props->Privileges()->CanSee(id, false);
}

// Draws through a length-prefixed string, whose one length byte holds at most 255: a text of 300
// bytes is cut to its first 255. A width of 0 skips the cut to pixels, as the pending note needs.
void DrawAt(const std::string& text, short h, short v, short width) {
  Str255 cut;
  cut[0] = static_cast<unsigned char>(std::min<std::size_t>(text.size(), 255));
  std::copy_n(text.data(), cut[0], cut + 1);
  if (width > 0) TruncStringWidth(cut, width);
  plat::MoveTo(h, v);
  plat::DrawText(std::string_view(reinterpret_cast<const char*>(cut + 1), cut[0]));
}

// Replaces the first ^0 only, and a text without one stays as it is. The value is not searched, so
// a ^0 typed in a description is shown as typed.
void ReplaceParam(std::string* text, const std::string& value) {
  const std::size_t at = text->find("^0");
  if (at != std::string::npos) text->replace(at, 2, value);
}

}  // namespace link_info_pane

namespace lip = link_info_pane;

// ---- CLinkInfoPane

CLinkInfoPane::CLinkInfoPane(CToggleWind* window)
    : CCustPane(window, kLinkInfoItems, lip::kLinksPageWidth, lip::kLinksPageHeight) {
  auto* linksScroll = dynamic_cast<CScrollPane*>(FindMyViewByID(lip::kLinksScrollItem));
  auto* fromScroll = dynamic_cast<CScrollPane*>(FindMyViewByID(lip::kLinkedFromScrollItem));
  // Both scroll panes are required, since the tables are built inside them. The three items after
  // them are optional and are just skipped when absent.
  if (!linksScroll || !fromScroll) Failure(plat::resNotFound, 0);
  linksScroll->SetSizing(sizELASTIC, sizELASTIC);
  // The linked-from pane stays at the bottom with its height fixed, so added height goes to the
  // customer's own links.
  fromScroll->SetSizing(sizELASTIC, sizFIXEDBOTTOM);
  if (auto* pane = dynamic_cast<CPane*>(FindMyViewByID(lip::kRightItem))) pane->SetSizing(sizFIXEDRIGHT, sizFIXEDTOP);
  if (auto* pane = dynamic_cast<CPane*>(FindMyViewByID(lip::kBottomItem))) pane->SetSizing(sizFIXEDLEFT, sizFIXEDBOTTOM);
  if (auto* pane = dynamic_cast<CPane*>(FindMyViewByID(lip::kCornerItem))) pane->SetSizing(sizFIXEDRIGHT, sizFIXEDBOTTOM);

  linksTable = new CEditCustLinkTable(linksScroll, this);
  linkedFromTable = new CDisplayCustLinkTable(fromScroll, this, false);
  {
    CCustInfo* doc = GetDocument();
    // A page without a document counts as changeable, the same rule as in MayChangeLinks.
    const bool canChange = !doc || doc->CanChangeFile(lip::kLinksRight, false);
    SetFieldPrivs(linksTable, lip::CanSee(lip::kLinksRight), canChange);
    SetFieldPrivs(linkedFromTable, lip::CanSee(lip::kLinksRight), canChange);
  }
  FitToEnclosure(true, true);
  // Loads the window's present customer at once, with the same steps as DependUponCustomer, so the
  // tables are filled before any later change of customer.
  CCustomer* working = GetCustObject();
  customer = working;
  linksTable->DisplayCustomer(working);
  linkedFromTable->BuildParentList(working);
}

CLinkInfoPane::~CLinkInfoPane() = default;

void* CLinkInfoPane::GetBasedOn(short classId) {
  return classId == kClassCLinkInfoPane ? this : CCustPane::GetBasedOn(classId);
}

void CLinkInfoPane::DependUponCustomer(CCustomer* working) {
  customer = working;
  if (linksTable) linksTable->DisplayCustomer(working);
  if (linkedFromTable) linkedFromTable->BuildParentList(working);
}

// Passing null empties both tables, so no row keeps a link of the customer being let go. It also
// marks the linked-from table pending, but Dawdle does not retry while customer is null.
void CLinkInfoPane::CancelCustomerDependency() {
  customer = nullptr;
  if (linksTable) linksTable->DisplayCustomer(nullptr);
  if (linkedFromTable) linkedFromTable->BuildParentList(nullptr);
}

// Clear ends here even when no link is selected or the right is refused; it is not passed on to
// the base class.
void CLinkInfoPane::DoCommand(long command) {
  if (command == lip::kCmdClear) {
    if (linksTable) linksTable->DeleteLink();
    return;
  }
  CCustPane::DoCommand(command);
}

// Idle time retries a linked-from list that could not be built because the customer list was not
// open yet. BuildParentList drops the pending mark once it has both the document and a customer,
// so the scan does not repeat at each idle call.
void CLinkInfoPane::Dawdle(long* sleep) {
  CCustPane::Dawdle(sleep);
  if (linkedFromTable && linkedFromTable->IsPending() && gCustomerDoc && customer)
    linkedFromTable->BuildParentList(customer);
}

bool CLinkInfoPane::MayChangeLinks() {
  CCustInfo* doc = GetDocument();
  return !doc || doc->CanChangeFile(lip::kLinksRight, true);
}

bool CLinkInfoPane::DragIsValid(Point, CDragCats* drag) {
  return drag && (drag->HasClipType(lip::kFlavourFileLink) || drag->HasClipType(lip::kFlavourCustomer) ||
                  drag->HasClipType(lip::kFlavourAddress));
}

// Turns one dropped clone into a link, in steps that may each give up: read the clone, ask the
// right, resolve the file, find or open its document, then find the customer in it. It returns 0
// on every path, so the result does not tell whether a link was added.
long CLinkInfoPane::Install1Clone(unsigned short classTag, Point*, long*, CDBStream* stream) {
  if (classTag != kTagCFileHotLink && classTag != kTagCAddressHotLink) return 0;
  if (!stream || !customer || !linksTable) return 0;
  std::unique_ptr<CFileHotLink> hot;
  // The object that reads the stream has to be of the class the tag names, because each class
  // reads back its own clip data.
  if (classTag == kTagCAddressHotLink) hot = std::make_unique<CAddressHotLink>();
  else hot = std::make_unique<CFileHotLink>();
  hot->SetClipData(stream);
  // The right is asked after the clone is read, so that the drag's stream
  // stays in step whatever the answer.
  if (!MayChangeLinks()) return 0;
  FileRef file{};
  long subFileID = 0;
  hot->GetFileSpec(&file, &subFileID);
  plat::FSSpec spec{};
  if (!FileRef2FSSpec(file, &spec)) return 0;

  CLinkApplication* app = LinkApplication();
  CLinkDocument* found = app ? app->FindDoc(spec) : nullptr;
  // A nonzero sub id names one contact inside a group file, so that contact's own document is
  // preferred. If it is not open, the document found by the file alone will do, and
  // FindCustomerByRef below picks the contact out of it.
  CCustInfo* sub = subFileID != 0 ? FindSubContactDoc(spec, subFileID) : nullptr;
  bool openedHere = false;
  CLinkDocument* doc = sub ? static_cast<CLinkDocument*>(sub) : found;
  if (!doc) {
    // Only through the program's own open path, which asks the file's see
    // right as every opening does.
    hot->OpenLinkObject(false);
    // Opening may fail or be refused, so the document is looked up again instead of being taken
    // for open.
    doc = subFileID != 0 ? FindSubContactDoc(spec, subFileID) : (app ? app->FindDoc(spec) : nullptr);
    if (!doc) return 0;
    openedHere = true;
  }

  CCustomer* target = nullptr;
  // A contact's document holds its customer directly, while a list document is searched by file
  // and sub id. Any other document leaves target null, and no link is made.
  if (auto* info = dynamic_cast<CCustInfo*>(doc)) target = info->GetCustObject();
  else if (auto* list = dynamic_cast<CCustomerDoc*>(doc)) target = list->FindCustomerByRef(&file, subFileID);
  if (target) {
    auto* link = new CCustLink(target, true);
    linksTable->AddLink(link);
  }
  // Closes only a document this drop opened itself, and only if it is unchanged, so windows the
  // user already had stay open. It comes after the link is made because target was reached through
  // that document.
  if (openedHere)
    if (auto* document = dynamic_cast<CDocument*>(doc); document && !document->GetChanged()) document->Close(false);
  return 0;
}

// ---- CDisplayCustLinkTable

CDisplayCustLinkTable::CDisplayCustLinkTable(CView* scrollPane, CLinkInfoPane* owner, bool canEdit)
    : CEditCellsPane(scrollPane, owner, 10, 10, 0, 0, sizELASTIC, sizELASTIC),
      links(new CObjectList(!canEdit, true, false, false)),
      page(owner),
      editable(canEdit) {
  // The table is installed in its scroll pane before it is fitted to it, and FitColumns below
  // depends on the resulting width.
  if (auto* pane = dynamic_cast<CScrollPane*>(scrollPane)) pane->InstallPanorama(this);
  FitToEnclosure(true, true);
  SetSelectionFlags(kSelOneCell);
  SetColumnMode(true, true);
  SetPermissions(true, editable, false);
  SetDblClickCmd(lip::kCmdGetInfo);
  SetDragClipType(lip::kFlavourCustomer);
  SetDragOptions(lip::kDragMode);
  SetObjectType(lip::kKindCustomer);
  useDeleteTask = false;
  if (auto* pane = dynamic_cast<CPane*>(scrollPane)) pane->SetBorder(new CPaneBorder(lip::kTableBorder));
  SetDefaultsScale(short(GUIScaleDownSize(width)), lip::kRowHeight);
  // Column 0 shows the linked customer and column 1 the description. A table that starts with one
  // column gets 2 - 1 = 1 more, added at index 0.
  if (GetColCount() < 2) AddCol(short(2 - GetColCount()), short(GetColCount() - 1));
  FitColumns();
  if (owner)
    AddEditButtons(owner, short(kEditButtonsAutoPlace | kEditButtonInfo | (editable ? kEditButtonDelete : 0)));
  SetObjectList(links);
}

CDisplayCustLinkTable::~CDisplayCustLinkTable() {
  // The table lets go of the list before its items and the list itself go. The display table's
  // links were made by BuildParentList and are destroyed with it; the editable table's links
  // belong to the customer's list, so they are only taken out.
  SetObjectList(nullptr);
  if (!editable) links->DisposeItems();
  else links->DeleteItems();
  delete links;
}

// Works in unscaled sizes, since SetColWidthScale is given widths before scaling. An unscaled
// width of 280 gives 130 for the customer and 150 for the description; a width of 100 would give
// -50, so the first column is held at 1.
void CDisplayCustLinkTable::FitColumns() {
  const short whole = short(GUIScaleDownSize(width));
  if (GetColCount() >= 2) {
    SetColWidthScale(1, lip::kDescriptionWidth);
    SetColWidthScale(0, short(std::max<long>(whole - lip::kDescriptionWidth, 1)));
  } else if (GetColCount() == 1) {
    SetColWidthScale(0, whole);
  }
}

void CDisplayCustLinkTable::ChangeSize(Rect* delta, bool redraw) {
  CEditCellsPane::ChangeSize(delta, redraw);
  FitColumns();
}

void CDisplayCustLinkTable::Draw(Rect* area) {
  // A pending table draws a note in place of its rows, because an empty table would look as if
  // nobody linked to this customer.
  if (!pending) {
    CEditCellsPane::Draw(area);
    return;
  }
  plat::TextFont(lip::kTableFont);
  plat::TextSize(short(GUIScaleSize(lip::kTableTextSize)));
  plat::TextFace(plat::Style(plat::italic));
  lip::DrawAt(lip::IndexedText(lip::kLinkStrings, lip::kPendingNote), short(GUIScaleSize(2)), short(GUIScaleSize(lip::kRowHeight - 3)), 0);
  // The face goes back to plain so that later drawing in this port does not come out in italics.
  plat::TextFace(plat::Style(0));
}

void CDisplayCustLinkTable::DrawCell(TableCell cell, Rect* r) {
  CCustLink* link = GetLink(cell.v);
  if (!link) return;
  plat::TextFont(lip::kTableFont);
  plat::TextSize(short(GUIScaleSize(lip::kTableTextSize)));
  plat::TextFace(plat::Style(0));
  // Measured from the row's bottom and scaled, so icon and description cells of a row share one
  // baseline at any scale.
  const short baseline = short(r->bottom - GUIScaleSize(lip::kBaselineAboveBottom));
  if (cell.h == 0) {
    Rect icon;
    SetIconRect(&icon, short(r->left + 1), short(r->top + 1), false);
    plat::PlotIconID(&icon, 0, 0, lip::kLinkIcon);
    const short h = short(icon.right + GUIScaleSize(2));
    lip::DrawAt(StdString(link->GetLastContactDisplay()), h, baseline, short(r->right - h));
    return;
  }
  std::string text = StdString(link->GetName());
  // In the linked-from table the description was written from the other customer's side, so it is
  // set into a phrase at ^0 rather than shown bare.
  if (!editable) {
    std::string framed = lip::IndexedText(lip::kLinkStrings, lip::kLinkedFromDescription);
    lip::ReplaceParam(&framed, text);
    text = framed;
  }
  const short h = short(r->left + GUIScaleSize(2));
  lip::DrawAt(text, h, baseline, short(r->right - h));
}

// Table rows count from 0 and list items from 1, so row 0 is item 1. With three links, rows 0 to 2
// are valid and anything else gives null, which callers check for.
CCustLink* CDisplayCustLinkTable::GetLink(long row) {
  if (row < 0 || row >= links->GetNumItems()) return nullptr;
  return dynamic_cast<CCustLink*>(links->NthItem(row + 1));
}

// Opens the linked customer, or finds it already open. It is true only if there is a document in
// the end; a double click arrives here too, through the command set in the constructor.
bool CDisplayCustLinkTable::DoObjectGetInfo(CDBObject* obj) {
  auto* link = dynamic_cast<CCustLink*>(obj);
  if (!link) return false;
  plat::FSSpec spec{};
  long subFileID = 0;
  if (!link->GetFileSpec(&spec, &subFileID)) return false;
  return FindOrOpenSubContactDoc(spec, subFileID) != nullptr;
}

// Writes a hot link to the row's customer, not the link record itself. A nonzero sub id marks the
// target as a contact in a group file, otherwise it is a plain customer file.
void CDisplayCustLinkTable::Get1Clone(long index, Point, CDBStream* stream) {
  CCustLink* link = GetLink(index);
  if (!link || !stream) return;
  FileRef file{};
  long subFileID = 0;
  link->GetFileSpec(&file, &subFileID);
  CFileHotLink hot;
  hot.SetFileSpec(&file, subFileID);
  hot.SetFileType(subFileID != 0 ? kFileTypeContactGroup : kCustFileType, nullptr);
  hot.SetHotLinkName(link->GetLastContactDisplay(), false);
  hot.GetClipData(stream);
}

// Nothing is edited in the linked-from table; CEditCustLinkTable overrides this and CanEditCell
// for its description column.
void CDisplayCustLinkTable::MakeEditDude(TableCell, long, long, long, long) {}

bool CDisplayCustLinkTable::CanEditCell(TableCell) { return false; }

bool CDisplayCustLinkTable::CanSelectCell(TableCell) { return true; }

// Rebuilds the list of customers that link to target by asking every customer in the shared list.
// Null for target empties the table and leaves it pending.
void CDisplayCustLinkTable::BuildParentList(CCustomer* target) {
  // Taken off the table first, so no row refers to a link while it is destroyed. Both ways out put
  // the list back.
  SetObjectList(nullptr);
  links->DisposeItems();
  if (!gCustomerDoc || !target) {
    pending = true;
    SetObjectList(links);
    Refresh();
    return;
  }
  pending = false;
  // The scan visits the whole customer list, which can take a while.
  plat::SetCursorID(plat::kWatchCursor);
  FileRef file{};
  long subFileID = 0;
  target->GetFileSpec(&file, &subFileID);
  if (CCustomerList* listed = gCustomerDoc->GetCustList()) {
    for (long i = 1; i <= listed->GetNumItems(); ++i) {
      auto* other = dynamic_cast<CCustomer*>(listed->NthItem(i));
      CString description;
      // HasChildLink also fills in the description the other customer gave its link, which becomes
      // the name of the row's link.
      if (!other || !other->HasChildLink(&file, subFileID, description)) continue;
      // A temporary link that stands for the other customer. It is in this table's list alone, and
      // lives until the next rebuild or the table's end.
      auto* link = new CCustLink(other, false);
      link->SetName(description);
      links->Append(link);
    }
  }
  SetObjectList(links);
  Refresh();
}

// ---- CEditCustLinkTable

CEditCustLinkTable::CEditCustLinkTable(CView* scrollPane, CLinkInfoPane* owner)
    : CDisplayCustLinkTable(scrollPane, owner, true) {}

CEditCustLinkTable::~CEditCustLinkTable() = default;

// Shows the customer's own link objects, not copies, so an edit in a row changes the customer's
// link directly. Null empties the table.
void CEditCustLinkTable::DisplayCustomer(CCustomer* customer) {
  shown = customer;
  SetObjectList(nullptr);
  // The items are only taken out, not destroyed, because they still belong to the customer's list.
  links->DeleteItems();
  if (customer)
    if (CObjectList* own = customer->GetChildLinkList())
      for (long i = 1; i <= own->GetNumItems(); ++i) {
        auto* link = dynamic_cast<CCustLink*>(own->NthItem(i));
        // A stored link that was cleared stays in the customer's list with the deleted mark, so it
        // must be skipped here or it would show up again.
        if (!link || link->GetResState(kResStateDeleted)) continue;
        link->UpdateDisplayFromCustomer();
        links->Append(link);
      }
  SetObjectList(links);
  Refresh();
}

// Puts the same object in the table's list and the customer's. With the first alone the row would
// vanish at the next DisplayCustomer. The right is not asked here; Install1Clone has done so.
void CEditCustLinkTable::AddLink(CCustLink* link) {
  if (!link) return;
  links->Append(link);
  if (shown)
    if (CObjectList* own = shown->GetChildLinkList()) own->Append(link);
  SetChanged(true);
  Refresh();
}

// Removes a link from view, then from the customer. It returns false, with nothing changed, for a
// link that is not in this table or when the right is refused.
bool CEditCustLinkTable::DoObjectClear(CDBObject* obj) {
  auto* link = dynamic_cast<CCustLink*>(obj);
  if (!link || !links->Contains(link)) return false;
  if (page && !page->MayChangeLinks()) return false;
  links->Remove(link);
  // A link with id 0 has never been stored, for instance one dropped a moment ago, so it leaves
  // the customer's list and is deleted at once. It has to be out of both lists first, or they
  // would hold a dead pointer. A stored link is only marked, and its object stays in the
  // customer's list.
  if (link->GetResID() == 0) {
    if (shown)
      if (CObjectList* own = shown->GetChildLinkList()) own->Remove(link);
    delete link;
  } else {
    link->SetResState(kResStateDeleted, true);
  }
  SetChanged(true);
  Refresh();
  return true;
}

// Takes the first selected row only, which is enough because the table selects one cell at a time.
bool CEditCustLinkTable::DeleteLink() {
  TableCell cell{};
  if (!FirstSelected(&cell)) return false;
  CCustLink* link = GetLink(cell.v);
  return link && DoObjectClear(link);
}

bool CEditCustLinkTable::CanEditCell(TableCell cell) { return cell.h == 1; }

bool CEditCustLinkTable::CanDelete(long) { return true; }

// Only the description can be edited; the customer column and rows without a link get no field.
void CEditCustLinkTable::MakeEditDude(TableCell cell, long width, long height, long h, long v) {
  if (cell.h != 1) return;
  CCustLink* link = GetLink(cell.v);
  if (!link) return;
  auto* field = new CCustLinkEditField(this, link, width, height, h - 1, v + 2);
  const std::string description = StdString(link->GetName());
  // Starts the field with the present description, so that CollectData can tell an untouched field
  // from a changed one.
  field->SetTextPtr(description.data(), long(description.size()));
  editDude = field;
}

// ---- CCustLinkEditField

CCustLinkEditField::CCustLinkEditField(CEditCustLinkTable* owner, CCustLink* edited, long width, long height, long h,
                                       long v)
    : CCellEditText(owner, width, height, h, v), table(owner), link(edited) {}

CCustLinkEditField::~CCustLinkEditField() = default;

// Stores the typed description in the link. Every path returns true, also when there is no link or
// the right is refused.
bool CCustLinkEditField::CollectData() {
  if (!link) return true;
  const std::string typed = StdString(GetFieldCString(this, short(GetID())));
  // Compared before the right is asked, so leaving the field without typing neither raises that
  // question nor marks the link as changed.
  if (StdString(link->GetName()) == typed) return true;
  // A refused right leaves the description as it was.
  if (auto* page = dynamic_cast<CLinkInfoPane*>(table->GetSupervisor()); page && !page->MayChangeLinks())
    return true;
  link->SetName(CString(typed.c_str(), long(typed.size())));
  link->SetResState(kResStateChanged, true);
  // The row is redrawn from the link, which now holds the new name.
  table->RefreshObjectRow(link);
  return true;
}
