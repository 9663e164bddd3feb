/*
 * Keeps a list of customers, shows it in a window through a table, and stores the column, sort,
 * import and export settings that go with it. The document's own list is the complete one, while
 * the table may display a separate list, so adding, removing and replacing go to both. BuildWindow
 * loads the settings before it creates the table, which needs them, and StorePrefs copies the
 * table's live columns and sorting back before writing. The table exists only if a maker was
 * registered by then, so the list must also work without one. Drops on a row are passed to the
 * document of the customer in that row, and scripts address customers by their position in the
 * complete list.
 */
#include "contacts/records/CCustomerDoc.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/CKeelixApp.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CustListTable.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/PropsIds.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/app/WindowLayer.h"
#include "framework/core/GUIScale.h"
#include "framework/menus/CBartenderQ.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/CWindow.h"
#include "platform/appleevents/AEObjects.h"
#include "platform/resources/Resources.h"
#include "todo/records/CTodoDoc.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/drag/CDragCats.h"
#include "ui/menus/LabelMenus.h"
#include "util/files/FileRefs.h"

CCustomerDoc* gCustomerDoc = nullptr;

namespace {
CCustListTableMaker* gCustListTableMaker = nullptr;  // not owned
}  // namespace

// Only the pointer is kept, so the maker has to outlive every BuildWindow that uses it. It must be
// set before the window is built; setting it later gives an existing window no table.
void SetCustListTableMaker(CCustListTableMaker* maker) { gCustListTableMaker = maker; }
CCustListTableMaker* GetCustListTableMaker() { return gCustListTableMaker; }

// DragIsValid looks for any one of these, so their order doesn't affect the result. The count is
// part of the type: a thirteenth code won't compile until 12 is raised.
const OSType kCustListDropFlavours[12] = {FourCC("HotM"), FourCC("HotC"), FourCC("FLnk"), FourCC("HotE"),
                                          FourCC("ExtF"), FourCC("HotQ"), FourCC("HotI"), FourCC("HSQu"),
                                          FourCC("PceO"), FourCC("QEyO"), FourCC("CatO"), FourCC("TdoO")};

namespace customer_doc {

// The document's file keeps the customers at list depth.
constexpr long kListDataDepth = 1;
constexpr short kCustListPrefContext = 3;
// The window: its content area, the band above the table and the narrowest
// it may become (unscaled).
constexpr Rect kCustListBounds{40, 40, 229, 456};
constexpr short kCustListBand = 39;
constexpr short kCustListMinWidth = 300;
// Stream versions of the stored settings that changed their layout.
constexpr long kFirstPropImportVersion = 55;
// Inclusive: settings of version 29 get their columns shifted, those of version 30 do not.
constexpr long kLastShiftedColumnsVersion = 29;
// The contacts privilege asked before the window is built.
constexpr long kPrivContacts = 100;
// The state older files lack for the name field of a contact import.
constexpr unsigned char kNameFieldState = 1;
// The script name of the contact list.
constexpr short kContactListNameIndex = 1;

// Null while there is no application object, so callers test the result before using it.
CPropsDoc* ListDocProps() { return gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr; }

}  // namespace customer_doc

using namespace customer_doc;

CCustomerDoc::CCustomerDoc(unsigned char printable, short titleIndex, OSType aFileType)
    : CSubMultiFile(printable, titleIndex, aFileType, 0) {
  SetDocDataDepth(kListDataDepth);
  SetAskToSave(false);
  SetPrefContext(kCustListPrefContext);
  SetTrailerPrefs(true);
  ResetPrefs();
}

// The global is cleared first, so nothing can reach a half-destroyed document through it. The
// references to table, pane and window are dropped before the window is disposed of, and release()
// then gives up ownership of the customers to the deferred disposal.
CCustomerDoc::~CCustomerDoc() {
  if (gCustomerDoc == this) gCustomerDoc = nullptr;
  // The table listens to the customer list: it goes with the window before
  // the list is handed on.
  if (CWindow* w = GetWindow()) {
    table = nullptr;
    SetMainPane(nullptr);
    SetWindow(nullptr);
    TheWindowLayer().DisposeWindow(w);
  }
  table = nullptr;
  DisposeCustomerListLater(customers.release());
}

void* CCustomerDoc::GetBasedOn(short classId) {
  return classId == kClassCCustomerDoc ? this : CSubMultiFile::GetBasedOn(classId);
}

// Gives every stored setting a defined value. The constructor relies on this for a document that
// never loads any, and LoadPrefs for getting rid of a partly read set.
void CCustomerDoc::ResetPrefs() {
  // Rows match colDefs by index. kCustListColumns also fixes how many definitions StorePrefs
  // writes and LoadPrefs reads, so changing it changes the stored layout.
  const long widths[kCustListColumns][2] = {{1, 150}, {3, 150}, {4, 150}, {5, 150}, {6, 150},
                                            {7, 150}, {8, 150}, {8, 0},   {8, 0},   {8, 0}};
  for (int i = 0; i < kCustListColumns; ++i) colDefs[i] = PopTableColDef{plat::SInt32(widths[i][0]), plat::SInt32(widths[i][1])};
  sortColumn = -1;
  sortFlag = 1;
  // Tab-delimited, ¬ for a line break inside a field, column n feeding
  // field n, with the field states a new import starts from.
  contactImport = ImportSequence{};
  contactImport.delimiter = 9;
  contactImport.lineBreakChar = 172;
  for (int n = 1; n <= kSequenceFields; ++n) {
    contactImport.sourceColumn[n - 1] = static_cast<unsigned char>(n);
    // Of the first 21 fields, 1, 3, 4, 9, 10, 12 to 19 and 21 end up with state 1; the seven
    // listed below and every field from 22 on get 2.
    unsigned char state = n <= 21 ? 1 : 2;
    if (n == 2 || n == 5 || n == 6 || n == 7 || n == 8 || n == 11 || n == 20) state = 2;
    contactImport.fieldState[n - 1] = state;
  }
  contactImport.dropQuotes = 0;
  // Property imports read the same kind of file as contact imports.
  propImport = ImportSequence{};
  propImport.delimiter = contactImport.delimiter;
  propImport.lineBreakChar = contactImport.lineBreakChar;
  for (int n = 1; n <= kSequenceFields; ++n) {
    // Sources start just past the contact import's range: field 1 takes column kSequenceFields +
    // 1. The cast keeps one byte, so twice kSequenceFields must not exceed 255.
    propImport.sourceColumn[n - 1] = static_cast<unsigned char>(kSequenceFields + n);
    propImport.fieldState[n - 1] = 2;
  }
  MakeDefExportSeq(&exportSeq);
}

// The caller's array needs room for kCustListColumns entries. It receives the document's stored
// copy, which follows changes made in the table only when StorePrefs runs.
void CCustomerDoc::GetColDefs(PopTableColDef* defs) const { std::copy(colDefs, colDefs + kCustListColumns, defs); }

// The sequence is copied whole, so the caller keeps its own; seq must not be null.
void CCustomerDoc::SetImportFormat(const ImportSequence* seq) {
  contactImport = *seq;
  SetChanged(true);
}

void CCustomerDoc::SetPropImportFormat(const ImportSequence* seq) {
  propImport = *seq;
  SetChanged(true);
}

// ---- The customers

CObjectList* CCustomerDoc::GetDisplayList() {
  // Failure has to leave by an exception here, since the next line uses the table.
  if (!table) Failure(kErrNoCustomerTable, kErrNoCustomerTable);
  return table->GetDisplayList();
}

bool CCustomerDoc::HasCustomer(CCustomer* customer) { return customers->Contains(customer); }

// Returns the first match or null. The sub-file ID is compared first, so the file reference is
// fetched only for entries that can still match; customers sharing one file are told apart by that
// ID.
CCustomer* CCustomerDoc::FindCustomerByRef(const FileRef* ref, long subFileID) {
  for (long i = 1; i <= customers->GetNumItems(); ++i) {
    auto* c = static_cast<CCustomer*>(customers->NthItem(i));
    if (c->GetSubFileIndexID() != subFileID) continue;
    FileRef own{};
    long sub = 0;
    c->GetFileSpec(&own, &sub);
    if (EqualFileRef(own, *ref)) return c;
  }
  return nullptr;
}

// A null code is treated as an empty one and so finds the first customer whose code is empty.
CCustomer* CCustomerDoc::FindCustByCode(const char* code) {
  for (long i = 1; i <= customers->GetNumItems(); ++i) {
    auto* c = static_cast<CCustomer*>(customers->NthItem(i));
    if (std::strcmp(c->GetCode(), code ? code : "") == 0) return c;
  }
  return nullptr;
}

// A null argument is not compared, so passing only a name ignores the contacts. With both null the
// first customer in the list is returned.
CCustomer* CCustomerDoc::FindCustByNames(const char* name, const char* contact) {
  for (long i = 1; i <= customers->GetNumItems(); ++i) {
    auto* c = static_cast<CCustomer*>(customers->NthItem(i));
    if (name && std::strcmp(c->GetName(), name) != 0) continue;
    if (contact && c->GetAddrIndexByWholeContact(contact) <= 0) continue;
    return c;
  }
  return nullptr;
}

// Does not look for an existing entry with the same file; CheckToReplaceCust does that before it
// calls this.
void CCustomerDoc::AddCustomer(CCustomer* customer) {
  customers->Append(customer);
  if (table) table->AddCustomer(customer);
  SetChangedCustomer(true);
}

// Takes the customer out of both lists without deleting it, which lets RemoveCustomer go on using
// the object.
void CCustomerDoc::RemoveCustomerCore(CCustomer* customer) {
  customers->Remove(customer);
  if (table) table->RemoveCustomer(customer);
  SetChangedCustomer(true);
}

void CCustomerDoc::RemoveCustomer(CCustomer* customer) {
  RemoveCustomerCore(customer);
  // The flag is consulted only for a customer held at list-entry depth. At any other depth to-dos
  // are assumed possible, and the removal by file reference is run regardless.
  bool mayHaveTodos = customer->GetDataDepth() != kCustDepthListEntry;
  if (!mayHaveTodos) {
    CCustHandle* entry = customer->GetListData();
    mayHaveTodos = entry->HasData() && entry->GetFlag(kEntryHasAutoTodos);
  }
  if (mayHaveTodos && gTodoDoc) {
    FileRef ref{};
    long sub = 0;
    customer->GetFileSpec(&ref, &sub);
    gTodoDoc->RemoveCustTodos(&ref, sub, true);
  }
}

// Position counts from 1, whereas Offset counts from 0 and is negative when the item is absent,
// hence the + 1 below. If the table shows the document's own list, the first call has already made
// the change and the second step is skipped.
void CCustomerDoc::SetCustAtPos(CCustomer* customer, long position, CCustomer* old) {
  customers->SetArrayItem(customer, position);
  if (!table) return;
  CObjectList* shown = table->GetDisplayList();
  if (!shown || shown == customers.get()) return;
  const long at = shown->Offset(old);
  if (at >= 0) shown->SetArrayItem(customer, at + 1);
}

// Makes this object the listed one for its file. Without a file name it does nothing; an unlisted
// file is added; a different object for the same file is replaced in place, so an entry at offset
// 4 is overwritten as position 5. The old object is deleted only after it has left the lists and
// only if CustUsed denies further use.
void CCustomerDoc::CheckToReplaceCust(CCustomer* customer) {
  FileRef ref{};
  long sub = 0;
  customer->GetFileSpec(&ref, &sub);
  if (ref.name[0] == 0) return;
  CCustomer* listed = FindCustomerByRef(&ref, sub);
  if (listed == customer) return;
  if (!listed) {
    AddCustomer(customer);
    return;
  }
  SetCustAtPos(customer, customers->Offset(listed) + 1, listed);
  if (!customers->CustUsed(listed)) delete listed;
}

// ---- Stored settings

void CCustomerDoc::StorePrefs(CDBStream* stream) {
  // Without a window and table, the values last loaded or reset are written unchanged.
  if (GetWindow() && table) {
    table->GetColDefs(kCustListColumns, colDefs);
    table->GetSaveSortColumn(&sortColumn, &sortFlag);
  }
  // The order of these calls is the stored layout. LoadPrefs must read in the same order, with the
  // property import before the contact import.
  CSubMultiFile::StorePrefs(stream);
  stream->StoreColDefs(colDefs, kCustListColumns);
  stream->StoreShort(sortColumn);
  stream->StoreChar(sortFlag);
  stream->StoreImportSequence(&propImport);
  stream->StoreImportSequence(&contactImport);
  stream->StoreExportSequence(&exportSeq);
}

void CCustomerDoc::LoadPrefs(CDBStream* stream) {
  try {
    CSubMultiFile::LoadPrefs(stream);
    stream->LoadColDefs(colDefs, kCustListColumns);
    stream->LoadShort(&sortColumn);
    stream->LoadChar(&sortFlag);
    const long version = stream->GetVersionNum();
    // Older streams hold no property import, so propImport keeps its earlier value and the next
    // read is already the contact import.
    if (version >= kFirstPropImportVersion) stream->LoadImportSequence(&propImport);
    stream->LoadImportSequence(&contactImport);
    stream->LoadExportSequence(&exportSeq);
    if (version < kFirstPropImportVersion) contactImport.fieldState[0] = kNameFieldState;
    // Those versions had no column 3 yet: their later columns move up.
    if (version <= kLastShiftedColumnsVersion)
      for (unsigned char& column : contactImport.sourceColumn)
        if (column > 2 && column < 255) ++column;
  } catch (const CException&) {
    // A failure midway would leave old and new settings mixed, so all go back to the defaults
    // before the caller sees the exception.
    ResetPrefs();
    throw;
  }
}

// ---- The window

void CCustomerDoc::BuildWindow(CDBStream* stream) {
  // Asked before anything is created, so a refusal leaves no window behind.
  if (CPropsDoc* props = ListDocProps())
    if (!props->Privileges()->CanSee(kPrivContacts, true)) Failure(kFailCancelled, 0);
  Rect bounds = kCustListBounds;
  auto* w = new CWindow(&bounds, false, kProcZoomDocument, false, true, this);
  SetWindow(w);
  w->SetID(-windowIDOffset);
  Rect limits = w->GetSizeRect();
  // The left field of a size rectangle holds the minimum width, not a coordinate.
  limits.left = Scaled(kCustListMinWidth);
  w->SetSizeRect(&limits);
  SetWindName();
  // Settings in another version's layout mark the list as changed, although no customer was
  // edited.
  if (stream && stream->GetVersionNum() != kCustListPrefsVersion) SetChangedCustomer(true);
  if (stream && gCustomerDoc == this)
    StartLoad(stream);
  else
    LoadResPrefs();
  Rect content;
  w->GetBounds(&content);
  // The scroll pane is given unscaled sizes, so the window's real bounds are scaled down first. A
  // content height of 189 leaves 189 - 39 = 150 for the pane, below the band.
  const long width = GUIScaleDownSize(content.right - content.left);
  const long height = GUIScaleDownSize(content.bottom - content.top);
  auto* scroll = new CScrollPane(w, this, width, height - kCustListBand, 0, kCustListBand, sizELASTIC, sizELASTIC,
                                 true, true, true);
  if (CCustListTableMaker* maker = GetCustListTableMaker()) {
    table = maker->MakeCustListTable(w, scroll, this);
    // Uses the colDefs that the load above has just filled in, so the load cannot be moved below
    // this point.
    table->DefineColumns(kCustListColumns, colDefs);
    SetMainPane(table->GetPane());
    SetGopher(table->GetPane());
  }
}

void CCustomerDoc::UpdateMenus() {
  CSubMultiFile::UpdateMenus();
  if (!gBartender) return;
  gBartender->EnableCmd(kCmdCustListFind);
  gBartender->EnableCmd(kCmdCustListNew);
  if (auto* named = dynamic_cast<CBartenderQ*>(gBartender)) named->SetEditObjectType(8, 1, false);
  if (table) {
    CObjectList* shown = table->GetDisplayList();
    if (shown && !shown->IsEmpty()) gBartender->EnableCmd(kCmdCustListSelectAll);
    const std::vector<CCustomer*> selected = table->GetSelectedCustomers();
    if (!selected.empty()) {
      CPropsDoc* props = ListDocProps();
      if (props && props->IsMasterUser()) gBartender->EnableCmd(kCmdCustListMasterOnly);
      gBartender->EnableCmd(kCmdCustListSelected2);
      gBartender->EnableCmd(kCmdCustListSelected1);
      EnableLabelMenu(kLabelMenuID);
      // Ends as the label common to the whole selection, or -1 if they differ: labels 2, 2 and 5
      // give -1.
      short shared = selected.front()->GetLabel();
      for (CCustomer* c : selected)
        if (c->GetLabel() != shared) shared = -1;
      CheckLabelMenu(shared, kLabelMenuID);
    }
  }
  // Comes after the inherited UpdateMenus so that these two commands stay off even if it enabled
  // them.
  gBartender->DisableCmd(kCmdSave);
  gBartender->DisableCmd(kCmdSaveAsList);
  if (auto* named = dynamic_cast<CBartenderQ*>(gBartender))
    named->SetCmdText(kCmdCustListMerge, plat::IndString(2030, 33));
  // The delimited-text export (2052, 2600), the merge menu and the
  // translators are enabled by the services that run them, once they are
  // there: this document enables nothing that would do nothing.
}

// ---- Drops

bool CCustomerDoc::DragIsValid(Point where, CDragCats* task) {
  if (!table) return false;
  for (OSType flavour : kCustListDropFlavours)
    if (task->HasClipType(flavour)) return table->DragIsValid(where, task);
  return false;
}

void CCustomerDoc::DragNotValid(CDragCats* task) {
  if (table) table->DragNotValid(task);
}

// Installs into the document of the customer under the drop, not into this list. The row comes
// from the table's drop row or, failing that, from the point. Rows count from 1 in the displayed
// list, so with 5 customers shown, row 6 fails as a cancel.
CDBObject* CCustomerDoc::Install1Clone(unsigned short tag, Point* where, long* context, CDBStream* stream) {
  if (!table) Failure(kFailCancelled, 0);
  long row = table->GetDropRow();
  if (row <= 0 && where) row = table->RowAtPoint(*where);
  CObjectList* shown = table->GetDisplayList();
  if (row <= 0 || !shown || row > shown->GetNumItems()) Failure(kFailCancelled, 0);
  auto* customer = static_cast<CCustomer*>(shown->NthItem(row));
  CBaseDoc* doc = customer->OpenInfoDoc(this, true);
  if (!doc) Failure(kFailCancelled, 0);
  return doc->Install1Clone(tag, where, context, stream);
}

// The drop row is cleared on success and on failure alike; otherwise a later Install1Clone would
// prefer the stale row to its own point.
void CCustomerDoc::InstallClones(CDBStream* cloneData, Point where, long context) {
  try {
    CSubMultiFile::InstallClones(cloneData, where, context);
  } catch (const CException&) {
    if (table) table->ClearDropRow();
    throw;
  }
  if (table) table->ClearDropRow();
}

// ---- Scripts

long CCustomerDoc::CountObjects(DescType desiredClass) {
  if (desiredClass == kClassCustomer) return customers->GetNumItems();
  return CSubMultiFile::CountObjects(desiredClass);
}

void CCustomerDoc::GetElementByIndex(DescType desiredClass, long index, AEDesc* token) {
  if (desiredClass != kClassCustomer) return CSubMultiFile::GetElementByIndex(desiredClass, index, token);
  // Indexes run from 1 to the count, so an empty list accepts none.
  AERangeFail(index, 1, CountObjects(desiredClass));
  auto* customer = static_cast<CCustomer*>(customers->NthItem(index));
  // An open customer's working copy is the one scripts change.
  if (auto* info = dynamic_cast<CCustInfo*>(customer->GetInfoDoc()))
    if (CCustomer* working = info->GetCustObject()) customer = working;
  customer->MakeToken(token);
}

void CCustomerDoc::MakeSelfDescriptor(DescType* keyForm, AEDesc* keyData) {
  // Only the document held in gCustomerDoc is identified by the fixed list name; another instance
  // uses the inherited descriptor.
  if (gCustomerDoc != this) return CSubMultiFile::MakeSelfDescriptor(keyForm, keyData);
  *keyForm = plat::formName;
  const std::string name = plat::IndString(kRecordWindowNameList, kContactListNameIndex);
  CreateDesc(plat::typeChar, name.data(), long(name.size()), keyData);
}
