// Opening the office's files as documents of their kinds, the New dialog,
// and the application-wide documents made on demand.

#include "app/main/CQuoteApp.h"

#include <cstring>
#include <filesystem>
#include <memory>

#include "app/office/OfficeRegistries.h"
#include "contacts/records/CContactList.h"
#include "contacts/records/CContactCollection.h"
#include "contacts/records/CCustGroupDoc.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/NewCustomer.h"
#include "documents/base/CBaseDoc.h"
#include "documents/links/CCustHotLinks.h"
#include "documents/links/CHotLink.h"
#include "store/objects/CDBEventObj.h"
#include "documents/links/LinkIds.h"
#include "documents/office/CPropsDoc.h"
#include "documents/shared/CSubMultiFile.h"
#include "framework/core/CBureaucrat.h"
#include "framework/documents/DocumentClassIds.h"
#include "framework/app/CDirector.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/documents/CDocument.h"
#include "framework/documents/CFile.h"
#include "framework/scripting/CAppleEvent.h"
#include "framework/windows/CWindow.h"
#include "platform/cursors/Cursors.h"
#include "prefs/CApplPrefs.h"
#include "products/records/CPriceList.h"
#include "platform/files/Files.h"
#include "store/objects/StoreIds.h"
#include "todo/records/CTodoDoc.h"
#include "framework/views/CControl.h"
#include "ui/controls/CRadioGroupPane.h"
#include "ui/dialogs/CDLOGExtraDir.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/CWaitStatus.h"
#include "ui/drag/CDragCats.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/drag/DragFileWalk.h"
#include "ui/drag/OpenDragFile.h"
#include "util/files/FileRefs.h"
#include "util/files/FileTypes.h"

namespace quote_app_open {

// The program's general messages: 8 a file it does not open this way, 9 a
// file that is open already.
constexpr short kOpenMessages = 2002;
constexpr short kNotOpenedThisWay = 8;
constexpr short kAlreadyOpen = 9;
// While recording, opens are sent to the program itself to be noted only.
constexpr long kRecordOnlyMode = 0x2010;

constexpr OSType kTypeContactIndex = kFileTypeContactIndex;
constexpr OSType kTypeGroupFile = kGroupFileType;
constexpr OSType kTypeCustomer = kCustFileType;
constexpr OSType kTypeProperties = kPropsFileType;
constexpr OSType kTypeMachinePrefs = kPrefsFileType;
constexpr OSType kTypeTodo = kTodoFileType;
constexpr OSType kTypeMailCentre = FourCC("QMal");
constexpr OSType kTypeTranslator = FourCC("VNtx");
constexpr OSType kTypeLayouts[] = {FourCC("QtLt"), FourCC("VQTm"), FourCC(".vqt")};
constexpr long kCmdShowTodoList = 2023;

bool IsLayoutType(OSType type) {
  for (OSType t : kTypeLayouts)
    if (t == type) return true;
  return false;
}

bool SameSpec(const plat::FSSpec& a, const plat::FSSpec& b) {
  return a.vRefNum == b.vRefNum && a.parID == b.parID && a.name[0] == b.name[0] &&
         std::memcmp(a.name + 1, b.name + 1, a.name[0]) == 0;
}

}  // namespace quote_app_open

bool CQuoteApp_FindDoc(CDirector* director, long key) {
  using namespace quote_app_open;
  const auto* wanted = reinterpret_cast<const OpenDocKey*>(key);
  auto* doc = director ? static_cast<CBaseDoc*>(director->GetBasedOn(kClassCBaseDoc)) : nullptr;
  if (!doc) return false;
  // A customer inside a group file is that customer, not the file.
  if (auto* sub = dynamic_cast<CSubMultiFile*>(doc); sub && sub->GetSubFileID() != 0) return false;
  if (!doc->GetFile() || doc->GetFileType() != wanted->type) return false;
  plat::FSSpec spec;
  doc->GetFile()->GetFSSpec(&spec);
  if (SameSpec(spec, *wanted->file)) return true;
  // Files that crossed from another machine may have gained or lost the
  // type's extension on the way.
  plat::FSSpec changed = spec;
  GetFileMainName(changed.name);
  if (SameSpec(changed, *wanted->file)) return true;
  changed = spec;
  AppendFileTypeToName(changed.name, wanted->type);
  return SameSpec(changed, *wanted->file);
}

CBaseDoc* CQuoteApp::MatchDirectorDoc(const plat::FSSpec& file, OSType type) {
  CPtrArray<CDirector>* all = GetDirectors();
  if (!all) return nullptr;
  const OpenDocKey key{&file, type};
  CDirector* found = all->FirstSuccess1([](CDirector* d, long k) { return CQuoteApp_FindDoc(d, k); },
                                        reinterpret_cast<long>(&key));
  return found ? static_cast<CBaseDoc*>(found->GetBasedOn(kClassCBaseDoc)) : nullptr;
}

CDirector* CQuoteApp::OpenFSDocument(plat::FSSpec* file, OSType type, bool behind, bool warnIfOpen) {
  using namespace quote_app_open;
  if (CBaseDoc* open = MatchDirectorDoc(*file, type)) {
    if (CWindow* w = open->GetWindow()) {
      w->Select();
      if (type != kTypeContactIndex && warnIfOpen) AnswerDialogString(kOpenMessages, kAlreadyOpen, 0);
      return open;
    }
    if (type == kTypeTodo) {
      if (todoDoc) todoDoc->DoCommand(kCmdShowTodoList);
      return nullptr;
    }
    if (type == kTypeMailCentre) return open;
    if (auto* group = dynamic_cast<CCustGroupDoc*>(open)) {
      group->BuildWindow(nullptr);
      return nullptr;
    }
    // A layout goes on: its reference shows the window again.
    if (!IsLayoutType(type)) return nullptr;
  }

  bool alerted = false;
  OSType passType = type;
  for (int pass = 1; pass <= 2; ++pass) {
    if (pass == 2) {
      if (type == kTypeTranslator) break;
      const OSType byName = PCFileType2Mac(FName2FileType(file->name));
      passType = byName != 0 ? byName : type;
    }
    bool acted = true;
    CDirector* opened = OpenFSDocumentAs(file, passType, behind, pass == 2, &alerted, &acted);
    if (opened || acted) return opened;
  }
  return nullptr;
}

CDirector* CQuoteApp::OpenFSDocumentAs(plat::FSSpec* file, OSType type, bool behind, bool secondPass,
                                       bool* alerted, bool* acted) {
  using namespace quote_app_open;
  *acted = true;
  // Each new document is opened behind when asked, and goes again when
  // its file does not open.
  auto openNew = [&](CBaseDoc* doc) -> CDirector* {
    doc->SetOpenBehind(behind);
    try {
      doc->OpenFSFile(file);
    } catch (...) {
      delete doc;
      throw;
    }
    return doc;
  };
  switch (type) {
    case kTypeGroupFile:
      return openNew(new CCustGroupDoc);
    case kPriceListFileType: {
      CDirector* list = openNew(new CPriceList);
      if (gDocWatcher) gDocWatcher->BroadcastChange(kChangePriceListOpened, list);
      return list;
    }
    case kTypeContactIndex:
      DoCommand(kCmdShowContactList);
      return gCustomerDoc && gCustomerDoc->GetWindow() ? gCustomerDoc : nullptr;
    case kTypeCustomer:
      return OpenSubContactDoc(*file, 0);
    case kClipFileType:
      OpenDragFile(*file);
      return nullptr;
    case kTypeMachinePrefs:
      DoCommand(kCmdShowPreferences);
      return nullptr;
    case kTypeProperties:
      // The properties file opens with the program only.
      if (!*alerted) AlertDialogString(kOpenMessages, kNotOpenedThisWay);
      *alerted = true;
      *acted = false;
      return nullptr;
    default:
      // Catalogues, price lists, labels, layouts, e-mail files, report
      // definitions and sheets, the mail centre, XML contacts, translator
      // settings, help and other users' to-do files open with the parts
      // that read them; until then they open like any file the program
      // does not know.
      *acted = false;
      if (secondPass && !*alerted) {
        AlertDialogString(kOpenMessages, kNotOpenedThisWay);
        *alerted = true;
      }
      return nullptr;
  }
}

void CQuoteApp::OpenDocument(plat::FSSpec* spec, OSType fileType) {
  if (!startupDone) return;
  (void)OpenFSDocument(spec, fileType, false, RequestInteraction(false));
}

CDirector* CQuoteApp::OpenAndRecordDoc(plat::FSSpec* file, OSType type) {
  using namespace quote_app_open;
  CDirector* opened = OpenFSDocument(file, type, false, RequestInteraction(false));
  if (opened && Factoring())
    if (auto* doc = static_cast<CDocument*>(opened->GetBasedOn(kClassCDocument))) doc->SendOpen(kRecordOnlyMode);
  return opened;
}

CDirector* CQuoteApp::FindDoc(plat::FSSpec* file, OSType type, bool open, bool* isType) {
  *isType = false;
  if (file->vRefNum == 0 && file->parID == 0) return nullptr;
  if (CBaseDoc* found = MatchDirectorDoc(*file, type)) {
    *isType = true;
    return found;
  }
  plat::FInfo info{};
  if (plat::FSpGetFInfo(*file, &info) != plat::noErr) return nullptr;
  if (info.fdType == type && info.fdCreator == kOwnCreator)
    *isType = true;
  else
    *isType = PCFileType2Mac(FName2FileType(file->name)) == type;
  if (open && *isType) return OpenFSDocument(file, type, true, false);
  return nullptr;
}

CDirector* CQuoteApp::OpenDocByName(ConstStringPtr name, OSType type) {
  FileRef ref;
  if (!::FindLostFile(name, &ref, type, name, kLostFileAsk, nullptr)) return nullptr;
  plat::FSSpec spec{};
  if (!FileRef2FSSpec(ref, &spec)) return nullptr;
  bool isType = false;
  return FindDoc(&spec, type, true, &isType);
}

void CQuoteApp::DoOpenOrPrintDocEvent(CAppleEvent* event) {
  if (gWaiter || !startupDone) return;
  try {
    CApplication::DoOpenOrPrintDocEvent(event);
  } catch (const CException& e) {
    if (IsCancelCode(e.Code())) return;
    ReportException(e.Code(), e.message);
  }
}

// ---- The New dialog.

namespace quote_app_open {

// An entry of the New dialog: its button's item, and the command it sends
// to the current target or the type of the new document it makes.
struct NewEntry {
  long entry;
  long command;
  OSType type;
};
constexpr NewEntry kNewEntries[] = {
    {5, 3077, 0},  {6, 2240, 0},  {7, 2242, 0},  {8, 2243, 0},
    {9, 2241, 0},  {10, 0, FourCC("Cust")}, {11, 0, FourCC("CLot")}, {12, 2020, 0},
    {13, 0, FourCC("LTmp")}, {14, 0, FourCC("VQTm")}, {15, 2245, 0}, {16, 0, FourCC("PLst")},
    {17, 0, FourCC("CtLg")}, {18, 0, FourCC("QtLt")}, {19, 0, FourCC("RBld")},
};

}  // namespace quote_app_open

bool CQuoteApp::MakesDocType(OSType type) {
  using namespace quote_app_open;
  return type == kTypeCustomer || type == kTypeGroupFile || type == kPriceListFileType;
}

void CQuoteApp::CreateDocument() {
  using namespace quote_app_open;
  long entry = 0;
  {
    auto dialog = std::make_unique<CDLOGExtraDir>(kNewDocDialog, 0);
    CView* w = dialog->GetWindow();
    auto* kinds = w ? dynamic_cast<CRadioGroupPane*>(w->FindViewByID(kNewDocKindsItem)) : nullptr;
    if (kinds) kinds->SetStationID(kNewDocFirstChoice);
    // A kind whose documents the program cannot make yet is dimmed: chosen,
    // it would make nothing.
    for (const NewEntry& e : kNewEntries)
      if (e.type != 0 && !MakesDocType(e.type))
        if (auto* button = w ? dynamic_cast<CControl*>(w->FindViewByID(e.entry)) : nullptr) {
          button->SetWantsClicks(false);
          button->Deactivate();
        }
    dialog->BeginModalDialog();
    if (dialog->DoModalDialog(cmdOK) == cmdOK && w) {
      // The button that is on, whichever way it was turned on.
      for (long item = kNewDocFirstEntry; item <= kNewDocLastEntry && entry == 0; ++item)
        if (auto* button = dynamic_cast<CControl*>(w->FindViewByID(item)); button && button->GetValue() != 0)
          entry = item;
    }
  }
  for (const NewEntry& e : kNewEntries) {
    if (e.entry != entry) continue;
    if (e.command != 0) {
      if (gGopher) gGopher->DoCommand(e.command);
      return;
    }
    plat::SetCursorID(plat::kWatchCursor);
    // Recorded, the making comes back as a create-element event.
    if (Factoring())
      SendCreateElementToThis(e.type);
    else
      (void)CreateDocType(e.type);
    return;
  }
}

CDirector* CQuoteApp::CreateDocType(OSType type) {
  using namespace quote_app_open;
  if (type == kTypeCustomer) return MakeNewCustomerDoc(nullptr);
  if (type == kTypeGroupFile) {
    auto* group = new CCustGroupDoc;
    try {
      group->NewFile();
    } catch (...) {
      delete group;
      throw;
    }
    return group;
  }
  if (type == kPriceListFileType) {
    auto* list = new CPriceList;
    try {
      list->NewFile();
    } catch (...) {
      delete list;
      throw;
    }
    return list;
  }
  // Labels, catalogues, layouts and report definitions are made by the
  // parts that hold them.
  return nullptr;
}

CContactList* CQuoteApp::GetContactListDoc() { return ContactList(); }

// ---- The contact list.

void CQuoteApp::OpenCustList(bool show) {
  using namespace quote_app_open;
  if (openingContactList) Failure(kFailCancelled, 0);
  if (CContactList* open = ContactList()) {
    if (show && open->GetWindow()) open->GetWindow()->Select();
    return;
  }
  openingContactList = true;
  struct ClearOpening {
    bool& flag;
    ~ClearOpening() { flag = false; }
  } clear{openingContactList};
  auto* list = new CContactList;
  try {
    if (!show) list->SetHidden(true);
    list->OpenWindow();
  } catch (const CException& e) {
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
      if (list->GetChanged() && (list->GetChangedCustomer() || !list->GetFile())) (void)list->SaveMyFile();
    } catch (const CException&) {
    }
    delete list;
    Failure(kFailCancelled, 0);
  }
  if (Factoring()) list->SendEventToThis(kAECustomSuite, kAEGetInfo, true, kRecordOnlyMode);
}

// ---- What the menus, drops and links ask.

void CQuoteApp::OpenFSDocument(const plat::FSSpec& spec, OSType fileType) {
  plat::FSSpec copy = spec;
  OpenDocument(&copy, fileType);
}

namespace quote_app_open {
bool SameFileOnDisk(const plat::FSSpec& a, const plat::FSSpec& b) {
  std::filesystem::path pa, pb;
  if (plat::FSSpecToPath(a, &pa) != plat::noErr || plat::FSSpecToPath(b, &pb) != plat::noErr) return false;
  std::error_code ec;
  return std::filesystem::equivalent(pa, pb, ec);
}
}  // namespace quote_app_open

CLinkDocument* CQuoteApp::FindDoc(const plat::FSSpec& file) {
  using namespace quote_app_open;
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

CLinkDocument* CQuoteApp::OpenFSDocument(const plat::FSSpec& file, OSType fileType, bool show) {
  // An open document of the file is the link's, whatever its type.
  if (CLinkDocument* open = FindDoc(file)) {
    auto* director = dynamic_cast<CDirector*>(open);
    if (show && director && director->GetWindow()) director->GetWindow()->Select();
    return open;
  }
  plat::FSSpec copy = file;
  CDirector* opened = OpenFSDocument(&copy, fileType, !show, false);
  if (auto* linked = dynamic_cast<CLinkDocument*>(opened)) return linked;
  // Documents kept open without a window answer through the file.
  return FindDoc(file);
}

// ---- A dropped clip file's objects.

namespace quote_app_open {

// Links are made and opened here; to-dos, products, catalogue items and
// quote lines come with the records that take them, so until then such a
// tag ends the walk.
class CQuoteDragFileActions final : public DragFileActions {
 public:
  CDBObject* MakeObject(unsigned short tag) override {
    return IsDragLinkTag(tag) ? MakeLinkObject(tag, 0) : nullptr;
  }
  std::string LinkName(CDBObject* link) override {
    auto* named = dynamic_cast<CDBEventObj*>(link);
    return named ? std::string(static_cast<const char*>(named->GetName())) : std::string();
  }
  void Act(unsigned short tag, CDBObject* object) override {
    if (!IsDragLinkTag(tag)) return;
    if (auto* link = dynamic_cast<CFileBaseHotLink*>(object)) (void)link->OpenLink(true);
  }
};

}  // namespace quote_app_open

std::unique_ptr<DragFileActions> CQuoteApp::MakeDragFileActions() {
  return std::make_unique<quote_app_open::CQuoteDragFileActions>();
}
