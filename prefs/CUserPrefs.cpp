/*
 * Holds one user's preferences: it makes the defaults, stores and loads them as one long run of
 * fields, and manages the mail accounts among them. The values live in a UserPrefsData that
 * creation and loading fill separately and then move into place whole. StoreDB and LoadFields must
 * walk the same fields in the same order, since the stream is read purely by position; LoadFields
 * alone deals with older versions. Two colours are mirrored in globals, taken from there when the
 * current user's record is stored and put back when it is loaded. New accounts get ids from the
 * tick counter, kept apart by a run-wide record of the last one.
 */
#include "prefs/CUserPrefs.h"

#include <cstring>

#include "documents/base/CBaseDoc.h"
#include "documents/shared/CMultiUserDoc.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "platform/clock/Ticks.h"
#include "platform/draw/Screen.h"
#include "prefs/CEMailAccount.h"
#include "prefs/CEMailRule.h"
#include "prefs/CLocale.h"
#include "store/objects/CObjectList.h"
#include "store/objects/CRecentFile.h"
#include "store/stream/CDBStream.h"
#include "ui/controls/PanelColours.h"
#include "util/files/FileRefs.h"
#include "util/system/SystemServices.h"
#include "util/text/Passwords.h"

// Shared by the whole program. Creating preferences or loading the current user's record sets it,
// and storing that record reads it back.
RGBColor gAddressColour{65535, 60672, 53248};
CUserPrefs* gUserPrefs = nullptr;

namespace {

constexpr short kUserPrefsContext = 20;

// Switch words of a new record, before the region's additions.
constexpr unsigned long kNewPrefAttr1 = 0x0949A000;
constexpr unsigned long kNewPrefAttr2 = 0x00014860;
constexpr unsigned long kNewPrefAttr3 = 0x00186026;
constexpr unsigned long kStateLineSwitch = 0x4;       // word 1, from region flag 1
constexpr unsigned long kLabelTemplateSwitch = 0x200000;  // word 1, from region flag 2
// Word 3: sender address and signature of new mail; new before version 78.
constexpr unsigned long kNewMailSenderSwitch = 0x4000;
// Word 3: what older records kept as the first account's attributes 1 and 2.
constexpr unsigned long kOldPluginFlagSwitch = 0x8;
constexpr unsigned long kOldAfterFetchSwitch = 0x10;

// Versions from which fields are stored.
constexpr long kCreatedVersion = 76;
constexpr long kFullMailVersion = 78;  // rules, check interval, full accounts
constexpr long kDueDaysVersion = 79;

constexpr short kColumnWidth = 150;
constexpr short kVisibleColumns = 5;
constexpr short kMailFirstColumnWidth = 70;

// Window places from the screen.
constexpr short kScreenInset = 10;
constexpr short kBelowMenuBar = 50;
constexpr short kCustomerHeight = 420;
constexpr short kCustomerWidth = 550;
// Measured from the same left edge as the customer window. That window is 550 wide, so this one
// starts 5 to its right and is 450 wide.
constexpr short kEMailLeft = 555;
constexpr short kEMailRight = 1005;
// Measured from the customer window's top: 446 is 26 below that window's height of 420, and the
// height comes to 160.
constexpr short kMailCentreTop = 446;
constexpr short kMailCentreBottom = 606;

// Column n shows field n. The first five columns are 150 wide and the rest have width 0.
void PlainColumns(std::array<PopTableColDef, kColDefsPerBlock>* block) {
  for (short i = 0; i < kColDefsPerBlock; ++i)
    (*block)[std::size_t(i)] = {plat::SInt32(i + 1), plat::SInt32(i < kVisibleColumns ? kColumnWidth : 0)};
}

// Places count from 1 and widths are left alone: place 2 with fields 3, 7, 2 changes the second,
// third and fourth columns. The last field must still fall inside the block, as the index is not
// checked.
void SetFields(std::array<PopTableColDef, kColDefsPerBlock>* block, short firstPlace, std::initializer_list<int> fields) {
  short place = firstPlace;
  for (int field : fields) (*block)[std::size_t(place++ - 1)].fieldIndex = plat::SInt32(field);
}

bool HasAccountID(CObjectList* accounts, long id) {
  for (long i = 1; i <= accounts->GetNumItems(); ++i)
    if (static_cast<CEMailAccount*>(accounts->NthItem(i))->GetID() == id) return true;
  return false;
}

// The last account id given out in this run: two accounts made in one tick
// still differ.
long gLastAccountID = 0;

}  // namespace

// ---- Ids of new accounts. Kept to 31 bits, so an id reads back as it was
// stored; 0 is no account.
long CUserPrefs::NextAccountID(CObjectList* accounts) {
  // The mask keeps the tick count within 31 bits, so it is never negative.
  long id = long(plat::TickCount() & 0x7FFFFFFF);
  // If the last id was 5000 and the clock still says 5000, this gives 5001. Running past the
  // 31-bit range starts over at 1, and the loop below then steps over ids the list already uses.
  if (id <= gLastAccountID) id = gLastAccountID + 1;
  if (id <= 0 || id > 0x7FFFFFFF) id = 1;
  while (accounts && HasAccountID(accounts, id)) ++id;
  return id;
}

// Unlike NextAccountID, this remembers the id as given out, so the next call cannot return it
// again even if the account is not in a list yet.
long CUserPrefs::TakeAccountID(CObjectList* accounts) {
  const long id = NextAccountID(accounts);
  if (id > gLastAccountID) gLastAccountID = id;
  return id;
}

// ---- The data.

UserPrefsData::UserPrefsData()
    : emailRules(new CObjectList(true, false, false, false)),
      emailAccounts(new CObjectList(true, false, false, false)),
      recentFiles(NewRecentList()),
      iCalPrefs(std::make_unique<CiCalPrefs>()) {
  emailRules->SetMasterProc(CUserPrefs_emailRuleList);
  emailAccounts->SetMasterProc(CUserPrefs_emailAccountList);
  // Plain columns come first because they overwrite every field and width; the calls after them
  // then rearrange single places. In the mail block, columns 3 to 5 end up showing fields 5, 6 and
  // 10.
  for (auto& block : findColDefs) PlainColumns(&block);
  SetFields(&findColDefs[1], 2, {3, 7, 2});
  SetFields(&findColDefs[2], 1, {4, 6, 5});
  PlainColumns(&mailColDefs);
  mailColDefs[0].width = kMailFirstColumnWidth;
  SetFields(&mailColDefs, 3, {5, 6, 10});
}

// A move hands over the owned lists and aliases. The source is left without lists, so it may only
// be assigned to or destroyed afterwards.
UserPrefsData::UserPrefsData(UserPrefsData&&) noexcept = default;
UserPrefsData& UserPrefsData::operator=(UserPrefsData&&) noexcept = default;
UserPrefsData::~UserPrefsData() = default;

// ---- The record.

CUserPrefs::CUserPrefs() {
  gPrefContext = kUserPrefsContext;
  // Makes the locale a provider of this record, which is how its changes arrive in
  // ProviderChanged. With no current locale at this moment there is no such link.
  if (CLocale* locale = CLocale::Current()) DependUpon(locale);
}

CUserPrefs::~CUserPrefs() = default;

// Relays three kinds of change to whoever depends on the preferences, so they need not depend on
// the locale themselves. The base class sees every change, relayed or not.
void CUserPrefs::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason == kNumberFormatsRebuilt || reason == kIntlSettingsChanged || reason == kCalendarDayChanged)
    BroadcastChange(reason, info);
  CUserPrefsBase::ProviderChanged(provider, reason, info);
}

// A record whose id is 0 is never the current user's, whatever the local user number is. StoreDB
// and LoadDB use this to decide whether the global colours belong to the record.
bool CUserPrefs::IsCurrentUsersRecord() {
  return GetResID() != 0 && GetResID() == long(CMultiUserDoc::LocalUserNumber());
}

// Fills a separate set of values and moves it in at the end, so nothing of the previous
// preferences is left over.
void CUserPrefs::CreateNewPrefs() {
  UserPrefsData fresh;
  fresh.myDetails[0] = GetUserString();
  CLocale* locale = CLocale::Current();
  // Without a locale the region is not chosen: region 1's flags.
  const bool stateLine = locale ? locale->GetRegionFlag(kRegionFlagStateLine) : true;
  const bool labels = locale ? locale->GetRegionFlag(kRegionFlagLabels) : true;
  // The region only adds bits to the first word: with both flags set it becomes 0x0969A004.
  fresh.prefAttr = {kNewPrefAttr1 | (stateLine ? kStateLineSwitch : 0) | (labels ? kLabelTemplateSwitch : 0),
                    kNewPrefAttr2, kNewPrefAttr3};
  // Without a screen the window rectangles keep the values UserPrefsData gave them.
  if (plat::ScreenExists()) {
    const Rect screen = plat::ScreenBounds();
    // On a screen whose top left corner is 0, 0 the customer window gets top 60, left 10, bottom
    // 480 and right 560.
    const short t = short(screen.top + kScreenInset + kBelowMenuBar);
    const short l = short(screen.left + kScreenInset);
    const short r = short(screen.right - kScreenInset);
    fresh.custWindowRect = {t, l, short(t + kCustomerHeight), short(l + kCustomerWidth)};
    fresh.emailWindowRect = {t, short(l + kEMailLeft), short(t + kCustomerHeight), short(l + kEMailRight)};
    fresh.mailWindowRect = {short(t + kMailCentreTop), l, short(t + kMailCentreBottom), r};
  }
  fresh.prefsCreated = GetLongDateTime();
  data = std::move(fresh);
  gPanelGrey = data.panelColour;
  gAddressColour = data.addressColour;
  // Has to follow the move: asking for the default account creates it inside data, and the move
  // would throw it away.
  GetDefaultEMailAccount()->SetAttr(kAccountNoMailCheck, false);
}

// Runs once the loaded values are in place. The working user level starts from the stored one;
// StoreDB writes the stored one, not the working one.
void CUserPrefs::AfterLoad() {
  if (data.myDetails[0].IsEmpty()) data.myDetails[0] = GetUserString();
  userLevel = data.storedUserLevel;
  loaded = true;
}

CString CUserPrefs::GetUserName() { return data.myDetails[0]; }

// ---- The stored form.

void CUserPrefs::StoreDB(CDBStream* stream) {
  // The globals describe the user at this machine. Copying them into another user's record would
  // replace that user's colours with these.
  const bool own = IsCurrentUsersRecord();
  if (own) {
    data.lastStoreTicks = plat::TickCount();
    data.panelColour = gPanelGrey;
    data.addressColour = gAddressColour;
  }
  // There are no version tests here: the full field list is written each time. A new field needs
  // its load at the same position in LoadFields, behind a version test, or every later field is
  // read from the wrong place.
  UserPrefsData& d = data;
  CUserPrefsBase::StoreDB(stream);
  stream->StoreLong(long(d.lastStoreTicks));
  for (short i = 0; i < 7; ++i) stream->StoreCString(d.myDetails[std::size_t(i)]);
  stream->StoreDouble(d.commissionRate);
  // The eighth detail stands after the commission rate, not with the other seven; LoadFields reads
  // it in the same odd place.
  stream->StoreCString(d.myDetails[7]);
  stream->StoreChar(d.weekStart);
  stream->StoreUnsignedLong(d.defApptTime);
  stream->StoreUnsignedLong(d.defTodoWarning);
  stream->StoreUnsignedLong(d.defTodoDuration);
  stream->StoreCString(d.alarmSound);
  stream->StoreUnsignedLong(d.defMergeApp);
  stream->StoreAlias(d.todoFileAlias.get());
  stream->StoreShort(d.autoTodoType);
  for (unsigned long hours : d.dayTodoHours) stream->StoreUnsignedLong(hours);
  for (const RGBColor& c : d.todoColours) stream->StoreRGBColor(&c);
  stream->StoreShort(d.storedUserLevel);
  stream->StoreShort(d.dueScrollMonths);
  for (unsigned long word : d.prefAttr) stream->StoreUnsignedLong(word);
  stream->StoreShort(d.listFont);
  stream->StoreShort(d.listFontSize);
  stream->StoreLong(d.lastCustNum);
  for (const FileRef& ref : d.defaultLayouts) stream->StoreFileRef(&ref);
  stream->StoreFileRef(&d.labelLayoutRef);
  for (const auto& block : d.findColDefs) stream->StoreColDefs(block.data(), kColDefsPerBlock);
  for (const std::vector<FinanceTerm>* terms : {&d.financeTermsA, &d.financeTermsB}) {
    // The stream's plain array form of 10-byte entries.
    stream->StoreUnsignedLong((unsigned long)terms->size());
    for (const FinanceTerm& t : *terms) {
      stream->StoreShort(t.term);
      stream->StoreDouble(t.rate);
    }
  }
  stream->StoreAlias(d.defCatAlias.get());
  stream->StoreCString(d.defCatName);
  stream->StoreBoolean(d.defCatFlag);
  stream->StoreBoolean(d.pulseDial);
  for (const CString* s : {&d.modemPort, &d.modemInit, &d.phoneText1, &d.phoneText2, &d.phoneText3})
    stream->StoreCString(*s);
  stream->StoreChar(d.speakerVolume);
  stream->StoreDouble(d.roundingValue);
  stream->StorePoint(d.catItemSize);
  for (const Rect* r : {&d.custWindowRect, &d.priceInfoRect, &d.bundleInfoRect}) stream->StoreRect(r);
  stream->StoreShort(d.custSplitWidth);
  stream->StoreAlias(d.contactGroupAlias.get());
  stream->StoreFileRef(&d.newContactFolderRef);
  stream->StoreCString(d.contactGroupName);
  stream->StoreAlias(d.mergeDocFolderAlias.get());
  stream->StoreCString(d.mergeDocFolderName);
  for (const CString* s : {&d.contactText, &d.callerIdSource, &d.phoneText6}) stream->StoreCString(*s);
  stream->StoreRect(&d.emailWindowRect);
  // Last entry first: reading puts each in front, so the order is kept.
  stream->StoreLong(long(d.callerLog.size()));
  for (auto entry = d.callerLog.rbegin(); entry != d.callerLog.rend(); ++entry) {
    // The entry goes out as raw bytes, and the file reference inside it follows once more in the
    // stream's own form. Loading writes that second form over the bytes.
    stream->StorePart(entry->data(), long(kCallerEntrySize));
    FileRef ref;
    FileRefFromOldRecord(entry->data() + kCallerEntryFileRef, &ref);
    stream->StoreFileRef(&ref);
  }
  stream->StoreCString(d.phoneText4);
  stream->StoreRect(&d.toolBarRect);
  stream->StoreCString(d.quoteText);
  stream->StoreCString(d.phoneText7);
  stream->StoreRect(&d.mailWindowRect);
  stream->StoreShort(d.mailSortCol);
  stream->StoreBoolean(d.mailSortAscending);
  stream->StoreColDefs(d.mailColDefs.data(), kColDefsPerBlock);
  stream->StoreCString(d.replyPrefix);
  for (const RGBColor& c : d.emailColours) stream->StoreRGBColor(&c);
  {
    // The passwords stay out of the shared file: they live in the user's
    // own store (prefs/MailPasswords.h).
    CObjectList withoutPasswords(*d.emailAccounts);
    // Clears the passwords in a list made just for the stream. This depends on the list's copy
    // holding accounts of its own; with shared ones it would wipe the passwords in use.
    for (long i = 1; i <= withoutPasswords.GetNumItems(); ++i) {
      auto* account = static_cast<CEMailAccount*>(withoutPasswords.NthItem(i));
      account->receivePassword = "";
      account->sendPassword = "";
    }
    withoutPasswords.StoreDB(stream);
  }
  stream->StoreCString(d.emailText);
  stream->StoreShort(d.mailCheckMinutes);
  d.emailRules->StoreDB(stream);
  stream->StoreRGBColor(&d.panelColour);
  stream->StoreRGBColor(&d.addressColour);
  d.recentFiles->StoreDB(stream);
  stream->StoreTime(d.prefsCreated);
  stream->StoreShort(d.quoteReminderDays);
  stream->StoreShort(d.invoicePayDays);
  stream->StoreShort(d.invoicePayDayOfMonth);
  stream->StoreShort(d.emailFont);
  stream->StoreShort(d.emailFontSize);
}

namespace {

// The stream hands out a raw pointer, which the unique_ptr takes over at once, releasing any alias
// it held before.
void LoadAliasInto(CDBStream* stream, std::unique_ptr<plat::AliasRecord>* into) {
  plat::AliasRecord* alias = nullptr;
  stream->LoadAlias(&alias);
  into->reset(alias);
}

void LoadTerms(CDBStream* stream, std::vector<FinanceTerm>* terms) {
  constexpr long kStoredTerm = 10;
  unsigned long count = 0;
  stream->LoadUnsignedLong(&count);
  // A damaged count is refused before any entry is read. The division comes first so that the
  // multiplication cannot overflow: a stored length of 200 bytes allows at most 20 terms.
  if (count > (unsigned long)stream->GetStoredLength() / kStoredTerm || !stream->CanReadMore(long(count) * kStoredTerm))
    FailStore(kFailEndOfData);
  terms->clear();
  for (unsigned long i = 0; i < count; ++i) {
    FinanceTerm t;
    stream->LoadShort(&t.term);
    stream->LoadDouble(&t.rate);
    terms->push_back(t);
  }
}

void LoadCallerLog(CDBStream* stream, std::vector<CallerLogEntry>* log) {
  long count = 0;
  stream->LoadLong(&count);
  // Same guard as for the terms, plus a test for negative counts, because this count is signed.
  if (count < 0 || count > stream->GetStoredLength() / long(kCallerEntrySize) ||
      !stream->CanReadMore(count * long(kCallerEntrySize)))
    FailStore(kFailEndOfData);
  log->clear();
  for (long i = 0; i < count; ++i) {
    CallerLogEntry entry;
    stream->LoadPart(entry.data(), long(kCallerEntrySize));
    FileRef ref;
    stream->LoadFileRef(&ref);
    // Puts the reference read from the stream back into its place within the raw entry, replacing
    // the stored bytes there.
    OldRecordFromFileRef(ref, entry.data() + kCallerEntryFileRef);
    // Inserting in front undoes the reversed order of StoreDB: entries stored as C, B, A end up as
    // A, B, C.
    log->insert(log->begin(), entry);
  }
}

}  // namespace

void CUserPrefs::LoadDB(CDBStream* stream) {
  const unsigned long stamp = GetResTimeStamp();
  // Reading goes into a separate set of values, so a failure halfway leaves data as it was. The
  // time stamp belongs to the object rather than to data, which is why it is put back by hand
  // before the exception goes on.
  UserPrefsData read;
  try {
    LoadFields(stream, &read);
  } catch (...) {
    SetResTimeStamp(stamp);
    throw;
  }
  // Passwords are not in the record: the ones known stay with their accounts.
  for (long i = 1; i <= read.emailAccounts->GetNumItems(); ++i) {
    auto* fresh = static_cast<CEMailAccount*>(read.emailAccounts->NthItem(i));
    // Must happen before the move below, while the accounts known so far still exist. Accounts are
    // paired by id, not by position, so a reordered list keeps each password with its owner, and
    // only empty passwords are filled in.
    for (long j = 1; j <= data.emailAccounts->GetNumItems(); ++j) {
      auto* known = static_cast<CEMailAccount*>(data.emailAccounts->NthItem(j));
      if (known->GetID() != fresh->GetID()) continue;
      if (fresh->receivePassword.IsEmpty()) fresh->receivePassword = known->receivePassword;
      if (fresh->sendPassword.IsEmpty()) fresh->sendPassword = known->sendPassword;
    }
  }
  data = std::move(read);
  // Loading another user's record must not recolour the screen of the user working here.
  if (IsCurrentUsersRecord()) {
    gPanelGrey = data.panelColour;
    gAddressColour = data.addressColour;
  }
  AfterLoad();
}

void CUserPrefs::LoadFields(CDBStream* stream, UserPrefsData* into) {
  const long v = stream->GetVersionNum();
  // Versions before user preferences had a record of their own, and versions newer than this
  // program writes, are refused, since their field order is unknown here.
  if (v < kFirstSeparateUserPrefsVersion || v > kStreamVersion) FailStore(kFailEndOfData);
  UserPrefsData& d = *into;
  CUserPrefsBase::LoadDB(stream);
  long ticks = 0;
  stream->LoadLong(&ticks);
  // The value is read as a signed long, which may be wider than 32 bits. The mask removes the sign
  // extension: a stored -1 becomes 0xFFFFFFFF.
  d.lastStoreTicks = (unsigned long)ticks & 0xFFFFFFFF;
  for (short i = 0; i < 7; ++i) stream->LoadCString(d.myDetails[std::size_t(i)]);
  stream->LoadDouble(&d.commissionRate);
  stream->LoadCString(d.myDetails[7]);
  stream->LoadChar(&d.weekStart);
  stream->LoadUnsignedLong(&d.defApptTime);
  stream->LoadUnsignedLong(&d.defTodoWarning);
  stream->LoadUnsignedLong(&d.defTodoDuration);
  stream->LoadCString(d.alarmSound);
  unsigned long mergeApp = 0;
  stream->LoadUnsignedLong(&mergeApp);
  d.defMergeApp = OSType(mergeApp);
  LoadAliasInto(stream, &d.todoFileAlias);
  stream->LoadShort(&d.autoTodoType);
  for (unsigned long& hours : d.dayTodoHours) stream->LoadUnsignedLong(&hours);
  for (RGBColor& c : d.todoColours) stream->LoadRGBColor(&c);
  stream->LoadShort(&d.storedUserLevel);
  stream->LoadShort(&d.dueScrollMonths);
  for (unsigned long& word : d.prefAttr) stream->LoadUnsignedLong(&word);
  // The switch did not exist in those records, so it is turned on to give them the setting of a
  // new record.
  if (v < kFullMailVersion) d.prefAttr[2] |= kNewMailSenderSwitch;
  stream->LoadShort(&d.listFont);
  stream->LoadShort(&d.listFontSize);
  stream->LoadLong(&d.lastCustNum);
  for (FileRef& ref : d.defaultLayouts) stream->LoadFileRef(&ref);
  stream->LoadFileRef(&d.labelLayoutRef);
  for (auto& block : d.findColDefs) stream->LoadColDefs(block.data(), kColDefsPerBlock);
  LoadTerms(stream, &d.financeTermsA);
  LoadTerms(stream, &d.financeTermsB);
  LoadAliasInto(stream, &d.defCatAlias);
  stream->LoadCString(d.defCatName);
  stream->LoadBoolean(&d.defCatFlag);
  stream->LoadBoolean(&d.pulseDial);
  for (CString* s : {&d.modemPort, &d.modemInit, &d.phoneText1, &d.phoneText2, &d.phoneText3}) stream->LoadCString(*s);
  stream->LoadChar(&d.speakerVolume);
  stream->LoadDouble(&d.roundingValue);
  stream->LoadPoint(&d.catItemSize);
  for (Rect* r : {&d.custWindowRect, &d.priceInfoRect, &d.bundleInfoRect}) stream->LoadRect(r);
  stream->LoadShort(&d.custSplitWidth);
  LoadAliasInto(stream, &d.contactGroupAlias);
  if (v < kFullMailVersion) {
    // Kept as an alias then: a reference to where it resolves now.
    std::unique_ptr<plat::AliasRecord> folder;
    LoadAliasInto(stream, &folder);
    // An alias that is absent or no longer resolves leaves an empty reference and does not fail
    // the load. The alias itself must be read in any case to keep the stream in step.
    d.newContactFolderRef = FileRef{};
    plat::FSSpec spec;
    bool changed = false;
    if (folder && plat::ResolveAlias(folder.get(), &spec, &changed) == plat::noErr)
      FSSpec2FileRef(spec, &d.newContactFolderRef);
  } else {
    stream->LoadFileRef(&d.newContactFolderRef);
  }
  stream->LoadCString(d.contactGroupName);
  LoadAliasInto(stream, &d.mergeDocFolderAlias);
  stream->LoadCString(d.mergeDocFolderName);
  for (CString* s : {&d.contactText, &d.callerIdSource, &d.phoneText6}) stream->LoadCString(*s);
  stream->LoadRect(&d.emailWindowRect);
  LoadCallerLog(stream, &d.callerLog);
  stream->LoadCString(d.phoneText4);
  stream->LoadRect(&d.toolBarRect);
  stream->LoadCString(d.quoteText);
  // Before the full accounts this place held the mail plug-in of the time.
  CString oldMailPlugin;
  // Both versions have a string at this place, so one is always read; only its destination
  // differs. The old value is applied to the first account at the end.
  stream->LoadCString(v < kFullMailVersion ? oldMailPlugin : d.phoneText7);
  stream->LoadRect(&d.mailWindowRect);
  stream->LoadShort(&d.mailSortCol);
  stream->LoadBoolean(&d.mailSortAscending);
  stream->LoadColDefs(d.mailColDefs.data(), kColDefsPerBlock);
  stream->LoadCString(d.replyPrefix);
  for (RGBColor& c : d.emailColours) stream->LoadRGBColor(&c);
  d.emailAccounts->LoadDB(stream);
  stream->LoadCString(d.emailText);
  // Older records have neither field, so the check interval and the empty rule list stay as
  // UserPrefsData made them.
  if (v >= kFullMailVersion) {
    stream->LoadShort(&d.mailCheckMinutes);
    d.emailRules->LoadDB(stream);
  }
  stream->LoadRGBColor(&d.panelColour);
  stream->LoadRGBColor(&d.addressColour);
  d.recentFiles->LoadDB(stream);
  if (v >= kCreatedVersion) {
    long long created = 0;
    stream->LoadTime(&created);
    d.prefsCreated = LongDateTime(created);
  } else {
    // The true date was never stored, so the moment of loading stands in for it.
    d.prefsCreated = GetLongDateTime();
  }
  if (v >= kDueDaysVersion) {
    stream->LoadShort(&d.quoteReminderDays);
    stream->LoadShort(&d.invoicePayDays);
    stream->LoadShort(&d.invoicePayDayOfMonth);
    stream->LoadShort(&d.emailFont);
    stream->LoadShort(&d.emailFontSize);
  } else {
    // The other fields of this group keep their UserPrefsData values; the font size alone is set
    // here.
    d.emailFontSize = 12;
  }

  if (v < kFullMailVersion) {
    // Older accounts held no ids and the plug-ins were the user's.
    for (long i = 1; i <= d.emailAccounts->GetNumItems(); ++i) {
      auto* account = static_cast<CEMailAccount*>(d.emailAccounts->NthItem(i));
      // Each id is assigned before the next is sought, so accounts converted within one tick still
      // get different ones.
      if (account->GetID() == 0) account->SetID(TakeAccountID(d.emailAccounts.get()));
    }
    // Builds an account from the user's name and eighth detail when the list is empty. This also
    // ensures that a first account exists for the lines below.
    if (d.emailAccounts->IsEmpty()) {
      auto* first = new CEMailAccount;
      first->name = d.myDetails[0];
      first->address = d.myDetails[7];
      first->SetID(TakeAccountID(d.emailAccounts.get()));
      d.emailAccounts->Append(first);
    }
    auto* first = static_cast<CEMailAccount*>(d.emailAccounts->NthItem(1));
    // Old records had one plug-in for the user, so it is set for both values of the flag. Two
    // switches from the third word likewise become attributes of the first account.
    first->SetEmailPlugin(oldMailPlugin, true);
    first->SetEmailPlugin(oldMailPlugin, false);
    first->SetAttr(kAccountNoMailCheck, false);
    first->SetAttr(kAccountPluginFlag, (d.prefAttr[2] & kOldPluginFlagSwitch) != 0);
    first->SetAttr(kAccountAfterFetchCommand, (d.prefAttr[2] & kOldAfterFetchSwitch) != 0);
  }
}

// ---- E-mail accounts.

namespace {
// Indexes count from 1. Anything outside the list gives null, so the -1 of a failed id search can
// be passed straight in.
CEMailAccount* AccountAt(CObjectList* accounts, long index) {
  if (index < 1 || index > accounts->GetNumItems()) return nullptr;
  return static_cast<CEMailAccount*>(accounts->NthItem(index));
}
}  // namespace

long CUserPrefs::GetEMailAccountIndexByID(long id) {
  // Id 0 means no account and is turned away first, so it cannot match an account that has no id
  // yet.
  if (id == 0) return -1;
  for (long i = 1; i <= data.emailAccounts->GetNumItems(); ++i)
    if (AccountAt(data.emailAccounts.get(), i)->GetID() == id) return i;
  return -1;
}

long CUserPrefs::GetEMailAccountIDByIndex(long index) {
  CEMailAccount* account = AccountAt(data.emailAccounts.get(), index);
  return account ? account->GetID() : 0;
}

CEMailAccount* CUserPrefs::GetMatchingEMailAccount(const char* address) {
  if (!address) return nullptr;
  // Both sides are lowered, so the case of an address does not matter. If several accounts share
  // an address the first one wins.
  const CString wanted = LowerCaseText(address);
  for (long i = 1; i <= data.emailAccounts->GetNumItems(); ++i) {
    CEMailAccount* account = AccountAt(data.emailAccounts.get(), i);
    if (std::strcmp(LowerCaseText(account->address), wanted) == 0) return account;
  }
  return nullptr;
}

// Falls back to the default account for id 0 or an id no longer in the list. As that one is
// created on demand, the result is never null.
CEMailAccount* CUserPrefs::GetBestEMailAccountByID(long id) {
  if (CEMailAccount* account = AccountAt(data.emailAccounts.get(), GetEMailAccountIndexByID(id))) return account;
  return GetDefaultEMailAccount();
}

// Only a preview: the id is not reserved, and a later call may return the same one.
// GetNewEMailAccount is what takes an id for good.
long CUserPrefs::GetNextEMailAccountID() { return NextAccountID(data.emailAccounts.get()); }

// The account is not added to the list; it belongs to the caller until appended.
CEMailAccount* CUserPrefs::GetNewEMailAccount() {
  auto* account = new CEMailAccount;
  account->SetID(TakeAccountID(data.emailAccounts.get()));
  return account;
}

// Not a plain getter: it may append a first account or fill in its missing address, so calling it
// can change what is stored next. The list keeps ownership of the result.
CEMailAccount* CUserPrefs::GetDefaultEMailAccount() {
  if (data.emailAccounts->IsEmpty()) {
    CEMailAccount* account = GetNewEMailAccount();
    account->name = data.myDetails[0];
    account->address = data.myDetails[7];
    data.emailAccounts->Append(account);
  }
  CEMailAccount* first = AccountAt(data.emailAccounts.get(), 1);
  if (first->address.IsEmpty()) first->address = data.myDetails[7];
  return first;
}

void CUserPrefs::SetEMailRuleList(CObjectList* list) {
  // Passing the list already held must do nothing, as the reset would delete it and keep the dead
  // pointer. Null is ignored, so there is always a list to store.
  if (!list || list == data.emailRules.get()) return;
  // Takes ownership of the new list and deletes the old one, so pointers to the old rules end
  // here.
  data.emailRules.reset(list);
}
