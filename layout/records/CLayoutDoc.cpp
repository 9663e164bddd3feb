/*
 * Keeps a layout document's block list and its stored print record in step with the live printer.
 * The record goes round in a circle: LoadDB reads it, RenewPrinter gives a copy to a new printer,
 * and MakeMacTPrintCopy takes the printer's current record back before StoreDB writes it. While
 * recordUnreadable is set, StoreDB leaves out that last copy, because the printer then runs on a
 * default page. The editor behind the main pane supplies page attributes for a store and builds
 * dropped blocks; without one, the store skips that step and a drop gets null.
 */
#include "layout/records/CLayoutDoc.h"

#include <string>

#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/core/PStrings.h"
#include "framework/documents/CPrinter.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CPane.h"
#include "layout/records/CLayoutBlock.h"
#include "layout/records/CQuoteBlock.h"
#include "layout/records/CUserBlock.h"
#include "layout/records/LayoutEditing.h"
#include "platform/draw/Fonts.h"
#include "platform/memory/Memory.h"
#include "platform/print/Printing.h"
#include "platform/resources/Resources.h"
#include "store/objects/CObjectList.h"
#include "store/objects/ListFactories.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/drag/CDragCats.h"
#include "ui/menus/FormatMenus.h"
#include "util/text/ErrorText.h"

namespace {

// Where the factory places blocks before they read their place.
constexpr short kUserBlockH = 30;
constexpr short kUserBlockV = 20;
constexpr short kTableH = 5;
constexpr short kTableV = 50;

// The family of new blocks: the classic sans serif where the system has
// it, else the application font.
constexpr short kPreferredLayoutFont = 21;
constexpr short kFallbackLayoutFont = 3;

// Null both without layout services and without a pane, so callers need to test only the result.
CLayoutEditorAccess* EditorOf(CPane* mainPane) {
  CLayoutServices* services = LayoutServices();
  return services && mainPane ? services->EditorOf(mainPane) : nullptr;
}

}  // namespace

CDBObject* CLayoutDoc_itsLayout(unsigned short tag, long) {
  switch (tag) {
    case kTagUserBlock: return new CUserBlock(kUserBlockH, kUserBlockV);
    case kTagQuoteBlock: return new CQuoteBlock(kTableH, kTableV);
    default: return nullptr;
  }
}

void RegisterLayoutRecords() {
  RegisterListFactory("CLayoutDoc_itsLayout", CLayoutDoc_itsLayout);
  RegisterListFactory("CQuoteBlock_fieldNames", CQuoteBlock_fieldNames);
}

CLayoutDoc::CLayoutDoc(short titleIndex, unsigned long fileType)
    : CMultiUserDoc(true, titleIndex, fileType),
      layout(std::make_unique<CObjectList>(true, false, false, false)) {
  // An empty family name counts as a missing font, and family 3 is taken instead of 21. The choice
  // is global: a table block also falls back on it when it loads a font name the system does not
  // know.
  gDefLayoutFont = plat::FontFamilyName(kPreferredLayoutFont).empty() ? kFallbackLayoutFont : kPreferredLayoutFont;
  layout->SetMasterProc(CLayoutDoc_itsLayout);
}

CLayoutDoc::~CLayoutDoc() {
  layout.reset();
  plat::DisposeHandle(printRecord);
}

void* CLayoutDoc::GetBasedOn(short classId) {
  if (classId == kClassCLayoutDoc) return this;
  return CMultiUserDoc::GetBasedOn(classId);
}

CObjectList* CLayoutDoc::GetLayout() { return layout.get(); }

Handle CLayoutDoc::GetMacTPrint() { return printRecord; }

void CLayoutDoc::MakeMacTPrintCopy() {
  // A printer that could open no session answers no record; the layout
  // keeps the page it was designed for rather than lose it.
  if (!printer) return;
  Handle current = printer->GetOldPrintRecord();
  if (!current) return;
  // The copy is made and checked before the old record goes, so a failed copy leaves printRecord
  // as it was.
  Handle copy = plat::HandToHand(current);
  FailNIL(copy);
  plat::DisposeHandle(printRecord);
  printRecord = copy;
}

CPrinter* CLayoutDoc::NewPrinter(Handle record) { return new CPrinter(this, record); }

void CLayoutDoc::RenewPrinter() {
  // NewPrinter takes over the handle it is given, so it gets a copy and printRecord stays the
  // document's own.
  Handle copy = nullptr;
  if (printRecord) {
    copy = plat::HandToHand(printRecord);
    FailNIL(copy);
  }
  delete printer;
  // Cleared before NewPrinter runs, since that can throw and the member would then still point at
  // the deleted printer.
  printer = nullptr;
  recordUnreadable = false;
  try {
    printer = NewPrinter(copy);
  } catch (const CException& e) {
    // A page the platform cannot read (another program's record, or one
    // damaged inside) still opens the layout: it prints on the default
    // page and keeps its bytes until the user sets a page up.
    if (!printRecord || (e.Code() != plat::paramErr && e.Code() != plat::kPMInvalidPageFormat)) throw;
    printer = NewPrinter(nullptr);
    recordUnreadable = true;
  }
}

void CLayoutDoc::MakePrinter() {
  RenewPrinter();
  // Only a document without a record adopts the new printer's page. A stored record, readable or
  // not, is left alone here.
  if (!printRecord) MakeMacTPrintCopy();
}

Handle CLayoutDoc::NeedPrinter() {
  MakePrinter();
  if (Handle record = printer->GetOldPrintRecord()) return record;
  // Read before OpenPrintMgr is tried, so that the message tells of the missing record and not of
  // the attempt below.
  const OSStatus error = printer->GetPrintError();
  std::string message;
  // This tells two failures apart: if a session opens, the record itself was the trouble and the
  // error code goes into the text; if not, no session could be had.
  if (printer->OpenPrintMgr(false)) {
    plat::GetIndString(message, kGeneralAlertsList, kPrintRecordErrorMessage);
    FillStringWithError(&message, short(error), 0);
  } else {
    plat::GetIndString(message, kGeneralAlertsList, kNoPrintSessionMessage);
  }
  printer->ClosePrintMgr();
  Str255 text;
  TCLctopstrcpy(text, message.c_str());
  AlertDialog(text);
  Failure(kFailCancelled, 0);
}

// The blocks take up the editor's state before the list is written, and the record follows the
// list because LoadDB reads them in that order.
void CLayoutDoc::StoreDB(CDBStream* stream) {
  if (CLayoutEditorAccess* editor = EditorOf(mainPane))
    layout->DoForEach1(CLayout_CollectData, editor->GetPageAttr());
  if (!recordUnreadable) MakeMacTPrintCopy();
  layout->StoreDB(stream);
  stream->StoreHandle(printRecord);
}

void CLayoutDoc::LoadDB(CDBStream* stream) {
  layout->LoadDB(stream);
  Handle stored = nullptr;
  stream->LoadHandle(&stored);
  // A record must have exactly 120 bytes, or be absent. The odd handle is disposed of before
  // FailStore throws, as nothing would own it afterwards; the document's earlier record is still
  // in place then.
  if (stored && plat::GetHandleSize(stored) != kPrintRecordSize) {
    plat::DisposeHandle(stored);
    FailStore(kFailEndOfData);
  }
  plat::DisposeHandle(printRecord);
  printRecord = stored;
  // A printable document has had a printer since it was made, on the
  // default page; left so, storing would write that page over the one
  // just loaded.
  if (printer) RenewPrinter();
}

void CLayoutDoc::DoCommand(long command) {
  if (command != cmdPageSetup) return CMultiUserDoc::DoCommand(command);
  if (!printer) return;
  if (!printer->DoPageSetup()) return;
  // An accepted setup gives the printer a page the user chose, so later stores may copy its record
  // again. If DoPageSetup answers false, the record, the pagination and the changed mark stay as
  // they were.
  recordUnreadable = false;
  MakeMacTPrintCopy();
  Paginate();
  SetChanged(true);
}

void CLayoutDoc::Activate() {
  CMultiUserDoc::Activate();
  if (fontMenus && gBartender) {
    AddFontFormatMenus();
    gBartender->AddMenu(kLayoutMenu, true, 0);
  }
  if (mainPane) mainPane->UpdateMenus();
  if (gBartender) gBartender->UpdateAllMenus();
}

// Undoes Activate under the same test. Were fontMenus changed while the document is active, menus
// would stay in the bar or be removed without having been added.
void CLayoutDoc::Deactivate() {
  CMultiUserDoc::Deactivate();
  if (fontMenus && gBartender) {
    RemoveFontFormatMenus();
    gBartender->DeleteFromBar(kLayoutMenu);
    gBartender->RemoveMenu(kLayoutMenu);
  }
}

bool CLayoutDoc::DragIsValid(Point where, CDragCats* cats) {
  return mainPane && mainPane->Contains(where) && cats && cats->HasClipType(kClipTypeBlocks);
}

void CLayoutDoc::InstallClones(CDBStream* cloneData, Point where, long context) {
  // Highlights are taken off before the inherited method installs the clones, so that the old
  // selection does not stay marked beside the new blocks.
  if (CLayoutEditorAccess* editor = EditorOf(mainPane)) editor->UnhiliteAll();
  CMultiUserDoc::InstallClones(cloneData, where, context);
}

CDBObject* CLayoutDoc::Install1Clone(unsigned short tag, Point* where, long* context, CDBStream* stream) {
  CLayoutEditorAccess* editor = EditorOf(mainPane);
  return editor ? editor->Install1Clone(tag, where, context, stream) : nullptr;
}
