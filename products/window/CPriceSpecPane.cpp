/*
 * Shows and edits a product's unit, specification, suggestions and group, all held in the product
 * object passed in as the copy. The three texts move in bulk: DisplayData puts them into the
 * fields and CollectData takes them back. The group takes another path, since ProviderChanged
 * writes a popup choice into the copy at once and CollectData leaves it alone. The price list
 * builds the popup's menu, so the page marks the copy's group again after a rebuild.
 */
#include "products/window/CPriceSpecPane.h"

#include <string>

#include "framework/core/Failures.h"
#include "framework/views/CScrollPane.h"
#include "platform/text/TextEngine.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/window/CPriceInfoDoc.h"
#include "products/window/CSuggestionEntry.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/text/CAbstractText.h"
#include "ui/text/CToggleWind.h"
#include "util/help/HelpLauncher.h"

namespace spec_page {

constexpr long kCmdHelp = 1998;
constexpr short kHelpChapter = 112;
constexpr short kHelpSection = 114;
// The page's size before scaling, as every page of the product window.
constexpr long kPageWidth = 212;
constexpr long kPageHeight = 240;

CPane* PaneOf(CView* view) { return view ? dynamic_cast<CPane*>(view) : nullptr; }

}  // namespace spec_page

CPriceSpecPane::CPriceSpecPane(CPriceInfoDoc* doc, CPriceList* list, CToggleWind* window, CPriceObject* copy)
    : CTogglePane(kSpecPageTemplate, window->GetViewPane(), window, spec_page::kPageWidth, spec_page::kPageHeight),
      doc(doc),
      list(list),
      copy(copy) {
  using namespace spec_page;
  for (long item : {kSpecTextItem, kSpecUnitItem}) SetFieldReqd(this, short(item), false);
  CPane* text = PaneOf(FindMyViewByID(kSpecTextItem));
  auto* scroll = dynamic_cast<CScrollPane*>(FindMyViewByID(kSpecSuggestionsItem));
  CBroadcastPop* groups = GetGroupPopup();
  // A template that lacks one of these three, or has another class under its number, fails here,
  // before the page has registered with any provider.
  if (!text || !scroll || !groups) Failure(plat::resNotFound, 0);
  // The specification takes what the page gains; the suggestions and what
  // goes with them stay at the bottom.
  text->SetSizing(sizELASTIC, sizELASTIC);
  scroll->SetSizing(sizELASTIC, sizFIXEDBOTTOM);
  if (CPane* bottom = PaneOf(FindMyViewByID(kSpecBottomItem))) bottom->SetSizing(sizFIXEDLEFT, sizFIXEDBOTTOM);
  suggestions = new CSuggestionEntry(scroll, this);
  // The sizings above decide which item takes the room gained here, so they have to be set first.
  FitToEnclosure(true, true);

  DependUpon(list);
  for (CCollaborator* provider : {static_cast<CCollaborator*>(text), static_cast<CCollaborator*>(suggestions),
                                  static_cast<CCollaborator*>(groups)})
    DependUpon(provider);
  // The menu is filled only once a popup shows it.
  list->MakeGroupMenu();
  // Marked directly, because ProviderChanged passes over the list's kChangeGroupMenu notice while
  // the page is not visible.
  MarkGroupMenu();
}

CPriceSpecPane::~CPriceSpecPane() = default;

void* CPriceSpecPane::GetBasedOn(short classId) {
  return classId == kClassCPriceSpecPane ? this : CTogglePane::GetBasedOn(classId);
}

CBroadcastPop* CPriceSpecPane::GetGroupPopup() {
  CView* view = FindMyViewByID(kSpecGroupItem);
  return view ? static_cast<CBroadcastPop*>(view->GetBasedOn(kClassCBroadcastPop)) : nullptr;
}

void CPriceSpecPane::DisplayData() {
  SetFieldContent(this, kSpecUnitItem, static_cast<const char*>(copy->GetUnit()));
  SetFieldContent(this, kSpecTextItem, static_cast<const char*>(copy->GetSpec()));
  if (suggestions) {
    const CString& text = copy->GetSuggestions();
    suggestions->SetTextPtr(static_cast<const char*>(text), text.length());
  }
}

void CPriceSpecPane::CollectData() {
  copy->SetUnit(GetFieldCString(this, kSpecUnitItem));
  copy->SetSpec(GetFieldCString(this, kSpecTextItem));
  // Without the entry or its text object the copy keeps the suggestions it had.
  if (suggestions && suggestions->GetTextObject())
    copy->SetSuggestions(CString(suggestions->GetTextObject()->GetText().c_str()));
}

void CPriceSpecPane::MarkGroupMenu() {
  CBroadcastPop* groups = GetGroupPopup();
  if (!groups || !groups->GetMenu()) return;
  // The former value is put back at the end, not false, so that a nested call does not lift the
  // guard of the outer one.
  const bool was = markingGroup;
  markingGroup = true;
  groups->GetMenu()->SelectItem(short(list->GetProdGroupPos(copy->GetGroupID())), kPMCheck);
  markingGroup = was;
  groups->Refresh();
}

void CPriceSpecPane::Activate() {
  CTogglePane::Activate();
  list->MakeGroupMenu();
}

void CPriceSpecPane::DoCommand(long command) {
  using namespace spec_page;
  switch (command) {
    case kCmdHelp:
      GoToHelp(kHelpChapter, kHelpSection, 0);
      return;
    case kCmdNewProductGroup: {
      // An answer of 0 means no group to set, and the copy stays as it was. Otherwise the copy
      // gets the group before MarkGroupMenu, which reads it from there. That marking is not taken
      // for a choice, so the change is logged here.
      const long made = list->UserAddGroup();
      if (made == 0) return;
      copy->SetGroupID(made);
      doc->LogPageChange(kProductLogGroup);
      MarkGroupMenu();
      return;
    }
    case kCmdPriceListGroupCommand:
      list->DoCommand(command);
      return;
    default:
      CTogglePane::DoCommand(command);
  }
}

void CPriceSpecPane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  // Text edits only set their log bit and go on to the base class; the text itself stays in its
  // field until CollectData.
  if (reason == kTextChanged && provider == FindMyViewByID(kSpecTextItem)) {
    doc->LogPageChange(kProductLogSpec);
  } else if (reason == kTextChanged && suggestions && provider == suggestions) {
    doc->LogPageChange(kProductLogSuggestions);
  } else if (reason == kPopupChanged && provider == GetGroupPopup()) {
    if (markingGroup || !info) return;
    const short chosen = *static_cast<short*>(info);
    // Menu positions count from 1: with 5 groups, 5 is the last group and 6 only brings the old
    // mark back.
    if (chosen > list->GetProdGroupList()->GetNumItems()) {
      // The entries below the groups choose no group.
      MarkGroupMenu();
    } else if (const long group = list->GetProdGroupPosID(chosen); group != copy->GetGroupID()) {
      copy->SetGroupID(group);
      doc->LogPageChange(kProductLogGroup);
    }
    return;
  } else if (reason == kChangeGroupMenu && provider == list) {
    // A hidden page can skip this, as Activate has the list rebuild the menu later.
    if (ReallyVisible()) MarkGroupMenu();
    return;
  }
  CTogglePane::ProviderChanged(provider, reason, info);
}

CDBObject* CPriceSpecPane::Install1Clone(unsigned short classTag, Point* where, long* context, CDBStream* stream) {
  return suggestions ? suggestions->Install1Clone(classTag, where, context, stream) : nullptr;
}

bool CPriceSpecPane::DragIsValid(Point where, CDragCats* drag) {
  return suggestions && suggestions->DragIsValid(where, drag);
}
