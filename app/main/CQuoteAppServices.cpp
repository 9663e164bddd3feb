// The services the application gives the layers below it, and what the
// controls ask of the current user's preferences.

#include "app/main/CQuoteAppServices.h"

#include "app/main/CPropsLabels.h"
#include "app/main/CPropsPropertyNames.h"
#include "app/main/CQuoteApp.h"
#include "app/main/CQuoteAutoProps.h"
#include "app/main/CQuoteCustomerServices.h"
#include "app/main/CQuoteDocServices.h"
#include "app/main/CQuoteOfficeApp.h"
#include "app/main/CQuoteSharedServices.h"
#include "documents/presets/CPresetLists.h"
#include "documents/office/CPropsDoc.h"
#include "documents/presets/PresetChoiceServices.h"
#include "prefs/CApplPrefs.h"
#include "prefs/CUserPrefs.h"
#include "prefs/PrintPlugins.h"
#include "todo/TodoDialogs.h"
#include "todo/records/CTodoDoc.h"

// Makes the application's service objects and puts them into the slots through which other layers
// reach them; the CQuoteApp methods further down answer questions about preferences and forward
// document events. The constructor fills the slots that last as long as the application, while
// PropsDocOpened and PropsDocClosing handle three more that depend on the properties document.
// Remove empties both groups, but leaves a slot alone when it holds someone else's object.
// Preference answers come from the user's record once it is loaded, and otherwise mostly from the
// UserPreferences base class.
CQuoteAppServices::CQuoteAppServices(CQuoteApp& app)
    : officeApp(std::make_unique<CQuoteOfficeApp>(app)),
      docServices(std::make_unique<CQuoteDocServices>(app)),
      sharedServices(std::make_unique<CQuoteSharedServices>(app)),
      autoProps(std::make_unique<CQuoteAutoProps>()),
      pluginSource(std::make_unique<CRegistryPluginSource>()),
      todoDialogs(std::make_unique<CTodoDialogs>()) {
  SetOfficeApplication(officeApp.get());
  SetDocumentServices(docServices.get());
  SetSharedDocServices(sharedServices.get());
  SetAutoPropSources(autoProps.get());
  SetPrintPluginSource(pluginSource.get());
  SetTodoService(todoDialogs.get());
}

CQuoteAppServices::~CQuoteAppServices() { Remove(); }

// This can run twice, first through RemoveServices and again from the destructor. The second pass
// finds the slots no longer pointing here and changes nothing. The service objects themselves live
// on until the destructor has finished, so the pointer comparisons stay valid.
void CQuoteAppServices::Remove() {
  PropsDocClosing();
  // Only what is still ours: a test may have put its own in place since.
  if (OfficeApplication() == officeApp.get()) SetOfficeApplication(nullptr);
  if (DocumentServices() == docServices.get()) SetDocumentServices(nullptr);
  if (SharedDocServices() == sharedServices.get()) SetSharedDocServices(nullptr);
  if (GetAutoPropSources() == autoProps.get()) SetAutoPropSources(nullptr);
  if (GetPrintPluginSource() == pluginSource.get()) SetPrintPluginSource(nullptr);
  if (TodoService() == todoDialogs.get()) SetTodoService(nullptr);
}

void CQuoteAppServices::PropsDocOpened(CPropsDoc* doc) {
  // Helpers of an earlier document go first, so opening twice replaces them. With a null doc that
  // clearing is all that happens.
  PropsDocClosing();
  if (!doc) return;
  officeLabels = std::make_unique<CPropsLabels>(doc);
  propertyNames = std::make_unique<CPropsPropertyNames>(doc);
  presetLists = std::make_unique<CPresetLists>(doc);
  gOfficeLabels = officeLabels.get();
  SetOfficePropertyNames(propertyNames.get());
  SetOfficePresetLists(presetLists.get());
  // The rebuild comes last, when gOfficeLabels already leads to the new document's labels.
  CPropsLabels::RebuildBarLabelMenu();
}

void CQuoteAppServices::PropsDocClosing() {
  // Noted before the reset below, which would make the answer false every time. Calls with no
  // labels held then skip the menu rebuild.
  const bool hadLabels = officeLabels != nullptr;
  // Each slot is compared and cleared while its object still exists. After the reset, get() would
  // be null, the comparison would fail and the slot would keep a dangling pointer.
  if (gOfficeLabels == officeLabels.get()) gOfficeLabels = nullptr;
  if (GetOfficePropertyNames() == propertyNames.get()) SetOfficePropertyNames(nullptr);
  if (OfficePresetLists() == presetLists.get()) SetOfficePresetLists(nullptr);
  officeLabels.reset();
  propertyNames.reset();
  presetLists.reset();
  // The menu must not go on offering labels nobody keeps any more.
  if (hadLabels) CPropsLabels::RebuildBarLabelMenu();
}

// ---- The application's side.

void CQuoteApp::PropsDocOpened() { services.PropsDocOpened(propsDoc); }

void CQuoteApp::PropsDocClosing() { services.PropsDocClosing(); }

void CQuoteApp::RemoveServices() {
  services.Remove();
  if (customerServices) customerServices->Remove();
}

void CQuoteApp::LocalUserChanged() {
  if (propsDoc) propsDoc->Users()->SetLocalUser(CMultiUserDoc::LocalUserNumber());
}

// ---- The user's preferences, for the controls.

namespace {
// The record, once it holds the user's own settings.
CUserPrefs* Loaded(CUserPrefs* record) { return record && record->IsLoaded() ? record : nullptr; }
}  // namespace

CCollaborator* CQuoteApp::GetPrefsProvider() {
  // The record passes the locale's notices on beside its own.
  if (userPrefs) return userPrefs;
  return this;
}

Point CQuoteApp::GetWaitDialogPosition() { return userPrefs ? userPrefs->waitDialogPos : waitDialogPosition; }

// The position goes into the record even before it is loaded, unlike the getters below, which go
// through Loaded. Without a record the application's own field holds it.
void CQuoteApp::SetWaitDialogPosition(Point where) {
  (userPrefs ? userPrefs->waitDialogPos : waitDialogPosition) = where;
}

short CQuoteApp::GetWeekStart() {
  if (CUserPrefs* prefs = Loaded(userPrefs)) return prefs->GetWeekStart();
  // The qualified name reaches the base class's answer; a plain GetWeekStart() would call this
  // method again without end. The getters below do the same.
  return UserPreferences::GetWeekStart();
}

short CQuoteApp::GetDueMonths() {
  if (CUserPrefs* prefs = Loaded(userPrefs)) return prefs->Fields().dueScrollMonths;
  return UserPreferences::GetDueMonths();
}

short CQuoteApp::GetDueScrollMax() {
  if (CUserPrefs* prefs = Loaded(userPrefs)) return prefs->GetDueScrollMax();
  return UserPreferences::GetDueScrollMax();
}

LongDateTime CQuoteApp::GetDueTimeOffset(long days) {
  if (CUserPrefs* prefs = Loaded(userPrefs)) return prefs->GetDueTimeOffset(days);
  return UserPreferences::GetDueTimeOffset(days);
}

short CQuoteApp::QuoteDueScrollVal(LongDateTime date) {
  if (CUserPrefs* prefs = Loaded(userPrefs)) return prefs->QuoteDueScrollVal(date);
  return UserPreferences::QuoteDueScrollVal(date);
}

std::string CQuoteApp::QuoteDueStr(LongDateTime date) {
  if (CUserPrefs* prefs = Loaded(userPrefs)) return prefs->QuoteDueStr(date);
  return UserPreferences::QuoteDueStr(date);
}

// Null means that no loaded record exists, so callers must check for it.
CObjectList* CQuoteApp::GetRecentList() {
  if (CUserPrefs* prefs = Loaded(userPrefs)) return prefs->GetRecentList();
  return nullptr;
}

// The range is tested before the cast to unsigned char, which would otherwise fold large numbers
// into valid ones: word 257 would become 1 and answer for the wrong word.
bool CQuoteApp::GetPrefAttr(short word, unsigned long mask) {
  // Words outside 1 to 3 are off, as the record itself answers them.
  if (CUserPrefs* prefs = Loaded(userPrefs); prefs && word >= 1 && word <= 3)
    return prefs->GetPrefAttr((unsigned char)word, mask);
  return false;
}

void CQuoteApp::GetListFontAttr(short* font, short* size) {
  if (CUserPrefs* prefs = Loaded(userPrefs)) return prefs->GetListFontAttr(font, size);
  UserPreferences::GetListFontAttr(font, size);
}

// ---- The user's to-do document.

bool CQuoteApp::CloseToDoDocument(CDirector* director, bool* closed) {
  // The document stays open for the whole run; only its windows close.
  if (!todoDoc || director != todoDoc) return false;
  *closed = todoDoc->CloseAllWindows(false);
  // True says only that the director was the to-do document; whether its windows closed is in
  // *closed. When the method returns false, *closed is left untouched.
  return true;
}
