// Saving single objects of a shared record file, and what happens when
// another user's program wrote or deleted the same record in between. The
// test is the record's stamp, compared under the file's exclusive lock and
// kept through the write, the history's rewrite and the commit, so that two
// programs never both write from one stamp.

#include <cstring>

#include "framework/core/Failures.h"
#include "framework/core/LogWindow.h"
#include "framework/windows/CWindow.h"
#include "platform/cursors/Cursors.h"
#include "platform/memory/Memory.h"
#include "documents/shared/CMultiUserDoc.h"
#include "documents/base/CResMatchDocObj.h"
#include "documents/shared/MultiUserDocFile.h"
#include "store/objects/CDBResObject.h"
#include "store/objects/CObjectList.h"
#include "store/objects/StoreIds.h"
#include "store/recordfile/RecordFailure.h"
#include "ui/dialogs/CWaitStatus.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/dates/DateTime.h"

using namespace multidoc;

namespace {

constexpr short kClassCResMatchDocObj = 5001;
// CompareObj2Res lets a record with this stamp match any object's stamp, so neither NextStamp nor
// Add1Object hands it out.
constexpr unsigned long kNoStamp = 0xFFFFFFFF;
// Where a record's string id starts in the current and the oldest layouts.
constexpr long kStringIDAt = 14;
constexpr long kOldStringIDAt = 6;
constexpr short kOKStoreAgain = 43;
constexpr short kOKDelete = 32;
constexpr short kButtonYes = 3;
constexpr short kButtonCancel = 2;

// The zero-terminated text at `offset` of the record's data, running to the
// end of the data when it has no terminator (a record cut short), and
// empty when the data ends before it.
std::string TextAt(const ObjRecord& record, long offset) {
  const long size = RecordSize(record);
  if (offset >= size) return std::string();
  const char* p = *record.data + offset;
  // The search is bounded by the bytes left in the record, so a text without a terminator cannot
  // run past the handle.
  const void* end = std::memchr(p, 0, std::size_t(size - offset));
  return end ? std::string(p, static_cast<const char*>(end)) : std::string(p, std::size_t(size - offset));
}

std::string StringIDOf(CDBResObject* object) {
  return object->HasStringID() ? std::string(static_cast<const char*>(object->GetStringID())) : std::string();
}

// The object's stored form in the current version, as a new handle.
Handle StoredForm(CDBResObject* object) {
  // The result is a handle of exactly the stored length, which the caller owns. It is copied out
  // because the stream ends with this call, and FailNIL stops the copy when there is no memory for
  // it.
  CDBStream stream(kCurrentMultiVersion);
  object->StoreDB(&stream);
  const long size = stream.GetStoredLength();
  Handle data = plat::NewHandle(size);
  FailNIL(data);
  std::memcpy(*data, *stream.GetDBHandle(), std::size_t(size));
  return data;
}

// A stamp that differs from every earlier one of the record: now, or one
// past the record's when the clock has not moved beyond it (two writes
// within one second, or a clock behind another user's).
unsigned long NextStamp(unsigned long previous) {
  unsigned long stamp = NowSeconds();
  // With a previous stamp of 1000, a clock at 1005 gives 1005, while a clock at 1000 or 990 gives
  // 1001. A previous kNoStamp is left out of the test, since every clock value would lie below it.
  if (previous != kNoStamp && stamp <= previous) stamp = previous + 1;
  // A previous stamp of 0xFFFFFFFE would step onto kNoStamp, which matches every object, so it
  // becomes 1 instead.
  if (stamp == 0 || stamp == kNoStamp) stamp = 1;
  return stamp;
}

}  // namespace

// Decides whether the object may be written over the record. The tests run from identity to age: a
// record that is empty, unreadable or another object's counts as deleted, and only a record that
// is still this object's has its stamp compared.
short CMultiUserDoc::CompareObj2Res(CDBResObject* object, ObjRecord* record) {
  // Callers ignore the result of GetRecordCopy and rely on this test to turn a record without data
  // into a deleted one.
  if (!record || !record->data) return kSaveDeletedElsewhere;
  const unsigned long version = RecordU32(*record, 0, 0);
  if (version < unsigned(kOldestMultiVersion) || version > unsigned(kCurrentMultiVersion))
    return kSaveDeletedElsewhere;
  // The string id is compared only in the two layouts whose offset is known here, those before
  // kObjectFormVersion and the current one. Versions in between are judged by the stamp alone. A
  // different string id means the record id now belongs to another object.
  if (object->HasStringID() && (version < unsigned(kObjectFormVersion) || version == unsigned(kCurrentMultiVersion))) {
    const long at = version < unsigned(kObjectFormVersion) ? kOldStringIDAt : kStringIDAt;
    if (TextAt(*record, at) != StringIDOf(object)) return kSaveDeletedElsewhere;
  }
  const unsigned long stamp = GetRecTimeStamp(record);
  // Equality is what counts, not order: a record stamp older than the object's is a change too, as
  // another user's clock may run behind.
  if (stamp == kNoStamp || stamp == object->GetResTimeStamp()) return kSaveOK;
  return kSaveChangedElsewhere;
}

// Writes the object over the record without comparing them, so the caller must have settled that
// the record may be replaced. The object keeps its new stamp even when the write fails;
// EditSaveObject puts the old one back.
void CMultiUserDoc::UpdateARecord(CDBResObject* object, ObjRecord* record) {
  // The stamp is set before the object is stored, because the stored bytes must carry the new
  // stamp for later comparisons.
  object->SetResTimeStamp(NextStamp(GetRecTimeStamp(record)));
  Handle data = StoredForm(object);
  // The old data goes only once the new handle exists, so a failure while storing leaves the
  // record's data intact.
  if (record->data) plat::DisposeHandle(record->data);
  record->data = data;
  UpdateRecord(record);
}

void CMultiUserDoc::Add1Object(CDBResObject* object, long id, bool recordHappening) {
  // Without a held file nothing is written and no error is raised. A caller that must know can ask
  // HasRecord afterwards, as CSubMultiFile::DoSaveAs does.
  if (!file || !FileHeld()) return;
  unsigned long stamp = NowSeconds();
  // An object stamped within the current second still gets a different stamp: 1000 on both sides
  // becomes 1001.
  if (stamp == object->GetResTimeStamp()) stamp += 1;
  if (stamp == 0 || stamp == kNoStamp) stamp = 1;
  object->SetResTimeStamp(stamp);
  ObjRecord record;
  MakeRecord(&record, object->GetResType(), id, StoredForm(object));
  try {
    AddRecord(&record);
  } catch (const CException&) {
    ForgetRecord(&record);
    throw;
  }
  ForgetRecord(&record);
  // The object takes its id only after the record is in, so a failed add does not leave it naming
  // a record that was never made. The history entry follows, since it is built from the object.
  object->SetResID(id);
  if (recordHappening) AddObjHappening(object, kHappenAdded);
}

// Overwrites the record whatever its stamp says, with no look at CompareObj2Res; a missing record
// is a failure here, not a result code.
void CMultiUserDoc::Edit1Object(CDBResObject* object, bool recordHappening) {
  ObjRecord record;
  try {
    if (!GetRecordCopy(&record, object->GetResType(), object->GetResID())) FailStore(kErrRecordMissing);
    UpdateARecord(object, &record);
    if (recordHappening) AddObjHappening(object, kHappenChanged);
  } catch (const CException&) {
    ForgetRecord(&record);
    throw;
  }
  ForgetRecord(&record);
}

// The id passed in decides between edit and add, not the id the object carries, which is replaced
// by it in either case.
bool CMultiUserDoc::AddOrEdit1Object(CDBResObject* object, long id, bool recordHappening) {
  if (HasRecord(object->GetResType(), id)) {
    object->SetResID(id);
    Edit1Object(object, recordHappening);
  } else {
    Add1Object(object, id, recordHappening);
  }
  return true;
}

// The id is chosen and used under the hold that AddSaveObject took; without it another program
// could take the same id in between.
void CMultiUserDoc::ActionAdd(CDBResObject* object) {
  CObjectList* list = GetObjsList(object->GetBlockStart());
  const long id = GetUniqueRecordID(object->GetResType(), list);
  Add1Object(object, id, true);
  // A new object joins its list here, while one that is already listed must not appear twice. An
  // object whose block has no list is only written to the file.
  if (list && !list->Contains(object)) AppendObject(object, list);
}

// Expects the very record that was just compared, under the same hold. The copy stays the caller's
// to forget.
void CMultiUserDoc::ActionEdit(CDBResObject* object, ObjRecord* record) {
  UpdateARecord(object, record);
  AddObjHappening(object, kHappenChanged);
  ChangedObject(object);
}

// True means the add must not go ahead, and AddSaveObject reports it as kSaveDuplicate. Objects
// without a string id are never held back.
bool CMultiUserDoc::DoSaveObjAddPrepare(CDBResObject* object) {
  if (!object->HasStringID()) return false;
  CObjectList* list = GetObjsList(object->GetBlockStart());
  // With no list to search, an object that has a string id is refused.
  if (!list) return true;
  // Another live object with the string id; the list may hold this one
  // first (another user's record just taken in comes after it).
  const std::string id = static_cast<const char*>(object->GetStringID());
  // Objects marked as deleted are passed over, so their string id can be used again.
  return list->FirstSuccess([object, &id](CDBObject* o) {
    if (o == object) return false;
    auto* r = static_cast<CDBResObject*>(o->GetBasedOn(kClassCDBResObject));
    return r && r->HasStringID() && !r->GetResState(kResStateDeleted) &&
           id == static_cast<const char*>(r->GetStringID());
  }) != nullptr;
}

// Adds the object as a new record in a commit of its own. Its old stamp is kept aside and put back
// after a duplicate or a failure, so the object does not carry the stamp of a write that never
// took effect.
short CMultiUserDoc::AddSaveObject(CDBResObject* object) {
  const unsigned long stamp = object->GetResTimeStamp();
  // A document that was never saved gets its file first. The second test covers a save that
  // reports success but leaves no file.
  if (!file && !DoSave()) return kSaveNothingDone;
  if (!file) return kSaveNothingDone;
  bool took = false;
  try {
    took = TakeFile(this, plat::fsRdWrPerm);
    // From the look at the history through the duplicate test, the id and
    // the add, the file stays locked: no other program adds in between.
    HoldLatestOpen();
    if (DoSaveObjAddPrepare(object)) {
      object->SetResTimeStamp(stamp);
      LetGo(this, took);
      return kSaveDuplicate;
    }
    ActionAdd(object);
    CommitChanges(this);
    LetGo(this, took);
  } catch (const CException& e) {
    LetGoAfterFailure(this, took, e.Code());
    object->SetResTimeStamp(stamp);
    throw;
  }
  // The flags are cleared only after the commit and the release of the file, so a failed save
  // leaves the object marked as changed.
  object->SetResState(kResStateChanged, false);
  object->SetResState(kResStateObsolete, false);
  return kSaveOK;
}

// The listed object resigns in favour of a copy of the edited one, and that copy is what gets
// stored. The edited object stays outside the list and follows the copy.
short CMultiUserDoc::AddSaveObjectFixCopyobj(CDBResObject* edited, CDBResObject* listed) {
  CDBResObject* copy = edited->Copy();
  listed->HandInResignation(copy);
  const short result = AddSaveObject(copy);
  if (result != kSaveOK) return result;
  edited->SetResState(kResStateChanged, false);
  edited->SetResState(kResStateObsolete, false);
  copy->SetResState(kResStateChanged, false);
  copy->SetResState(kResStateObsolete, false);
  // With the copy's id and stamp, the edited object's next save finds its record and compares
  // equal.
  edited->SetResID(copy->GetResID());
  edited->SetResTimeStamp(copy->GetResTimeStamp());
  return kSaveOK;
}

// Compares and writes under one hold, and brings in the user when the record was changed or
// deleted elsewhere. The caller's object holds the new values, and master, when given, is the
// object they will replace. With force a changed record is overwritten, but a deleted one is still
// treated as deleted.
short CMultiUserDoc::EditSaveObject(CDBResObject* master, CDBResObject* object, bool force) {
  // Not constant, because DoSaveObjChanged may put the other user's stamp here. The restore below
  // then sets that stamp rather than the original one.
  unsigned long stamp = object->GetResTimeStamp();
  if (!file && !DoSave()) return kSaveNothingDone;
  if (!file || object->GetResID() == 0) return kSaveNothingDone;
  ObjRecord record;
  bool took = false;
  short code = kSaveOK;
  try {
    took = TakeFile(this, plat::fsRdWrPerm);
    if (object->GetResID() == kDeletedRecordsID) {
      // Id 1 is the deleted-records list's: the object cannot be that record.
      code = kSaveDeletedElsewhere;
    } else {
      // The result is not needed: a record that was not found has no data and compares as deleted.
      GetRecordCopy(&record, object->GetResType(), object->GetResID());
      code = CompareObj2Res(object, &record);
    }
    if (force && code == kSaveChangedElsewhere) code = kSaveOK;
    if (code == kSaveOK) {
      // Compared, written and recorded under one lock, visible in one commit.
      ActionEdit(object, &record);
      CommitChanges(this);
    } else if (code == kSaveDeletedElsewhere) {
      ForgetRecord(&record);
      // The file is let go while the question is up, so that other users are not locked out until
      // someone answers.
      const signed char again = LetGoForQuestion(this);
      if (master) {
        std::string typeName, description;
        Describe(master, &typeName, &description);
        const CString message = ListMessage(kSharedFileMessageList, description.empty() ? 5 : 6,
                                            static_cast<const char*>(GetFileName()), typeName, description);
        code = DoSaveObjDeleted(master, object, message);
      }
      // Only a hold that came from the caller is taken back; one taken by this call would end
      // right below anyway.
      if (!took) TakeBackAfterQuestion(this, again);
    } else {
      ForgetRecord(&record);
      const signed char again = LetGoForQuestion(this);
      // When the user chooses to overwrite, this leads to a second, forced EditSaveObject that
      // writes and commits by itself. A kSaveOK from it needs no further write here.
      code = DoSaveObjChanged(master, object, CString(), &stamp);
      if (!took) TakeBackAfterQuestion(this, again);
    }
    ForgetRecord(&record);
    LetGo(this, took);
  } catch (const CException& e) {
    ForgetRecord(&record);
    LetGoAfterFailure(this, took, e.Code());
    object->SetResTimeStamp(stamp);
    throw;
  }
  if (code != kSaveOK) {
    object->SetResTimeStamp(stamp);
    return code;
  }
  // A forced save leaves the flags and the resignation to its caller: the outer EditSaveObject
  // continues below once the forced one has returned kSaveOK.
  if (force) return kSaveOK;
  object->SetResState(kResStateChanged, false);
  object->SetResState(kResStateObsolete, false);
  // The master gives way to a copy, so the caller's object remains its own to edit or delete.
  if (master && master != object) master->HandInResignation(object->Copy());
  return kSaveOK;
}

// With alerts off the message goes to the log and the save ends as deleted, so unattended runs
// never store the object again.
short CMultiUserDoc::DoSaveObjDeleted(CDBResObject* master, CDBResObject* object, const CString& message) {
  if (!alerts) {
    LogWindowError(std::string_view(static_cast<const char*>(message)));
    return kSaveDeletedElsewhere;
  }
  if (!ConfirmMessage(message, kOKStoreAgain)) return kSaveDeletedElsewhere;
  // Stored again under a new id, then written with this user's values.
  master->SetResID(0);
  object->SetResID(0);
  const short added = AddSaveObject(master);
  if (added != kSaveOK) return added;
  if (object != master) {
    // If the master was stored again as record 91, the edited object must also name 91 and carry
    // its stamp. The forced save below then finds the new record and puts the edited values into
    // it.
    object->SetResID(master->GetResID());
    object->SetResTimeStamp(master->GetResTimeStamp());
  }
  return EditSaveObject(master, object, true);
}

// Returns kSaveOK only when the user chose to overwrite and the forced save succeeded. Looking at
// the other version and cancelling both end as kSaveChangedElsewhere.
short CMultiUserDoc::DoSaveObjChanged(CDBResObject* master, CDBResObject* object, const CString& /*message*/,
                                      unsigned long* stamp) {
  CDBResObject* described = master ? master : object;
  std::string typeName, description;
  Describe(described, &typeName, &description);
  CResMatchDocObj* match = CanShowMatch(described);
  // The message index depends on two things: whether the other version can be shown (9 and 10,
  // else 7 and 8) and whether there is a description (the even numbers).
  const short index = match ? (description.empty() ? 9 : 10) : (description.empty() ? 7 : 8);
  const CString text = ListMessage(kSharedFileMessageList, index, static_cast<const char*>(GetFileName()), typeName,
                                   description);
  if (!match) {
    if (!ConfirmMessage(text, kOKStoreAgain)) return kSaveChangedElsewhere;
    return EditSaveObject(master, object, true);
  }
  const signed char again = LetGoForQuestion(this);
  if (!alerts) {
    LogWindowError(std::string_view(static_cast<const char*>(text)));
    TakeBackAfterQuestion(this, again);
    return kSaveChangedElsewhere;
  }
  Str255 p = {};
  // The dialog takes a Pascal string, a length byte followed by at most 255 characters, so a
  // message of 300 is cut to 255.
  const std::size_t n = std::min<std::size_t>(std::strlen(text), 255);
  p[0] = static_cast<unsigned char>(n);
  std::memcpy(p + 1, static_cast<const char*>(text), n);
  const long choice = Choose2Dialog(p, kOKStoreAgain, kButtonYes, kButtonCancel);
  if (choice == cmdChoose2Other) {
    TakeBackAfterQuestion(this, again);
    return EditSaveObject(master, object, true);
  }
  if (choice == cmdChoose2First) {
    // The other user's version is shown, and its stamp taken, so that the
    // next save of this one goes through.
    unsigned long theirs = object->GetResTimeStamp();
    ObjRecord record;
    bool took = false;
    try {
      took = TakeFile(this, plat::fsRdPerm);
      // If the record has vanished in the meantime, the object's own stamp is kept.
      if (GetRecordCopy(&record, object->GetResType(), object->GetResID())) theirs = GetRecTimeStamp(&record);
      ForgetRecord(&record);
      LetGo(this, took);
    } catch (const CException&) {
      ForgetRecord(&record);
      LetGoAfterFailure(this, took);
      throw;
    }
    object->SetResTimeStamp(theirs);
    if (master && master != object) {
      ShowObjMatchDoc(match);
    } else {
      // The listed object is the one being saved: reloading it in its list
      // would throw away the very changes being saved, so its match
      // document shows the other version beside it instead.
      match->OpenMatchDoc(this);
    }
    // EditSaveObject resets the object's stamp from this variable after a refused save; without
    // the new value there, the stamp just taken would be lost.
    if (stamp) *stamp = theirs;
    TakeBackAfterQuestion(this, again);
    return kSaveChangedElsewhere;
  }
  TakeBackAfterQuestion(this, again);
  return kSaveChangedElsewhere;
}

CResMatchDocObj* CMultiUserDoc::CanShowMatch(CDBResObject* object) {
  return object ? static_cast<CResMatchDocObj*>(object->GetBasedOn(kClassCResMatchDocObj)) : nullptr;
}

void CMultiUserDoc::MakeDialogMessage(short code, CDBResObject* object, CString* message) {
  std::string typeName, description;
  Describe(object, &typeName, &description);
  // Any code other than deleted gets the text for a changed record: 3 without a description, 4
  // with one.
  const short index = code == kSaveDeletedElsewhere ? (description.empty() ? 1 : 2) : (description.empty() ? 3 : 4);
  *message = ListMessage(kSharedFileMessageList, index, static_cast<const char*>(GetFileName()), typeName, description);
}

// True means the object is gone from the document, whether this call removed the record or another
// user had done so before. With force a record changed elsewhere is removed without asking.
bool CMultiUserDoc::DeleteObject(CDBResObject* object, bool force) {
  if (!file && !DoSave()) return false;
  if (!file) return false;
  if (!gWaiter) plat::SetCursorID(plat::kWatchCursor);
  // An id of 0 means the object has no record in the file to delete.
  if (object->GetResID() == 0) return false;
  CObjectList* list = GetObjsList(object->GetBlockStart());
  ObjRecord record;
  bool took = false;
  bool deleted = false;
  bool onlyIfListed = false;
  try {
    took = TakeFile(this, plat::fsRdWrPerm);
    bool damaged = false;
    try {
      GetRecordCopy(&record, object->GetResType(), object->GetResID());
    } catch (const CException& e) {
      // Only an early end of the data counts as damage; other errors go on to the outer handler.
      if (e.Code() != plat::eofErr) throw;
      damaged = true;
    }
    if (damaged) {
      // A record whose bytes end early goes, and the object with it.
      RemoveRecord(object->GetResType(), object->GetResID());
      CommitChanges(this);
      deleted = true;
    } else {
      short code = CompareObj2Res(object, &record);
      if (code == 2 || (code == kSaveChangedElsewhere && force)) code = kSaveOK;
      if (code == kSaveOK) {
        RemoveRecord(object->GetResType(), object->GetResID());
        AddObjHappening(object, kHappenDeleted);
        // The copy read before the removal is what gets passed on here, so it must not be
        // forgotten earlier. Removal, history entry and deleted record share one commit.
        AppendDeletedRecord(&record);
        CommitChanges(this);
        deleted = true;
      } else if (code == kSaveDeletedElsewhere) {
        // Gone, or the record now holds another object's or a newer
        // version's data, which stays as it is: either way this object is
        // dropped after the message.
        deleted = true;
        onlyIfListed = true;
        ForgetRecord(&record);
        CString message;
        MakeDialogMessage(kSaveDeletedElsewhere, object, &message);
        ReportMessage(message);
      } else {
        ForgetRecord(&record);
        CString message;
        MakeDialogMessage(kSaveChangedElsewhere, object, &message);
        if (alerts) {
          const signed char again = LetGoForQuestion(this);
          const bool yes = ConfirmMessage(message, kOKDelete);
          if (yes) {
            // The forced call compares afresh, so a record deleted while the question was up is
            // still noticed. It also takes the object out of its list, which is why its result is
            // returned directly.
            const bool result = DeleteObject(object, true);
            if (!took) TakeBackAfterQuestion(this, again);
            return result;
          }
          if (!took) TakeBackAfterQuestion(this, again);
        } else {
          LogWindowError(std::string_view(static_cast<const char*>(message)));
        }
      }
    }
    ForgetRecord(&record);
    LetGo(this, took);
  } catch (const CException& e) {
    ForgetRecord(&record);
    LetGoAfterFailure(this, took, e.Code());
    throw;
  }
  // The list changes only after the file work has succeeded; a failed commit leaves the object
  // listed.
  if (deleted && list && (!onlyIfListed || list->Contains(object))) {
    if (list->Contains(object)) RemoveObject(object, list);
  }
  return deleted;
}

// Brings the object up to the file's version. The caller must go on with *objectRef, which may
// point to a new object, or be null when the record is gone. The result alone does not tell: a
// deleted object that was to be removed also returns kSaveOK.
short CMultiUserDoc::UpdateObject(CDBResObject** objectRef, CObjectList* list, bool removeIfDeleted) {
  CDBResObject* object = *objectRef;
  const long id = object->GetResID();
  ObjRecord record;
  bool took = false;
  short code = kSaveOK;
  CDBResObject* fresh = nullptr;
  try {
    took = TakeFile(this, plat::fsRdPerm);
    GetRecordCopy(&record, object->GetResType(), id);
    code = CompareObj2Res(object, &record);
    if (code == kSaveChangedElsewhere) {
      // A listed object is loaded into a fresh one, so a failure halfway leaves the list's object
      // as it was. Without a list the object is reloaded in place.
      fresh = list ? static_cast<CDBResObject*>(list->CopyMasterObject(object->GetBlockStart())) : object;
      if (!fresh) FailStore(kErrUnknownTagLoading);
      CDBStream stream(*record.data, long(plat::GetHandleSize(record.data)));
      fresh->LoadDB(&stream);
    }
    ForgetRecord(&record);
    LetGo(this, took);
  } catch (const CException&) {
    ForgetRecord(&record);
    LetGoAfterFailure(this, took);
    // Only an object made here is deleted; in the case without a list, fresh is the caller's own.
    if (fresh && fresh != object) delete fresh;
    throw;
  }
  if (code == kSaveDeletedElsewhere) {
    *objectRef = nullptr;
    if (removeIfDeleted && list) {
      if (list->Contains(object)) RemoveObject(object, list);
      return kSaveOK;
    }
    return kSaveDeletedElsewhere;
  }
  if (code == kSaveChangedElsewhere) {
    // They differ only when a list was given, so the list is not null in this branch.
    if (fresh != object) {
      fresh->SetResID(id);
      // The list holds the fresh object whether or not it hears of the
      // resignation.
      ReplaceObject(list, object, fresh);
    }
    ChangedObject(fresh);
    *objectRef = fresh;
  }
  return kSaveOK;
}

// False covers both a changed and a deleted record; CheckToUpdateObj calls UpdateObject to find
// out which.
bool CMultiUserDoc::CheckObjModDate(CDBResObject* object) {
  ObjRecord record;
  bool took = false;
  short code = kSaveOK;
  try {
    took = TakeFile(this, plat::fsRdPerm);
    GetRecordCopy(&record, object->GetResType(), object->GetResID());
    code = CompareObj2Res(object, &record);
    ForgetRecord(&record);
    LetGo(this, took);
  } catch (const CException&) {
    ForgetRecord(&record);
    LetGoAfterFailure(this, took);
    throw;
  }
  return code == kSaveOK;
}

bool CMultiUserDoc::CheckToUpdateObj(CDBResObject** objectRef, CObjectList* list) {
  if (CheckObjModDate(*objectRef)) return true;
  std::string typeName, description;
  // The texts are fetched before the update, which may remove the object they describe.
  Describe(*objectRef, &typeName, &description);
  UpdateObject(objectRef, list, true);
  // The pointer is tested instead of the result code, since UpdateObject returns kSaveOK for a
  // removed object too.
  if (*objectRef) return true;
  ReportMessage(ListMessage(kSharedFileMessageList, description.empty() ? 11 : 12,
                            static_cast<const char*>(GetFileName()), typeName, description));
  return false;
}

void CMultiUserDoc::ShowObjMatchDoc(CResMatchDocObj* object) {
  // A match is built only when neither document is open; otherwise the open windows come forward
  // and a message is shown.
  if (!object->GetInfoDoc() && !object->GetMatchDoc()) {
    BuildMatchDoc(object);
    return;
  }
  for (CBaseDoc* open : {object->GetInfoDoc(), object->GetMatchDoc()}) {
    if (CWindow* window = open ? open->GetWindow() : nullptr) window->Select();
  }
  ReportMessage(ListMessage(kSharedFileMessageList, 17));
}

void CMultiUserDoc::BuildMatchDoc(CResMatchDocObj* object) {
  CDBResObject* current = object;
  // The object is refreshed first but stays in its list if its record is gone, as only a message
  // follows.
  const short code = UpdateObject(&current, GetObjsList(object->GetBlockStart()), false);
  if (code == kSaveDeletedElsewhere) {
    ReportMessage(ListMessage(kSharedFileMessageList, 16, static_cast<const char*>(GetFileName())));
    return;
  }
  // The match is taken from current, because the update may have replaced the object passed in.
  if (auto* match = current ? static_cast<CResMatchDocObj*>(current->GetBasedOn(kClassCResMatchDocObj)) : nullptr)
    match->OpenMatchDoc(this);
}
