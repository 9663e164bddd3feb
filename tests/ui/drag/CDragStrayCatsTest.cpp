#include "ui/drag/CDragStrayCats.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/documents/CDocument.h"
#include "platform/files/DirRegistry.h"
#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "store/stream/CDBStream.h"
#include "tests/ui/text/EditTextFixture.h"
#include "ui/drag/CDragDoc.h"
#include "ui/drag/CExternalDragFile.h"
#include "ui/drag/CIdleInstall.h"
#include "util/files/FileRefs.h"

namespace {

// A document that takes the clip types it is told to and notes what it
// installed: dropped files, and the bytes of anything else.
class DropDoc : public CDocument, public CDragDoc {
 public:
  DropDoc() : CDocument(false) {}
  bool DragIsValid(Point, CDragCats* task) override {
    for (OSType type : accepts)
      if (task->HasClipType(type)) return true;
    return false;
  }
  void DragHiliteWindow(CDragCats*, bool on) override { hilites.push_back(on); }
  void InstallClones(CDBStream* stream, Point where, bool dropped) override {
    if (stream->GetVersionNum() == kStreamVersion) {
      CDragDoc::InstallClones(stream, where, dropped);
      return;
    }
    raw.emplace_back(*stream->GetDBHandle(), std::size_t(stream->GetStoredLength()));
  }
  bool Install1Clone(CDBStream* stream, Point, bool) override {
    CExternalDragFile file;
    file.SetClipData(stream);
    files.push_back(file);
    return true;
  }
  std::vector<OSType> accepts;
  std::vector<bool> hilites;
  std::vector<CExternalDragFile> files;
  std::vector<std::string> raw;
};

class StrayCatsTest : public edittest::EditTextTest {
 protected:
  void SetUp() override {
    EditTextTest::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "vq-stray-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = std::filesystem::canonical(pattern);
    plat::UseDirRegistryFolder(root / "registry");
    receiver = std::make_unique<CDragStrayCats>();
    doc = new DropDoc;
    Rect r{100, 100, 300, 400};
    docWindow = new CWindow(&r, false, kProcZoomDocument, false, true, doc);
    doc->SetWindow(docWindow);
    docWindow->Select();
  }
  void TearDown() override {
    delete doc;
    receiver.reset();
    EditTextTest::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::filesystem::path File(const std::string& name) {
    std::ofstream(root / name) << "data";
    return root / name;
  }
  static constexpr Point kInDoc{150, 200};

  std::filesystem::path root;
  std::unique_ptr<CDragStrayCats> receiver;
  DropDoc* doc = nullptr;
  CWindow* docWindow = nullptr;
};

TEST_F(StrayCatsTest, AFileDroppedOnADocumentIsInstalledAtTheNextIdleTurn) {
  doc->accepts = {kClipExternalFile};
  const auto path = File("Notes.txt");
  EXPECT_EQ(plat::ReceiveOutsideDrop(kInDoc, {path}, {}), plat::noErr);
  EXPECT_TRUE(doc->files.empty());  // never during the drop
  RunWith([] {});
  ASSERT_EQ(doc->files.size(), 1u);
  EXPECT_EQ(doc->files[0].GetLocation(), kInDoc);
  plat::FSSpec spec{};
  ASSERT_EQ(plat::PathToFSSpec(path, &spec), plat::noErr);
  FileRef expected{};
  FSSpec2FileRef(spec, &expected);
  EXPECT_TRUE(EqualFileRef(doc->files[0].GetFileRef(), expected));
  EXPECT_EQ(doc->hilites, (std::vector<bool>{true, false}));  // on in the window, off as it leaves
}

TEST_F(StrayCatsTest, RefusedWhenNothingTakesItOrTheWindowHasNoDocument) {
  doc->accepts = {};
  EXPECT_EQ(plat::ReceiveOutsideDrop(kInDoc, {File("a.txt")}, {}), plat::dragNotAcceptedErr);
  MakeWindow({100, 450, 300, 700}, kProcZoomDocument);  // a window whose director is no document
  doc->accepts = {kClipExternalFile};
  EXPECT_EQ(plat::ReceiveOutsideDrop({150, 500}, {File("b.txt")}, {}), plat::dragNotAcceptedErr);
  EXPECT_EQ(plat::ReceiveOutsideDrop({5, 790}, {File("c.txt")}, {}), plat::userCanceledErr);  // over no window
  RunWith([] {});
  EXPECT_TRUE(doc->files.empty());
}

TEST_F(StrayCatsTest, EachAcceptedFlavourOfAnItemQueuesItsOwnInstallation) {
  doc->accepts = {FourCC("TEXT"), FourCC("utf8")};
  plat::DragRef drag = nullptr;
  ASSERT_EQ(plat::NewDrag(&drag), plat::noErr);
  plat::AddDragItemFlavor(drag, 1, FourCC("TEXT"), "plain", 5);
  plat::AddDragItemFlavor(drag, 1, FourCC("utf8"), "fancy", 5);
  plat::AddDragItemFlavor(drag, 1, FourCC("PICT"), "pict", 4);
  const plat::WindowRef w = docWindow->GetMacWindow();
  receiver->Track(plat::kDragTrackingEnterHandler, nullptr, drag);
  receiver->Track(plat::kDragTrackingEnterWindow, w, drag);
  EXPECT_TRUE(gDragCanAcceptItems);
  EXPECT_EQ(receiver->Receive(w, drag), plat::noErr);
  receiver->Track(plat::kDragTrackingLeaveHandler, nullptr, drag);
  plat::DisposeDrag(drag);
  RunWith([] {});
  EXPECT_EQ(doc->raw, (std::vector<std::string>{"plain", "fancy"}));
}

TEST_F(StrayCatsTest, AClosedDocumentGetsNothing) {
  doc->accepts = {kClipExternalFile};
  EXPECT_EQ(plat::ReceiveOutsideDrop(kInDoc, {File("Notes.txt")}, {}), plat::noErr);
  delete doc;
  doc = nullptr;
  RunWith([] {});  // the chore goes without installing anything
  EXPECT_FALSE(gChoreCurrentlyInstalling);
}

}  // namespace
