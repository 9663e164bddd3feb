// Opening the office's files as documents of their kinds, the New dialog,
// and the application-wide documents made on demand.

#include "app/main/CQuoteApp.h"

#include <filesystem>

#include "contacts/records/CContactList.h"
#include "documents/base/CBaseDoc.h"
#include "framework/app/CDirector.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/documents/CDocument.h"
#include "framework/documents/CFile.h"
#include "framework/scripting/CAppleEvent.h"
#include "framework/windows/CWindow.h"
#include "platform/files/Files.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/drag/DragFileWalk.h"
#include "ui/drag/OpenDragFile.h"

CDirector* CQuoteApp::OpenFSDocument(plat::FSSpec* /*file*/, OSType /*type*/, bool /*behind*/, bool /*warnIfOpen*/) {
  return nullptr;
}

void CQuoteApp::OpenDocument(plat::FSSpec* spec, OSType fileType) {
  if (fileType == kClipFileType) {
    OpenDragFile(*spec);
    return;
  }
  CApplication::OpenDocument(spec, fileType);
}

CDirector* CQuoteApp::OpenAndRecordDoc(plat::FSSpec* file, OSType type) { return OpenFSDocument(file, type, false, false); }

CDirector* CQuoteApp::FindDoc(plat::FSSpec* /*file*/, OSType /*type*/, bool /*open*/, bool* isType) {
  if (isType) *isType = false;
  return nullptr;
}

CBaseDoc* CQuoteApp::MatchDirectorDoc(const plat::FSSpec& /*file*/, OSType /*type*/) { return nullptr; }

CDirector* CQuoteApp::OpenDocByName(ConstStringPtr /*name*/, OSType /*type*/) { return nullptr; }

void CQuoteApp::DoOpenOrPrintDocEvent(CAppleEvent* event) { CApplication::DoOpenOrPrintDocEvent(event); }

void CQuoteApp::CreateDocument() {}

CDirector* CQuoteApp::CreateDocType(OSType /*type*/) { return nullptr; }

CContactList* CQuoteApp::GetContactListDoc() { return ContactList(); }

// ---- The contact list.

void CQuoteApp::OpenCustList(bool show) {
  if (openingContactList) Failure(kFailCancelled, 0);
  if (CContactList* open = ContactList()) {
    if (show && open->GetWindow()) open->GetWindow()->Select();
    return;
  }
  openingContactList = true;
  auto* list = new CContactList;
  try {
    if (!show) list->SetHidden(true);
    list->OpenWindow();
  } catch (const CException& e) {
    openingContactList = false;
    constexpr short kMemFullErr = -108;
    if (e.Code() != kMemFullErr) {
      delete list;
      throw;
    }
    constexpr short kListMessages = 2073;
    constexpr short kNoMemoryForList = 26;
    AlertDialogString(kListMessages, kNoMemoryForList);
    try {
      // What was read so far is worth keeping when the index can be written.
      if (list->GetChangedCustomer() || !list->GetFile()) (void)list->SaveMyFile();
    } catch (const CException&) {
    }
    delete list;
    Failure(kFailCancelled, 0);
  }
  openingContactList = false;
}

// ---- What the menus, drops and links ask.

void CQuoteApp::OpenFSDocument(const plat::FSSpec& spec, OSType fileType) {
  plat::FSSpec copy = spec;
  OpenDocument(&copy, fileType);
}

namespace {
bool SameFileOnDisk(const plat::FSSpec& a, const plat::FSSpec& b) {
  std::filesystem::path pa, pb;
  if (plat::FSSpecToPath(a, &pa) != plat::noErr || plat::FSSpecToPath(b, &pb) != plat::noErr) return false;
  std::error_code ec;
  return std::filesystem::equivalent(pa, pb, ec);
}
}  // namespace

CLinkDocument* CQuoteApp::FindDoc(const plat::FSSpec& file) {
  CPtrArray<CDirector>* all = GetDirectors();
  if (!all) return nullptr;
  for (long i = 1; i <= all->GetNumItems(); ++i) {
    auto* doc = dynamic_cast<CDocument*>(all->NthItem(i));
    if (!doc || !doc->GetFile()) continue;
    plat::FSSpec spec;
    doc->GetFile()->GetFSSpec(&spec);
    if (!SameFileOnDisk(spec, file)) continue;
    if (auto* linked = dynamic_cast<CLinkDocument*>(doc)) return linked;
  }
  return nullptr;
}

CLinkDocument* CQuoteApp::OpenFSDocument(const plat::FSSpec& file, OSType fileType, bool /*show*/) {
  if (CLinkDocument* open = FindDoc(file)) return open;
  OpenFSDocument(file, fileType);
  return FindDoc(file);
}

DragFileActions* CQuoteApp::GetDragFileActions() { return dragFileActions.get(); }
