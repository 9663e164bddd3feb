// The operations on the current user's preference record: switches,
// loading and storing through the properties file, the preferences window
// and its notices, terms, layouts, due dates, plug-ins, the program
// password and the default files.

#include <cstring>
#include <filesystem>
#include <string>

#include "app/CKeelixApp.h"
#include "documents/office/CPropsDoc.h"
#include "documents/shared/MultiUserDocFile.h"
#include "framework/core/CException.h"
#include "framework/core/ErrorAlert.h"
#include "framework/core/Failures.h"
#include "framework/core/PStrings.h"
#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "prefs/CApplPrefs.h"
#include "prefs/CEMailAccount.h"
#include "prefs/CUserPrefs.h"
#include "prefs/MailPasswords.h"
#include "prefs/PrefsDialogs.h"
#include "prefs/PrefsIds.h"
#include "prefs/PrintPlugins.h"
#include "store/objects/CObjectList.h"
#include "store/stream/CDBStream.h"
#include "ui/dialogs/CChangePass.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/text/Passwords.h"

namespace {

constexpr short kKeepPrefsQuestion = 78;
constexpr short kContinueButton = 4;
constexpr short kNewPrefsButton = 122;
constexpr short kPasswordIntro = 82;
constexpr short kTodoFileName = 1;
constexpr short kCatalogueName = 2;
// Start value of the change bits that ShowDialogue hands to the preferences window.
constexpr unsigned long kAcceptedBit = 1;

// String list 3000.
enum : short { kOverdue = 1, kToday = 2, kOneDay = 3, kOneWeek = 4, kOneMonth = 5, kOneYear = 6 };
// In the list, "one week" is entry 4 and "weeks" is entry 8, so the singulars 3 to 6 pair with the
// plurals 7 to 10.
constexpr short kSeveral = 4;  // the plural's index lies this far after the singular's

std::string DueWord(short index) { return plat::IndString(prefs::kDueWordList, index); }

// Measures from the first of the month to the first of the next. For December that is month 13, so
// it relies on LongDateToSeconds carrying a month past 12 into the next year.
int DaysInMonth(int year, int month) {
  const LongDateTime first = LongDateToSeconds(year, month, 1);
  return int((LongDateToSeconds(year, month + 1, 1) - first) / kSecondsPerDay);
}

}  // namespace

// ---- Switches.

bool CUserPrefs::GetPrefAttr(unsigned char word, unsigned long mask) {
  if (word < 1 || word > 3) return false;
  // Every bit of the mask must be on: with only 0x2 set, a mask of 0x3 answers false.
  return (data.prefAttr[word - 1] & mask) == mask;
}

void CUserPrefs::SetPrefAttr(unsigned char word, unsigned long mask, bool on) {
  if (word < 1 || word > 3) return;
  unsigned long& bits = data.prefAttr[word - 1];
  // Bits outside the mask keep their value. Nothing is stored or announced here; that is left to
  // the caller.
  bits = on ? (bits | mask) : (bits & ~mask);
}

short CUserPrefs::GetPrefToolMode() { return short(2 * (GetPrefAttr(2, 0x2) ? 1 : 0) + (GetPrefAttr(3, 0x2000) ? 1 : 0)); }

// Uses the two low bits of the mode and ignores the rest, so 3 turns both switches on and 5 reads
// back as 1.
void CUserPrefs::SetPrefToolMode(short mode) {
  SetPrefAttr(2, 0x2, (mode & 2) != 0);
  SetPrefAttr(3, 0x2000, (mode & 1) != 0);
}

// ---- Loading and storing.

CApplPrefs* CUserPrefs::MachinePrefs() { return dynamic_cast<CApplPrefs*>(CLocale::Current()); }

// A file given through SetPropsDoc goes before the application's own.
CPropsDoc* CUserPrefs::GetPropsDoc() {
  if (propsDoc) return propsDoc;
  return gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr;
}

// The canonical path makes different spellings of one file's path give one key, so passwords saved
// under it are found again. If the path can't be resolved, the plain path serves as the key.
std::string CUserPrefs::PropsFileKey() {
  CPropsDoc* doc = GetPropsDoc();
  if (!doc || !doc->GetFile()) return {};
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::weakly_canonical(multidoc::PathOf(doc->GetFile()), ec);
  return ec ? multidoc::PathOf(doc->GetFile()) : path.string();
}

// The number is set before anything can fail or return, so a record built from defaults also
// carries it; StorePrefs does nothing for number 0.
void CUserPrefs::LoadPrefs(long userNumber) {
  SetResID(userNumber);
  CApplPrefs* machine = MachinePrefs();
  // The question is put only when Shift was held, and any answer but the continue button's drops
  // through to new preferences without reading the file.
  if (machine && machine->ShiftAtStart() &&
      !ConfirmDialogString(prefs::kAlertList, kKeepPrefsQuestion, kContinueButton, kNewPrefsButton, 0)) {
    CreateNewPrefs();
    AfterLoad();
    machine->CreateNewPrefFile();
    return;
  }
  CPropsDoc* doc = GetPropsDoc();
  bool read = false;
  try {
    read = doc && doc->Read1Object(this);
  } catch (const CException& e) {
    // Only damaged data is replaced: a busy or unreachable file must not
    // cost the user the preferences kept there.
    if (e.Code() != kFailEndOfData) throw;
    CreateNewPrefs();
    AfterLoad();
    return;
  }
  // Must come before AfterLoad, which sets `loaded`. When no record is found, defaults are made
  // only the first time; a later load keeps the fields already in memory.
  if (!read && !loaded) CreateNewPrefs();
  AfterLoad();
  if (!doc) return;
  // Passwords that older records kept in the shared file move to the
  // user's own store; the record is written without them at its next store.
  bool inRecord = false;
  // Looked at before FillPasswords runs, because afterwards a password from the record can't be
  // told from one out of the user's store.
  for (long i = 1; i <= data.emailAccounts->GetNumItems(); ++i) {
    auto* account = static_cast<CEMailAccount*>(data.emailAccounts->NthItem(i));
    inRecord = inRecord || !account->receivePassword.IsEmpty() || !account->sendPassword.IsEmpty();
  }
  try {
    mailpasswords::FillPasswords(PropsFileKey(), (unsigned long)userNumber, data.emailAccounts.get());
    if (inRecord) {
      mailpasswords::SavePasswords(PropsFileKey(), (unsigned long)userNumber, data.emailAccounts.get());
      // Reached only once the passwords are in the user's own store. A failed save jumps past this
      // line, so the move doesn't by itself call for a rewrite that would drop them from the
      // record.
      SetResState(kResStateChanged, true);
    }
  } catch (const CException& e) {
    // The preferences are loaded; the mail passwords are asked for again.
    Str255 text;
    plat::SetPString(text, ErrorMessageText(e.Code(), e.message));
    AlertDialog(text);
  }
}

// Without a properties file or a user number this returns quietly, and the changed state stays as
// it was.
void CUserPrefs::StorePrefs() {
  CPropsDoc* doc = GetPropsDoc();
  if (!doc || GetResID() == 0) return;
  // Stays false until TakeFile returns, which tells the failure path whether there is a hold on
  // the file to give up.
  bool took = false;
  try {
    // Held exclusively from the look at the index to the write, so two
    // programs storing at once never leave a record half theirs.
    took = multidoc::TakeFile(doc, plat::fsRdWrPerm);
    doc->AddOrEdit1Object(this, GetResID(), true);
    multidoc::LetGo(doc, took);
  } catch (const CException& e) {
    multidoc::LetGoAfterFailure(doc, took, e.Code());
    throw;
  }
  // Cleared only after the write and the release succeeded; a failure above leaves the record
  // marked as it was.
  SetResState(kResStateChanged, false);
  // Done after the shared file is let go. A failure here reaches the caller although the record
  // itself is already written.
  mailpasswords::SavePasswords(PropsFileKey(), (unsigned long)GetResID(), data.emailAccounts.get());
}

// The flag blocks a second window while the first is open. False also comes back when no dialogs
// are installed, so it doesn't always mean that the user cancelled.
bool CUserPrefs::ShowDialogue() {
  if (dialogueShown || !gPrefsDialogs) return false;
  dialogueShown = true;
  prefsChanged = kAcceptedBit;
  bool accepted = false;
  try {
    accepted = gPrefsDialogs->ShowPreferencesWindow(&prefsChanged);
    if (accepted) StorePrefs();
  } catch (...) {
    // Without this reset, one failed store would keep the window from opening for the rest of the
    // run.
    dialogueShown = false;
    throw;
  }
  dialogueShown = false;
  // Sent after the store and with the flag down, so dependents hear only of preferences that were
  // written and may open the window themselves.
  if (accepted) BroadcastChange(kUserPrefsAccepted, &prefsChanged);
  return accepted;
}

void CUserPrefs::SetUserLevel(short level) {
  if (level == userLevel) return;
  // Set before the notice, so a dependent that calls GetUserLevel gets the new level. The level in
  // the stored fields isn't touched here.
  userLevel = level;
  BroadcastChange(kUserLevelChanged, &userLevel);
}

// ---- Finance terms.

double CUserPrefs::GetTermRate(short term, bool which) {
  // Needs an exact match, and the first of duplicate terms wins. A term not in the table gives 0,
  // so callers with an arbitrary term go through GetClosestTerm first.
  for (const FinanceTerm& t : GetFinanceTerms(which))
    if (t.term == term) return t.rate;
  return 0;
}

short CUserPrefs::GetClosestTerm(short term, bool which) {
  short best = 0;
  // The table needs no order. With terms 12, 24 and 36, asking for 30 gives 24 and asking for 6
  // gives 0.
  for (const FinanceTerm& t : GetFinanceTerms(which))
    if (t.term <= term && t.term > best) best = t.term;
  return best;
}

// ---- Default layouts.

bool CUserPrefs::GetDefaultLayout(FileRef* ref, short kind) {
  // Kinds 3 to 8 map to indexes 0 to 5; for any other kind `ref` is left untouched.
  if (kind < kFirstLayoutKind || kind >= kFirstLayoutKind + kDefaultLayoutKinds) return false;
  *ref = data.defaultLayouts[std::size_t(kind - kFirstLayoutKind)];
  // An empty name marks a kind without a default. By then `ref` has been overwritten all the same.
  return ref->name[0] != 0;
}

void CUserPrefs::SetDefaultLayout(const FileRef* ref, short kind) {
  if (kind < kFirstLayoutKind || kind >= kFirstLayoutKind + kDefaultLayoutKinds) return;
  // A null reference stores an empty one, which GetDefaultLayout reports as no default.
  data.defaultLayouts[std::size_t(kind - kFirstLayoutKind)] = ref ? *ref : FileRef{};
}

void CUserPrefs::UserChoseLayout(const FileRef* ref, short kind) {
  FileRef current;
  if (kind < kFirstLayoutKind || kind >= kFirstLayoutKind + kDefaultLayoutKinds) return;
  if (!GetDefaultLayout(&current, kind)) SetDefaultLayout(ref, kind);
}

// ---- Dates.

LongDateTime CUserPrefs::GetQuoteReminderDate() {
  // Counts from this moment and keeps the time of day, unlike GetDueTimeOffset, which counts from
  // the start of today.
  return GetLongDateTime() + LongDateTime(data.quoteReminderDays) * kSecondsPerDay;
}

LongDateTime CUserPrefs::GetInvoicePayementDate() {
  const LongDateTime now = GetLongDateTime();
  // A number of days goes before a day of the month, and with both 0 the invoice is due now. The
  // defaults, 0 and 30, make an invoice of 10 March due on 30 April.
  if (data.invoicePayDays != 0) return now + LongDateTime(data.invoicePayDays) * kSecondsPerDay;
  if (data.invoicePayDayOfMonth == 0) return now;
  // A day the month lacks runs over into the month after.
  const LongDateRec r = MyLongSecondsToDate(now);
  // In December the month passed is 13, which LongDateToSeconds carries into January.
  return LongDateToSeconds(r.year, r.month + 1, data.invoicePayDayOfMonth, r.hour, r.minute, r.second);
}

LongDateTime CUserPrefs::GetDueTimeOffset(long days) { return StartOfToday() + LongDateTime(days) * kSecondsPerDay; }

short CUserPrefs::GetDueScrollMax() {
  const LongDateTime today = StartOfToday();
  const LongDateRec r = MyLongSecondsToDate(today);
  // Counts real calendar days, so the default 12 months give 365, or 366 when a 29 February lies
  // between.
  return short((LongDateToSeconds(r.year, r.month + data.dueScrollMonths, r.day) - today) / kSecondsPerDay);
}

short CUserPrefs::QuoteDueScrollVal(LongDateTime date) {
  const LongDateTime today = StartOfToday();
  // Part days are dropped: tomorrow at 15:00 gives 1.
  return date <= today ? 0 : short((date - today) / kSecondsPerDay);
}

// Subtracts the calendar fields of the two dates and borrows as in written subtraction. From 20
// January to 5 March of a common year: 2 months and -15 days, February lends 28, leaving 1 month
// and 13 days, shown as one month, one week and six days.
std::string CUserPrefs::QuoteDueStr(LongDateTime date) {
  const LongDateTime today = StartOfToday();
  if (date >= today && date < today + kSecondsPerDay) return DueWord(kToday);
  const bool past = date < today;
  std::string text = past ? DueWord(kOverdue) : std::string();
  // Ordered so that the differences count forwards for past dates too; only the overdue text tells
  // the two apart.
  const LongDateRec earlier = MyLongSecondsToDate(past ? date : today);
  const LongDateRec later = MyLongSecondsToDate(past ? today : date);
  int years = later.year - earlier.year;
  int months = later.month - earlier.month;
  int days = later.day - earlier.day;
  if (days < 0) {
    // The month before the later date's lends its days.
    const int month = later.month == 1 ? 12 : later.month - 1;
    const int year = later.month == 1 ? later.year - 1 : later.year;
    days += DaysInMonth(year, month);
    --months;
  }
  // Comes after the days, whose borrowing can push the months below 0. From 10 November to 2
  // February: 1 year, -9 months, -8 days becomes -10 months and 23 days, then 0 years, 2 months
  // and 23 days.
  if (months < 0) {
    months += 12;
    --years;
  }
  const int parts[4] = {years, months, days / 7, days % 7};
  const short words[4] = {kOneYear, kOneMonth, kOneWeek, kOneDay};
  for (int i = 0; i < 4; ++i) {
    if (parts[i] <= 0) continue;
    // The overdue text counts as a first part, so a comma follows it as well.
    if (!text.empty()) text += ", ";
    text += std::to_string(parts[i]) + ' ' + DueWord(short(words[i] + (parts[i] == 1 ? 0 : kSeveral)));
  }
  return text;
}

// ---- Other settings.

void CUserPrefs::GetListFontAttr(short* font, short* size) const {
  *font = data.listFont;
  *size = data.listFontSize;
}

void CUserPrefs::SetListFontAttr(short font, short size) {
  data.listFont = font;
  data.listFontSize = size;
}

void CUserPrefs::GetEMailFontAttr(short* font, short* size) const {
  *font = data.emailFont;
  *size = data.emailFontSize;
}

void CUserPrefs::SetEMailFontAttr(short font, short size) {
  data.emailFont = font;
  data.emailFontSize = size;
}

void CUserPrefs::SetDefCatFile(const plat::AliasRecord* alias, bool flag) {
  if (!alias) {
    data.defCatAlias.reset();
    data.defCatName = "";
    data.defCatFlag = flag ? 1 : 0;
    return;
  }
  // Resolving works on a copy, as it may update the alias; the caller's stays as it was.
  auto copy = std::make_unique<plat::AliasRecord>(*alias);
  plat::FSSpec spec;
  bool changed = false;
  // Throws before any field is set, so a failure leaves the old alias, name and flag together.
  FailOSErr(plat::ResolveAlias(copy.get(), &spec, &changed));
  data.defCatName = CString(spec.name);
  data.defCatAlias = std::move(copy);
  data.defCatFlag = flag ? 1 : 0;
}

void CUserPrefs::SetTodoFile(const plat::AliasRecord* alias) {
  if (alias) data.todoFileAlias = std::make_unique<plat::AliasRecord>(*alias);
}

void CUserPrefs::GetDayTodoHours(unsigned long* start, unsigned long* end, unsigned long* step) const {
  *start = data.dayTodoHours[0];
  *end = data.dayTodoHours[1];
  *step = data.dayTodoHours[2];
}

const PopTableColDef* CUserPrefs::GetFindColDefs(short block) {
  if (block < 1 || block > kFindColBlocks) return nullptr;
  // Points into this record, not to a copy: a later SetFindColDefs for the block changes what the
  // caller sees.
  return data.findColDefs[std::size_t(block - 1)].data();
}

void CUserPrefs::SetFindColDefs(short block, const PopTableColDef* defs) {
  if (block < 1 || block > kFindColBlocks || !defs) return;
  // `defs` must hold at least ten columns, as that many are copied unchecked.
  std::copy(defs, defs + kColDefsPerBlock, data.findColDefs[std::size_t(block - 1)].begin());
}

// ---- Plug-ins.

bool CUserPrefs::GetDefaultPlugin(PrinterPlugBlock* block, CString* rememberedName, unsigned short capability,
                                  bool mayAsk) {
  // Cleared first, so a false answer leaves a block without a name.
  block->ClearName();
  const bool remembers = rememberedName && !rememberedName->IsEmpty();
  std::vector<const PrinterPlugBlock*> candidates;
  for (const PrinterPlugBlock& plugin : PrintPlugins()) {
    if ((plugin.KindMask() & capability) == 0) continue;
    // The remembered plug-in is taken only if it also has the capability; otherwise the search
    // goes on as if none were remembered.
    if (remembers && plugin.Name() == static_cast<const char*>(*rememberedName)) {
      *block = plugin;
      return true;
    }
    candidates.push_back(&plugin);
  }
  // A sole candidate is used without asking and isn't remembered, so the user gets a choice once a
  // second one is installed.
  if (candidates.size() == 1) {
    *block = *candidates.front();
    return true;
  }
  if (!mayAsk) return false;
  if (candidates.empty()) {
    AlertNoPluginFound(capability, false);
    return false;
  }
  if (!gPrefsDialogs) return false;
  std::vector<std::string> names;
  for (const PrinterPlugBlock* plugin : candidates) names.push_back(plugin->Name());
  bool remember = true;
  const long chosen = gPrefsDialogs->ChoosePlugin(names, &remember);
  // The answer is a 1-based position in `names`, which has the order of `candidates`; a number
  // outside the list means no choice.
  if (chosen < 1 || chosen > long(candidates.size())) return false;
  *block = *candidates[std::size_t(chosen - 1)];
  if (remember && rememberedName) *rememberedName = block->Name().c_str();
  return true;
}

bool CUserPrefs::GetDefaultFaxPlugin(PrinterPlugBlock* block, bool mayAsk) {
  // phoneText7 holds the name of the remembered fax plug-in; a new choice changes it in memory and
  // is written at the next store.
  return GetDefaultPlugin(block, &data.phoneText7, kPlugInOutput, mayAsk);
}

// ---- The program password.

const CString& CUserPrefs::GetPassword() {
  // Static, because the method returns a reference and needs something lasting to refer to without
  // machine preferences.
  static const CString kNone;
  CApplPrefs* machine = MachinePrefs();
  return machine ? machine->GetStoredPassword() : kNone;
}

void CUserPrefs::SetPassword(const char* typed) {
  if (CApplPrefs* machine = MachinePrefs()) machine->SetStoredPassword(HashPassword(typed ? typed : ""));
}

bool CUserPrefs::CheckPassword(bool mayOffer, const char* stored) {
  CApplPrefs* machine = MachinePrefs();
  const bool program = stored == nullptr;
  // A copy, since accepting an older plain form replaces the stored password while the dialog's
  // check still uses this text.
  const CString against = program ? GetPassword() : CString(stored);
  if (against.IsEmpty()) {
    // The offer doesn't affect the answer: with no password set, access is given whether or not
    // the user chooses one.
    if (mayOffer) ChangePassword(true);
    return true;
  }
  // A password is set but can't be asked for, so the answer is refusal.
  if (!gPrefsDialogs) return false;
  return gPrefsDialogs->AskPassword(GetUserName(), [&](std::string_view typed) {
    CString text(typed.data(), long(typed.size()));
    // The leading :: picks the free function of util/text/Passwords.h; without it the name would
    // mean this method.
    const PasswordResult result = ::CheckPassword(against, text);
    // An older plain form is accepted once and replaced by a hash of the
    // text as typed.
    if (result == PasswordResult::acceptedLegacy && program && machine) machine->SetStoredPassword(HashPassword(text));
    WipeCString(&text);
    return result != PasswordResult::refused;
  });
}

void CUserPrefs::ChangePassword(bool showIntro) {
  if (showIntro) AlertDialogString(prefs::kAlertList, kPasswordIntro);
  const CString stored = GetPassword();
  // Left empty when no password is set, which tells the dialog that there is no old one to check.
  PasswordCheck oldMatches;
  if (!stored.IsEmpty()) {
    oldMatches = [stored](std::string_view typed) {
      CString text(typed.data(), long(typed.size()));
      // An older plain form counts as right here too; it needs no rehash, as the new password
      // replaces it.
      const bool right = ::CheckPassword(stored, text) != PasswordResult::refused;
      WipeCString(&text);
      return right;
    };
  }
  CString fresh;
  if (::ChangePassword(oldMatches, &fresh, false)) SetPassword(fresh);
  // Wiped whether or not the password was changed.
  WipeCString(&fresh);
}

// ---- Default files.

void CUserPrefs::CheckDefaultFiles() {
  CApplPrefs* machine = MachinePrefs();
  if (!machine) return;
  // Each file has its own try, so trouble with the to-do file doesn't keep the catalogue from
  // being checked, and neither stops the start-up.
  try {
    machine->CheckDefaultFileLocation(&data.todoFileAlias, kTodoFileName, FourCC("Todo"));
  } catch (const CException&) {
  }
  try {
    machine->CheckDefaultFileLocation(&data.defCatAlias, kCatalogueName, FourCC("CtLg"));
  } catch (const CException&) {
  }
}
