/*
 * Keeps the office's users in one list and carries out the lookups, additions, deletions,
 * administrator changes and replacements on it. Most changes run as a callback inside Update,
 * which hands it to the store, or runs it directly when there is no store. The callback looks
 * users up by number and tests the rules there, then marks what it touched with the changed bit,
 * which tells the store what to write. Deletion is normally only a state bit, so loops over the
 * list also meet deleted users. HashLegacyPasswords, SortUsers, ClearUserSlot and
 * ReadOldUserEntries work on memory alone and leave saving to the caller.
 */
#include "documents/office/CPropsUserList.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/resources/Resources.h"
#include "documents/office/CUser.h"
#include "documents/office/PropsIds.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"
#include "util/dates/DateTime.h"
#include "util/text/Passwords.h"

namespace {

// Both sizes hold a 4-byte number, a length byte and up to 255 bytes of name, 260 in all. The
// remaining 12 or 8 bytes are read past but not used.
constexpr long kOldEntryBytes = 272;
constexpr long kOlderEntryBytes = 268;
constexpr long kOldEntryFullVersion = 54;

// Null and objects of another class both come back as null, so callers need just one test after
// fetching an item.
CUser* AsUser(CDBObject* object) {
  return object ? static_cast<CUser*>(object->GetBasedOn(kClassCUser)) : nullptr;
}

unsigned long BigEndian32(const unsigned char* p) {
  // The bytes are widened before shifting because a plain int would overflow when the top byte is
  // 0x80 or more. Bytes 00 00 01 02 give 258.
  return static_cast<unsigned long>(p[0]) << 24 | static_cast<unsigned long>(p[1]) << 16 |
         static_cast<unsigned long>(p[2]) << 8 | p[3];
}

}  // namespace

CDBObject* CPropsDoc_userList(unsigned short tag, long data) {
  if (tag != kTagUser) return nullptr;
  // The master data is the address of the owning CPropsUserList, set in its constructor, so a user
  // loaded from the file knows its owner.
  return new CUser(reinterpret_cast<CPropsUserList*>(data), static_cast<unsigned char>(true));
}

CPropsUserList::CPropsUserList(PropsUserStore* aStore)
    : store(aStore), users(std::make_unique<CObjectList>(true, false, false, false)) {
  users->SetMasterProc(CPropsDoc_userList);
  // The list keeps this raw address for its factory, so the object must stay where it is; copying
  // is deleted for that reason too.
  users->SetMasterData(reinterpret_cast<long>(this));
}

CPropsUserList::~CPropsUserList() = default;

bool CPropsUserList::Update(const std::function<void()>& change) {
  if (!store) {
    // Without a store the change cannot fail to be written, so it counts as saved.
    change();
    return true;
  }
  return store->UpdateUsers(change);
}

bool CPropsUserList::IsLiveRealUser(CUser* user) {
  // Null is allowed and answers false, which lets callers pass a lookup's result straight in.
  // Number 3,999,999,999 can be a real user, 4,000,000,000 cannot.
  return user && user->GetUserNum() < kFirstNamesOnlyUser && !user->GetResState(kResStateDeleted);
}

long CPropsUserList::GetNumUsers() { return users->GetNumItems(); }

CUser* CPropsUserList::GetUserByIndex(long index) {
  if (index < 1 || index > users->GetNumItems()) return nullptr;
  return AsUser(users->NthItem(index));
}

long CPropsUserList::GetUserIndex(CUser* user) { return users->Offset(user) + 1; }

CUser* CPropsUserList::GetUserBySN(unsigned long number) {
  for (long i = 1; i <= users->GetNumItems(); ++i) {
    CUser* u = AsUser(users->NthItem(i));
    // Skipping deleted records matters after a replacement, when an old deleted record and its
    // live copy can share one number.
    if (u && u->GetUserNum() == number && !u->GetResState(kResStateDeleted)) return u;
  }
  return nullptr;
}

CString CPropsUserList::GetUsersName(unsigned long number) {
  if (number == 0) return CString(plat::IndString(kPropsMessages, kNoUserNameIndex).c_str());
  CUser* u = GetUserBySN(number);
  return u ? u->GetName() : CString();
}

CUser* CPropsUserList::GetUserByUsername(const char* login) {
  CString wanted = LowerCaseText(login);
  for (long i = 1; i <= users->GetNumItems(); ++i) {
    CUser* u = AsUser(users->NthItem(i));
    // GetUsername fills in an empty login name as it is asked, so user 12 without one is found by
    // "u_12", and the search may alter users in memory.
    if (u && std::strcmp(u->GetUsername(), wanted) == 0) return u;
  }
  return nullptr;
}

void CPropsUserList::SetUsersName(unsigned long number, const char* newName) {
  Update([&] {
    CUser* u = GetUserBySN(number);
    if (!u) return;
    u->SetName(newName);
    u->SetResState(kResStateChanged, true);
  });
}

long CPropsUserList::CountAdministrators() {
  long count = 0;
  for (long i = 1; i <= users->GetNumItems(); ++i) {
    CUser* u = AsUser(users->NthItem(i));
    if (IsLiveRealUser(u) && u->GetAttr(kUserAttrAdministrator)) ++count;
  }
  return count;
}

bool CPropsUserList::DeleteUser(unsigned long number) {
  bool deleted = false;
  // Asked of the list as the file holds it now, inside the update.
  bool saved = Update([&] {
    CUser* u = GetUserBySN(number);
    if (!u || !MayChangeUsers()) return;
    // A names-only user is not live and real, so this test never holds one back. The count
    // includes the user being deleted, hence the comparison with 1.
    if (IsLiveRealUser(u) && u->GetAttr(kUserAttrAdministrator) && CountAdministrators() == 1) return;
    deleted = true;
    u->SetResState(kResStateDeleted | kResStateChanged, true);
  });
  // A refusal leaves deleted false even though the store's update itself may succeed, so both
  // answers are needed.
  return deleted && saved;
}

CUser* CPropsUserList::RefreshUser(unsigned long number, const CString& newName) {
  CUser* user = nullptr;
  Update([&] {
    user = GetUserBySN(number);
    // A number held only by a deleted record counts as missing here, and a fresh record is added
    // beside the old one.
    if (!user) {
      user = new CUser(this, number);
      users->Append(user);
    }
    user->SetName(newName);
    user->SetRefreshTime(GetLongDateTime());
    user->SetResState(kResStateChanged, true);
  });
  return user;
}

unsigned long CPropsUserList::AddJoiningUser(unsigned long floor) {
  unsigned long number = 0;
  const bool saved = Update([&] {
    unsigned long highest = floor;
    for (long i = 1; i <= users->GetNumItems(); ++i) {
      CUser* u = AsUser(users->NthItem(i));
      // Names-only numbers are left out, or one of them would push the next number out of the real
      // range. With floor 10 and users 3, 12 and 4,000,000,001 the new number is 13.
      if (u && u->GetUserNum() < kFirstNamesOnlyUser) highest = std::max(highest, u->GetUserNum());
    }
    if (highest + 1 >= kFirstNamesOnlyUser) Failure(kErrNoObjectAtIndex, 0);  // every number taken
    number = highest + 1;
    auto* user = new CUser(this, number);
    user->SetRefreshTime(GetLongDateTime());
    user->SetResState(kResStateChanged, true);
    users->Append(user);
  });
  return saved ? number : 0;
}

bool CPropsUserList::HasRealUsers() {
  for (long i = 1; i <= users->GetNumItems(); ++i) {
    CUser* u = AsUser(users->NthItem(i));
    if (u && u->GetUserNum() < kFirstNamesOnlyUser) return true;
  }
  return false;
}

bool CPropsUserList::TakeFirstAdministrator(unsigned long number) {
  // Number 0 means no user and names-only users have no rights, so both are turned away before the
  // file is locked.
  if (number == 0 || number >= kFirstNamesOnlyUser) return false;
  bool taken = false;
  // Asked of the list as the file holds it now, inside the update.
  const bool saved = Update([&] {
    if (CountAdministrators() > 0) return;
    CUser* user = GetUserBySN(number);
    if (!user) {
      user = new CUser(this, number);
      user->SetRefreshTime(GetLongDateTime());
      users->Append(user);
    }
    user->SetAttr(kUserAttrAdministrator, true);
    user->SetResState(kResStateChanged, true);
    taken = true;
  });
  return taken && saved;
}

bool CPropsUserList::SetAdministrator(unsigned long number, bool on) {
  bool changed = false;
  const bool saved = Update([&] {
    CUser* u = GetUserBySN(number);
    if (!IsLiveRealUser(u) || !MayChangeUsers()) return;
    // Only taking the bit from its last holder is refused. Clearing it on a user who lacks it
    // passes and is still written as a change.
    if (!on && u->GetAttr(kUserAttrAdministrator) && CountAdministrators() == 1) return;
    u->SetAttr(kUserAttrAdministrator, on);
    u->SetResState(kResStateChanged, true);
    changed = true;
  });
  return changed && saved;
}

bool CPropsUserList::IsLastAdministrator(unsigned long number) {
  CUser* u = GetUserBySN(number);
  return IsLiveRealUser(u) && u->GetAttr(kUserAttrAdministrator) && CountAdministrators() == 1;
}

unsigned long CPropsUserList::FreeNamesOnlyNumber() {
  unsigned long number = kFirstNamesOnlyUser;
  while (GetUserBySN(number)) {
    // Tested before the increment, since a 32-bit number would otherwise wrap round to 0 and leave
    // the names-only range.
    if (number == 0xFFFFFFFFUL) Failure(kErrNoObjectAtIndex, 0);  // every number taken
    ++number;
  }
  return number;
}

CUser* CPropsUserList::AddCustomUser(const char* newName) {
  CUser* user = nullptr;
  Update([&] {
    // The number is chosen inside the update, so another installation cannot pick the same one
    // between the choice and the write.
    user = new CUser(this, FreeNamesOnlyNumber());
    user->SetName(newName);
    user->SetResState(kResStateChanged, true);
    users->Append(user);
  });
  return user;
}

CUser* CPropsUserList::FindUserByName(const char* wanted) {
  CString lowered = LowerCaseText(wanted ? wanted : "");
  for (long i = 1; i <= users->GetNumItems(); ++i) {
    CUser* u = AsUser(users->NthItem(i));
    if (u && !u->GetResState(kResStateDeleted) && std::strcmp(LowerCaseText(u->GetName()), lowered) == 0) return u;
  }
  return nullptr;
}

CUser* CPropsUserList::GetOrCreateUserByName(const char* wanted) {
  if (CUser* u = FindUserByName(wanted)) return u;
  return AddCustomUser(wanted);
}

bool CPropsUserList::UserChanged(CUser* user) {
  user->SetResState(kResStateChanged, true);
  // The caller has already altered the user in memory, so the empty change serves only to have the
  // marked record written.
  return Update([] {});
}

bool CPropsUserList::CopyBackUsersForChange(CObjectList* replacements) {
  bool refused = false;
  const bool saved = Update([&] {
    if (!MayChangeUsers()) {
      refused = true;
      return;
    }
    // The copies keep their users' bits, so an administrator is kept only
    // when the replacements hold that administrator's number.
    if (CountAdministrators() > 0) {
      bool keepsOne = false;
      for (long i = 1; i <= replacements->GetNumItems() && !keepsOne; ++i) {
        CUser* source = AsUser(replacements->NthItem(i));
        CUser* current = source ? GetUserBySN(source->GetUserNum()) : nullptr;
        // The bit is read from this list's user, not from the replacement. If user 5 is the only
        // administrator, a replacement without number 5 is refused, even if it marks user 8 as
        // administrator.
        keepsOne = source && source->GetUserNum() < kFirstNamesOnlyUser && IsLiveRealUser(current) &&
                   current->GetAttr(kUserAttrAdministrator);
      }
      if (!keepsOne) {
        refused = true;
        return;
      }
    }
    // Appending the copies before the old users are marked means that no
    // moment of the file, and no failed write, leaves the office without
    // users.
    std::vector<CDBObject*> old;
    // The old users are gathered before anything is appended, so the copies are not among those
    // removed below.
    for (long i = 1; i <= users->GetNumItems(); ++i) {
      CUser* u = AsUser(users->NthItem(i));
      if (u && u->GetUserNum() < kFirstNamesOnlyUser) old.push_back(u);
    }
    for (long i = 1; i <= replacements->GetNumItems(); ++i) {
      CUser* source = AsUser(replacements->NthItem(i));
      if (!source || source->GetUserNum() >= kFirstNamesOnlyUser) continue;
      CUser* copy = source->Copy();
      // The source may belong to another list, and a copy carries its owner pointer along.
      copy->SetOwner(this);
      // Who is administrator changes only through the privileges, which
      // let only an administrator do it: a copy keeps the bit its user has.
      CUser* current = GetUserBySN(source->GetUserNum());
      // The original stands earlier in the list and is not yet marked deleted, so the lookup finds
      // it rather than the new copy. A number new to the office gets no administrator bit.
      copy->SetAttr(kUserAttrAdministrator, current && current->GetAttr(kUserAttrAdministrator));
      // The copy must become a record of its own, not share the ID of the record it was copied
      // from.
      copy->SetResID(0);
      copy->SetResState(kResStateDeleted, false);
      copy->SetResState(kResStateChanged, true);
      users->Append(copy);
    }
    for (auto it = old.rbegin(); it != old.rend(); ++it) {
      CUser* u = AsUser(*it);
      // ID 0 is taken to mean the user has no record in the file, so it can simply go. One with a
      // record has to stay, marked, so that the deletion gets written.
      if (u->GetResID() == 0) {
        users->Remove(u);
        delete u;
      } else {
        u->SetResState(kResStateDeleted | kResStateChanged, true);
      }
    }
  });
  return saved && !refused;
}

long CPropsUserList::HashLegacyPasswords() {
  long count = 0;
  for (long i = 1; i <= users->GetNumItems(); ++i) {
    CUser* u = AsUser(users->NthItem(i));
    // Empty and already hashed passwords answer false, so a second run counts 0 and marks nobody.
    if (!u || !u->HashLegacyPassword()) continue;
    u->SetResState(kResStateChanged, true);
    ++count;
  }
  return count;
}

void CPropsUserList::SortUsers() {
  std::vector<CDBObject*> order;
  for (long i = 1; i <= users->GetNumItems(); ++i) order.push_back(users->NthItem(i));
  // The stable sort keeps records with equal numbers in their present order, which decides which
  // live one GetUserBySN finds first. Items that are not users sort as 0, to the front.
  std::stable_sort(order.begin(), order.end(), [](CDBObject* a, CDBObject* b) {
    CUser* ua = AsUser(a);
    CUser* ub = AsUser(b);
    return (ua ? ua->GetUserNum() : 0) < (ub ? ub->GetUserNum() : 0);
  });
  // Places are filled from the front, so each move leaves the items already placed where they are.
  // The list counts from 1, the vector from 0.
  for (std::size_t i = 0; i < order.size(); ++i) users->MoveToIndex(order[i], long(i) + 1);
}

void CPropsUserList::ClearUserSlot(CUser* user) { user->ClearSlot(); }

long CPropsUserList::ReadOldUserEntries(CDBStream* stream) {
  const long size = stream->GetVersionNum() < kOldEntryFullVersion ? kOlderEntryBytes : kOldEntryBytes;
  // The limit below is found by division so that count times size cannot overflow a signed 32-bit
  // value: with 272-byte entries at most 7,895,160 pass.
  unsigned long count = 0;
  stream->LoadUnsignedLong(&count);
  // Users wait here until every entry has been read. A failure part way frees them and leaves the
  // list as it was.
  std::vector<std::unique_ptr<CUser>> read;
  {
    // The count comes from the file: it must fit in what is left before
    // anything is made for it.
    if (count > 0x7FFFFFFFUL / static_cast<unsigned long>(size) || !stream->CanReadMore(long(count) * size))
      Failure(kFailEndOfData, SpecifyMsg(kDataErrorList, kFailEndOfData));
    std::vector<unsigned char> entry(static_cast<std::size_t>(size));
    for (unsigned long i = 0; i < count; ++i) {
      stream->LoadPart(entry.data(), size);
      // An entry starting 00 00 00 07 03 followed by "Ann" becomes user 7 named Ann.
      auto user = std::make_unique<CUser>(this, BigEndian32(entry.data()));
      std::size_t length = std::min<std::size_t>(entry[4], 255);
      user->SetName(CString(reinterpret_cast<const char*>(entry.data() + 5), long(length)));
      // Clearing all eight bits first leaves the default attribute as the only one set.
      user->SetAttr(0xFF, false);
      user->SetAttr(kUserAttrDefault, true);
      user->SetResState(kResStateChanged, true);
      read.push_back(std::move(user));
    }
  }
  // Ownership passes to the list here; read keeps its now empty pointers, so its size still gives
  // the count.
  for (auto& u : read) users->Append(u.release());
  return long(read.size());
}
