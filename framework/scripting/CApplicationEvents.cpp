// The application as the root of the scripting object model: the events
// addressed to it, its properties and its elements (windows and documents).
#include <cstring>
#include <memory>
#include <vector>

#include "framework/app/AppGlobals.h"
#include "framework/app/CApplication.h"
#include "framework/app/WindowLayer.h"
#include "framework/core/CArray.h"
#include "framework/core/CBureaucrat.h"
#include "framework/core/CPtrArray.h"
#include "framework/core/Failures.h"
#include "framework/documents/CClipboard.h"
#include "framework/documents/CDocument.h"
#include "framework/documents/DocumentClassIds.h"
#include "framework/scripting/CAppleEvent.h"
#include "framework/scripting/CProperty.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/appleevents/Processes.h"
#include "platform/cursors/Cursors.h"
#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"

namespace {

// Makes the application the outermost container for scripts. DoAppleEvent takes the events meant
// for the program as a whole and leaves the others to CAppleEventObject, which calls back into the
// handlers redefined here. Object lookup goes through AccessObject for properties and
// GetElementByIndex for documents and windows, each ending in a token for the object found.
// Documents are gathered afresh from the list of directors at each request, so no second list has
// to be kept in step.
constexpr OSType kAEScriptingSuite = FourCC("ascr");
constexpr OSType kEventGetTerminology = FourCC("gdte");
constexpr OSType kEventActivate = FourCC("actv");
constexpr OSType kEventOpenApplication = FourCC("oapp");
constexpr OSType kEventRecordingOff = FourCC("rec0");
constexpr OSType kEventRecordingOn = FourCC("rec1");
constexpr AEKeyword keyProperties = FourCC("prdt");
constexpr DescType pFrontmost = FourCC("pisf");
constexpr DescType pVersion = FourCC("vers");
constexpr DescType pClipboard = FourCC("pcli");
constexpr DescType pInsertionPoint = FourCC("pins");
constexpr DescType pUserSelection = FourCC("pusl");
constexpr DescType typeTerminology = FourCC("aete");
constexpr DescType typeVersion = FourCC("vers");
constexpr long kRefusedQuitMessage = 7;  // of the general error messages

// Picks the documents out of the directors, in the directors' order, which is the order scripts
// index them by. GetBasedOn returns null for a director that is not a document, and a missing list
// gives an empty result.
std::vector<CDocument*> Documents(CApplication* app) {
  std::vector<CDocument*> out;
  CPtrArray<CDirector>* directors = app->GetDirectors();
  const long n = directors ? directors->GetNumItems() : 0;
  for (long i = 1; i <= n; ++i)
    if (auto* doc = static_cast<CDocument*>(directors->NthItem(i)->GetBasedOn(kClassCDocument))) out.push_back(doc);
  return out;
}

}  // namespace

// Tests the program's own events first. One that matches no case, even in the required suite,
// falls through to the base class, which raises kAEErrEventNotHandled if it does not know it
// either.
void CApplication::DoAppleEvent(CAppleEvent* event, AEDesc* result) {
  const OSType cls = event->GetEventClass(), id = event->GetEventID();
  if (cls == kAEScriptingSuite && id == kEventGetTerminology) return DoGetAETEEvent(event, result);
  if (cls == kAEMiscSuite && id == kEventActivate) {
    // There is one process on this platform, always in front once a
    // window of ours is; nothing to bring forward.
    event->FailMoreRequiredParams();
    return;
  }
  if (cls == kAERequiredSuite) {
    if (id == kEventOpenApplication) {
      event->FailMoreRequiredParams();
      // A launch without files opens a new document only if the program wants that and there is a
      // gopher to take the command.
      if (newDocOnOpen && gGopher) gGopher->DoCommand(cmdNew);
      return;
    }
    if (id == kAEOpenDocuments || id == kAEPrintDocuments) return DoOpenOrPrintDocEvent(event);
    if (id == kAEQuitApplication) return DoQuitApplicationEvent(event, result);
    if (id == kEventRecordingOff || id == kEventRecordingOn) {
      // Only the state is noted; the two recording events need no answer.
      recording = id == kEventRecordingOn;
      return;
    }
  }
  CAppleEventObject::DoAppleEvent(event, result);
}

void CApplication::DoOpenOrPrintDocEvent(CAppleEvent* event) {
  plat::SetCursorID(plat::kWatchCursor);
  // The extracted array belongs to this method, and the unique_ptr frees it even when a later step
  // raises.
  std::unique_ptr<CArray> files(event->ExtractFromDescList(plat::keyDirectObject, plat::typeFSS, sizeof(plat::FSSpec)));
  event->FailMoreRequiredParams();
  const bool print = event->GetEventID() == kAEPrintDocuments;
  // A sender that wants no answer (the desktop handing over the files the
  // user opened) cannot learn that one file failed: the user is told, and
  // the other files are still wanted. A sender that waits gets the failure.
  const AppleEvent* reply = event->GetReply();
  const bool tellTheUser = !reply || reply->descriptorType == typeNull;
  const long n = files ? files->GetNumItems() : 0;
  for (long i = 1; i <= n; ++i) {
    plat::FSSpec spec;
    files->GetItem(&spec, i);
    // The try sits inside the loop so that one failure need not end the rest. If the second of
    // three files fails and the sender wants no reply, the third is still opened; if the sender
    // waits, the exception leaves here and the third is not tried.
    try {
      plat::FInfo info{};
      // The file type is needed to open the document, and asking for it also catches a file that
      // cannot be found before OpenDocument is called.
      FailOSErr(plat::FSpGetFInfo(spec, &info));
      OpenDocument(&spec, info.fdType);
      if (print && gGopher) {
        // The new window is drawn before the print dialog covers it.
        WindowLayer& windows = TheWindowLayer();
        for (CWindow* w : windows.Windows()) windows.Update(w);
        // Both commands go to whatever is the gopher once the file is open. Print comes first
        // because close would take away the document to be printed.
        gGopher->DoCommand(cmdPrint);
        gGopher->DoCommand(cmdClose);
      }
    } catch (const CException& e) {
      if (!tellTheUser) throw;
      // A cancel is the user's own choice and gets no message.
      if (e.Code() != kFailCancelled) ReportException(e.Code(), e.message);
    }
  }
}

void CApplication::DoQuitApplicationEvent(CAppleEvent* event, AEDesc*) {
  OSType saving = kSaveAsk;
  event->GetOptionalParamPtr(keyAESaveOptions, plat::typeEnumerated, sizeof saving, &saving);
  event->FailMoreRequiredParams();
  // The save option is shared by all documents. The destructor puts it back to asking however this
  // method ends, so a script's "quit without saving" cannot affect a later close by the user.
  struct RestoreOption {
    ~RestoreOption() { CDocument::SetSaveOption(kSaveAsk); }
  } restore;
  CDocument::SetSaveOption(saving);
  Quit();
  // Quit returns normally even when a document or the user stops it. If running is still set, the
  // program stays open, and the sender is told so by a failure.
  if (running) FailEventMsg(SpecifyMsg(kGeneralErrorList, kRefusedQuitMessage));
}

void CApplication::DoCreateElementEvent(CAppleEvent* event, AEDesc* result) {
  DescType cls = 0;
  event->GetRequiredParamPtr(keyAEObjectClass, typeType, sizeof cls, &cls);
  AEDesc container{};
  DescType position = 0;
  event->GetInsertionLoc(false, &container, &position);
  event->FailMoreRequiredParams();
  // Only documents can be made here, and only directly in the application. The check comes before
  // CreateDocument, so a refused event leaves nothing behind.
  if (container.descriptorType != typeNull || cls != kClassDocument) FailEvent();
  CreateDocument();
  // CreateDocument returns nothing, so the new document is taken from lastDirector; if that is
  // null or not a document, the event fails.
  CDocument* doc = lastDirector ? static_cast<CDocument*>(lastDirector->GetBasedOn(kClassCDocument)) : nullptr;
  if (!doc) FailEvent();
  try {
    DescHolder properties;
    event->GetOptionalParamDesc(keyProperties, typeWildCard, properties.ptr());
    doc->MakeSelfSpecifier(result);
  } catch (...) {
    // If the answer cannot be built, the new document is removed again, so that a failed event
    // does not leave one open.
    delete doc;
    throw;
  }
}

// Returns the whole terminology resource, but only when its language code equals the one the
// sender asked for.
void CApplication::DoGetAETEEvent(CAppleEvent* event, AEDesc* result) {
  plat::SInt32 language = 0;
  event->GetRequiredParamPtr(plat::keyDirectObject, plat::typeSInt32, sizeof language, &language);
  event->FailMoreRequiredParams();
  const std::vector<plat::UInt8> bytes = plat::GetResourceBytes(typeTerminology, 0);
  if (bytes.empty()) FailOSErr(plat::ResError() ? plat::ResError() : kFailResNotFound);
  // Bytes 2 to 5 are read below, so at least 6 must be there.
  if (bytes.size() < 6) FailEvent();
  // The four bytes are joined with the highest first, whatever the machine's byte order: 0, 5, 0,
  // 1 gives 5 * 65536 + 1 = 327681.
  const plat::UInt32 code = plat::UInt32(bytes[2]) << 24 | plat::UInt32(bytes[3]) << 16 |
                            plat::UInt32(bytes[4]) << 8 | plat::UInt32(bytes[5]);
  if (code != plat::UInt32(language)) FailEvent();
  CreateDesc(typeTerminology, bytes.data(), long(bytes.size()), result);
}

// Answers the two properties that only the application has, and leaves name, class and the other
// common ones to the base class.
void CApplication::DoPropertyGetDataEvent(DescType property, const AEDesc* requestedType, AEDesc* result) {
  if (property == pFrontmost) return CreateBooleanDesc(!gInBackground, result);
  if (property == pVersion) {
    const std::vector<plat::UInt8> bytes = plat::GetResourceBytes(typeVersion, 1);
    if (bytes.empty()) Fail(kFailMemFull);
    return CreateDesc(typeVersion, bytes.data(), long(bytes.size()), result);
  }
  CAppleEventObject::DoPropertyGetDataEvent(property, requestedType, result);
}

void CApplication::GetElementName(Str255 name) {
  plat::ProcessInfoRec info;
  const plat::ProcessSerialNumber self{0, plat::kCurrentProcess};
  FailOSErr(plat::GetProcessInformation(&self, &info));
  plat::SetPString(name, info.processName);
}

void CApplication::AccessObject(DescType desiredClass, const AEDesc* container, DescType containerClass,
                                DescType keyForm, const AEDesc* keyData, AEDesc* token) {
  // Only a property named by a type code is looked at here. Other requests, and properties not
  // matched below, go on to the base class; so does the clipboard while there is no gClipboard.
  if (desiredClass == plat::cProperty && keyData->descriptorType == typeType) {
    DescType property = 0;
    GetDescData(keyData, &property, sizeof property);
    if (property == pClipboard && gClipboard) return gClipboard->MakeToken(token);
    // These two stand for places in a document rather than values of the application, so they are
    // resolved through the selection instead of a CProperty.
    if (property == pInsertionPoint || property == pUserSelection)
      return AccessSelection(desiredClass, container, containerClass, keyForm, keyData, token);
    if (property == pFrontmost || property == pVersion || property == pName) {
      const DescType type = property == pFrontmost ? plat::typeBoolean
                            : property == pVersion ? plat::typeSInt32
                                                   : plat::typeIntlText;
      (new CProperty(this, property, type))->MakeToken(token);
      return;
    }
  }
  CAppleEventObject::AccessObject(desiredClass, container, containerClass, keyForm, keyData, token);
}

// Script indexes start at 1 and vectors at 0, hence the subtraction. With three documents, 1 to 3
// are valid; 0, a negative index or 4 raises kAEErrIndexTooLarge.
void CApplication::GetElementByIndex(DescType desiredClass, long index, AEDesc* token) {
  if (desiredClass == kClassDocument) {
    const std::vector<CDocument*> docs = Documents(this);
    if (index < 1 || index > long(docs.size())) Fail(kAEErrIndexTooLarge);
    return docs[size_t(index - 1)]->MakeToken(token);
  }
  if (desiredClass == CWindow::kClassWindow) {
    const std::vector<CWindow*> windows = TheWindowLayer().Windows();
    if (index < 1 || index > long(windows.size())) Fail(kAEErrIndexTooLarge);
    return static_cast<CAppleEventObject*>(windows[size_t(index - 1)])->MakeToken(token);
  }
  CAppleEventObject::GetElementByIndex(desiredClass, index, token);
}

// Counts the same lists that GetElementByIndex indexes, so the count is also the highest valid
// index. Change the two together.
long CApplication::CountObjects(DescType desiredClass) {
  if (desiredClass == kClassDocument) return long(Documents(this).size());
  if (desiredClass == CWindow::kClassWindow) return long(TheWindowLayer().Windows().size());
  return CAppleEventObject::CountObjects(desiredClass);
}

// Takes the selection of the first active document, or null when none is active.
CAppleEventObject* CApplication::GetSelection() {
  for (CDocument* doc : Documents(this))
    if (doc->IsActive()) return doc->GetSelection();
  return nullptr;
}
