// An attachment keeps the header lines of its part, the decoded bytes of a
// received part until they are written, and finds its file again in the
// attachments folders after a move.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "mail/records/CEMail.h"
#include "platform/files/Aliases.h"
#include "platform/files/UserFolders.h"
#include "platform/host/DesktopOpener.h"
#include "platform/memory/Memory.h"
#include "store/stream/CDBStream.h"
#include "util/services/StandardDialogService.h"
#include "tests/documents/links/LinkFixture.h"
#include "tests/mail/records/MailStoreFixture.h"
#include "tests/store/objects/ObjectTestSupport.h"

namespace attachment_test {

namespace fs = std::filesystem;

// Checks the three things an attachment carries: the note with its part's header lines, decoded
// bytes that wait to be written, and a link that can find its file again. The first two need no
// store and run on bare objects. The lookup tests build on a mail store fixture that also replaces
// the desktop opener and the dialog service with recorders, so opening a file leaves a record to
// compare. They write a file, link an attachment to it, then move or delete it, and look at what
// the attachment reports.
std::string AsText(const CString& s) { return std::string(static_cast<const char*>(s)); }

plat::FSSpec SpecOf(const fs::path& path) {
  plat::FSSpec spec{};
  EXPECT_EQ(plat::PathToFSSpec(path, &spec), plat::noErr);
  return spec;
}

fs::path PathOf(const plat::FSSpec& spec) {
  fs::path path;
  EXPECT_EQ(plat::FSSpecToPath(spec, &path), plat::noErr);
  return path;
}

// Makes a new handle with its own copy of the bytes. The tests pass it on to SetTempFileData,
// which takes it over, and so never dispose of it themselves.
plat::Handle HandleOf(const std::string& bytes) {
  plat::Handle h = nullptr;
  EXPECT_EQ(plat::PtrToHand(bytes.data(), &h, plat::Size(bytes.size())), plat::noErr);
  return h;
}

// Takes the length from the handle, not from a closing zero. The handle must not be null, since it
// is dereferenced.
std::string BytesOf(plat::Handle h) { return std::string(*h, std::size_t(plat::GetHandleSize(h))); }

TEST(AttachmentHeaders, ContentIDAndLocationAreReadAndSetInTheNote) {
  struct Case {
    const char* what;
    const char* note;
    const char* id;        // set when not null
    const char* location;  // set when not null
    const char* noteAfter;
    const char* idAfter;
    const char* locationAfter;
  };
  const Case cases[] = {
      {"an empty note reads empty", "", nullptr, nullptr, "", "", ""},
      {"fields read without decoding", "Content-Type: image/png\r\nContent-ID: <logo@x.test>\r\nContent-Location: a b.png",
       nullptr, nullptr, "Content-Type: image/png\r\nContent-ID: <logo@x.test>\r\nContent-Location: a b.png",
       "<logo@x.test>", "a b.png"},
      {"a field in other letter case is replaced, keeping its spelling",
       "Content-Type: image/gif\r\ncontent-id: <old@x.test>", "<new@x.test>", nullptr,
       "Content-Type: image/gif\r\ncontent-id: <new@x.test>", "<new@x.test>", ""},
      {"only the first of two fields is replaced", "CONTENT-ID: <1>\r\nContent-ID: <2>", "<3>", nullptr,
       "CONTENT-ID: <3>\r\nContent-ID: <2>", "<3>", ""},
      {"a missing field is appended", "Content-Type: text/plain", nullptr, "http://x.test/a.png",
       "Content-Type: text/plain\r\nContent-Location: http://x.test/a.png", "", "http://x.test/a.png"},
      {"both set on an empty note", "", "<a@b>", "b.png", "Content-ID: <a@b>\r\nContent-Location: b.png", "<a@b>",
       "b.png"},
      {"a folded field is one field", "Content-Type: image/png;\r\n  name=x.png\r\nContent-ID: <f>", "<g>", nullptr,
       "Content-Type: image/png;\r\n  name=x.png\r\nContent-ID: <g>", "<g>", ""},
      {"a line break in a value never starts a field of its own", "", "<a>\r\nBcc: x@y.test", nullptr,
       "Content-ID: <a>  Bcc: x@y.test", "<a>  Bcc: x@y.test", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CEMailAttachment attachment;
    attachment.SetHeaders(c.note);
    // A null in the table leaves the field alone, so a case can read only, or set either field or
    // both.
    if (c.id) attachment.SetContentID(c.id);
    if (c.location) attachment.SetContentLocation(c.location);
    // The whole note is compared, which also shows that the other fields kept their text, folding
    // and order.
    EXPECT_EQ(AsText(attachment.GetHeaders()), c.noteAfter);
    EXPECT_EQ(AsText(attachment.GetContentID()), c.idAfter);
    EXPECT_EQ(AsText(attachment.GetContentLocation()), c.locationAfter);
  }
}

TEST(AttachmentPendingData, TheDecodedBytesAreOwnedDuplicatedByACopyAndReplaced) {
  CEMailAttachment attachment;
  plat::FSSpec target{};
  OSType creator = 1, type = 1;
  EXPECT_EQ(attachment.GetTempFileData(&target, &creator, &type), nullptr);

  plat::FSSpec where{};
  plat::SetPString(where.name, "logo.png");
  attachment.SetTempFileData(&where, HandleOf("PNG-bytes"), FourCC("prvw"), FourCC("PNGf"));
  // The returned handle still belongs to the attachment, so the test reads it and does not dispose
  // of it.
  plat::Handle held = attachment.GetTempFileData(&target, &creator, &type);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(BytesOf(held), "PNG-bytes");
  EXPECT_EQ(std::string(plat::PStringView(target.name)), "logo.png");
  EXPECT_EQ(creator, FourCC("prvw"));
  EXPECT_EQ(type, FourCC("PNGf"));

  // A copy has bytes of its own: both are disposed of, each once.
  std::unique_ptr<CEMailAttachment> copy(attachment.Copy());
  plat::Handle copied = copy->GetTempFileData(&target, &creator, &type);
  ASSERT_NE(copied, nullptr);
  // Equal bytes under different handles: if the copy shared its source's handle, both destructors
  // would dispose of the same block.
  EXPECT_NE(copied, held);
  EXPECT_EQ(BytesOf(copied), "PNG-bytes");
  EXPECT_EQ(type, FourCC("PNGf"));

  // Written: the pending data goes, the target stays.
  copy->SetTempFileData(&where, nullptr, 0, 0);
  EXPECT_EQ(copy->GetTempFileData(&target, &creator, &type), nullptr);
  // creator held the value read from the copy a few steps above, so the zero shows that the
  // outputs are filled in even when no bytes are returned.
  EXPECT_EQ(creator, 0u);
  // Dropping the copy's bytes leaves the source's alone. Each output may be null when only the
  // handle is wanted.
  EXPECT_EQ(BytesOf(attachment.GetTempFileData(nullptr, nullptr, nullptr)), "PNG-bytes");

  // New bytes replace the old ones, which are disposed of.
  attachment.SetTempFileData(&where, HandleOf("other"), 0, 0);
  EXPECT_EQ(BytesOf(attachment.GetTempFileData(nullptr, nullptr, nullptr)), "other");
  // The same bytes given again are kept, not disposed of.
  attachment.SetTempFileData(&where, attachment.GetTempFileData(nullptr, nullptr, nullptr), 0, 0);
  EXPECT_EQ(BytesOf(attachment.GetTempFileData(nullptr, nullptr, nullptr)), "other");

  // Neither the flag nor the bytes are stored.
  attachment.SetTemporaryFile(1);
  CDBStream out(80);
  attachment.StoreDB(&out);
  // The second stream reads the block that the first one wrote, so out has to stay alive while in
  // is used.
  CDBStream in(*out.GetDBHandle(), long(plat::GetHandleSize(out.GetDBHandle())));
  CEMailAttachment read;
  read.LoadDB(&in);
  EXPECT_EQ(read.GetTempFileData(nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(read.GetTemporaryFile(), 0);
}

// Stands in for the dialogs and keeps what would have been shown: a message as its text, a
// numbered string as "list/index". Each question is answered with no.
class RecordingDialogs : public CStandardDialogService {
 public:
  void AlertDialog(ConstStringPtr message) override { alerts.emplace_back(plat::PStringView(message)); }
  void AlertDialogString(short list, short index) override {
    alerts.push_back(std::to_string(list) + "/" + std::to_string(index));
  }
  bool ConfirmDialog(ConstStringPtr, short, short, short) override { return false; }
  std::vector<std::string> alerts;
};

class AttachmentLookupTest : public mailtest::MailStoreTest {
 protected:
  void SetUp() override {
    MailStoreTest::SetUp();
    // With this opener a file that would be opened leaves its command line in the vector, one list
    // of arguments per launch, and the test compares those.
    plat::SetDesktopOpener({"xdg-open", &opener});
    desktop = std::make_unique<linktest::DesktopDatabases>(folder);
    previousDialogs = StandardDialogService();
    SetStandardDialogService(&dialogs);
  }
  // The dialog service and the opener are held outside the fixture and point at its members, so
  // both are put back before those members are destroyed.
  void TearDown() override {
    SetStandardDialogService(previousDialogs);
    desktop.reset();
    plat::SetDesktopOpener({});
    MailStoreTest::TearDown();
  }
  // Creates the folders on the way and returns the path, so a call can stand directly inside
  // SpecOf or rename.
  fs::path Write(const fs::path& path, const std::string& text = "tiles") {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
    return path;
  }
  fs::path Shared() const { return folder / "Attachments"; }
  static fs::path Private() { return plat::UserDataFolder() / "Attachments"; }

  std::vector<std::vector<std::string>> opener;
  RecordingDialogs dialogs;
  CStandardDialogService* previousDialogs = nullptr;
  // PDF files open in a viewer of the desktop's.
  std::unique_ptr<linktest::DesktopDatabases> desktop;
};

TEST_F(AttachmentLookupTest, WithoutAStoreALostFileIsNotSoughtAndNoStoreIsMade) {
  plat::FSSpec spec = SpecOf(Write(folder / "incoming" / "plan.pdf"));
  CEMailAttachment attachment(&spec);
  fs::remove(folder / "incoming" / "plan.pdf");
  Write(Private() / "plan.pdf");

  plat::FSSpec found{};
  EXPECT_FALSE(attachment.FindAttachment(&found));
  // Starts as 1 so that the 0 afterwards proves ValidateLocation wrote to it, even though it
  // failed.
  unsigned char moved = 1;
  EXPECT_FALSE(attachment.ValidateLocation(&moved));
  EXPECT_EQ(moved, 0);
  // A file of the right name lies in the private folder, yet it is not found, since the search
  // needs a mail centre. GetExisting returns null instead of making one, so this check does not
  // itself create what it tests for.
  EXPECT_EQ(CMailCentre::GetExisting(), nullptr);
  EXPECT_FALSE(fs::exists(DefaultStore()));
}

TEST_F(AttachmentLookupTest, AFileMovedIntoThePrivateFolderIsFoundThereAndTheLinkFollows) {
  plat::FSSpec spec = SpecOf(Write(folder / "incoming" / "plan.pdf"));
  CEMailAttachment attachment(&spec);
  // Creates the mail centre; the test before this one shows that a lost file is not looked for
  // without it.
  CMailCentre::GetMailCentre();
  // Write runs first, as an argument: it makes the private folder and a placeholder file, which
  // rename then replaces. Without the folder the rename would fail.
  fs::rename(folder / "incoming" / "plan.pdf", Write(Private() / "plan.pdf"));

  plat::FSSpec found{};
  ASSERT_TRUE(attachment.FindAttachment(&found));
  EXPECT_EQ(PathOf(found), Private() / "plan.pdf");

  unsigned char moved = 0;
  EXPECT_TRUE(attachment.ValidateLocation(&moved));
  EXPECT_EQ(moved, 1) << "found in an attachments folder";
  // From now on the link itself knows the place.
  EXPECT_TRUE(attachment.ValidateLocation(&moved));
  EXPECT_EQ(moved, 0);
  plat::FSSpec last{};
  // The qualified call uses the link's own version and passes over the attachment's, which would
  // search the folders and so hide a link that was never updated.
  ASSERT_TRUE(attachment.CFileLink::GetLastFileSpec(&last));
  EXPECT_EQ(PathOf(last), Private() / "plan.pdf");
}

TEST_F(AttachmentLookupTest, TheSharedFolderIsTriedFirstAndAFileInNeitherIsMissing) {
  CMailCentre::GetMailCentre();
  struct Case {
    const char* what;
    bool shared;
    bool priv;
    bool found;
    bool inShared;
  };
  const Case cases[] = {
      {"in both folders", true, true, true, true},
      {"only in the private folder", false, true, true, false},
      {"only in the shared folder", true, false, true, true},
      {"in neither", false, false, false, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row has a file name of its own, so a file left in a folder by an earlier row cannot be
    // found by a later one.
    const std::string name = "quote" + std::to_string(++n) + ".pdf";
    plat::FSSpec spec = SpecOf(Write(folder / "incoming" / name));
    CEMailAttachment attachment(&spec);
    fs::remove(folder / "incoming" / name);
    if (c.shared) Write(Shared() / name);
    if (c.priv) Write(Private() / name);
    plat::FSSpec at{};
    // The original is gone by now, so the link alone cannot answer and the attachment has to
    // search. With the file in both folders the shared one must win.
    EXPECT_EQ(attachment.GetLastFileSpec(&at), c.found);
    if (c.found) {
      EXPECT_EQ(PathOf(at), (c.inShared ? Shared() : Private()) / name);
    }
  }
}

TEST_F(AttachmentLookupTest, MadeFromAnAliasOrALinkItIsNamedAfterTheFileResolved) {
  plat::FSSpec spec = SpecOf(Write(folder / "docs" / "Offer 12.pdf"));
  plat::AliasRecord alias;
  ASSERT_EQ(plat::NewAlias(spec, &alias), plat::noErr);
  plat::AliasRecord* aliasPtr = &alias;
  // The constructor takes a pointer to a pointer, the shape of an alias handle, so a local record
  // and a pointer to it are enough.
  CEMailAttachment fromAlias(&aliasPtr);
  EXPECT_EQ(AsText(fromAlias.GetStoredName()), "Offer 12.pdf");

  CFileLink link(&spec);
  CEMailAttachment fromLink(link);
  EXPECT_EQ(AsText(fromLink.GetStoredName()), "Offer 12.pdf");
  plat::FSSpec at{};
  ASSERT_TRUE(fromLink.GetLastFileSpec(&at));
  EXPECT_EQ(PathOf(at), folder / "docs" / "Offer 12.pdf");
}

TEST_F(AttachmentLookupTest, OpeningFindsTheFileAgainAndAMissingOneFailsWithFileNotFound) {
  CMailCentre::GetMailCentre();
  plat::FSSpec spec = SpecOf(Write(folder / "incoming" / "chart.pdf", "%PDF"));
  CEMailAttachment attachment(&spec);
  fs::rename(folder / "incoming" / "chart.pdf", Write(Shared() / "chart.pdf"));
  EXPECT_EQ(objtest::FailureOf([&] { attachment.OpenFile(0); }), 0);
  // Exactly one launch, with the path where the file was found and not the one it was attached
  // from.
  EXPECT_EQ(opener, (std::vector<std::vector<std::string>>{{"xdg-open", (Shared() / "chart.pdf").string()}}));

  opener.clear();
  fs::remove(Shared() / "chart.pdf");
  // The file is in neither folder now. The record was cleared first, so its being empty below
  // speaks for this attempt alone.
  EXPECT_EQ(objtest::FailureOf([&] { attachment.OpenFile(0); }), plat::fnfErr);
  EXPECT_TRUE(opener.empty());

  // A program attached to a message is never started.
  plat::FSSpec script = SpecOf(Write(folder / "incoming" / "run.txt", "#!/bin/sh\nrm -rf ~\n"));
  CEMailAttachment hostile(&script);
  // The refusal gives 1 and not fnfErr, so it cannot be mistaken for a file that was not found.
  EXPECT_EQ(objtest::FailureOf([&] { hostile.OpenFile(0); }), 1);
  EXPECT_TRUE(opener.empty());
  // The alerts are not cleared during the test, so a count of one also shows that neither the
  // successful opening nor the missing file raised a dialog.
  EXPECT_EQ(dialogs.alerts.size(), 1u) << "the user is told it will not run";
}

}  // namespace attachment_test
