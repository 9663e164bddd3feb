// The files of a message's attachments follow the message between the
// user's private folder, whose files lie where only the user may read
// them, and the office's folders, whose files lie beside the properties
// file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "mail/records/CEMail.h"
#include "platform/files/UserFolders.h"
#include "prefs/CUserPrefs.h"
#include "store/objects/CObjectList.h"
#include "tests/mail/records/MailStoreFixture.h"

namespace attachment_files_test {

namespace fs = std::filesystem;
using prefstest::kMe;

// Moves messages between the private folder, the office's folders, Outbox and Sent with
// SetLocation, and checks where the attached file lies afterwards. MessageWithFile writes a small
// file, attaches it and gives it the name it was sent under; FileOf asks the attachment for its
// present place. MailListener records the reasons a message announces, in order, so a move of the
// file can be told from a mere change of location.
class MailListener : public CCollaborator {
 public:
  void ProviderChanged(CCollaborator*, long reason, void*) override { reasons.push_back(reason); }
  std::vector<long> reasons;
};

class AttachmentFilesTest : public mailtest::MailStoreUserTest {
 protected:
  // A message whose one attachment is the file `name` of an incoming
  // folder, sent as `sentAs`.
  std::unique_ptr<CEMail> MessageWithFile(const std::string& name, const char* sentAs) {
    fs::create_directories(folder / "incoming");
    std::ofstream(folder / "incoming" / name) << "tiles";
    plat::FSSpec spec{};
    EXPECT_EQ(plat::PathToFSSpec(folder / "incoming" / name, &spec), plat::noErr);
    auto mail = std::make_unique<CEMail>();
    mail->SetAsFileBased();
    auto* attachment = new CEMailAttachment(&spec);
    // The name as sent differs from the name on disk, and it is the one a moved file takes:
    // incoming "plan.pdf" arrives as "Plan.pdf".
    attachment->SetOriginalName(sentAs);
    mail->MakeAttachmentList()->Append(attachment);
    return mail;
  }
  static fs::path FileOf(CEMail* mail) {
    plat::FSSpec spec{};
    // Attachments are counted from 1. The checks are EXPECTs because a fatal ASSERT cannot be used
    // in a function that returns a value.
    EXPECT_TRUE(mail->GetAttachment(1)->GetLastFileSpec(&spec));
    fs::path path;
    EXPECT_EQ(plat::FSSpecToPath(spec, &path), plat::noErr);
    return path;
  }
  fs::path Shared() const { return folder / "Attachments"; }
  static fs::path Private() { return plat::UserDataFolder() / "Attachments"; }
  // Each user's private folder has a location of its own, the base plus the user's number.
  static long Mine() { return kLocationPrivateBase + long(kMe); }

};

TEST_F(AttachmentFilesTest, FilesMoveIntoThePrivateFolderOnlyTheUserReadsAndBackBesideTheProperties) {
  std::unique_ptr<CEMail> mail = MessageWithFile("plan.pdf", "Plan.pdf");
  MailListener listener;
  listener.DependUpon(mail.get());

  mail->SetLocation(Mine());
  EXPECT_EQ(FileOf(mail.get()), Private() / "Plan.pdf");
  EXPECT_TRUE(fs::exists(Private() / "Plan.pdf"));
  EXPECT_FALSE(fs::exists(folder / "incoming" / "plan.pdf")) << "moved, not copied";
  struct stat info{};
  ASSERT_EQ(::stat(Private().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u) << "no other account of the machine reads private attachments";
  // The first kEMailChanged comes from the moved file and the other two reasons from the location.
  // The later step between office folders moves no file and gives just those two.
  EXPECT_EQ(listener.reasons, (std::vector<long>{kEMailChanged, kEMailChanged, kEMailLocationChanged}))
      << "the move once, then the location";

  // Out of the private folder into a folder of the office's.
  mail->SetLocation(kFirstUserFolderLocation);
  EXPECT_EQ(FileOf(mail.get()), Shared() / "Plan.pdf");
  EXPECT_FALSE(fs::exists(Private() / "Plan.pdf"));
  // Between the office's folders the file stays.
  listener.reasons.clear();
  mail->SetLocation(kLocationReceived);
  EXPECT_EQ(FileOf(mail.get()), Shared() / "Plan.pdf");
  EXPECT_EQ(listener.reasons, (std::vector<long>{kEMailChanged, kEMailLocationChanged}));
  // The listener is declared after the message and so destroyed before it; it stops depending on
  // the message while both still exist.
  listener.CancelDependency(mail.get());
}

TEST_F(AttachmentFilesTest, EnteringSentLeavesACopyInTheSharedFolderOnlyWhenTheSwitchAsks) {
  for (bool copy : {false, true}) {
    SCOPED_TRACE(copy ? "copying" : "not copying");
    // The switch is set in both rounds, so the first does not rely on a default. The file names
    // differ as well, or the second round could meet a file of the first and get a numbered name.
    userPrefs->SetPrefAttr(3, 0x40000, copy);
    std::unique_ptr<CEMail> mail = MessageWithFile(copy ? "b.pdf" : "a.pdf", copy ? "B.pdf" : "A.pdf");
    mail->SetLocation(kLocationOutbox);
    const fs::path before = FileOf(mail.get());
    mail->SetLocation(kLocationSent);
    // This holds in both rounds, because copying leaves the original in place. What differs is
    // which file the attachment names afterwards: the copy in the shared folder or the original.
    EXPECT_TRUE(fs::exists(before)) << "the file stays where it was";
    if (copy) {
      EXPECT_EQ(FileOf(mail.get()), Shared() / "B.pdf");
    } else {
      EXPECT_EQ(FileOf(mail.get()), before);
    }
  }
}

TEST_F(AttachmentFilesTest, ANameAsSentIsMadeUniqueAndSafeAndNeverLeavesTheFolder) {
  std::unique_ptr<CEMail> first = MessageWithFile("one.pdf", "Plan.pdf");
  first->SetLocation(Mine());
  std::unique_ptr<CEMail> second = MessageWithFile("two.pdf", "Plan.pdf");
  second->SetLocation(Mine());
  // The second file had a name of its own on disk and clashes only under its name as sent. The
  // number goes before the extension, so the file keeps its type.
  EXPECT_EQ(FileOf(second.get()), Private() / "Plan 2.pdf");
  EXPECT_EQ(FileOf(first.get()), Private() / "Plan.pdf");

  std::unique_ptr<CEMail> hostile = MessageWithFile("three.pdf", "../../escape.pdf");
  hostile->SetLocation(Mine());
  const fs::path landed = FileOf(hostile.get());
  // Taken literally, the sent name would climb two levels up from the private attachments folder.
  // The file has to land directly inside it, and the two levels above are searched for a stray
  // one.
  EXPECT_EQ(landed.parent_path(), Private());
  EXPECT_FALSE(fs::exists(Private().parent_path() / "escape.pdf"));
  EXPECT_FALSE(fs::exists(Private().parent_path().parent_path() / "escape.pdf"));
}

}  // namespace attachment_files_test
