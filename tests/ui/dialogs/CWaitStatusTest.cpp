// The waiter of long operations on the manual clock: when its dialog shows,
// how it cancels, and how a progress bar and its counts follow the stages.

#include "ui/dialogs/CWaitStatus.h"

#include <cstring>
#include <string>

#include "framework/core/CException.h"
#include "platform/cursors/Cursors.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/controls/UserPreferences.h"
#include "ui/dialogs/CDLOGExtra.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/dialogs/CTextPane.h"
#include "ui/dialogs/CProgressDir.h"
#include "ui/dialogs/CProgressStatus.h"
#include "ui/dialogs/CWaitDir.h"

namespace uitest {
namespace c_wait_status_test {

// Stands in for the user's preferences. The one thing it remembers is the place of the wait
// dialog, so what one waiter stores the next reads back within the same test.
class TestPreferences : public UserPreferences {
 public:
  CCollaborator* GetPrefsProvider() override { return nullptr; }
  Point GetWaitDialogPosition() override { return waitPlace; }
  void SetWaitDialogPosition(Point where) override { waitPlace = where; }
  CChore* GetSyncProgressChore() override { return nullptr; }
  Point waitPlace{};
};

class CWaitStatusTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/waiting.json"), plat::noErr);
    // The global borrows a member of the fixture, so TearDown must clear it before the fixture
    // object is destroyed.
    gUserPreferences = &prefs;
  }
  void TearDown() override {
    // The waiter goes first: its deletion stores the dialog's place through gUserPreferences, and
    // its window needs the application that DialogTest::TearDown takes down. With no waiter left,
    // deleting null does nothing.
    delete gWaiter;
    gWaiter = nullptr;
    gUserPreferences = nullptr;
    plat::FlushEvents();
    DialogTest::TearDown();
  }
  // Builds a waiter of either class and makes it the current one. An earlier waiter is not deleted
  // here, only replaced in gWaiter, so a test that starts several deletes each before the next.
  template <class T>
  T* Start(short flags, bool showCounts = false) {
    auto* w = new T(short(1), flags, showCounts, short(0));
    gWaiter = w;
    return w;
  }
  static plat::Event CommandPeriod() {
    return {.eventClass = plat::kEventClassKeyboard, .kind = plat::kEventRawKeyDown, .modifiers = plat::cmdKey,
            .character = '.', .keyCode = 47};
  }
  // The failure code a call raised; 0 when it raised none.
  template <class F>
  static short CodeOf(F&& f) {
    // Only a CException becomes a code. Any other exception passes through and fails the test.
    try {
      f();
    } catch (const CException& e) {
      return e.Code();
    }
    return 0;
  }
  // Copies the characters into a std::string, so the expectations compare text and not pointers.
  static std::string Text(CTextPane* pane) { return static_cast<const char*>(pane->GetString()); }

  TestPreferences prefs;
};

TEST_F(CWaitStatusTest, TheDialogShowsAfter120TicksWithTheMessageAndTitle) {
  CWaitStatus* waiter = Start<CWaitStatus>(0);
  // The limit is inclusive: at 119 ticks there is no dialog, at 120 there is. The DoWait at 119
  // does not start the count again, or one more tick would not be enough.
  plat::AdvanceTicks(119);
  waiter->DoWait();
  EXPECT_EQ(waiter->GetStatusDialog(), nullptr);
  plat::AdvanceTicks(1);
  waiter->DoWait();
  CWaitDir* dir = waiter->GetStatusDialog();
  ASSERT_NE(dir, nullptr);
  CDLOGExtra* w = dir->GetDLOGWindow();
  EXPECT_TRUE(w->IsVisible());
  EXPECT_TRUE(w->IsModal());
  Str255 title;
  w->GetTitle(title);
  // A Str255 keeps its length in byte 0 and its characters from byte 1 on, with no terminator to
  // rely on, so the length is passed along.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(title + 1), title[0]), "Working");
  // The three bytes are the UTF-8 form of the ellipsis, which the message field keeps and the
  // window title goes without.
  EXPECT_EQ(std::string(dir->GetMessageField()->GetTextCString()), "Working\xE2\x80\xA6");
  // The button is part of the dialog even when cancelling is not allowed; it is hidden, not left
  // out.
  EXPECT_FALSE(w->GetTemplPanorama()->FindViewByID(2)->IsVisible()) << "no Cancel without flag 1";
  EXPECT_EQ(w->GetSizeRect().top, 10);
  EXPECT_EQ(plat::GetCursorID(), plat::kWatchCursor);
}

// Each step of a wait shows the watch again when another cursor took its
// place between steps, and keeps its picture while it stays.
TEST_F(CWaitStatusTest, EveryStepShowsTheWatchAgainAfterAnotherCursor) {
  CWaitStatus* waiter = Start<CWaitStatus>(0);
  waiter->DoWait();
  ASSERT_EQ(plat::GetCursorID(), plat::kWatchCursor);
  // A copy of the cursor, because an equal ID alone would not show that the picture stayed the
  // same.
  const plat::Cursor watch = plat::GetCurrentCursor();
  plat::SetCursorID(plat::kArrowCursor);
  waiter->DoWait();
  EXPECT_EQ(plat::GetCursorID(), plat::kWatchCursor);
  waiter->DoWait();
  EXPECT_EQ(plat::GetCursorID(), plat::kWatchCursor);
  const plat::Cursor shown = plat::GetCurrentCursor();
  EXPECT_EQ(std::memcmp(watch.data, shown.data, sizeof watch.data), 0) << "the watch's picture";
}

TEST_F(CWaitStatusTest, CommandPeriodCancelsAsTheFlagsAllow) {
  struct Case {
    short flags;
    bool queuedCancels, deliveredCancels;
  };
  // Bit 1 shows the Cancel button and lets both routes cancel. Bit 2 alone covers only the key
  // that DoWait finds in the queue: with flags 2 the queued key gives 18, while the same key
  // handed to the dialog gives 0.
  const Case cases[] = {{0, false, false}, {1, true, true}, {2, true, false}, {3, true, true}};
  for (const Case& c : cases) {
    // Queued before DoWait, once the dialog shows.
    CWaitStatus* waiter = Start<CWaitStatus>(c.flags);
    plat::AdvanceTicks(120);
    waiter->DoWait();
    ASSERT_NE(waiter->GetStatusDialog(), nullptr) << c.flags;
    EXPECT_EQ(waiter->GetStatusDialog()->GetDLOGWindow()->GetTemplPanorama()->FindViewByID(2)->IsVisible(),
              (c.flags & 1) != 0)
        << c.flags;
    plat::PostEvent(CommandPeriod());
    EXPECT_EQ(CodeOf([&] { waiter->DoWait(); }), c.queuedCancels ? 18 : 0) << c.flags;
    // By the time the caller catches the code the dialog is already gone; where nothing was
    // cancelled it must still be there.
    EXPECT_EQ(waiter->GetStatusDialog() == nullptr, c.queuedCancels) << "the dialog goes first";
    // Clears whatever the wait left queued, so that the second half of the case sees only the key
    // it delivers itself.
    plat::FlushEvents();
    delete waiter;
    EXPECT_EQ(gWaiter, nullptr);

    // Delivered to the dialog itself.
    waiter = Start<CWaitStatus>(c.flags);
    plat::AdvanceTicks(120);
    waiter->DoWait();
    const plat::Event key = CommandPeriod();
    // The key goes straight to the dialog and bypasses the queue, so this tests the dialog's own
    // answer and not the waiter's search for the key.
    EXPECT_EQ(CodeOf([&] { waiter->GetStatusDialog()->DoKeyDown('.', 47, &key); }), c.deliveredCancels ? 18 : 0)
        << c.flags;
    // A cancel may already have removed the dialog, so the command is tried only on one that still
    // stands.
    if (waiter->GetStatusDialog()) {
      EXPECT_EQ(CodeOf([&] { waiter->GetStatusDialog()->DoCommand(cmdCancel); }), c.deliveredCancels ? 18 : 0)
          << "the Cancel button, flags " << c.flags;
    }
    delete waiter;
  }
}

TEST_F(CWaitStatusTest, StagesMoveTheBarAndWriteTheCounts) {
  auto* waiter = Start<CProgressStatus>(0, true);
  plat::AdvanceTicks(120);
  waiter->DoWait();
  auto* dir = dynamic_cast<CProgressDir*>(waiter->GetStatusDialog());
  ASSERT_NE(dir, nullptr);
  CProgressBarPane* bar = dir->GetBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(dir->GetMaxPos(), 192);

  waiter->SetStage(0, 3, 10);
  // 3/10 of 192 is 57.6, and the fraction is dropped.
  EXPECT_EQ(bar->GetBarPos(), 57);
  EXPECT_EQ(Text(dir->GetCountsField()), "3/10");
  // Counts are held back within 30 ticks of the last writing; without this step the field would
  // still read 3/10.
  plat::AdvanceTicks(31);
  waiter->SetStage(1, 2, 5);
  // Level 1 divides the tenth that follows stage 3 of level 0. Two fifths of 19.2 is 7.68, cut to
  // 7, and 57 + 7 = 64. Cutting only once at the end would give 65.
  EXPECT_EQ(bar->GetBarPos(), 64);
  // The outer stage is shown as the one under way, so 3 finished of 10 reads as 4:10, followed by
  // the inner count.
  EXPECT_EQ(Text(dir->GetCountsField()), "4:10  2/5");

  // The pixels: dark up to the position inside the frame, light blue after.
  LongRect frame;
  bar->GetFrame(&frame);
  Rect r;
  bar->FrameToWindR(&frame, &r);
  CDLOGExtra* w = dir->GetDLOGWindow();
  const int v = r.top + 6;
  // Columns count from the left edge of the frame. Columns 0 and 191 are its border, so position
  // 64 darkens 1 to 64 and leaves 65 to 190 light.
  EXPECT_EQ(Px(w, r.left, v), kBlack) << "the frame";
  EXPECT_EQ(Px(w, r.left + 1, v), 0x444444u);
  EXPECT_EQ(Px(w, r.left + 64, v), 0x444444u);
  EXPECT_EQ(Px(w, r.left + 65, v), 0xCCCCFFu);
  EXPECT_EQ(Px(w, r.left + 190, v), 0xCCCCFFu);
  EXPECT_EQ(Px(w, r.left + 191, v), kBlack);

  // A lower stage leaves the bar; a maximum of 0 is ignored; a deeper level only waits.
  waiter->SetStage(0, 1, 10);
  // 1 of 10 would mean position 19, so an unchanged 64 shows that the bar does not run backwards.
  EXPECT_EQ(bar->GetBarPos(), 64);
  waiter->SetStage(0, 9, 0);
  waiter->SetStage(2, 9, 10);
  EXPECT_EQ(bar->GetBarPos(), 64);
}

// A check over every customer of a large office counts past 16 bits: the
// bar and the counts follow the whole count, never a wrapped one.
TEST_F(CWaitStatusTest, StagesPast32767CountInFull) {
  struct Case {
    const char* what;
    long offset, offsetMax, stage, stageMax;
    short bar;
    const char* counts;
  };
  // The values are chosen so that 16 bits would spoil them: 50000 would wrap to -15536 and 65536
  // to 0. In the last case the offset puts the start at 96, half of 192, and half of the remaining
  // 96 adds 48, which makes 144.
  const Case cases[] = {
      {"half of 100,000", 0, 0, 50000, 100000, 96, "50000/100000"},
      {"the last of 40,000", 0, 0, 40000, 40000, 192, "40000/40000"},
      {"just past 16 bits", 0, 0, 32768, 65536, 96, "32768/65536"},
      {"a second half after an offset of 60,000", 60000, 120000, 50000, 100000, 144, "50000/100000"},
  };
  for (const Case& c : cases) {
    auto* waiter = Start<CProgressStatus>(0, true);
    plat::AdvanceTicks(120);
    waiter->DoWait();
    auto* dir = dynamic_cast<CProgressDir*>(waiter->GetStatusDialog());
    ASSERT_NE(dir, nullptr) << c.what;
    // A maximum of 0 marks a case without an offset. The offset is set before the stage, because
    // the bar position checked below is worked out from both.
    if (c.offsetMax != 0) waiter->SetOffset(c.offset, c.offsetMax);
    plat::AdvanceTicks(31);
    waiter->SetStage(0, c.stage, c.stageMax);
    EXPECT_EQ(dir->GetBar()->GetBarPos(), c.bar) << c.what;
    EXPECT_EQ(Text(dir->GetCountsField()), c.counts) << c.what;
    // Start would otherwise overwrite the pointer to this waiter on the next round, and its dialog
    // would stay open.
    delete gWaiter;
    gWaiter = nullptr;
  }
}

TEST_F(CWaitStatusTest, CountsAreWrittenAtMostEvery30TicksUnlessTheMaximumIsReached) {
  auto* waiter = Start<CProgressStatus>(0, true);
  plat::AdvanceTicks(120);
  waiter->DoWait();
  CTextPane* counts = waiter->GetStatusDialog()->GetCountsField();
  waiter->SetStage(0, 3, 10);
  // The clock stands 10 ticks after 3/10 was written here, and 20 at the next stage. Both are
  // within the limit, so only reaching the maximum explains the second writing.
  plat::AdvanceTicks(10);
  waiter->SetStage(0, 4, 10);
  EXPECT_EQ(Text(counts), "3/10") << "within 30 ticks";
  plat::AdvanceTicks(10);
  waiter->SetStage(0, 10, 10);
  EXPECT_EQ(Text(counts), "10/10") << "the maximum is written at once";
}

TEST_F(CWaitStatusTest, DeletingAWaiterClearsTheGlobalWhateverItHeld) {
  auto* first = new CWaitStatus("one", 0, false, 0);
  auto* second = new CWaitStatus("two", 0, false, 0);
  gWaiter = second;
  // The destructor clears gWaiter without asking whom it points to: here it holds the second
  // waiter while the first is deleted. TearDown then finds null, so the second must be deleted by
  // hand.
  delete first;
  EXPECT_EQ(gWaiter, nullptr);
  delete second;
}

TEST_F(CWaitStatusTest, TheDialogComesBackWhereItWasLeft) {
  CWaitStatus* waiter = Start<CWaitStatus>(0);
  plat::AdvanceTicks(120);
  waiter->DoWait();
  waiter->GetStatusDialog()->GetDLOGWindow()->Move(60, 200);
  delete waiter;
  // Move takes horizontal before vertical, while a Point lists vertical first, so Move(60, 200) is
  // stored as {200, 60}.
  EXPECT_EQ(prefs.waitPlace, (Point{200, 60}));

  waiter = Start<CWaitStatus>(0);
  plat::AdvanceTicks(120);
  waiter->DoWait();
  Rect bounds;
  waiter->GetStatusDialog()->GetDLOGWindow()->GetBounds(&bounds);
  EXPECT_EQ(bounds.left, 60);
  EXPECT_EQ(bounds.top, 200);
}

TEST_F(CWaitStatusTest, ANewMessageOfMoreLinesGrowsTheWindow) {
  CWaitStatus* waiter = Start<CWaitStatus>(0);
  plat::AdvanceTicks(120);
  waiter->DoWait();
  CDLOGExtra* w = waiter->GetStatusDialog()->GetDLOGWindow();
  Rect before;
  w->GetBounds(&before);
  // The message changes while the dialog is showing. The longer text wraps within the same width,
  // so only the height may grow.
  waiter->SetMessage("Reading the price lists of every supplier the office works with, one after the other, "
                     "and putting their products into the catalogue.");
  Rect after;
  w->GetBounds(&after);
  EXPECT_GT(after.bottom - after.top, before.bottom - before.top);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  // Room for a length byte and the 255 characters it can count at most.
  unsigned char kept[256];
  waiter->GetMessage(kept);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(kept + 1), kept[0]).substr(0, 12), "Reading the ");
}

TEST_F(CWaitStatusTest, ADialogThatCannotBeMadeIsTriedAgainLater) {
  // Without its template the dialog cannot be built. DoWait must then return normally, since a
  // missing dialog is no reason to stop the operation, and a later step succeeds once the template
  // is loaded again.
  plat::RemoveResource(FourCC("DLOG"), kWaitDialog);
  CWaitStatus* waiter = Start<CWaitStatus>(0);
  plat::AdvanceTicks(120);
  EXPECT_EQ(CodeOf([&] { waiter->DoWait(); }), 0) << "the failure is swallowed";
  EXPECT_EQ(waiter->GetStatusDialog(), nullptr);
  ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/waiting.json"), plat::noErr);
  plat::AdvanceTicks(1);
  waiter->DoWait();
  EXPECT_NE(waiter->GetStatusDialog(), nullptr);
}

TEST_F(CWaitStatusTest, AClickOnCancelEndsTheWaitWithoutTheButtonOutlivingItsDialog) {
  CWaitStatus* waiter = Start<CWaitStatus>(1);
  plat::AdvanceTicks(120);
  waiter->DoWait();
  CDLOGExtra* w = waiter->GetStatusDialog()->GetDLOGWindow();
  CView* cancel = w->GetTemplPanorama()->FindViewByID(2);
  ASSERT_NE(cancel, nullptr);
  LongRect frame;
  static_cast<CPane*>(cancel)->GetFrame(&frame);
  Rect r;
  static_cast<CPane*>(cancel)->FrameToWindR(&frame, &r);
  const Rect c = Bounds(w);
  // The button's rectangle is relative to the window and the click is in screen coordinates, so
  // the corner of the window's content is added.
  const Point middle{short(c.top + (r.top + r.bottom) / 2), short(c.left + (r.left + r.right) / 2)};
  // The click waits in the queue until the waiter next lets events through.
  plat::ScriptMouse({{middle, true}, {middle, false}});
  // The event carries only the press; the release comes from the scripted mouse states.
  plat::PostEvent(MouseDown(middle));
  // One tick past the 60 that must go by before a cancellable waiter handles events again.
  plat::AdvanceTicks(61);
  // The click is handled inside DoWait, so the code raised by the button comes out of this call.
  EXPECT_EQ(CodeOf([&] { waiter->DoWait(); }), 18);
  EXPECT_EQ(waiter->GetStatusDialog(), nullptr);
  delete waiter;
}

TEST_F(CWaitStatusTest, ACancellableWaiterLetsWaitingEventsThroughEverySixtyTicks) {
  CWaitStatus* waiter = Start<CWaitStatus>(1);
  plat::AdvanceTicks(120);
  waiter->DoWait();  // the dialog shows and the events of that moment are handled
  PostKey('x');
  // At exactly 60 ticks the key stays queued, and this early DoWait does not restart the interval:
  // a single further tick lets the key through.
  plat::AdvanceTicks(60);
  waiter->DoWait();
  EXPECT_EQ(plat::PendingEventCount(), 1u) << "not before more than 60 ticks";
  plat::AdvanceTicks(1);
  waiter->DoWait();
  EXPECT_EQ(plat::PendingEventCount(), 0u);
  delete waiter;

  auto* quiet = new CWaitStatus("quiet", 0, false, 0);
  plat::AdvanceTicks(200);
  quiet->DoWait();
  // Showing the window leaves events of its own that nobody handles here, so the key is counted on
  // top of them.
  const std::size_t waiting = plat::PendingEventCount();  // the new window's own
  PostKey('x');
  plat::AdvanceTicks(100);
  quiet->DoWait();
  EXPECT_EQ(plat::PendingEventCount(), waiting + 1) << "flags 0 never turn the loop";
  delete quiet;
}

}  // namespace c_wait_status_test
}  // namespace uitest
