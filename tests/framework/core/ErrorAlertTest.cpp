/*
 * Checks how a failure code and a packed message reference become an alert: which text it shows,
 * which alert resource it uses, where it lands on the screen and how the program ends when its
 * resources are gone. The fixture fills the shared resource store with known texts and alert
 * templates, a test calls ErrorAlert or PostAlert, and OnlyAlert reads the result back from the
 * platform's record of alerts shown. Store and record outlive a test, so both are emptied before
 * and after it. A last test captures standard output to check the log line format.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <regex>

#include "framework/app/CApplication.h"
#include "framework/core/CError.h"
#include "framework/core/DialogPosition.h"
#include "framework/core/ErrorAlert.h"
#include "framework/core/Failures.h"
#include "framework/core/SysLog.h"
#include "platform/cursors/Cursors.h"
#include "platform/dialogs/Alerts.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"

namespace error_alert_test {

using plat::FourCC;

// An application at one phase of its loop that says on standard error when
// it is told to exit.
class PhaseApp : public CApplication {
 public:
  explicit PhaseApp(short at) { phase = at; }
  void Exit() override { std::fprintf(stderr, "application exit\n"); }
};

class ErrorAlertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::ClearResources();
    plat::ClearAlertsShown();
    // An alert needs both its ALRT and its DITL; the death test below takes away one or the other.
    // Bounds run top, left, bottom, right, so each template is 130 high and 360 wide.
    for (short id : {short(128), short(251), short(252)}) {
      plat::AddResource({FourCC("ALRT"), id, "", {{"bounds", {0, 0, 130, 360}}}});
      plat::AddResource({FourCC("DITL"), id, "", nlohmann::json::object()});
    }
    plat::AddResource({FourCC("STR#"), 131, "", {"no memory", "no resource", "no file"}});
    plat::AddResource({FourCC("STR#"), 2001, "", {"a", "b", "c", "d", "e", "f", "end of data"}});
    // Of the codes used here only -43 has an Estr text, so -39 and -36 show what happens to a code
    // without one.
    plat::AddResource({FourCC("Estr"), -43, "", "file not found (Estr)"});
    plat::AddResource({FourCC("STR "), 301, "", "something went wrong"});
  }
  void TearDown() override {
    plat::ClearResources();
    plat::ClearAlertsShown();
  }
  // Expects exactly one alert in the record, so a test that shows several has to clear the record
  // before each.
  const plat::AlertShown& OnlyAlert() {
    EXPECT_EQ(plat::AlertsShown().size(), 1u);
    return plat::AlertsShown().back();
  }
};

TEST_F(ErrorAlertTest, TextComesFromTheMessageThenEstrThenTheGeneralText) {
  struct Case {
    const char* why;
    long code, message;
    const char* text;
  };
  // The first source that yields a string wins. SpecifyMsg(0, 3) reads the third string of list
  // 131 and beats the Estr text of -43. List 2001 holds seven strings counted from 1, so 40, 0 and
  // -2 name nothing and the search goes on to the code's Estr, then to STR 301.
  const Case cases[] = {
      {"message in its own list", -39, SpecifyMsg(2001, 7), "end of data"},
      {"message in the general list", -43, SpecifyMsg(0, 3), "no file"},
      {"no message: the code's Estr", -43, 0, "file not found (Estr)"},
      {"message names no string: the code's Estr", -43, SpecifyMsg(2001, 40), "file not found (Estr)"},
      {"index 0 names nothing", -43, SpecifyMsg(2001, 0), "file not found (Estr)"},
      {"no Estr either: STR 301", -36, 0, "something went wrong"},
      {"negative index names nothing", -36, SpecifyMsg(2001, -2), "something went wrong"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    plat::ClearAlertsShown();
    ErrorAlert(c.code, c.message);
    const plat::AlertShown& a = OnlyAlert();
    EXPECT_EQ(a.params[0], c.text);
    EXPECT_EQ(a.params[1], std::to_string(c.code));
    EXPECT_EQ(a.params[2], "");
    EXPECT_EQ(a.params[3], "");
    EXPECT_EQ(a.kind, plat::AlertKind::stop);
  }
}

TEST_F(ErrorAlertTest, WithoutAnyTextTheAlertStillShowsTheCode) {
  // Code -36 has no Estr, so without STR 301 no source is left; the text is then empty, but the
  // code still reaches the second parameter.
  plat::RemoveResource(FourCC("STR "), 301);
  ErrorAlert(-36, 0);
  EXPECT_EQ(OnlyAlert().params[0], "");
  EXPECT_EQ(OnlyAlert().params[1], "-36");
}

TEST_F(ErrorAlertTest, GetErrorMsgTextStopsBeforeTheGeneralText) {
  Str255 text;
  GetErrorMsgText(-43, SpecifyMsg(2001, 7), text);
  EXPECT_EQ(plat::PStringView(text), "end of data");
  GetErrorMsgText(-43, 0, text);
  EXPECT_EQ(plat::PStringView(text), "file not found (Estr)");
  // STR 301 exists here, yet the answer is empty and replaces the text of the call before.
  GetErrorMsgText(-36, 0, text);
  EXPECT_EQ(plat::PStringView(text), "");
}

TEST_F(ErrorAlertTest, AlertIdFollowsTheLoopPhase) {
  struct Case {
    bool hasApplication;
    short phase, alertId;
  };
  // Phase 1 selects alert 251; phases 0 and 2, and having no application at all, select 252.
  const Case cases[] = {{false, 0, 252}, {true, 0, 252}, {true, 1, 251}, {true, 2, 252}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "phase " << c.phase);
    // ErrorAlert is handed no application, so creating the object is what lets it see the phase.
    // The pointer lives for one round, so each application is gone before the next is made.
    std::unique_ptr<PhaseApp> app;
    if (c.hasApplication) app = std::make_unique<PhaseApp>(c.phase);
    plat::ClearAlertsShown();
    ErrorAlert(-43, 0);
    EXPECT_EQ(OnlyAlert().alertId, c.alertId);
  }
}

TEST_F(ErrorAlertTest, TheAlertIsPlacedBelowTheMenuBarAndCentred) {
  ErrorAlert(-43, 0);
  // ErrorAlert writes the position into the resource itself, so it is read back from there: (768 -
  // 130) / 3 gives top 212, and (1024 - 360) / 2 gives left 332.
  const plat::Resource* r = plat::GetResource(FourCC("ALRT"), 252);
  ASSERT_NE(r, nullptr);
  // 1024 x 768 screen, 360 x 130 alert: centred across, a third of the free height down.
  EXPECT_EQ(r->data["bounds"], nlohmann::json({212, 332, 342, 692}));
  Point where;
  EXPECT_EQ(FindDlogPosition(FourCC("ALRT"), 251, &where), plat::noErr);
  EXPECT_EQ(where, (Point{212, 332}));
  EXPECT_EQ(FindDlogPosition(FourCC("ALRT"), 999, &where), -108);
}

TEST_F(ErrorAlertTest, MissingAlertResourcesEndTheProgram) {
  // The threadsafe style runs the statement in a freshly started copy of the test program, so what
  // it does to globals and resources stays in that child.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  plat::RemoveResource(FourCC("DITL"), 252);
  EXPECT_EXIT(ErrorAlert(-43, 0), testing::ExitedWithCode(EXIT_FAILURE), "cannot find its resources");

  // The running phase selects alert 251, so this time its ALRT is the missing half. The pattern
  // also demands that the application is told to exit after the message is written.
  plat::RemoveResource(FourCC("ALRT"), 251);
  EXPECT_EXIT(
      {
        PhaseApp app(kPhaseRunning);
        CError poster;
        gError = &poster;
        ErrorAlert(-43, 0);
      },
      testing::ExitedWithCode(EXIT_FAILURE), "cannot find its resources.*application exit");
}

TEST_F(ErrorAlertTest, PostAlertShowsAStringOfAList) {
  CError poster;
  poster.PostAlert(2001, 7);
  EXPECT_EQ(OnlyAlert().alertId, kPostAlertId);
  EXPECT_EQ(OnlyAlert().params[0], "end of data");
}

TEST_F(ErrorAlertTest, BothAlertsShowTheArrowWhateverTheCursorWas) {
  plat::SInt16 seen = -1;
  // The presenter runs while the alert is up, the one moment at which the cursor the user would
  // see can be sampled.
  plat::SetAlertPresenter([&seen](const plat::AlertShown&) {
    seen = plat::GetCursorID();
    return plat::SInt16(1);
  });
  const std::function<void()> alerts[] = {[] { ErrorAlert(-43, 0); }, [] { CError().PostAlert(2001, 7); }};
  for (const auto& show : alerts) {
    // Both values are set again for each alert: an arrow left by the first must not pass for the
    // second's work, and -1 exposes a presenter that was never called.
    plat::SetCursorID(plat::kWatchCursor);
    seen = -1;
    show();
    EXPECT_EQ(seen, plat::kArrowCursor);
  }
  // The presenter holds a reference to the local variable, so it must be removed before this
  // function returns.
  plat::SetAlertPresenter(nullptr);
}

TEST(SysLogTest, WritesOneLineInTheLogFormat) {
  struct Case {
    std::function<void()> log;
    const char* pattern;
  };
  // The number appears in hexadecimal and then in decimal, 255 as ff and 255. An empty text still
  // leaves the blank before the line end.
  const Case cases[] = {
      {[] { SysLog("started"); }, R"(Vendiquill Log: \d\d:\d\d:\d\d \d{1,2} started\n)"},
      {[] { SysLog("value", 255); }, R"(Vendiquill Log: \d\d:\d\d:\d\d \d{1,2} value this=ff val=255\n)"},
      {[] { SysLog(""); }, R"(Vendiquill Log: \d\d:\d\d:\d\d \d{1,2} \n)"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    c.log();
    std::string out = testing::internal::GetCapturedStdout();
    // The whole output has to match, so a second line or a missing line end fails too.
    EXPECT_TRUE(std::regex_match(out, std::regex(c.pattern))) << out;
  }
}

}  // namespace error_alert_test
