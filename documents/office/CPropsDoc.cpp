#include "documents/office/CPropsDoc.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "framework/core/CException.h"
#include "framework/core/ErrorAlert.h"
#include "framework/menus/CBartenderQ.h"
#include "framework/app/WindowLayer.h"
#include "framework/windows/CWindow.h"
#include "platform/clock/Ticks.h"
#include "platform/draw/Icons.h"
#include "platform/resources/Resources.h"
#include "documents/privileges/CFilePrivUsers.h"
#include "documents/office/CLabelColour.h"
#include "documents/office/CPropTable.h"
#include "documents/office/CUser.h"
#include "documents/shared/MultiUserDocFile.h"
#include "documents/office/PropsIds.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/help/HelpLauncher.h"

namespace {

PricePrefsMaker& PricePrefsMakerSlot() {
  static PricePrefsMaker maker;
  return maker;
}

UserPrefsMaker& PrefsMaker() {
  static UserPrefsMaker maker;
  return maker;
}

CustPropMaker& PropMaker() {
  static CustPropMaker maker;
  return maker;
}

CDBObject* MakePropObject(unsigned short tag, long) { return tag == kTagCustProp ? MakeCustProp() : nullptr; }
CDBObject* MakeMailbox(unsigned short tag, long) { return tag == kTagMailbox ? new CMailbox(0) : nullptr; }

SeveralTaxesSetter& TaxesSetter() {
  static SeveralTaxesSetter setter;
  return setter;
}

bool gVersionAsked = false;
bool gVersionAnswer = false;

constexpr short kTitlePrefix = 33;
constexpr short kVersionQuestionList = 2002;
constexpr short kVersionQuestion = 18;
constexpr short kSystemLabelCount = 7;
constexpr short kNoLabelList = 128;
constexpr short kNoLabelIndex = 5;
constexpr short kLabelNameList = 2081;  // the system's label names
constexpr long kCmdHelp = 1998;
// The manual's topics of the properties window: custom variables, general.
constexpr short kHelpCustomVariables = 156;
constexpr short kHelpGeneral = 5;
constexpr long kCmdNewProperty = 2000;
constexpr long kCmdNotHere = 2073;
// Older files hold price preferences in a form saved again when opened.
constexpr long kPricePrefsResavedBelow = 48;
// However many customers hold numbers, the search for a free one ends.
constexpr long kMaxNumberTries = 1000000;
// How often mail delivery looks for other users' changes of the mailbox.
constexpr plat::UInt32 kMailLookTicks = 1200;

}  // namespace

void SetPricePrefsMaker(PricePrefsMaker maker) { PricePrefsMakerSlot() = std::move(maker); }

CPricePrefsBase* MakePricePrefs() {
  if (!PricePrefsMakerSlot()) FailStore(kErrUnknownTagLoading);
  return PricePrefsMakerSlot()();
}

void SetSeveralTaxesSetter(SeveralTaxesSetter setter) { TaxesSetter() = std::move(setter); }

void NoteOfficeTaxes(CPricePrefsBase& prefs) {
  if (prefs.CountOfficeTaxes() >= 2 && TaxesSetter()) TaxesSetter()();
}

namespace {
// `to` takes `from`'s stored form.
void CopyPricePrefs(CPricePrefsBase& from, CPricePrefsBase& to) {
  CDBStream out(kStreamVersion);
  from.StoreDB(&out);
  CDBStream in(*out.GetDBHandle(), out.GetStoredLength());
  to.LoadDB(&in);
}
}  // namespace

void CPricePrefsBase::MergeUnsavedInto(CPricePrefsBase& onFile) { CopyPricePrefs(*this, onFile); }
void CPricePrefsBase::AdoptFrom(CPricePrefsBase& onFile) { CopyPricePrefs(onFile, *this); }

void SetUserPrefsMaker(UserPrefsMaker maker) { PrefsMaker() = std::move(maker); }
void SetCustPropMaker(CustPropMaker maker) { PropMaker() = std::move(maker); }
CUserPrefsBase* MakeUserPrefs() { return PrefsMaker() ? PrefsMaker()() : nullptr; }
CCustPropBase* MakeCustProp() { return PropMaker() ? PropMaker()() : nullptr; }

CPropsDoc::CPropsDoc()
    : CMultiUserDoc(true, kTitlePrefix, kPropsFileType),
      users(std::make_unique<CPropsUserList>(this)),
      privileges(std::make_unique<CPropsPrivileges>(users.get(), this)),
      defaults(std::make_unique<CPropsDocDefs>(this)),
      userPrefs(MakeUserPrefs()),
      propList(std::make_unique<CObjectList>(true, true, true, true)) {
  if (PricePrefsMakerSlot()) pricePrefs.reset(PricePrefsMakerSlot()());
  propList->SetMasterProc(MakePropObject);
  privileges->SetFiles(sharedFiles.get());
  users->SetRights(privileges.get());
  mailboxes->SetMasterProc(MakeMailbox);
  RegisterObjsList(propList.get(), kTagCustProp, true);
  RegisterObjsList(users->GetUserList(), kTagUser, true);
  RegisterObjsList(mailboxes.get(), kTagMailbox, false);
  // The record's acceptance (2008) keeps the automatic properties in step.
  if (userPrefs) DependUpon(userPrefs.get());
}

CPropsDoc::~CPropsDoc() {
  // The window's table depends on the document's lists, which go with the
  // members: a window still open goes before them.
  if (CWindow* w = GetWindow()) {
    propTable = nullptr;
    SetWindow(nullptr);
    TheWindowLayer().DisposeWindow(w);
  }
}

void CPropsDoc::ForgetVersionQuestion() { gVersionAsked = false; }

bool CPropsDoc::WarnUpdateFile(plat::FSSpec*) {
  if (!gVersionAsked) {
    gVersionAnswer = ConfirmDialogString(kVersionQuestionList, kVersionQuestion, 4, 0, 0);
    gVersionAsked = true;
  }
  return gVersionAnswer;
}

void CPropsDoc::UpdateRecord(CDBResObject* record, const std::function<bool()>& change) {
  bool took = false;
  try {
    took = multidoc::TakeFile(this, plat::fsRdWrPerm);
    Read1Object(record);
    if (change()) {
      AddOrEdit1Object(record, record->GetResID(), true);
      record->SetResState(kResStateChanged, false);
    }
    multidoc::LetGo(this, took);
  } catch (const CException& e) {
    multidoc::LetGoAfterFailure(this, took, e.Code());
    throw;
  }
}

bool CPropsDoc::UpdateUsers(const std::function<void()>& change) {
  bool took = false;
  try {
    took = multidoc::TakeFile(this, plat::fsRdWrPerm);
    HoldLatestOpen();
    change();
    const bool saved = SaveChangedList(users->GetUserList());
    multidoc::LetGo(this, took);
    return saved;
  } catch (const CException& e) {
    multidoc::LetGoAfterFailure(this, took, e.Code());
    throw;
  }
}

void CPropsDoc::OpenFSFile(plat::FSSpec* spec) {
  users->SetLocalUser(LocalUserNumber());
  CMultiUserDoc::OpenFSFile(spec);
  if (buildsWindow && !hidden) ShowWindow();
  Read1Object(defaults.get());
  Read1Object(privileges->GetPrivList());
  if (pricePrefs) {
    Read1Object(pricePrefs.get());
    NoteOfficeTaxes(*pricePrefs);
    if (pricePrefs->CountPriceTypes() == 0) NewPricePrefs();
    if (GetFileVersion() < kPricePrefsResavedBelow) pricePrefs->SetResState(kResStateChanged, true);
  }
  users->SortUsers();
  if (GetLabelColours()->IsEmpty()) MakeSystemLabels();
  CheckAutoPropLimits();
  try {
    SaveChangedList(propList.get());
    if (pricePrefs && pricePrefs->GetResState(kResStateChanged)) WritePricePrefs();
    if (defaults->GetResState(kResStateChanged)) UpdateRecord(defaults.get(), [] { return true; });
    // Clear passwords of older versions leave the file the first time a
    // program that may write it opens it; users other programs changed
    // meanwhile are taken in first.
    UpdateUsers([this] { users->HashLegacyPasswords(); });
  } catch (const CException&) {
    // What opening changed is written again at the next save.
  }
}

CDBResObject* CPropsDoc::FindSingleObject(unsigned short classTag, long id) {
  switch (classTag) {
    case kTagUserPrefs: {
      // Only this user's own record: another user's change must never be
      // read into it (and stored under the other's id).
      CUserPrefsBase* record = GetUserPrefs();
      if (!record || id == 0 || id != long(LocalUserNumber())) return nullptr;
      record->SetResID(id);
      return record;
    }
    case kTagPropsDefs:
      return defaults.get();
    case kTagPricePrefs:
      return pricePrefs.get();
    case kTagPrivList:
      return privileges->GetPrivList();
    default:
      return nullptr;
  }
}

namespace {
bool IsCustProp(CDBResObject* object) { return dynamic_cast<CCustPropBase*>(object) != nullptr; }
}  // namespace

void CPropsDoc::ChangedObject(CDBResObject* object) {
  CMultiUserDoc::ChangedObject(object);
  if (object && object->GetBasedOn(kClassCUser)) users->SortUsers();
  if (IsCustProp(object)) BroadcastChange(kReasonPropsChanged, object);
}

void CPropsDoc::AppendObject(CDBResObject* object, CObjectList* list) {
  CMultiUserDoc::AppendObject(object, list);
  if (IsCustProp(object)) BroadcastChange(kReasonPropsChanged, object);
}

void CPropsDoc::RemoveObject(CDBResObject* object, CObjectList* list) {
  const bool prop = IsCustProp(object);
  // The table lets the object go before it does.
  if (prop && propTable) propTable->CheckToRemoveDisplay(object);
  CMultiUserDoc::RemoveObject(object, list);
  if (prop) BroadcastChange(kReasonPropsChanged, nullptr);
}

void CPropsDoc::SetChanged(bool changed) {
  CMultiUserDoc::SetChanged(changed);
  if (changed) BroadcastChange(kReasonPropsChanged, nullptr);
}

void CPropsDoc::UpdateMenus() {
  CMultiUserDoc::UpdateMenus();
  if (!gBartender) return;
  gBartender->DisableCmd(kCmdNotHere);
  gBartender->EnableCmd(kCmdNewProperty);
  if (auto* named = dynamic_cast<CBartenderQ*>(gBartender)) named->SetEditObjectType(kPropertyKind, 1, false);
}

void CPropsDoc::DoCommand(long command) {
  if (command == kCmdHelp) {
    GoToHelp(kHelpCustomVariables, kHelpGeneral, 0);
    return;
  }
  if (command == kCmdNewProperty) {
    // The definition dialog adds what the user keeps to the list.
    CCustPropBase* prop = UserAddProp();
    if (prop && !propList->Contains(prop)) delete prop;
    return;
  }
  CMultiUserDoc::DoCommand(command);
}

bool CPropsDoc::DoSave() {
  if (!CMultiUserDoc::DoSave()) return false;
  (void)SavePropPrefs();
  return true;
}

bool CPropsDoc::Close(bool) {
  if (CWindow* w = GetWindow()) {
    // The window opens where the user left it.
    w->GetBounds(&windowPlace);
    SetChanged(true);
  }
  if (!SavePricePrefs()) return false;
  if (GetChanged() && !DoSave()) return false;
  if (CWindow* w = GetWindow()) {
    propTable = nullptr;
    SetWindow(nullptr);
    TheWindowLayer().DisposeWindow(w);
  }
  return true;
}

CDBObject* CPropsDoc::GetCurrencyByCode(const char* code) {
  if (!code || !*code || !pricePrefs) return nullptr;
  if (CDBObject* known = pricePrefs->FindCurrency(code)) return known;
  CDBObject* made = pricePrefs->AddCurrency(code);
  pricePrefs->SetResState(kResStateChanged, true);
  SetChanged(true);
  return made;
}

bool CPropsDoc::ContainsCurrencyCode(const char* code) {
  if (!code || !*code) return true;
  return pricePrefs && pricePrefs->FindCurrency(code) != nullptr;
}

void CPropsDoc::NewPricePrefs() {
  if (!pricePrefs) return;
  pricePrefs->MakeDefaults();
  pricePrefs->SetResState(kResStateChanged, true);
  SetChanged(true);
}

void CPropsDoc::WritePricePrefs() {
  // Only what this program changed goes into the record as the file holds
  // it: writing this copy whole would undo what other users saved since
  // (numbers they took, price types they edited).
  std::unique_ptr<CPricePrefsBase> onFile(MakePricePrefs());
  CopyPricePrefs(*pricePrefs, *onFile);  // what stays when the file has no record yet
  UpdateRecord(onFile.get(), [&] {
    pricePrefs->MergeUnsavedInto(*onFile);
    return true;
  });
  pricePrefs->AdoptFrom(*onFile);
  pricePrefs->SetResState(kResStateChanged, false);
}

bool CPropsDoc::SavePricePrefs() {
  if (!pricePrefs || !pricePrefs->GetResState(kResStateChanged)) return true;
  try {
    WritePricePrefs();
  } catch (const CException& e) {
    ReportFailure(e.Code(), e.message);
    pricePrefs->SetResState(kResStateChanged, true);
    return false;
  }
  return true;
}

void CPropsDoc::UpdateNumbers(const std::function<bool(CPricePrefsBase&)>& change) {
  // A copy of their own, so that nothing this program has not saved yet (a
  // currency just added, which its caller holds) is read over or written.
  std::unique_ptr<CPricePrefsBase> onFile(MakePricePrefs());
  CopyPricePrefs(*pricePrefs, *onFile);  // what stays when the file has no record yet
  UpdateRecord(onFile.get(), [&] { return change(*onFile); });
  pricePrefs->SetLastInvoiceNum(onFile->GetLastInvoiceNum());
  pricePrefs->SetLastQuoteNum(onFile->GetLastQuoteNum());
}

CString CPropsDoc::GetNextInvoiceQuoteNum(InvoiceNumberHolders* holders, bool invoice) {
  CString answer;
  if (!pricePrefs) return answer;
  // Asked before the file is locked: with many customers the answers take
  // longer than other users wait for the lock.
  std::set<std::string> held;
  if (holders) {
    try {
      held = holders->HeldNumbers(invoice);
    } catch (const CException&) {
      held.clear();  // holders that cannot answer hold nothing
    }
  }
  UpdateNumbers([&](CPricePrefsBase& prefs) {
    long last = invoice ? prefs.GetLastInvoiceNum() : prefs.GetLastQuoteNum();
    if (last == -1) return false;
    const short width = prefs.GetNumberWidth();
    const double wrap = std::pow(10.0, double(width) + 1);
    for (long tries = 0;; ++tries) {
      long next = last + 1;
      if (double(next) >= wrap || next < 1) next = 1;
      std::string digits = std::to_string(next);
      if (width > 0 && long(digits.size()) < width) digits.insert(0, std::size_t(width) - digits.size(), '0');
      answer = CString(digits.c_str());
      last = next;
      if (tries >= kMaxNumberTries || !held.count(digits)) break;
    }
    if (invoice) prefs.SetLastInvoiceNum(last);
    else prefs.SetLastQuoteNum(last);
    return true;
  });
  return answer;
}

bool CPropsDoc::TrySetBackInvNum(const char* number) {
  if (!pricePrefs || !number || !*number) return false;
  char* end = nullptr;
  const long value = std::strtol(number, &end, 10);
  if (!end || *end) return false;
  bool done = false;
  UpdateNumbers([&](CPricePrefsBase& prefs) {
    if (prefs.GetLastInvoiceNum() != value) return false;
    prefs.SetLastInvoiceNum(value - 1);
    done = true;
    return true;
  });
  return done;
}

bool CPropsDoc::GetPropAttr(unsigned long bits) {
  unsigned long now = (defaults->bits | attrSet) & ~attrCleared;
  return (now & bits) == bits;
}

void CPropsDoc::SetPropAttr(unsigned long bits, unsigned char on) {
  if (on) {
    attrSet |= bits;
    attrCleared &= ~bits;
  } else {
    attrCleared |= bits;
    attrSet &= ~bits;
  }
  defaults->SetResState(kResStateChanged, true);
  SetChanged(true);
}

bool CPropsDoc::SavePropPrefs() {
  if (!defaults->GetResState(kResStateChanged)) return true;
  // The labels this user set go over the file's; otherwise the file's stay.
  std::unique_ptr<CObjectList> mine;
  if (labelsChanged) mine.reset(defaults->GetLabels()->Copy());
  try {
    UpdateRecord(defaults.get(), [&] {
      defaults->bits = (defaults->bits | attrSet) & ~attrCleared;
      if (mine) defaults->SetLabels(mine.release());
      return true;
    });
  } catch (const CException& e) {
    ReportFailure(e.Code(), e.message);
    defaults->SetResState(kResStateChanged, true);
    return false;
  }
  attrSet = attrCleared = 0;
  labelsChanged = false;
  return true;
}

void CPropsDoc::ReportFailure(short code, long message) { ErrorAlert(code, message); }

CObjectList* CPropsDoc::GetLabelColours() {
  if (defaults->GetLabels()->IsEmpty()) MakeSystemLabels();
  return defaults->GetLabels();
}

void CPropsDoc::SetLabelColours(CObjectList* list) {
  CObjectList* labels = NewLabelList();
  for (long i = 1; list && i <= list->GetNumItems(); ++i) labels->Append(list->NthItem(i)->Copy());
  defaults->SetLabels(labels);
  labelsChanged = true;
  defaults->SetResState(kResStateChanged, true);
  SetChanged(true);
}

long CPropsDoc::GetNumLabels() { return GetLabelColours()->GetNumItems(); }

long CPropsDoc::LabelIndex(long index) {
  const long count = GetNumLabels();
  return index < 1 || index > count ? 1 : index;
}

CLabelColour* CPropsDoc::GetLabelByIndex(long index) {
  CObjectList* labels = GetLabelColours();
  if (labels->IsEmpty()) return nullptr;
  return static_cast<CLabelColour*>(labels->NthItem(LabelIndex(index))->GetBasedOn(kClassCLabelColour));
}

void CPropsDoc::GetLabelColourByIndex(long index, RGBColor* colour) {
  *colour = RGBColor{};
  if (index == 0) return;
  if (CLabelColour* label = GetLabelByIndex(index)) label->GetColour(colour);
}

CString CPropsDoc::GetLabelNameByIndex(long index) {
  if (index == 0) return CString();
  CLabelColour* label = GetLabelByIndex(index);
  return label ? label->GetName() : CString();
}

void CPropsDoc::MakeSystemLabels() {
  CObjectList* labels = defaults->GetLabels();
  if (!labels->IsEmpty()) return;
  for (short n = 1; n <= kSystemLabelCount; ++n) {
    const RGBColor colour = plat::GetIconLabelColor(n);
    const std::string name = plat::IndString(kLabelNameList, n);
    if (name.empty()) continue;  // a label the system does not have
    labels->Append(new CLabelColour(colour, name.c_str()));
  }
  if (labels->IsEmpty())
    labels->Append(new CLabelColour(RGBColor{}, plat::IndString(kNoLabelList, kNoLabelIndex).c_str()));
}

FilePrivsState CPropsDoc::GetFilesUserPrivs(CMultiUserDoc* doc, CFilePrivUsers* privs) {
  privs->SetFileName(doc->GetFileName());
  try {
    return doc->Read1Object(privs) ? FilePrivsState::read : FilePrivsState::none;
  } catch (const CException&) {
    privs->Entries().clear();
    return FilePrivsState::damaged;
  }
}

bool CPropsDoc::GetAndCheckFileHasUserPrivs(CMultiUserDoc* doc, unsigned char rights, unsigned char alert) {
  CFilePrivUsers privs;
  const FilePrivsState state = GetFilesUserPrivs(doc, &privs);
  return privileges->FileHasUserPrivs(state, &privs, rights, alert);
}

namespace {
// The message's stored bytes, by which one message is told from another.
std::string MessageBytes(CDBObject* message) {
  CDBStream out(kStreamVersion);
  message->StoreDB(&out);
  return std::string(*out.GetDBHandle(), std::size_t(out.GetStoredLength()));
}
}  // namespace

void CPropsDoc::SendMessage(CSentMessageBase* message, unsigned long user) {
  std::unique_ptr<CSentMessageBase> owned(message);
  CMailbox mailbox(user);
  UpdateRecord(&mailbox, [&] {
    mailbox.Messages()->Append(owned.release());
    return true;
  });
}

CMailbox* CPropsDoc::LocalMailbox() {
  // Other users' mailboxes come into the list when the history tells of
  // them; only the local user's stays.
  CMailbox* local = nullptr;
  for (long i = mailboxes->GetNumItems(); i >= 1; --i) {
    auto* box = static_cast<CMailbox*>(mailboxes->NthItem(i));
    if (box->GetResID() == long(users->GetLocalUser()) && !local) local = box;
    else mailboxes->DisposeItem(i);
  }
  return local;
}

void CPropsDoc::LoadChangedObjects() {
  CMultiUserDoc::LoadChangedObjects();
  // The mailbox list is not one a whole reload fills: the local mailbox is
  // read again here.
  if (CMailbox* box = LocalMailbox()) Read1Object(box);
}

bool CPropsDoc::DeliverMail(MailDelivery* delivery) {
  const unsigned long local = users->GetLocalUser();
  if (local == 0) return false;
  if (refreshedUser != local) {
    // The first look at the mailbox tells the office this user is here,
    // under the name of this user's preferences.
    if (CUserPrefsBase* record = GetUserPrefs()) users->RefreshUser(local, record->GetUserName());
    refreshedUser = local;
  }
  // Read once; then other users' messages arrive through the file's
  // history, looked at no more often than every kMailLookTicks, so that an
  // idle program does not read the shared file several times a second.
  CMailbox* box = LocalMailbox();
  const plat::UInt32 now = plat::TickCount();
  if (!box) {
    auto fresh = std::make_unique<CMailbox>(local);
    Read1Object(fresh.get());  // no record yet: an empty mailbox
    box = fresh.get();
    mailboxes->Append(fresh.release());
    lastMailLook = now;
  } else if (now - lastMailLook >= kMailLookTicks) {
    lastMailLook = now;
    if (FileChangedSinceLastLook()) CheckSharedObjects();
    box = LocalMailbox();
    if (!box) return false;
  }
  if (box->Messages()->IsEmpty()) return false;
  auto* first = static_cast<CSentMessageBase*>(box->Messages()->NthItem(1));
  const std::string bytes = MessageBytes(first);
  const bool notifyBack = first->GetNotifyBack();
  const unsigned long sender = first->GetSender();
  // The delivery itself first: when it fails the message stays for the next
  // pass. Once done it is noted, so that this program never delivers it
  // again, also when taking it out of the mailbox fails.
  CTodoBase* arrived = nullptr;
  if (!deliveredMail.count(bytes)) {
    arrived = DeliverMessage(first, delivery);
    deliveredMail.insert(bytes);
  }
  UpdateRecord(box, [&] {
    CObjectList* messages = box->Messages();
    for (long i = 1; i <= messages->GetNumItems(); ++i) {
      if (MessageBytes(messages->NthItem(i)) == bytes) {
        messages->DisposeItem(i);
        return true;
      }
    }
    return false;
  });
  deliveredMail.erase(bytes);
  // What may fail after the delivery never repeats it.
  if (arrived) FinishDelivery(notifyBack, sender, arrived, delivery);
  return true;
}
