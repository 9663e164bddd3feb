// The mail store as a document: copying and trashing messages, the find
// window's search, drops of message hot links, its commands, reloads and
// closing, and the disposal of its messages once it is gone.

#include <memory>
#include <mutex>
#include <string>

#include "mail/records/CMailCentre.h"

#include "app/CKeelixApp.h"
#include "documents/links/CCustHotLinks.h"
#include "documents/links/LinkIds.h"
#include "documents/office/CPropsDoc.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "mail/records/CEMail.h"
#include "mail/records/MailRecordsServices.h"
#include "platform/cursors/Cursors.h"
#include "platform/resources/Resources.h"
#include "prefs/CEMailAccount.h"
#include "prefs/CUserPrefs.h"
#include "prefs/MailSwitches.h"
#include "reports/model/CFindRequest.h"
#include "reports/model/CFoundItem.h"
#include "store/objects/CObjectList.h"
#include "ui/drag/CDragCats.h"
#include "ui/dialogs/CWaitStatus.h"
#include "util/find/MatchTests.h"
#include "util/help/HelpLauncher.h"
#include "util/text/ErrorText.h"

namespace mail_centre_document {

// The rights to see messages of other users and of nobody.
constexpr long kRightOthersEMails = 5001;
constexpr long kRightNobodysEMails = 5002;

// The message that a message could not go to the trash: ^0 its subject.
constexpr short kMailStoreAlertList = 2152;
constexpr short kTrashFailedAlert = 22;

// The find keys.
constexpr long kFindWho = 2, kFindTo = 3, kFindFrom = 4, kFindSubject = 5, kFindSent = 6, kFindReceived = 7,
               kFindCc = 8, kFindBcc = 9, kFindText = 10, kFindOwner = 11, kFindLabel = 12, kFindAny = 14;
// The who key is not tried here. The text stands after seven other keys, so a message at summary
// depth is read whole only when all seven have failed. kFindAny itself must stay out of this list,
// because CheckFindMatch calls itself for each entry and would otherwise never end.
constexpr long kFindAnyOrder[] = {kFindTo, kFindCc,       kFindBcc,  kFindSubject, kFindFrom,
                                  kFindSent, kFindReceived, kFindText, kFindOwner,   kFindLabel};

// The commands of the store.
constexpr long kCmdShowPreferences = 2031;
constexpr long kCmdAccountPrefs = 2847;
constexpr long kCmdMailPrefs = 2848;
constexpr long kCmdMailHelp = 1998;
constexpr long kCmdSendAndFetch = 2860;
constexpr long kCmdRelinkAll = 2861;
constexpr long kCmdShowProcess = 2864;
constexpr long kCmdManualRules = 2866;
constexpr short kAccountPrefsContext = 6;
constexpr short kMailPrefsContext = 5;
constexpr short kMailHelpChapter = 53;
constexpr short kMailHelpSection = 102;
constexpr short kAccountMenuID = 12;
constexpr short kAccountMenuFirstAccount = 2;

constexpr OSType kMessageLinkFlavour = FourCC("HotE");

}  // namespace mail_centre_document

namespace mcd = mail_centre_document;

// ---- Copying and trashing.

CEMail* CMailCentre::CopyToLocation(CEMail* mail, long location) {
  // The depth is remembered because the copy needs the whole message while the list keeps its
  // messages at summary depth. Both ways out of the copying put the old depth back.
  const unsigned char depth = mail->GetLoadDepth();
  if (depth != kEMailFullDepth) mail->SetLoadDepth(kEMailFullDepth, this);
  std::unique_ptr<CEMail> copy;
  try {
    copy.reset(mail->Copy());
  } catch (const CException&) {
    if (depth != kEMailFullDepth) mail->SetLoadDepth(depth, this);
    throw;
  }
  if (depth != kEMailFullDepth) mail->SetLoadDepth(depth, this);
  // Without a record number the copy counts as a new record. Keeping the source's number would
  // leave two messages standing for one record.
  copy->SetResID(0);
  // Let go before the append, since the store takes the message. From here on the pointer is only
  // borrowed.
  CEMail* added = copy.release();
  AppendEMail(added);
  added->SetLocation(location);
  return added;
}

bool CMailCentre::MoveToTrash(CEMail* mail) {
  // Both stay 0 when MoveToLocation answers false without raising, as it does when a window stays
  // open. The question below is then asked with no error to name.
  short code = 0;
  long reference = 0;
  try {
    if (MoveToLocation(mail, kLocationTrash)) return true;
  } catch (const CException& e) {
    code = e.Code();
    reference = e.message;
  }
  std::string text = plat::IndString(mcd::kMailStoreAlertList, mcd::kTrashFailedAlert);
  const std::string subject = static_cast<const char*>(mail->GetSubject());
  // Only the first ^0 is replaced, and a text without one is used as it is.
  if (const auto at = text.find("^0"); at != std::string::npos) text.replace(at, 2, subject);
  FillStringWithError(&text, code, reference);
  if (!ConfirmMessage(CString(text.c_str()), 0)) return false;
  // DeleteObject does away with the message itself, so the unread counts are adjusted from this
  // copy. After a successful deletion the original pointer must not be used again.
  std::unique_ptr<CEMail> copy(mail->Copy());
  bool deleted = false;
  {
    std::lock_guard hold(identityLock);
    // The user agreed to delete the message as it was shown. A record
    // another user changed meanwhile is not that message any more: it
    // stays, and the conflict goes to the log instead of a second question.
    const bool before = GetAlerts();
    // The switch outlives this call, so the former setting is put back on the normal path and
    // before an exception goes on.
    SetAlerts(false);
    try {
      deleted = DeleteObject(mail, false);
    } catch (const CException&) {
      SetAlerts(before);
      throw;
    }
    SetAlerts(before);
  }
  // Done after the lock is released, and only for a real deletion. A record left alone because of
  // a conflict keeps its place in the counts.
  if (deleted) EMailChangedLocation(copy.get(), copy->GetLocation(), 0);
  return deleted;
}

// ---- Finding.

bool CMailCentre::MaySeeEMail(CEMail* mail) {
  // The folder is tested before the owner, so even the user's own message stays hidden while it
  // lies in another user's private folder.
  if (!mail || IsAnotherUsersPrivateLocation(mail->GetLocation())) return false;
  const unsigned long owner = mail->GetSalesmanNum();
  if (owner == LocalUserNumber()) return true;
  CPropsDoc* props = gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr;
  if (!props) return true;
  // An owner of 0 means nobody and asks for right 5002. Any other number reaching this line is
  // another user's and asks for 5001, as the local user was answered above.
  return props->Privileges()->CanSee(owner == 0 ? mcd::kRightNobodysEMails : mcd::kRightOthersEMails, false);
}

bool CMailCentre::FindObjects(CFindRequest* request) {
  bool found = false;
  // The whole list is walked once for each key, so with three keys the progress display runs from
  // start to end three times.
  while (request->HasMoreKeys() && request->CanKeepFinding()) {
    const long key = request->GetNextFindKey();
    for (long i = 1;; ++i) {
      // A test may let events run, and one may have changed the list.
      if (!request->CanKeepFinding()) break;
      const long count = emailList->GetNumItems();
      if (i > count) break;
      if (gWaiter) gWaiter->SetStage(1, i, count);
      auto* mail = static_cast<CEMail*>(emailList->NthItem(i));
      // Records marked deleted can still be in the list and are passed over. Visibility is tested
      // before the match, so a message the user may not see is never loaded for its text.
      if (mail->GetResState(kResStateDeleted) || !MaySeeEMail(mail)) continue;
      if (!CheckFindMatch(mail, request->GetFindText(), key, request->GetMatchType())) continue;
      request->Append(new CFoundItem(mail, nullptr));
      found = true;
    }
  }
  return found;
}

bool CMailCentre::CheckFindMatch(CEMail* mail, const CString& text, long key, short mode) {
  switch (key) {
    case mcd::kFindWho:
      return CompareStringMatch(text, mail->GetWhoAddressString(), mode);
    case mcd::kFindTo:
      return CompareStringMatch(text, mail->GetAddressString(kAddressTo), mode);
    case mcd::kFindFrom:
      return CompareStringMatch(text, mail->GetFromAddressString(), mode);
    case mcd::kFindSubject:
      return CompareStringMatch(text, mail->GetSubject(), mode);
    case mcd::kFindSent:
      return CompareDateMatch(text, mail->GetSentDate(), mode, 0);
    case mcd::kFindReceived:
      return CompareDateMatch(text, mail->GetReceivedDate(), mode, 0);
    case mcd::kFindCc:
      return CompareStringMatch(text, mail->GetAddressString(kAddressCc), mode);
    case mcd::kFindBcc:
      return CompareStringMatch(text, mail->GetAddressString(kAddressBcc), mode);
    case mcd::kFindText: {
      // Only a summary is raised to full depth, and only such a message is lowered again. One that
      // was already whole, perhaps because a window shows it, stays whole.
      const bool summary = mail->GetLoadDepth() == kEMailSummaryDepth;
      if (summary) mail->SetLoadDepth(kEMailFullDepth, this);
      bool match = false;
      try {
        match = CompareStringMatch(text, mail->GetMessage(), mode);
      } catch (const CException&) {
        // Lowered here too, or a failed comparison would leave the message at full depth in the
        // list.
        if (summary) mail->SetLoadDepth(kEMailSummaryDepth, this);
        throw;
      }
      if (summary) mail->SetLoadDepth(kEMailSummaryDepth, this);
      return match;
    }
    case mcd::kFindOwner:
      return CompareStringMatch(text, mail->GetSalesman(), mode);
    case mcd::kFindLabel:
      return CompareStringMatch(text, mail->GetLabelName(), mode);
    case mcd::kFindAny:
      for (long each : mcd::kFindAnyOrder)
        if (CheckFindMatch(mail, text, each, mode)) return true;
      return false;
    default:
      return false;
  }
}

// ---- Drops.

bool CMailCentre::DragIsValid(Point where, CDragCats* drag) {
  if (!drag || !drag->HasClipType(mcd::kMessageLinkFlavour)) {
    dropTargetTab = -1;
    return false;
  }
  CMailRecordsServices& services = CMailRecordsServices::Get();
  const long tab = services.GetTabUnder(where);
  // The marking changes only when the pointer reaches another tab. Going from tab 2 to tab 3
  // clears the old mark and sets the new one, further moves within tab 3 do nothing, and leaving
  // all tabs (-1) only clears.
  if (tab != dropTargetTab) {
    services.UnAdornTab();
    if (tab >= 0) services.AdornTab(tab);
  }
  dropTargetTab = tab;
  return true;
}

void CMailCentre::DragNotValid(CDragCats* /*drag*/) {
  CMailRecordsServices::Get().UnAdornTab();
  dropTargetTab = -1;
}

CDBObject* CMailCentre::Install1Clone(unsigned short tag, Point* /*where*/, long* /*context*/, CDBStream* stream) {
  long target = 0;
  // Tabs count from 0 and display indexes from 1, so tab 2 asks for folder 3. With no target tab,
  // -1 becomes 0, which is no folder's index, and the location shown in the window is used
  // instead.
  if (CEMailFolder* folder = GetEMailFolderByDisplayIndex(dropTargetTab + 1)) target = folder->GetLocationID();
  if (target == 0) target = CMailRecordsServices::Get().GetShownLocation();
  if (tag != kTagCEMailHotLink) return nullptr;
  // The link goes on every path: it is held here until the end.
  auto link = std::make_unique<CEMailHotLink>();
  link->SetClipData(stream);
  // The link may open nothing or an object of another class. The cast answers null for both, and
  // the drop then adds nothing.
  auto* source = dynamic_cast<CEMail*>(link->OpenLink(false));
  if (!source) return nullptr;
  if (CEMail* stored = FindEMailByExternalID(source->GetExternalApp(), source->GetExternalID())) {
    stored->SetLocation(target);
    return nullptr;
  }
  // A message of another user's is copied only for a user who may see it
  // where it lies.
  if (!MaySeeEMail(source)) return nullptr;
  std::unique_ptr<CEMail> copy(source->Copy());
  // The copy is loaded rather than the source, which keeps whatever depth it has where it lies.
  if (copy->GetLoadDepth() != kEMailFullDepth) copy->SetLoadDepth(kEMailFullDepth);
  copy->SetResID(0);
  CEMail* added = copy.release();
  AppendEMail(added);
  added->SetLocation(target);
  return added;
}

// ---- Commands.

void CMailCentre::DoCommand(long command) {
  CMailRecordsServices& services = CMailRecordsServices::Get();
  // Account menu commands are negative, with the menu number in the high part and the item in the
  // low 16 bits. For example, -786435 is 12 * 65536 + 3 negated: menu 12, item 3, and after taking
  // off 2, the first account.
  if (command < 0 && (-command) / 65536 == mcd::kAccountMenuID) {
    const long at = (-command) % 65536 - mcd::kAccountMenuFirstAccount;
    CObjectList* accounts = gUserPrefs ? gUserPrefs->GetEMailAccountList() : nullptr;
    // Items up to 2 give a position below 1 and are ignored, as are items past the end of the
    // account list.
    if (!accounts || at < 1 || at > accounts->GetNumItems()) return;
    auto* account = static_cast<CEMailAccount*>(accounts->NthItem(at));
    // An account may have a receiving plug-in, a sending one, both or neither. Fetching is asked
    // for before sending.
    if (!account->GetEmailPluginName(true).IsEmpty()) GetEMailsFromPlugin(account, false, false);
    if (!account->GetEmailPluginName(false).IsEmpty()) services.SendQueuedMails(false, account);
    return;
  }
  switch (command) {
    case mcd::kCmdAccountPrefs:
    case mcd::kCmdMailPrefs:
      // The context decides which page the inherited command opens, so it is set only for that
      // call. Both ways out return it to the store's own context, or later preference commands
      // would open the wrong page.
      SetPrefContext(command == mcd::kCmdAccountPrefs ? mcd::kAccountPrefsContext : mcd::kMailPrefsContext);
      try {
        CMultiUserDoc::DoCommand(mcd::kCmdShowPreferences);
      } catch (const CException&) {
        SetPrefContext(kMailCentrePrefContext);
        throw;
      }
      SetPrefContext(kMailCentrePrefContext);
      return;
    case mcd::kCmdMailHelp:
      GoToHelp(mcd::kMailHelpChapter, mcd::kMailHelpSection, 0);
      return;
    case mcd::kCmdSendAndFetch:
      // While mail threads are at work no second round is started, and the user is shown the
      // running one instead.
      if (services.MailThreadsRunning()) services.ShowProcessWindow();
      else services.SynchroniseMail(false);
      return;
    case mcd::kCmdRelinkAll:
      services.FilterReceivedMails(true);
      return;
    case mcd::kCmdShowProcess:
      services.ShowProcessWindow();
      return;
    case mcd::kCmdManualRules:
      services.RunManualRules();
      return;
    default:
      CMultiUserDoc::DoCommand(command);
  }
}

// ---- Reloading and closing.

void CMailCentre::LoadChangedObjects() {
  // The lock is recursive, so identity operations reached from the inherited reload on this same
  // thread can take it again without blocking.
  std::lock_guard hold(identityLock);
  CMailRecordsServices& services = CMailRecordsServices::Get();
  const bool window = services.HasMailCentreWindow();
  // Asked once and kept, so that each suspension of the table's sorting is matched by exactly one
  // resumption, also when the reload fails.
  if (window) services.SuspendMailTableSort(true);
  try {
    CMultiUserDoc::LoadChangedObjects();
  } catch (...) {
    if (window) services.SuspendMailTableSort(false);
    throw;
  }
  if (window) services.SuspendMailTableSort(false);
}

bool CMailCentre::Close(bool quitting) {
  plat::SetCursorID(plat::kWatchCursor);
  CMailRecordsServices& services = CMailRecordsServices::Get();
  // The threads come first, because mail filed after the trash is emptied and the store saved
  // would miss that save. Refusing to wait leaves here with the trash and the file untouched.
  if (services.MailThreadsRunning()) {
    services.ShowProcessWindow();
    if (quitting) services.StopMailThreads();
    else if (!services.WaitForMailThreads()) return false;
  }
  // Emptied before the save, so that one save also covers these deletions.
  if (!PrefKeepTrash()) EmptyTrash();
  if (file && !DoSave()) Failure(kFailCancelled, 0);
  // Kept only after a successful save and while the window still exists, since the inherited
  // closing follows.
  if (services.HasMailCentreWindow()) services.SaveMailCentreWindowState();
  if (!CMultiUserDoc::Close(quitting)) Failure(kFailCancelled, 0);
  return true;
}

// ---- Disposing of the messages.

CDisposeMailList::CDisposeMailList(CObjectList* list) : CIdleListDispose(list, false) {
  // Run here rather than by the base: only from now on does CanDispose
  // keep the messages a window shows.
  CancelDependencies();
}

// An object that is null or not a message is free to go. A message may go only when no window
// document is attached to it.
bool CDisposeMailList::CanDispose(CDBObject* object) {
  auto* mail = object ? static_cast<CEMail*>(object->GetBasedOn(kClassCEMail)) : nullptr;
  return !mail || !mail->GetInfoDoc();
}
