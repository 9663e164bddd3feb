/*
 * Ties a file, a window and a printer into one document and drives its closing, saving, printing
 * and scripting. A close first goes through ConfirmClose, which may ask the user or save, then
 * closes the file and hands on to the director. Menu commands and script events end in the same
 * methods, such as DoSave and the printer's DoPrint. A scripted save under another name goes
 * through SaveToOtherFile, which puts the old file back when the save does not come through. The
 * static saveOption steers the asking for all documents, and a scripted close sets it for its own
 * length.
 */
#include "framework/documents/CDocument.h"

#include <cstring>
#include <string>

#include "framework/app/AppGlobals.h"
#include "framework/app/CApplication.h"
#include "framework/app/ClassIdsApp.h"
#include "framework/app/MenuBarLayer.h"
#include "framework/app/WindowLayer.h"
#include "framework/core/DialogPosition.h"
#include "framework/core/Failures.h"
#include "framework/core/LogWindow.h"
#include "framework/core/ThreadSafe.h"
#include "framework/documents/CDataFile.h"
#include "framework/documents/CPrinter.h"
#include "framework/documents/DocumentClassIds.h"
#include "framework/scripting/CAppleEvent.h"
#include "framework/scripting/CFileElement.h"
#include "framework/scripting/CProperty.h"
#include "framework/views/CPane.h"
#include "framework/windows/CWindow.h"
#include "platform/cursors/Cursors.h"
#include "platform/dialogs/Alerts.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"

namespace {

constexpr AEKeyword keyFile = FourCC("kfil");
constexpr AEKeyword keyFileType = FourCC("fltp");
constexpr DescType pModified = FourCC("imod");
constexpr OSType kEventSave = FourCC("save");
constexpr DescType kClassFile = FourCC("file");
constexpr long kNeverInteract = 0x10;
constexpr signed char kReadWrite = 3;
constexpr short kMaxNameBytes = 255;

// Volume, folder and name must all match. Names are compared byte for byte, so two that differ
// only in case count as different files.
bool SameSpec(const plat::FSSpec& a, const plat::FSSpec& b) {
  return a.vRefNum == b.vRefNum && a.parID == b.parID && plat::PStringView(a.name) == plat::PStringView(b.name);
}

}  // namespace

OSType CDocument::saveOption = kSaveAsk;
bool CDocument::unattended = false;

// A document made on a worker thread (a quiet update of a customer's file)
// stays out of the application's directors, which the main thread walks.
CDocument::CDocument(bool printable) : CDirector(OnMainThread() ? gApplication : nullptr) {
  if (printable) SetupPrinter();
}

// The document owns its file and its printer. Both pointers are cleared once deleted, so the base
// destructors find nothing stale.
CDocument::~CDocument() {
  delete file;
  file = nullptr;
  delete printer;
  printer = nullptr;
}

void CDocument::IDocument(CApplication*, bool printable) {
  // The constructor may have made the printer already; a second one is not made.
  if (printable && !printer) SetupPrinter();
}

void* CDocument::GetBasedOn(short classId) {
  if (classId == kClassCDocument) return this;
  // A void pointer carries no type, so the conversion to the scripting base has to happen here:
  // that base may lie at another address than the document itself.
  if (classId == kClassCAppleEventObject) return static_cast<CAppleEventObject*>(this);
  return CDirector::GetBasedOn(classId);
}

// ---- recording ----

// Recordings go out with the caller's mode as it stands: a record-only event
// must not claim that it may interact with the user.
void CDocument::SendClose(long mode) {
  DescHolder event;
  MakeEventToThis(kAECoreSuite, kAEClose, true, event.ptr());
  SendEventNoReply(event.ptr(), mode);
}

void CDocument::SendPrint(long mode) {
  DescHolder event;
  MakeEventToThis(kAERequiredSuite, kAEPrintDocuments, true, event.ptr());
  SendEventNoReply(event.ptr(), mode);
}

void CDocument::SendSave(bool asNew, long mode) {
  DescHolder event;
  MakeEventToThis(kAECoreSuite, kEventSave, true, event.ptr());
  // The file goes along only for a save to a new place, under the same key that DoSaveEvent reads
  // when the recording is played back.
  if (asNew && file) {
    plat::FSSpec spec;
    file->GetFSSpec(&spec);
    FailOSErr(plat::AEPutParamPtr(event.ptr(), keyFile, plat::typeFSS, &spec, sizeof spec));
  }
  SendEventNoReply(event.ptr(), mode);
}

void CDocument::SendOpen(long mode) {
  if (!file || !gApplication) return;
  DescHolder event;
  // The event is addressed to the application, with the file as the one item of its direct object
  // list.
  gApplication->MakeEventToThis(kAERequiredSuite, kAEOpenDocuments, false, event.ptr());
  plat::FSSpec spec;
  file->GetFSSpec(&spec);
  DescHolder list;
  CreateList(list.ptr());
  AppendPtr(list.ptr(), plat::typeFSS, &spec, sizeof spec);
  FailOSErr(plat::AEPutParamDesc(event.ptr(), plat::keyDirectObject, list.ptr()));
  // Or, not plus: a mode that already holds the bit stays never-interact.
  gApplication->SendEventNoReply(event.ptr(), mode | kNeverInteract);
}

// ---- closing ----

bool CDocument::ConfirmClose(bool quitting) {
  // True lets the close go on and false stops it; true does not mean that anything was saved. This
  // option and an unchanged document both pass without a question.
  if (saveOption == kSaveNo) return true;
  if (!GetChanged()) return true;
  if (unattended) return SaveUnattended();
  if (window) TheWindowLayer().Update(window);
  // With kSaveYes, or with askToSave off, the alert is passed over and the document is saved
  // straight away.
  if (saveOption == kSaveAsk && askToSave) {
    if (gApplication && !gApplication->RequestInteraction(true)) FailEvent();
    Str255 name;
    GetName(name);
    std::string why;
    plat::GetIndString(why, kDocumentStrings, quitting ? kQuittingText : kClosingText);
    plat::ParamText(plat::PStringView(name), why);
    PositionDialog(FourCC("ALRT"), kSaveChangesAlert);
    plat::SetCursorID(plat::kArrowCursor);
    const short item = plat::CautionAlert(kSaveChangesAlert);
    if (item == kCancelCloseItem) return false;
    // Cancel has returned above, so any other item than Save means closing without saving.
    if (item != kSaveChangesItem) return true;
  }
  plat::SetCursorID(plat::kWatchCursor);
  // A save that returns false stops the close, so the document stays open with its changes.
  return DoSave();
}

// Each path that returns gives true, so a failed save does not hold up the quit; the loss is
// written to the log instead.
bool CDocument::SaveUnattended() {
  Str255 name;
  GetName(name);
  const std::string quoted = "\u201C" + std::string(plat::PStringView(name)) + "\u201D";
  // Without a file a save would have to ask where: nobody will answer.
  if (!file) {
    LogWindowError(quoted + " was not saved: it had no file yet when the program was asked to end.");
    return true;
  }
  // Stays empty when DoSave returns false; a raised failure adds its code to the log line.
  std::string why;
  try {
    if (DoSave()) return true;
  } catch (const CException& e) {
    why = " (error " + std::to_string(e.Code()) + ")";
  }
  LogWindowError(quoted + " could not be saved when the program was asked to end" + why +
                 "; its file holds what was saved before.");
  return true;
}

bool CDocument::Close(bool quitting) {
  if (!ConfirmClose(quitting)) return false;
  // A failure to close the file raises here, before the director is closed.
  if (file) file->DoClose(true);
  // This may delete the document, so no member may be touched after it.
  return CDirector::Close(quitting);
}

// ---- file types and names ----

void CDocument::SetSaveType(OSType type) {
  const short count = gApplication ? gApplication->GetFileTypeCount() : -1;
  // Without an application the count is -1 and any type is taken, as with any negative count. A
  // count of 0 offers nothing, so it refuses every type.
  if (count >= 0) {
    const OSType* types = gApplication->GetFileTypes();
    bool offered = false;
    for (short i = 0; i < count && i < CApplication::kMaxFileTypes; ++i) offered = offered || types[i] == type;
    if (!offered) Failure(plat::errAEWrongDataType, SpecifyMsg(kGeneralErrorList, kWrongSaveTypeMessage));
  }
  saveType = type;
}

void CDocument::GetName(Str255 name) {
  name[0] = 0;
  // An untitled document is known by its window's title.
  if (file) file->GetName(name);
  else if (window) TheWindowLayer().GetTitle(window, name);
}

// Keeps the name to one entry in its folder: "notes.txt" passes, while "a/b" and ".." do not. The
// limit is in bytes, not characters, since a Pascal string's length byte holds 255 at most.
bool CDocument::IsAcceptableName(std::string_view name) {
  if (name.empty() || name.size() > size_t(kMaxNameBytes)) return false;
  if (name == "." || name == "..") return false;
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

void CDocument::ChangeName(ConstStringPtr name) {
  if (!IsAcceptableName(plat::PStringView(name))) Failure(plat::bdNamErr, 0);
  if (file) {
    plat::FSSpec spec;
    file->GetFSSpec(&spec);
    // The length byte is copied with the text: a name of three bytes takes four. Volume and folder
    // stay, so the spec names the new file beside the old one.
    std::memcpy(spec.name, name, size_t(name[0]) + 1);
    FailOpen(&spec);
    // The file first: a rename the disk refuses leaves the title alone too.
    file->ChangeName(name);
  }
  CDirector::ChangeName(name);
}

void CDocument::ChangeNameText(std::string_view name) {
  if (name.size() > size_t(kMaxNameBytes)) Failure(plat::bdNamErr, 0);
  Str255 pname;
  plat::SetPString(pname, name);
  // A name that came out shorter than it went in is refused, so the file is not renamed to a
  // cut-off form.
  if (size_t(pname[0]) != name.size()) Failure(plat::bdNamErr, 0);
  ChangeName(pname);
}

// ---- saving ----

bool CDocument::DoSaveFileAs() {
  plat::FSSpec spec;
  if (!PickFileName(&spec)) return false;
  plat::SetCursorID(plat::kWatchCursor);
  return DoSaveAs(&spec);
}

bool CDocument::PickFileName(plat::FSSpec* spec) {
  Str255 name;
  GetName(name);
  plat::NavDialogOptions options;
  options.savedFileName = std::string(plat::PStringView(name));
  plat::NavReplyRecord reply;
  // An error, a cancelled dialog and an empty selection all count as no choice and leave *spec
  // untouched.
  if (plat::NavPutFile(options, saveType, &reply) != plat::noErr || !reply.validRecord || reply.selection.empty())
    return false;
  *spec = reply.selection.front();
  return true;
}

// Points the document's file object at `spec` while `save` runs. If `save` gives true the new
// place stays; if it gives false or raises, the old file is put back, and opened again if it was
// open. The document must have a file.
bool CDocument::SaveToOtherFile(const plat::FSSpec& spec, const std::function<bool()>& save) {
  plat::FSSpec old;
  file->GetFSSpec(&old);
  const bool wasOpen = file->IsOpen();
  // Held in a local, like all that `restore` uses, so that it does not go through `this`.
  CFile* const f = file;
  f->DoClose(true);
  f->SpecifyFSSpec(&spec);
  bool created = false;
  auto restore = [&] {
    f->DoClose(false);
    try {
      // Only a file created here is deleted; one that was already there is not.
      if (created) f->ThrowOut();
    } catch (const CException&) {
    }
    f->SpecifyFSSpec(&old);
    // Errors are dropped while restoring, so the caller sees the failure that led here and not a
    // later one.
    try {
      if (wasOpen) f->Open(kReadWrite);
    } catch (const CException&) {
    }
  };
  bool kept = false;
  try {
    if (!f->ExistsOnDisk()) {
      f->CreateNew(gSignature, saveType);
      created = true;
    }
    f->Open(kReadWrite);
    kept = save();
  } catch (...) {
    restore();
    throw;
  }
  // When `save` closed the document, `this` is gone; only a failure restores.
  if (!kept) restore();
  return kept;
}

// True when the event names a file other than the document's own; for an untitled document any
// named file counts. A bad name raises. *spec is filled in even when the answer is false because
// both are the same file.
bool CDocument::OtherFileOfEvent(CAppleEvent* event, plat::FSSpec* spec) {
  if (!event->GetOptionalParamPtr(keyFile, plat::typeFSS, sizeof *spec, spec)) return false;
  if (!IsAcceptableName(plat::PStringView(spec->name))) Failure(plat::bdNamErr, 0);
  if (!file) return true;
  plat::FSSpec current;
  file->GetFSSpec(&current);
  return !SameSpec(current, *spec);
}

// ---- commands ----

void CDocument::DoCommand(long command) {
  switch (command) {
    case cmdSave: {
      plat::SetCursorID(plat::kWatchCursor);
      // Noted before DoSave, which may give an untitled document its file. The recording then says
      // where it went; if there is still no file, nothing is recorded.
      const bool wasUntitled = !file;
      DoSave();
      if (gApplication && gApplication->Factoring() && file) SendSave(wasUntitled, kRecordOnly);
      break;
    }
    case cmdSaveAs:
      DoSaveFileAs();
      if (gApplication && gApplication->Factoring() && file) SendSave(true, kRecordOnly);
      break;
    case cmdRevert:
      PositionDialog(FourCC("ALRT"), kRevertAlert);
      if (plat::CautionAlert(kRevertAlert) == 1) {
        plat::SetCursorID(plat::kWatchCursor);
        DoRevert();
      }
      break;
    case cmdPageSetup:
      if (printer) printer->DoPageSetup();
      break;
    case cmdPrint:
      if (printer) {
        printer->DoPrint();
        if (gApplication && gApplication->Factoring()) SendPrint(kRecordOnly);
      }
      break;
    default:
      CDirector::DoCommand(command);
      break;
  }
}

void CDocument::UpdateMenus() {
  CDirector::UpdateMenus();
  MenuBarLayer& menus = TheMenuBarLayer();
  menus.EnableCommand(cmdSaveAs);
  if (GetChanged()) {
    // Revert needs a file to go back to as well as changes to drop; Save can do without one, and
    // Save As is offered even for an unchanged document.
    menus.EnableCommand(cmdSave);
    if (file) menus.EnableCommand(cmdRevert);
  }
  if (printer) {
    menus.EnableCommand(cmdPageSetup);
    menus.EnableCommand(cmdPrint);
  }
}

// ---- printing ----

void CDocument::SetupPrinter() {
  MakePrinter();
  // Starting values, in use until ReadPageSize replaces them with the printer's own.
  pageWidth = 576;
  pageHeight = 720;
}

void CDocument::MakePrinter() {
  delete printer;
  // Cleared before the new one is made: if that raises, the destructor must not delete the old
  // printer again.
  printer = nullptr;
  printer = new CPrinter(this, nullptr);
}

void CDocument::ReadPageSize() {
  if (!printer) return;
  Rect paper{}, page{};
  short hRes = 0, vRes = 0;
  printer->GetPageInfo(&paper, &page, &hRes, &vRes);
  // Right and bottom serve as width and height, which holds for a page rectangle whose corner is
  // at 0,0.
  pageWidth = page.right;
  pageHeight = page.bottom;
}

void CDocument::Paginate() {
  if (!printer) return;
  ReadPageSize();
  // The pane divides itself into pages of this size; without a pane there is nothing to divide,
  // and the printer's pagination is reset.
  if (mainPane) mainPane->Paginate(printer, pageWidth, pageHeight);
  else printer->ResetPagination();
}

short CDocument::PageCount() {
  if (!printer) return 0;
  // Worked out only when the printer has none yet, so repeated calls are cheap.
  if (!printer->HavePagination()) Paginate();
  short rows = 0, columns = 0;
  printer->GetStripCount(&rows, &columns);
  // Pages form a grid: 3 rows by 2 columns make 6. The product is taken as a long and checked
  // before it is narrowed, since 200 by 200 gives 40000, more than a 16-bit short holds.
  const long count = long(rows) * long(columns);
  if (count > kMaxPages) Failure(kTooManyPages, SpecifyMsg(kGeneralErrorList, kTooManyPagesMessage));
  return short(count);
}

void CDocument::AboutToPrint(short* first, short* last) {
  ReadPageSize();
  // A range given backwards is turned round and then cut to the page count: 9 to 2 in a document
  // of 5 pages becomes 2 to 5.
  if (*first > *last) std::swap(*first, *last);
  const short count = PageCount();
  if (*last > count) *last = count;
  if (mainPane) mainPane->AboutToPrint(first, last);
}

void CDocument::PrintPageOfDoc(short page) {
  if (mainPane) mainPane->PrintPage(page, pageWidth, pageHeight, printer);
}

void CDocument::DonePrinting() {
  if (mainPane) mainPane->DonePrinting();
}

// Lends the document another pane and printer for one job; a null argument keeps the present one.
// Only one set is saved, so each call needs its DonePrintingSubDirector before the next, or the
// originals are lost.
void CDocument::AboutToPrintSubDirector(CPane* pane, CPrinter* aPrinter) {
  savedMainPane = mainPane;
  savedPrinter = printer;
  if (pane) mainPane = pane;
  if (aPrinter) printer = aPrinter;
}

void CDocument::DonePrintingSubDirector() {
  mainPane = savedMainPane;
  printer = savedPrinter;
  savedMainPane = nullptr;
  savedPrinter = nullptr;
}

// ---- scripting ----

void CDocument::DoAppleEvent(CAppleEvent* event, AEDesc* reply) {
  const OSType cls = event->GetEventClass(), id = event->GetEventID();
  if (cls == kAERequiredSuite && id == kAEPrintDocuments) return DoPrintEvent(event, reply);
  if (cls == kAECoreSuite && id == kAEClose) return DoCloseEvent(event, reply);
  if (cls == kAECoreSuite && id == kEventSave) return DoSaveEvent(event, reply);
  CAppleEventObject::DoAppleEvent(event, reply);
}

void CDocument::DoCloseEvent(CAppleEvent* event, AEDesc*) {
  // Asking is the default when the event carries no option.
  OSType option = kSaveAsk;
  event->GetOptionalParamPtr(keyAESaveOptions, plat::typeEnumerated, sizeof option, &option);
  plat::FSSpec spec;
  // The call stands first so that it runs, and checks the name, whatever the option is. The other
  // file is used only when the option is to save.
  const bool other = OtherFileOfEvent(event, &spec) && option == kSaveYes;
  event->FailMoreRequiredParams();

  const OSType previous = saveOption;
  // A destructor puts the option back, so this also happens when the close raises. It touches only
  // the static, since the document may be gone by then.
  struct RestoreOption {
    OSType value;
    ~RestoreOption() { saveOption = value; }
  } restoreOption{previous};
  saveOption = option;
  if (other && file) SaveToOtherFile(spec, [this] { return Close(false); });
  else if (other) {
    // An untitled document saves to the named file, then closes.
    if (DoSaveAs(&spec)) Close(false);
  } else Close(false);
}

void CDocument::DoSaveEvent(CAppleEvent* event, AEDesc*) {
  plat::FSSpec spec;
  const bool named = event->GetOptionalParamPtr(keyFile, plat::typeFSS, sizeof spec, &spec);
  if (named && !IsAcceptableName(plat::PStringView(spec.name))) Failure(plat::bdNamErr, 0);
  OSType type = 0;
  const bool typed = event->GetOptionalParamPtr(keyFileType, typeType, sizeof type, &type);
  event->FailMoreRequiredParams();
  // With neither a file nor a name the save has to ask where, so the event fails here if the user
  // may not be asked, before the save type is changed.
  if (!named && !file && gApplication && !gApplication->RequestInteraction(true)) FailEvent();
  if (typed) SetSaveType(type);
  if (named && !file) {
    DoSaveAs(&spec);
    return;
  }
  plat::FSSpec current;
  // An untitled document with a name has returned above, so the file is there. `current` is
  // filled, and read below, only when the event gave a name.
  if (named) file->GetFSSpec(&current);
  if (named && !SameSpec(current, spec)) SaveToOtherFile(spec, [this] { return DoSave(); });
  else DoSave();
}

void CDocument::DoPrintEvent(CAppleEvent* event, AEDesc*) {
  event->FailMoreRequiredParams();
  if (printer) printer->DoPrint();
}

void CDocument::DoCloneEvent(CAppleEvent*, AEDesc*) { FailEvent(); }

CAppleEventObject* CDocument::GetSelection() {
  return window ? static_cast<CAppleEventObject*>(window)->GetSelection() : nullptr;
}

CAppleEventObject* CDocument::GetContainer() { return gApplication; }

void CDocument::AccessObject(DescType desiredClass, const AEDesc* container, DescType containerClass,
                             DescType keyForm, const AEDesc* keyData, AEDesc* token) {
  if (desiredClass == plat::cProperty && keyData->descriptorType == typeType) {
    DescType property = 0;
    GetDescData(keyData, &property, sizeof property);
    // Only this property gets its token here; the others are left to the scripting base.
    if (property == pModified) {
      (new CProperty(this, pModified, plat::typeBoolean))->MakeToken(token);
      return;
    }
  }
  CAppleEventObject::AccessObject(desiredClass, container, containerClass, keyForm, keyData, token);
}

void CDocument::GetElementByIndex(DescType desiredClass, long index, AEDesc* token) {
  // A document has at most one file element, at index 1, which agrees with the 0 or 1 from
  // CountObjects. Any other request goes to the base.
  if (desiredClass == kClassFile && index == 1 && file) {
    (new CFileElement(file, this))->MakeToken(token);
    return;
  }
  CAppleEventObject::GetElementByIndex(desiredClass, index, token);
}

long CDocument::CountObjects(DescType desiredClass) {
  if (desiredClass == kClassFile) return file ? 1 : 0;
  return CAppleEventObject::CountObjects(desiredClass);
}

void CDocument::DoPropertyGetDataEvent(DescType property, const AEDesc* requestedType, AEDesc* result) {
  // Worked out from GetChanged when asked. Setting this property has no case of its own below and
  // goes to the base.
  if (property == pModified) return CreateBooleanDesc(GetChanged(), result);
  CAppleEventObject::DoPropertyGetDataEvent(property, requestedType, result);
}

void CDocument::DoPropertySetDataEvent(DescType property, const AEDesc* data) {
  // A script's new name goes through the checks of ChangeNameText and ChangeName, and renames the
  // file on disk as well when there is one.
  if (property == pName) return ChangeNameText(CFileElement::NameOfData(data));
  CAppleEventObject::DoPropertySetDataEvent(property, data);
}
