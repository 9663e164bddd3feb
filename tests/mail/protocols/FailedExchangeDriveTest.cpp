// A mail exchange failing on a worker thread, as the user meets it: the
// error waits for the main loop, shows in the standard confirmation, and
// its second buttons lead to the details and to the log of the exchange.
// Also the default thread-error queue on its own.

#include <atomic>
#include <filesystem>
#include <thread>

#include "ScriptedSmtpPeer.h"
#include "documents/base/CTextEditor.h"
#include "mail/protocols/CSMTPSender.h"
#include "mail/protocols/TextCodecs.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "tests/ui/dialogs/StandardDialogsFixture.h"
#include "ui/dialogs/CDialog.h"
#include "ui/text/SpecialFields.h"

namespace mailtest {
namespace {

// Raises errors on worker threads that are joined before the main loop turns, so anything shown
// afterwards has to come from that loop. The fixture turns the loop under a time limit, clicks at
// screen positions, and offers a step that waits for a dialog. The first two tests follow bare
// errors from queue to deletion. The last one queues its dialog steps first and only then runs the
// loop, because the loop is what brings the dialogs up.
class FailedExchangeDriveTest : public uitest::StandardDialogsTest {
 protected:
  void SetUp() override {
    StandardDialogsTest::SetUp();
    ASSERT_EQ(plat::LoadResourceFolder(std::filesystem::path(VQ_SOURCE_DIR) / "resources"), plat::noErr);
    // The default queue: the one the program runs with until the mail
    // store installs its own.
    SetThreadErrorQueue(nullptr);
  }
  // The user clicks a dialog's button as the mouse would.
  static void ClickItem(CWindow* w, short item) {
    // A null window and a missing pane both end as a null pointer, so one check covers them. The
    // ASSERT leaves only this helper; the calling step carries on.
    auto* pane = w ? dynamic_cast<CPane*>(w->FindViewByID(item)) : nullptr;
    ASSERT_NE(pane, nullptr) << item;
    uitest::ClickAt(uitest::PaneCentreOnScreen(pane));
  }
  // Runs the program's loop until `done` holds (generously bounded).
  template <typename Done>
  bool RunUntil(Done done) {
    const auto end = std::chrono::steady_clock::now() + 30s;
    // The condition is tested before the deadline, so one that already holds succeeds without a
    // turn of the loop.
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      app->Process1Event();
      app->Idle(nullptr);
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
  static std::string List(short list, short index) { return plat::IndString(list, index); }
  // A step that holds the next ones back until the error's dialog is up.
  uitest::DialogUser::Step awaitDialog = [this](CWindow* w) {
    // Puts itself back at the head, so the steps behind it keep their order. A null window fails
    // the cast too and is waited out in the same way.
    if (!dynamic_cast<CDialog*>(w)) user.steps.push_front(awaitDialog);
  };
};

// An error that counts where it is shown and when it goes.
class CountedError : public CEMailThreadError {
 public:
  CountedError(std::atomic<int>* shown, std::atomic<int>* deleted, ThreadId* shownOn)
      : CEMailThreadError(GetCurrentThreadId(), reinterpret_cast<ConstStringPtr>("\x04oops"), Unattached{}),
        shown(shown),
        deleted(deleted),
        shownOn(shownOn) {
    // Attaching comes last, when the three pointers are set and the object is a whole
    // CountedError. From here on the queue may show or delete it, so nothing after this call could
    // rely on its members.
    Attach();
  }
  ~CountedError() override { ++*deleted; }
  void DoDisplayMessage() override {
    *shownOn = GetCurrentThreadId();
    // The count rises after the plain thread id is stored, so whoever sees the new count also sees
    // the id.
    ++*shown;
  }

 private:
  std::atomic<int>* shown;
  std::atomic<int>* deleted;
  ThreadId* shownOn;
};

TEST_F(FailedExchangeDriveTest, TheDefaultQueueShowsAWorkersErrorsOnceEachOnTheMainThreadThenDeletesThem) {
  std::atomic<int> shown{0}, deleted{0};
  ThreadId shownOn{};
  std::thread worker([&] {
    // No pointer is kept: the queue owns the error once it is attached, and the deletion count is
    // the test's only sight of its end.
    new CountedError(&shown, &deleted, &shownOn);
    new CountedError(&shown, &deleted, &shownOn);
  });
  // Joining first means the zeros below cannot come from a worker that has not run yet.
  worker.join();
  EXPECT_EQ(shown, 0) << "nothing is shown from the worker itself";
  EXPECT_EQ(deleted, 0);
  // Waits for the deletions, which follow the showing, so the count of shown errors is final when
  // it is read.
  ASSERT_TRUE(RunUntil([&] { return deleted == 2; }));
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(shownOn, GetCurrentThreadId());
  for (int turn = 0; turn < 5; ++turn) app->Process1Event();
  EXPECT_EQ(shown, 2) << "each error is shown once";
}

TEST_F(FailedExchangeDriveTest, WithoutAnApplicationAQueuedErrorIsDeletedUnshown) {
  CApplication* held = gApplication;
  gApplication = nullptr;
  std::atomic<int> shown{0}, deleted{0};
  ThreadId shownOn{};
  std::thread([&] { new CountedError(&shown, &deleted, &shownOn); }).join();
  // The join above has already ended the worker, so no other thread reads the pointer while it
  // changes. The loop is not turned here: the deletion has to happen during attachment.
  gApplication = held;
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(shown, 0);
}

TEST_F(FailedExchangeDriveTest, ARefusedLoginShowsItsErrorThenTheDetailsThenTheLogWithThePasswordHidden) {
  const std::string password = "Wr0ng pass";
  const std::string encoded(Base64EncodeString(password.c_str()));
  ScriptedSmtpPeer peer("220 mail.test ready\r\n", [encoded](const std::string& line) -> std::string {
    if (line.rfind("EHLO", 0) == 0) return "250-mail.test\r\n250 AUTH LOGIN\r\n";
    if (line == "AUTH LOGIN") return "334 VXNlcm5hbWU6\r\n";
    if (line == "dXNlcg==") return "334 UGFzc3dvcmQ6\r\n";
    // Only the exact encoded password earns the refusal. Sent in another form it would fall
    // through to "250 ok", and the expected reply would be missing from the message and the log.
    if (line == encoded) return "535 5.7.8 authentication failed\r\n";
    if (line.rfind("QUIT", 0) == 0) return "221 bye\r\n";
    return "250 ok\r\n";
  });
  // Starts at -1, which is neither FailureOf's 0 for success nor the expected 1.
  std::atomic<short> failure{-1};
  std::thread worker([&] {
    // The sender is gone when the worker ends, before any dialog is up, so the details and the log
    // cannot be read from it later.
    CSMTPSender sender(("127.0.0.1:" + std::to_string(peer.Port())).c_str());
    sender.SetSecurity(ProtSecurity::kPlainAllowed);
    sender.SetFromDomain("office.test");
    sender.SetFromAddress("sales@office.test");
    sender.AddRecipient("buyer@shop.test");
    sender.SetAuthentication("user", password.c_str());
    sender.SetData("Subject: hi\r\n\r\nbody\r\n");
    failure = FailureOf([&] { sender.Send(); });
  });
  worker.join();
  EXPECT_EQ(failure, 1);

  std::string message, ok, second, details, detailsSecond;
  user.steps.push_back(awaitDialog);
  user.SavePNG("vq-mail-error.png");
  // The texts are copied out while the dialog is up, for the click at the end of the step moves on
  // from it.
  user.steps.push_back([&](CWindow* w) {
    message = Text(w, 3);
    ok = Title(w, 1);
    second = Title(w, 2);
    ClickItem(w, 2);
  });
  user.steps.push_back([&](CWindow* w) {
    details = Text(w, 3);
    detailsSecond = Title(w, 2);
    ClickItem(w, 2);
  });
  CTextEditor* logWindow = nullptr;
  ASSERT_TRUE(RunUntil([&] {
    CWindow* front = TheWindowLayer().TopWindow();
    logWindow = front ? dynamic_cast<CTextEditor*>(front->GetDirector()) : nullptr;
    return logWindow != nullptr;
  }));
  EXPECT_TRUE(user.steps.empty());

  EXPECT_EQ(message, List(kProtocolMessagesList, kProtUnwantedReply) + "\r535 5.7.8 authentication failed");
  EXPECT_EQ(ok, "OK");
  EXPECT_EQ(second, List(kButtonTitlesList, kButtonDetails));
  EXPECT_NE(details.find("535 5.7.8 authentication failed"), std::string::npos) << details;
  EXPECT_EQ(detailsSecond, List(kButtonTitlesList, kButtonShowLog));

  // The text in a handle has no closing zero, so its length comes from the handle's size.
  Handle h = logWindow->GetTextField()->GetTextHandle();
  const std::string log(*h, std::size_t(plat::GetHandleSize(h)));
  EXPECT_NE(log.find("S: AUTH LOGIN\r"), std::string::npos) << log;
  EXPECT_NE(log.find("S: *****\r"), std::string::npos) << log;
  EXPECT_NE(log.find("R: 535 5.7.8 authentication failed\r"), std::string::npos) << log;
  // Both forms are searched for, since hiding the plain password alone would still leave its
  // Base64 form readable.
  EXPECT_EQ(log.find(password), std::string::npos);
  EXPECT_EQ(log.find(encoded), std::string::npos);

  CWindow* window = logWindow->GetWindow();
  window->Update();
  Rect frame{};
  plat::GetWindowBounds(window->GetMacWindow(), plat::kWindowStructureRgn, &frame);
  EXPECT_EQ(plat::SaveScreenPNG(std::filesystem::path(::testing::TempDir()) / "vq-mail-error-log.png", frame),
            plat::noErr);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(::testing::TempDir()) / "vq-mail-error.png"));
}

}  // namespace
}  // namespace mailtest
