/*
 * Checks the chore that installs a dropped item once the application is idle. Drop builds the clip
 * stream for a real file and queues a CIdleInstall for it; RunWith then gives the idle turn, and
 * the document reads the file back from the stream into installed. Nothing arrives while a modal
 * window is up or after the document has gone.
 */
#include "ui/drag/CIdleInstall.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "framework/documents/CDocument.h"
#include "platform/files/DirRegistry.h"
#include "platform/files/Files.h"
#include "store/stream/CDBStream.h"
#include "tests/ui/text/EditTextFixture.h"
#include "ui/drag/CDragDoc.h"
#include "ui/drag/CExternalDragFile.h"
#include "util/files/FileRefs.h"

namespace c_idle_install_test {

// A document that takes dropped files and notes what it installed.
class DropDoc : public CDocument, public CDragDoc {
 public:
  // The list belongs to the fixture, so what was installed can still be read after the document is
  // deleted.
  explicit DropDoc(std::vector<CExternalDragFile>* installed) : CDocument(false), installed(installed) {}
  bool Install1Clone(CDBStream* stream, Point, bool) override {
    CExternalDragFile file;
    file.SetClipData(stream);
    installed->push_back(file);
    return true;
  }
  std::vector<CExternalDragFile>* installed;
};

class IdleInstallTest : public edittest::EditTextTest {
 protected:
  void SetUp() override {
    EditTextTest::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "vq-drop-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = std::filesystem::canonical(pattern);
    plat::UseDirRegistryFolder(root / "registry");
    std::ofstream(root / "Price list.pdf") << "%PDF";
    ASSERT_EQ(plat::PathToFSSpec(root / "Price list.pdf", &spec), plat::noErr);
    doc = new DropDoc(&installed);
  }
  void TearDown() override {
    delete doc;
    EditTextTest::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  // What the drop of the file at `where` queues.
  void Drop(Point where) {
    CExternalDragFile file;
    file.SetFileSpec(spec, FourCC("PDF "), FourCC("prvw"));
    file.SetLocation(where);
    // The stream goes to the chore and the chore to the application, and neither is deleted here.
    // The stream is made with the current version number, the one for stored objects.
    auto* stream = new CDBStream(kStreamVersion);
    file.GetClipData(stream);
    app->AssignIdleChore(new CIdleInstall(doc, doc, where, stream));
  }

  std::filesystem::path root;
  plat::FSSpec spec{};
  std::vector<CExternalDragFile> installed;
  DropDoc* doc = nullptr;
};

TEST_F(IdleInstallTest, ADroppedFileIsInstalledAtTheNextIdleTurnWithItsPointAndFile) {
  MakeWindow({100, 100, 300, 400}, kProcZoomDocument);
  Drop({150, 220});
  EXPECT_TRUE(installed.empty());  // never during the drop
  RunWith([] {});
  ASSERT_EQ(installed.size(), 1u);
  EXPECT_EQ(installed[0].GetLocation(), (Point{150, 220}));
  EXPECT_EQ(installed[0].GetFileType(), FourCC("PDF "));
  EXPECT_EQ(installed[0].GetFileCreator(), FourCC("prvw"));
  FileRef expected{};
  FSSpec2FileRef(spec, &expected);
  EXPECT_TRUE(EqualFileRef(installed[0].GetFileRef(), expected));
  plat::FSSpec back{};
  ASSERT_TRUE(installed[0].GetFileSpec(&back));
  EXPECT_TRUE(EqualFSSpec(back, spec));
  EXPECT_FALSE(gChoreCurrentlyInstalling);
}

TEST_F(IdleInstallTest, ADropWaitsForAModalWindowToClose) {
  MakeWindow({100, 100, 300, 400}, kProcMovableModal);
  Drop({150, 220});
  // The idle turn comes but the chore stays queued, and the same chore runs in the second turn
  // once the window is gone.
  RunWith([] {});
  EXPECT_TRUE(installed.empty());
  delete director;  // the dialog closes
  director = nullptr;
  RunWith([] {});
  EXPECT_EQ(installed.size(), 1u);
}

TEST_F(IdleInstallTest, ADocumentClosedBeforeIdleGetsNothing) {
  MakeWindow({100, 100, 300, 400}, kProcZoomDocument);
  Drop({150, 220});
  // The queued chore was made for this document, so it must find out that it has closed without
  // relying on the address alone.
  delete doc;
  // A new document made now may take the old one's place in memory.
  doc = new DropDoc(&installed);
  RunWith([] {});
  EXPECT_TRUE(installed.empty());
}

TEST_F(IdleInstallTest, TwoDropsQueueTwoInstallations) {
  MakeWindow({100, 100, 300, 400}, kProcZoomDocument);
  Drop({150, 220});
  Drop({160, 230});
  RunWith([] {});
  ASSERT_EQ(installed.size(), 2u);
  // Index 1 holds the second drop's point, so installations run in the order the drops were made.
  EXPECT_EQ(installed[1].GetLocation(), (Point{160, 230}));
}

}  // namespace c_idle_install_test
