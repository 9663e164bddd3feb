/*
 * Turns the record a mail plug-in fills into a CEMail and files it later, at an idle turn.
 * AppendNewReceivedEMail has MakeReceivedEMail copy the record's texts, addresses and attachments
 * into a new message and wraps it in a chore for the application. When the chore runs, Perform
 * hands the message to the mail centre, saves it and adds it to the unread count, then deletes
 * itself. Two globals are shared between the runs: gFilingDepth keeps one filing out of another,
 * and gImportedMailCount decides when the whole store is saved.
 */
#include "mail/records/NewMail.h"

#include <cstdint>
#include <string>

#include "app/CKeelixApp.h"
#include "app/PluginParams.h"
#include "documents/shared/CMultiUserDoc.h"
#include "framework/app/CIdleAlert.h"
#include "framework/core/CException.h"
#include "framework/core/PStrings.h"
#include "mail/records/CEMail.h"
#include "mail/records/CEMailExternalIDList.h"
#include "mail/records/CMailCentre.h"
#include "mail/records/MailRecordsServices.h"
#include "mail/records/plugins/CPrintPlugParams.h"
#include "platform/files/Aliases.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resources.h"
#include "prefs/CEMailAccount.h"
#include "prefs/CUserPrefs.h"
#include "store/objects/CObjectList.h"
#include "util/text/ErrorText.h"

namespace {

// The record's flag set for the timed checks, whose new mail is announced.
constexpr std::uint8_t kPlugFlagAnnounce = 4;
// The store is saved after this many messages filed in one check.
constexpr long kFiledBeforeSave = 20;
// The filing failure: list 2152, item 15, ^0 the subject.
constexpr short kMailAlertList = 2152;
constexpr short kFilingFailed = 15;

// Filings running now: none ever starts inside another.
short gFilingDepth = 0;

}  // namespace

// The message is held by a unique_ptr until the end, so an exception on the way frees the
// half-built mail. The caller owns the result.
CEMail* MakeReceivedEMail(PrintPlugParams* record) {
  auto mail = std::make_unique<CEMail>();
  mail->SetAsFileBased();
  // The record's text fields are numbers that PrintParamText resolves against the record itself,
  // so the record must stay filled until this function returns.
  const auto text = [record](std::int32_t field) { return PrintParamText(record, field); };
  const long accountID = FieldValue(record->accountID);
  mail->SetAccountID(accountID);
  mail->SetExternalApp(FieldValue(record->idSource));
  mail->SetExternalID(text(FieldValue(record->externalID)).c_str());
  mail->SetSubject(text(FieldValue(record->subject)).c_str());
  const std::string headers = text(FieldValue(record->headers));
  if (FieldValue(record->wholeSource)) {
    // Read as a whole message source once the message reader is there.
    mail->SetMessage(headers.c_str());
  } else {
    mail->SetMessage(text(FieldValue(record->body)).c_str());
    mail->SetHeaders(headers.c_str());
  }
  const std::int32_t contents = FieldValue(record->contentCount);
  PrintPlugContentInfo* content = FieldValue(record->contents);
  // A null contents pointer ends the loop at once, whatever the count says; the address and
  // attachment loops below do the same.
  for (std::int32_t i = 0; content && i < contents; ++i) {
    // The type must match exactly: other forms of the body are passed over.
    if (text(FieldValue(content[i].type)) == "text/html") mail->SetHtmlMessage(text(FieldValue(content[i].text)).c_str());
  }
  PrintPlugAddressInfo sender = record->sender;
  auto* from = new CEMailAddress;
  mail->SetFromAddress(from);
  from->ReadFromPlugin(record, &sender);
  // Set after ReadFromPlugin, so the sender type stands whatever type the record gave.
  from->SetAddressType(kAddressSender);
  const std::int32_t count = FieldValue(record->addressCount);
  PrintPlugAddressInfo* addresses = FieldValue(record->addresses);
  for (std::int32_t i = 0; addresses && i < count; ++i) {
    auto address = std::make_unique<CEMailAddress>();
    address->ReadFromPlugin(record, &addresses[i]);
    mail->AddAddress(address.release());
  }
  const std::int32_t attachmentCount = FieldValue(record->attachmentCount);
  PrintPlugAttachment* attachments = FieldValue(record->attachments);
  for (std::int32_t i = 0; attachments && i < attachmentCount; ++i) {
    Handle alias = FieldValue(attachments[i].alias);
    // An entry without an alias, or with one that cannot be read, is left out; the message and its
    // other attachments are still made.
    if (!alias) continue;
    plat::AliasRecord resolved;
    if (plat::AliasFromBytes(std::string_view(*alias, std::size_t(plat::GetHandleSize(alias))), &resolved) !=
        plat::noErr)
      continue;
    // The attachment's constructor takes a pointer to a pointer, so a local pointer is put in
    // front of the local alias.
    plat::AliasRecord* pointer = &resolved;
    std::unique_ptr<CEMailAttachment> attachment;
    try {
      attachment = std::make_unique<CEMailAttachment>(&pointer);
    } catch (const CException&) {
      continue;  // a file the plug-in no longer has
    }
    attachment->SetHeaders(text(FieldValue(attachments[i].headers)).c_str());
    mail->MakeAttachmentList()->Append(attachment.release());
  }
  const long long sent = FieldValue(record->sentDate), received = FieldValue(record->receivedDate);
  mail->SetSentDate(sent);
  // A zero received date counts as not given and leaves the message's own date as it is.
  if (received) mail->SetReceivedDate(received);
  mail->SetAction(static_cast<unsigned char>(FieldValue(record->actionBits) | kEMailReceived));
  long location = FieldValue(record->folder);
  if (location == 0) location = kLocationReceived;
  // The account's private folder wins even over a folder the record names: for local user 3 the
  // location becomes kLocationPrivateBase + 3.
  CEMailAccount* account = gUserPrefs ? gUserPrefs->GetBestEMailAccountByID(accountID) : nullptr;
  if (account && account->GetAttr(kAccountPrivateFolder))
    location = kLocationPrivateBase + long(CMultiUserDoc::LocalUserNumber());
  mail->SetLocation(location);
  return mail.release();
}

void AppendNewReceivedEMail(PrintPlugParams* record) {
  std::unique_ptr<CEMail> mail(MakeReceivedEMail(record));
  // The chore takes over the message. A flags value of 5 contains bit 4 and sets announce; a value
  // of 3 does not.
  auto* chore = new CSaveNewEMail(mail.release(), (FieldValue(record->flags) & kPlugFlagAnnounce) != 0);
  if (!gKeelixApp) {
    // With no application to run it, the chore is dropped, and its message goes with it.
    delete chore;
    return;
  }
  gKeelixApp->AssignIdleChore(chore);
}

CSaveNewEMail::CSaveNewEMail(CEMail* m, unsigned char a) : mail(m), announce(a) {}

// Defined here, where CEMail is a complete type, because the header only declares it and the
// unique_ptr must be able to delete it.
CSaveNewEMail::~CSaveNewEMail() = default;

void CSaveNewEMail::Perform(long*) {
  // A chore reached while another is filing returns untouched and stays assigned, so it can run at
  // a later turn.
  if (gFilingDepth != 0) return;
  ++gFilingDepth;
  // Taken off the idle list before any work, since the object deletes itself on both ways out
  // below.
  if (gKeelixApp) gKeelixApp->CancelIdleChore(this);
  // With no message, or one that already has a resource ID, there is nothing to file.
  if (!mail || mail->GetResID() != 0) {
    --gFilingDepth;
    delete this;
    return;
  }
  std::unique_ptr<CEMail> filing(std::move(mail));
  // A plain pointer is kept because release() gives ownership away in the append, while the save
  // and the unread count still need the message.
  CEMail* filed = filing.get();
  CMailCentre* store = nullptr;
  try {
    store = CMailCentre::GetMailCentre();
    const bool alerts = store->GetAlerts();
    // Alerts are off while the message is filed and go back to their earlier setting on success
    // and on failure alike.
    store->SetAlerts(false);
    try {
      store->AppendNewEMail(filing.release());
      store->SaveEMail(filed);
      if (!filed->GetRead() && store->FindEMailFolderByLocationID(filed->GetLocation()) &&
          CMailRecordsServices::Get().HasMailCentreWindow())
        store->AddToUnreadCount(filed);
    } catch (const CException&) {
      store->SetAlerts(alerts);
      // Passed on to the outer handler, which words the failure for the user.
      throw;
    }
    store->SetAlerts(alerts);
  } catch (const CException& e) {
    std::string message = plat::IndString(kMailAlertList, kFilingFailed);
    message = ReplaceParam(message, std::string(filed ? static_cast<const char*>(filed->GetSubject()) : ""), 0);
    FillStringWithError(&message, e.Code(), 0);
    new CIdleAlert(message.c_str());
  }
  // Counted even when the filing failed.
  ++gImportedMailCount;
  if (store && gImportedMailCount == kFiledBeforeSave && store->GetChanged()) {
    // Restarted before the save, so a save that fails is not tried again at the very next message
    // but after twenty more.
    gImportedMailCount = 0;
    try {
      store->DoQuietSave();
    } catch (const CException&) {
      // The next save writes them.
    }
  }
  --gFilingDepth;
  delete this;
}
