/*
 * Merges the record list of a local shared file with that of a partner copy, using the stamps
 * remembered from the last run as the common base. SynchDirect makes the local document, and
 * SynchDirectFile opens both sides, reads the lists, has DoSynch merge them, settles what is
 * undecided, writes the bookkeeping and closes. DoSynch walks the partner's entries first, pairing
 * them with local ones, and then the local entries left over. A sub-file entry leads through
 * SynchSubFiles back into SynchDirectFile with the same two documents switched to that sub-file,
 * so runs nest. They share the documents' doNotRecord flags, the progress window in gWaiter and
 * the error globals.
 */
#include "sync/CSynchMerge.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "comms/RawEndpoints.h"
#include "documents/shared/CCheckSharedFile.h"
#include "documents/shared/CLastSynchList.h"
#include "documents/shared/CSynchRecord.h"
#include "documents/shared/CSynchRecordSummaryList.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "platform/cursors/Cursors.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resources.h"
#include "store/objects/CObjectList.h"
#include "store/recordfile/ObjRecord.h"
#include "sync/CProbDlog.h"
#include "sync/CSynchAction.h"
#include "sync/CSynchFileDoc.h"
#include "sync/CSynchProblem.h"
#include "ui/controls/UserPreferences.h"
#include "ui/dialogs/CProgressStatus.h"
#include "util/dates/DateTime.h"
#include "util/text/ErrorText.h"

// Cleared at the start of each SynchDirectFile, nested ones included, so it speaks only of the run
// begun last.
bool singleSynchErrorHandled = false;

namespace {

constexpr short kSynchWaitMessage = 36;
constexpr short kRemoteFailureText = 28;

// List places count from 1, unlike the vectors below: list item n is place n - 1 there.
CSynchRecord* EntryAt(CObjectList* list, long n) { return static_cast<CSynchRecord*>(list->NthItem(n)); }

// Takes over the line: the log keeps it, or it is deleted here, so callers can pass a new one
// without testing for a log.
void AddLine(CObjectList* log, CSynchAction* line) {
  if (log)
    log->Append(line);
  else
    delete line;
}

// The default deleter would delete only the list object; this one has the list dispose of its
// items first.
struct ListGone {
  void operator()(CObjectList* list) const {
    list->DisposeItems();
    delete list;
  }
};
using OwnedList = std::unique_ptr<CObjectList, ListGone>;

// The tables below use only the low bits of a hash. The type sits in the upper half of the key, so
// the shifts bring it down; without them, entries of different types with the same id would share
// a slot.
std::uint64_t Mixed(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return h;
}

struct ByTypeAndID {
  template <class A, class B>
  static bool Same(const A* a, const B* b) {
    // Ids are compared as 32-bit numbers, so -1 and 4294967295 are the same id even where long is
    // wider.
    return a->type == b->type && std::uint32_t(a->id) == std::uint32_t(b->id);
  }
  template <class A>
  static std::uint64_t Hash(const A* a) {
    // The cast to 32 bits keeps a negative id from spreading ones over the type's half, and keeps
    // hash and comparison in agreement.
    return Mixed(std::uint64_t(a->type) << 32 | std::uint32_t(a->id));
  }
};

// Both entries must have a string id, as it is dereferenced untested. LocalIndex sees to that with
// its filter and with the test at the start of Find.
struct ByTypeAndText {
  static bool Same(const CSynchRecord* a, const CSynchRecord* b) {
    return a->type == b->type && std::strcmp(*a->StringID(), *b->StringID()) == 0;
  }
  static std::uint64_t Hash(const CSynchRecord* a) {
    std::uint64_t h = 1469598103934665603ULL ^ a->type;
    // The cast keeps bytes above 127 from being sign-extended into the upper bits.
    for (const char* c = *a->StringID(); *c; ++c) h = (h ^ static_cast<unsigned char>(*c)) * 1099511628211ULL;
    return Mixed(h);
  }
};

// The items of one key chained in the list's order, each chain's head in
// an open-addressed table: built without an allocation per item, and the
// first item not yet handled found in one step.
template <class Item, class Key>
class Chains {
 public:
  template <class Includes>
  void Build(const std::vector<Item*>& items, Includes includes) {
    // Fresh memory is costly to touch: a table no bigger than the load
    // allows, and places as 32-bit numbers.
    std::size_t size = 16;
    while (size * 3 < items.size() * 4) size *= 2;
    // The size is a power of two, so the mask does the work of a remainder. At least a quarter of
    // the slots stay free (12 items fit in 16 slots, 13 take 32), which is what makes the probing
    // in Find end.
    mask = size - 1;
    slots.assign(size, Slot{});
    next.assign(items.size(), -1);
    // From the end, so that each chain starts with the key's first item.
    for (std::size_t n = items.size(); n-- > 0;) {
      if (!includes(items[n])) continue;
      // With items 2 and 5 of one key, 5 becomes the head first; then next[2] is 5 and the head is
      // 2. Any item of the key will do as the slot's key, since it serves only for comparing.
      Slot& slot = slots[Find(items, items[n])];
      next[n] = slot.head;
      slot.head = std::int32_t(n);
      slot.key = std::int32_t(n);
    }
  }

  // The first item of the probe's key that `handled` does not mark, or -1.
  template <class Probe, class Handled>
  long First(const std::vector<Item*>& items, const Probe* probe, Handled handled) {
    // For an unknown key this is a free slot with head -1: the loop does not run and the slot
    // stays free.
    Slot& slot = slots[Find(items, probe)];
    std::int32_t at = slot.head;
    // Handled items never come back, so the head only moves on.
    while (at >= 0 && handled(at)) at = next[std::size_t(at)];
    slot.head = at;
    return at;
  }

 private:
  // Key and head are separate because a slot whose items are all handled must still count as
  // taken, or a probe for another key would stop there too early.
  struct Slot {
    std::int32_t key = -1;   // an item of the slot's key; -1 for a free slot
    std::int32_t head = -1;  // the chain's first item still wanted; -1 when none is
  };
  // Steps on from the hashed slot to the key's own slot or the first free one. Slots are never
  // freed after Build, so reaching a free one proves that the key is absent.
  template <class Probe>
  std::size_t Find(const std::vector<Item*>& items, const Probe* probe) const {
    std::size_t at = std::size_t(Key::Hash(probe)) & mask;
    while (slots[at].key >= 0 && !Key::Same(probe, items[std::size_t(slots[at].key)])) at = (at + 1) & mask;
    return at;
  }

  std::size_t mask = 0;
  std::vector<Slot> slots;
  // For each item's place, the place of the next item with the same key, or -1 at the chain's end.
  std::vector<std::int32_t> next;
};

// The local entries, each found in one step by type with string id or by
// type with id, answering the first entry not yet handled in the list's
// order: the entry a search from the list's start would find.
class LocalIndex {
 public:
  // Takes the entries' pointers, not the entries: they still belong to the list, which must keep
  // them alive while the index is used.
  explicit LocalIndex(CObjectList* list) {
    const long count = list->GetNumItems();
    entries.reserve(std::size_t(count));
    for (long i = 1; i <= count; ++i) entries.push_back(EntryAt(list, i));
    handled.assign(entries.size(), false);
    byID.Build(entries, [](const CSynchRecord*) { return true; });
    byString.Build(entries, [](const CSynchRecord* e) { return e->StringID() != nullptr; });
    byIDAlone.Build(entries, [](const CSynchRecord* e) { return e->StringID() == nullptr; });
  }

  // The place of the first unhandled entry that is the same record, or -1.
  long Find(const CSynchRecord* p) {
    auto done = [this](long at) { return bool(handled[std::size_t(at)]); };
    // A partner entry without a string id matches by number alone, whether or not the local entry
    // has a string id.
    if (!p->StringID()) return byID.First(entries, p, done);
    const long byText = byString.First(entries, p, done);
    // With a string id, a number match counts only for a local entry that has no string id. A
    // partner entry "A" with id 5 does not match a local "B" with id 5, but does match a local id
    // 5 without text.
    const long byNumber = byIDAlone.First(entries, p, done);
    if (byText < 0) return byNumber;
    if (byNumber < 0) return byText;
    return std::min(byText, byNumber);
  }

  std::vector<CSynchRecord*> entries;
  // Shared by the three chains, so an entry matched through one of them is passed over by the
  // others too.
  std::vector<bool> handled;

 private:
  Chains<CSynchRecord, ByTypeAndID> byID;
  Chains<CSynchRecord, ByTypeAndID> byIDAlone;
  Chains<CSynchRecord, ByTypeAndText> byString;
};

// The summary's first entry of each type and id.
class SummaryIndex {
 public:
  explicit SummaryIndex(CSynchRecordSummaryList* summary) : present(summary != nullptr) {
    if (!summary) return;
    CObjectList* list = summary->GetList();
    const long count = list->GetNumItems();
    items.reserve(std::size_t(count));
    for (long i = 1; i <= count; ++i) items.push_back(static_cast<CSyncRecordSummary*>(list->NthItem(i)));
    byID.Build(items, [](const CSyncRecordSummary*) { return true; });
  }
  CSyncRecordSummary* Find(const CSynchRecord* e) {
    if (!present) return nullptr;
    // Nothing is marked as handled here, so the chain's head stays put and the same entry can be
    // found again.
    const long at = byID.First(items, e, [](long) { return false; });
    return at < 0 ? nullptr : items[std::size_t(at)];
  }
  // Tells a missing summary from one that lacks the record. Find answers null for both, but only
  // the second shows that the record is new since the last run.
  bool present;

 private:
  std::vector<CSyncRecordSummary*> items;
  Chains<CSyncRecordSummary, ByTypeAndID> byID;
};

// What a document holds now under a record's type and id.
struct Current {
  // Without record data, present stays false. A record too short to hold a stamp counts as present
  // with stamp 0.
  Current(CSynchDoc* doc, OSType type, long id) {
    doc->GetRecordCopy(&record, type, id);
    if (!record.data) return;
    present = true;
    const long size = long(plat::GetHandleSize(record.data));
    if (size >= kRecordStampAt + 4) {
      const auto* p = reinterpret_cast<const unsigned char*>(*record.data) + kRecordStampAt;
      // The stamp is stored high byte first: bytes 0, 1, 2, 3 give 66051. Widening before the
      // shift keeps a first byte of 128 or more out of the sign bit.
      stamp = plat::UInt32(p[0]) << 24 | plat::UInt32(p[1]) << 16 | plat::UInt32(p[2]) << 8 | p[3];
    }
  }
  ~Current() { ForgetRecord(&record); }
  // A second object with the same record data would release it twice.
  Current(const Current&) = delete;
  Current& operator=(const Current&) = delete;
  ObjRecord record;
  bool present = false;
  plat::UInt32 stamp = 0;
};

// The lists were read at the start of the run; another user may have
// changed a record since. Each change first checks, with the target file
// held for writing, that the record is still as its entry said.
class Merge {
 public:
  Merge(CSynchFileDoc* theLocal, CSynchDoc* thePartner, CObjectList* theLog, CObjectList* theProblems,
        CSynchRecordSummaryList* summary)
      : local(theLocal), partner(thePartner), log(theLog), problems(theProblems), s(summary) {}

  void FirstPass(CObjectList* localList, CObjectList* partnerList) {
    LocalIndex index(localList);
    const plat::UInt32 oldestLocal = GetOldestDeleted(localList);
    const long count = partnerList->GetNumItems();
    long done = 0;
    // Backwards, so that each handled entry is the last in the list and taking it out moves no
    // other.
    for (long i = count; i >= 1; --i, ++done) {
      if (gWaiter) {
        // Only the main file moves the progress bar; a sub-file's run would otherwise set it back
        // to its own count.
        if (local->GetSubFileID() == 0)
          gWaiter->SetStage(1, done + 1, count);
        else
          gWaiter->DoWait();
      }
      CSynchRecord* p = EntryAt(partnerList, i);
      CSynchRecord* l = nullptr;
      if (p->id != 0) {
        const long at = index.Find(p);
        if (at >= 0) {
          l = index.entries[std::size_t(at)];
          index.handled[std::size_t(at)] = true;
        }
        Act(p, l, oldestLocal);
      }
      // The entry leaves the list only after Act. If Act throws, it is still in the list and is
      // released with it.
      partnerList->DeleteItem(i);
      delete p;
    }
    // The matched local entries leave the list together, in one pass.
    localList->DeleteItems();
    // The list is empty now, but the index still has the pointers. Unmatched entries go back in
    // their old order for SecondPass.
    for (std::size_t n = 0; n < index.entries.size(); ++n) {
      if (index.handled[n])
        delete index.entries[n];
      else
        localList->Append(index.entries[n]);
    }
  }

  // Expects the list as FirstPass left it, holding only entries without a counterpart at the
  // partner.
  void SecondPass(CObjectList* localList, plat::UInt32 oldestPartner) {
    for (long i = localList->GetNumItems(); i >= 1; --i) {
      if (gWaiter) gWaiter->DoWait();
      CSynchRecord* l = EntryAt(localList, i);
      if (l->id == 0 || l->GetDeleted()) continue;
      // If the partner's memory of deletions begins at 100 and this record's stamp is 150, a
      // deletion there would have been listed, so the record is new to the partner. The same
      // follows when the last run's summary does not know it. Otherwise the partner may have
      // deleted it, and that is put as a question.
      if ((oldestPartner != 0 && oldestPartner < l->stamp) || (s.present && !s.Find(l)))
        AddToPartner(l);
      else
        problems->Append(new CSynchProblem(kProblemOnlyLocal, kSynchConflictLabel, l, local, partner));
    }
  }

 private:
  // Decides one partner entry; l is its local match, or null. The stamps of the last run's summary
  // tell which side changed.
  void Act(CSynchRecord* p, CSynchRecord* l, plat::UInt32 oldestLocal) {
    if (!l) {
      if (p->GetDeleted()) return;
      if (oldestLocal != 0 && oldestLocal < p->stamp) {
        AddToLocal(p);
      } else if (s.present) {
        CSyncRecordSummary* known = s.Find(p);
        if (!known)
          AddToLocal(p);
        else if (known->stamp == p->stamp)
          RemoveFrom(partner, p);
        else
          // The partner changed it after the last run: removing it would
          // lose that change.
          problems->Append(new CSynchProblem(kProblemOnlyOnPartner, kSynchConflictLabel, p, partner, local));
      } else {
        problems->Append(new CSynchProblem(kProblemOnlyOnPartner, kSynchConflictLabel, p, partner, local));
      }
      return;
    }
    const bool pDeleted = p->GetDeleted(), lDeleted = l->GetDeleted();
    if (pDeleted && lDeleted) return;
    if (pDeleted) {
      // A change made after the deletion wins: a local 120 against a deletion at 100 is added back
      // at the partner. With equal stamps the deletion wins.
      if (l->stamp > p->stamp) {
        if (AddTo(partner, l, local) && p->type == kSynchSubFileType) SynchSubFiles(local, partner, log, p);
      } else {
        RemoveFrom(local, l);
      }
      return;
    }
    if (lDeleted) {
      if (p->stamp > l->stamp)
        AddToLocal(p);
      else
        RemoveFrom(partner, p);
      return;
    }
    // This also passes over whole sub-files, which is why SynchSubFiles evens out the stamps after
    // a complete run.
    if (p->stamp == l->stamp) return;
    // A sub-file's record is not copied as a whole; the records inside it are merged instead.
    if (p->type == kSynchSubFileType) {
      SynchSubFiles(local, partner, log, p);
      return;
    }
    CSyncRecordSummary* known = s.Find(l);
    // The side whose stamp still equals the summary's is unchanged and takes the other's record.
    // With 50 known, local 50 and partner 70, the partner's record is copied here. If neither
    // equals it, or nothing is known, both count as changed.
    if (known && known->stamp == l->stamp)
      Copy(p, l, partner, local);
    else if (known && known->stamp == p->stamp)
      Copy(l, p, local, partner);
    else if (gUserPreferences && gUserPreferences->GetPrefAttr(2, 8))
      p->stamp > l->stamp ? Copy(p, l, partner, local) : Copy(l, p, local, partner);
    else
      problems->Append(new CSynchProblem(kProblemBothChanged, kSynchConflictLabel, l, p, local, partner));
  }

  void AddToLocal(CSynchRecord* p) {
    // When nothing was added there is no sub-file to go into, so the merge of its contents depends
    // on AddTo's answer.
    if (AddTo(local, p, partner) && p->type == kSynchSubFileType) SynchSubFiles(local, partner, log, p);
  }
  void AddToPartner(CSynchRecord* l) {
    if (AddTo(partner, l, local) && l->type == kSynchSubFileType) SynchSubFiles(local, partner, log, l);
  }

  // Runs `change` with `target` held, when `stillSo` holds of what it has
  // now under the entry's type and id; otherwise `instead` and no change.
  template <class Check, class Change, class Instead>
  bool Guarded(CSynchDoc* target, const CSynchRecord* entry, Check stillSo, Change change, Instead instead) {
    // Check and change happen under one hold, so nothing can alter the record between them. The
    // answer goes back to LetGoAfterChange on both ways out. This stands outside the try because a
    // failed hold leaves nothing to let go.
    const bool took = target->HoldForChange();
    bool done = false;
    try {
      bool ok;
      {
        // The inner block releases the copy of the record before the change is made.
        Current now(target, entry->type, entry->id);
        ok = stillSo(now);
        if (!ok) instead(now);
      }
      if (ok) change();
      done = ok;
    } catch (...) {
      target->LetGoAfterChange(took, true);
      throw;
    }
    target->LetGoAfterChange(took, false);
    return done;
  }

  // A change that cannot be formed into a question waits for the next run,
  // which must start from this run's beginning.
  void LeaveForNextRun() {
    local->doNotRecord = true;
    partner->doNotRecord = true;
  }

  bool AddTo(CSynchDoc* target, CSynchRecord* entry, CSynchDoc* source) {
    // A record known by its string id gets a new id, so no id can be taken.
    if (entry->StringID()) {
      SynchAddRecordTo(entry, source, target);
      return true;
    }
    // The id was free at the target when the lists were read. If a record has taken it since,
    // adding would collide with that one.
    return Guarded(
        target, entry, [](const Current& now) { return !now.present; },
        [&] { SynchAddRecordTo(entry, source, target); }, [&](const Current&) { LeaveForNextRun(); });
  }

  void RemoveFrom(CSynchDoc* target, CSynchRecord* entry) {
    Guarded(
        target, entry, [&](const Current& now) { return now.present && now.stamp == entry->stamp; },
        [&] { target->RemoveRecordSynch(entry->type, entry->id); },
        [&](const Current& now) {
          // Gone already is what the removal wanted.
          if (now.present) LeaveForNextRun();
        });
  }

  // The source entry's record over the target entry's.
  void Copy(CSynchRecord* from, CSynchRecord* to, CSynchDoc* source, CSynchDoc* target) {
    Guarded(
        target, to, [&](const Current& now) { return now.present && now.stamp == to->stamp; },
        [&] { SynchUpdateRecordTo(from, to, source, target); },
        [&](const Current& now) {
          if (!now.present) {
            LeaveForNextRun();
            return;
          }
          // Someone changed the target record during the run, so the question must show its
          // present stamp. A copy carries it, and the list's own entry stays as read.
          CSynchRecord changed(*to);
          changed.stamp = now.stamp;
          // The problem takes the local entry first and the partner's second, whichever way the
          // copy was going.
          CSynchRecord* l = target == local ? &changed : from;
          CSynchRecord* p = target == local ? from : &changed;
          problems->Append(new CSynchProblem(kProblemBothChanged, kSynchConflictLabel, l, p, local, partner));
        });
  }

  CSynchFileDoc* local;
  CSynchDoc* partner;
  CObjectList* log;
  CObjectList* problems;
  SummaryIndex s;
};

// The periodic check of shared files waits while a run holds them.
class ChecksSuspended {
 public:
  ChecksSuspended() {
    if (depth++ == 0 && gCheckChore) gCheckChore->SuspendChecking();
  }
  ~ChecksSuspended() {
    if (--depth == 0 && gCheckChore) gCheckChore->ResumeChecking();
  }
  ChecksSuspended(const ChecksSuspended&) = delete;
  ChecksSuspended& operator=(const ChecksSuspended&) = delete;

 private:
  // Sub-file runs nest inside the main file's run; only the outermost one suspends and resumes the
  // checks.
  static inline int depth = 0;
};

bool ConnectionLost(short code) {
  return code == kErrSynchLineLost || code == kErrSynchLineDropped || code == kErrSynchNoAnswer ||
         code == kErrSynchHungUp;
}

void SettleProblems(CObjectList* problems, CObjectList* log) {
  if (problems->IsEmpty()) return;
  if (!(gUserPreferences && gUserPreferences->GetPrefAttr(2, 8))) {
    // The dialog works on the list itself; what is still in it afterwards counts as unsettled for
    // the caller.
    auto dialog = std::make_unique<CProbDlog>(problems);
    (void)dialog->DoModalDialog(cmdOK);
    return;
  }
  while (!problems->IsEmpty()) {
    auto* problem = static_cast<CSynchProblem*>(problems->NthItem(1));
    // Logged before the action is taken. The problem stays in the list until the action has
    // succeeded, so a failure leaves it to the list's owner.
    AddLine(log, new CSynchAction(problem->Kind(), kSynchConflictLabel, problem->Text()));
    problem->DoAction(problem->DefaultCommand());
    problems->DeleteItem(1);
    delete problem;
  }
}

}  // namespace

// Takes the first deleted entry without comparing stamps, so the list must hold its deletions
// oldest first.
plat::UInt32 GetOldestDeleted(CObjectList* list) {
  const long count = list->GetNumItems();
  for (long i = 1; i <= count; ++i)
    if (EntryAt(list, i)->GetDeleted()) return EntryAt(list, i)->stamp;
  return 0;
}

void DoSynch(CLastSynchList* last, CObjectList* problems, CSynchFileDoc* local, CObjectList* localList,
             CSynchRecordSummaryList* summary, CSynchDoc* partner, CObjectList* partnerList, CObjectList* log) {
  // Both files still have the stamps noted at the end of the last run, so neither has changed and
  // the lists need no comparing. An own stamp of 0 does not count as a match.
  if (last && last->ownStamp == plat::UInt32(local->fileStamp) &&
      last->peerStamp == plat::UInt32(partner->fileStamp) && last->ownStamp != 0)
    return;
  // Must come before FirstPass, which empties the partner's list.
  const plat::UInt32 oldestPartner = GetOldestDeleted(partnerList);
  Merge merge(local, partner, log, problems, summary);
  merge.FirstPass(localList, partnerList);
  merge.SecondPass(localList, oldestPartner);
}

void SynchSubFiles(CSynchFileDoc* local, CSynchDoc* partner, CObjectList* log, CSynchRecord* entry) {
  CString name;
  if (entry->Name()) {
    name = *entry->Name();
  } else {
    ObjRecord record;
    local->GetRecordCopy(&record, entry->type, entry->id);
    // The sub-file may exist on one side only, so the partner is asked when the local file has no
    // such record.
    if (!record.data) partner->GetRecordCopy(&record, entry->type, entry->id);
    name = SubFileDisplayName(&record);
    ForgetRecord(&record);
  }
  AddLine(log, new CSynchAction(kSynchFileStarts, name));
  try {
    // From here until the ids are set back to 0, calls on both documents concern the sub-file.
    partner->SetSubFileID(entry->id);
    local->SetSubFileID(entry->id);
    if (SynchDirectFile(local, partner, log, name)) {
      // Equal stamps let the next run pass over this sub-file. If neither side changed, both get
      // the same new time; if one did, it takes the other's date. With problems left, this is
      // skipped and the sub-file comes up again.
      const bool localChanged = local->SubFileChanged(), partnerChanged = partner->SubFileChanged();
      if (!localChanged && !partnerChanged) {
        const unsigned long now = static_cast<unsigned long>(GetLongDateTime());
        local->SetSubFileModDate(now);
        partner->SetSubFileModDate(now);
      } else if (localChanged && !partnerChanged) {
        local->SetSubFileModDate(partner->GetFileModDate());
      } else if (!localChanged && partnerChanged) {
        partner->SetSubFileModDate(local->GetFileModDate());
      }
    }
  } catch (...) {
    // Back to the main file on failure too, or the outer run's closing calls would go to the
    // sub-file.
    partner->SetSubFileID(0);
    local->SetSubFileID(0);
    throw;
  }
  partner->SetSubFileID(0);
  local->SetSubFileID(0);
}

bool SynchDirectFile(CSynchFileDoc* local, CSynchDoc* partner, CObjectList* log, const char* fileName) {
  if (!gWaiter) plat::SetCursorID(plat::kWatchCursor);
  singleSynchErrorHandled = false;
  gTCPRemoteError = 0;
  std::unique_ptr<CProgressStatus> ownWaiter;
  // Only the outermost run makes a progress window; a sub-file's run finds gWaiter set and leaves
  // the stages alone.
  if (!gWaiter) {
    ownWaiter = std::make_unique<CProgressStatus>(kSynchWaitMessage, 3, true, 0);
    gWaiter = ownWaiter.get();
    gWaiter->SetStage(0, 0, 3);
  }
  // Declared before the lists, so the checks resume only after those are released.
  ChecksSuspended suspended;
  OwnedList partnerList, localList, problems;
  std::unique_ptr<CLastSynchList> last;
  std::unique_ptr<CSynchRecordSummaryList> summary;
  // Each is set once its side has opened and cleared just before its normal close, so the handler
  // closes only what is open and does not repeat a close that failed.
  bool partnerOpen = false, localOpen = false;
  short result = kSynchFileDone;
  try {
    partnerList.reset(partner->OpenFSFileGetSynchList());
    partnerOpen = true;
    if (ownWaiter) gWaiter->SetStage(0, 1, 3);
    localList.reset(local->OpenFSFileGetSynchList());
    localOpen = true;
    if (ownWaiter) gWaiter->SetStage(0, 2, 3);

    last.reset(local->GetLastSynch(&partner->file));
    if (!last) AddLine(log, new CSynchAction(kSynchFirstSynch));
    summary.reset(local->GetSyncRecordSummaryList());
    if (!summary) AddLine(log, new CSynchAction(kSynchFirstSynch));

    problems.reset(new CObjectList(true, false, false, false));
    DoSynch(last.get(), problems.get(), local, localList.get(), summary.get(), partner, partnerList.get(), log);

    if (!problems->IsEmpty()) {
      SettleProblems(problems.get(), log);
      const long left = problems->GetNumItems();
      for (long i = 1; i <= left; ++i) {
        if (gWaiter) gWaiter->DoWait();
        auto* problem = static_cast<CSynchProblem*>(problems->NthItem(i));
        AddLine(log, new CSynchAction(problem->Kind(), kSynchConflictLabel, problem->Text()));
      }
      if (left > 0) {
        // The answer becomes false, and without new bookkeeping the open questions come up again
        // next time.
        result = kSynchFileProblems;
        local->doNotRecord = true;
        partner->doNotRecord = true;
      }
    }

    if (!local->doNotRecord && !partner->doNotRecord) {
      // Taken after all changes and before closing, so that the summary and stamps include what
      // this run itself wrote. Otherwise the next run would take those writes for new changes.
      std::unique_ptr<CSynchRecordSummaryList> now(local->GetCurrentSyncRecordSummaryList());
      auto record = std::make_unique<CLastSynchList>(local);
      record->peerStamp = plat::UInt32(partner->fileStamp);
      partner->GetCurrentSynchData(record.get());
      local->SetNewSynch(record.get());
      local->SetRecSummary(now.get());
    }

    localOpen = false;
    local->CloseSharedFile();
    partnerOpen = false;
    partner->CloseSharedFile();
  } catch (const CException& e) {
    ownWaiter.reset();
    partnerList.reset();
    localList.reset();
    problems.reset();
    last.reset();
    summary.reset();
    // After an error reported by the remote side, the log gets a general text instead of one made
    // from the local code.
    const bool remote = gTCPRemoteError != 0;
    std::string text;
    if (remote)
      text = plat::IndString(kSynchLabelsList, kRemoteFailureText);
    else
      FillStringWithError(&text, e.Code(), e.message);
    singleSynchErrorHandled = true;
    if (localOpen) {
      // A failure to close is swallowed here, so that the first error is the one raised again.
      try {
        local->CloseSharedFile();
      } catch (const CException&) {
      }
    }
    if (partnerOpen && !remote && !ConnectionLost(e.Code())) {
      try {
        partner->CloseSharedFile();
      } catch (const CException&) {
      }
    }
    AddLine(log, new CSynchAction(short(0), short(0), text.c_str()));
    AddLine(log, new CSynchAction(kSynchFileProblems, local->GetFileName()));
    throw;
  }
  AddLine(log, new CSynchAction(result, fileName));
  // SynchSubFiles relies on this answer before it evens out the stamps.
  return result == kSynchFileDone;
}

bool SynchDirect(FileRef* file, CSynchDoc* partner, CObjectList* log) {
  AddLine(log, new CSynchAction(kSynchFileStarts, CString(file->name)));
  // The local document lives only for this call; the partner and the log stay the caller's.
  auto local = std::make_unique<CSynchFileDoc>(kSynchSideLocal, log, file);
  return SynchDirectFile(local.get(), partner, log, local->GetFileName());
}
