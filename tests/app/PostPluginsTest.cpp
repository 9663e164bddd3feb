// One call of a post-code plug-in: the record it shares with the program,
// what the program takes from its answer, the messages of a failed call,
// and the plug-in files that are never loaded.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "app/PluginLists.h"
#include "app/PostPlugins.h"
#include "framework/core/CException.h"
#include "framework/core/LogWindow.h"
#include "framework/core/ThreadSafe.h"
#include "platform/dialogs/Alerts.h"
#include "platform/plugins/PluginCode.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "tests/app/PostPluginFixture.h"
#include "util/files/FileTypes.h"
#include "util/services/StandardDialogService.h"

namespace post_plugins_test {

namespace fs = std::filesystem;
using namespace postplugintest;

// Stands in for the dialogs and keeps the text of each alert raised through this service. The
// failure tests want the list empty, because the message of a failed call is queued for an idle
// turn and read with TakeIdleAlerts.
class Alerts : public CStandardDialogService {
 public:
  void AlertDialog(ConstStringPtr message) override { shown.emplace_back(plat::PStringView(message)); }
  // Only the numbers of a string arrive here, so a "?" records that an alert came up without
  // looking up its words.
  void AlertDialogString(short, short) override { shown.emplace_back("?"); }
  bool ConfirmDialog(ConstStringPtr, short, short, short) override { return true; }
  std::vector<std::string> shown;
};

// Keeps the first text of each log entry and drops the second, so that tests can count the entries
// and compare their wording.
class Log : public LogWindowSink {
 public:
  void Open() override {}
  void Append(std::string_view entry, std::string_view) override { entries.emplace_back(entry); }
  std::vector<std::string> entries;
};

// Builds a program around a temporary home folder with one post-code and one handheld plug-in
// installed and listed. Tests then call the plug-ins through the copied list entries, which lets
// them change the files on disk after the listing.
class PostPlugInCall : public ::testing::Test {
 protected:
  void SetUp() override {
    // The resources are loaded before the program is made. A failed ASSERT leaves SetUp at once,
    // but TearDown still runs, so it has to cope with a half-built fixture.
    for (const char* file : {"/resources/officefiles.json", "/resources/plugins.json", "/resources/postcode.json",
                             "/resources/fields.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file), plat::noErr);
    InstallFileTypeResolver();
    gApplicationThreadId = GetCurrentThreadId();
    SetStandardDialogService(&alerts);
    SetLogWindowSink(&log);
    // mkdtemp writes the folder's final name over the X's, so the pattern must be a string that
    // can be changed.
    std::string pattern = (fs::temp_directory_path() / "vq-postplug-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    // Resolves symbolic links in the temporary path, so that the only links in play are those a
    // test makes itself.
    root = fs::canonical(pattern);
    ::chmod(root.c_str(), 0755);
    app = std::make_unique<CKeelixApp>();
    app->SetHomeFolder(root);
    folder = app->GetPluginFolder();
    plugintest::MakePluginFolder(folder);
    InstallTestPostPlugin(folder);
    InstallTestHandheldPlugin(folder);
    // Fills both plug-in lists from the folder, so the files must be in place before this call.
    app->LookTranslateFiles();
    CArray* list = app->GetPostPlugins();
    ASSERT_EQ(list->GetNumItems(), 1);
    // List items count from 1. The entry is copied into the fixture, where Call finds it.
    list->GetArrayItem(&plugin, 1);
    ASSERT_EQ(plat::PStringView(plugin.spec.name), "Test.pspg");
    ASSERT_EQ(app->GetHandheldPlugins()->GetNumItems(), 1);
    app->GetHandheldPlugins()->GetArrayItem(&handheld, 1);
    ASSERT_EQ(plat::PStringView(handheld.spec.name), "Sync.hhpg");
  }
  void TearDown() override {
    TakeIdleAlerts(app.get());
    app.reset();
    SetLogWindowSink(nullptr);
    SetStandardDialogService(nullptr);
    // With an error code, a folder that cannot be removed does not throw out of TearDown.
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // The call with `postCode`: 0 when it returned, else the failure's code.
  short Call(const std::string& postCode, PostPlugParams* params, long command = 0) {
    // Emptying comes first, because it would also wipe the post code. A record used for a second
    // call thus carries no answers over from the first.
    InitPostPlugInParams(params);
    params->SetPostCode(postCode);
    try {
      CallPostPlugIn(plugin.spec, params, command);
    } catch (const CException& e) {
      // Only the program's own exceptions become a code. Anything else thrown reaches the test
      // framework and fails the test.
      return e.Code();
    }
    return 0;
  }

  Alerts alerts;
  Log log;
  fs::path root, folder;
  // Held by pointer so that a test can destroy the program and start a fresh one halfway through.
  std::unique_ptr<CKeelixApp> app;
  // A copy of the list entry; a test that makes a new program must read it again.
  WordPluginEntry plugin;
  WordPluginEntry handheld;
};

TEST(PostPlugParamsRecord, InitEmptiesEveryFieldAndThePostCodeIsCutOnACharacterBoundary) {
  PostPlugParams params;
  // Fills the record with a non-zero pattern, so that a field Init leaves out shows up instead of
  // being zero by luck.
  std::memset(&params, 0xAB, sizeof params);
  InitPostPlugInParams(&params);
  // Copies: the record is packed, and a check binds what it compares by
  // reference.
  EXPECT_EQ(int(params.version), 2);
  EXPECT_EQ(int(params.command), 0);
  EXPECT_EQ(int(params.result), 0);
  EXPECT_EQ(params.ErrorPosition(), "");
  EXPECT_EQ(params.PostCode(), "");
  for (int i = 0; i < PostPlugParams::kAnswers; ++i) EXPECT_EQ(params.AnswerText(PostPlugParams::Answer(i)), "");

  struct Case {
    const char* typed;
    const char* handed;
  };
  // At most 19 bytes fit before the terminator. In the last row 18 letters and the two-byte "ü"
  // make 20 bytes; cutting at 19 would split the "ü", so it is dropped whole and 18 bytes remain.
  const Case cases[] = {
      {"LS1 4AB", "LS1 4AB"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRS"},  // 25 characters: the first 19
      {"ABCDEFGHIJKLMNOPQRü", "ABCDEFGHIJKLMNOPQR"},        // the "ü" would end at byte 20
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The record is not emptied between rows. The third code is one byte shorter than the second,
    // so without a new terminator the old "S" would show at its end.
    params.SetPostCode(c.typed);
    EXPECT_EQ(params.PostCode(), c.handed);
    EXPECT_EQ(params.postCode[19], 0) << "the terminator always fits";
  }
}

// The load counters are read before the call, so that the checks hold whatever earlier tests have
// loaded. The total must rise by one while the number loaded now returns to its old value, which
// means one load and one unload for the call.
TEST_F(PostPlugInCall, AFoundPostCodeGivesAllFiveAnswersAndTheCodeIsUnloadedAfterwards) {
  const long loaded = plat::PluginCodeLoadedNow();
  const long loads = plat::PluginCodeLoadCount();
  PostPlugParams params;
  ASSERT_EQ(Call("LS6 3AA", &params), 0);
  // The post code is part of the shared record: "LS6 3AA" went in and the plug-in's own "LS1 4AB"
  // comes back.
  EXPECT_EQ(params.PostCode(), "LS1 4AB");
  EXPECT_EQ(params.AnswerText(PostPlugParams::kLine1), "1 High Street");
  EXPECT_EQ(params.AnswerText(PostPlugParams::kLine2), "Headingley");
  EXPECT_EQ(params.AnswerText(PostPlugParams::kTown), "Leeds");
  EXPECT_EQ(params.AnswerText(PostPlugParams::kRegion), "West Yorkshire");
  EXPECT_EQ(params.AnswerText(PostPlugParams::kDiallingPrefix), "0113");
  EXPECT_EQ(plat::PluginCodeLoadCount(), loads + 1);
  EXPECT_EQ(plat::PluginCodeLoadedNow(), loaded);
  EXPECT_TRUE(alerts.shown.empty());
  EXPECT_TRUE(log.entries.empty());

  // What the plug-in received of a long post code: its first 19 bytes.
  ASSERT_EQ(Call("ECHO-6789012345678901", &params), 0);
  // 21 characters were given. SetPostCode keeps "ECHO-" and 14 digits, so the last two never reach
  // the plug-in.
  EXPECT_EQ(params.AnswerText(PostPlugParams::kLine1), "ECHO-67890123456789");
}

// The first two answers come back without a terminator inside their 50 bytes. Different letters
// show where reading stops: a first line read too far would have B's after its A's.
TEST_F(PostPlugInCall, AnAnswerIsReadNoFurtherThanItsFieldsWidth) {
  PostPlugParams params;
  ASSERT_EQ(Call("NOTERM", &params), 0);
  EXPECT_EQ(params.AnswerText(PostPlugParams::kLine1), std::string(50, 'A'));
  EXPECT_EQ(params.AnswerText(PostPlugParams::kLine2), std::string(50, 'B'));
  EXPECT_EQ(params.AnswerText(PostPlugParams::kTown), "Leeds");
}

// Here the message appears at once through the platform's alerts, unlike the failures below, which
// wait for an idle turn. Call still gives 1, the same code as a cancel.
TEST_F(PostPlugInCall, AnUnknownPostCodeIsToldOnceAndEndsAsACancel) {
  PostPlugParams params;
  // The platform's record of alerts is not part of the fixture, so it is emptied before the call
  // and again after the check.
  plat::ClearAlertsShown();
  EXPECT_EQ(Call("ZZ9 9ZZ", &params), 1);
  ASSERT_EQ(plat::AlertsShown().size(), 1u);
  EXPECT_EQ(plat::AlertsShown()[0].params[0],
            "No address was found for the post code “ZZ9 9ZZ” (plug-in “Test.pspg”).");
  plat::ClearAlertsShown();
  EXPECT_TRUE(TakeIdleAlerts(app.get()).empty()) << "no second message";
}

TEST_F(PostPlugInCall, AFailedCallIsReportedNamingThePlugInAndCancels) {
  struct Case {
    const char* postCode;
    long command;
    std::string message;
  };
  // The messages are beginnings only, since the explanation after the error number is not
  // compared. An unsupported command gets a sentence of its own, with no step or error number.
  const Case cases[] = {
      {"FAIL", 0, "The plug-in “Test.pspg” failed (step “Lookup”, command 0). \rError 7: "},
      {"NOTUTF8", 0,
       "The plug-in “Test.pspg” failed (step “Answer”, command 0). The plug-in answered with text that is not "
       "UTF-8, so nothing was taken from it.\rError 6: "},
      {"LS1 4AB", 3, "The plug-in “Test.pspg” cannot carry out command 3."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.postCode);
    PostPlugParams params;
    EXPECT_EQ(Call(c.postCode, &params, c.command), 1);
    // The command is given to CallPostPlugIn, not set in the record, and must be found there even
    // after a failed call.
    EXPECT_EQ(long(params.command), c.command);
    const std::vector<std::string> shown = TakeIdleAlerts(app.get());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].substr(0, c.message.size()), c.message) << shown[0];
    EXPECT_TRUE(alerts.shown.empty());
  }
}

// Each row lists a good plug-in, spoils one of its files and calls it twice. Both calls must
// cancel with an alert, but the log gets one entry for the two together.
TEST_F(PostPlugInCall, APlugInFileChangedSinceItWasListedIsNeverLoadedAndNamedOnceInTheLog) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> spoil;
    const char* refusedFile;
  };
  const Case cases[] = {
      {"group-writable code", [](const fs::path& f) { ::chmod((f / "Test.so").c_str(), 0664); }, "Test.so"},
      {"code a symbolic link",
       [](const fs::path& f) {
         // The code itself stays unchanged under another name, so the link is the only reason left
         // to refuse it.
         fs::rename(f / "Test.so", f / "Elsewhere.so");
         fs::create_symlink(f / "Elsewhere.so", f / "Test.so");
       },
       "Test.so"},
      {"group-writable description", [](const fs::path& f) { ::chmod((f / "Test.pspg").c_str(), 0664); },
       "Test.pspg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh program, so that each refusal is logged as the run's first.
    app.reset();
    app = std::make_unique<CKeelixApp>();
    gApplicationThreadId = GetCurrentThreadId();
    app->SetHomeFolder(root);
    // The row before may have left Test.so as a link. Copying over it would write to the link's
    // target and keep the link, so the folder is emptied first.
    fs::remove_all(folder);
    plugintest::MakePluginFolder(folder);
    InstallTestPostPlugin(folder);
    app->LookTranslateFiles();
    ASSERT_EQ(app->GetPostPlugins()->GetNumItems(), 1);
    // Call uses this copy, so it is taken again from the new program's list.
    app->GetPostPlugins()->GetArrayItem(&plugin, 1);
    // Changed after it was listed.
    c.spoil(folder);
    log.entries.clear();
    const long loads = plat::PluginCodeLoadCount();
    for (int call = 0; call < 2; ++call) {
      PostPlugParams params;
      EXPECT_EQ(Call("LS1 4AB", &params), 1);
      EXPECT_EQ(params.PostCode(), "LS1 4AB") << "nothing answered";
      const std::vector<std::string> shown = TakeIdleAlerts(app.get());
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_NE(shown[0].find("“Test.pspg”"), std::string::npos) << shown[0];
    }
    EXPECT_EQ(plat::PluginCodeLoadCount(), loads) << "the code was loaded";
    ASSERT_EQ(log.entries.size(), 1u) << "named once";
    // The log names the file that was refused, which may be the code, while the alert names the
    // plug-in by its description file.
    EXPECT_NE(log.entries[0].find(std::string("“") + c.refusedFile + "”"), std::string::npos) << log.entries[0];
  }
}

// Calls PlugInError directly in its quiet form, where messages go to the log. Codes from
// 0x40000000 up are reported without that base, so 0x40000005 reads "Error 5", while -43 is shown
// as it is.
TEST_F(PostPlugInCall, PlugInErrorWordsEachKindOfFailure) {
  struct Case {
    long code;
    std::vector<std::string> logged;  // quiet: the message goes to the log
  };
  // 0x40000003 logs nothing, yet it must still end in the cancel like the others.
  const Case cases[] = {
      {0x40000002, {"The plug-in “Zip” cannot carry out command 7."}},
      {0x40000003, {}},
      {0x40000001, {"The plug-in “Zip” failed (step “Send”, command 7). The plug-in does not know this version of "
                    "the program.\rError 1: "}},
      {0x40000005, {"The plug-in “Zip” failed (step “Send”, command 7). \rError 5: "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    log.entries.clear();
    // Starts at 0, so that a return without an exception fails the check for 1.
    short code = 0;
    try {
      PlugInError(c.code, "Send", "Zip", 7, true);
    } catch (const CException& e) {
      code = e.Code();
    }
    EXPECT_EQ(code, 1) << "always the silent cancel";
    EXPECT_EQ(log.entries, c.logged);
    EXPECT_TRUE(TakeIdleAlerts(app.get()).empty());
  }
  // A system error: its own explanation.
  log.entries.clear();
  EXPECT_THROW(PlugInError(-43, "Open", "Zip", 0, true), CException);
  ASSERT_EQ(log.entries.size(), 1u);
  // rfind from position 0 gives 0 only when the entry begins with this text; the explanation that
  // follows is left open.
  EXPECT_EQ(log.entries[0].rfind("The plug-in “Zip” failed (step “Open”, command 0). \rError -43: ", 0), 0u)
      << log.entries[0];
}

// The same function when not quiet: the message is queued as an idle alert and the log stays
// empty. Codes 1, 18 and -128 share one wording that speaks of a cancel and gives no number.
TEST_F(PostPlugInCall, PlugInErrorShowsItsMessageFromTheMainLoopUnlessQuiet) {
  struct Case {
    long code;
    std::string shown;  // empty: nothing
  };
  const Case cases[] = {
      {0x40000003, ""},
      {0x40000002, "The plug-in “Zip” cannot carry out command 7."},
      {1, "The plug-in “Zip” failed (step “Send”, command 7). \rThe operation was cancelled."},
      {18, "The plug-in “Zip” failed (step “Send”, command 7). \rThe operation was cancelled."},
      {-128, "The plug-in “Zip” failed (step “Send”, command 7). \rThe operation was cancelled."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    log.entries.clear();
    // The exception is required in each row, even where no message is shown.
    EXPECT_THROW(PlugInError(c.code, "Send", "Zip", 7, false), CException);
    const std::vector<std::string> shown = TakeIdleAlerts(app.get());
    if (c.shown.empty()) {
      EXPECT_TRUE(shown.empty());
    } else {
      ASSERT_EQ(shown.size(), 1u) << "one alert, at the next idle turn";
      EXPECT_EQ(shown[0], c.shown);
    }
    EXPECT_TRUE(log.entries.empty()) << "not quiet: nothing in the log";
    EXPECT_TRUE(alerts.shown.empty()) << "never at once";
  }
}

TEST(HHPlugParamsRecord, InitSetsTheVersionAndEmptiesEveryOtherField) {
  HHPlugParams params;
  std::memset(&params, 0xAB, sizeof params);
  InitHandheldPlugInParams(&params);
  EXPECT_EQ(int(params.version), 2);
  EXPECT_EQ(int(params.command), 0);
  EXPECT_EQ(int(params.result), 0);
  EXPECT_EQ(params.ErrorPosition(), "");
  // Copied to a local because the check binds its argument by reference. After the 0xAB fill, a
  // null here proves that Init cleared the handle.
  Handle lines = params.lines;
  EXPECT_EQ(lines, nullptr);
}

// A handheld exchange: the lines sent in a handle, what the plug-in hands
// back, and the failures it may answer with.
class HandheldPlugInCall : public PostPlugInCall {
 protected:
  // The call of `command` sending `sent`: 0 when it returned, else the
  // failure's code; `back` is the text the lines then hold.
  short Call(const std::string& sent, long command, HHPlugParams* params, std::string* back = nullptr) {
    InitHandheldPlugInParams(params);
    Handle lines = nullptr;
    // The size counts the terminator, so "Ann\r" is sent as 5 bytes.
    EXPECT_EQ(plat::PtrToHand(sent.c_str(), &lines, plat::Size(sent.size() + 1)), plat::noErr);
    params->lines = lines;
    short code = 0;
    try {
      CallHandheldPlugIn(handheld.spec, params, command);
    } catch (const CException& e) {
      code = e.Code();
    }
    // Read again from the record, since the plug-in may have put another handle there in place of
    // the one sent.
    lines = params->lines;
    // The length is limited to the handle's size, so text without a terminator is not read past
    // its end. The copy must be made before the handle is disposed of.
    if (back) *back = lines ? std::string(*lines, ::strnlen(*lines, std::size_t(plat::GetHandleSize(lines)))) : "";
    plat::DisposeHandle(lines);  // the host's to dispose of
    // Leaves no pointer to the freed handle in the caller's record.
    params->lines = nullptr;
    return code;
  }
};

TEST_F(HandheldPlugInCall, ThePlugInReceivesTheCommandAndHandsBackContactsThroughTheProgramsHandleCalls) {
  const long loaded = plat::PluginCodeLoadedNow();
  const long loads = plat::PluginCodeLoadCount();
  // 1 sends only: the plug-in changes the text in place; 2 and 3 read
  // back: it hands over a handle of its own making.
  for (long command : {1L, 2L, 3L}) {
    SCOPED_TRACE(command);
    HHPlugParams params;
    std::string back;
    ASSERT_EQ(Call("Ann\tLee\r", command, &params, &back), 0);
    EXPECT_EQ(long(params.command), command);
    // The plug-in puts a line naming the command before the text it was sent, which shows that
    // both reached it.
    EXPECT_EQ(back, "command " + std::to_string(command) + "\rAnn\tLee\r");
  }
  EXPECT_EQ(plat::PluginCodeLoadCount(), loads + 3);
  EXPECT_EQ(plat::PluginCodeLoadedNow(), loaded) << "unloaded after each call";
  EXPECT_TRUE(TakeIdleAlerts(app.get()).empty());
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(HandheldPlugInCall, AFailureOrContactTextThatIsNotUtf8IsReportedNamingThePlugIn) {
  struct Case {
    const char* sent;
    std::string message;
  };
  const Case cases[] = {
      {"FAIL", "The plug-in “Sync.hhpg” failed (step “Sync”, command 2). \rError 5: "},
      {"NOTUTF8", "The plug-in “Sync.hhpg” failed (step “Answer”, command 2). The plug-in answered with text that "
                  "is not UTF-8, so nothing was taken from it.\rError 6: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    HHPlugParams params;
    std::string back;
    EXPECT_EQ(Call(c.sent, 2, &params, &back), 1);
    if (std::string(c.sent) == "NOTUTF8") {
      // Text that is not UTF-8 is not handed back in part: the caller finds the lines empty.
      EXPECT_EQ(back, "") << "refused as a whole";
    }
    const std::vector<std::string> shown = TakeIdleAlerts(app.get());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].substr(0, c.message.size()), c.message) << shown[0];
  }
}

// Unlike the post-code test, this keeps one program and the entry listed in SetUp, and only the
// files on disk change. The check must therefore happen at the call, not just at the listing.
TEST_F(HandheldPlugInCall, APlugInWhoseFilesFailTheCheckIsNeverLoaded) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> spoil;
  };
  const Case cases[] = {
      {"group-writable code", [](const fs::path& f) { ::chmod((f / "Sync.so").c_str(), 0664); }},
      {"code a symbolic link",
       [](const fs::path& f) {
         fs::rename(f / "Sync.so", f / "Elsewhere.so");
         fs::create_symlink(f / "Elsewhere.so", f / "Sync.so");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder);
    plugintest::MakePluginFolder(folder);
    InstallTestHandheldPlugin(folder);
    c.spoil(folder);
    const long loads = plat::PluginCodeLoadCount();
    HHPlugParams params;
    std::string back;
    EXPECT_EQ(Call("Ann\r", 1, &params, &back), 1);
    // The lines still hold what was sent, so a refused call loses none of the caller's text.
    EXPECT_EQ(back, "Ann\r") << "nothing answered";
    EXPECT_EQ(plat::PluginCodeLoadCount(), loads) << "the code was loaded";
    const std::vector<std::string> shown = TakeIdleAlerts(app.get());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("“Sync.hhpg”"), std::string::npos) << shown[0];
  }
}

}  // namespace post_plugins_test
