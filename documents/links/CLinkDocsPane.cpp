/*
 * Keeps one file link's details and the table of the list's links in step. Selections and
 * insertions reach ProviderChanged, which hands the link to SetFileLink; that collects the typed
 * note into the link shown before, then shows the new one. Drops and the add command append to the
 * list, whose array this page listens to. The shown link is a borrowed pointer into the list, so
 * the page has to let go of it before the link is destroyed.
 */
#include "documents/links/CLinkDocsPane.h"

#include "framework/core/CArray.h"
#include "framework/menus/CBartender.h"
#include "framework/menus/CBartenderQ.h"
#include "framework/views/CScrollPane.h"
#include "documents/base/CBaseDoc.h"
#include "documents/links/CDocsTable.h"
#include "store/objects/CDBResObject.h"
#include "store/objects/CObjectList.h"
#include "ui/controls/CAdornBorder.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/text/CAbstractText.h"
#include "ui/text/CToggleWind.h"
#include "util/help/HelpLauncher.h"

namespace {

// The border follows the table: thicker while it holds the target.
constexpr long kTableBorderFlags = 15;
// The manual's topics of the page: products, docs.
constexpr short kLinkDocsHelpChapter = 112;
constexpr short kLinkDocsHelpSection = 117;

}  // namespace

CLinkDocsPane::CLinkDocsPane(CToggleWind* window, CBaseDoc* doc, CObjectList* aList, short templateID, long width,
                             long height)
    : CLinkDocsInfo(window->GetViewPane(), window, width, height, 0, 0, templateID), list(aList) {
  // A template without this scroll area leaves docsTable null, which is why the other methods test
  // it.
  if (auto* area = dynamic_cast<CScrollPane*>(FindMyViewByID(kLinkDocsTableArea))) {
    docsTable = new CDocsTable(area, this, doc, list);
    new CAdornBorder(docsTable, area, kTableBorderFlags);
    SetTable(docsTable);
    DependUpon(docsTable);
  }
  // Source of the kArrInserted messages, which ProviderChanged accepts only from this same array.
  if (list && list->GetList()) DependUpon(list->GetList());
  FitToEnclosure(true, true);
}

CLinkDocsPane::~CLinkDocsPane() = default;

void CLinkDocsPane::SetFileLink(CFileLink* link, bool force, bool select) {
  if (!force && link == shownLink) return;
  // Has to come before DisplayInfo, while shownLink still names the link the note was typed for.
  CollectData();
  // Going from one link to another leaves these fields unlocked and visible, so they are set only
  // when the page changes between empty and filled, or when forced.
  if (force || (shownLink == nullptr) != (link == nullptr)) {
    const bool none = link == nullptr;
    LockFieldText(this, kLinkDocsNote, none);
    for (short id : {kLinkDocsVolume, kLinkDocsVolumeCaption, kLinkDocsApplication, kLinkDocsApplicationCaption})
      SetFieldVisible(this, id, !none);
  }
  DisplayInfo(link);
  if (!docsTable || !select) return;
  if (!shownLink) {
    docsTable->DeselectAll(true);
  } else if (list) {
    const long row = list->Offset(shownLink);
    // If the table announces this selection, ProviderChanged calls SetFileLink with the same link,
    // which returns at once.
    if (row >= 0) docsTable->SelectCell(TableCell{row, 0}, false, true);
  }
}

void CLinkDocsPane::DisplayData() { SetFileLink(nullptr, true, true); }

void CLinkDocsPane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason == kArrInserted && list && provider == list->GetList()) {
    if (!ReallyVisible() || !info) return;
    const long index = *static_cast<long*>(info);
    auto* link = dynamic_cast<CFileLink*>(list->NthItem(index));
    if (docsTable) docsTable->BecomeGopher(true);
    SetFileLink(link, false, true);
    if (docsTable) docsTable->ScrollToSelection();
    SetChanged(true);
    return;
  }
  if (reason == kTableSelectionChanged && provider == docsTable && docsTable) {
    if (!list) return;
    TableCell cell{0, 0};
    CFileLink* link = nullptr;
    // Rows count from 0 and list items from 1, so row 2 is item 3.
    if (docsTable->GetSelect(true, &cell)) link = dynamic_cast<CFileLink*>(list->NthItem(cell.v + 1));
    // No selecting here, since the table itself reported the row.
    SetFileLink(link, false, false);
    return;
  }
  if (reason == kTextChanged) {
    if (shownLink) shownLink->SetResState(kResStateChanged, true);
    CLinkDocsInfo::ProviderChanged(provider, reason, info);
    return;
  }
  CLinkDocsInfo::ProviderChanged(provider, reason, info);
}

void CLinkDocsPane::SetChanged(bool changed) {
  CLinkDocsInfo::SetChanged(changed);
  if (shownLink) shownLink->SetResState(kResStateChanged, changed);
}

void CLinkDocsPane::UpdateMenus() {
  CLinkDocsInfo::UpdateMenus();
  if (gBartender) gBartender->EnableCmd(cmdAddLinkedDoc);
  if (auto* named = dynamic_cast<CBartenderQ*>(gBartender)) named->SetEditObjectType(kLinkDocsObjectKind, 0, false);
}

void CLinkDocsPane::DoCommand(long command) {
  if (command == cmdLinkDocsHelp) {
    GoToHelp(kLinkDocsHelpChapter, kLinkDocsHelpSection, 0);
    return;
  }
  if (command == cmdAddLinkedDoc) {
    if (!list) return;
    CDocumentServices* services = DocumentServices();
    plat::FSSpec spec;
    // Any kind of file; cancelling adds nothing.
    if (!services || !services->ChooseTypeFile(0, &spec)) return;
    list->Append(new CFileLink(&spec));
    return;
  }
  CLinkDocsInfo::DoCommand(command);
}

void CLinkDocsPane::Show() {
  CLinkDocsInfo::Show();
  CheckFiles(list);
}

void CLinkDocsPane::ChangeSize(Rect* delta, bool redraw) {
  CLinkDocsInfo::ChangeSize(delta, redraw);
  if (docsTable) docsTable->LayOutColumns(redraw);
}

CDBObject* CLinkDocsPane::Install1Clone(unsigned short tag, Point* where, long* context, CDBStream* stream) {
  CDBObject* made = CLinkDocsInfo::Install1Clone(tag, where, context, stream);
  if (!made || !list) return made;
  list->Append(made);
  auto* link = static_cast<CFileLink*>(made);
  // On a visible page the append can already have shown the link through ProviderChanged, and this
  // call then returns early; on a hidden page ProviderChanged skips the insertion and the link is
  // shown here.
  SetFileLink(link, false, true);
  if (docsTable) docsTable->ScrollToSelection();
  return made;
}

bool CLinkDocsPane::DoObjectClear(CDBObject* object) {
  if (!list || !object) return false;
  if (object == shownLink) {
    // The note typed for it goes with it; nothing is collected into a
    // link about to be destroyed.
    CFileLink* old = shownLink;
    shownLink = nullptr;
    CancelDependency(old);
    // shownLink is already null, so without force the call would return early and leave the note
    // field unlocked.
    SetFileLink(nullptr, true, false);
  }
  list->Remove(object);
  delete object;
  return true;
}
