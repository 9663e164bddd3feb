// The registry of output and mail plug-ins: registration order, the
// capability words each block owns, and which plug-ins can serve a command
// mask.

#include "prefs/PrintPlugins.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "app/PrintPlugins.h"
#include "framework/core/ThreadSafe.h"
#include "tests/app/PostPluginFixture.h"
#include "platform/dialogs/Alerts.h"
#include "prefs/CEMailAccount.h"
#include "prefs/CUserPrefs.h"
#include "tests/prefs/UserPrefsFixture.h"

namespace print_plugins_registry_test {

// Checks the plug-in registry at three levels. The first tests register blocks and read them back
// directly, by position and by command mask. The next go through the user's preferences, where the
// default account's plug-in name decides who serves e-mail and the registry is searched for a
// match. The last look at the alert shown when no plug-in is found. The registry, the plug-in
// source and the current preferences are shared by the whole process, so the fixtures set them up
// and undo them around each test. The entry below does nothing but report 0; the tests compare its
// address.
extern "C" void RegistryTestEntry(PrintPlugParams* params) { params->result = 0; }

class PrintPluginRegistryTest : public ::testing::Test {
 protected:
  // Empties the shared registry, since the tests here count its blocks and pick them by index.
  void TearDown() override { ClearPrintPlugIns(); }
};

TEST_F(PrintPluginRegistryTest, PluginsOfEveryKindReadBackInOrder) {
  struct Registration {
    const char* name;
    PrintPlugEntry entry;
    unsigned short kinds, commands, options;
  };
  // Bridge is the odd row: no entry of its own, two kinds at once, and no commands.
  const Registration registrations[] = {
      {"Fax Out", RegistryTestEntry, kPlugInOutput, 1, 1},
      {"Test POP", RegistryTestEntry, kPlugInReceive, 10, 2},
      {"Test SMTP", RegistryTestEntry, kPlugInSend, 10, 2},
      {"Bridge", nullptr, kPlugInReceive | kPlugInSend, 0, 0},
  };
  for (const Registration& r : registrations) RegisterPrintPlugin(r.name, r.entry, r.kinds, r.commands, r.options);

  const std::vector<PrinterPlugBlock>& plugins = PrintPlugins();
  ASSERT_EQ(plugins.size(), std::size(registrations));
  for (std::size_t i = 0; i < plugins.size(); ++i) {
    const Registration& r = registrations[i];
    const PrinterPlugBlock& block = plugins[i];
    SCOPED_TRACE(r.name);
    EXPECT_EQ(block.Name(), r.name);
    EXPECT_EQ(FieldValue(block.spec.vRefNum), 0);
    EXPECT_EQ(FieldValue(block.spec.parID), 0);
    ASSERT_NE(FieldValue(block.capabilities), nullptr);
    EXPECT_EQ(FieldValue(block.capabilities[0]), 2);
    EXPECT_EQ(block.CommandMask(), r.commands);
    EXPECT_EQ(block.KindMask(), r.kinds);
    EXPECT_EQ(block.OptionBits(), r.options);
    // Starts as null, so for Bridge, where the call returns false, the comparison below also shows
    // that no entry was handed out.
    PrintPlugEntry entry = nullptr;
    EXPECT_EQ(GetInternalPrintPlugin(&block, &entry), r.entry != nullptr);
    EXPECT_EQ(entry, r.entry);
  }
  // Each block has words of its own.
  EXPECT_NE(FieldValue(plugins[0].capabilities), FieldValue(plugins[1].capabilities));

  // A copy handed out points at the registry's words.
  const PrinterPlugBlock copy = plugins[2];
  // Copying a block copies the pointer and not the words behind it, so both blocks see the same
  // capabilities.
  EXPECT_EQ(FieldValue(copy.capabilities), FieldValue(plugins[2].capabilities));
}

TEST_F(PrintPluginRegistryTest, ALongNameIsCutOnACharacterBoundary) {
  // The last character takes two bytes in UTF-8, which makes 64 in all. A cut after 63 would keep
  // half of it, so both its bytes must go and 62 remain.
  const std::string name = std::string(62, 'x') + "\xC3\xA9";
  RegisterPrintPlugin(name.c_str(), nullptr, kPlugInOutput, 1, 0);
  EXPECT_EQ(PrintPlugins().front().Name(), std::string(62, 'x'));
}

TEST_F(PrintPluginRegistryTest, CommandMasksDecideWhoCanServe) {
  EXPECT_FALSE(HasCompatiblePlugins(1)) << "nothing registered";
  RegisterPrintPlugin("Bridge", nullptr, kPlugInReceive | kPlugInSend, 0, 0);
  // Bridge is registered by now but has no command bits, so it cannot serve even the mask 0, which
  // counts as 1.
  EXPECT_FALSE(HasCompatiblePlugins(0));
  RegisterPrintPlugin("Test POP", nullptr, kPlugInReceive, 10, 0);
  // Taken after both are registered, because a vector may move its blocks as it grows. For the
  // same reason neither reference is used once Fax Out has been added.
  const PrinterPlugBlock& bridge = PrintPlugins()[0];
  const PrinterPlugBlock& pop = PrintPlugins()[1];
  struct Case {
    const PrinterPlugBlock* block;
    unsigned short mask;
    bool usable;
  };
  // A plug-in is usable when the masks share a bit. Test POP has 10, which is 2 + 8, so 2 and 8
  // match, while 5, which is 4 + 1, does not.
  const Case cases[] = {
      {&bridge, 0, false}, {&bridge, 2, false}, {&pop, 0, false},  // 0 counts as 1, and 10 lacks it
      {&pop, 2, true},     {&pop, 8, true},     {&pop, 5, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CanUsePlug(c.block, c.mask), c.usable) << c.block->Name() << " " << c.mask;
  EXPECT_TRUE(HasCompatiblePlugins(2));
  // Test POP serves 2 but lacks bit 1, so mask 0 finds nobody until Fax Out, with command mask 1,
  // is registered.
  EXPECT_FALSE(HasCompatiblePlugins(0));
  RegisterPrintPlugin("Fax Out", nullptr, kPlugInOutput, 1, 0);
  EXPECT_TRUE(HasCompatiblePlugins(0)) << "mask 0 counts as 1";

  ClearPrintPlugIns();
  EXPECT_TRUE(PrintPlugins().empty());
  EXPECT_FALSE(HasCompatiblePlugins(2));
}

// The output commands ask the registry through the user's preferences.
class RegistryPluginSourceTest : public prefstest::UserPrefsTest {
 protected:
  // The lookup reads the global preferences and the installed source, so both are pointed at this
  // fixture's members once the base is ready.
  void SetUp() override {
    UserPrefsTest::SetUp();
    savedPrefs = gUserPrefs;
    gUserPrefs = &prefs;
    SetPrintPluginSource(&source);
  }
  // Takes the source and the preferences out of use before the members they point at are
  // destroyed, then lets the base clean up.
  void TearDown() override {
    SetPrintPluginSource(nullptr);
    gUserPrefs = savedPrefs;
    UserPrefsTest::TearDown();
  }
  std::string Found(long command, bool* found) {
    PrinterPlugBlock block;
    // The block starts with a name, so an empty result proves that a failed search clears it and
    // does not just leave it alone.
    block.SetName("Left over");
    *found = FindPrintPluginByCmd(command, &block, false);
    return block.Name();
  }

  CUserPrefs prefs;
  CUserPrefs* savedPrefs = nullptr;
  CRegistryPluginSource source;
};

TEST_F(RegistryPluginSourceTest, EMailGoesThroughTheDefaultAccountsSendPlugInAndFaxThroughTheFaxPlugIn) {
  RegisterPrintPlugin("Test POP", nullptr, kPlugInReceive, 10, 0);
  RegisterPrintPlugin("Test SMTP", nullptr, kPlugInSend, 10, 0);
  RegisterPrintPlugin("Other SMTP", nullptr, kPlugInSend, 10, 0);
  RegisterPrintPlugin("Fax Out", nullptr, kPlugInOutput, 1, 1);
  CEMailAccount* account = prefs.GetDefaultEMailAccount();
  ASSERT_NE(account, nullptr);
  // Other SMTP is the second send plug-in registered, so a search that took the first one able to
  // send would give the wrong name. The flag is false for sending and true for receiving.
  account->SetEmailPlugin("Other SMTP", false);
  account->SetEmailPlugin("Test POP", true);

  bool found = true;
  EXPECT_EQ(Found(kPlugCmdFile, &found), "");
  EXPECT_FALSE(found) << "a file is no plug-in's";
  EXPECT_EQ(Found(kPlugCmdEMail, &found), "Other SMTP");
  EXPECT_TRUE(found);
  EXPECT_EQ(Found(kPlugCmdFax, &found), "Fax Out");
  EXPECT_TRUE(found);
  // The block found is a copy sharing the registry's words.
  PrinterPlugBlock block;
  ASSERT_TRUE(FindPrintPluginByCmd(kPlugCmdFax, &block, false));
  // Index 3 is Fax Out, the fourth registered above.
  EXPECT_EQ(FieldValue(block.capabilities), FieldValue(PrintPlugins()[3].capabilities));

  // A send plug-in of that name that is not registered serves nothing.
  account->SetEmailPlugin("Gone SMTP", false);
  // Test SMTP and Other SMTP are still registered, but neither steps in for a name that is
  // missing.
  EXPECT_EQ(Found(kPlugCmdEMail, &found), "");
  EXPECT_FALSE(found);

  // No fax plug-in: none, and nobody is asked.
  ClearPrintPlugIns();
  RegisterPrintPlugin("Test SMTP", nullptr, kPlugInSend, 10, 0);
  EXPECT_EQ(Found(kPlugCmdFax, &found), "");
  EXPECT_FALSE(found);
}

TEST_F(RegistryPluginSourceTest, AnAccountMayReceiveAndSendThroughTheDefaultOne) {
  RegisterPrintPlugin("Test POP", nullptr, kPlugInReceive, 10, 0);
  RegisterPrintPlugin("Test SMTP", nullptr, kPlugInSend, 10, 0);
  RegisterPrintPlugin("Other SMTP", nullptr, kPlugInSend, 10, 0);
  CEMailAccount* first = prefs.GetDefaultEMailAccount();
  first->SetEmailPlugin("Test SMTP", false);
  CEMailAccount second;
  second.SetEmailPlugin("Other SMTP", false);
  // Clears both flags, so the account starts out using its own plug-ins in each direction.
  second.SetAttr(kAccountReceiveViaDefault | kAccountSendViaDefault, false);
  EXPECT_EQ(second.GetSourceAccount(false), &second);
  PrinterPlugBlock block;
  ASSERT_TRUE(second.GetEmailPlugin(&block, false));
  EXPECT_EQ(block.Name(), "Other SMTP");

  // Only the send flag is set, so sending moves to the first account while receiving stays here.
  second.SetAttr(kAccountSendViaDefault, true);
  EXPECT_EQ(second.GetSourceAccount(false), first);
  EXPECT_EQ(second.GetSourceAccount(true), &second) << "receiving still its own";
  ASSERT_TRUE(second.GetEmailPlugin(&block, false));
  EXPECT_EQ(block.Name(), "Test SMTP");
  // The account keeps its own name while it sends through the default one; only the lookup of the
  // block follows the flag.
  EXPECT_STREQ(second.GetEmailPluginName(false), "Other SMTP");
  // The receive plug-in is looked for among those that receive.
  second.SetEmailPlugin("Test SMTP", true);
  // Test SMTP is registered, but as a send plug-in, so the name alone is not enough. Test POP is
  // not taken in its place.
  EXPECT_FALSE(second.GetEmailPlugin(&block, true));
}

class NoPluginAlertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/plugins.json"), plat::noErr);
    gApplicationThreadId = GetCurrentThreadId();
    plat::ClearAlertsShown();
    app = std::make_unique<CKeelixApp>();
  }
  void TearDown() override {
    // Waiting alerts are taken from the application, so this must come before it is destroyed.
    postplugintest::TakeIdleAlerts(app.get());
    app.reset();
    plat::ClearAlertsShown();
    plat::ClearResources();
  }
  // The texts of the alerts shown at once.
  static std::vector<std::string> Shown() {
    std::vector<std::string> texts;
    // The first parameter of each alert carries its whole text here.
    for (const plat::AlertShown& alert : plat::AlertsShown()) texts.push_back(alert.params[0]);
    return texts;
  }
  std::unique_ptr<CKeelixApp> app;
};

TEST_F(NoPluginAlertTest, TheUserIsToldWhichKindIsMissingAtOnceOrAtIdle) {
  const std::string mail =
      "No plug-in that can send or receive this mail is installed. Put one in the Plug-ins folder beside the program "
      "and start it again.";
  const std::string output =
      "No plug-in that can print or fax this is installed. Put one in the Plug-ins folder beside the program and "
      "start it again.";
  struct Case {
    unsigned short kind;
    const std::string* text;
  };
  const Case cases[] = {{kPlugInSend, &mail}, {kPlugInReceive, &mail}, {kPlugInOutput, &output}, {6, &mail}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Starts each case from an empty list, so that exactly one alert at once can be expected.
    plat::ClearAlertsShown();
    AlertNoPluginFound(c.kind, false);
    EXPECT_EQ(Shown(), std::vector<std::string>{*c.text}) << "at once";
    // An alert shown at once must not be queued for idle time as well, or the user would see it
    // twice.
    EXPECT_TRUE(postplugintest::TakeIdleAlerts(app.get()).empty());
    AlertNoPluginFound(c.kind, true);
    // The one alert counted is still that of the first call. The second call's alert turns up only
    // when the idle queue is taken.
    EXPECT_EQ(Shown().size(), 1u) << "not at once";
    EXPECT_EQ(postplugintest::TakeIdleAlerts(app.get()), std::vector<std::string>{*c.text}) << "at idle";
  }
}

}  // namespace print_plugins_registry_test
