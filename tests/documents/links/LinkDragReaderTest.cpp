// A drag of file links and external-file hot links dropped on a folder
// copies the linked files there.

#include "documents/links/LinkDragReader.h"

#include <gtest/gtest.h>

#include "documents/links/CFileHotLink.h"
#include "tests/documents/links/LinkFixture.h"
#include "store/stream/CDBStream.h"

namespace link_drag_reader_test {

using namespace linktest;

// The reader a test installs is held outside the fixture, so it is taken out here before the base
// class clears up. Otherwise it would still be set when the next test runs.
class LinkDragReaderTest : public LinkTest {
 protected:
  void TearDown() override {
    SetDragLinkReader(nullptr);
    LinkTest::TearDown();
  }
};

TEST_F(LinkDragReaderTest, CopiesTheFilesTheLinksNameAndSkipsLostOnes) {
  InstallLinkDragReader();
  WriteText(docs / "offer.pdf", "%PDF offer");
  WriteText(docs / "plan.txt", "plan");
  WriteText(docs / "gone.txt", "soon gone");
  plat::FSSpec offer = SpecOf(docs / "offer.pdf"), plan = SpecOf(docs / "plan.txt"), gone = SpecOf(docs / "gone.txt");
  CFileLink offerLink(&offer);
  CFileExternalHotLink planLink;
  planLink.SetFileSpec(&plan);
  CFileLink goneLink(&gone);
  // The link was made while its file existed. Removing the file afterwards leaves a link whose
  // stored name leads nowhere.
  fs::remove(docs / "gone.txt");

  CDBStream stream(kStreamVersion);
  offerLink.GetClipData(&stream);
  // The lost link lies between the two good ones, so plan.txt arrives just when the reader carries
  // on after a file it cannot find.
  goneLink.GetClipData(&stream);
  planLink.GetClipData(&stream);
  const auto bytes = std::vector<unsigned char>(*stream.GetDBHandle(), *stream.GetDBHandle() + stream.GetStoredLength());
  CDBStream reading(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));

  fs::create_directories(root / "desk");
  // A folder is passed as the spec of an entry inside it. No file "x" is made; its parent, desk,
  // is where the copies land.
  plat::FSSpec folder = SpecOf(root / "desk" / "x");
  ASSERT_TRUE(CopyDragFile(nullptr, &reading, &folder));
  EXPECT_EQ(ReadText(root / "desk" / "offer.pdf"), "%PDF offer");
  EXPECT_EQ(ReadText(root / "desk" / "plan.txt"), "plan");
  EXPECT_FALSE(fs::exists(root / "desk" / "gone.txt"));
}

}  // namespace link_drag_reader_test
