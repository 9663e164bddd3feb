// The to-do file's dialogs driven as the user drives them: the access
// dialog of the owner and of another user, and the banner dialog filled,
// confirmed and cancelled, with a picture of it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "framework/views/CControl.h"
#include "framework/windows/CWindow.h"
#include "platform/dialogs/ColourPicker.h"
#include "store/objects/CDBResObject.h"
#include "store/objects/CObjectList.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "tests/ui/dialogs/StandardDialogsFixture.h"
#include "todo/TodoDialogs.h"
#include "todo/records/CBanner.h"
#include "todo/records/CTodoDoc.h"
#include "todo/records/TodoRecords.h"
#include "ui/controls/CColourSample.h"
#include "ui/controls/CDateMgr.h"
#include "ui/dialogs/CIntegerText.h"
#include "ui/dialogs/DialogFields.h"
#include "util/dates/DateTime.h"

namespace uitest {
namespace todo_dialogs_test {

// Runs the to-do dialogs with posted clicks and keystrokes, then checks what they showed and what
// they left in the document. Each test queues its steps in `user.steps` before the call that opens
// the dialog. The steps store what they see in captured locals, which are checked once that call
// has returned and the queue is empty. The fixture installs its own CTodoDialogs as the to-do
// service, so ShowAccessStates, AddBanner and ShowInfo end up in these dialogs. The service, the
// local user number and the colour picker's script outlive a test, so TearDown puts them back.
constexpr unsigned long kMe = 3;
constexpr unsigned long kBo = 9;

class TodoDialogsTest : public StandardDialogsTest {
 protected:
  void SetUp() override {
    StandardDialogsTest::SetUp();
    ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/todo.json"), plat::noErr);
    RegisterTodoRecords();
    localBefore = CMultiUserDoc::LocalUserNumber();
    CMultiUserDoc::SetLocalUserNumber(kMe);
    previous = TodoService();
    SetTodoService(&dialogs);
    plat::ClearColourPickerScript();
  }
  void TearDown() override {
    plat::ClearColourPickerScript();
    // The service points into this fixture, so the former one goes back before `dialogs` is
    // destroyed with it.
    SetTodoService(previous);
    CMultiUserDoc::SetLocalUserNumber(localBefore);
    StandardDialogsTest::TearDown();
  }

  // A missing item ends only this helper, since ASSERT returns from the function it stands in. The
  // failure is recorded, no click is posted, and the calling step runs on.
  static void ClickItem(CWindow* w, short item) {
    auto* pane = dynamic_cast<CPane*>(w->FindViewByID(item));
    ASSERT_NE(pane, nullptr) << "item " << item;
    ClickAt(PaneCentreOnScreen(pane));
  }
  static LongRect Frame(CPane* pane) {
    LongRect frame;
    pane->GetFrame(&frame);
    return frame;
  }
  static CControl* Control(CWindow* w, short item) { return dynamic_cast<CControl*>(w->FindViewByID(item)); }
  // False means hidden or absent alike: an item that is not in the window counts as not visible.
  static bool Visible(CWindow* w, short item) {
    auto* pane = dynamic_cast<CPane*>(w->FindViewByID(item));
    return pane && pane->IsVisible();
  }
  // What the access dialog shows: the message, then each box as on or
  // off and whether it can be changed.
  struct AccessSeen {
    std::string message;
    std::string boxes;
    bool cancel = false;
  };
  // Reads the dialog without touching it, so a step can call it before and after a click and
  // compare. The letters stand in the order details, add or change, delete; a box that cannot be
  // found gives "?" and leaves the places of the others as they are.
  static AccessSeen SeeAccess(CWindow* w) {
    AccessSeen seen;
    seen.message = Text(w, CTodoAccessDialog::kMessageItem);
    for (short item : {CTodoAccessDialog::kDetailsItem, CTodoAccessDialog::kAddChangeItem,
                       CTodoAccessDialog::kDeleteItem}) {
      CControl* box = Control(w, item);
      if (!box) {
        seen.boxes += "?";
        continue;
      }
      // X is on and O is off; a capital means the box can be changed. "oox" is therefore three
      // disabled boxes with only delete granted.
      seen.boxes += box->GetValue() ? (box->IsActive() ? "X" : "x") : (box->IsActive() ? "O" : "o");
    }
    seen.cancel = Visible(w, 2);
    return seen;
  }

  CTodoDialogs dialogs;
  CTodoService* previous = nullptr;
  unsigned long localBefore = 0;
};

TEST_F(TodoDialogsTest, AnotherUserOnlySeesWhatTheOwnerGrantedAndCannotChangeIt) {
  CTodoDoc theirs;
  theirs.Fields().owner = kBo;
  theirs.Fields().ownerName = "Bo";
  theirs.Fields().remoteViewBits = kTodoDelete;
  AccessSeen seen, afterClicks;
  // One click goes to an unchecked box and the next to a checked one, so a change in either
  // direction would show in the second reading.
  user.steps.push_back([&](CWindow* w) {
    seen = SeeAccess(w);
    ClickItem(w, CTodoAccessDialog::kDetailsItem);
  });
  user.steps.push_back([&](CWindow* w) { ClickItem(w, CTodoAccessDialog::kDeleteItem); });
  user.steps.push_back([&](CWindow* w) {
    afterClicks = SeeAccess(w);
    ClickItem(w, 1);
  });
  // Button 1 closes this dialog too, so the answer is true although nothing is written to the
  // document.
  EXPECT_TRUE(theirs.ShowAccessStates());
  EXPECT_TRUE(user.steps.empty());
  EXPECT_EQ(seen.message, "Bo lets other users do what is checked with these to-dos.");
  EXPECT_EQ(seen.boxes, "oox") << "disabled, showing the owner's grant";
  EXPECT_FALSE(seen.cancel) << "nothing to cancel";
  EXPECT_EQ(afterClicks.boxes, "oox") << "disabled boxes do not change";
  EXPECT_EQ(theirs.GetRemoteViewBits(), kTodoDelete);
  EXPECT_FALSE(theirs.GetChanged());
}

TEST_F(TodoDialogsTest, TheOwnerChangesWhatOthersMayDoOrCancels) {
  struct Case {
    const char* what;
    short button;
    unsigned long after;
  };
  // Both cases make the same clicks, details off and add or change on, so the boxes go from "XOO"
  // to "OXO" each time. The button alone decides whether the document takes the new bits or keeps
  // the old ones.
  const Case cases[] = {{"confirmed", 1, kTodoAddChange}, {"cancelled", 2, kTodoSeeDetails}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CTodoDoc own;
    own.SetOwnFile(true);
    own.Fields().remoteViewBits = kTodoSeeDetails;
    AccessSeen seen, changed;
    // One click a step: each waits for the one before to be handled.
    user.steps.push_back([&](CWindow* w) {
      seen = SeeAccess(w);
      ClickItem(w, CTodoAccessDialog::kDetailsItem);
    });
    user.steps.push_back([&](CWindow* w) { ClickItem(w, CTodoAccessDialog::kAddChangeItem); });
    user.steps.push_back([&](CWindow* w) {
      changed = SeeAccess(w);
      ClickItem(w, c.button);
    });
    EXPECT_EQ(own.ShowAccessStates(), c.button == 1);
    EXPECT_TRUE(user.steps.empty());
    EXPECT_EQ(seen.message, "Other users may do what is checked with your to-dos.");
    EXPECT_EQ(seen.boxes, "XOO");
    EXPECT_TRUE(seen.cancel);
    EXPECT_EQ(changed.boxes, "OXO");
    EXPECT_EQ(own.GetRemoteViewBits(), c.after);
  }
}

TEST_F(TodoDialogsTest, ANewBannerIsNamedGivenDaysAndAColourByTheUser) {
  CTodoDoc doc;
  doc.SetOwnFile(true);
  const LongDateTime today = StartOfToday();
  const RGBColor teal{0, 30000, 30000};
  // Queued before the dialog opens, as the later click on the sample brings up the picker, which
  // takes its answer from this script.
  plat::PushColourPickerAnswer(teal);
  std::string title, days, name;
  LongDateTime shownStart = 0;
  RGBColor shownColour{};
  Rect labelOnScreen{}, sampleOnScreen{};
  user.steps.push_back([&](CWindow* w) {
    Str255 t;
    w->GetTitle(t);
    // A Pascal string: the first byte is the length and the characters follow it.
    title.assign(reinterpret_cast<const char*>(t + 1), t[0]);
    days = Text(w, CBannerInfo::kDaysItem);
    auto* date = dynamic_cast<CDateMgr*>(w->FindViewByID(CBannerInfo::kDateItem));
    if (date) shownStart = date->GetLongValue();
    auto* label = dynamic_cast<CPane*>(w->FindViewByID(CBannerInfo::kColourLabelItem));
    ASSERT_NE(label, nullptr);
    labelOnScreen = OnScreen(label, Frame(label));
    // The sample is the one colour sample beside the label.
    CColourSample* sample = nullptr;
    label->GetEnclosure()->GetSubviews()->DoForEach([&](CView* v) {
      if (auto* s = dynamic_cast<CColourSample*>(v)) sample = s;
    });
    ASSERT_NE(sample, nullptr);
    sample->GetColour(&shownColour);
    sampleOnScreen = OnScreen(sample, Frame(sample));
    // Typed before anything is clicked, so it also shows that the name field has the caret when
    // the dialog opens.
    PostText("Trade fair");
    ClickItem(w, CBannerInfo::kDaysItem);
  });
  user.steps.push_back([&](CWindow*) {
    // Wherever the click left the caret, the field is emptied.
    for (int i = 0; i < 3; ++i) {
      PostKey(0x08, 0x33);  // backspace
      PostKey(0x7F, 0x75);  // forward delete
    }
    PostText("3");
  });
  // The sample has no item number to click by, so the place noted in the first step is used.
  user.steps.push_back([&](CWindow*) { ClickAt(Centre(sampleOnScreen)); });
  user.SavePNG("banner.png");
  user.steps.push_back([&](CWindow* w) {
    name = Text(w, CBannerInfo::kNameItem);
    ClickItem(w, 1);
  });
  // The dialog runs inside this call, and the banner comes back with the user's entries already in
  // it.
  CBanner* banner = doc.AddBanner();
  ASSERT_NE(banner, nullptr);
  EXPECT_TRUE(user.steps.empty());
  EXPECT_EQ(title, "Banner");
  EXPECT_EQ(days, "1") << "a new banner lasts one day";
  EXPECT_EQ(shownStart, today);
  EXPECT_EQ(shownColour.red, kNewBannerColour.red);
  EXPECT_GT(sampleOnScreen.left, labelOnScreen.right) << "to the right of the label";
  EXPECT_LT(sampleOnScreen.top, labelOnScreen.bottom) << "beside it";
  EXPECT_GT(sampleOnScreen.bottom, labelOnScreen.top);
  EXPECT_EQ(name, "Trade fair");
  EXPECT_STREQ(banner->GetName(), "Trade fair");
  EXPECT_EQ(banner->GetDuration(), 3 * kSecondsPerDay);
  EXPECT_EQ(banner->GetStartDate(), today);
  EXPECT_EQ(banner->GetEndDate(), today + 2 * kSecondsPerDay) << "three days end on the third";
  RGBColor colour{};
  banner->GetColour(&colour);
  EXPECT_EQ(colour.green, teal.green);
  EXPECT_TRUE(banner->GetResState(kResStateChanged));
  EXPECT_EQ(doc.GetBannerList()->NthItem(1), banner);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(::testing::TempDir()) / "banner.png"));
}

TEST_F(TodoDialogsTest, CancellingTheBannerDialogChangesNothingNotEvenTheOrder) {
  CTodoDoc doc;
  auto* first = new CBanner(&doc);
  first->SetName("First");
  doc.AppendBanner(first);
  auto* second = new CBanner(&doc);
  second->SetName("Second");
  doc.AppendBanner(second);
  // Ten days later than the first banner, so the second one stays at position 2 when the list is
  // sorted by start.
  second->SetStartDate(first->GetStartDate() + 10 * kSecondsPerDay);
  // Cleared after the set-up, which may have marked the banner, so that a mark found at the end
  // can only come from the dialog.
  second->SetResState(kResStateChanged, false);
  user.steps.push_back([&](CWindow* w) {
    PostText(" changed");
    ClickItem(w, CBannerInfo::kDaysItem);
  });
  // The click before put the caret in the days field. Had the entry been taken, the duration would
  // no longer be one day.
  user.steps.push_back([&](CWindow*) { PostText("9"); });
  user.steps.push_back([&](CWindow*) { PostEscape(); });
  EXPECT_FALSE(second->ShowInfo());
  EXPECT_TRUE(user.steps.empty());
  EXPECT_STREQ(second->GetName(), "Second");
  EXPECT_EQ(second->GetDuration(), kSecondsPerDay);
  EXPECT_EQ(doc.GetBannerList()->NthItem(2), second);
  EXPECT_FALSE(second->GetResState(kResStateChanged));
}

}  // namespace todo_dialogs_test
}  // namespace uitest
