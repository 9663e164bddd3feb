// Two programs on one price list, each with the same product's window: the
// second save meets the other's change and keeps the user's edits until
// the user says how to go on; a product the other program deletes lives on
// in the open window and is stored again only when the user asks.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/events/Events.h"
#include "tests/documents/PeerLines.h"
#include "tests/products/window/PriceInfoDocFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "ui/dialogs/CDialog.h"

namespace priceinfotest {
namespace {

// The other program's price list: its own descriptor, no window.
class OtherPriceList : public CPriceList {
 public:
  OtherPriceList() {
    SetBuildsWindow(false);
    SetHidden(true);
  }
  bool BorrowFileRef() override { return false; }
};

class PriceInfoTwoProgramsTest : public PriceInfoDocTest {
 protected:
  void SetUp() override {
    PriceInfoDocTest::SetUp();
    CMultiUserDoc::SetLockWaitTicks(20'000'000);
  }
  // The other program: renames or deletes A1 and saves.
  std::string Serve(const std::string& line) {
    OtherPriceList other;
    other.SetAlerts(false);
    plat::FSSpec spec{};
    plat::PathToFSSpec(folder / "Prices", &spec);
    other.OpenFSFile(&spec);
    CPriceObject* product = other.FindByCode("A1");
    if (!product) return "no product";
    if (line.rfind("rename ", 0) == 0) {
      std::unique_ptr<CPriceObject> edited(new CPriceObject(*product));
      edited->SetName(line.substr(7).c_str());
      return other.EditSaveObject(product, edited.get(), false) == kSaveOK ? "ok" : "not saved";
    }
    if (line == "delete") {
      other.DeleteProduct(product);
      other.SetChanged(true);
      return other.DoSave() ? "ok" : "not saved";
    }
    return "what";
  }
  // The list hears the other program's changes, within a generous bound.
  template <class Done>
  bool FollowUntil(Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    for (;;) {
      list->CheckSharedObjects();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // The user's answer to the next dialog: a press of the button sending
  // `command`; the dialog's text is kept.
  void Answer(long command) {
    user.steps.push_back([this, command](CWindow* w) {
      auto* dialog = dynamic_cast<CDialog*>(w);
      ASSERT_NE(dialog, nullptr) << "a question was asked";
      user.seen.push_back(dialog ? "asked" : "none");
      CView* button = dialog->FindButton(command);
      ASSERT_NE(button, nullptr) << command;
      const plat::Point at = uitest::PaneCentreOnScreen(static_cast<CPane*>(button));
      plat::ScriptMouse({{at, true}, {at, false}});
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = at});
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = at});
    });
  }
};

TEST_F(PriceInfoTwoProgramsTest, TheSecondSaveMeetsTheOtherProgramsChangeAndLosesNothing) {
  peerlines::Peer other([this](const std::string& line) { return Serve(line); });
  CPriceInfoDoc* doc = Open(apple);
  ASSERT_NE(doc, nullptr);
  TypeInto(Field(doc, kPriceInfoNameField), " Red");
  ASSERT_EQ(other.Ask("rename Apple Blue"), "ok");

  // Cancel: the other's name stays in the file; the window stays open and changed, with the edits.
  Answer(cmdCancel);
  doc->SetChanged(true);
  bool saved = true;
  RunWith([&] { saved = doc->DoSave(); });
  EXPECT_FALSE(saved);
  EXPECT_EQ(user.seen.size(), 1u) << "the user was asked";
  EXPECT_EQ(std::string(Stored(list->FindByCode("A1"))->GetName()), "Apple Blue");
  EXPECT_TRUE(doc->GetChanged());
  EXPECT_EQ(FieldText(doc, kPriceInfoNameField), "Apple Red");
  EXPECT_EQ(list->FindByCode("A1")->GetInfoDoc(), doc);

  // Saving this version after all writes it.
  Answer(cmdChoose2Other);
  RunWith([&] { saved = doc->DoSave(); });
  EXPECT_TRUE(saved);
  EXPECT_EQ(std::string(Stored(list->FindByCode("A1"))->GetName()), "Apple Red");
  EXPECT_EQ(list->GetProdList()->GetNumItems(), 1);
  EXPECT_EQ(Logged(), std::vector<std::string>{"10 0/1 A1: Apple Red"});
}

TEST_F(PriceInfoTwoProgramsTest, AProductDeletedElsewhereLivesOnInItsWindowAndIsStoredAgainOnlyWhenAsked) {
  peerlines::Peer other([this](const std::string& line) { return Serve(line); });
  for (bool storeAgain : {false, true}) {
    SCOPED_TRACE(storeAgain ? "stored again" : "let go");
    if (!list->FindByCode("A1")) apple = Add("A1", "Apple", 10.0);
    CPriceInfoDoc* doc = Open(list->FindByCode("A1"));
    ASSERT_NE(doc, nullptr);
    TypeInto(Field(doc, kPriceInfoNameField), " Kept");
    ASSERT_EQ(other.Ask("delete"), "ok");
    ASSERT_TRUE(FollowUntil([&] { return list->FindByCode("A1") == nullptr; })) << "the deletion arrived";
    CPriceObject* orphan = doc->GetMasterObject();
    ASSERT_NE(list->GetOrphans(), nullptr);
    EXPECT_TRUE(list->GetOrphans()->Contains(orphan)) << "kept as an orphan";
    EXPECT_EQ(orphan->GetResID(), 1);
    EXPECT_TRUE(doc->GetChanged());

    Answer(storeAgain ? cmdOK : cmdCancel);
    bool saved = !storeAgain;
    RunWith([&] { saved = doc->DoSave(); });
    EXPECT_EQ(saved, storeAgain);
    if (storeAgain) {
      CPriceObject* back = list->FindByCode("A1");
      ASSERT_NE(back, nullptr) << "listed again";
      EXPECT_GT(back->GetResID(), 1);
      EXPECT_EQ(std::string(Stored(back)->GetName()), "Apple Kept");
      EXPECT_EQ(list->GetOrphans(), nullptr);
      EXPECT_EQ(other.Ask("delete"), "ok") << "the other program finds it again";
      ASSERT_TRUE(FollowUntil([&] { return list->FindByCode("A1") == nullptr; }));
    } else {
      EXPECT_EQ(list->FindByCode("A1"), nullptr);
    }
    // Closing lets an orphan the list no longer holds go with the window.
    CPriceObject* master = doc->GetMasterObject();
    doc->SetChanged(false);
    ASSERT_TRUE(doc->Close(false));
    EXPECT_TRUE(!list->GetOrphans() || !list->GetOrphans()->Contains(master));
    // The file stays whole: it opens with no product left.
    OtherPriceList reread;
    plat::FSSpec spec{};
    plat::PathToFSSpec(folder / "Prices", &spec);
    reread.OpenFSFile(&spec);
    EXPECT_EQ(reread.GetProdList()->NumLiveObjects(), 0);
  }
}

}  // namespace
}  // namespace priceinfotest
