// The modal editing dialog over a real shared file while another program
// works on the same record: the check chore, running while the dialog
// waits, brings in the other program's deletion or newer version, and OK
// stores the user's edits accordingly.

#include "platform/resources/Resource.h"
#include "documents/shared/CModalSharedEdit.h"

#include "documents/shared/CCheckSharedFile.h"
#include "tests/documents/MultiUserDocFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/dialogs/CDLOGExtra.h"

namespace mutest {
namespace c_modal_shared_edit_real_test {

// The DLOG resource, its DITL item list and each CardDialog share this number. DLOG names the item
// list through its "items" field, so a change has to reach all three.
constexpr short kEditDialog = 7110;

// Edits a card's number; the check box stands for the user's change.
class CardDialog : public CModalSharedEdit {
 public:
  using CModalSharedEdit::CModalSharedEdit;
  // Runs one scripted phase per call, and only while no events are pending. Clicks posted by one
  // phase are therefore consumed before the next phase looks at their effect.
  void ProcessEventLoopCallback() override {
    if (phases.empty() || plat::PendingEventCount() > 0) return;
    // The phase leaves the queue before it runs, so a callback arriving while it is still running
    // meets the next phase and cannot start this one twice.
    auto phase = std::move(phases.front());
    phases.pop_front();
    phase();
  }
  // Writes 99 whatever the controls show; finding 99 in the file means the user's copy was the one
  // saved.
  void CollectData() override { static_cast<NamedRecord*>(GetCopyObj())->number = 99; }
  // Views are numbered in the order of the DITL items: 1 is OK, 2 is Cancel, 3 is the check box.
  CView* Item(long id) { return GetDLOGWindow()->GetTemplPanorama()->FindViewByID(id); }
  std::deque<std::function<void()>> phases;
};

// Opens the same file twice. Only "mine" gets a monitor chore, so it learns of changes made
// through "theirs" when Look runs the chore.
class ModalRealTest : public MultiDocTest {
 protected:
  void SetUp() override {
    MultiDocTest::SetUp();
    plat::AddResource({FourCC("DLOG"), kEditDialog, "",
                       {{"bounds", {100, 100, 260, 420}}, {"kind", 4}, {"closeBox", false}, {"items", kEditDialog},
                        {"title", "Card"}}});
    plat::AddResource({FourCC("DITL"), kEditDialog, "", {{"items", nlohmann::json::parse(R"([
        {"kind":"button","rect":[120,230,140,300],"text":"OK#100"},
        {"kind":"button","rect":[120,140,140,210],"text":"Cancel#101"},
        {"kind":"checkbox","rect":[20,20,40,250],"text":"Preferred"}])")}}});
    NewFile("cards", {"r1", "r2"});
    mine = Open("cards");
    theirs = Open("cards");
    mine->MakeMonitorChore();
    Look();
  }
  // The dialog goes first, while the document and list it was built on still exist. The chore goes
  // after the documents, because a closing document takes its entry out of the chore.
  void TearDown() override {
    delete dialog;
    mine.reset();
    theirs.reset();
    delete gCheckChore;
    MultiDocTest::TearDown();
  }
  // The check chore's next look at the documents, as the idle loop makes it.
  static void Look() {
    // Moves the clock beyond the check interval, so the document is due however recently it was
    // looked at.
    plat::AdvanceTicks(CCheckSharedFile::kCheckInterval + 60);
    long sleep = kChoreNoSleepLimit;
    gCheckChore->Perform(&sleep);
  }
  // Only queues the click. The modal loop handles it after the phase returns, so its result has to
  // be checked in a later phase.
  void Click(long id) {
    const Point p = uitest::PaneCentreOnScreen(static_cast<CPane*>(dialog->Item(id)));
    plat::ScriptMouse({{p, true}, {p, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = p});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = p});
  }

  std::unique_ptr<CardDoc> mine;
  std::unique_ptr<CardDoc> theirs;
  CardDialog* dialog = nullptr;
};

// The type name the messages give a card.
std::string Kind() {
  // A Str255 keeps its length in byte 0 and its text from byte 1, hence the explicit length.
  Str255 name;
  GetObjectType(kTagNamed, name);
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

TEST_F(ModalRealTest, AnotherProgramDeletesTheRecordWhileItIsEditedAndOKStoresItAgain) {
  CDBResObject* object = mine->Named("r1");
  const long oldID = object->GetResID();
  dialog = new CardDialog(kEditDialog, mine.get(), &mine->named);
  std::string told;
  dialog->phases.push_back([&] {
    ASSERT_TRUE(theirs->DeleteObject(theirs->Named("r1"), false));
    // The message the deletion brings is answered when it shows.
    user.steps.push_back([&](CWindow* w) {
      told = Text(w, 2);
      PostReturn();
    });
    // Until this look the deletion is known only to the other document. The message opens inside
    // the call, so its answer had to be queued beforehand.
    Look();
  });
  dialog->phases.push_back([&] {
    EXPECT_EQ(told, "“cards”: another user deleted “r1” while you edited it. Saving stores it again.");
    EXPECT_EQ(mine->Named("r1"), nullptr) << "the deleted record left the list";
    EXPECT_TRUE(dialog->Item(1)->IsActive()) << "the dialog counts as changed";
    Click(1);
  });
  EXPECT_EQ(dialog->DoModalDialog(&object, cmdOK), cmdOK);
  ASSERT_NE(object, nullptr);
  // Reads the file itself, so the id and number compared below do not rest on the objects in
  // memory.
  const OnDisk stored = Read("cards", "r1");
  ASSERT_TRUE(stored.found) << "stored again";
  EXPECT_NE(stored.id, oldID) << "under a new record id";
  EXPECT_EQ(stored.number, 99);
  EXPECT_EQ(object->GetResID(), stored.id);
  EXPECT_EQ(mine->Named("r1"), object);
}

TEST_F(ModalRealTest, AnotherProgramsNewerVersionBecomesTheMasterAndOKSavesTheEditsOverIt) {
  CDBResObject* object = mine->Named("r2");
  dialog = new CardDialog(kEditDialog, mine.get(), &mine->named);
  NamedRecord* newer = nullptr;
  std::string asked;
  // The box is clicked in a phase of its own so that the user's change is in place before the
  // newer version arrives.
  dialog->phases.push_back([&] { Click(3); });
  dialog->phases.push_back([&] {
    // The two saves get different times, 100 apart. The later one found in the file at the end
    // shows that the user's save was the last write.
    SetNow(3'900'000'000);
    // Three numbers tell the versions apart: 2 as first stored, 50 from the other program, 99 from
    // the user's edit.
    NamedRecord* r = Edit(*theirs, "r2", 50);
    ASSERT_EQ(theirs->EditSaveObject(r, r, false), kSaveOK);
    Look();
    // Looked up again by name, because the pointer taken before the dialog opened may no longer be
    // the listed record.
    newer = mine->Named("r2");
    EXPECT_EQ(newer->number, 50) << "the other program's version came in";
    EXPECT_EQ(dialog->GetMasterObj(), newer);
    EXPECT_EQ(static_cast<NamedRecord*>(dialog->GetCopyObj())->number, 2) << "the copy is the user's";
    SetNow(3'900'000'100);
    // The save meets the other program's write and asks first.
    user.steps.push_back([&](CWindow* w) {
      asked = Text(w, 3);
      PostReturn();
    });
    Click(1);
  });
  EXPECT_EQ(dialog->DoModalDialog(&object, cmdOK), cmdOK);
  EXPECT_EQ(asked, "“cards”: another user has changed the " + Kind() + " “r2” since you opened it. Save your version anyway?");
  EXPECT_EQ(object, mine->Named("r2"));
  const OnDisk stored = Read("cards", "r2");
  EXPECT_EQ(stored.number, 99) << "the edits saved over the newer version";
  EXPECT_EQ(stored.stamp, 3'900'000'100u);
}

}  // namespace c_modal_shared_edit_real_test
}  // namespace mutest
