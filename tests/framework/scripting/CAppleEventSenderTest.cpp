/*
 * A sender addresses events to this very process, where AnsweringHandler replies with whatever
 * code and text the test put in gAnswer. The reply comes back through the sender, and the tests
 * check which errors are returned, which are raised and which are shown in an alert first. Events
 * to a process that does not exist cover failures of sending itself, as opposed to errors in a
 * reply. The fixture sets up the handler and the alert resources, and resets the globals before
 * each test.
 */
#include "framework/scripting/CAppleEventSender.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/Failures.h"
#include "platform/appleevents/AEManager.h"
#include "platform/dialogs/Alerts.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "tests/framework/core/FailureCode.h"

namespace c_apple_event_sender_test {

using plat::FourCC;

constexpr OSType kSuite = FourCC("Test");
constexpr OSType kEvent = FourCC("fail");
constexpr short kAlert = 500;

// What the program at the other end answers.
struct Answer {
  // A nonzero code is what the handler returns, and the sender sees it as the error number of the
  // reply.
  OSErr code = 0;
  // Kept apart from text so that a reply without any error text can be told from one whose text is
  // empty.
  bool hasText = false;
  std::string text;  // "errs"
};
// The handler is a plain function and is given no test object, so its answer and its call count
// live in globals. Set gAnswer before sending.
Answer gAnswer;
int gHandled = 0;

OSErr AnsweringHandler(const AppleEvent*, AppleEvent* reply, plat::SInt32) {
  ++gHandled;
  if (gAnswer.hasText)
    plat::AEPutParamPtr(reply, plat::keyErrorString, plat::typeChar, gAnswer.text.data(),
                        plat::Size(gAnswer.text.size()));
  return gAnswer.code;
}

class SenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::AEInstallEventHandler(kSuite, kEvent, AnsweringHandler, 0, false);
    // The alert and its item list carry the same id, the one tests hand to SendWaitMsg.
    plat::AddResource({FourCC("ALRT"), kAlert, "", {{"bounds", {0, 0, 150, 400}}}});
    plat::AddResource({FourCC("DITL"), kAlert, "", nlohmann::json::object()});
    plat::SetAlertPresenter(nullptr);
    plat::ClearAlertsShown();
    plat::GetCurrentProcess(&self);
    gAnswer = {};
    gHandled = 0;
  }
  void TearDown() override {
    plat::AERemoveEventHandler(kSuite, kEvent, AnsweringHandler, false);
    plat::ClearAlertsShown();
    plat::ClearResources();
  }
  plat::ProcessSerialNumber self;
};

TEST_F(SenderTest, ErrorsAnsweredAreShownThenEndTheOperationQuietly) {
  // 300 characters, more than the 255 that the length byte of a Pascal string can state, so the
  // alert must show exactly the first 255.
  const std::string longText(300, 'x');
  struct Case {
    const char* why;
    Answer answer;
    // A Pascal string, whose first byte is the length: \x04 for "open", \x0b (11) for "Opening
    // it.". A text that begins with a hex digit, such as "close", would be swallowed by the escape
    // before it.
    const unsigned char* callerText;
    // The four texts are, in order, the event id, the error text from the reply, the error number
    // and the caller's text. A missing one is an empty string.
    std::optional<std::array<std::string, 4>> shown;  // none: no alert, no failure
  };
  // A vector, not an array: GCC 12 takes the array's strings for
  // uninitialised in optimised builds.
  const std::vector<Case> cases = {
      {"no error answered", {0, false, ""}, reinterpret_cast<const unsigned char*>("\x04open"), std::nullopt},
      {"an error without text", {-1708, false, ""}, reinterpret_cast<const unsigned char*>("\x0bOpening it."),
       std::array<std::string, 4>{"fail", "", "-1708", "Opening it."}},
      {"an error with its text and no caller text", {-43, true, "File not found."}, nullptr,
       std::array<std::string, 4>{"fail", "File not found.", "-43", ""}},
      {"a long error text is cut", {-1, true, longText}, nullptr,
       std::array<std::string, 4>{"fail", std::string(255, 'x'), "-1", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    plat::ClearAlertsShown();
    gAnswer = c.answer;
    // A new sender for each row, so no reply from the row before can be left in it.
    CAppleEventSender sender(kSuite, kEvent, self);
    const short code = CodeOf([&] { sender.SendWaitMsg(1800, 0, kAlert, c.callerText); });
    if (!c.shown) {
      EXPECT_EQ(code, 0);
      EXPECT_TRUE(plat::AlertsShown().empty());
      continue;
    }
    EXPECT_EQ(code, kFailCancelled) << "the user has seen the message: the silent cancel follows";
    // Must stop the test if it fails, since the next line takes the first alert.
    ASSERT_EQ(plat::AlertsShown().size(), 1u);
    const plat::AlertShown& alert = plat::AlertsShown()[0];
    EXPECT_EQ(alert.alertId, kAlert);
    EXPECT_EQ(alert.kind, plat::AlertKind::stop);
    EXPECT_EQ(alert.params, *c.shown);
  }
}

TEST_F(SenderTest, SendWaitAnswersTheErrorWithoutRaisingIt) {
  gAnswer = {-1708, true, "Not here."};
  CAppleEventSender sender(kSuite, kEvent, self);
  EXPECT_EQ(sender.SendWait(60, 0), -1708);
  std::string text;
  sender.GetErrorString(&text);
  EXPECT_EQ(text, "Not here.");
  EXPECT_TRUE(plat::AlertsShown().empty());

  // The same sender is used again: the second reply has to replace the first, or the old error
  // text would still be answered.
  gAnswer = {};
  EXPECT_EQ(sender.SendWait(60, 0), 0) << "a reply without an error number";
  sender.GetErrorString(&text);
  EXPECT_EQ(text, "");
}

TEST_F(SenderTest, ErrorTextIsEmptyBeforeAnyReply) {
  CAppleEventSender sender(kSuite, kEvent, self);
  // Starts out filled, so the check shows that GetErrorString clears the string and does not
  // merely leave it alone.
  std::string text = "stale";
  sender.GetErrorString(&text);
  EXPECT_EQ(text, "");
  sender.SendNoWait(0);
  EXPECT_EQ(gHandled, 1);
}

TEST_F(SenderTest, AnotherProgramCannotBeReached) {
  // Stands for a process that is not running. SendWait returns an error found in a reply, but
  // raises one that kept the event from being delivered.
  const plat::ProcessSerialNumber other{0, 999};
  CAppleEventSender sender(FourCC("aevt"), FourCC("odoc"), other);
  EXPECT_EQ(CodeOf([&] { sender.SendWait(60, 0); }), plat::procNotFound);
  EXPECT_EQ(CodeOf([&] { sender.SendWaitMsg(60, 0, kAlert, nullptr); }), plat::procNotFound)
      << "a send error is raised as it is, not shown in the caller's alert";
  EXPECT_TRUE(plat::AlertsShown().empty());
  EXPECT_EQ(CodeOf([&] { sender.SendNoWait(0); }), plat::procNotFound);
}

TEST_F(SenderTest, FindProcessBySignatureAndType) {
  plat::SetCurrentProcessSignature(FourCC("APPL"), FourCC("vCus"));
  plat::ProcessSerialNumber found;
  ASSERT_EQ(CAppleEventSender::FindProcess(FourCC("APPL"), FourCC("vCus"), &found), 0);
  plat::Boolean same = false;
  plat::SameProcess(&found, &self, &same);
  EXPECT_TRUE(same);
  // Signature and type are each got wrong in turn while the other one fits, so neither alone is
  // enough for a match.
  EXPECT_NE(CAppleEventSender::FindProcess(FourCC("APPL"), FourCC("MSWD"), &found), 0);
  EXPECT_NE(CAppleEventSender::FindProcess(FourCC("FNDR"), FourCC("vCus"), &found), 0)
      << "the type must match as well";
}

TEST_F(SenderTest, ParametersReachTheEvent) {
  CAppleEventSender sender(kSuite, kEvent, self);
  const plat::SInt32 n = 42;
  sender.PutParamPtr(FourCC("numb"), plat::typeSInt32, &n, sizeof n);
  AEDesc text;
  plat::AECreateDesc(plat::typeChar, "abc", 3, &text);
  // With true the sender takes the descriptor over and leaves the caller's copy null, so the test
  // has nothing to dispose of.
  sender.PutParamDesc(plat::keyDirectObject, &text, true);
  EXPECT_EQ(text.descriptorType, typeNull) << "disposed of once added";
  AEDesc spec;
  plat::AECreateDesc(plat::typeChar, "spec", 4, &spec);
  sender.PutParamInsertionLoc(&spec, plat::kAEBeginning, true);
  EXPECT_EQ(spec.descriptorType, typeNull);

  AEDesc loc;
  // Read back as a plain record so that the position can be fetched by its key. The result belongs
  // to the test, which disposes of it below.
  ASSERT_EQ(plat::AEGetParamDesc(sender.Event(), plat::keyAEInsertHere, plat::typeAERecord, &loc), 0);
  DescType pos = 0, actual = 0;
  plat::Size size = 0;
  EXPECT_EQ(plat::AEGetKeyPtr(&loc, plat::keyAEPosition, plat::typeEnumerated, &actual, &pos, sizeof pos, &size), 0);
  EXPECT_EQ(pos, plat::kAEBeginning);
  plat::AEDisposeDesc(&loc);
  plat::SInt32 back = 0;
  EXPECT_EQ(plat::AEGetParamPtr(sender.Event(), FourCC("numb"), plat::typeSInt32, &actual, &back, sizeof back, &size),
            0);
  EXPECT_EQ(back, 42);
}

}  // namespace c_apple_event_sender_test
