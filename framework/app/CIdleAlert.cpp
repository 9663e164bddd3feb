/*
 * Turns a text into a chore that shows itself in a dialog at an idle turn. The public constructors
 * copy the text and hand the object to the application; Perform then takes it off the idle list,
 * shows or logs the text and deletes it. Subclasses change only the dialog, through DoDialog.
 */
#include "framework/app/CIdleAlert.h"

#include <string>

#include "framework/app/CApplication.h"
#include "framework/app/ClassIdsApp.h"
#include "framework/core/CError.h"
#include "framework/core/LogWindow.h"
#include "platform/dialogs/Alerts.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"

long gCIdleAlertCount = 0;
bool gDragToDest = false;

namespace {

// The answer dialog's alert: the same plain box as the warning, whose one
// button the user dismisses it with.
constexpr short kAnswerAlertId = kPostAlertId;

// Counts by scope, so a dialog that throws also gives its place back.
class OpenCount {
 public:
  OpenCount() { ++gCIdleAlertCount; }
  ~OpenCount() { --gCIdleAlertCount; }
  OpenCount(const OpenCount&) = delete;
  OpenCount& operator=(const OpenCount&) = delete;
};

void Assign(CChore* chore) {
  if (gApplication) gApplication->AssignIdleChore(chore);
}

}  // namespace

CIdleAlert::CIdleAlert(ConstStringPtr aText) : CIdleAlert(aText, true) {}

CIdleAlert::CIdleAlert(ConstStringPtr aText, bool assign) {
  plat::SetPString(text, plat::PStringView(aText));
  if (assign) Assign(this);
}

CIdleAlert::CIdleAlert(const char* aText) {
  plat::SetPString(text, aText ? aText : "");
  Assign(this);
}

CIdleAlert::CIdleAlert(short listId, short index) {
  std::string s;
  plat::GetIndString(s, listId, index);
  plat::SetPString(text, s);
  Assign(this);
}

void* CIdleAlert::GetBasedOn(short classId) {
  return classId == kClassCIdleAlert ? this : CChore::GetBasedOn(classId);
}

std::string_view CIdleAlert::GetText() const { return plat::PStringView(text); }

void CIdleAlert::Perform(long*) {
  // Returns while still assigned, so the chore is tried again at a later idle turn.
  if (gDragToDest) return;
  // Must come before the dialog: idle turns run while it is open and would otherwise perform this
  // same chore again.
  if (gApplication) gApplication->CancelIdleChore(this);
  // With four open this one becomes the fifth; with five open the text is logged instead.
  if (gCIdleAlertCount < kMaxOpen) {
    try {
      OpenCount open;
      DoDialog();
    } catch (...) {
      delete this;
      throw;
    }
  } else {
    LogWindowError(GetText());
  }
  delete this;
}

void CIdleAlert::DoDialog() {
  plat::ParamText(GetText());
  plat::NoteAlert(kPostAlertId);
}

CIdleAnswer::CIdleAnswer(ConstStringPtr aText) : CIdleAlert(aText, false) { Assign(this); }

void* CIdleAnswer::GetBasedOn(short classId) {
  return classId == kClassCIdleAnswer ? this : CIdleAlert::GetBasedOn(classId);
}

void CIdleAnswer::DoDialog() {
  plat::ParamText(GetText());
  plat::Alert(kAnswerAlertId);
}
