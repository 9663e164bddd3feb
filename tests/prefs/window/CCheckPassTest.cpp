// The program password dialog driven by typed keys: the right password
// passes, three wrong ones cancel, and an older program's scrambled
// password is accepted once as its lower case and kept as a hash after.

#include "prefs/window/CCheckPass.h"

#include "prefs/CUserPrefs.h"
#include "tests/prefs/window/PrefsWindowFixture.h"
#include "ui/text/SpecialFields.h"
#include "util/text/Passwords.h"

namespace prefswindowtest {
namespace c_check_pass_test {

using CheckPassTest = PrefsWindowTest;

// Each entry is a queued step that types into the dialog, and each refusal is answered by a
// further step that dismisses the alert. The steps have to be queued first, since
// AskProgramPassword returns only when the dialog has ended.
TEST_F(CheckPassTest, TheRightPasswordPassesAndThreeWrongOnesCancel) {
  const CString stored = HashPassword("Secret");
  struct Case {
    std::vector<std::string> typed;
    bool accepted;
    int alerts;
  };
  // Case counts: "secret" against "Secret" is refused and costs one alert. In the last case the
  // third refusal also shows its alert before the dialog gives up, so three entries make three
  // alerts.
  const Case cases[] = {{{"Secret"}, true, 0}, {{"secret", "Secret"}, true, 1}, {{"a", "SECRET", "b"}, false, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.front());
    std::string prompt;
    bool hidden = false;
    std::vector<std::string> alerts;
    int checks = 0;
    for (std::size_t i = 0; i < c.typed.size(); ++i) {
      // The index is copied because the loop has ended by the time the step runs. The rest is held
      // by reference and outlives the dialog call below.
      user.steps.push_back([&, i](CWindow* w) {
        if (i == 0) {
          prompt = Text(w, CCheckPass::kPromptItem);
          hidden = dynamic_cast<CPasswordField*>(w->FindViewByID(CCheckPass::kPasswordField)) != nullptr;
        }
        PostText(c.typed[i].c_str());
        PostReturn();
      });
      // Only an accepted last entry has no alert after it. The case "secret", "Secret" queues
      // three steps: entry, alert, entry. The three wrong ones queue six.
      if (i + 1 < c.typed.size() || !c.accepted) {
        user.steps.push_back([&](CWindow* w) {
          alerts.push_back(Text(w, 2));
          PostReturn();
        });
      }
    }
    const bool accepted = AskProgramPassword("Ann", [&](std::string_view typed) {
      ++checks;
      return CheckPassword(stored, std::string(typed).c_str()) != PasswordResult::refused;
    });
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_EQ(checks, int(c.typed.size())) << "every entry checked, each once";
    EXPECT_EQ(prompt, "Please type the program password, Ann.");
    EXPECT_TRUE(hidden) << "typed into a password field";
    EXPECT_EQ(int(alerts.size()), c.alerts);
    for (const std::string& a : alerts) EXPECT_EQ(a, ListText(2002, 35));
    // A step left over would mean that fewer windows came up than the case expects.
    EXPECT_TRUE(user.steps.empty());
  }
}

TEST_F(CheckPassTest, AnOlderScrambledPasswordIsAcceptedOnceAndKeptAsAHash) {
  {
    CApplPrefs prefs;
    prefs.SetRegion(1);
    prefs.SetAppPrefAttr(kAskRegionAtStart, false);
    prefs.StorePrefs();
  }
  const std::filesystem::path file = root / "config" / "vendiquill" / "Vendiquill Preferences";
  // The record has just been stored with an empty password, so byte 20 is only the terminator of
  // an empty string. Replacing that one byte with the scrambled text and a terminator of its own
  // lengthens the file by six bytes and leaves the bytes on either side as they were.
  std::string bytes = FileBytes(file);
  ASSERT_EQ(bytes[20], '\0') << "no password yet";
  // Each byte's halves exchanged, as older versions stored it.
  std::string scrambled;
  // For example 's' is 0x73 and becomes 0x37, and 'e' is 0x65 and becomes 0x56.
  for (char ch : std::string("secret")) scrambled += char(((ch & 0x0F) << 4) | ((ch >> 4) & 0x0F));
  bytes.replace(20, 1, scrambled + '\0');
  WriteFile(file, bytes);

  CMultiUserDoc::SetLocalUserNumber(3);
  {
    CApplPrefs machine;
    machine.SetShiftAtStart(false);
    machine.LoadFromFile();
    // Loading does not convert the password; it is still scrambled until a typed one has matched
    // it.
    EXPECT_FALSE(IsPasswordHash(machine.GetStoredPassword()));
    CUserPrefs prefs;
    prefs.CreateNewPrefs();
    user.steps.push_back([](CWindow*) {
      PostText("SECRET");
      PostReturn();
    });
    EXPECT_TRUE(prefs.CheckPassword(false, nullptr)) << "typed in capitals, checked as its lower case";
    EXPECT_TRUE(IsPasswordHash(machine.GetStoredPassword()));
    // Stored here so that the search of the file's bytes and the fresh record below both see the
    // converted password.
    machine.StorePrefs();
  }
  EXPECT_EQ(FileBytes(file).find(scrambled), std::string::npos) << "the scrambled form is gone";

  CApplPrefs machine;
  machine.SetShiftAtStart(false);
  machine.LoadFromFile();
  // The hash was made from the text as typed, "SECRET", and not from the old "secret". From now on
  // the capitals pass and the lower case that used to match is refused.
  EXPECT_EQ(CheckPassword(machine.GetStoredPassword(), "SECRET"), PasswordResult::accepted);
  CUserPrefs prefs;
  prefs.CreateNewPrefs();
  // Three refusals need six steps, an entry and the Return that dismisses its alert each time.
  for (int i = 0; i < 3; ++i) {
    user.steps.push_back([](CWindow*) {
      PostText("secret");
      PostReturn();
    });
    user.steps.push_back([](CWindow*) { PostReturn(); });
  }
  EXPECT_FALSE(prefs.CheckPassword(false, nullptr)) << "now exactly as typed then";
}

}  // namespace c_check_pass_test
}  // namespace prefswindowtest
