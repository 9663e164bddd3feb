// Each mail switch answers its own bit alone, whatever the other bits of
// its word, and every one is off without the user's preferences.

#include "prefs/MailSwitches.h"

#include <gtest/gtest.h>

#include "prefs/CUserPrefs.h"
#include "tests/prefs/UserPrefsFixture.h"

namespace prefstest {
namespace mail_switches_test {

class MailSwitchesTest : public UserPrefsTest {
 protected:
  void TearDown() override {
    gUserPrefs = nullptr;
    UserPrefsTest::TearDown();
  }
};

TEST_F(MailSwitchesTest, EachAnswersItsBitAloneAndAllAreOffWithoutPreferences) {
  struct Row {
    const char* what;
    bool (*ask)();
    unsigned char word;
    unsigned long mask;
  };
  // The bits as the preferences' e-mail page writes them.
  const Row rows[] = {
      {"keep sent mail in the outbox", PrefQueueInsteadOfSend, 2, 0x10000000},
      {"file received mail with contacts (off)", PrefSkipLinkingNewMail, 2, 0x20000000},
      {"check mail automatically", PrefAutomaticMailCheck, 2, 0x40000000},
      {"speak new mail", PrefSpeakNewMail, 2, 0x80000000},
      {"empty the trash on closing (off)", PrefKeepTrash, 3, 0x1},
      {"trash sent mail filed with contacts", PrefTrashSentLinkedMail, 3, 0x10},
      {"delete attachments with their mail", PrefDeleteReceivedAttachments, 3, 0x20},
      {"trash read mail filed with contacts", PrefTrashReadLinkedMail, 3, 0x40},
      {"signature above", PrefSignatureAbove, 3, 0x4000},
      {"show messages as HTML (off)", PrefPlainDisplay, 3, 0x10000},
      {"open filed mail in the mail window", PrefOpenFiledMailInMailWindow, 3, 0x20000},
      {"keep copies of sent attachments", PrefCopySentAttachments, 3, 0x40000},
      {"reuse the open message window", PrefReuseMailWindow, 3, 0x100000},
  };
  CUserPrefs prefs;
  prefs.CreateNewPrefs();
  for (const Row& on : rows) {
    SCOPED_TRACE(on.what);
    for (unsigned char word : {1, 2, 3}) prefs.SetPrefAttr(word, 0xFFFFFFFF, false);
    prefs.SetPrefAttr(on.word, on.mask, true);
    gUserPrefs = &prefs;
    for (const Row& asked : rows) EXPECT_EQ(asked.ask(), &asked == &on) << asked.what;
    // Every other bit on, this one off.
    for (unsigned char word : {1, 2, 3}) prefs.SetPrefAttr(word, 0xFFFFFFFF, true);
    prefs.SetPrefAttr(on.word, on.mask, false);
    EXPECT_FALSE(on.ask());
    gUserPrefs = nullptr;
    EXPECT_FALSE(on.ask());
  }
}

}  // namespace mail_switches_test
}  // namespace prefstest
