/*
 * Drives a plug-in through one record, params, which carries texts, addresses and attachments out
 * and requests and answers back. The caller fills the record with the Add methods and then runs a
 * Do sequence, each step of which goes through CallPrintPlugIn; that calls the plug-in's entry
 * again as long as AnswerRequest has answered something. params.command remembers the last command
 * sent, and PluginFallBack reads it to send the closing commands a broken sequence still owes. A
 * fetched message leaves through AppendNewReceivedEMail, after which DisposeFields empties the
 * record for the next one.
 */
#include "mail/records/plugins/CPrintPlugParams.h"

#include <cstring>
#include <string>

#include "app/CKeelixApp.h"
#include "app/PostPlugins.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "platform/files/Aliases.h"
#include "platform/memory/Memory.h"
#include "mail/records/CEMail.h"
#include "mail/records/CEMailAddress.h"
#include "mail/records/MailIds.h"
#include "mail/records/CMailCentre.h"
#include "mail/records/NewMail.h"
#include "prefs/CEMailAccount.h"
#include "prefs/CUserPrefs.h"
#include "prefs/PrintPlugins.h"
#include "store/objects/CObjectList.h"
#include "ui/dialogs/CWaitStatus.h"

// Set to zero when a check or an import starts, raised by CSaveNewEMail::Perform for each message
// it handles, and set back there when the store is saved.
long gImportedMailCount = 0;

namespace print_plug_params {

// Failures that end a call without a word: the thread was stopped, or the
// user cancelled.
constexpr short kFailThreadStopped = 65;
constexpr short kFailUserCancelled = 18;
// An attachment's file that cannot be found, and its message (the code's
// own entry of the list words a password failure).
constexpr short kAttachmentMissing = 66;
constexpr short kAttachmentMissingText = 67;

const char* Text(const CString& text) { return static_cast<const char*>(text); }

}  // namespace print_plug_params

using namespace print_plug_params;

// A null block is accepted: the record then has no capabilities, and later uses of block test for
// null.
CPrintPlugParams::CPrintPlugParams(const PrinterPlugBlock* block, std::int16_t mode) : block(block) {
  InitPrintPlugParams(&params, mode, block ? block->capabilities : nullptr);
}

CPrintPlugParams::~CPrintPlugParams() {
  try {
    // Must come before the record is emptied, because the closing commands are sent with that same
    // record.
    PluginFallBack();
  } catch (const CException&) {
    // Closing is all that is left to do; a failure of it has nobody to
    // tell.
  }
  DisposeFields();
  FreePrintParamStatus(&params);
}

void CPrintPlugParams::AddParamField(std::int32_t* field, const char* text) {
  // The field is a member of params, and a failure to store the text is raised as an exception.
  FailOSErr(AddPrintParamBufferField(&params, field, text));
}

// The account is looked up by params.accountID, so SetEMailAccountID has to be called before this
// when no sender is given.
void CPrintPlugParams::AddContent(const char* subject, const char* body, CPlugInAddress* sender) {
  AddParamField(&params.subject, subject);
  if (sender) {
    FailOSErr(AddPrintParamAddressFields(&params, &params.sender, Text(sender->GetCompleteString()),
                                         Text(sender->GetFirstName()), Text(sender->GetLastName()),
                                         Text(sender->GetCompany()), Text(sender->GetDestAddress()),
                                         kPlugAddressSender));
    AddParamField(&params.body, body);
    return;
  }
  CEMailAccount* account = gUserPrefs ? gUserPrefs->GetBestEMailAccountByID(params.accountID) : nullptr;
  // Without an account address the sender fields stay as they are and the body goes out unsigned.
  if (!account || account->address.IsEmpty()) {
    AddParamField(&params.body, body);
    return;
  }
  AddParamField(&params.sender.displayName, Text(account->name));
  AddParamField(&params.sender.destination, Text(account->address));
  if (account->signature.IsEmpty()) {
    AddParamField(&params.body, body);
    return;
  }
  // Nothing is put between body and signature: body "Hi" and signature "-Ann" give a carriage
  // return followed by "Hi-Ann". A null body counts as empty.
  std::string signed_ = "\r";
  signed_ += body ? body : "";
  signed_ += Text(account->signature);
  AddParamField(&params.body, signed_.c_str());
}

void CPrintPlugParams::AddAlternateContent(const char* text, const char* type) {
  FailOSErr(AddPrintParamContent(&params, text, type, 1));
}

void CPrintPlugParams::AddAddress(const char* complete, const char* first, const char* last, const char* company,
                                  const char* destination, std::uint8_t type) {
  FailOSErr(AddPrintParamAddress(&params, complete, first, last, company, destination, type));
}

void CPrintPlugParams::AddAddress(CPlugInAddress* address) {
  // AddAddresses relies on this test, as it passes null for an empty item.
  if (!address) return;
  AddAddress(Text(address->GetCompleteString()), Text(address->GetFirstName()), Text(address->GetLastName()),
             Text(address->GetCompany()), Text(address->GetDestAddress()), address->GetAddressType());
}

void CPrintPlugParams::AddAddresses(CObjectList* addresses) {
  if (!addresses) return;
  // Items of a CObjectList are numbered from 1.
  for (long i = 1; i <= addresses->GetNumItems(); ++i) {
    CDBObject* item = addresses->NthItem(i);
    AddAddress(item ? static_cast<CPlugInAddress*>(item->GetBasedOn(kClassCPlugInAddress)) : nullptr);
  }
}

void CPrintPlugParams::AddAttachment(CEMailAttachment* attachment) {
  if (!attachment) return;
  plat::AliasRecord alias;
  // An alias the attachment already keeps is used as it is; otherwise one is made from the file's
  // last known place, and without such a place the call fails.
  if (const plat::AliasRecord* kept = attachment->GetFileAlias()) {
    alias = *kept;
  } else {
    plat::FSSpec spec;
    if (!attachment->GetLastFileSpec(&spec)) Failure(kAttachmentMissing, SpecifyMsg(kDataErrorList, kAttachmentMissingText));
    FailOSErr(plat::NewAlias(spec, &alias));
  }
  const std::string bytes = plat::AliasToBytes(alias);
  Handle handle = nullptr;
  FailOSErr(plat::PtrToHand(bytes.data(), &handle, plat::Size(bytes.size())));
  // The result is held until the temporary handle is disposed, because FailOSErr raises and would
  // leak the handle. The record therefore needs its own copy of the bytes by the time this
  // returns.
  const OSErr err = AddPrintParamAttachment(&params, handle, Text(attachment->GetHeaders()));
  plat::DisposeHandle(handle);
  FailOSErr(err);
}

void CPrintPlugParams::AddAttachments(CObjectList* attachments) {
  if (!attachments) return;
  // An item of another class becomes null here and is skipped by both loops.
  auto nth = [&](long i) { return dynamic_cast<CEMailAttachment*>(attachments->NthItem(i)); };
  // A message never goes out with part of its attachments.
  for (long i = 1; i <= attachments->GetNumItems(); ++i) {
    unsigned char moved = 0;
    if (CEMailAttachment* attachment = nth(i); attachment && !attachment->ValidateLocation(&moved))
      Failure(kAttachmentMissing, SpecifyMsg(kDataErrorList, kAttachmentMissingText));
  }
  // Starts only after the first loop has passed the whole list: if the third of three files is
  // missing, the first two are not added either.
  for (long i = 1; i <= attachments->GetNumItems(); ++i) AddAttachment(nth(i));
}

void CPrintPlugParams::AddCustAddress(CCustomer* customer, long addressId) {
  // The address is a local, so its texts have to be in the record before this method returns.
  CPlugInAddress address;
  address.SetCustomerFields(customer, addressId, block && (block->KindMask() & kPlugInOutput) != 0);
  AddAddress(&address);
}

// Resets request and result, calls the entry until it has no more requests, then sorts the
// outcome: handled, interrupted, or failed. A failure is copied out of the record, the sequence is
// closed, and only then is the error reported.
bool CPrintPlugParams::CallPrintPlugIn(long command) {
  const bool hadWaiter = gWaiter != nullptr;
  params.request = kPlugRequestNone;
  params.command = std::int32_t(command);
  SetErrorPos(&params, "Call");
  // The earlier value is restored afterwards, so a call made inside another does not clear the
  // outer call's mark.
  const bool wasCalling = gCallingPlugin;
  gCallingPlugin = true;

  PrintPlugEntry entry = nullptr;
  GetInternalPrintPlugin(block, &entry);
  if (block) params.pluginFile = block->spec;

  // Set before the call, so a plug-in that leaves the result alone, or one without an entry,
  // counts as not handling the command.
  params.result = kPlugResultNotHandled;
  SetErrorPos(&params, "");
  CEMailAccount* account = gUserPrefs ? gUserPrefs->GetBestEMailAccountByID(params.accountID) : nullptr;
  // The bit is set or cleared at each call, so a change of account in the record cannot leave a
  // stale one.
  if (account && account->GetAttr(kAccountPluginFlag)) params.flags |= kPlugFlagAccountAttr1;
  else params.flags &= std::uint8_t(~kPlugFlagAccountAttr1);

  bool failed = false;
  bool interrupted = false;
  try {
    // A plug-in that wants something returns kPlugResultDone with a request; it is answered and
    // the same command is called again. The loop does not reset request, so the plug-in has to set
    // it to kPlugRequestNone to finish.
    for (;;) {
      SetErrorPos(&params, "Call2");
      if (entry) entry(&params);
      if (params.result != kPlugResultDone) break;
      if (!AnswerRequest()) break;
    }
  } catch (const CException& e) {
    if (!hadWaiter) delete gWaiter;
    failed = true;
    // A stopped or cancelled thread ends the call without a word, whatever
    // the plug-in had answered so far.
    if (e.Code() == kFailThreadStopped || e.Code() == kFailUserCancelled) interrupted = true;
    else params.result = e.Code();
  }

  gCallingPlugin = wasCalling;
  if (!hadWaiter && gWaiter) delete gWaiter;
  if (interrupted) return false;
  // An exception whose code equals kPlugResultDone would look like success here; failed turns it
  // into false.
  if (params.result == kPlugResultDone) return !failed;

  const long result = params.result;
  // The plug-in may fill the position to its last byte without a terminator, so the length is
  // bounded by the array.
  const std::string position(params.errorPosition, ::strnlen(params.errorPosition, sizeof params.errorPosition));
  params.result = kPlugResultDone;
  SetErrorPos(&params, "");
  // Sends further commands that overwrite params.result and clears params.command, which is why
  // the report below uses the saved result, the saved position and the command argument.
  PluginFallBack();
  PlugInError(result, position, block ? block->Name() : std::string(), command,
              (params.flags & kPlugFlagQuiet) != 0);
}

bool CPrintPlugParams::AnswerRequest() {
  const std::int32_t request = FieldValue(params.request);
  if (request == kPlugRequestNone) return false;
  // A number outside the known range ends the loop with an error result, which CallPrintPlugIn
  // then reports as a failure.
  if (request < kPlugRequestIsKnown || request > kPlugRequestForgetBefore) {
    SetErrorPos(&params, "");
    params.result = kPlugResultUnknownRequest;
    return false;
  }
  CMailCentre* store = CMailCentre::GetMailCentre();
  const unsigned char kind = FieldValue(params.idSource);
  const std::string id = PrintParamText(&params, FieldValue(params.externalID));
  switch (request) {
    case kPlugRequestIsKnown:
      if (resetFlag) {
        // Cleared first, so the known identities are forgotten once and not at every question that
        // follows.
        resetFlag = 0;
        store->ResetExternalIDs(kind);
      }
      params.answer = store->ContainsExternalID(kind, id.c_str()) ? kPlugAnswerKnown : kPlugAnswerNew;
      break;
    case kPlugRequestFile:
      AppendNewReceivedEMail(&params);
      // The message has already been built from the record, so its texts can be freed and the
      // plug-in gets empty fields for the next one.
      DisposeFields();
      break;
    case kPlugRequestShouldDelete:
      params.answer = store->ShouldDeleteMail(FieldValue(params.accountID), kind, id.c_str());
      break;
    // kPlugRequestForgetBefore, the upper end of the range tested above, is handled here.
    default:
      store->PurgeOldIDs(kind, id.c_str());
      params.answer = 0;
      break;
  }
  return true;
}

void CPrintPlugParams::CallQuietly(long command) {
  PrintPlugEntry entry = nullptr;
  // A plug-in without an entry has nothing to close, so this is no failure.
  if (!GetInternalPrintPlugin(block, &entry)) return;
  params.command = std::int32_t(command);
  params.request = kPlugRequestNone;
  params.result = kPlugResultNotHandled;
  const bool wasCalling = gCallingPlugin;
  gCallingPlugin = true;
  try {
    entry(&params);
  } catch (const CException&) {
    gCallingPlugin = wasCalling;
    throw;
  }
  gCallingPlugin = wasCalling;
}

bool CPrintPlugParams::DoPrintPlugin() {
  bool ok = CallPrintPlugIn(kPlugCmdOpenJob);
  if (ok) {
    ok = CallPrintPlugIn(kPlugCmdDeliver);
    // The call stands before "&& ok", so the command is sent even when the one before answered
    // false. The other sequences use the same order to reach their closing commands.
    ok = CallPrintPlugIn(kPlugCmdPagesBegin) && ok;
  }
  return DoPrintPluginEnd() && ok;
}

bool CPrintPlugParams::DoPrintPluginStart() {
  if (!CallPrintPlugIn(kPlugCmdOpenJob)) return false;
  const bool delivered = CallPrintPlugIn(kPlugCmdDeliver);
  return CallPrintPlugIn(kPlugCmdPagesBegin) && delivered;
}

bool CPrintPlugParams::DoPrintPluginEnd() {
  bool ok = CallPrintPlugIn(kPlugCmdPagesEnd);
  ok = CallPrintPlugIn(kPlugCmdJobEnd) && ok;
  return CallPrintPlugIn(kPlugCmdCloseJob) && ok;
}

bool CPrintPlugParams::DoSynchroniseMail() {
  // Starts the count towards the next store save afresh.
  gImportedMailCount = 0;
  // If the opening command is not handled, none of the later ones is sent, the closing one
  // included.
  if (!CallPrintPlugIn(kPlugCmdCheckBegin)) return false;
  bool ok = true;
  CEMailAccount* account = gUserPrefs ? gUserPrefs->GetBestEMailAccountByID(params.accountID) : nullptr;
  if (account && account->GetAttr(kAccountAfterFetchCommand)) ok = CallPrintPlugIn(kPlugCmdAfterCheck);
  ok = CallPrintPlugIn(kPlugCmdCheckCollect) && ok;
  return CallPrintPlugIn(kPlugCmdCheckEnd) && ok;
}

bool CPrintPlugParams::DoImportMail() {
  gImportedMailCount = 0;
  if (!CallPrintPlugIn(kPlugCmdImportBegin)) return false;
  const bool imported = CallPrintPlugIn(kPlugCmdImport);
  return CallPrintPlugIn(kPlugCmdImportEnd) && imported;
}

// Works from the last command sent: a failure in kPlugCmdDeliver, for example, sends
// kPlugCmdCloseJob. Finished sequences end on a command the switch does not list, so nothing more
// is sent for them.
void CPrintPlugParams::PluginFallBack() {
  switch (params.command) {
    case kPlugCmdPagesBegin:
    case kPlugCmdPagesEnd:
      CallQuietly(kPlugCmdJobEnd);
      CallQuietly(kPlugCmdCloseJob);
      break;
    case kPlugCmdDeliver:
    case kPlugCmdJobEnd:
      CallQuietly(kPlugCmdCloseJob);
      break;
    case kPlugCmdCheckCollect:
      CallQuietly(kPlugCmdCheckEnd);
      break;
    case kPlugCmdImport:
      CallQuietly(kPlugCmdImportEnd);
      break;
    default:
      break;
  }
  // Marks the sequence as closed, so the destructor does not send the closing commands a second
  // time.
  params.command = 0;
}

void CPrintPlugParams::DisposeFields() {
  // The buffers go first; the fields that referred to them are then zeroed, so none points at
  // freed text.
  FreePrintParamBuffers(&params);
  params.result = 0;
  std::memset(params.errorPosition, 0, sizeof params.errorPosition);
  params.subject = params.body = params.headers = 0;
  EmptyPrintParamAddress(&params.sender);
  // Emptying the address also affects its type, so the sender type is put back for the next
  // message.
  params.sender.addressType = kPlugAddressSender;
  params.folder = 0;
  params.actionBits = 0;
  params.sentDate = params.receivedDate = 0;
  params.answer = 0;
  params.externalID = 0;
  params.capabilities = block ? block->capabilities : nullptr;
}

bool IsPluginAppRunning(const PrinterPlugBlock* block) {
  CPrintPlugParams holder(block, kPlugModeMail);
  // Replaces the whole flags value, leaving quiet as the only flag set.
  holder.GetParams()->flags = kPlugFlagQuiet;
  try {
    if (!holder.CallPrintPlugIn(kPlugCmdIsAppRunning)) return false;
  } catch (const CException&) {
    return false;  // reported in the log window
  }
  return holder.GetParams()->answer == kPlugAnswerRunning;
}
