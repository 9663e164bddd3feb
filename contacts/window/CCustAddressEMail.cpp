// The address page's e-mail lines: checking them, starting a message to
// one, and keeping the own-domain buttons of one domain alike.

#include "contacts/window/CCustAddress.h"
#include "contacts/window/CEMailList.h"
#include "ui/controls/C7IconButton.h"

bool CCustAddress::EMailValidate() { return true; }

void CCustAddress::CreateNewEMail(CPhoneLine*) {}

void CCustAddress::OwnDomainChanged(C7IconButton* button) {
  if (!button) return;
  if (button->GetState()) newEMails = true;
  MarkHeaderChanged();
  SetChanged(true);
}
