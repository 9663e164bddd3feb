/*
 * Applies a see and a change right to a view. The two work separately: lacking see hides the view,
 * and lacking change locks it, even when it is hidden. Locking goes down through the subviews, so
 * one call on a container covers the fields inside it.
 */
#include "documents/privileges/FieldPrivs.h"

#include "framework/core/CList.h"
#include "framework/views/CPane.h"
#include "framework/views/ViewClassIds.h"
#include "platform/draw/DrawTypes.h"
#include "documents/presets/CEditChoiceField.h"
#include "ui/PaneServices.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/tables/CPhoneList.h"

void SetFieldPrivs(CView* view, unsigned char canSee, unsigned char canChange) {
  if (!view) return;
  if (!canSee) view->Hide();
  if (!canChange) SetFieldPrivs_DoLock(view);
}

void SetFieldPrivs_DoLock(CView* view) {
  if (!view) return;
  if (auto* phones = dynamic_cast<CPhoneList*>(view)) {
    phones->SetLocked(true);
    return;
  }
  // A field the user cannot edit is never corrected against its list: its
  // lock validates it, and that must not ask the user anything.
  if (auto* choice = static_cast<CEditChoiceField*>(view->GetBasedOn(kClassCEditChoiceField)))
    choice->SetCheckList(false);
  // GetBasedOn gives an untyped pointer, so each cast must name the class its id stands for. The
  // tests do not exclude one another: a view takes every lock whose class it answers to.
  if (auto* fixed = static_cast<CDialogTextFix*>(view->GetBasedOn(kClassCDialogTextFix)))
    fixed->SetGreyBordLock(true);
  if (auto* text = static_cast<CDialogText*>(view->GetBasedOn(kClassCDialogText))) LockFieldText(text, true);
  if (auto* pane = static_cast<CPane*>(view->GetBasedOn(kClassCPane)); pane && pane->GetBorder()) {
    pane->GetBorder()->SetPattern(&plat::kGrayPattern);
    pane->RefreshBorder();
  }
  view->SetWantsClicks(false);
  view->SetCanBeGopher(false);
  view->Deactivate();
  // The list counts from 1, so the last index is included.
  if (CList<CView>* subs = view->GetSubviews())
    for (long i = 1; i <= subs->GetNumItems(); ++i) SetFieldPrivs_DoLock(subs->NthItem(i));
}
