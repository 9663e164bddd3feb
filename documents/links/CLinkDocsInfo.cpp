#include "documents/links/CLinkDocsInfo.h"

#include <memory>

#include "framework/core/CException.h"
#include "framework/core/GUIScale.h"
#include "documents/links/CCustHotLinks.h"
#include "documents/links/CFileHotLink.h"
#include "documents/links/LinkIds.h"
#include "store/objects/CDBResObject.h"
#include "store/objects/CObjectList.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/drag/CDragCats.h"
#include "ui/drag/CExternalDragFile.h"
#include "ui/tables/CDragTable.h"
#include "ui/text/CAbstractText.h"
#include "util/files/FileRefs.h"
#include "util/services/OfficeApplication.h"

namespace {


CFileLink* AsFileLink(CDBObject* object) {
  if (!object || object->GetBlockStart() != kTagCFileLink) return nullptr;
  return dynamic_cast<CFileLink*>(object);
}

}  // namespace

// ---- turning drops into file links

CFileLink* GetDragFileObject(unsigned short classTag, CDBStream* stream, unsigned char resolve) {
  std::unique_ptr<CFileLink> made;
  switch (classTag) {
    case kTagCFileLink:
      made = std::make_unique<CFileLink>();
      made->SetClipData(stream);
      break;
    case kTagCDocHotLink: {
      auto hotLink = std::make_unique<CDocHotLink>();
      hotLink->SetClipData(stream);
      // Opening shows the customer at the linked document and yields that
      // document's own record, which the new link copies.
      if (CFileLink* target = AsFileLink(dynamic_cast<CDBObject*>(hotLink->OpenLink())))
        made.reset(target->Copy());
      break;
    }
    case kTagCFileExternalHotLink: {
      auto hotLink = std::make_unique<CFileExternalHotLink>();
      hotLink->SetClipData(stream);
      if (CFileLink* inside = hotLink->GetFileLink()) made.reset(inside->Copy());
      break;
    }
    case kTagExternalDragFile: {
      auto dropped = std::make_unique<CExternalDragFile>();
      dropped->SetClipData(stream);
      // A name from outside becomes a path only through the checked
      // conversion; one it refuses ('/', NUL, "..") makes no link.
      FileRef ref = dropped->GetFileRef();
      plat::FSSpec checked;
      if (!FileRef2FSSpec(ref, &checked)) return nullptr;
      made = std::make_unique<CFileLink>(&ref);
      break;
    }
    default:
      return nullptr;
  }
  if (!made) return nullptr;
  made->PreFlightDisplay(resolve);
  made->SetResID(0);
  return made.release();
}

bool CLinkDocsInfo_DragIsValid(CDragCats* task) {
  return task && (task->HasClipType(kClipTypeFileLinks) || task->HasClipType(kClipExternalFile) ||
                  task->HasClipType(kClipTypeDocHotLinks));
}

// ---- the page

CLinkDocsInfo::CLinkDocsInfo(CPane* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                             short templateID)
    : CTogglePane(templateID, enclosure, supervisor, width, height) {
  if (h != 0 || v != 0) Place(GUIScaleSize(h), GUIScaleSize(v), false);
  SetFieldReqd(this, kLinkDocsNote, false);
  if (auto* note = dynamic_cast<CDialogTextFix*>(FindMyViewByID(kLinkDocsNote))) {
    note->SetGreyBordLock(true);
    // The note takes what the page gains when its window grows.
    note->SetSizing(sizELASTIC, sizELASTIC);
    DependUpon(note);
  }
}

CLinkDocsInfo::~CLinkDocsInfo() {
  if (shownLink) CancelDependency(shownLink);
  shownLink = nullptr;
}

bool CLinkDocsInfo::ResolveAliases() {
  COfficeApplication* app = OfficeApplication();
  return !(app && app->AwayFromOffice());
}

void CLinkDocsInfo::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason == kChangeResigned && provider == shownLink && shownLink) {
    auto* successor = static_cast<CDBObject*>(info);
    CFileLink* next = AsFileLink(successor);
    CFileLink* old = shownLink;
    shownLink = nullptr;
    CancelDependency(old);
    DisplayInfo(next);
    return;
  }
  CTogglePane::ProviderChanged(provider, reason, info);
}

void CLinkDocsInfo::RemoveProvider(CCollaborator* provider) {
  CTogglePane::RemoveProvider(provider);
  if (provider && provider == shownLink) {
    // The link is being destroyed: nothing of it may be read or written
    // from now on.
    shownLink = nullptr;
    SetFieldVisible(this, kLinkDocsFolder, false);
    SetFieldVisible(this, kLinkDocsFolderCaption, false);
    SetFieldContent(this, kLinkDocsNote, "");
  }
}

void CLinkDocsInfo::SetChanged(bool changed) {
  CTogglePane::SetChanged(changed);
  BroadcastChange(kLinkDocsChanged, nullptr);
}

void CLinkDocsInfo::CollectData() {
  if (!shownLink) return;
  const CString note = GetFieldCString(this, kLinkDocsNote);
  shownLink->SetNote(note);
}

void CLinkDocsInfo::DisplayInfo(CDBResObject* object) {
  CFileLink* link = nullptr;
  if (object) {
    link = AsFileLink(object);
    if (!link) return;  // a memo, a quote: not this page's to show
  }
  if (shownLink) {
    CFileLink* old = shownLink;
    shownLink = nullptr;
    CancelDependency(old);
  }
  shownLink = link;
  if (link) {
    DependUpon(link);
    plat::FSSpec spec;
    const bool located = link->GetLastFileSpec(&spec);
    SetFieldContent(this, kLinkDocsVolume, link->GetVolumeName());
    SetFieldContent(this, kLinkDocsNote, link->GetNote());
    const bool inFolder = located && spec.parID != kVolumeTopFolderID;
    SetFieldVisible(this, kLinkDocsFolder, inFolder);
    SetFieldVisible(this, kLinkDocsFolderCaption, inFolder);
    if (inFolder) SetFieldContent(this, kLinkDocsFolder, link->GetFolderName());
    SetFieldContent(this, kLinkDocsApplication, link->GetApplicationName());
  } else {
    SetFieldVisible(this, kLinkDocsFolder, false);
    SetFieldVisible(this, kLinkDocsFolderCaption, false);
    SetFieldContent(this, kLinkDocsNote, "");
  }
}

void CLinkDocsInfo::CheckFiles(CObjectList* list) {
  if (filesChecked || !list) return;
  filesChecked = true;
  const bool resolve = ResolveAliases();
  for (long i = 1; i <= list->GetNumItems(); ++i) {
    CFileLink* link = AsFileLink(list->NthItem(i));
    if (link && link->PreFlightDisplay(resolve)) link->SetResState(kResStateChanged, true);
  }
}

CDBObject* CLinkDocsInfo::Install1Clone(unsigned short tag, Point* /*where*/, long* /*context*/, CDBStream* stream) {
  CFileLink* made = GetDragFileObject(tag, stream, ResolveAliases());
  if (made) SetChanged(true);
  return made;
}

bool CLinkDocsInfo::DragIsValid(Point /*where*/, CDragCats* task) { return CLinkDocsInfo_DragIsValid(task); }

bool CLinkDocsInfo::DoObjectGetInfo(CDBObject* object) {
  CFileLink* link = AsFileLink(object);
  if (!link) return true;
  unsigned char relinked = false;
  // FindFile has told the user when the file cannot be reached.
  if (!link->FindFile(&relinked)) return true;
  if (relinked) {
    if (table && table->GetObjectsRow(link) >= 0) table->RefreshObjectRow(link);
    SetChanged(true);
    link->SetResState(kResStateChanged, true);
  }
  // Only ever handed to the file's application; a program is never run.
  link->OpenFile(0);
  return true;
}
