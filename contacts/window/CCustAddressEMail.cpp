// The address page's e-mail lines: checking them, starting a message to
// one, and keeping the own-domain buttons of one domain alike.

#include <memory>
#include <string>

#include "contacts/window/CCustAddress.h"
#include "contacts/window/CEMailList.h"
#include "mail/records/CEMail.h"
#include "mail/records/CEMailAddress.h"
#include "mail/records/CMailCentre.h"
#include "ui/controls/C7IconButton.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/text/WebTexts.h"

namespace cust_address_email {

constexpr short kEMailAlerts = 2152;
constexpr short kNotAnAddressIndex = 7;

// A null field reads as empty text, so the callers below treat a missing field and an empty one
// alike.
std::string TextOf(CDialogTextFix* field) {
  return field ? std::string(static_cast<const char*>(field->GetTextCString())) : std::string();
}

// Empty text gives an empty domain without asking MakeDomain; OwnDomainChanged relies on this to
// stop early.
std::string DomainOf(const std::string& text) {
  return text.empty() ? std::string() : std::string(static_cast<const char*>(MakeDomain(text.c_str())));
}

}  // namespace cust_address_email

using namespace cust_address_email;

// Succeeds at once if nothing changed since the last good check. Otherwise it stops at the first
// non-empty line that does not read as an address; lines before that one may already have been
// rewritten to their bare address.
bool CCustAddress::EMailValidate() {
  if (!emailChanged) return true;
  emailChanged = false;
  if (!emailList) return true;
  for (long n = 1; n <= emailList->NumFields(); ++n) {
    CPhoneLine* line = emailList->GetNthField(n);
    const std::string text = TextOf(line);
    if (text.empty()) continue;
    CEMailAddress address;
    if (address.ReadAddressFromString(text.c_str()) > 0) {
      const std::string bare = static_cast<const char*>(address.GetEMail());
      if (bare != text) line->SetTextCString(bare.c_str());
      newEMails = true;
      continue;
    }
    // Raised again so that the next call repeats the check instead of passing at the test on top.
    emailChanged = true;
    if (line->BecomeGopher(true)) line->SelectAll(true);
    AlertDialogString(kEMailAlerts, kNotAnAddressIndex);
    return false;
  }
  // The bare addresses just written are checked already.
  emailChanged = false;
  return true;
}

void CCustAddress::CreateNewEMail(CPhoneLine* line) {
  const std::string text = TextOf(line);
  if (text.empty()) return;
  // Held by a unique_ptr until the window is open, so an exception in between deletes the
  // unfinished message.
  std::unique_ptr<CEMail> mail(CMailCentre::GetMailCentre()->MakeNewEMailFromUser(false));
  auto recipient = std::make_unique<CEMailAddress>();
  recipient->SetEMail(text.c_str());
  recipient->SetFirstName(TextOf(firstNameField).c_str());
  recipient->SetLastName(TextOf(lastNameField).c_str());
  recipient->SetCompany(TextOf(companyField).c_str());
  mail->AddAddress(recipient.release(), kAddressTo);
  mail->DisplayInfoDoc();
  // Its window has it now.
  (void)mail.release();
}

void CCustAddress::OwnDomainChanged(C7IconButton* button) {
  if (!button) return;
  const bool on = button->GetState();
  // Only switching on raises newEMails, but either direction marks the customer as changed, even
  // if no domain is found below.
  if (on) newEMails = true;
  MarkHeaderChanged();
  SetChanged(true);
  // The web site's button has no line in the list. A null line then reads as empty text, which
  // ends the call at the domain test.
  CEMailLine* line = button == webDomainButton || !emailList ? nullptr : emailList->GetLineByDomainButton(button);
  const std::string text = button == webDomainButton ? TextOf(webSiteField) : TextOf(line);
  const std::string domain = DomainOf(text);
  if (domain.empty()) return;
  // The buttons brought into line broadcast too: they are not clicks.
  struct Guard {
    bool& flag;
    explicit Guard(bool& f) : flag(f) { flag = true; }
    ~Guard() { flag = false; }
  } guard(buttonGuard);
  // The button that was clicked is left alone here, as it already has the state; the other buttons
  // of the same domain receive it.
  if (button != webDomainButton && webDomainButton && DomainOf(TextOf(webSiteField)) == domain)
    webDomainButton->SetState(on);
  if (emailList) emailList->OwnDomainChanged(domain.c_str(), on);
}
