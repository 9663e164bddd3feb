// Post-code completion on the address page: the town (and state) completed
// live from the contact list while a post code is typed, and the whole
// address asked of the post-code plug-in the user chose once the post code
// is left.

#include <cstring>
#include <string>

#include "app/CKeelixApp.h"
#include "app/PluginLists.h"
#include "app/PostPlugins.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustomerDoc.h"
#include "contacts/records/CCustomerList.h"
#include "contacts/window/CAddressCard.h"
#include "contacts/window/CCustAddress.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/windows/CWindow.h"
#include "platform/clock/Ticks.h"
#include "platform/events/Events.h"
#include "platform/text/Utf8.h"
#include "prefs/CUserPrefs.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/tables/CPhoneList.h"

namespace cust_address_postcode {

// What one live search found, and what it watches for the user.
CString gFoundTown;
CString gFoundState;
Point gSearchMouse;
bool gUserInterrupt = false;
// Set while the plug-in's answer is written, so that the post code set
// from it does not start a live search of its own.
bool gFillingPostCode = false;

constexpr long kCheckTicks = 10;
// A phone or fax list shorter than this holds no number yet.
constexpr std::size_t kShortestNumber = 6;

void NothingFound() {
  gFoundTown = "";
  gFoundState = "";
}

bool Shown(CDialogTextFix* field) { return field && field->IsVisible(); }

void SetText(CDialogTextFix* field, const std::string& text) {
  if (field) CheckFieldContent(false, field, 0, text.c_str());
}

// Whether the stored post code begins with the typed one; NoUser is asked
// before each character, and `*stopped` set when it says stop.
bool BeginsWith(const char* stored, const char* typed, CDialogTextFix* field, long* nextCheck, bool* stopped) {
  for (std::size_t i = 0; typed[i]; ++i) {
    if (!CCustAddress::NoUser(field, nextCheck)) {
      *stopped = true;
      return false;
    }
    if (stored[i] != typed[i]) return false;
  }
  return true;
}

}  // namespace cust_address_postcode

using namespace cust_address_postcode;

const CString& CCustAddress::GetFoundTown() { return gFoundTown; }
const CString& CCustAddress::GetFoundState() { return gFoundState; }

bool CCustAddress::NoUser(CDialogTextFix* postCodeField, long* nextCheck) {
  const long now = long(plat::TickCount());
  if (now < *nextCheck) return true;
  // The insertion point keeps blinking through a long search.
  if (postCodeField) {
    long sleep = 0;
    postCodeField->Dawdle(&sleep);
  }
  const bool down = plat::Button();
  Point where;
  plat::GetGlobalMouse(&where);
  if (down || where != gSearchMouse) return false;
  if (plat::EventAvail(plat::kInputEventMask)) gUserInterrupt = true;
  *nextCheck = long(plat::TickCount()) + kCheckTicks;
  return !gUserInterrupt;
}

bool CCustAddress::FindTown(const char* postCode, CDialogTextFix* postCodeField) {
  CCustomerList* customers = gCustomerDoc ? gCustomerDoc->GetCustList() : nullptr;
  if (!customers || !postCode || !*postCode) {
    NothingFound();
    return true;
  }
  plat::GetGlobalMouse(&gSearchMouse);
  gUserInterrupt = false;
  // The first check comes at once: a user who has typed on already is not
  // kept waiting for a search whose answer is out of date. A search the
  // user stopped (a key, a click, the mouse moved) answers false, so that
  // the fields keep what they hold.
  long nextCheck = 0;
  bool stopped = false;
  const long count = customers->GetNumItems();
  for (long c = 1; c <= count; ++c) {
    if (!NoUser(postCodeField, &nextCheck)) return false;
    auto* customer = static_cast<CCustomer*>(customers->NthItem(c));
    if (!customer) continue;
    const long addresses = customer->GetNumAddresses();
    for (long a = 1; a <= addresses; ++a) {
      if (!NoUser(postCodeField, &nextCheck)) return false;
      const CString stored = customer->GetPostCode(a);
      if (stored.IsEmpty()) continue;
      const bool matches = BeginsWith(stored, postCode, postCodeField, &nextCheck, &stopped);
      if (stopped || gUserInterrupt) return false;
      if (!matches) continue;
      CString town = customer->GetTown(a);
      CString state = customer->GetState(a);
      if (town.IsEmpty() && state.IsEmpty()) continue;
      gFoundTown = town;
      gFoundState = state;
      return true;
    }
  }
  NothingFound();
  return true;
}

void CCustAddress::TabToField(CDialogTextFix* field) { TabIntoField(field); }

void CCustAddress::CompleteTown() {
  if (gFillingPostCode || !townWasEmpty || !postCodeField) return;
  const CString typed = postCodeField->GetTextCString();
  if (!FindTown(typed, postCodeField)) return;
  const std::string town(static_cast<const char*>(gFoundTown));
  if (Shown(townField)) {
    SetText(townField, town);
    SetText(stateOrTownField, static_cast<const char*>(gFoundState));
  } else {
    SetText(stateOrTownField, town);
  }
  SetChanged(true);
}

void CCustAddress::FillPostCode(CDialogTextFix* postCode, CDialogTextFix* line1, CDialogTextFix* line2,
                                CDialogTextFix* stateOrTown, CDialogTextFix* town, CPhoneList* phones,
                                CPhoneList* faxes) {
  if (!postCode) return;
  const CString typed = postCode->GetTextCString();
  const std::string handed(plat::Utf8Cut(static_cast<const char*>(typed), PostPlugParams::kPostCodeMax));
  if (handed.empty()) return;

  CArray* plugins = gKeelixApp ? gKeelixApp->GetPostPlugins() : nullptr;
  if (!plugins || plugins->GetNumItems() == 0 || !gUserPrefs) return;
  const std::string chosen(static_cast<const char*>(gUserPrefs->Fields().contactText));
  if (chosen.empty()) return;
  WordPluginEntry plugin;
  bool found = false;
  for (long i = 1; i <= plugins->GetNumItems() && !found; ++i) {
    plugins->GetArrayItem(&plugin, i);
    found = plat::PStringView(plugin.spec.name) == chosen;
  }
  if (!found) return;

  PostPlugParams params;
  InitPostPlugInParams(&params);
  params.SetPostCode(handed);
  try {
    CallPostPlugIn(plugin.spec, &params, 0);
  } catch (const CException& e) {
    // The plug-in's own alert (or none) was the whole answer.
    if (e.Code() == kFailCancelled) return;
    throw;
  }
  const std::string newCode = params.PostCode();
  if (newCode.empty()) return;

  gFillingPostCode = true;
  try {
    SetText(postCode, newCode);
    SetText(line1, params.AnswerText(PostPlugParams::kLine1));
    std::string line2Text = params.AnswerText(PostPlugParams::kLine2);
    std::string townText = params.AnswerText(PostPlugParams::kTown);
    const std::string region = params.AnswerText(PostPlugParams::kRegion);
    if (Shown(town)) {
      if (!region.empty()) {
        SetText(stateOrTown, region);
        SetText(town, townText);
      } else {
        SetText(town, "");
        SetText(stateOrTown, townText);
      }
    } else if (!region.empty()) {
      if (!line2Text.empty()) {
        townText += ", " + region;
      } else {
        line2Text = townText;
        townText = region;
      }
    }
    SetText(line2, line2Text);
    if (!Shown(town)) SetText(stateOrTown, townText);
    const std::string prefix = params.AnswerText(PostPlugParams::kDiallingPrefix);
    for (CPhoneList* list : {phones, faxes}) {
      const char* numbers = list ? list->GetPhoneNumbers() : nullptr;
      if (list && (!numbers || plat::CountUtf8Chars(numbers) < kShortestNumber)) list->SetPhoneNumbers(prefix.c_str());
    }
  } catch (...) {
    gFillingPostCode = false;
    throw;
  }
  gFillingPostCode = false;
  SetChanged(true);
}
