// The modal editing dialog of a shared record, driven headless through its
// modal loop with posted clicks: OK stays inactive until a control changes,
// what OK saves, and what another user's deletion or newer version does
// while the dialog is open.

#include "documents/shared/CModalSharedEdit.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dialogs/Alerts.h"
#include "platform/resources/Resource.h"
#include "documents/shared/CMultiUserDoc.h"
#include "store/objects/CDBResObject.h"
#include "store/objects/CObjectList.h"
#include "store/objects/ObjectTypeNames.h"
#include "store/objects/StoreIds.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/dialogs/CDLOGExtra.h"

namespace uitest {
namespace c_modal_shared_edit_test {

// Part's constructor and the describer set in SetUp must use the same tag, or the messages could
// not name a part.
constexpr unsigned short kTagPart = 0x7101;
constexpr short kEditDialog = 7100;

// A record of a test class: a string id and a name.
class Part : public CDBResObject {
 public:
  // The optional flag is true while the object exists and false once it is destroyed, so a test
  // can check for deletion without touching the freed object.
  explicit Part(bool* alive = nullptr) : CDBResObject(kTagPart, FourCC("tPrt"), FourCC("tPrt"), true, true), alive(alive) {
    if (alive) *alive = true;
  }
  // The flag pointer is not copied and stays null, so destroying a copy leaves the original's flag
  // alone.
  Part(const Part& other) : CDBResObject(other) {}
  ~Part() override {
    if (alive) *alive = false;
  }
  [[nodiscard]] Part* Copy() override { return new Part(*this); }
  bool* alive = nullptr;
};

// The document's saves, answered from a script and written down.
class FakeDoc : public CMultiUserDoc {
 public:
  // Saves nothing: it logs the call as "edit master <- object", with " forced" added when asked,
  // and returns the next scripted answer.
  short EditSaveObject(CDBResObject* master, CDBResObject* object, bool force) override {
    calls.push_back("edit " + Name(master) + " <- " + Name(object) + (force ? " forced" : ""));
    mastersSaved.push_back(master);
    return Next();
  }
  // Only a kSaveOK answer gives an id, 77, to both the edited and the listed object. With other
  // answers both keep the id they had, as after a save that did not happen.
  short AddSaveObjectFixCopyobj(CDBResObject* edited, CDBResObject* listed) override {
    calls.push_back("add " + Name(edited));
    const short answer = Next();
    if (answer == kSaveOK) {
      listed->SetResID(77);
      edited->SetResID(77);
    }
    return answer;
  }
  CString GetFileName() override { return CString("Price list"); }
  // Answers are used up from the front. An empty script means kSaveOK, so tests that expect no
  // refusal need not set one.
  short Next() {
    if (answers.empty()) return kSaveOK;
    const short a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  static std::string Name(CDBResObject* o) { return std::string(static_cast<const char*>(o->GetName())); }
  std::vector<short> answers;
  std::vector<std::string> calls;
  // Kept for comparing identity, since the log holds only names and a master may share its name
  // with another object. The pointers are not owned and may outlive their objects.
  std::vector<CDBResObject*> mastersSaved;
};

// The dialog with a script of phases and a field: the check box (view 3)
// stands for any control the user changes, and CollectData writes the
// user's edit into the copy.
class PartDialog : public CModalSharedEdit {
 public:
  using CModalSharedEdit::CModalSharedEdit;
  // Waits until the posted events are used up, then runs a single phase. A test can thus post a
  // click in one phase and check its outcome in the next.
  void ProcessEventLoopCallback() override {
    if (phases.empty() || plat::PendingEventCount() > 0) return;
    auto phase = std::move(phases.front());
    phases.pop_front();
    phase();
  }
  // The edit reaches the copy only here, so the master's name stays as it was and the log can tell
  // the two apart.
  void CollectData() override { GetCopyObj()->SetName(edited.c_str()); }
  CView* Item(long id) { return GetDLOGWindow()->GetTemplPanorama()->FindViewByID(id); }
  std::deque<std::function<void()>> phases;
  std::string edited = "Edited name";
};

// Each test fills a list, opens a dialog on it and queues phases, then DoModalDialog runs them.
// The fake document's log and the recorded alerts show what the dialog did.
class ModalSharedEditTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    plat::AddResource({FourCC("DLOG"), kEditDialog, "",
                       {{"bounds", {100, 100, 260, 420}}, {"kind", 4}, {"closeBox", false}, {"items", kEditDialog},
                        {"title", "Part"}}});
    plat::AddResource({FourCC("DITL"), kEditDialog, "", {{"items", nlohmann::json::parse(R"([
        {"kind":"button","rect":[120,230,140,300],"text":"OK#100"},
        {"kind":"button","rect":[120,140,140,210],"text":"Cancel#101"},
        {"kind":"checkbox","rect":[20,20,40,250],"text":"In stock"}])")}}});
    // A message is picked by its position in the list, so the empty entries must stay to keep the
    // two texts in place. In them ^0 becomes the record's name and ^1 the file's.
    plat::AddResource({FourCC("STR#"), kSharedFileMessageList, "",
                       {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
                        "^0 was deleted by another user of ^1. OK stores it anew.", "",
                        "Another record is already called ^0."}});
    SetObjectDescriber(kTagPart, [](CDBResObject* r) { return std::string(static_cast<const char*>(r->GetName())); });
    list = std::make_unique<CObjectList>(false, true, false, false);
    doc = std::make_unique<FakeDoc>();
    // Alerts are recorded outside the fixture, so those of an earlier test would otherwise be
    // counted in this one.
    plat::ClearAlertsShown();
  }
  // The dialog is deleted before the list and document it was given pointers to.
  void TearDown() override {
    delete dialog;
    dialog = nullptr;
    // Goes from the last item to the first, so a removal does not shift the items still to be
    // disposed of.
    for (long i = list->GetNumItems(); i >= 1; --i) list->DisposeItem(i);
    list.reset();
    doc.reset();
    // The describer is registered by tag outside the fixture; an empty function takes it out
    // again.
    SetObjectDescriber(kTagPart, {});
    DialogTest::TearDown();
  }
  // Makes a record that counts as stored: it has a resource id and is in the list, which TearDown
  // empties. Parts made here share the one "alive" flag.
  Part* Stored(const char* name, long id) {
    auto* p = new Part(&alive);
    p->SetStringID(name);
    p->SetName(name);
    p->SetResID(id);
    list->Append(p);
    return p;
  }
  // Only builds the dialog. Phases are added afterwards and run once the test calls DoModalDialog.
  // TearDown deletes just the last dialog opened, so a test should open one.
  PartDialog* Open() {
    dialog = new PartDialog(kEditDialog, doc.get(), list.get());
    return dialog;
  }
  void Click(long id) { PostClickOn(static_cast<CPane*>(dialog->Item(id))); }
  // Turns the pane's frame into window coordinates, then adds the window's origin to reach the
  // screen. With a check box at 20, 20, 40, 250 in a window at 100, 100, the click lands 130 down
  // and 235 across.
  void PostClickOn(CPane* pane) {
    LongRect frame;
    pane->GetFrame(&frame);
    Rect r;
    pane->FrameToWindR(&frame, &r);
    const Rect c = Bounds(dialog->GetDLOGWindow());
    const Point p{short(c.top + (r.top + r.bottom) / 2), short(c.left + (r.left + r.right) / 2)};
    plat::ScriptMouse({{p, true}, {p, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = p});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = p});
  }
  bool OKActive() { return dialog->Item(1)->IsActive(); }
  // The first parameter of each alert holds the finished text, with the names already put in.
  std::vector<std::string> AlertTexts() {
    std::vector<std::string> out;
    for (const plat::AlertShown& a : plat::AlertsShown()) out.push_back(a.params[0]);
    return out;
  }

  std::unique_ptr<FakeDoc> doc;
  std::unique_ptr<CObjectList> list;
  PartDialog* dialog = nullptr;
  bool alive = false;
};

// The first click on OK comes before any change, and the empty log in the next phase shows that it
// saved nothing. Only after the check box is clicked does the same button save.
TEST_F(ModalSharedEditTest, OKStaysInactiveUntilAControlChangesThenSavesTheCopyAsAnEditOfTheMaster) {
  Part* master = Stored("Bolt", 5);
  CDBResObject* object = master;
  Open();
  dialog->phases.push_back([&] {
    EXPECT_FALSE(OKActive()) << "nothing changed yet";
    Click(1);  // an inactive button does nothing
  });
  dialog->phases.push_back([&] {
    EXPECT_TRUE(doc->calls.empty());
    Click(3);
  });
  dialog->phases.push_back([&] {
    EXPECT_TRUE(OKActive()) << "the first change activates OK";
    EXPECT_TRUE(dialog->GetChanged());
    Click(1);
  });
  EXPECT_EQ(dialog->DoModalDialog(&object, cmdOK), cmdOK);
  EXPECT_EQ(doc->calls, std::vector<std::string>{"edit Bolt <- Edited name"});
  ASSERT_EQ(doc->mastersSaved.size(), 1u);
  // The log shows just the name "Bolt"; this shows that the very object from the list was passed
  // as master.
  EXPECT_EQ(doc->mastersSaved[0], master);
  EXPECT_EQ(object, master) << "a stored master is answered as it stands";
}

TEST_F(ModalSharedEditTest, ADuplicateShowsItsMessageAndStaysOpenAndOtherRefusalsStaySilently) {
  CDBResObject* object = Stored("Bolt", 5);
  // One answer for each of the three clicks on OK: the first brings the alert, the second adds
  // none, and the third lets the dialog close.
  doc->answers = {kSaveDuplicate, kSaveChangedElsewhere, kSaveOK};
  Open();
  dialog->phases.push_back([&] { Click(3); });
  dialog->phases.push_back([&] { Click(1); });
  dialog->phases.push_back([&] {
    EXPECT_EQ(AlertTexts(), std::vector<std::string>{"Another record is already called Edited name."});
    Click(1);
  });
  dialog->phases.push_back([&] {
    EXPECT_EQ(AlertTexts().size(), 1u) << "the save reported its own conflict";
    Click(1);
  });
  EXPECT_EQ(dialog->DoModalDialog(&object, cmdOK), cmdOK);
  EXPECT_EQ(doc->calls.size(), 3u);
}

// The record is destroyed while the dialog still has it as master. The dialog must then give up
// the edit of a stored record and go through AddSaveObjectFixCopyobj instead.
TEST_F(ModalSharedEditTest, AnotherUsersDeletionTurnsOKIntoAddingTheEditedRecordAnew) {
  Part* master = Stored("Bolt", 5);
  CDBResObject* object = master;
  Open();
  dialog->phases.push_back([&] {
    // The check chore takes in the other user's deletion: the object goes.
    list->Remove(master);
    delete master;
  });
  dialog->phases.push_back([&] {
    EXPECT_EQ(AlertTexts(), std::vector<std::string>{"Bolt was deleted by another user of Price list. OK stores it anew."});
    EXPECT_TRUE(OKActive()) << "the dialog counts as changed";
    // Id 0 means the copy no longer stands for the deleted record; the fake document gives it 77
    // when it is added.
    EXPECT_EQ(dialog->GetCopyObj()->GetResID(), 0);
    Click(1);
  });
  EXPECT_EQ(dialog->DoModalDialog(&object, cmdOK), cmdOK);
  EXPECT_EQ(doc->calls, std::vector<std::string>{"add Edited name"});
  ASSERT_NE(object, nullptr) << "the record stored anew is answered";
  EXPECT_EQ(object->GetResID(), 77);
  // The fake document does not put the added record into the list, so TearDown would not reach it
  // and the test deletes it here.
  delete object;
}

// The check box is clicked before the newer version arrives, so the test covers a dialog that
// already holds a change when its master is replaced.
TEST_F(ModalSharedEditTest, AnotherUsersNewerVersionBecomesTheMasterAndKeepsTheUsersEdits) {
  Part* master = Stored("Bolt", 5);
  CDBResObject* object = master;
  Part* newer = nullptr;
  Open();
  dialog->phases.push_back([&] { Click(3); });
  dialog->phases.push_back([&] {
    // The other user's save reloads the record: a new object resigns the old.
    newer = master->Copy();
    newer->SetName("Bolt, zinc");
    newer->SetResTimeStamp(999);
    // Resigning hands the old object's place to the new one, both in the list and as the dialog's
    // master, as the next phase checks.
    master->HandInResignation(newer);
  });
  dialog->phases.push_back([&] {
    EXPECT_EQ(dialog->GetMasterObj(), newer);
    EXPECT_EQ(list->NthItem(1), newer);
    EXPECT_TRUE(AlertTexts().empty());
    Click(1);
  });
  EXPECT_EQ(dialog->DoModalDialog(&object, cmdOK), cmdOK);
  // The left name shows that the save was made against the newer master, the right one that the
  // user's edit survived the exchange.
  EXPECT_EQ(doc->calls, std::vector<std::string>{"edit Bolt, zinc <- Edited name"});
  EXPECT_EQ(object, newer);
}

// The part has no resource id and is in no list, so nothing else would free it when the user
// cancels. Its own flag shows the deletion, and the caller's pointer comes back null.
TEST_F(ModalSharedEditTest, CancellingAnObjectNeverStoredDeletesItAndAnswersNone) {
  bool newAlive = false;
  CDBResObject* object = new Part(&newAlive);
  object->SetName("New part");
  Open();
  dialog->phases.push_back([&] { Click(2); });
  EXPECT_EQ(dialog->DoModalDialog(&object, cmdOK), cmdCancel);
  EXPECT_EQ(object, nullptr);
  EXPECT_FALSE(newAlive);
  EXPECT_TRUE(doc->calls.empty());
}
}  // namespace c_modal_shared_edit_test
}  // namespace uitest
