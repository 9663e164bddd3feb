// Sending to-dos between two users' programs on one properties file, and
// delivering them at idle: the notes of both copies, the notice back, the
// order of arrival, and nothing lost when a delivery fails.

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "documents/office/CPropsDoc.h"
#include "platform/clock/Ticks.h"
#include "tests/documents/MultiUserDocFixture.h"
#include "tests/documents/PropsFileFixture.h"
#include "tests/documents/PropsFixture.h"
#include "tests/documents/office/TodoStandIns.h"
#include "util/dates/DateText.h"

namespace props_doc_todos_test {

using namespace mutest;
using namespace todotest;

class Prefs : public CUserPrefsBase {
 public:
  CString GetUserName() override { return name; }
  bool GetPrefAttr(unsigned char, unsigned long) override { return false; }
  CString name;
};

class TodoDoc : public propstest::PropsFile {
 public:
  TodoDoc(const char* me, unsigned long number) {
    static_cast<Prefs*>(GetUserPrefs())->name = me;
    local = number;
  }
  unsigned long local = 0;
};

class PropsDocTodosTest : public MultiDocTest {
 protected:
  void SetUp() override {
    MultiDocTest::SetUp();
    for (const char* file : {"/resources/privileges.json", "/resources/fields.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file), plat::noErr);
    CPropsDoc::ForgetVersionQuestion();
    SetUserPrefsMaker([] { return new Prefs; });
    SetSentMessageMaker([] { return new TestSentTodo; });
    SetDateTimeSource([this] { return now; });
    SetMailDelivery(&delivered);
  }
  void TearDown() override {
    plat::UseManualClock(false);
    SetMailDelivery(nullptr);
    SetUserPrefsMaker({});
    SetSentMessageMaker({});
    MultiDocTest::TearDown();
  }
  std::unique_ptr<TodoDoc> Props(const char* me, unsigned long number, bool make = false) {
    auto doc = std::make_unique<TodoDoc>(me, number);
    plat::FSSpec spec = Spec("props");
    if (make) EXPECT_TRUE(doc->DoSaveAs(&spec));
    else doc->OpenFSFile(&spec);
    doc->Users()->SetLocalUser(doc->local);
    return doc;
  }
  std::string Stamp(const char* text, const char* name) {
    std::string s = text;
    s.replace(s.find("^0"), 2, name);
    s.replace(s.find("^2"), 2, MyLongDateString(now, kShortDate));
    s.replace(s.find("^1"), 2, MyLongTimeString(now, false));
    return s;
  }

  LongDateTime now = LongDateToSeconds(2026, 12, 14, 9, 5, 0);
  Delivered delivered;
};

TEST_F(PropsDocTodosTest, ASentToDoArrivesWithBothCopiesNotedAndTheNoticeComesBack) {
  auto ann = Props("Ann", 1, true);
  auto bob = Props("Bob", 2);
  TestTodo call("Call the printer");
  objtest::Recorder listener;
  listener.DependUpon(&call);

  ann->SendTodo2SNum(&call, CString("Bob"), 2, true);
  EXPECT_EQ(RecordIDs("props", kRecMailbox), std::vector<long>{2}) << "a mailbox made under the receiver's number";
  EXPECT_EQ(call.Notes(), "Call the printer\r" + Stamp("Sent to ^0 on ^2 at ^1.", "Bob"));
  EXPECT_TRUE(call.changed);
  ASSERT_EQ(listener.notices.size(), 1u);
  EXPECT_EQ(listener.notices[0].reason, kReasonTodoSent);
  listener.CancelDependency(&call);

  bob->DoIdle();
  ASSERT_EQ(delivered.todos.size(), 1u);
  const std::string arrived = "Call the printer\r" + Stamp("Sent by ^0 on ^2 at ^1.", "Ann");
  EXPECT_EQ(delivered.todos[0]->Notes(), arrived) << "the receiver's copy tells who sent it";
  EXPECT_EQ(delivered.stickies, std::vector<std::string>{arrived}) << "and is opened as a sticky note";
  const std::vector<long> boxes = RecordIDs("props", kRecMailbox);
  EXPECT_EQ(std::set<long>(boxes.begin(), boxes.end()), (std::set<long>{1, 2})) << "the notice went to Ann";

  bob->DoIdle();
  EXPECT_EQ(delivered.todos.size(), 1u) << "delivered once";
  ann->DoIdle();
  EXPECT_EQ(delivered.palettes,
            std::vector<std::string>{Stamp("^0 received your to-do on ^2 at ^1.", "Bob") + "\r" + arrived});
}

TEST_F(PropsDocTodosTest, ToDosArriveInOrderOneAPassAndAFailedDeliveryLosesNothing) {
  auto ann = Props("Ann", 1, true);
  auto bob = Props("Bob", 2);
  TestTodo empty(""), second("second");
  ann->SendTodo2SNum(&empty, CString("Bob"), 2, false);
  ann->SendTodo2SNum(&second, CString("Bob"), 2, false);
  EXPECT_EQ(empty.Notes(), Stamp("Sent to ^0 on ^2 at ^1.", "Bob")) << "empty notes get no line break first";

  delivered.failAppend = true;  // the to-do file could not be saved
  EXPECT_NE(propstest::FailCode([&] { bob->DoIdle(); }), 0);
  delivered.failAppend = false;
  bob->DoIdle();
  bob->DoIdle();
  bob->DoIdle();
  ASSERT_EQ(delivered.todos.size(), 2u);
  EXPECT_EQ(delivered.todos[0]->Notes(), Stamp("Sent by ^0 on ^2 at ^1.", "Ann"));
  EXPECT_EQ(delivered.todos[1]->Notes(), "second\r" + Stamp("Sent by ^0 on ^2 at ^1.", "Ann"));
  ann->DoIdle();
  EXPECT_TRUE(delivered.palettes.empty()) << "no notice asked for";

  // Without a local user nothing is read or delivered.
  ann->SendTodo2SNum(&second, CString("Bob"), 2, false);
  bob->Users()->SetLocalUser(0);
  bob->DoIdle();
  EXPECT_EQ(delivered.todos.size(), 2u);
}

// A step after the to-do was appended that kept failing (the sticky note,
// or the notice back to a sender whose mailbox another program damaged)
// used to deliver the same to-do again at every idle pass.
TEST_F(PropsDocTodosTest, AToDoIsDeliveredOnceWhateverFailsAfterIt) {
  auto ann = Props("Ann", 1, true);
  auto bob = Props("Bob", 2);
  ann->DoIdle();  // the office learns Ann's name
  TestTodo call("Call the printer");
  ann->SendTodo2SNum(&call, CString("Bob"), 2, true);
  {
    CRecordFile file;  // Ann's mailbox as a broken program left it
    FailRecordStatus(file.OpenFile((folder / "props").string(), true));
    ObjRecord r{kRecMailbox, 1, plat::NewHandle(8)};
    std::memcpy(*r.data, "\0\0\0\x50\x41\x45\0\0", 8);
    FailRecordStatus(file.AddRecord(&r));
    ForgetRecord(&r);
  }
  delivered.failSticky = true;
  for (int pass = 0; pass < 5; ++pass) (void)propstest::FailCode([&] { bob->DoIdle(); });
  EXPECT_EQ(delivered.todos.size(), 1u) << "five passes, one delivery";
  EXPECT_TRUE(LogHas("the notice back to Ann could not be sent")) << "the failed notice is told";
  CMailbox left(2);
  ASSERT_TRUE(bob->Read1Object(&left));
  EXPECT_TRUE(left.Messages()->IsEmpty());
}

// Every idle pass used to take the properties file's lock and read its
// index to look at the mailbox: several times a second from every program
// of the office.
TEST_F(PropsDocTodosTest, IdlePassesReadTheMailboxOnceThenLearnOfNewMailFromTheHistory) {
  plat::UseManualClock(true);
  auto ann = Props("Ann", 1, true);
  auto bob = Props("Bob", 2);
  bob->DoIdle();  // the first look reads the mailbox
  {
    CRecordFile other;  // another program holds the file meanwhile
    FailRecordStatus(other.OpenFile((folder / "props").string(), true));
    FailRecordStatus(other.HoldFile(recfile::LockKind::exclusive));
    for (int pass = 0; pass < 5; ++pass) EXPECT_EQ(propstest::FailCode([&] { bob->DoIdle(); }), 0) << pass;
    (void)other.ReleaseFile();
  }
  TestTodo call("Call the printer");
  ann->SendTodo2SNum(&call, CString("Bob"), 2, false);
  bob->DoIdle();
  EXPECT_TRUE(delivered.todos.empty()) << "not looked for before 1,200 ticks have passed";
  plat::AdvanceTicks(1200);
  bob->DoIdle();
  ASSERT_EQ(delivered.todos.size(), 1u) << "the history told of it";
  bob->DoIdle();
  EXPECT_EQ(delivered.todos.size(), 1u);
}

}  // namespace props_doc_todos_test
