#include "documents/base/CBaseDoc.h"

#include <cstring>
#include <filesystem>
#include <vector>
#include <memory>
#include <string>

#include "framework/app/AppGlobals.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/core/PStrings.h"
#include "framework/core/ThreadSafe.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CPane.h"
#include "framework/windows/CDecorator.h"
#include "framework/windows/CDesktop.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/cursors/Cursors.h"
#include "platform/draw/Region.h"
#include "platform/files/Files.h"
#include "platform/memory/Memory.h"
#include "platform/resources/LegacyResFork.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "platform/windows/Screens.h"
#include "platform/windows/Windows.h"
#include "documents/base/CDBStreamFile.h"
#include "documents/links/CFileHotLink.h"
#include "documents/links/LinkIds.h"
#include "store/objects/StoreIds.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/drag/CDragIcon.h"
#include "ui/text/PagedClassIds.h"
#include "util/files/FileTypes.h"
#include "util/files/OfficeScan.h"
#include "util/services/StandardDialogService.h"

namespace {

// Tool bars whose window starts lower than this are not at the top of the screen.
constexpr short kToolBarTopLimit = 69;
constexpr short kGeneralAlertList = 2002;
constexpr short kFileRequiredAlert = 10;
constexpr short kAlreadyOpenAlert = 9;
constexpr short kDefaultFileMissingMsg = 42;
// Titles (button-title list) of the choice offered for a missing default
// file: make a new one, choose another, cancel.
constexpr short kNewFileButton = 74;
constexpr short kChooseFileButton = 38;
constexpr short kCancelButton = 2;
// Where files up to version 53 kept their window preferences.
constexpr OSType kOldPrefsType = FourCC("dPrf");
constexpr short kOldPrefsID = -287;

CDocumentServices* gServices = nullptr;

void PutPString(Str255 out, const std::string& s) {
  const std::size_t n = std::min<std::size_t>(s.size(), 255);
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, s.data(), n);
}

std::string FromPString(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// Four bytes at `offset` of the open file, as a signed big-endian number.
long ReadLongAt(CDataFile* file, long offset) {
  unsigned char b[4];
  file->SetMark(offset, plat::fsFromStart);
  file->ReadSome(reinterpret_cast<char*>(b), 4);
  return static_cast<plat::SInt32>((plat::UInt32(b[0]) << 24) | (plat::UInt32(b[1]) << 16) |
                                   (plat::UInt32(b[2]) << 8) | plat::UInt32(b[3]));
}

}  // namespace

short gPrefContext = kDefaultPrefContext;

CDocumentServices* DocumentServices() { return gServices; }
void SetDocumentServices(CDocumentServices* services) { gServices = services; }

CBaseDoc::CBaseDoc() : CDocument(true) {}

CBaseDoc::CBaseDoc(unsigned char printable, short prefix, OSType type)
    : CDocument(printable != 0), fileType(type), titlePrefix(prefix) {}

CBaseDoc::~CBaseDoc() {
  // The window goes with the director, after this part of the document, so
  // its deactivation no longer reaches Deactivate here: a document closed
  // in front takes its menu from the bar now, or the menu stays beside the
  // next window's.
  if (IsActive() && menuID && gBartender) {
    gBartender->DeleteFromBar(short(menuID));
    gBartender->RemoveMenu(short(menuID));
  }
  if (CCollaborator* tracked = trackedTarget) {
    trackedTarget = nullptr;
    CancelDependency(tracked);
  }
  SetGopher(this);
}

void CBaseDoc::TrackTarget() {
  CCollaborator* remembered = GetGopher();
  if (trackedTarget == remembered) return;
  if (CCollaborator* old = trackedTarget) {
    trackedTarget = nullptr;
    CancelDependency(old);
  }
  if (remembered && remembered != static_cast<CCollaborator*>(this)) {
    trackedTarget = remembered;
    DependUpon(trackedTarget);
  }
}

void CBaseDoc::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CDocument::ProviderChanged(provider, reason, info);
  TrackTarget();
}

void CBaseDoc::RemoveProvider(CCollaborator* provider) {
  CDocument::RemoveProvider(provider);
  if (provider != trackedTarget) return;
  trackedTarget = nullptr;
  if (GetGopher() == provider) SetGopher(this);
  TrackTarget();
}

void* CBaseDoc::GetBasedOn(short classId) {
  return classId == kClassCBaseDoc ? this : CDocument::GetBasedOn(classId);
}

bool CBaseDoc::WarnUpdateFile(plat::FSSpec* /*spec*/) { return true; }
void CBaseDoc::BuildWindow(CDBStream* /*stream*/) {}
void CBaseDoc::StoreDB(CDBStream* /*stream*/) {}
void CBaseDoc::LoadDB(CDBStream* /*stream*/) {}

// ---- opening

void CBaseDoc::OpenFSFile(plat::FSSpec* spec) {
  delete file;
  file = nullptr;
  auto opened = std::make_unique<CDataFile>();
  opened->SpecifyFSSpec(spec);
  opened->Open(plat::fsRdWrPerm);
  file = opened.release();
  try {
    auto stream = std::make_unique<CDBStreamFileLoad>(GetDataFile());
    fileVersion = stream->GetVersionNum();
    if (fileVersion < kOldestStreamVersion) FailStore(kErrFileTooOld);
    if (fileVersion > kStreamVersion) FailStore(kErrFileTooNew);
    if (fileVersion != kStreamVersion && !WarnUpdateFile(spec)) Failure(kFailCancelled, 0);
    stream->SetDataDepth(dataDepth);
    if (buildsWindow)
      BuildWindow(stream.get());
    else
      StartLoad(stream.get());
    stream.reset();
    if (fileVersion != kStreamVersion && GetChanged()) {
      // A converted document is written in the current form at once; when
      // that fails it stays marked changed and is saved later.
      try {
        DoSave();
      } catch (const CException&) {
      }
    }
  } catch (const CException&) {
    delete file;
    file = nullptr;
    throw;
  }
  SetWindName();
  if (!hidden && window) PresentWindow(window);
  // Keys and commands go to the main pane from the start; behind the
  // front window, once the window comes forward.
  if (mainPane && mainPane->ReallyVisible()) {
    SetGopher(mainPane);
    if (!openBehind) mainPane->BecomeGopher(true);
  }
}

void CBaseDoc::PresentWindow(CWindow* w) {
  CWindow* front = gDesktop ? gDesktop->GetTopWindow() : nullptr;
  if (!openBehind || !front || front == w || !front->IsVisible()) {
    w->Select();
    return;
  }
  plat::SendBehind(w->GetMacWindow(), front->GetMacWindow());
  w->Show();
  // Building the window may have handed it the typing: the front window
  // keeps it.
  auto* typing = dynamic_cast<CPane*>(gGopher);
  if (typing && typing->GetWindow() == static_cast<CView*>(w))
    if (CDirector* frontDirector = front->GetDirector(); frontDirector && frontDirector->GetGopher())
      frontDirector->GetGopher()->BecomeGopher(true);
}

void CBaseDoc::StartLoad(CDBStream* stream) {
  Rect rect{};
  if (!trailerPrefs && stream) stream->LoadRect(&rect);
  LoadDB(stream);
  if (!trailerPrefs)
    SetWindSize(window, &rect);
  else
    LoadResPrefs();
}

void CBaseDoc::NewFile() {
  if (buildsWindow) BuildWindow(nullptr);
  SetWindName();
  if (!hidden && window) {
    if (gDecorator) gDecorator->StaggerWindow(window);
    PresentWindow(window);
  }
  // A paged window gives the target to its first page itself.
  if (mainPane && !(window && window->GetBasedOn(kClassCToggleWind))) {
    SetGopher(mainPane);
    if (!hidden && !openBehind) mainPane->BecomeGopher(true);
  }
}

// ---- saving

bool CBaseDoc::DoSave() {
  if (!file) return DoSaveFileAs();
  {
    // Deleting the stream before SaveToDisk removes the temporary file, so
    // a failure here leaves the old file as it was.
    CDBStreamFileSave stream(kStreamVersion, GetDataFile(), MakeSaveTempFile());
    stream.SetDataDepth(dataDepth);
    if (!trailerPrefs) {
      Rect rect{};
      GetWindSize(window, &rect);
      stream.StoreRect(&rect);
    }
    StoreDB(&stream);
    if (trailerPrefs) stream.StoreUnsignedLong(0);
    stream.SaveToDisk(GetDataFile());
  }
  fileVersion = kStreamVersion;
  SetWindName();
  if (gBartender) gBartender->DisableCmd(cmdSave);
  SetChanged(false);
  Notify(nullptr);
  if (trailerPrefs) SaveResPrefs();
  return true;
}

CSafeTempFile* CBaseDoc::MakeSaveTempFile() { return new CSafeTempFile; }

bool CBaseDoc::DoSaveAs(plat::FSSpec* spec) {
  delete file;
  file = nullptr;
  auto* target = new CDataFile;
  bool created = false;
  try {
    target->SpecifyFSSpec(spec);
    // An existing file is not deleted first: the save writes beside it and
    // takes its place only once everything has been written.
    if (!target->ExistsOnDisk()) {
      target->CreateNew(gSignature, fileType);
      created = true;
    }
    target->Open(plat::fsRdWrPerm);
    file = target;
    const bool saved = DoSave();
    if (saved) {
      plat::FSSpec now;
      target->GetFSSpec(&now);
      plat::FInfo info;
      if (plat::FSpGetFInfo(now, &info) == plat::noErr) {
        info.fdType = fileType;
        info.fdCreator = gSignature;
        plat::FSpSetFInfo(now, info);
      }
      SetWindName();
      SetDragFileDef();
    }
    return saved;
  } catch (const CException&) {
    target->DoClose(false);
    if (created) {
      plat::FSSpec made;
      target->GetFSSpec(&made);
      plat::FSpDelete(made);
    }
    delete target;
    file = nullptr;
    throw;
  }
}

bool CBaseDoc::PickFileName(plat::FSSpec* spec) {
  if (!gServices) return CDocument::PickFileName(spec);
  Str255 name;
  GetName(name);
  return gServices->GetNewFileName(name, fileType, spec);
}

void CBaseDoc::GetName(Str255 name) {
  if (file) {
    file->GetName(name);
    return;
  }
  std::string s;
  plat::GetIndString(s, kDocumentStrings, kDefaultDocNameIndex);
  PutPString(name, s);
}

CFile* CBaseDoc::GetFileRequired() {
  if (file) return file;
  if (CStandardDialogService* dialogs = StandardDialogService()) dialogs->AlertDialogString(kGeneralAlertList, kFileRequiredAlert);
  DoCommand(cmdSave);
  return file;
}

// ---- the window

std::string CBaseDoc::WindowTitle() {
  Str255 name;
  GetName(name);
  std::string title = FromPString(name);
  if (titlePrefix > 0) {
    std::string prefix;
    // An empty prefix leaves the name alone rather than a bare colon before it.
    if (plat::GetIndString(prefix, kDocTitlePrefixList, titlePrefix) && !prefix.empty()) title = prefix + ": " + title;
  }
  return title;
}

void CBaseDoc::SetWindName() {
  if (!window) return;
  Str255 title, now;
  PutPString(title, WindowTitle());
  window->GetTitle(now);
  if (std::memcmp(title, now, std::size_t(title[0]) + 1) == 0) return;
  window->SetTitle(title);
  if (gServices) gServices->WindowTitleChanged(window);
}

void CBaseDoc::GetWindSize(CWindow* w, Rect* rect) {
  *rect = Rect{};
  if (!w) return;
  w->GetBounds(rect);
  GUIScaleDownRect(rect, false);
}

bool CBaseDoc::StoredRectFits(const Rect& r, short toolBarLimit) {
  if (r.right <= r.left || r.bottom <= r.top) return false;
  if (toolBarLimit >= r.top) return false;
  plat::RgnHandle desk = plat::GetGrayRgn();
  if (!desk) return false;
  return plat::PtInRgn(Point{r.top, r.left}, desk) && plat::PtInRgn(Point{short(r.bottom - 1), short(r.right - 1)}, desk);
}

void CBaseDoc::SetWindSize(CWindow* w, Rect* stored) {
  Rect r = *stored;
  GUIScaleRect(&r, false);
  if (!w) return;
  short limit = 0;
  Rect bar;
  if (gServices && gServices->GetToolBarRect(&bar) && bar.right - bar.left > bar.bottom - bar.top &&
      bar.top <= kToolBarTopLimit) {
    Rect deskBounds{};
    if (plat::RgnHandle desk = plat::GetGrayRgn()) plat::GetRegionBounds(desk, &deskBounds);
    limit = short(deskBounds.top + bar.bottom);
  }
  if (StoredRectFits(r, limit)) {
    w->ChangeSize(short(r.right - r.left), short(r.bottom - r.top));
    w->Move(r.left, r.top);
    return;
  }
  if (!gDecorator) return;
  gDecorator->StaggerWindow(w);
  Rect now;
  w->GetBounds(&now);
  plat::RgnHandle desk = plat::GetGrayRgn();
  if (now.top > limit && desk && plat::PtInRgn(Point{now.top, now.left}, desk)) return;
  gDecorator->PlaceNewWindow(w);
}

void CBaseDoc::SetDragFileDef() {
  if (file) {
    plat::FSSpec spec;
    file->GetFSSpec(&spec);
    CheckAddUsefulFile(gServices ? gServices->GetUsefulFiles() : nullptr, spec, fileType, false);
  }
  if (!dragIcon || !file) return;
  plat::FSSpec spec;
  file->GetFSSpec(&spec);
  CDBObject* held = dragIcon->GetDragObject();
  try {
    if (!held) {
      // The icon stands for the file from now on: a link to it to drag.
      auto made = std::make_unique<CFileHotLink>();
      made->SetFileSpec(&spec, 0);
      const OSType clip = dragClipType ? OSType(dragClipType) : made->GetDragClipType();
      const long iconID = made->GetIconID();
      dragIcon->SetDragObject(made.release(), clip, true);
      dragIcon->SetIconID(iconID);
      return;
    }
    auto* link = static_cast<CFileHotLink*>(held->GetBasedOn(kClassCFileHotLink));
    if (!link) return;
    link->SetFileSpec(&spec, 0);
    dragIcon->SetIconID(link->GetIconID());
    if (!dragIcon->GetWantsClicks()) {
      dragIcon->SetWantsClicks(true);
      dragIcon->Refresh();
    }
  } catch (const CException&) {
    // The icon keeps what it held: a file that cannot be linked to is not
    // dragged.
  }
}

void CBaseDoc::SetDragFileIcon(CDragIcon* icon, unsigned long clipType) {
  dragIcon = icon;
  dragClipType = clipType;
  SetDragFileDef();
}

void CBaseDoc::DispatchMouseButton(plat::EventRef event, CView* view) {
  if (gServices) gServices->DispatchMouseButton(event, view, window, static_cast<short>(menuID));
}

// ---- default data files

long CBaseDoc::AskForDefaultFile(ConstStringPtr message) {
  return Choose2Dialog(message, kNewFileButton, kChooseFileButton, kCancelButton);
}

plat::AliasRecord* CBaseDoc::OpenDefaultFileAlias(const plat::AliasRecord* alias, short listId, short index) {
  plat::SetCursorID(plat::kWatchCursor);
  plat::FSSpec spec{};
  bool found = false, updated = false;
  plat::AliasRecord resolved;
  if (alias) {
    resolved = *alias;
    bool isFolder = false;
    found = plat::ResolveAlias(&resolved, &spec, &updated, &isFolder) == plat::noErr && !isFolder;
  }
  bool fits = false;
  if (found) {
    plat::FInfo info;
    if (plat::FSpGetFInfo(spec, &info) == plat::noErr) {
      if (info.fdType != fileType) {
        // Files copied from other systems carry their kind only in the name.
        if (const OSType byName = PCFileType2Mac(FName2FileType(spec.name))) {
          info.fdType = byName;
          info.fdCreator = gSignature;
        }
      }
      fits = info.fdType == fileType && info.fdCreator == gSignature;
    }
  }

  std::unique_ptr<plat::AliasRecord> answer;
  if (!found || !fits) {
    std::string described, message;
    plat::GetIndString(described, listId, index);
    plat::GetIndString(message, kGeneralAlertList, kDefaultFileMissingMsg);
    Str255 text;
    PutPString(text, ReplaceParam(message, described, 0));
    for (bool chosen = false; !chosen;) {
      switch (AskForDefaultFile(text)) {
        case cmdChoose2Other:
          if (DoSaveFileAs() && file) {
            file->GetFSSpec(&spec);
            // Opened again below, as any default file is.
            delete file;
            file = nullptr;
            chosen = true;
          }
          break;
        case cmdChoose2First:
          chosen = gServices && gServices->ChooseTypeFile(fileType, &spec);
          break;
        default:
          // Without a file there is nothing to open.
          Failure(kFailCancelled, 0);
      }
    }
    answer = std::make_unique<plat::AliasRecord>();
    if (plat::NewAlias(spec, answer.get()) != plat::noErr) answer.reset();
  } else if (updated) {
    answer = std::make_unique<plat::AliasRecord>(resolved);
  }

  if (CDocument* open = gServices ? gServices->MatchDirectorDoc(spec, fileType) : nullptr) {
    if (!hidden && open->GetWindow()) open->GetWindow()->Select();
    if (CStandardDialogService* dialogs = StandardDialogService())
      dialogs->AlertDialogString(kGeneralAlertList, kAlreadyOpenAlert);
    Failure(kFailCancelled, 0);
  }
  OpenFSFile(&spec);
  return answer.release();
}

// ---- window preferences

void CBaseDoc::StorePrefs(CDBStream* stream) {
  Rect rect{};
  GetWindSize(window, &rect);
  stream->StoreRect(&rect);
}

void CBaseDoc::LoadPrefs(CDBStream* stream) {
  Rect rect{};
  stream->LoadRect(&rect);
  SetWindSize(window, &rect);
}

bool CBaseDoc::TrailerReplaceable(long* oldLength) {
  // Files up to version 53 have no trailer: their last bytes are data.
  if (fileVersion < kFirstTrailerVersion) return false;
  CDataFile* f = GetDataFile();
  const long length = f->GetLength();
  // The document's own version word, then the trailer length at least.
  if (length < 8) return false;
  const long m = ReadLongAt(f, length - 4);
  if (m < 0 || m > length - 8) return false;
  if (m > 0) {
    if (m < 4) return false;
    const long version = ReadLongAt(f, length - 4 - m);
    if (version < kOldestStreamVersion || version > kStreamVersion) return false;
  }
  *oldLength = m;
  return true;
}

bool CBaseDoc::SaveResPrefs() {
  if (!file) return false;
  try {
    long m = 0;
    if (!TrailerReplaceable(&m)) return true;  // written by the next save
    CDBStream prefs(kStreamVersion);
    StorePrefs(&prefs);
    const long n = prefs.GetStoredLength();
    prefs.StoreUnsignedLong(static_cast<unsigned long>(n));
    CDataFile* f = GetDataFile();
    const long length = f->GetLength();
    const long at = length - m - 4;
    f->SetLength(at + n + 4);
    f->SetMark(at, plat::fsFromStart);
    plat::HLock(prefs.GetDBHandle());
    try {
      f->WriteSome(*prefs.GetDBHandle(), n + 4);
    } catch (const CException&) {
      plat::HUnlock(prefs.GetDBHandle());
      throw;
    }
    plat::HUnlock(prefs.GetDBHandle());
  } catch (const CException&) {
    // Preferences that cannot be written wait for the next save.
  }
  return true;
}

bool CBaseDoc::LoadResPrefs() {
  if (!file) return false;
  if (fileVersion < kFirstTrailerVersion) return LoadOldResPrefs();
  Handle h = nullptr;
  try {
    CDataFile* f = GetDataFile();
    const long length = f->GetLength();
    if (length < 8) return false;
    const long n = ReadLongAt(f, length - 4);
    if (n <= 0 || n > length - 8) return false;
    h = NewHandleSafe(n);
    if (!h) return false;
    f->SetMark(length - 4 - n, plat::fsFromStart);
    plat::HLock(h);
    f->ReadSome(*h, n);
    plat::HUnlock(h);
    CDBStream stream(h, true);
    h = nullptr;
    LoadPrefs(&stream);
    return true;
  } catch (const CException&) {
    if (h) DisposeHandleSafe(h);
    return false;
  }
}

bool CBaseDoc::LoadOldResPrefs() {
  // Older files kept their preferences in the resource fork, which reaches
  // this program beside the file as its "._" companion. It is only read: a
  // missing or damaged fork is no preferences.
  try {
    plat::FSSpec spec;
    file->GetFSSpec(&spec);
    std::filesystem::path path;
    if (plat::FSSpecToPath(spec, &path) != plat::noErr) return false;
    plat::LegacyResFork fork;
    if (fork.Read(path) != plat::noErr) return false;
    const std::vector<plat::UInt8> bytes = fork.Detach(kOldPrefsType, kOldPrefsID);
    if (bytes.empty()) return false;
    CDBStream stream(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    LoadPrefs(&stream);
    return true;
  } catch (const CException&) {
    return false;
  }
}

// ---- life

bool CBaseDoc::Close(bool quitting) {
  if (trailerPrefs && file) SaveResPrefs();
  return CDocument::Close(quitting);
}

void CBaseDoc::Activate() {
  const bool wasActive = IsActive();
  CDocument::Activate();
  if (!wasActive && menuID && gBartender) {
    gBartender->AddMenu(short(menuID), true, 0);
    gBartender->EnableMenu(short(menuID));
  }
  gPrefContext = prefContext;
}

void CBaseDoc::Deactivate() {
  const bool wasActive = IsActive();
  CDocument::Deactivate();
  if (wasActive && menuID && gBartender) {
    gBartender->DeleteFromBar(short(menuID));
    gBartender->RemoveMenu(short(menuID));
  }
  gPrefContext = kDefaultPrefContext;
}

bool CBaseDoc_FindDocBySpec(CCollaborator* object, long spec) {
  auto* doc = object ? static_cast<CBaseDoc*>(object->GetBasedOn(kClassCBaseDoc)) : nullptr;
  if (!doc || !doc->GetFile()) return false;
  const auto* wanted = reinterpret_cast<const plat::FSSpec*>(spec);
  plat::FSSpec own;
  doc->GetFile()->GetFSSpec(&own);
  return own.vRefNum == wanted->vRefNum && own.parID == wanted->parID &&
         std::memcmp(own.name, wanted->name, std::size_t(own.name[0]) + 1) == 0;
}
