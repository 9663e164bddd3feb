// The application's own Apple events and the elements scripts reach through
// it: open documents by file type, the contact list and its customers, the
// windows and the to-do document.

#include "app/main/CQuoteApp.h"

#include <string>

#include "app/main/CSwitchboardQ.h"
#include "contacts/records/CContactList.h"
#include "contacts/records/CCustomer.h"
#include "framework/app/CDirector.h"
#include "framework/core/CList.h"
#include "framework/core/Failures.h"
#include "framework/core/TextCase.h"
#include "framework/documents/CDocument.h"
#include "framework/documents/DocumentClassIds.h"
#include "framework/scripting/CAppleEvent.h"
#include "framework/scripting/CProperty.h"
#include "framework/scripting/GenericHandlers.h"
#include "framework/windows/CDesktop.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "prefs/CUserPrefs.h"
#include "store/objects/CDBEventObj.h"
#include "todo/records/CTodoDoc.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/files/FileRefs.h"

// Named for this file: the program's files are compiled together.
namespace quote_events {

// The table below holds one of these per event; class and ID together pick the event, and the
// handler settles how its target is found.
struct QuoteEventRoute {
  OSType eventClass;
  OSType eventID;
  plat::AEEventHandlerUPP handler;
};

// Installed after the framework's, in this order. Apart from the
// application's own three, each event is the business of the object it
// names: the direct object, or for "newO" the container of the insertion
// point, which is how a document's request to itself comes back to it.
const QuoteEventRoute kQuoteEventRoutes[] = {
    {kAECustomSuite, CQuoteApp::kEventOpenTodo, GenericAppHandler},
    {kAECustomSuite, CQuoteApp::kEventSynchronise, GenericAppHandler},
    {kAECustomSuite, kAEDeleteObject, GenericNoResultHandler},
    {kAECustomSuite, kAENewObject, GenericInsertionHandler},
    {kAECustomSuite, kAEGetInfo, GenericResultHandler},
    {kAECustomSuite, FourCC("dRag"), GenericNoResultHandler},
    {kAECustomSuite, FourCC("c2Nv"), GenericResultHandler},
    {kAECustomSuite, kAESelectObject, GenericNoResultHandler},
    {kAECustomSuite, kAEDeselectObject, GenericNoResultHandler},
    {kAECustomSuite, FourCC("sMth"), GenericNoResultHandler},
    {kAECustomSuite, FourCC("sDay"), GenericNoResultHandler},
    {kAECustomSuite, FourCC("chIk"), GenericNoResultHandler},
    {kAECustomSuite, FourCC("pPrv"), GenericNoResultHandler},
    {kAECustomSuite, FourCC("Dial"), GenericNoResultHandler},
    {kAECustomSuite, FourCC("imPt"), GenericNoResultHandler},
    {plat::kCoreEventClass, CQuoteApp::kEventShowPreferences, GenericAppHandler},
};

// The file types whose open documents are the application's elements.
constexpr OSType kScriptedDocTypes[] = {
    FourCC("QPop"), FourCC("CtLg"), FourCC("Cust"), FourCC("LTmp"), FourCC("PLst"),
    FourCC("CLot"), FourCC("Rept"), FourCC("QtLt"), FourCC("RBld"),
};
constexpr OSType kScriptClassContactIndex = FourCC("CNdx");
constexpr OSType kScriptClassTodo = FourCC("Todo");
constexpr OSType kScriptClassLabelLayout = FourCC("LTmp");
constexpr AEKeyword keyInitialProperties = FourCC("prdt");
// The element name that stands for the program's own special objects.
constexpr short kSpecialNameList = 2200;
constexpr short kSpecialNameIndex = 1;
// The office folder scan that counting label layouts needs first.
constexpr short kLabelLayoutScan = 2;

// GetElementByIndex and CountObjects both ask this first, so a type added to the table can be
// counted and indexed without further code.
bool IsScriptedDocType(DescType type) {
  for (OSType t : kScriptedDocTypes)
    if (t == type) return true;
  return false;
}

// The wanted document of the count: the index-th of its class, or with an
// index of -1 none, the count then holding them all.
DocTypeCount CountDocs(CApplication* app, DescType wanted, long index) {
  DocTypeCount count;
  count.wanted = wanted;
  count.index = index;
  CPtrArray<CDirector>* directors = app->GetDirectors();
  const long n = directors ? directors->GetNumItems() : 0;
  // The callback gets the address of the local record as a long and casts it back, so it is good
  // only during this loop. A true answer ends the walk early.
  for (long i = 1; i <= n; ++i)
    if (CQuoteApp_CountDocTypes(directors->NthItem(i), reinterpret_cast<long>(&count))) break;
  return count;
}

// Counting and indexing windows both use this number, which keeps them agreed on where the
// floating windows end. Without a desktop or a list of floats it is 0.
long FloatingWindowCount() {
  CList<CWindow>* floats = gDesktop ? gDesktop->GetFloats() : nullptr;
  return floats ? floats->GetNumItems() : 0;
}

}  // namespace quote_events

using namespace quote_events;

void CSwitchboardQ::InstallEventHandlers() {
  CSwitchboard::InstallEventHandlers();
  for (const QuoteEventRoute& r : kQuoteEventRoutes) InstallEventHandler(r.eventClass, r.eventID, r.handler);
}

// True stops the walk in CountDocs and is given only for the document sought. A director that is
// no document, one of another class and an earlier match all answer false.
bool CQuoteApp_CountDocTypes(CDirector* director, long key) {
  auto* count = reinterpret_cast<DocTypeCount*>(key);
  // GetBasedOn is asked by class ID, so the ID and the type of the cast must name the same class.
  auto* doc = director ? static_cast<CDocument*>(director->GetBasedOn(kClassCDocument)) : nullptr;
  if (!doc || doc->GetClassID() != count->wanted) return false;
  // Counting from zero with an index of 2, the second match brings the count to 2 and is the one
  // found. An index of 5 among three matches leaves the count at 3 and nothing found.
  if (++count->count != count->index) return false;
  count->found = doc;
  return true;
}

// ---- Events.

void CQuoteApp::DoAppleEvent(CAppleEvent* event, AEDesc* reply) {
  const OSType eventClass = event->GetEventClass();
  const OSType id = event->GetEventID();
  if (eventClass == plat::kCoreEventClass && id == kEventShowPreferences) {
    DoCommand(kCmdShowPreferences);
    return;
  }
  if (eventClass == kAECustomSuite && id == kEventOpenTodo) {
    plat::SInt32 todoID = 0;
    // Both the ID and the to-do document are needed; lacking either, the event falls through to
    // the inherited handling at the end.
    if (event->GetOptionalParamPtr(keyTodoID, plat::typeSInt32, sizeof todoID, &todoID) && todoDoc) {
      // Opened at the next idle, where a modal window in front does not
      // keep it waiting.
      gOpenTodoID = todoID;
      // True means the request was noted, not that such a to-do exists: Idle looks it up later.
      // There is one slot, so a second request before that replaces the first.
      CreateBooleanDesc(true, reply);
      return;
    }
  }
  if (eventClass == kAECustomSuite && id == kEventSynchronise) {
    // No synchronisation window can exist yet, so no server starts.
    CreateBooleanDesc(false, reply);
    return;
  }
  CKeelixApp::DoAppleEvent(event, reply);
}

void CQuoteApp::DoCreateElementEvent(CAppleEvent* event, AEDesc* reply) {
  DescType elementClass = 0;
  event->GetRequiredParamPtr(keyAEObjectClass, plat::typeType, sizeof elementClass, &elementClass);
  DescHolder container;
  DescType position = 0;
  event->GetInsertionLoc(false, container.ptr(), &position);
  // The event is checked before anything is made, so a malformed one leaves no document to undo.
  event->FailMoreRequiredParams();
  // CreateDocType returns null for a class it does not make, and the event then fails instead of
  // replying with nothing.
  CDirector* director = CreateDocType(elementClass);
  if (!director) FailEvent();
  auto* made = static_cast<CDocument*>(director->GetBasedOn(kClassCDocument));
  // From here the new document exists but the script has no reference to it yet. Whatever throws,
  // FailEvent included, must delete it, or a failed event would leave a document open.
  try {
    if (!made) FailEvent();
    // Initial properties are accepted but not applied: the new documents
    // have none a script may set at birth.
    DescHolder properties;
    event->GetOptionalParamDesc(keyInitialProperties, plat::typeWildCard, properties.ptr());
    made->MakeSelfSpecifier(reply);
  } catch (...) {
    delete director;
    throw;
  }
}

// ---- Properties.

void CQuoteApp::DoPropertyGetDataEvent(DescType property, const AEDesc* requestedType, AEDesc* result) {
  if (property == kPropSelectionScript) {
    // With nothing selected the result is left as it came and no error is raised.
    if (CAppleEventObject* selection = GetSelection()) selection->MakeSelfSpecifier(result);
    return;
  }
  CKeelixApp::DoPropertyGetDataEvent(property, requestedType, result);
}

void CQuoteApp::AccessObject(DescType desiredClass, const AEDesc* container, DescType containerClass,
                             DescType keyForm, const AEDesc* keyData, AEDesc* token) {
  // The descriptor's type and exact size are checked before its data is copied into a DescType.
  // Other forms of key go to the inherited method.
  if (desiredClass == plat::cProperty && keyData && keyData->descriptorType == plat::typeType &&
      plat::AEGetDescDataSize(keyData) == sizeof(DescType)) {
    DescType property = 0;
    GetDescData(keyData, &property, sizeof property);
    if (property == kPropSelectionScript) return (new CProperty(this, property, plat::typeType))->MakeToken(token);
  }
  CKeelixApp::AccessObject(desiredClass, container, containerClass, keyForm, keyData, token);
}

// ---- Elements.

void CQuoteApp::GetElementByIndex(DescType desiredClass, long index, AEDesc* token) {
  if (IsScriptedDocType(desiredClass)) {
    const DocTypeCount count = CountDocs(this, desiredClass, index);
    // The range 1 to 0 is empty, so this fails for every index and the null document is not
    // reached below.
    if (!count.found) AERangeFail(index, 1, 0);
    return count.found->MakeToken(token);
  }
  if (desiredClass == kScriptClassContactIndex) {
    CContactList* list = ContactList();
    // The range is 1 to 1 with a list and empty without one, which guards the call below. Asking
    // for the list by index does not open it, unlike asking for a customer.
    AERangeFail(index, 1, list ? 1 : 0);
    return list->MakeToken(token);
  }
  if (desiredClass == kClassCustomer) {
    // Customers live in the contact list, so it is opened hidden when it is not open yet.
    if (!ContactList()) OpenCustList(false);
    if (CContactList* list = ContactList()) list->GetElementByIndex(kClassCustomer, index, token);
    return;
  }
  if (desiredClass == CWindow::kClassWindow) {
    // This check also covers a missing desktop: the count is then 0 and the index fails before
    // gDesktop is used.
    AERangeFail(index, 1, CountObjects(desiredClass));
    const long floating = FloatingWindowCount();
    // Floating windows are numbered first. With two of them, index 2 is the second float and index
    // 3 becomes window 1 of the desktop's own numbering.
    CWindow* window = index <= floating ? gDesktop->GetFloats()->NthItem(index) : gDesktop->NthWindow(index - floating);
    FailNIL(window);
    return window->MakeToken(token);
  }
  if (desiredClass == kScriptClassTodo) {
    AERangeFail(index, 1, todoDoc ? 1 : 0);
    return todoDoc->MakeToken(token);
  }
  CKeelixApp::GetElementByIndex(desiredClass, index, token);
}

// Counting is not free of side effects: asking for customers may open the contact list, and asking
// for label layouts may open the default one.
long CQuoteApp::CountObjects(DescType desiredClass) {
  if (IsScriptedDocType(desiredClass)) {
    // Opened for its effect on the directors, so that the walk below can find it. If nothing
    // opens, the count covers what is open already.
    if (desiredClass == kScriptClassLabelLayout) OpenDefaultLabelLayout();
    return CountDocs(this, desiredClass, -1).count;
  }
  if (desiredClass == kScriptClassContactIndex) return ContactList() ? 1 : 0;
  if (desiredClass == kClassCustomer) {
    if (!ContactList()) OpenCustList(false);
    CContactList* list = ContactList();
    return list ? list->CountObjects(kClassCustomer) : 0;
  }
  if (desiredClass == CWindow::kClassWindow) return (gDesktop ? gDesktop->GetNumWindows() : 0) + FloatingWindowCount();
  if (desiredClass == kScriptClassTodo) return 1;
  return CKeelixApp::CountObjects(desiredClass);
}

void CQuoteApp::GetElementByName(DescType desiredClass, ConstStringPtr name, AEDesc* token) {
  const std::string special = plat::IndString(kSpecialNameList, kSpecialNameIndex);
  // Case is ignored. An empty entry switches the comparison off, since otherwise an empty name
  // would match it.
  if (!special.empty() && Lowered(plat::PStringView(name)) == Lowered(special)) {
    CAppleEventObject* named = nullptr;
    if (desiredClass == kScriptClassContactIndex) {
      if (!ContactList()) OpenCustList(false);
      named = ContactList();
    } else if (desiredClass == kScriptClassLabelLayout) {
      named = OpenDefaultLabelLayout();
    } else if (desiredClass == kScriptClassTodo) {
      named = todoDoc;
    }
    // A class without a special object, or one whose object could not be had, falls through to the
    // ordinary search by name.
    if (named) return named->MakeToken(token);
  }
  CKeelixApp::GetElementByName(desiredClass, name, token);
}

// Gives null whenever a step fails, so GetElementByName can fall back and CountObjects can ignore
// the result.
CDocument* CQuoteApp::OpenDefaultLabelLayout() {
  if (!foldersScanned) ScanAppFolder(kLabelLayoutScan);
  if (!userPrefs) return nullptr;
  const FileRef& layout = userPrefs->Fields().labelLayoutRef;
  plat::FSSpec spec{};
  // The first byte of the name is its length, so 0 means that no layout is set. The tests run left
  // to right, and the spec is used only once the last has filled it.
  if (layout.name[0] == 0 || !FileRefExists(layout) || !FileRef2FSSpec(layout, &spec)) return nullptr;
  // OpenFSDocument looks for an open document of the same file first, so repeated counting does
  // not open a second one. The last false keeps it from announcing that the file is already open.
  CDirector* opened = OpenFSDocument(&spec, kScriptClassLabelLayout, false, false);
  return opened ? static_cast<CDocument*>(opened->GetBasedOn(kClassCDocument)) : nullptr;
}
