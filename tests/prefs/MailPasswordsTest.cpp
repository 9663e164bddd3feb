// E-mail account passwords never reach the office's shared properties
// file: they live in a file of the user's own (mode 0600), which is
// refused when others may read it, and older records that held them give
// them up to it.

#include "prefs/MailPasswords.h"

#include <sys/stat.h>
#include <unistd.h>

#include "documents/shared/MultiUserDocFile.h"
#include "framework/core/CException.h"
#include "prefs/CEMailAccount.h"
#include "store/objects/CObjectList.h"
#include "store/stream/CDBStream.h"
#include "tests/prefs/UserPrefsFixture.h"

namespace prefstest {
namespace mail_passwords_test {

// Gives the default account two passwords, stores the preferences, and then looks at both places
// on disk: the bytes of the properties file and the entries of the password store. The tests read
// back through a second opening of the properties file, so the first preferences object cannot
// supply the answers from memory. Between storing and reading they change what lies on disk:
// another user's entry is added, the store is given a mode or a link that gets it refused, or a
// record is written with a password still inside.
constexpr const char* kReceivePassword = "pw-Receive-71";
constexpr const char* kSendPassword = "pw-Send-72";

class MailPasswordsTest : public UserPrefsTest {
 protected:
  // Changes the account in memory alone: neither file gets these values until the caller runs
  // StorePrefs. LoadPrefs comes first, so that loading cannot replace what is set here.
  CUserPrefs* PrefsWithAccount(propstest::PropsFile* doc) {
    CUserPrefs* prefs = PrefsOf(doc);
    prefs->LoadPrefs(kMe);
    CEMailAccount* account = prefs->GetDefaultEMailAccount();
    account->receiveServer = "pop.example.com";
    account->receiveUser = "ann";
    account->receivePassword = kReceivePassword;
    account->sendPassword = kSendPassword;
    return prefs;
  }
  std::filesystem::path Store() const { return folder / "config" / "vendiquill" / "Mail Passwords"; }
  // stat follows links, so a link reports the mode of its target. A failed stat leaves the zeroed
  // struct and gives 0, which matches none of the modes expected here.
  static mode_t ModeOf(const std::filesystem::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
  }
};

// A record as an older program wrote it, its bytes given.
class RawRecord : public CUserPrefsBase {
 public:
  explicit RawRecord(std::string bytes) : bytes(std::move(bytes)) {}
  CString GetUserName() override { return ""; }
  bool GetPrefAttr(unsigned char, unsigned long) override { return false; }
  // Passes on the record without its first four bytes. It needs at least four, or the length
  // handed over would be negative.
  void StoreDB(CDBStream* stream) override { stream->StorePart(bytes.data() + 4, long(bytes.size()) - 4); }
  std::string bytes;
};

TEST_F(MailPasswordsTest, PasswordsGoToTheUsersOwnFileAndNeverIntoThePropertiesFile) {
  propstest::PropsFile* doc = NewProps("props");
  CUserPrefs* prefs = PrefsWithAccount(doc);
  const long id = prefs->GetDefaultEMailAccount()->GetID();
  prefs->StorePrefs();
  const std::string shared = FileBytes(folder / "props");
  EXPECT_NE(shared.find("pop.example.com"), std::string::npos) << "the account is there";
  // Both passwords begin with pw-, so one search covers the two.
  EXPECT_EQ(shared.find("pw-"), std::string::npos) << "its passwords are not";
  ASSERT_TRUE(std::filesystem::exists(Store()));
  EXPECT_EQ(ModeOf(Store()), 0600u);
  EXPECT_EQ(ModeOf(Store().parent_path()), 0700u);
  const std::vector<mailpasswords::Entry> entries = mailpasswords::ReadStore();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].user, kMe);
  EXPECT_EQ(entries[0].accountID, id);
  EXPECT_EQ(entries[0].direction, mailpasswords::kReceive);
  EXPECT_EQ(entries[0].password, kReceivePassword);
  EXPECT_EQ(entries[1].direction, mailpasswords::kSend);
  EXPECT_EQ(std::filesystem::path(entries[0].propsFile).filename(), "props");

  // Another program of this user finds them again.
  CUserPrefs* again = PrefsOf(OpenProps("props"));
  again->LoadPrefs(kMe);
  CEMailAccount* account = again->GetDefaultEMailAccount();
  EXPECT_STREQ(account->receivePassword, kReceivePassword);
  EXPECT_STREQ(account->sendPassword, kSendPassword);

  // A password taken away leaves the file too; the other user's stay.
  mailpasswords::WriteStore({mailpasswords::ReadStore()[0],
                             {entries[0].propsFile, kMe + 1, 9, mailpasswords::kSend, "theirs"}});
  // The store now holds pw-Receive-71 and the other user's entry; the send entry was left out of
  // the list written. Storing must add nothing for the empty send password and replace the receive
  // entry, not double it. The result is "theirs" followed by "new".
  account->sendPassword = "";
  account->receivePassword = "new";
  again->StorePrefs();
  const std::vector<mailpasswords::Entry> after = mailpasswords::ReadStore();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].password, "theirs");
  EXPECT_EQ(after[1].password, "new");
  EXPECT_EQ(ModeOf(Store()), 0600u);
}

TEST_F(MailPasswordsTest, AFileOthersMayReadIsRefusedAndLeftAsItIs) {
  propstest::PropsFile* doc = NewProps("props");
  PrefsWithAccount(doc)->StorePrefs();
  const std::string before = FileBytes(Store());
  // A good copy outside the store's folder: the link case points at it, and each round restores
  // the store from it.
  const std::filesystem::path elsewhere = folder / "elsewhere";
  std::filesystem::copy_file(Store(), elsewhere);
  struct Case {
    const char* what;
    std::function<void()> spoil;
  };
  const Case cases[] = {
      {"readable by the group", [&] { ::chmod(Store().c_str(), 0640); }},
      {"readable by all", [&] { ::chmod(Store().c_str(), 0644); }},
      {"a link to another file", [&] {
         std::filesystem::remove(Store());
         std::filesystem::create_symlink(elsewhere, Store());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.spoil();
    std::string told;
    // Queued before LoadPrefs because the alert comes up during that call. The step notes its text
    // and posts Return to answer it.
    user.steps.push_back([&](CWindow* w) {
      told = Text(w, 2);
      PostReturn();
    });
    CUserPrefs* prefs = PrefsOf(OpenProps("props"));
    EXPECT_NO_THROW(prefs->LoadPrefs(kMe)) << "the preferences still load";
    EXPECT_EQ(told, ListText(2045, 1));
    EXPECT_TRUE(prefs->GetDefaultEMailAccount()->receivePassword.IsEmpty()) << "nothing taken from it";
    // Gives StorePrefs a password to write, so that it has to face the refused file.
    prefs->GetDefaultEMailAccount()->receivePassword = "typed again";
    // Stays 0 when nothing is thrown, so a store that quietly succeeds fails the check below.
    short code = 0;
    try {
      prefs->StorePrefs();
    } catch (const CException& e) {
      code = e.Code();
    }
    EXPECT_EQ(code, plat::permErr);
    // In the link case this reads through the link, so it also shows that the target was not
    // changed.
    EXPECT_EQ(FileBytes(Store()), before) << "not written over";
    // Removing a link leaves its target alone, so the copy that follows still has its source.
    std::filesystem::remove(Store());
    std::filesystem::copy_file(elsewhere, Store());
    ::chmod(Store().c_str(), 0600);
  }
}

TEST_F(MailPasswordsTest, AnOlderRecordGivesItsPasswordsUpToTheStore) {
  propstest::PropsFile* doc = NewProps("props");
  CUserPrefs* prefs = PrefsWithAccount(doc);
  prefs->GetDefaultEMailAccount()->receivePassword = "";
  prefs->GetDefaultEMailAccount()->sendPassword = "";
  CDBStream out(kStreamVersion);
  prefs->StoreDB(&out);
  std::string bytes(*out.GetDBHandle(), std::size_t(out.GetStoredLength()));
  // The length is given because the text has zero bytes inside: 15 + 1 + 3 + 1 for server and
  // user, and 1 for the empty password, make 21.
  const std::string empty = std::string("pop.example.com\0ann\0\0", 21);
  const std::size_t at = bytes.find(empty);
  ASSERT_NE(at, std::string::npos);
  // Puts the ten letters of old-secret before the password's closing zero, so the run grows from
  // 21 bytes to 31.
  bytes.replace(at, empty.size(), std::string("pop.example.com\0ann\0old-secret\0", 31));
  RawRecord older(bytes);
  const bool took = multidoc::TakeFile(doc, plat::fsRdWrPerm);
  doc->AddOrEdit1Object(&older, kMe, true);
  multidoc::LetGo(doc, took);

  CUserPrefs* read = PrefsOf(OpenProps("props"));
  read->LoadPrefs(kMe);
  EXPECT_STREQ(read->GetDefaultEMailAccount()->receivePassword, "old-secret");
  ASSERT_EQ(mailpasswords::ReadStore().size(), 1u) << "moved to the store at once";
  EXPECT_EQ(mailpasswords::ReadStore()[0].password, "old-secret");
  EXPECT_TRUE(read->GetResState(kResStateChanged)) << "to be written without it";
  read->StorePrefs();
  // Read with Read1Object and not LoadPrefs, which would fill the password in from the store and
  // hide what the record holds.
  CUserPrefs plain;
  plain.SetResID(kMe);
  ASSERT_TRUE(OpenProps("props")->Read1Object(&plain));
  EXPECT_TRUE(plain.GetDefaultEMailAccount()->receivePassword.IsEmpty()) << "the record no longer holds it";
}

}  // namespace mail_passwords_test
}  // namespace prefstest
