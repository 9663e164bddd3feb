// A shared document's change history on a real record file: what its own
// writes record, how a second program's copy takes the changes in, what a
// damaged history does, and how a reloaded list is compared with the one in
// memory. Each document here has a record file of its own on the one file,
// as two programs have.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/CException.h"
#include "framework/documents/CDataFile.h"
#include "platform/files/Files.h"
#include "platform/memory/Memory.h"
#include "documents/shared/CMultiUserDoc.h"
#include "documents/shared/HappeningHistory.h"
#include "store/objects/CDBResObject.h"
#include "store/objects/CObjectList.h"
#include "store/recordfile/CRecordFile.h"
#include "store/stream/CDBStream.h"
#include "tests/framework/documents/DocFixture.h"

namespace multi_user_history_test {

constexpr unsigned short kTagPart = 0x7301;
constexpr OSType kPartType = FourCC("hPrt");
constexpr unsigned short kTagNote = 0x7302;  // a class without a string id
constexpr OSType kNoteType = FourCC("hNot");

class Part : public CDBResObject {
 public:
  Part() : CDBResObject(kTagPart, kPartType, kPartType, true, true) {}
  Part(const Part&) = default;
  [[nodiscard]] Part* Copy() override { return new Part(*this); }
};

class Note : public CDBResObject {
 public:
  Note() : CDBResObject(kTagNote, kNoteType, kNoteType, false, true) {}
  Note(const Note&) = default;
  [[nodiscard]] Note* Copy() override { return new Note(*this); }
};

CDBObject* MakeObject(unsigned short tag, long) {
  if (tag == kTagPart) return new Part;
  if (tag == kTagNote) return new Note;
  return nullptr;
}

using HistBytes = std::vector<unsigned char>;

// A document on the file through a record file of its own, holding the
// file's lock for each operation as the document does.
class HistDoc : public CMultiUserDoc {
 public:
  explicit HistDoc(const fs::path& path) {
    records = std::make_shared<CRecordFile>();
    EXPECT_TRUE(records->OpenFile(path.string(), true).Ok());
    auto* f = new CDataFile;
    plat::FSSpec spec;
    plat::PathToFSSpec(path, &spec);
    f->SpecifyFSSpec(&spec);
    file = f;
    parts.SetMasterProc(MakeObject);
    notes.SetMasterProc(MakeObject);
    RegisterObjsList(&parts, kTagPart, true);
    RegisterObjsList(&notes, kTagNote, true);
  }
  ~HistDoc() override {
    parts.DisposeItems();
    notes.DisposeItems();
    if (records) records->CloseFile();
  }
  void OpenSharedFile(signed char permission) override {
    if (FileHeld()) return;
    heldKind = permission == 1 ? CRecordFile::LockKind::shared : CRecordFile::LockKind::exclusive;
    EXPECT_TRUE(records->HoldFile(heldKind).Ok());
  }
  void CloseSharedFile() override {
    holdingLatest = false;
    (void)records->ReleaseFile();
    heldKind = CRecordFile::LockKind::none;
  }
  CObjectList* GetObjsList(unsigned short tag) override {
    return tag == kTagPart ? &parts : tag == kTagNote ? &notes : nullptr;
  }
  void RegisterObjsList(CObjectList* list, unsigned short tag, bool load) override {
    for (MultiDocList& e : registeredLists) {
      if (e.list) continue;
      e.list = list;
      e.classTag = tag;
      e.load = load;
      return;
    }
  }
  bool ObjectCurrentlyShown(CDBResObject* object) override { return object == shown; }

  // Writes the object's record as another program's save would, with its
  // happening, in one hold of the file.
  void Write(CDBResObject* object, short action) {
    OpenSharedFile(3);
    if (action == kHappenDeleted) {
      (void)records->RemoveRecord(object->GetResType(), object->GetResID());
    } else {
      CDBStream s(80);
      object->StoreDB(&s);
      ObjRecord r{object->GetResType(), plat::SInt32(object->GetResID()),
                  plat::NewHandle(plat::Size(s.GetStoredLength()))};
      std::memcpy(*r.data, *s.GetDBHandle(), std::size_t(s.GetStoredLength()));
      bool has = false;
      (void)records->HasRecord(r.type, r.id, &has);
      const RecordStatus st = has ? records->UpdateRecord(&r) : records->AddRecord(&r);
      EXPECT_TRUE(st.Ok());
      ForgetRecord(&r);
    }
    AddObjHappening(object, action);
    CloseSharedFile();
  }
  Part* PartNamed(const char* id) { return static_cast<Part*>(parts.FindObjectByID(id)); }

  CObjectList parts{true, false, true, true};
  CObjectList notes{true, false, false, true};
  CDBResObject* shown = nullptr;
};

class MultiUserHistoryTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    path = folder / "Shared";
    CRecordFile f;
    ASSERT_TRUE(f.CreateFile(path.string()).Ok());
    f.CloseFile();
    History(history::NewHistory());
  }
  // The file's history, as it stands; empty when there is none.
  HistBytes History() {
    CRecordFile f;
    EXPECT_TRUE(f.OpenFile(path.string(), false).Ok());
    ObjRecord r;
    EXPECT_TRUE(f.GetRecordCopy(&r, kHistoryType, kHistoryID).Ok());
    HistBytes b;
    if (r.data) b.assign(*r.data, *r.data + plat::GetHandleSize(r.data));
    ForgetRecord(&r);
    f.CloseFile();
    return b;
  }
  // Replaces the file's history with `bytes`.
  void History(const HistBytes& bytes) {
    CRecordFile f;
    ASSERT_TRUE(f.OpenFile(path.string(), true).Ok());
    (void)f.RemoveRecord(kHistoryType, kHistoryID);
    ObjRecord r{kHistoryType, kHistoryID, plat::NewHandle(plat::Size(bytes.size()))};
    if (!bytes.empty()) std::memcpy(*r.data, bytes.data(), bytes.size());
    ASSERT_TRUE(f.AddRecord(&r).Ok());
    ForgetRecord(&r);
    f.CloseFile();
  }
  std::unique_ptr<HistDoc> Doc() {
    auto doc = std::make_unique<HistDoc>(path);
    doc->SetLastHistoryCounter(history::NewestCounter(History().data(), long(History().size())));
    return doc;
  }
  static Part* NewPart(const char* id, long recordID, const char* name) {
    auto* p = new Part;
    p->SetStringID(id);
    p->SetName(name);
    p->SetResID(recordID);
    p->SetResTimeStamp(100);
    return p;
  }
  template <typename F>
  static short CodeOf(F&& f) {
    try {
      f();
    } catch (const CException& e) {
      return e.Code();
    }
    return 0;
  }

  fs::path path;
};

TEST_F(MultiUserHistoryTest, ADocumentsOwnWritesRecordHappeningsAndKeepItCurrent) {
  auto doc = Doc();
  std::unique_ptr<Part> p(NewPart("abc", 0x01000002, "Bolt"));
  doc->Write(p.get(), kHappenAdded);
  HistBytes h = History();
  EXPECT_EQ(h.size(), 22u + 26u) << "a happening with the string id abc is 26 bytes";
  EXPECT_EQ(history::NewestCounter(h.data(), long(h.size())), 2u);
  EXPECT_EQ(doc->GetLastHistoryCounter(), 2u) << "a current document stays current";

  // A document that had not seen the newest leaves its counter alone.
  auto behind = Doc();
  behind->SetLastHistoryCounter(1);
  behind->Write(p.get(), kHappenChanged);
  h = History();
  EXPECT_EQ(history::NewestCounter(h.data(), long(h.size())), 3u);
  EXPECT_EQ(behind->GetLastHistoryCounter(), 1u);

  // Nothing is recorded during a bulk update, nor with the limit 0 over a
  // fresh history.
  doc->SetBulkUpdate(true);
  doc->Write(p.get(), kHappenChanged);
  doc->SetBulkUpdate(false);
  EXPECT_EQ(History().size(), h.size());
  History(history::NewHistory());
  auto limited = Doc();
  limited->SetCacheSizes(limited->GetFileSlack(), limited->GetIndexGrowth(), 0);
  limited->Write(p.get(), kHappenChanged);
  EXPECT_EQ(History().size(), 22u);

  // A record's happening is read from its stored header.
  History(history::NewHistory());
  auto rec = Doc();
  CDBStream s(80);
  p->StoreDB(&s);
  ObjRecord r{kPartType, 0x01000002, s.GetDBHandle()};
  rec->OpenSharedFile(3);
  rec->AddRecHappening(&r, kHappenDeleted);
  rec->CloseSharedFile();
  r.data = nullptr;
  h = History();
  history::Happening first;
  history::ReadHappening(h.data(), 0, long(h.size()), true, &first);
  EXPECT_EQ(first.classTag, kTagPart);
  EXPECT_EQ(first.action, kHappenDeleted);
  EXPECT_EQ(first.id, 0x01000002);
  EXPECT_EQ(first.stringID, "abc");
}

TEST_F(MultiUserHistoryTest, ADamagedHistoryFailsWith19AndTheNextHappeningStartsAnew) {
  struct Case {
    const char* what;
    HistBytes bytes;
  };
  HistBytes cut = history::NewHistory();
  cut.resize(15);
  HistBytes badSize = history::NewHistory();
  badSize[7] = 200;
  HistBytes disagree = history::NewHistory();
  disagree[21] = 24;
  const Case cases[] = {{"cut short", cut}, {"size past the end", badSize}, {"sizes disagree", disagree}};
  std::unique_ptr<Part> p(NewPart("abc", 0x01000002, "Bolt"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    History(c.bytes);
    auto doc = std::make_unique<HistDoc>(path);
    doc->SetLastHistoryCounter(7);
    EXPECT_EQ(CodeOf([&] { doc->Write(p.get(), kHappenChanged); }), history::kErrDamagedHistory);
    doc->CloseSharedFile();
    EXPECT_TRUE(History().empty()) << "the damaged history is removed";
    EXPECT_EQ(doc->GetLastHistoryCounter(), 0u);
    doc->Write(p.get(), kHappenChanged);
    const HistBytes h = History();
    EXPECT_EQ(h.size(), 22u + 26u);
    EXPECT_EQ(history::NewestCounter(h.data(), long(h.size())), 2u);

    // A reader meeting the damage removes it too, so that its next look
    // reloads the whole file.
    History(c.bytes);
    auto reader = std::make_unique<HistDoc>(path);
    reader->SetLastHistoryCounter(7);
    EXPECT_EQ(CodeOf([&] { reader->CheckSharedObjects(); }), history::kErrDamagedHistory);
    EXPECT_FALSE(reader->FileHeld());
    EXPECT_TRUE(History().empty());
  }
}

TEST_F(MultiUserHistoryTest, AnotherProgramsAddsChangesAndDeletesAreTakenInOldestFirst) {
  auto writer = Doc();
  auto reader = Doc();
  std::unique_ptr<Part> a(NewPart("A-1", 0x01000002, "Bolt"));
  std::unique_ptr<Part> b(NewPart("B-1", 0x01000003, "Nut"));
  writer->Write(a.get(), kHappenAdded);
  writer->Write(b.get(), kHappenAdded);
  writer->Write(b.get(), kHappenDeleted);
  reader->CheckSharedObjects();
  EXPECT_EQ(reader->parts.GetNumItems(), 1) << "B came and went";
  Part* got = reader->PartNamed("A-1");
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(std::string(got->GetName()), "Bolt");
  EXPECT_EQ(got->GetResID(), 0x01000002);
  EXPECT_EQ(reader->GetLastHistoryCounter(), 4u);
  EXPECT_FALSE(reader->FileHeld());

  // Nothing new: nothing happens.
  reader->CheckSharedObjects();
  EXPECT_EQ(reader->parts.GetNumItems(), 1);

  // A deleted object that is in use or shown stays, marked obsolete.
  got->SetResState(kResStateChanged, true);
  writer->Write(a.get(), kHappenDeleted);
  reader->CheckSharedObjects();
  ASSERT_EQ(reader->parts.GetNumItems(), 1);
  EXPECT_TRUE(got->GetResState(kResStateObsolete));
  got->SetResState(kResStateChanged | kResStateObsolete, false);
  reader->shown = got;
  writer->Write(a.get(), kHappenAdded);
  writer->Write(a.get(), kHappenDeleted);
  reader->CheckSharedObjects();
  EXPECT_TRUE(got->GetResState(kResStateObsolete));
  EXPECT_EQ(reader->GetLastHistoryCounter(), 7u);
}

TEST_F(MultiUserHistoryTest, AReloadedListReplacesChangedObjectsDropsGoneOnesAndMovesCollidingNewOnes) {
  auto doc = Doc();
  auto note = [](long id, unsigned long stamp, const char* name) {
    auto* n = new Note;
    n->SetResID(id);
    n->SetResTimeStamp(stamp);
    n->SetName(name);
    return n;
  };
  CObjectList& list = doc->notes;
  list.Append(note(10, 1, "same"));
  list.Append(note(11, 1, "old text"));
  Note* inUse = note(12, 1, "my unsaved edit");
  inUse->SetResState(kResStateChanged, true);
  list.Append(inUse);
  list.Append(note(13, 1, "deleted elsewhere"));
  Note* shownGone = note(14, 1, "shown, deleted elsewhere");
  list.Append(shownGone);
  doc->shown = shownGone;
  Note* unsaved = note(0, 0, "not saved yet");
  unsaved->SetElementID(20);
  list.Append(unsaved);
  list.Append([&] {
    Note* n = note(0, 0, "taken");
    n->SetElementID(21);
    return n;
  }());

  CObjectList fresh(true, false, false, true);
  for (Note* n : {note(10, 1, "same"), note(11, 2, "new text"), note(12, 2, "their edit"), note(20, 5, "theirs at 20"),
                  note(15, 3, "added elsewhere")})
    fresh.Append(n);
  doc->CheckChangedList(&fresh, &list);

  std::vector<std::string> names;
  for (long i = 1; i <= list.GetNumItems(); ++i) {
    auto* n = static_cast<Note*>(list.NthItem(i));
    names.push_back(std::string(n->GetName()) + "@" + std::to_string(n->GetDBElementID()) +
                    (n->GetResState(kResStateObsolete) ? " obsolete" : ""));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"same@10", "new text@11", "my unsaved edit@12",
                                             "shown, deleted elsewhere@14 obsolete", "not saved yet@22",
                                             "taken@21", "theirs at 20@20", "added elsewhere@15"}));
}

std::vector<std::string> ListContents(CObjectList& list) {
  std::vector<std::string> out;
  for (long i = 1; i <= list.GetNumItems(); ++i) {
    auto* r = static_cast<CDBResObject*>(list.NthItem(i));
    out.push_back((r->HasStringID() ? std::string(static_cast<const char*>(r->GetStringID())) + " " : std::string()) + static_cast<const char*>(r->GetName()) + "@" +
                  std::to_string(r->GetResID()));
  }
  return out;
}

// The lists of HistDoc do not depend on their objects, so they hear nothing
// of an object's resignation: a replaced object must be replaced in the list
// itself, or the list keeps a pointer to a deleted object.
TEST_F(MultiUserHistoryTest, AnotherProgramsChangeReplacesTheObjectInAListThatDoesNotDependOnIt) {
  auto writer = Doc();
  auto reader = Doc();
  std::unique_ptr<Part> a(NewPart("A-1", 0x01000002, "Bolt"));
  std::unique_ptr<Part> b(NewPart("B-1", 0x01000003, "Nut"));
  writer->Write(a.get(), kHappenAdded);
  writer->Write(b.get(), kHappenAdded);
  reader->CheckSharedObjects();
  ASSERT_EQ(ListContents(reader->parts), (std::vector<std::string>{"A-1 Bolt@16777218", "B-1 Nut@16777219"}));

  // Through the history.
  a->SetName("Bolt M6");
  a->SetResTimeStamp(200);
  writer->Write(a.get(), kHappenChanged);
  reader->CheckSharedObjects();
  EXPECT_EQ(ListContents(reader->parts), (std::vector<std::string>{"A-1 Bolt M6@16777218", "B-1 Nut@16777219"}));
  EXPECT_EQ(static_cast<Part*>(reader->parts.NthItem(1))->GetResTimeStamp(), 200u);

  // Directly: the answer is the object the list now holds.
  b->SetName("Nut M6");
  b->SetResTimeStamp(300);
  writer->Write(b.get(), kHappenChanged);
  CDBResObject* current = reader->PartNamed("B-1");
  EXPECT_EQ(reader->UpdateObject(&current, &reader->parts, false), kSaveOK);
  ASSERT_EQ(reader->parts.GetNumItems(), 2);
  EXPECT_EQ(current, reader->parts.NthItem(2));
  EXPECT_EQ(ListContents(reader->parts), (std::vector<std::string>{"A-1 Bolt M6@16777218", "B-1 Nut M6@16777219"}));
}

// A whole-file reload loads each record once, in index order; a record of
// a string id or element id already listed takes that object's place, in
// a list that does not depend on its objects too.
TEST_F(MultiUserHistoryTest, LoadedRecordsTakeThePlaceOfListedObjectsWithTheirIDs) {
  auto writer = Doc();
  std::unique_ptr<Part> first(NewPart("A-1", 0x01000002, "first"));
  std::unique_ptr<Part> other(NewPart("B-1", 0x01000003, "other"));
  std::unique_ptr<Part> second(NewPart("A-1", 0x01000004, "second"));
  for (Part* p : {first.get(), other.get(), second.get()}) writer->Write(p, kHappenAdded);

  // Two records of one string id: the later in index order is the one kept.
  auto reader = Doc();
  reader->LoadChangedObjects();
  EXPECT_EQ(ListContents(reader->parts), (std::vector<std::string>{"A-1 second@16777220", "B-1 other@16777219"}));

  // Objects listed before the load: by string id, and by element id for a
  // class without string ids; each replaced where it stands.
  for (long id : {0x0100000A, 0x0100000B}) {
    Note n;
    n.SetResID(id);
    n.SetResTimeStamp(100);
    n.SetName(id == 0x0100000A ? "theirs" : "new");
    writer->Write(&n, kHappenAdded);
  }
  auto doc = Doc();
  auto* mineA = NewPart("A-1", 0x01000002, "mine");
  doc->parts.Append(NewPart("C-1", 0x01000009, "untouched"));
  doc->parts.Append(mineA);
  auto* mine10 = new Note;
  mine10->SetResID(0x0100000A);
  mine10->SetName("mine");
  doc->notes.Append(mine10);
  doc->AppendRecords(&doc->parts, new Part, true, true);
  doc->AppendRecords(&doc->notes, new Note, true, true);
  EXPECT_FALSE(doc->FileHeld());
  EXPECT_EQ(ListContents(doc->parts),
            (std::vector<std::string>{"C-1 untouched@16777225", "A-1 second@16777220", "B-1 other@16777219"}));
  EXPECT_EQ(ListContents(doc->notes), (std::vector<std::string>{"theirs@16777226", "new@16777227"}));
}

}  // namespace multi_user_history_test
