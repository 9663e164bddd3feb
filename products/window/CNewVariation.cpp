/*
 * Asks for the code, name, quantity and prices of a quote line that is to become a variation, or
 * lets the user choose a group instead. AskNewVariation hands the question to an installed asker
 * or else runs the dialog. One price field serves all price types: ChoosePriceType writes its
 * value to the line when another type is chosen, while code, name, quantity and the last price are
 * stored by DoCommand on OK.
 */
#include "products/window/CNewVariation.h"

#include <algorithm>
#include <string>

#include "framework/app/CApplication.h"
#include "framework/core/Failures.h"
#include "framework/views/CControl.h"
#include "framework/windows/CWindow.h"
#include "products/SettingsPop.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "products/window/CVariationTable.h"
#include "quotes/records/CQuoteEntry.h"
#include "store/objects/CObjectList.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CDecimalText.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/dialogs/CDLOGExtra.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/dialogs/DialogFields.h"

namespace new_variation {

CObjectList* OfficeTypes() {
  CPricePrefs* prefs = OfficePricePrefs();
  return prefs ? prefs->GetPriceTypes() : nullptr;
}

// The id of the office price type at `index` (from 1); type 1 without one.
long TypeIDAt(long index) {
  // An index beyond the list is answered like a missing list: with three types, index 5 gives id
  // 1.
  CObjectList* types = OfficeTypes();
  if (!types || index < 1 || index > types->GetNumItems()) return 1;
  return static_cast<CPriceType*>(types->NthItem(index))->GetID();
}

// While this is null, AskNewVariation runs its own dialog.
NewVariationAsker gAsker = nullptr;

// `group` may be null when the caller does not care; otherwise it is set in either case, and is
// false after a cancelled dialog.
bool AskWithDialog(CQuoteEntry* line, bool isNew, bool* group) {
  CNewVariation dialog(line, isNew);
  const bool confirmed = dialog.Go();
  if (group) *group = confirmed && dialog.IsGroup();
  return confirmed;
}

}  // namespace new_variation


void SetNewVariationAsker(NewVariationAsker asker) { new_variation::gAsker = asker; }

bool AskNewVariation(CQuoteEntry* line, bool isNew, bool* group) {
  using namespace new_variation;
  return gAsker ? gAsker(line, isNew, group) : AskWithDialog(line, isNew, group);
}

CNewVariation::CNewVariation(CQuoteEntry* aLine, bool isNew) : CDLOGExtraDir(kNewVariationDialog, 0), line(aLine) {
  using namespace new_variation;
  // The line is read here and written later without further tests, so a null one must fail at
  // once.
  FailNIL(line);
  CView* root = Items();
  if (auto* pop = dynamic_cast<CBroadcastPop*>(Item(kNewVariationTypes))) FillSettingsPop(pop, 1, nullptr);
  if (auto* name = dynamic_cast<CDialogTextFix*>(Item(kNewVariationName))) name->SetGreyBordLock(true);
  if (auto* code = dynamic_cast<CDialogTextFix*>(Item(kNewVariationCode))) code->SetGreyBordLock(true);
  if (!isNew) {
    // Only a new line may become a variation instead: the choice goes and
    // the window loses its height.
    if (auto* kind = dynamic_cast<CPane*>(Item(kNewVariationKind))) {
      LongRect frame;
      kind->GetFrame(&frame);
      // This height is taken off the window and the panes below move up by as much: a choice 40
      // high turns a window of 200 into one of 160.
      const long height = frame.bottom - frame.top;
      kind->Hide();
      if (CWindow* window = GetWindow()) {
        LongRect whole;
        window->GetFrame(&whole);
        Rect inWindow;
        kind->FrameToWindR(&frame, &inWindow);
        ShiftPanesBelow(window, inWindow.bottom, -height, kind, false);
        const long newHeight = whole.bottom - whole.top - height;
        // The window's own limits must not undo the shortening.
        Rect limits = window->GetSizeRect();
        // A rectangle of size limits keeps the smallest height in `top`. If that were 180 in the
        // example, it is lowered to 160 before the window changes size; it never goes below 1.
        if (newHeight < limits.top) {
          limits.top = short(std::max(1L, newHeight));
          window->SetSizeRect(&limits);
        }
        window->ChangeSize(short(whole.right - whole.left), short(newHeight));
      }
    }
  }
  // The choice starts on a line, not a group. It is set before ShowKind, which reads the buttons
  // to decide which fields are open.
  if (auto* lineButton = dynamic_cast<CControl*>(Item(kNewVariationLine))) lineButton->SetValue(1);
  SetFieldContent(root, kNewVariationCode, static_cast<const char*>(line->GetProdCode()));
  SetFieldContent(root, kNewVariationName, static_cast<const char*>(line->GetName()));
  if (auto* quantity = dynamic_cast<CDecimalText*>(Item(kNewVariationQty))) quantity->SetDecValue(line->GetQty());
  ShowPrice();
  ShowKind();
}

CNewVariation::~CNewVariation() = default;

// The pane that the field helpers search. Without a template panorama it falls back to the window,
// whereas Item then answers null, so users of Item test what they get.
CView* CNewVariation::Items() {
  using namespace new_variation;
  CDLOGExtra* window = GetDLOGWindow();
  CTEMPLFarm* farm = window ? window->GetTemplPanorama() : nullptr;
  return farm ? static_cast<CView*>(farm) : static_cast<CView*>(window);
}

CView* CNewVariation::Item(long id) {
  using namespace new_variation;
  CDLOGExtra* window = GetDLOGWindow();
  CTEMPLFarm* farm = window ? window->GetTemplPanorama() : nullptr;
  return farm ? farm->FindMyViewByID(id) : nullptr;
}

bool CNewVariation::IsGroup() {
  using namespace new_variation;
  auto* button = dynamic_cast<CControl*>(Item(kNewVariationGroup));
  // When the button cannot be found, the answer is the choice DoCommand kept at OK.
  return button ? button->GetValue() != 0 : group;
}

// A group uses none of these fields, so they are locked and the price types take no clicks. Code
// and name also stop being required, as they may be empty when a group is confirmed. Choosing a
// line again reverses all of it.
void CNewVariation::ShowKind() {
  using namespace new_variation;
  const bool group = IsGroup();
  CView* root = Items();
  for (long id : {kNewVariationCode, kNewVariationName, kNewVariationPrice, kNewVariationQty})
    LockFieldText(root, short(id), group);
  SetFieldReqd(root, kNewVariationCode, !group);
  SetFieldReqd(root, kNewVariationName, !group);
  if (CView* pop = Item(kNewVariationTypes)) pop->SetWantsClicks(!group);
}

void CNewVariation::ShowPrice() {
  using namespace new_variation;
  if (auto* price = dynamic_cast<CDecimalText*>(Item(kNewVariationPrice)))
    price->SetDecValue(line->GetRetail(TypeIDAt(priceTypeIndex)));
}

// Despite its name this shows nothing: it stores the price field into the line under the type at
// `index`.
void CNewVariation::DisplayPriceTypeIndex(long index) {
  using namespace new_variation;
  if (auto* price = dynamic_cast<CDecimalText*>(Item(kNewVariationPrice)))
    line->SetRetail(price->GetDecValue(), TypeIDAt(index));
}

// The order matters, since the field still holds the old type's price. Going from type 1 to 3
// stores the field under 1, then moves the index, then shows the line's price for 3. Moving the
// index first would file the old price under the new type.
void CNewVariation::ChoosePriceType(long index) {
  using namespace new_variation;
  if (index < 1 || index == priceTypeIndex) return;
  DisplayPriceTypeIndex(priceTypeIndex);
  priceTypeIndex = index;
  ShowPrice();
}

void CNewVariation::StoreLine() {
  using namespace new_variation;
  // Only the price on show is still unsaved; those of types chosen earlier were stored when the
  // user left them.
  DisplayPriceTypeIndex(priceTypeIndex);
  if (auto* quantity = dynamic_cast<CDecimalText*>(Item(kNewVariationQty))) line->SetQty(quantity->GetDecValue());
  CView* root = Items();
  line->SetProdCode(GetFieldCString(root, kNewVariationCode));
  line->SetName(GetFieldCString(root, kNewVariationName));
}

void CNewVariation::DoCommand(long command) {
  using namespace new_variation;
  // The fields are read while the window is still there.
  if (command == cmdOK) {
    CDLOGExtra* window = GetDLOGWindow();
    // Returning without the base class leaves the dialog open and the line's code, name and
    // quantity untouched.
    if (window && !window->Validate()) return;
    // Kept for IsGroup, which may be asked after the dialog has ended. For a group the fields are
    // not stored.
    group = IsGroup();
    if (!group) StoreLine();
  }
  CDLOGExtraDir::DoCommand(command);
}

bool CNewVariation::Go() { return DoModalDialog(cmdOK) == cmdOK; }

void CNewVariation::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  using namespace new_variation;
  // Changing the choice can turn one button off and the other on; only a button that goes on is
  // acted upon. The value arrives as a short behind `info`, which is tested before it is read.
  if (reason == kControlValueChanged && info && *static_cast<short*>(info) != 0 &&
      (provider == Item(kNewVariationGroup) || provider == Item(kNewVariationLine))) {
    ShowKind();
  } else if (reason == kPopupChanged && provider == Item(kNewVariationTypes) && info) {
    ChoosePriceType(*static_cast<short*>(info));
  }
  CDLOGExtraDir::ProviderChanged(provider, reason, info);
}
