// Opening a linked file: the desktop's own application opens foreign
// files, the program opens its own through an "odoc" sent to itself, and
// nothing that would run a program is ever started from a link. Links
// come from shared files, imports, drops and other users' to-dos.

#include <cstring>
#include <filesystem>
#include <string>

#include "framework/core/Failures.h"
#include "framework/core/PStrings.h"
#include "framework/scripting/CAppleEventObject.h"
#include "framework/scripting/CAppleEventSender.h"
#include "framework/scripting/ScriptingTypes.h"
#include "platform/appleevents/AEDesc.h"
#include "platform/appleevents/AEManager.h"
#include "platform/appleevents/AEObjects.h"
#include "platform/appleevents/AppleEvent.h"
#include "platform/appleevents/Processes.h"
#include "platform/cursors/Cursors.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/files/DesktopApps.h"
#include "platform/files/Files.h"
#include "platform/host/DesktopOpener.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "documents/links/CFileLink.h"
#include "documents/links/FileLinkOpen.h"
#include "documents/links/LinkIds.h"
#include "util/files/FileTypes.h"
#include "util/files/Folders.h"
#include "util/files/NavigationDialogs.h"
#include "util/services/StandardDialogService.h"

namespace fs = std::filesystem;

namespace {

constexpr OSType keyFileParam = FourCC("kfil");
constexpr long kWaitOpenClose = 1800;
constexpr long kWaitPrint = 7200;
constexpr short kWaitingMessageList = 2201;
constexpr short kWaitingMessage = 11;
constexpr short kSendFailedAlert = 500;

constexpr short kActionSave = 1;
constexpr short kActionPrint = 2;
constexpr short kActionClose = 4;

// Shows 2002 entry `index` with ^0 the file's name.
void AlertAboutFile(short index, const plat::FSSpec& spec) {
  std::string text;
  plat::GetIndString(text, kAlertList, index);
  text = ReplaceParam(text, plat::PStringView(spec.name), 0);
  Str255 message = {};
  plat::SetPString(message, text);
  if (CStandardDialogService* dialogs = StandardDialogService()) dialogs->AlertDialog(message);
}

[[noreturn]] void RefuseToRun(const plat::FSSpec& spec) {
  AlertAboutFile(kAlertWillNotRun, spec);
  Fail(1);
}

// The file's extension maps to one of the program's own document types.
// The extension table also knows plain text, RTF, HTML, CSV and sound
// files, which belong to other programs.
bool IsOwnFileType(const plat::FSSpec& spec, const plat::FInfo& info) {
  if (info.fdCreator == kOwnCreator) return true;
  static constexpr OSType kOwnTypes[] = {
      FourCC("Cust"), FourCC("CLot"), FourCC("CNdx"), FourCC("CtLg"), FourCC("LTmp"), FourCC("PLst"),
      FourCC("QPop"), FourCC("QtLt"), FourCC("RBld"), FourCC("Rept"), FourCC("SkPf"), FourCC("Synk"),
      FourCC("Todo"), FourCC("zLog"), FourCC("VQTm"), FourCC("QMal")};
  const OSType mapped = PCFileType2Mac(FName2FileType(spec.name));
  for (OSType own : kOwnTypes)
    if (mapped == own) return true;
  return false;
}

void SendFileEvent(OSType suite, OSType id, const plat::ProcessSerialNumber& process, const plat::FSSpec& spec,
                   long timeout, long mode) {
  CAppleEventSender sender(suite, id, process);
  sender.PutParamPtr(plat::keyDirectObject, plat::typeFSS, &spec, sizeof spec);
  Str255 waiting = {};
  std::string text;
  plat::GetIndString(text, kWaitingMessageList, kWaitingMessage);
  plat::SetPString(waiting, text);
  if (timeout == 0)
    sender.SendNoWait(mode);
  else
    sender.SendWaitMsg(timeout, mode, kSendFailedAlert, waiting);
}

// Document 1 of the application, as an object specifier.
void MakeDocumentOne(AEDesc* specifier) {
  DescHolder key;
  const plat::SInt32 one = 1;
  FailOSErr(plat::AECreateDesc(plat::typeSInt32, &one, sizeof one, key.ptr()));
  AEDesc none;
  plat::AEInitializeDesc(&none);
  FailOSErr(plat::CreateObjSpecifier(kClassDocument, &none, plat::formAbsolutePosition, key.ptr(), false, specifier));
}

}  // namespace

void CFileLink::OpenFile(short actions) {
  plat::SetCursorID(plat::kWatchCursor);
  plat::FSSpec spec;
  GetFileSpec(&spec);
  OpenFile(&spec, actions);
}

void CFileLink::OpenFile(plat::FSSpec* given, short actions) {
  plat::SetCursorID(plat::kWatchCursor);
  plat::FSSpec spec = *given;
  // An alias file (here a symbolic link) is followed to what it names first,
  // so that the checks below judge the file that would really open.
  bool isFolder = false, wasAliased = false;
  FailOSErr(plat::ResolveAliasFile(&spec, true, &isFolder, &wasAliased));

  fs::path path;
  FailOSErr(plat::FSSpecToPath(spec, &path));
  plat::FInfo info;
  const OSErr infoErr = plat::FSpGetFInfo(spec, &info);
  if (info.fdType == kAppFileType || plat::IsExecutableContent(path)) RefuseToRun(spec);

  if (actions == 0) {
    const OSErr opened = plat::OpenWithDesktop(path);
    if (opened == plat::noErr) return;
    if (opened == plat::permErr) RefuseToRun(spec);
  }
  FailOSErr(infoErr);

  unsigned long creator = info.fdCreator;
  if (creator == kPCCreator) creator = defaultApp;
  if (creator == kOwnCreator || IsOwnFileType(spec, info)) {
    plat::ProcessSerialNumber self;
    FailOSErr(plat::GetCurrentProcess(&self));
    Str255 name = {};
    DoDocActions(&self, name, kOwnCreator, actions);
    return;
  }
  // Another program's document. With nothing to do but open it, the
  // desktop had the only say; a program that is not this one cannot be
  // driven to save, close or print.
  if (actions == 0 || (defaultApp == kDefaultAppCreator && info.fdType != kTextFileType &&
                       info.fdType != kPictFileType)) {
    AlertAboutFile(kAlertNoApplication, spec);
    Fail(1);
  }
  FailOSErr(plat::procNotFound);
}

void CFileLink::LaunchApp(plat::FInfo* /*info*/, short /*volume*/, short /*desktopRef*/) {
  // There is no desktop database of applications by creator, and a link
  // never starts a program file, so the only launch left is the desktop's.
  plat::FSSpec spec;
  GetFileSpec(&spec);
  fs::path path;
  FailOSErr(plat::FSSpecToPath(spec, &path));
  if (plat::IsExecutableContent(path)) RefuseToRun(spec);
  const OSErr err = plat::OpenWithDesktop(path);
  if (err == plat::permErr) RefuseToRun(spec);
  FailOSErr(err);
}

void CFileLink::DoDocActions(plat::ProcessSerialNumber* process, unsigned char* /*name*/, unsigned long creator,
                             short actions) {
  plat::FSSpec spec;
  GetFileSpec(&spec);
  // Only this program can be sent events here; any other answers that it
  // does not run.
  if (!plat::IsCurrentProcess(*process)) FailOSErr(plat::procNotFound);

  const bool own = creator == kOwnCreator;
  SendFileEvent(plat::kCoreEventClass, kAEOpenDocuments, *process, spec, own && actions == 0 ? 0 : kWaitOpenClose,
                plat::kAECanSwitchLayer | (own && actions == 0 ? plat::kAENoReply : plat::kAEWaitReply));
  if (actions & kActionSave) {
    CAppleEventSender sender(kAECoreSuite, kAESave, *process);
    AEDesc document;
    plat::AEInitializeDesc(&document);
    MakeDocumentOne(&document);
    sender.PutParamDesc(plat::keyDirectObject, &document, true);
    plat::AEDisposeDesc(&document);
    sender.PutParamPtr(keyFileParam, plat::typeFSS, &spec, sizeof spec);
    sender.SendNoWait(plat::kAENoReply | plat::kAECanSwitchLayer);
  }
  if (actions & kActionClose) {
    CAppleEventSender sender(kAECoreSuite, kAEClose, *process);
    AEDesc document;
    plat::AEInitializeDesc(&document);
    MakeDocumentOne(&document);
    sender.PutParamDesc(plat::keyDirectObject, &document, true);
    plat::AEDisposeDesc(&document);
    Str255 waiting = {};
    sender.SendWaitMsg(kWaitOpenClose, plat::kAEWaitReply | plat::kAECanSwitchLayer, kSendFailedAlert, waiting);
  }
  if (actions & kActionPrint)
    SendFileEvent(plat::kCoreEventClass, kAEPrintDocuments, *process, spec, kWaitPrint,
                  plat::kAEWaitReply | plat::kAENeverInteract);
}

bool GetFolder(plat::FSSpec* spec) {
  plat::NavDialogOptions options;
  plat::NavReplyRecord reply;
  const OSErr result = plat::NavChooseFolder(options, &reply);
  plat::FSSpec chosen;
  if (!GetReplySpec(result, &reply, &chosen, false)) return false;
  if (chosen.name[0] == 0) {
    // Named by its own folder id: make the FSSpec name the folder.
    Str255 name = {};
    if (!GetFolderName(chosen.vRefNum, chosen.parID, name)) FailOSErr(plat::fnfErr);
    plat::SInt32 parent = 0;
    FailOSErr(GetFolderParentID(chosen.vRefNum, chosen.parID, &parent));
    std::memcpy(chosen.name, name, sizeof name);
    chosen.parID = parent;
  }
  *spec = chosen;
  return true;
}
