/*
 * Keeps one user's to-dos and banners in a multi-user record file, next to a header with the
 * owner, the rights given to others and the notes left open. Opening reads the records first, then
 * the header, and only then picks the menu and opens notes, because both rest on header fields.
 * Changes in the to-do list arrive in ProviderChanged, which tells the to-do service and marks the
 * document changed. The owner number runs through it all: 0 is nobody's file, the local user's
 * number is one's own, and any other number leaves only what the remote view bits grant.
 */
#include "todo/records/CTodoDoc.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

#include "contacts/records/CContactList.h"
#include "contacts/records/CLimboCustomer.h"
#include "contacts/records/RecordTexts.h"
#include "documents/shared/MultiUserDocFile.h"
#include "framework/core/CException.h"
#include "framework/core/CArray.h"
#include "framework/core/Failures.h"
#include "framework/core/LogWindow.h"
#include "platform/files/Aliases.h"
#include "platform/resources/Resources.h"
#include "platform/clock/Ticks.h"
#include "platform/cursors/Cursors.h"
#include "prefs/CUserPrefs.h"
#include "reports/model/CFindRequest.h"
#include "store/stream/CDBStream.h"
#include "reports/model/CFoundItem.h"
#include "util/find/MatchTests.h"
#include "todo/records/CBanner.h"
#include "todo/records/CTodo.h"
#include "todo/records/TodoService.h"
#include "framework/app/MenuBarLayer.h"
#include "framework/core/PStrings.h"
#include "util/text/NumberText.h"
#include "util/services/StandardDialogService.h"

// Null when there is none; the destructor of the document it points to clears it, so it does not
// outlive that document.
CTodoDoc* gTodoDoc = nullptr;

namespace {
// Once true, TakeOwnFileOwner fails on a file with another owner instead of taking over that
// owner's number.
bool gTodoRunUserProved = false;
}  // namespace

namespace {

// The characters of UTF-8 text.
long CharacterCount(const std::string& text) {
  // Continuation bytes have the form 10xxxxxx and are passed over, so each character counts once
  // by its first byte: "né" is the three bytes 6E C3 A9 and counts 2.
  long count = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

// An element id no object of the list has: the tick count + 1, raised
// until it is free.
long FreeElementID(CObjectList* list) {
  // At tick 1000 the first try is 1001; if the list has an object with that id, 1002 is tried, and
  // so on. The object to be numbered must not be in the list yet.
  long id = long(plat::TickCount()) + 1;
  while (list->FindObjectByID(id)) ++id;
  return id;
}

}  // namespace

CTodoDoc::CTodoDoc()
    : CMultiUserDoc(1, 0, kTodoFileType),
      header(std::make_unique<CTodoDocHeader>(this)),
      todos(std::make_unique<CObjectList>(true, true, false, false)),
      banners(std::make_unique<CObjectList>(true, true, false, false)) {
  SetAskToSave(false);
  todos->SetMasterProc(MakeTodoRecord);
  banners->SetMasterProc(MakeBannerRecord);
  todos->SetListener(this);
  // Both to-do classes share one list, so the list is registered under both tags.
  RegisterObjsList(todos.get(), kTagCTodo, true);
  RegisterObjsList(todos.get(), kTagCTodoAuto, true);
  RegisterObjsList(banners.get(), kTagCBanner, true);
}

// A document for delivering to-dos into a file. Its list has no listener, so adding to it does not
// run ProviderChanged, and it is registered under one tag only: that of the given to-do, or the
// plain one when there is none.
CTodoDoc::CTodoDoc(plat::FSSpec* spec, CTodo* todo)
    : CMultiUserDoc(0, 0, kTodoFileType),
      header(std::make_unique<CTodoDocHeader>(this)),
      todos(std::make_unique<CObjectList>(true, true, false, false)),
      banners(std::make_unique<CObjectList>(true, true, false, false)) {
  // Makes SaveExtras skip the header, so a delivery does not write this document's empty header
  // fields to the file.
  delivering = true;
  SetAskToSave(false);
  todos->SetMasterProc(MakeTodoRecord);
  banners->SetMasterProc(MakeBannerRecord);
  RegisterObjsList(todos.get(), todo ? todo->GetBlockStart() : kTagCTodo, true);
  MakeQuietFile(spec, false);
}

CTodoDoc::~CTodoDoc() {
  if (gTodoDoc == this) gTodoDoc = nullptr;
  // The lists go before the base lets go of its registrations.
  todos.reset();
  banners.reset();
}

void CTodoDoc::SetRunUserProved(bool proved) { gTodoRunUserProved = proved; }
bool CTodoDoc::RunUserProved() { return gTodoRunUserProved; }

void CTodoDoc::ReadAppsTodo() {
  CUserPrefs* prefs = gUserPrefs;
  // Opening applies the own file's owner rule, so the flag comes first.
  SetOwnFile(true);
  std::unique_ptr<plat::AliasRecord> found;
  try {
    found.reset(OpenDefaultFileAlias(prefs ? prefs->GetTodoFile() : nullptr, kTodoStringList, kTodoFileDescribed));
  } catch (const CException&) {
    // Without a file this document must not go on passing for the own one: Close, GetPermission
    // and DoSave all treat the own file differently.
    SetOwnFile(false);
    throw;
  }
  // The alias that was found goes back to the preferences, so the next start looks there first.
  if (prefs && found) prefs->SetTodoFile(found.get());
}

// Reads the records, falls back to the flat form, then reads the header and settles the owner.
// Each way out of the first part must give the list its listener back, or later edits would go
// unnoticed.
void CTodoDoc::OpenFSFile(plat::FSSpec* spec) {
  // Loading tells the document nothing: the to-dos read are not changes.
  todos->SetListener(nullptr);
  try {
    CMultiUserDoc::OpenFSFile(spec);
  } catch (const CException& e) {
    // A user who cancelled is not asked again; any other failure may be a
    // file of the older flat form.
    bool converted = false;
    if (e.Code() != kFailCancelled) {
      try {
        converted = ConvertFlatFile(spec);
      } catch (const CException&) {
        todos->SetListener(this);
        throw;
      }
    }
    todos->SetListener(this);
    // Passes on the first failure, the one from the normal open, when the file was not in the flat
    // form either.
    if (!converted) throw;
  }
  todos->SetListener(this);
  try {
    ReadHeader();
    if (IsOwnFile()) TakeOwnFileOwner();
  } catch (const CException&) {
    // Half open is not open: the document goes back to having no file.
    if (FileHeld()) multidoc::LetGoAfterFailure(this, true);
    records.reset();
    borrowedPath = false;
    delete file;
    file = nullptr;
    throw;
  }
  // The owner is known only after ReadHeader, and for the own file after TakeOwnFileOwner, so the
  // menu cannot be chosen earlier.
  SetMenuID(IsOtherUsersFile() ? kTodoOthersMenu : kTodoOwnMenu);
  {
    plat::SetCursorID(plat::kWatchCursor);
    BuildWindow(nullptr);
  }
  // A hidden document is read for the program itself (the start-up's look
  // at a file's owner): the user is asked nothing.
  if (!IsHidden() && IsOtherUsersFile() && !GetRemoteViewAttr(kTodoAllRemoteBits)) ShowAccessStates();
}

// Reads the old single-stream form into temporary objects and touches the document only when all
// of it has been read. False means the file is not of that form and nothing has changed; a failure
// after that point empties the to-do list again and is passed on.
bool CTodoDoc::ConvertFlatFile(plat::FSSpec* spec) {
  std::filesystem::path path;
  if (plat::FSSpecToPath(*spec, &path) != plat::noErr) return false;
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The whole stream must read as the flat form and end with it: a damaged
  // shared file is never taken for one and written over.
  CDBStream stream(bytes.data(), long(bytes.size()));
  if (stream.GetVersionNum() < kOldestStreamVersion || stream.GetVersionNum() > kStreamVersion) return false;
  // Made without a document, this header keeps what it reads to itself, so the document's own
  // fields stay as they are until the whole stream has proved good.
  CTodoDocHeader readHeader(nullptr);
  CObjectList readTodos(true, true, false, false);
  readTodos.SetMasterProc(MakeTodoRecord);
  try {
    Rect frame;
    // The stored window frame comes first and is read only to bring the stream to the header.
    stream.LoadRect(&frame);
    readHeader.LoadDB(&stream);
    readTodos.LoadDB(&stream);
  } catch (const CException&) {
    readTodos.DisposeItems();
    return false;
  }
  if (stream.CanReadMore(1)) {
    readTodos.DisposeItems();
    return false;
  }

  delete file;
  file = nullptr;
  records.reset();
  borrowedPath = false;
  fields = std::move(readHeader.Fields());
  header->SetResID(0);
  todos->DisposeItems();
  while (readTodos.GetNumItems() > 0) {
    // Taking the first item each time keeps the order, and removing it before the append means
    // that the two lists do not hold the same to-do at once.
    CDBObject* todo = readTodos.NthItem(1);
    readTodos.Remove(todo);
    todos->Append(todo);
  }
  // The to-dos were read into a list without a document, so they learn their container here.
  SetContainers();
  // Written as a new file in the old one's place, the header with it: it is
  // the owner's header as the owner's program wrote it.
  convertingFlat = true;
  try {
    // The base class's save is called on purpose: this class's DoSaveAs would put the local user
    // in as owner, while a converted file must keep the owner it came with.
    const bool saved = CMultiUserDoc::DoSaveAs(spec);
    convertingFlat = false;
    // A save that was called off is turned into a failure here, so the handler below cleans up
    // after it as after any other.
    if (!saved) Failure(kFailCancelled, 0);
  } catch (const CException&) {
    convertingFlat = false;
    todos->DisposeItems();
    header->SetResID(0);
    throw;
  }
  return true;
}

// Settles who owns the own file. With local number 3, an owner of 0 becomes 3 and is saved at
// once, and an owner of 3 changes nothing. An owner of 7 makes 7 the local number, or fails when
// the run's user is already proved.
void CTodoDoc::TakeOwnFileOwner() {
  const unsigned long local = LocalUserNumber();
  if (fields.owner == 0) {
    fields.owner = local;
    SaveHeader();
    return;
  }
  if (fields.owner == local) return;
  // The installation keeps its user number in no other file, so at start-up
  // the own file's owner is who this installation works for. Once the run's
  // user is proved it cannot change.
  if (RunUserProved()) Failure(kErrTodoOwnedByOther, SpecifyMsg(kDataErrorList, kErrTodoOwnedByOther));
  SetLocalUserNumber(fields.owner);
}

void CTodoDoc::ReadHeader() {
  // The id tells the read which record to fetch. If that fails it goes back to 0, which SaveHeader
  // takes to mean that the file has no header record yet.
  header->SetResID(kTodoDocHeaderID);
  if (!Read1Object(header.get())) {
    header->SetResID(0);
    Failure(kErrTodoHeaderMissing, SpecifyMsg(kDataErrorList, kErrTodoHeaderMissing));
  }
}

// Rewrites the header record when there is one, else adds it. False without a file to add it to,
// or when the edit does not end in kSaveOK; a failure while adding is thrown.
bool CTodoDoc::SaveHeader() {
  if (!header) return true;
  if (header->GetResID() != 0) return EditSaveObject(header.get(), header.get(), false) == kSaveOK;
  if (!file) return false;
  bool took = false;
  try {
    took = multidoc::TakeFile(this, plat::fsRdWrPerm);
    Add1Object(header.get(), kTodoDocHeaderID, true);
    multidoc::CommitChanges(this);
    multidoc::LetGo(this, took);
  } catch (const CException& e) {
    // The record was not committed, so the id is reset and the next save adds the header again
    // instead of editing a record that is not there.
    header->SetResID(0);
    multidoc::LetGoAfterFailure(this, took, e.Code());
    throw;
  }
  header->SetResState(kResStateChanged, false);
  return true;
}

// Another user's header is left alone, as only the owner sets the rights in it. The exception is a
// conversion, where the new file has no header until this writes one.
bool CTodoDoc::SaveExtras() {
  if (delivering || (IsOtherUsersFile() && !convertingFlat)) return true;
  return SaveHeader();
}

// The message is for the own file only, but the failure is passed on for every file, so callers
// must still handle it.
bool CTodoDoc::DoSave() {
  try {
    return CMultiUserDoc::DoSave();
  } catch (const CException&) {
    if (IsOwnFile()) {
      // A quiet save (background work) shows nothing: the error log says it.
      if (!GetAlerts()) {
        std::string text;
        plat::GetIndString(text, kTodoStringList, kTodoSaveFailedMsg);
        LogWindowError(text);
      } else if (CStandardDialogService* dialogs = StandardDialogService()) {
        dialogs->AlertDialogString(kTodoStringList, kTodoSaveFailedMsg);
      }
    }
    throw;
  }
}

bool CTodoDoc::DoSaveAs(plat::FSSpec* spec) {
  // Owner and header id are changed before the save because the save writes them; both are put
  // back when it fails or is cancelled, so this document still matches its old file.
  const unsigned long ownerBefore = fields.owner;
  const long idBefore = header->GetResID();
  // A copy made afresh (no file yet, or the same file written anew) gets
  // its header added; a copy of another file keeps the header record.
  bool fresh = !file;
  if (file) {
    std::filesystem::path target;
    std::error_code ec;
    // The error code keeps a target that does not exist from throwing: the comparison is then just
    // false, and the save counts as a copy of another file.
    fresh = plat::FSSpecToPath(*spec, &target) == plat::noErr &&
            std::filesystem::equivalent(multidoc::PathOf(file), target, ec);
  }
  // The copy belongs to the user who makes it, whoever owned the source.
  fields.owner = LocalUserNumber();
  if (fresh) header->SetResID(0);
  bool saved = false;
  try {
    saved = CMultiUserDoc::DoSaveAs(spec);
  } catch (const CException&) {
    fields.owner = ownerBefore;
    header->SetResID(idBefore);
    throw;
  }
  if (!saved) {
    fields.owner = ownerBefore;
    header->SetResID(idBefore);
  }
  return saved;
}

// The own file's windows close but the document stays open, whatever the windows answer, because
// the base class's Close is not reached. For any other file one refusing window stops the close.
bool CTodoDoc::Close(bool quitting) {
  if (IsOwnFile()) {
    CloseAllWindows(quitting);
    return true;
  }
  if (!CloseAllWindows(quitting)) return false;
  return CMultiUserDoc::Close(quitting);
}

CDBResObject* CTodoDoc::FindSingleObject(unsigned short classTag, long id) {
  // The header is in none of the registered lists, so the base class's search would not come to
  // it.
  if (classTag == kTagTodoDocHeader) return header.get();
  return CMultiUserDoc::FindSingleObject(classTag, id);
}

void CTodoDoc::GetName(Str255 name) {
  if (file) {
    CMultiUserDoc::GetName(name);
    return;
  }
  std::string text;
  if (gTodoDoc && gTodoDoc->GetFile()) {
    plat::GetIndString(text, kOfficeFolderNames, kTodoUsersFileName);
    const CString user = gUserPrefs ? gUserPrefs->GetUserName() : CString();
    // The name's pattern is filled with an empty user name first to count what its fixed text
    // takes. If that is 12 characters, the user name is cut to kTodoNameChars - 12, and to nothing
    // when no room is left.
    const std::string withoutUser = ReplaceParam(text, "", 0);
    const long room = kTodoNameChars - CharacterCount(withoutUser);
    CString cut = user;
    CutToCharacters(cut, room > 0 ? room : 0);
    text = ReplaceParam(text, static_cast<const char*>(cut), 0);
  } else {
    plat::GetIndString(text, kDefaultDocNames, kTodoPlainName);
  }
  TCLctopstrcpy(name, text.c_str());
}

CString CTodoDoc::MakeRemoteWindName(const CString& title) {
  CString name = title;
  if (!IsOtherUsersFile()) {
    name += GetIndCString(kTodoStringList, kTodoOwnViewSuffix);
  } else {
    name += " [";
    name += fields.ownerName;
    name += "]";
  }
  return name;
}

void CTodoDoc::DoCommand(long command) {
  const bool own = IsOwnFile();
  switch (command) {
    case cmdSaveAs:
      // Save As is swallowed here, so the base class does not act on it.
      return;
    case kCmdTodoAccessOwn:
    case kCmdTodoAccessOther:
      // Each access command counts only in its own kind of file; in the other kind it goes on to
      // the base class.
      if (own != (command == kCmdTodoAccessOwn)) break;
      ShowAccessStates();
      return;
    case kCmdTodoNewBannerOwn:
    case kCmdTodoNewBannerOther:
      if (command == kCmdTodoNewBannerOther && own) break;
      AddBanner();
      return;
    default:
      break;
  }
  CMultiUserDoc::DoCommand(command);
}

void CTodoDoc::UpdateMenus() {
  CMultiUserDoc::UpdateMenus();
  MenuBarLayer& menus = TheMenuBarLayer();
  menus.EnableCommand(IsOwnFile() ? kCmdTodoAccessOwn : kCmdTodoAccessOther);
  menus.EnableCommand(kCmdTodoNewBannerOwn);
  if (!IsOwnFile()) menus.EnableCommand(kCmdTodoNewBannerOther);
}

void CTodoDoc::DoIdle() {}

// No view of the file is made yet, so the to-dos' notes are all there is
// to close.
bool CTodoDoc::CloseAllWindows(bool quitting) {
  if (IsOwnFile()) {
    // Must come before the windows close, since it finds the open notes by asking each to-do for
    // its note document.
    CollectOpenStickies();
    SetChanged(true);
  }
  return CloseStickyWindows(quitting);
}

CTodo* CTodoDoc::FindTodoByID(long id) { return static_cast<CTodo*>(todos->FindObjectByID(id)); }

CTodo* CTodoDoc::AddTodo(bool /*openSticky*/) {
  auto* todo = new CTodo(this);
  AppendTodo(todo);
  return todo;
}

// The to-do must be complete before it joins the list, because the insertion is broadcast and
// ProviderChanged hands the to-do on to the service. The record id of 0 says that it has no record
// in the file yet.
void CTodoDoc::AppendTodo(CTodo* todo) {
  todo->SetElementID(FreeElementID(todos.get()));
  todo->SetResID(0);
  todo->SetContainerDocument(this);
  todos->Append(todo);
}

// A to-do with a record is deleted through the file, which may refuse; one without a record is
// only taken from the list and deleted here. A to-do that is not in the list is ignored.
void CTodoDoc::RemoveToDo(CTodo* todo) {
  const long at = todos->Offset(todo);
  if (at < 0) return;
  const long position = at + 1;
  if (todo->GetResID() != 0) {
    if (!DeleteObject(todo, false)) return;
  } else {
    long info = position;
    // Sent while the to-do is still in its place, so a listener can look it up by the position.
    todos->BroadcastChange(kReasonTodoRemoving, &info);
    todos->Remove(todo);
    delete todo;
  }
  if (idleResume >= position && idleResume > 0) --idleResume;
}

CBanner* CTodoDoc::AddBanner() {
  auto banner = std::make_unique<CBanner>(this);
  // The banner joins the list only after the user accepts it; on a cancel the failure is thrown
  // and the unique_ptr deletes the banner.
  if (!banner->ShowInfo()) Failure(kFailCancelled, 0);
  AppendBanner(banner.get());
  return banner.release();
}

void CTodoDoc::AppendBanner(CBanner* banner) {
  banner->SetElementID(FreeElementID(banners.get()));
  banner->SetResID(0);
  banner->SetContainerDocument(this);
  banners->Append(banner);
}

void CTodoDoc::SortBanners() {
  const long count = banners->GetNumItems();
  // A stable insertion sort: banners that start together keep their order.
  for (long i = 2; i <= count; ++i) {
    auto* moving = static_cast<CBanner*>(banners->NthItem(i));
    // Start dates 5, 3, 5: the 3 passes the first 5 and moves to place 1, then the last 5 stops
    // behind its equal and stays at 3. Stopping at equal dates is what keeps the sort stable.
    long j = i - 1;
    while (j >= 1 && static_cast<CBanner*>(banners->NthItem(j))->GetStartDate() > moving->GetStartDate()) --j;
    if (j + 1 != i) banners->MoveToIndex(moving, j + 1);
  }
}

CBanner* CTodoDoc::FindBannerByID(long id) { return static_cast<CBanner*>(banners->FindObjectByID(id)); }

void CTodoDoc::SetContainers() {
  CDBEventObj::SetAllContainersDocument(todos.get(), this);
  CDBEventObj::SetAllContainersDocument(banners.get(), this);
}

// Runs each search key over all the to-dos and adds the matches to the request. Returns whether
// this call added something, not whether the request holds matches.
bool CTodoDoc::FindObjects(CFindRequest* request) {
  if (!GetPermission(kTodoSeeDetails)) return false;
  bool found = false;
  while (request->HasMoreKeys() && request->CanKeepFinding()) {
    const long key = request->GetNextFindKey();
    for (long i = 1;; ++i) {
      // Each check may let events run, and one may have closed the file.
      if (!request->CanKeepFinding()) break;
      // Counted afresh in each round, as the list may have become shorter while events ran.
      const long count = todos->GetNumItems();
      if (i > count) break;
      auto* todo = static_cast<CTodo*>(todos->NthItem(i));
      if (todo->GetResState(kResStateDeleted)) continue;
      if (!CheckFindMatch(todo, request->GetFindText(), key, request->GetMatchType())) continue;
      // A to-do that matches two keys is listed once.
      if (request->Contains(todo)) continue;
      found = true;
      request->Append(new CFoundItem(todo, nullptr));
    }
  }
  return found;
}

// The keys are the column numbers of the to-do list, 1 to 8. Keys 5 to 7 all test the due time and
// differ only in the last argument. Key 4 looks at the notes alone, without the hot link names,
// and key 8 compares seconds, so an hour is 3600.
bool CTodoDoc::CheckFindMatch(CTodo* todo, const CString& text, long key, short matchType) {
  switch (key) {
    case 1:
      return CompareBooleanMatch(text, todo->GetDone() != 0, matchType);
    case 2:
      return CompareStringMatch(text, todo->GetTypeString(), matchType);
    case 3:
      return CompareStringMatch(text, todo->GetPriorityString(), matchType);
    case 4:
      return CompareStringMatch(text, todo->GetNotes(), matchType);
    case 5:
      return CompareDateMatch(text, todo->GetDue(), matchType, 2);
    case 6:
      return CompareDateMatch(text, todo->GetDue(), matchType, 0);
    case 7:
      return CompareDateMatch(text, todo->GetDue(), matchType, 1);
    case 8:
      return CompareNumberMatch(text, double(todo->GetDuration()), matchType);
    default:
      return false;
  }
}

void CTodoDoc::RemoveObject(CDBResObject* object, CObjectList* list) {
  if (list == todos.get()) {
    const long at = todos->Offset(object);
    if (at >= 0) {
      long position = at + 1;
      // Listeners hear of the removal before the base class carries it out, while the position
      // still leads to the object.
      todos->BroadcastChange(kReasonTodoRemoving, &position);
      // The positions behind the removed to-do move down by one: with idleResume at 5 and place 3
      // removed, it becomes 4 and still means the same to-do.
      if (idleResume >= position && idleResume > 0) --idleResume;
    }
  }
  CMultiUserDoc::RemoveObject(object, list);
}

void CTodoDoc::ChangedObject(CDBResObject* object) {
  auto* todo = object ? static_cast<CTodo*>(object->GetBasedOn(kClassCTodo)) : nullptr;
  if (todo)
    if (CTodoService* service = TodoService()) service->TodoChanged(this, todo);
  CMultiUserDoc::ChangedObject(object);
}

// The to-do is in the list before its note opens, and a failure to open the note is dropped: the
// to-do has arrived all the same.
void CTodoDoc::AppendObject(CDBResObject* object, CObjectList* list) {
  CMultiUserDoc::AppendObject(object, list);
  auto* todo = static_cast<CTodo*>(object->GetBasedOn(kClassCTodo));
  if (list != todos.get() || !todo || !GetPermission(kTodoSeeDetails)) return;
  todo->SetContainerDocument(this);
  try {
    todo->DoOpenSticky();
  } catch (const CException&) {
  }
}

void CTodoDoc::LoadChangedObjects() {
  CollectOpenStickies();
  // A copy, because the reload may read the header again and replace or clear the list in the
  // fields.
  const std::vector<long> open = fields.openStickies;
  CMultiUserDoc::LoadChangedObjects();
  // Another file's notes open again too: the reload is not the start-up.
  fields.openStickies = open;
  for (long id : open) {
    CTodo* todo = FindTodoByID(id);
    if (!todo || todo->GetInfoDoc()) continue;
    try {
      todo->DoOpenSticky();
    } catch (const CException&) {
    }
  }
  fields.openStickies.clear();
}

void CTodoDoc::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (provider == todos.get() && (reason == kArrInserted || reason == kArrDeleted)) {
    if (reason == kArrInserted && info) {
      const long at = *static_cast<long*>(info);
      // The position comes from the broadcast and is checked against the list before it is used as
      // a 1-based index.
      if (at >= 1 && at <= todos->GetNumItems())
        if (CTodoService* service = TodoService())
          service->TodoChanged(this, static_cast<CTodo*>(todos->NthItem(at)));
    }
    Notify(nullptr);
    SetChanged(true);
  } else if (auto* todo = provider ? static_cast<CTodo*>(provider->GetBasedOn(kClassCTodo)) : nullptr;
             reason == kReasonTodoDueSet && todo && todos->Contains(todo)) {
    if (CTodoService* service = TodoService()) service->TodoChanged(this, todo);
    // A new due time is a change of the record itself, so the to-do is marked as well as the
    // document.
    todo->SetResState(kResStateChanged, true);
    Notify(nullptr);
    SetChanged(true);
  }
  CMultiUserDoc::ProviderChanged(provider, reason, info);
}

// Details need the user's own preference or user level 2 first, even in the own file. After that
// the own file, an unowned one and one's own by number allow everything.
bool CTodoDoc::GetPermission(unsigned long kind) {
  if (kind == kTodoSeeDetails) {
    CUserPrefs* prefs = gUserPrefs;
    if (!prefs || !(prefs->GetPrefAttr(1, kTodoDetailsSwitch) || prefs->GetUserLevel() == 2)) return false;
  }
  if (IsOwnFile() || fields.owner == 0 || fields.owner == LocalUserNumber()) return true;
  // Every asked bit must be granted: asking for 3 where only 1 is granted gives 1, not 3, and is
  // refused. Without the last test a kind of 0 would always pass.
  return (fields.remoteViewBits & kind) == kind && kind != 0;
}

bool CTodoDoc::LocalUserOwns() const { return fields.owner == 0 || fields.owner == LocalUserNumber(); }

// Shows the rights; only an owner's answer is stored. False when there is no service or the dialog
// was cancelled.
bool CTodoDoc::ShowAccessStates() {
  CTodoService* service = TodoService();
  if (!service) return false;
  const bool owner = LocalUserOwns();
  unsigned long bits = fields.remoteViewBits & kTodoAllRemoteBits;
  if (!service->AskAccessStates(this, owner, &bits)) return false;
  if (!owner) return true;
  // Only the three known rights are set or cleared, so other bits in the field keep their value.
  for (unsigned long bit : {kTodoSeeDetails, kTodoAddChange, kTodoDelete}) SetRemoteViewAttr(bit, (bits & bit) != 0);
  SaveHeader();
  return true;
}

void CTodoDoc::SetRemoteViewAttr(unsigned long bits, bool on) {
  if (on)
    fields.remoteViewBits |= bits;
  else
    fields.remoteViewBits &= ~bits;
  SetChanged(true);
}

void CTodoDoc::CollectOpenStickies() {
  std::vector<long> open;
  for (long i = 1; i <= todos->GetNumItems(); ++i) {
    auto* todo = static_cast<CTodo*>(todos->NthItem(i));
    CBaseDoc* note = todo->GetInfoDoc();
    if (!note) continue;
    // A new to-do gets its id from the record its note's save adds.
    if (todo->GetResID() == 0) {
      try {
        // A failed save is dropped so that one note cannot keep the others from being collected.
        note->DoSave();
      } catch (const CException&) {
      }
    }
    open.push_back(todo->GetDBElementID());
  }
  fields.openStickies = std::move(open);
}

bool CTodoDoc::CloseStickyWindows(bool quitting) {
  for (long i = 1; i <= todos->GetNumItems(); ++i)
    if (!static_cast<CTodo*>(todos->NthItem(i))->CloseWindows(quitting)) return false;
  return true;
}

// Opens the notes the header remembers, for the own file only. An id whose to-do is gone is passed
// over, and the list is emptied in either case, so the notes do not open a second time.
void CTodoDoc::ShowOpenStickies() {
  if (IsOwnFile()) {
    for (long id : fields.openStickies) {
      CTodo* todo = FindTodoByID(id);
      if (!todo) continue;
      try {
        todo->DoOpenSticky();
      } catch (const CException&) {
      }
    }
  }
  fields.openStickies.clear();
}

void CTodoDoc::BuildWindow(CDBStream* /*stream*/) {
  // Other programs' changes to the file come in by themselves.
  MakeMonitorChore();
  ShowOpenStickies();
}

// The automatic to-dos are not kept yet: there is nothing of a customer's
// to remove, and nothing a summary could be compared with.
void CTodoDoc::RemoveCustTodos(const FileRef* /*file*/, long /*subFileID*/, bool /*save*/) {}
void CTodoDoc::CheckShorties(CCustomerSummary* /*summary*/) {}
void CTodoDoc::CheckCustTodos(CCustomer* /*customer*/, bool /*fromList*/, bool /*quiet*/) {}

void CTodoDoc::CustFileChanged(const FileRef* /*oldFile*/, const FileRef* /*newFile*/) {}

void CTodoDoc::RemoveBCTodos() {
  // No automatic to-dos are kept yet, so none can name a customer that is
  // gone; CustomerStillKnown is what each one will be asked.
}

// Without a contact list nothing shows that the customer is gone, so the answer is yes. A customer
// in limbo still counts as known.
bool CTodoDoc::CustomerStillKnown(const FileRef& file, long subFileID) {
  CContactList* list = ContactList();
  if (!list) return true;
  return list->FindCustomerByRef(&file, subFileID) || list->FindLimboCustomerByRef(&file, subFileID);
}

CString CTodoDoc::GetUsersName() {
  if (IsOtherUsersFile() || !gUserPrefs) return fields.ownerName;
  return gUserPrefs->GetUserName();
}

bool CTodoDoc::IsOtherUsersFile() const { return fields.owner != 0 && fields.owner != LocalUserNumber(); }

void CTodoDoc::SetDefCentreFile(std::unique_ptr<plat::AliasRecord> alias) {
  CString name;
  if (alias) {
    plat::FSSpec spec;
    bool changed = false;
    // The alias is resolved before a field is touched, so a failure leaves the old centre file in
    // place. A null alias skips this and clears both the alias and the name.
    FailOSErr(plat::ResolveAlias(alias.get(), &spec, &changed));
    name = CString(spec.name);
  }
  fields.centreAlias = std::move(alias);
  fields.centreName = name;
  SetChanged(true);
}
