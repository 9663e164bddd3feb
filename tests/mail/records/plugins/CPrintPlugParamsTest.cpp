// The program's side of plug-in jobs: the record filled from its texts
// and addresses, the command sequences a scripted plug-in receives, the
// request loop, the closing of interrupted sequences and the messages of
// failed calls.

#include "mail/records/plugins/CPrintPlugParams.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/CKeelixApp.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CCustomer.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/core/LogWindow.h"
#include "mail/records/CEMail.h"
#include "mail/records/CEMailAddress.h"
#include "mail/records/CMailCentre.h"
#include "mail/records/MailRecords.h"
#include "mail/records/NewMail.h"
#include "framework/app/CChore.h"
#include "platform/files/Aliases.h"
#include "platform/files/Files.h"
#include "platform/memory/Memory.h"
#include "store/objects/CObjectList.h"
#include "prefs/CEMailAccount.h"
#include "prefs/CUserPrefs.h"
#include "prefs/PrintPlugins.h"
#include "tests/app/PostPluginFixture.h"
#include "tests/prefs/UserPrefsFixture.h"
#include "util/threads/CThread.h"

namespace print_plug_params_test {

namespace fs = std::filesystem;

// What a scripted plug-in answers and what it received. The plug-in finds
// its script through the record's private pointer, which the program
// never reads.
struct Script {
  std::map<long, long> results;                 // by command; 0 when absent
  // The front entry is taken off at each call, so {101, {9, 0}} asks 9 at the first call of 101
  // and nothing at the second. An entry of 0 is therefore the way to end the request loop from a
  // script.
  std::map<long, std::vector<long>> requests;   // by command: the requests of successive calls
  std::map<long, long> failures;                // by command: a failure raised inside the call
  std::vector<long> received;
  std::vector<long> requestsSeen;               // the request field as each call found it
  std::vector<long> answersSeen;
  std::vector<bool> callingSeen;                // gCallingPlugin during each call
  // Runs after the call has been recorded and before the script's failure, request or result takes
  // effect, so it can fill the record as a plug-in would while working.
  std::function<void(PrintPlugParams*)> during;
};

// Plays one call in a fixed order: record what arrived, run `during`, raise a scripted failure,
// answer with a request, or else answer with a result. A call that takes an entry from `requests`
// reports result 0 and returns, so an entry in `results` for the same command counts only once the
// requests are used up.
extern "C" void ScriptedPlugIn(PrintPlugParams* params) {
  auto* script = static_cast<Script*>(params->privateData);
  const long command = params->command;
  script->received.push_back(command);
  script->requestsSeen.push_back(params->request);
  script->answersSeen.push_back(params->answer);
  script->callingSeen.push_back(gCallingPlugin);
  if (script->during) script->during(params);
  // Raised before params->result is written, so the program finds whatever it had put there before
  // the call. The tests of stopped threads and of failures inside a plug-in depend on this order.
  if (auto f = script->failures.find(command); f != script->failures.end()) Failure(short(f->second), 0);
  auto r = script->requests.find(command);
  if (r != script->requests.end() && !r->second.empty()) {
    params->request = std::int32_t(r->second.front());
    r->second.erase(r->second.begin());
    params->result = 0;
    return;
  }
  params->request = 0;
  auto found = script->results.find(command);
  params->result = std::int32_t(found == script->results.end() ? 0 : found->second);
  // The position is given only along with an error; the failure tests look for the word "Step" in
  // the message to see that it was carried over.
  if (params->result != 0) SetErrorPos(params, "Step");
}

// Keeps the entries in memory, so a test can tell a failure reported quietly from one shown as an
// alert.
class Log : public LogWindowSink {
 public:
  void Open() override {}
  void Append(std::string_view entry, std::string_view) override { entries.emplace_back(entry); }
  std::vector<std::string> entries;
};

// The application, whose urgent chores the test runs as the main loop
// would.
class TestApp : public CKeelixApp {
 public:
  using CKeelixApp::RunUrgentChores;
};

// Sets up one application, one account and one scripted plug-in. Holders made by Holder() share
// the single `script`, so a test that uses several holders resets the script in place between
// them, and the pointer in their records stays good.
class PlugParamsTest : public prefstest::UserPrefsTest {
 protected:
  void SetUp() override {
    UserPrefsTest::SetUp();
    for (const char* file : {"/resources/postcode.json", "/resources/fields.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file), plat::noErr);
    app = std::make_unique<TestApp>();
    fs::create_directories(folder / "home");
    app->SetHomeFolder(folder / "home");
    // The global is put back in TearDown; it must not go on pointing at `prefs`, which is a member
    // and dies with the fixture.
    savedPrefs = gUserPrefs;
    gUserPrefs = &prefs;
    account = prefs.GetDefaultEMailAccount();
    account->name = "Shop";
    account->address = "shop@x.test";
    SetLogWindowSink(&log);
    RegisterPrintPlugin("Scripted", ScriptedPlugIn, kPlugInReceive | kPlugInSend, 10, 0);
    // A copy of the registered entry, which the holders point to. Registering further plug-ins or
    // clearing the list leaves it as it is.
    block = PrintPlugins().front();
  }
  void TearDown() override {
    // The sink is a member of the fixture, so it is taken out before the fixture goes. Alerts
    // still waiting are then drained while the application that holds them exists.
    SetLogWindowSink(nullptr);
    postplugintest::TakeIdleAlerts(app.get());
    gUserPrefs = savedPrefs;
    app.reset();
    UserPrefsTest::TearDown();
  }
  std::unique_ptr<CPrintPlugParams> Holder(std::int16_t mode = kPlugModeMail) {
    auto holder = std::make_unique<CPrintPlugParams>(&block, mode);
    // Must be set before the first call: ScriptedPlugIn follows this pointer without testing it.
    holder->GetParams()->privateData = &script;
    holder->SetEMailAccountID(account->GetID());
    return holder;
  }
  // Runs a sequence: its answer, or the failure's code.
  template <typename Run>
  long Outcome(Run run) {
    // Folds three endings into one number: 1 for true, 0 for false, and -1000 less the code for a
    // failure. A failure with code 66 gives -1066 and one with code -43 gives -957, so neither can
    // be mistaken for an answer.
    try {
      return run() ? 1 : 0;
    } catch (const CException& e) {
      return -1000 - e.Code();
    }
  }
  // Takes the waiting alerts away as it reads them, so a second call reports just what has arrived
  // since the first.
  std::vector<std::string> Messages() { return postplugintest::TakeIdleAlerts(app.get()); }

  CUserPrefs prefs;
  CUserPrefs* savedPrefs = nullptr;
  CEMailAccount* account = nullptr;
  std::unique_ptr<TestApp> app;
  Log log;
  PrinterPlugBlock block;
  Script script;
};

constexpr long kTrue = 1;
// What Outcome gives when a sequence ends by raising the cancel failure. The sequences raise it
// after the plug-in's error has been reported, so that callers stop without a second message.
constexpr long kSilentCancel = -1000 - kFailCancelled;

TEST_F(PlugParamsTest, TheRecordStartsWithItsConstructionValues) {
  auto holder = Holder(kPlugModePrint);
  const PrintPlugParams* p = holder->GetParams();
  EXPECT_EQ(int(p->version), 2);
  EXPECT_EQ(int(p->mode), kPlugModePrint);
  EXPECT_EQ(int(p->sender.addressType), kPlugAddressSender);
  EXPECT_EQ(int(p->progress), -1);
  // The counters start at -1 rather than 0, which keeps "not given" apart from a progress of
  // nothing done yet.
  EXPECT_EQ(int(p->innerTotal), -1);
  EXPECT_EQ(FieldValue(p->capabilities), FieldValue(block.capabilities));
  EXPECT_EQ(FieldValue(holder->resetFlag), 0);
}

// Each row scripts the results and states the commands that must arrive. A sequence that has begun
// is closed even after an error: with an error from 101 the plug-in still gets 102, and with one
// from 2 it skips 3, 4 and 5 but gets 6. When 200 itself fails nothing was opened, so no 202
// follows. The last row differs from the other failures in having no message, because the plug-in
// reported a cancel.
TEST_F(PlugParamsTest, SequencesSendTheirCommandsInOrder) {
  struct Case {
    const char* what;
    std::map<long, long> results;
    bool afterCheck;  // the account's attribute 2
    int run;          // 0 print, 1 check, 2 import
    std::vector<long> received;
    long outcome;
    std::size_t messages;
  };
  const Case cases[] = {
      {"a message sent", {}, false, 0, {1, 2, 3, 4, 5, 6}, kTrue, 0},
      {"delivery fails", {{2, 0x40000005}}, false, 0, {1, 2, 6}, kSilentCancel, 1},
      {"a mail check", {}, false, 1, {100, 101, 102}, kTrue, 0},
      {"a mail check with the after-check command", {}, true, 1, {100, 300, 101, 102}, kTrue, 0},
      {"collecting fails", {{101, 0x40000009}}, false, 1, {100, 101, 102}, kSilentCancel, 1},
      {"an import", {}, false, 2, {200, 201, 202}, kTrue, 0},
      {"an import that cannot begin", {{200, 0x40000005}}, false, 2, {200}, kSilentCancel, 1},
      {"cancelled by the plug-in", {{101, 0x40000003}}, false, 1, {100, 101, 102}, kSilentCancel, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    script = Script{};
    script.results = c.results;
    // Set for both values, as the account is shared by the rows and would otherwise keep the
    // attribute from the row before.
    account->SetAttr(kAccountAfterFetchCommand, c.afterCheck);
    auto holder = Holder();
    const long outcome = Outcome([&] {
      if (c.run == 0) return holder->DoPrintPlugin();
      if (c.run == 1) return holder->DoSynchroniseMail();
      return holder->DoImportMail();
    });
    EXPECT_EQ(outcome, c.outcome);
    // Destroyed before the comparison on purpose: a holder with an open sequence sends its closing
    // command when it goes, and a command sent twice would show up in `received`.
    holder.reset();  // nothing is left open to close
    EXPECT_EQ(FieldValue(script.received), c.received);
    const std::vector<std::string> messages = Messages();
    EXPECT_EQ(messages.size(), c.messages);
    for (const std::string& m : messages) EXPECT_NE(m.find("Scripted"), std::string::npos) << m;
  }
}

// Follows one error from command 2 to the user, first as an alert and then, with the quiet flag,
// as a log entry. In both runs the sequence ends with the same cancel failure; the flag changes
// where the text goes, not how the job ends.
TEST_F(PlugParamsTest, AFailedCallNamesThePlugInItsStepAndItsReason) {
  script.results = {{2, 0x40000005}};
  auto holder = Holder();
  EXPECT_EQ(Outcome([&] { return holder->DoPrintPlugin(); }), kSilentCancel);
  const std::vector<std::string> messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("\xE2\x80\x9C" "Scripted" "\xE2\x80\x9D"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("Step"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("command 2"), std::string::npos) << messages[0];
  EXPECT_STREQ(holder->GetParams()->errorPosition, "") << "the position is cleared once reported";
  // The result is cleared along with the position, so an error already reported is not found again
  // by later work on the same record.
  EXPECT_EQ(FieldValue(holder->GetParams()->result), 0);

  // Quietly, the same text goes to the log window and no alert is shown.
  script = Script{};
  script.results = {{2, 0x40000005}};
  auto quiet = Holder();
  quiet->GetParams()->flags = kPlugFlagQuiet;
  EXPECT_EQ(Outcome([&] { return quiet->DoPrintPlugin(); }), kSilentCancel);
  EXPECT_TRUE(Messages().empty());
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_NE(FieldValue(log.entries[0]).find("Scripted"), std::string::npos) << FieldValue(log.entries[0]);
  EXPECT_NE(FieldValue(log.entries[0]).find("command 2"), std::string::npos) << FieldValue(log.entries[0]);
}

TEST_F(PlugParamsTest, TheRequestLoopCallsAgainUntilThePlugInAsksNothing) {
  // A request the program does not know ends the call with result 3.
  script.requests = {{101, {9}}};
  auto holder = Holder();
  EXPECT_EQ(Outcome([&] { return holder->DoSynchroniseMail(); }), kSilentCancel);
  EXPECT_EQ(FieldValue(script.received), (std::vector<long>{100, 101, 102}));
  const std::vector<std::string> messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Scripted"), std::string::npos);
  EXPECT_NE(messages[0].find("Error 3"), std::string::npos) << messages[0];

  // Asking nothing more ends the loop: one call.
  script = Script{};
  // The single 0 is consumed by the first call, which then asks nothing, so the loop has no reason
  // for a second.
  script.requests = {{1, {0}}};
  auto again = Holder();
  EXPECT_TRUE(again->CallPrintPlugIn(1));
  EXPECT_EQ(FieldValue(script.received), (std::vector<long>{1}));
  EXPECT_EQ(FieldValue(script.requestsSeen), (std::vector<long>{0})) << "the request is cleared before the call";
}

TEST_F(PlugParamsTest, ThePlugInCallFlagIsSetDuringACallAndRestoredAfterIt) {
  ASSERT_FALSE(gCallingPlugin);
  auto holder = Holder();
  auto inner = Holder();
  bool afterNested = false;
  bool nested = false;
  // Both holders share the script, so this runs for the nested command 6 too; the test for command
  // 1 and `nested` keep it from calling itself again.
  script.during = [&](PrintPlugParams* params) {
    if (params->command == 1 && !nested) {
      nested = true;
      inner->CallPrintPlugIn(6);
      // Read after the inner call has returned and while the outer one is still running. Code that
      // simply cleared the flag at the end of a call, rather than putting back its former value,
      // would give false here.
      afterNested = gCallingPlugin;
    }
  };
  EXPECT_TRUE(holder->CallPrintPlugIn(1));
  EXPECT_TRUE(afterNested) << "a nested call leaves the flag set";
  EXPECT_EQ(FieldValue(script.callingSeen), (std::vector<bool>{true, true}));
  EXPECT_FALSE(gCallingPlugin);
}

TEST_F(PlugParamsTest, AStoppedOrCancelledThreadEndsItsCallWithoutAWord) {
  // These two failure codes end the call with a plain false: no exception reaches Outcome, and
  // neither an alert nor a log entry is made. Compare -43 below, which is reported and ends the
  // sequence with the cancel failure.
  for (long code : {65L, 18L}) {
    SCOPED_TRACE(code);
    script = Script{};
    script.failures = {{101, code}};  // raised while the result is still the preset
    auto holder = Holder();
    EXPECT_EQ(Outcome([&] { return holder->CallPrintPlugIn(101); }), 0);
    EXPECT_TRUE(Messages().empty()) << "not reported as a command the plug-in does not handle";
    EXPECT_TRUE(log.entries.empty());
    EXPECT_FALSE(gCallingPlugin);
    // The call of 101 left a sequence open, and no sequence method is there to close it. The
    // holder's destructor does so by sending 102, hence the reset before the list is compared.
    holder.reset();
    EXPECT_EQ(FieldValue(script.received), (std::vector<long>{101, 102})) << "closed when the job goes";
  }
  // Another failure is the plug-in's: reported once.
  script = Script{};
  script.failures = {{1, -43}};
  auto holder = Holder();
  EXPECT_EQ(Outcome([&] { return holder->DoPrintPlugin(); }), kSilentCancel);
  const std::vector<std::string> messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("-43"), std::string::npos) << messages[0];
}

TEST_F(PlugParamsTest, ContentWithoutASenderTakesTheAccountsNameAddressAndSignature) {
  account->signature = "--\rShop";
  auto holder = Holder();
  holder->AddContent("Prices", "Body", nullptr);
  const PrintPlugParams* p = holder->GetParams();
  EXPECT_EQ(PrintParamText(p, p->subject), "Prices");
  EXPECT_EQ(PrintParamText(p, p->sender.displayName), "Shop");
  EXPECT_EQ(PrintParamText(p, p->sender.destination), "shop@x.test");
  // With a signature the body gets a return in front and the signature directly after it: "Body"
  // and "--\rShop" become "\rBody--\rShop". No separator is added between the two, so a signature
  // has to bring its own.
  EXPECT_EQ(PrintParamText(p, p->body), "\rBody--\rShop");

  // Without a signature the body stays; with a sender the sender is its.
  account->signature = "";
  auto plain = Holder();
  CPlugInAddress sender;
  sender.SetFirstName("Ann");
  sender.SetLastName("Lee");
  sender.SetDestAddress("ann@x.test");
  plain->AddContent("Hello", "Body", &sender);
  const PrintPlugParams* q = plain->GetParams();
  EXPECT_EQ(PrintParamText(q, q->body), "Body");
  EXPECT_EQ(PrintParamText(q, q->sender.displayName), "Ann Lee");
  EXPECT_EQ(PrintParamText(q, q->sender.destination), "ann@x.test");
  // The test sets no type on `sender`; the entry in the record must be marked as the sender's all
  // the same.
  EXPECT_EQ(int(q->sender.addressType), kPlugAddressSender);

  // The trailing underscore is needed because the bare word is a C++ keyword.
  auto unsigned_ = Holder();
  unsigned_->AddContent("Hello", "Body", nullptr);
  EXPECT_EQ(PrintParamText(unsigned_->GetParams(), unsigned_->GetParams()->body), "Body");
}

TEST_F(PlugParamsTest, AddressesAndTheHtmlFormGoIntoTheirEntries) {
  auto holder = Holder();
  // Has a company but no personal name, so the display name of its entry has to come from the
  // company.
  CPlugInAddress cc;
  cc.SetCompany("Acme");
  cc.SetDestAddress("info@acme.test");
  cc.SetAddressType(kPlugAddressCc);
  holder->AddAddress("Ann Lee <ann@x.test>", "Ann", "Lee", "", "ann@x.test", kPlugAddressTo);
  holder->AddAddress(&cc);
  holder->AddAlternateContent("<p>Hi</p>", "text/html");
  // The pointer stays good through DisposeFields below, which empties the record in place instead
  // of making a new one.
  const PrintPlugParams* p = holder->GetParams();
  ASSERT_EQ(FieldValue(p->addressCount), 2);
  EXPECT_EQ(int(p->addresses[1].addressType), kPlugAddressCc);
  EXPECT_EQ(PrintParamText(p, p->addresses[1].displayName), "Acme");
  EXPECT_EQ(PrintParamText(p, p->addresses[1].destination), "info@acme.test");
  ASSERT_EQ(FieldValue(p->contentCount), 1);
  EXPECT_EQ(FieldValue(p->contents[0].alternative), 1);
  EXPECT_EQ(PrintParamText(p, p->contents[0].type), "text/html");

  // Emptying the message keeps the job's own fields.
  holder->GetParams()->command = 101;
  holder->GetParams()->idSource = 3;
  holder->DisposeFields();
  EXPECT_EQ(FieldValue(p->addressCount), 0);
  EXPECT_EQ(FieldValue(p->contentCount), 0);
  EXPECT_EQ(FieldValue(p->poolLength), 0);
  // The texts live in one pool and the fields refer to it, so the counts, the length and the pool
  // pointer have to be cleared together; a field left behind would refer to freed text.
  EXPECT_EQ(FieldValue(p->pool), nullptr);
  EXPECT_EQ(FieldValue(p->command), 101);
  EXPECT_EQ(int(p->idSource), 3);
  EXPECT_EQ(FieldValue(p->privateData), &script);
  // The 101 was written by hand and no call was made, so it is taken out again before the holder's
  // destructor sees the record.
  holder->GetParams()->command = 0;
}

// The three small plug-ins below stand for the possible replies to the question: an answer of 6
// means that the program runs, 5 that it does not, and SilentPlugIn leaves both answer and result
// as it found them.
extern "C" void RunningPlugIn(PrintPlugParams* params) {
  params->answer = 6;
  params->result = 0;
}
extern "C" void StoppedPlugIn(PrintPlugParams* params) {
  params->answer = 5;
  params->result = 0;
}
extern "C" void SilentPlugIn(PrintPlugParams*) {}

TEST_F(PlugParamsTest, WhetherAMailProgramRunsIsAskedQuietly) {
  struct Case {
    const char* name;
    PrintPlugEntry entry;
    bool running;
    std::size_t logged;
  };
  // The silent plug-in counts as not running, and is the one case that leaves a log entry: its
  // untouched result reads as a command it does not handle.
  const Case cases[] = {{"Running", RunningPlugIn, true, 0},
                        {"Stopped", StoppedPlugIn, false, 0},
                        {"Silent", SilentPlugIn, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list is emptied first, so that front() is the plug-in of this case and not the scripted
    // one from SetUp.
    ClearPrintPlugIns();
    log.entries.clear();
    RegisterPrintPlugin(c.name, c.entry, kPlugInReceive, 0, 0);
    const PrinterPlugBlock plugin = PrintPlugins().front();
    EXPECT_EQ(IsPluginAppRunning(&plugin), c.running);
    EXPECT_TRUE(Messages().empty()) << "never an alert";
    EXPECT_EQ(log.entries.size(), c.logged);
  }
}

TEST_F(PlugParamsTest, ACustomersAddressGoesToAnOutputPlugInAsItsFaxNumber) {
  CCustomer customer(false);
  customer.SetName("Acme");
  CAddress* contact = customer.GetNewAddress();
  contact->SetFirstName("Ann");
  contact->SetLastName("Lee");
  contact->SetEMail("ann@acme.test");
  contact->SetFax("0113 496 0000");
  const long id = contact->GetResID();

  // Registered without an entry point, which suffices because filling in an address reads the
  // plug-in's capabilities and does not call it.
  RegisterPrintPlugin("Fax Out", nullptr, kPlugInOutput, 1, 1);
  const PrinterPlugBlock fax = PrintPlugins().back();
  struct Case {
    const PrinterPlugBlock* plugin;
    const char* destination;
  };
  // The same contact goes to both plug-ins. The output plug-in gets the fax number as destination,
  // the mail plug-in the e-mail address; name and company are the same for both.
  const Case cases[] = {{&fax, "0113 496 0000"}, {&block, "ann@acme.test"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination);
    CPrintPlugParams holder(c.plugin, kPlugModePrint);
    holder.AddCustAddress(&customer, id);
    const PrintPlugParams* p = holder.GetParams();
    ASSERT_EQ(FieldValue(p->addressCount), 1);
    EXPECT_EQ(int(p->addresses[0].addressType), kPlugAddressTo);
    EXPECT_EQ(PrintParamText(p, p->addresses[0].destination), c.destination);
    EXPECT_EQ(PrintParamText(p, p->addresses[0].displayName), "Ann Lee");
    // The contact was given no company of its own here; the name comes from the customer record.
    EXPECT_EQ(PrintParamText(p, p->addresses[0].company), "Acme");
  }
}

// A mail thread's job: the call fails on the thread, and the user hears of
// it once, from the main loop.
class FailingJobThread : public CThread {
 public:
  FailingJobThread(const PrinterPlugBlock* block, Script* script, std::atomic<bool>* ended)
      : block(block), script(script), ended(ended) {}

 protected:
  void Run() override {
    // The destructor sets the flag even when DoPrintPlugin leaves Run by an exception, which is
    // what happens in this test. As `mark` is declared before `holder`, it is destroyed after it,
    // so the flag also tells that the holder is gone and has sent its last command.
    struct Ended {
      std::atomic<bool>* flag;
      ~Ended() { flag->store(true); }
    } mark{ended};
    CPrintPlugParams holder(block, kPlugModeMail);
    holder.GetParams()->privateData = script;
    holder.DoPrintPlugin();
  }

 private:
  const PrinterPlugBlock* block;
  Script* script;
  std::atomic<bool>* ended;
};

TEST_F(PlugParamsTest, AFailureOnAMailThreadIsShownOnceFromTheMainLoop) {
  script.results = {{2, 0x40000005}};
  std::atomic<bool> ended{false};
  (new FailingJobThread(&block, &script, &ended))->Start();
  // One deadline of 30 seconds covers both waits, so a thread that hangs fails the test instead of
  // blocking it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!ended.load() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(ended.load()) << "the thread never ended";
  // The finished thread hands itself to the main thread, which deletes it.
  while (app->GetUrgentChores()->GetNumItems() == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Runs the chore by which the finished thread is deleted, so a message caused by the thread's
  // ending would be waiting by the time the alerts are counted.
  app->RunUrgentChores();
  // The thread wrote to `script` before it set the atomic flag, and the test reads it after having
  // seen the flag, so no lock is needed.
  EXPECT_EQ(FieldValue(script.received), (std::vector<long>{1, 2, 6}));
  const std::vector<std::string> messages = Messages();
  ASSERT_EQ(messages.size(), 1u) << "the cancel that ends the thread adds nothing";
  EXPECT_NE(messages[0].find("Scripted"), std::string::npos) << messages[0];
}

}  // namespace print_plug_params_test

namespace print_plug_params_test {

TEST_F(PlugParamsTest, AttachmentsGoInWithTheirAliasAndHeadersOnlyWhenEveryFileIsThere) {
  struct File {
    const char* name;
    const char* headers;
  };
  const File files[] = {{"Quote 12.pdf", "Content-Type: application/pdf"}, {"notes.txt", "Content-Type: text/plain"}};
  CObjectList attachments(true, false, false, false);
  for (const File& f : files) {
    // The stream is a temporary and is closed at the end of the statement, so the file is complete
    // before its FSSpec is taken.
    std::ofstream(folder / f.name) << "bytes";
    plat::FSSpec spec;
    ASSERT_EQ(plat::PathToFSSpec(folder / f.name, &spec), plat::noErr);
    auto* attachment = new CEMailAttachment(&spec);
    attachment->SetHeaders(f.headers);
    attachments.Append(attachment);
  }

  auto holder = Holder();
  holder->AddAttachments(&attachments);
  const PrintPlugParams* p = holder->GetParams();
  ASSERT_EQ(long(p->attachmentCount), 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(files[i].name);
    // A copy: the entries keep the record's two-byte boundaries.
    PrintPlugAttachment entry;
    std::memcpy(&entry, reinterpret_cast<const char*>(p->attachments) + i * sizeof entry, sizeof entry);
    ASSERT_NE(entry.alias, nullptr);
    plat::AliasRecord alias;
    // The alias is copied with the handle's size as its length, since its bytes may contain zeros
    // at which a plain C string would stop.
    ASSERT_EQ(plat::AliasFromBytes(std::string(*entry.alias, std::size_t(plat::GetHandleSize(entry.alias))), &alias),
              plat::noErr);
    EXPECT_EQ(alias.name, files[i].name);
    EXPECT_EQ(PrintParamText(p, entry.headers), files[i].headers);
  }

  // One file gone: the job fails before the plug-in hears of it.
  fs::remove(folder / files[1].name);
  auto second = Holder();
  // The failure's code is 66, so Outcome gives -1066. The message set with it is entry 67 of the
  // list: the two numbers differ by one and are checked separately.
  EXPECT_EQ(Outcome([&] {
              second->AddAttachments(&attachments);
              return second->DoPrintPlugin();
            }),
            -1000 - 66);
  EXPECT_EQ(gLastMessage, SpecifyMsg(kDataErrorList, 67));
  // The first file is still there, but it is not added either: the attachments go in together or
  // not at all, so a message cannot leave with a part of them.
  EXPECT_EQ(long(second->GetParams()->attachmentCount), 0) << "none of them added";
  EXPECT_TRUE(script.received.empty()) << "the plug-in was called";
}

// The mail store's answers to a mail plug-in during a check, over a store
// in the test's folder.
class PlugRequestsTest : public PlugParamsTest {
 protected:
  void SetUp() override {
    PlugParamsTest::SetUp();
    RegisterMailRecords();
    store = CMailCentre::GetMailCentre();
    // Identities are kept under a byte that stands for their server, so the tests have to ask with
    // the same `kind` under which they added them.
    kind = store->GetServerExternalAppID("pop.x.test");
  }
  void TearDown() override {
    // The store goes first, while the application and the preferences that the base class takes
    // down still exist.
    CMailCentre::DisposeMailCentre();
    PlugParamsTest::TearDown();
  }
  // Each call of 101 asks about the identity `id` of the server's kind.
  void AskAbout(const char* id) {
    // Replaces the script's `during`, so it has to be called again after a test has assigned a
    // fresh Script.
    script.during = [this, id](PrintPlugParams* params) {
      params->idSource = kind;
      std::int32_t offset = 0;
      // The field holds an offset into the record's text pool, with 0 for none. The request loop
      // calls again with the same record, so the identity is added once and found in place at the
      // second call.
      if (params->externalID == 0) {
        ASSERT_EQ(AddPrintParamBufferField(params, &offset, id), 0);
        params->externalID = offset;
      }
    };
  }

  CMailCentre* store = nullptr;
  unsigned char kind = 0;
};

TEST_F(PlugRequestsTest, AKnownIdentityIsToldAndTheResetFlagForgetsTheSourcesFirst) {
  store->AddExternalID(kind, "m1");
  AskAbout("m1");
  script.requests = {{101, {kPlugRequestIsKnown, 0}}};
  auto holder = Holder();
  EXPECT_TRUE(holder->CallPrintPlugIn(101));
  EXPECT_EQ(FieldValue(script.answersSeen), (std::vector<long>{0, kPlugAnswerKnown}));
  // The second call still finds the request that the first one made: the field is cleared before
  // the loop begins, not between its calls.
  EXPECT_EQ(FieldValue(script.requestsSeen), (std::vector<long>{0, kPlugRequestIsKnown}));

  // Only the lists are cleared, not the whole script, because `during` with the question about m1
  // is needed again.
  script.received.clear();
  script.answersSeen.clear();
  script.requests = {{101, {kPlugRequestIsKnown, 0}}};
  auto reset = Holder();
  reset->resetFlag = 1;
  EXPECT_TRUE(reset->CallPrintPlugIn(101));
  // The flag makes the program forget the identities of the source before it answers, so the m1
  // that was known a moment ago is now new. The flag is then back at 0, and a later call does not
  // forget again.
  EXPECT_EQ(FieldValue(script.answersSeen), (std::vector<long>{0, kPlugAnswerNew})) << "forgotten first";
  EXPECT_EQ(FieldValue(reset->resetFlag), 0);
  EXPECT_FALSE(store->ContainsExternalID(kind, "m1"));
}

TEST_F(PlugRequestsTest, TheServersCopyIsKeptOrDeletedAndOlderIdentitiesAreForgotten) {
  account->attributes = kAccountLeaveOnServer;
  account->daysOnServer = 1;
  // The order of these two lines matters: "old" has to be the earlier identity, because the
  // request to forget refers to m1 and drops what came before it.
  store->AddExternalID(kind, "old");
  store->AddExternalID(kind, "m1");
  AskAbout("m1");
  script.requests = {{101, {kPlugRequestShouldDelete, kPlugRequestForgetBefore, 0}}};
  auto holder = Holder();
  EXPECT_TRUE(holder->CallPrintPlugIn(101));
  // Three calls of 101. The second finds the answer to the first request: keep, since mail may
  // stay for a day and m1 has just been added. The third finds 0, as forgetting has nothing to
  // tell.
  EXPECT_EQ(FieldValue(script.answersSeen), (std::vector<long>{0, kPlugAnswerKeep, 0}));
  EXPECT_FALSE(store->ContainsExternalID(kind, "old"));
  EXPECT_TRUE(store->ContainsExternalID(kind, "m1"));

  // With the attribute gone the same question is answered with delete, although m1 is still a
  // known identity.
  account->attributes = 0;
  script = Script{};
  AskAbout("m1");
  script.requests = {{101, {kPlugRequestShouldDelete, 0}}};
  auto again = Holder();
  EXPECT_TRUE(again->CallPrintPlugIn(101));
  EXPECT_EQ(FieldValue(script.answersSeen), (std::vector<long>{0, kPlugAnswerDelete})) << "keeps no mail there";
}

TEST_F(PlugRequestsTest, AFetchedMessageIsFiledInTheInBoxWithItsIdentityAtTheNextIdleTurn) {
  gImportedMailCount = 0;
  script.during = [this](PrintPlugParams* params) {
    // The first call finds request 0, the second finds the filing request it made. Without this
    // return the second call would fill the emptied record with the same message again.
    if (params->request != 0) return;  // the second call sees the fields emptied
    params->idSource = kind;
    // Serves one text after another: a call overwrites it with the new text's offset, so it is
    // stored in its field before the next text is added.
    std::int32_t offset = 0;
    ASSERT_EQ(AddPrintParamBufferField(params, &offset, "<41@x.test>"), 0);
    params->externalID = offset;
    ASSERT_EQ(AddPrintParamBufferField(params, &offset, "Order 12"), 0);
    params->subject = offset;
    ASSERT_EQ(AddPrintParamBufferField(params, &offset, "Twelve tiles, please."), 0);
    params->body = offset;
    // The entry is filled in a local copy and stored back below; without that assignment the
    // record would keep its former sender.
    PrintPlugAddressInfo sender = params->sender;
    ASSERT_EQ(AddPrintParamAddressFields(params, &sender, "Ann Lee <ann@acme.test>", "Ann", "Lee", "Acme",
                                         "ann@acme.test", kPlugAddressSender),
              0);
    params->sender = sender;
    ASSERT_EQ(AddPrintParamAddress(params, "shop@x.test", "", "", "", "shop@x.test", kPlugAddressTo), 0);
    // Larger than 2147483647, the limit of a signed 32-bit number, so the check further down also
    // shows that the date is not cut or turned negative on its way into the mail.
    params->sentDate = 3700000000LL;
  };
  script.requests = {{101, {kPlugRequestFile, 0}}};
  auto holder = Holder();
  EXPECT_TRUE(holder->CallPrintPlugIn(101));
  EXPECT_EQ(long(holder->GetParams()->subject), 0) << "the record's texts are freed once handed over";
  // The call has ended with success and the record is already empty, yet the store has no message:
  // the contents wait in a chore until the main thread has an idle turn.
  EXPECT_EQ(store->GetEMailList()->GetNumItems(), 0) << "filed on the main thread's idle turn";

  long sleep = kChoreNoSleepLimit;
  // One idle turn done by hand. The filing chore runs in it and removes itself, so the message is
  // not filed a second time at the next turn.
  DoChores(app->GetIdleChores(), &gItsIdleChores, &sleep);
  ASSERT_EQ(store->GetEMailList()->GetNumItems(), 1);
  auto* mail = static_cast<CEMail*>(store->GetEMailList()->NthItem(1));
  EXPECT_EQ(mail->GetLocation(), kLocationReceived);
  EXPECT_STREQ(mail->GetSubject(), "Order 12");
  EXPECT_TRUE(mail->HasAction(kEMailReceived));
  EXPECT_EQ(mail->GetSentDate(), 3700000000LL);
  EXPECT_EQ(std::string(static_cast<const char*>(mail->GetFromAddressString())), "Ann Lee <ann@acme.test>");
  EXPECT_EQ(std::string(static_cast<const char*>(mail->GetAddressString(kAddressTo))), "shop@x.test");
  EXPECT_TRUE(store->ContainsExternalID(kind, "<41@x.test>"));
  // The identity is not merely noted as seen but leads to the message itself, so it was stored
  // together with the filed mail.
  EXPECT_EQ(store->FindEMailByExternalID(kind, "<41@x.test>"), mail);
  EXPECT_EQ(gImportedMailCount, 1);
  // The message text is asked for at full depth, so the depth is raised before GetMessage is
  // called.
  mail->SetLoadDepth(kEMailFullDepth);
  EXPECT_STREQ(mail->GetMessage(), "Twelve tiles, please.");
  EXPECT_TRUE(app->GetIdleChores()->GetNumItems() == 0) << "the filing chore is gone";
}

}  // namespace print_plug_params_test
