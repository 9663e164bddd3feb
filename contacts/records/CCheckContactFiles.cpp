#include "contacts/records/CCheckContactFiles.h"

#include "app/CKeelixApp.h"
#include "contacts/records/CContactList.h"
#include "framework/app/CSwitchboard.h"
#include "framework/core/Failures.h"
#include "platform/clock/Ticks.h"
#include "platform/cursors/Cursors.h"

CCheckContactFiles::CCheckContactFiles(CContactList* list) : list(list), lastCheck(plat::TickCount()) {
  if (gKeelixApp) gKeelixApp->AssignUserInactiveChore(this);
}

CCheckContactFiles::~CCheckContactFiles() {
  if (gKeelixApp) gKeelixApp->CancelUserInactiveChore(this);
}

void CCheckContactFiles::Perform(long* sleep) {
  if (*sleep > kCheckInterval) *sleep = kCheckInterval;
  if (busy || !list || list->IsBuilding()) return;
  busy = true;
  // Only work the user did since the last check is worth a write: an idle
  // list that nobody touched was saved when it last changed hands.
  if (gLastUserActionTicks > lastCheck) {
    lastCheck = plat::TickCount();
    if (list->GetChangedCustomer()) {
      plat::SetCursorID(plat::kWatchCursor);
      try {
        if (list->SaveMyFile()) list->SetChangedCustomer(false);
      } catch (const CException&) {
        // The flag stays set; the next check tries again.
      }
    }
  }
  busy = false;
}
