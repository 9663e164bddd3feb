/*
 * Lets the user edit a private copy of a record while the dialog depends on the original, so that
 * notices about that original can redirect the save. DoModalDialog sets up master and copy before
 * the event loop starts; during the loop ProviderChanged and RemoveProvider may swap master, and
 * DoCommand validates and saves on OK. The id of the current master decides the outcome: nonzero
 * edits a stored record, zero adds a new one. When the loop ends, DoModalDialog hands the caller
 * whichever stored master is left.
 */
#include "documents/shared/CModalSharedEdit.h"

#include <string>

#include "framework/core/Failures.h"
#include "framework/core/PStrings.h"
#include "platform/resources/Resources.h"
#include "documents/shared/CMultiUserDoc.h"
#include "store/objects/CDBResObject.h"
#include "store/objects/ObjectTypeNames.h"
#include "store/objects/StoreIds.h"
#include "ui/controls/CButton.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/dialogs/CDLOGExtra.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/StandardDialogs.h"

namespace {

constexpr long kOKViewID = 1;
constexpr short kDeletedWhileEditingMessage = 18;  // ^0 the description, ^1 the file's name
constexpr short kDuplicateMessage = 20;            // ^0 the description
constexpr long kControlChanged = FourCC("CON0");

// A Pascal string keeps its length in byte 0, so a description of 5 characters is taken from bytes
// 1 to 5.
std::string Description(CDBResObject* object) {
  Str255 type = {}, description = {};
  GetObjectDescription(object, type, description);
  return std::string(reinterpret_cast<const char*>(description + 1), description[0]);
}

void Show(const std::string& text) {
  Str255 message;
  TCLctopstrncpy(message, text.c_str(), 255);
  AlertDialog(message);
}

}  // namespace

CModalSharedEdit::CModalSharedEdit(short dialogID, CMultiUserDoc* doc, CObjectList* aList)
    : CDLOGExtraDir(dialogID, 0), document(doc), list(aList) {
  SetOKActive(false);
}

CModalSharedEdit::~CModalSharedEdit() {
  // Normally null by now, because DoModalDialog clears master on return; it is still set when an
  // exception left the modal loop.
  if (CDBResObject* old = StopFollowing(); old && old->GetResID() == 0) delete old;
}

CDBResObject* CModalSharedEdit::StopFollowing() {
  // Cleared first: cancelling the dependency reaches RemoveProvider, which
  // must not take it for the master's deletion.
  CDBResObject* old = master;
  master = nullptr;
  if (old) CancelDependency(old);
  return old;
}

CDBResObject* CModalSharedEdit::GetMasterObj() {
  FailNIL(master);
  return master;
}

CDBResObject* CModalSharedEdit::GetCopyObj() {
  FailNIL(copy.get());
  return copy.get();
}

void CModalSharedEdit::SetOKActive(bool active) {
  CDLOGExtra* window = GetDLOGWindow();
  CView* view = window && window->GetTemplPanorama() ? window->GetTemplPanorama()->FindViewByID(kOKViewID) : nullptr;
  auto* button = view ? static_cast<CButton*>(static_cast<CPane*>(view->GetBasedOn(kClassCButton))) : nullptr;
  if (!button) return;
  if (window->IsActive()) {
    if (active) button->Activate();
    else button->Deactivate();
  } else {
    button->SetActiveQuietly(active);
  }
}

long CModalSharedEdit::DoModalDialog(CDBResObject** object, long defaultCmd) {
  master = *object;
  copy.reset(master->Copy());
  DependUpon(master);
  const long command = CDialogDirector::DoModalDialog(defaultCmd);
  if (CDBResObject* now = StopFollowing()) {
    // Judged by the master left now, not the one passed in: if record 7 was deleted meanwhile and
    // the user cancels, the replacement has id 0 and the caller gets null instead of a pointer to
    // the vanished object.
    if (now->GetResID() != 0) {
      *object = now;
    } else {
      delete now;
      *object = nullptr;
    }
  } else {
    *object = nullptr;
  }
  return command;
}

short CModalSharedEdit::SaveCopy() {
  // Both saves below take the copy, so the fields have to reach it first.
  CollectData();
  if (master->GetResID() != 0) return document->EditSaveObject(master, copy.get(), false);
  return document->AddSaveObjectFixCopyobj(copy.get(), master);
}

void CModalSharedEdit::DoCommand(long command) {
  if (command != cmdOK || !master) {
    CDLOGExtraDir::DoCommand(command);
    return;
  }
  if (!Validate()) return;
  const short answer = SaveCopy();
  if (answer == kSaveOK) {
    EndDialog(cmdOK, false);
  } else if (answer == kSaveDuplicate) {
    Show(ReplaceParam(plat::IndString(kSharedFileMessageList, kDuplicateMessage), Description(copy.get()), 0));
  }
  // Any other answer has been reported by the save; the dialog stays open.
}

void CModalSharedEdit::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason == kChangeResigned) {
    if (master && provider == master && info) {
      // Another user's newer version took the master's place; the copy and
      // the user's edits stay, and OK saves them as an edit of it.
      StopFollowing();
      auto* successor = static_cast<CDBObject*>(info);
      // A successor that is not a CDBResObject leaves no master: OK then goes straight to the base
      // class, and DoModalDialog answers a null object.
      master = static_cast<CDBResObject*>(successor->GetBasedOn(kClassCDBResObject));
      if (master) DependUpon(master);
    }
    return;
  }
  if (reason == kControlChanged) SetChanged(true);
  CDLOGExtraDir::ProviderChanged(provider, reason, info);
}

void CModalSharedEdit::RemoveProvider(CCollaborator* provider) {
  CDLOGExtraDir::RemoveProvider(provider);
  if (!master || provider != master || !copy) return;
  // Another user deleted the record: OK now adds it anew.
  master = nullptr;
  // Cleared before copying, so that the replacement master also starts from id 0 and SaveCopy
  // takes the adding path.
  copy->SetResID(0);
  master = copy->Copy();
  DependUpon(master);
  std::string text = ReplaceParam(plat::IndString(kSharedFileMessageList, kDeletedWhileEditingMessage),
                                  Description(copy.get()), 0);
  text = ReplaceParam(text, static_cast<const char*>(document->GetFileName()), 1);
  Show(text);
  SetChanged(true);
}

void CModalSharedEdit::SetChanged(bool changed) {
  CDLOGExtraDir::SetChanged(changed);
  // Only switches the button on; a call with false leaves it as it is.
  if (changed) SetOKActive(true);
}
