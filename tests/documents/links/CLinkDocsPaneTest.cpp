// The linked documents page: drops of every kind of link become file links
// of the list, the details follow the selected row, a typed note reaches
// its link, missing files are marked, and Get Info finds a moved file and
// opens it; a link cleared while shown is never touched again.

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/files/DirRegistry.h"
#include "platform/files/FinderInfo.h"
#include "platform/host/DesktopOpener.h"
#include "documents/links/CCustHotLinks.h"
#include "documents/links/CDocsTable.h"
#include "documents/links/CFileHotLink.h"
#include "documents/links/CLinkDocsPane.h"
#include "documents/links/LinkIds.h"
#include "tests/documents/links/LinkFixture.h"
#include "store/objects/CObjectList.h"
#include "store/stream/CDBStream.h"
#include "tests/ui/text/PagedWindowFixture.h"
#include "ui/drag/CExternalDragFile.h"
#include "tests/util/system/RecordingURLOpener.h"
#include "util/services/StandardDialogService.h"

namespace c_link_docs_pane_test {

namespace fs = std::filesystem;

// A customer's window holding one linked document record.
class Customer : public CLinkCustomerDoc {
 public:
  CAppleEventObject* GetScriptingPart() override { return reinterpret_cast<CAppleEventObject*>(this); }
  CString GetCustomerName() override { return "Smith Ltd"; }
  CString GetWholeContact(long) override { return ""; }
  CString GetPhone(long) override { return ""; }
  long GetAddrIndexByID(long) override { return 0; }
  void SelectAddressByIndex(long) override {}
  CDBResObject* FindQuoteHeaderByID(long) override { return nullptr; }
  CDBResObject* FindInvoiceHeaderByID(long) override { return nullptr; }
  CDBResObject* FindMemoByID(long) override { return nullptr; }
  // 12 is the id the drop test gives both its stored link and the hot link's source, so the lookup
  // succeeds there; other ids find nothing.
  CFileLink* FindDocByID(long id) override { return id == 12 ? doc : nullptr; }
  CDBResObject* FindEMailByExternalID(unsigned char, const char*) override { return nullptr; }
  CDBResObject* FindPropValueByID(long) override { return nullptr; }
  long GetHeaderAddressID(CDBResObject*) override { return 0; }
  CString GetHeaderName(CDBResObject*) override { return ""; }
  void SetInvoiceHeaderStage(CDBResObject*, short) override {}
  CString GetMemoSubject(CDBResObject*) override { return ""; }
  long GetMemoAddressID(CDBResObject*) override { return 0; }
  CString GetEMailSubject(CDBResObject*) override { return ""; }
  long GetPropValueAddressID(CDBResObject*) override { return 0; }
  CDBResObject* GetSelectedHistoryObject() override { return nullptr; }
  void SelectHistoryObject(CDBResObject*) override {}
  void GoPage(short) override {}
  CFileLink* doc = nullptr;
};

// A record that is no file link (a memo, say).
class Memo : public CDBResObject {
 public:
  Memo() : CDBResObject(77, FourCC("memo"), FourCC("memo"), false, false) {}
};

plat::FSSpec MakeFile(const fs::path& path, OSType type = 0, OSType creator = 0) {
  fs::create_directories(path.parent_path());
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // spec is taken. With type and creator both 0 the Finder information is left as the file system
  // gives it.
  std::ofstream(path, std::ios::binary) << "data";
  plat::FSSpec spec;
  EXPECT_EQ(plat::PathToFSSpec(path, &spec), plat::noErr);
  if (type || creator) {
    plat::FInfo info;
    info.fdType = type;
    info.fdCreator = creator;
    EXPECT_EQ(plat::FSpSetFInfo(spec, info), plat::noErr);
  }
  return spec;
}

std::string Name(CFileLink* link) {
  const CString& name = link->GetLastFileName();
  return std::string(name, std::size_t(name.length()));
}

// ---- turning drops into file links

class DragFileObjectTest : public linktest::LinkTest {};

TEST_F(DragFileObjectTest, EachDroppedKindBecomesANewFileLinkAndNothingElseDoes) {
  plat::FSSpec plan = MakeFile(docs / "plan.txt");
  plat::FSSpec report = MakeFile(docs / "report.pdf");
  plat::FSSpec offer = MakeFile(docs / "offer.txt");
  plat::FSSpec customerFile = MakeFile(docs / "Smith.cus", FourCC("Cust"), kOwnCreator);
  Customer customer;
  CFileLink stored(&offer);
  stored.SetResID(12);
  customer.doc = &stored;
  // A link to a customer's document has to open the customer file and ask it for the record; the
  // application answers with this customer, whose FindDocByID returns stored.
  app.docToOpen = &customer;

  struct Case {
    const char* what;
    unsigned short tag;
    const char* madeName;              // null: no link
    const char* storedName = nullptr;  // the dropped file's name as the stream holds it
  };
  const Case cases[] = {
      {"a file link", kTagCFileLink, "plan.txt"},
      {"an external-file hot link", kTagCFileExternalHotLink, "report.pdf"},
      {"a file dropped from outside", kTagExternalDragFile, "plan.txt"},
      {"a dropped name that would leave its folder", kTagExternalDragFile, nullptr, "../x.txt"},
      {"a link to a customer's document", kTagCDocHotLink, "offer.txt"},
      {"a memo record", 5, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDBStream stream(kStreamVersion);
    if (c.tag == kTagCFileLink) {
      CFileLink link(&plan);
      // A nonzero id, so that the 0 expected below shows the id was dropped and not merely absent.
      link.SetResID(40);
      link.GetClipData(&stream);
    } else if (c.tag == kTagCFileExternalHotLink) {
      CFileExternalHotLink link;
      link.SetFileSpec(&report);
      link.GetClipData(&stream);
    } else if (c.tag == kTagExternalDragFile) {
      CExternalDragFile file;
      file.SetFileSpec(plan, FourCC("TEXT"), 0);
      file.GetClipData(&stream);
      if (c.storedName) {
        // The same length, so the rest of the stored form stays in place.
        char* bytes = *stream.GetDBHandle();
        std::string all(bytes, std::size_t(stream.GetStoredLength()));
        ASSERT_NE(all.find("plan.txt"), std::string::npos);
        // The name may stand in the stream more than once, so each occurrence is overwritten. The
        // search runs over a copy taken before the writes, so its positions do not shift as the
        // stream changes.
        for (std::size_t at = all.find("plan.txt"); at != std::string::npos; at = all.find("plan.txt", at + 1))
          std::memcpy(bytes + at, c.storedName, 8);
      }
    } else if (c.tag == kTagCDocHotLink) {
      CDocHotLink link;
      link.SetFileSpec(&customerFile, 0);
      link.SetSourceID(12);
      link.GetClipData(&stream);
    } else {
      // Nothing follows the tag, so the refusal has to come from the tag alone, without reading an
      // object.
      stream.StoreUnsignedShort(c.tag);
    }
    std::unique_ptr<CFileLink> made(GetDragFileObject(c.tag, &stream, true));
    if (!c.madeName) {
      EXPECT_EQ(made, nullptr);
      continue;
    }
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Name(made.get()), c.madeName);
    EXPECT_EQ(made->GetResID(), 0) << "a new record of the list it joins";
    EXPECT_NE(made.get(), &stored) << "a copy, never the customer's own record";
  }
  // The copy starts without an id while the original keeps 12; clearing the id on the original
  // would change the customer's own data.
  EXPECT_EQ(stored.GetResID(), 12);
}

// ---- the page in a window

class LinkDocsPaneTest : public pagedtest::PagedWindowTest {
 protected:
  // The dialog service, link application and desktop opener are set process-wide and point into
  // this fixture, so TearDown has to take each one back before the fixture is destroyed. The
  // registry folder lies inside root and goes away with it.
  void SetUp() override {
    PagedWindowTest::SetUp();
    // mkdtemp writes the folder's real name over the X characters in place. The path is then made
    // canonical because the temporary folder may be reached through a symbolic link, and the
    // opened file's path is later compared as text.
    std::string pattern = (fs::temp_directory_path() / "vq-linkdocs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = fs::canonical(pattern);
    plat::UseDirRegistryFolder(root / "registry");
    SetStandardDialogService(&dialogs);
    SetLinkApplication(&linkApp);
    plat::SetDesktopOpener({"xdg-open", &opener});
    desktop = std::make_unique<linktest::DesktopDatabases>(root);
  }
  void TearDown() override {
    desktop.reset();
    plat::SetDesktopOpener({});
    SetLinkApplication(nullptr);
    SetStandardDialogService(nullptr);
    PagedWindowTest::TearDown();
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // The page works straight on the fixture's list, so what is dropped or cleared through the page
  // shows up in Item and list.
  CLinkDocsPane* MakePage() {
    CToggleWind* w = Make(1, false);
    page = new CLinkDocsPane(w, nullptr, &list, kLinkDocsProductTemplate, 212, 240);
    w->SetPaneInfo(0, page, pagedtest::kLabels, 1, 0, nullptr);
    w->GoPage(0);
    return page;
  }
  // What a document's drop does with each object of the clone stream.
  void Drop(const std::vector<CDBObject*>& objects) {
    CDBStream stream(kStreamVersion);
    for (CDBObject* o : objects) o->GetClipData(&stream);
    // A tag takes two bytes. It is looked at without being read, because Install1Clone gets the
    // stream with the tag still in front of the object.
    while (stream.CanReadMore(2)) {
      unsigned char bytes[2];
      stream.LookNextPart(bytes, 2);
      // The high byte comes first: 0x01 and 0x02 make 0x0102.
      const auto tag = static_cast<unsigned short>((bytes[0] << 8) | bytes[1]);
      Point where{};
      long context = 1;
      const long before = stream.GetLoadPosition();
      page->Install1Clone(tag, &where, &context, &stream);
      // A clone that reads nothing would leave the same tag in front and the loop would never end.
      ASSERT_NE(stream.GetLoadPosition(), before);
    }
  }
  Point CellPoint(TableCell cell) {
    LongRect r;
    page->GetTable()->GetCellRect(cell, &r);
    // One pixel, four in from the cell's top left corner, is enough to hit the cell; it is a
    // rectangle because the conversion to global coordinates takes one.
    LongRect mid{r.top + 4, r.left + 4, r.top + 5, r.left + 5};
    Rect g;
    page->GetTable()->FrameToGlobalR(&mid, &g);
    return {g.top, g.left};
  }
  Point NotePoint() {
    auto* note = static_cast<CEditText*>(page->FindMyViewByID(kLinkDocsNote));
    return GlobalOf(note, 4, 4);
  }
  // Items count from 1 while table rows count from 0, so Item(2) is shown in row 1. The cast holds
  // because drops add nothing but file links to this list.
  CFileLink* Item(long n) { return static_cast<CFileLink*>(list.NthItem(n)); }
  bool Shows(short id) { return page->FindMyViewByID(id)->IsVisible(); }
  CDialogText* Note() { return dynamic_cast<CDialogText*>(page->FindMyViewByID(kLinkDocsNote)); }
  CDocsTable::CellContent Cell(short row, short col) {
    // TextSize and TextFont act on the current port, so the table has to make its own port current
    // first.
    page->GetTable()->Prepare();
    plat::TextSize(9);
    plat::TextFont(CDocsTable::kCellFont);
    return page->GetTable()->GetCellContent(Point{row, col}, 400);
  }

  fs::path root;
  linktest::RecordingDialogs dialogs;
  linktest::LinkTestApp linkApp;
  std::vector<std::vector<std::string>> opener;
  std::unique_ptr<linktest::DesktopDatabases> desktop;
  CObjectList list{true, false, false, false};
  CLinkDocsPane* page = nullptr;
};

TEST_F(LinkDocsPaneTest, DropSelectTypeANoteAndGetInfoOnAMovedFile) {
  plat::FSSpec plan = MakeFile(root / "docs" / "plan.txt");
  plat::FSSpec offer = MakeFile(root / "docs" / "offer.txt");
  MakePage();
  RunWith([] {});
  page->DisplayData();
  EXPECT_FALSE(Shows(kLinkDocsVolume));
  EXPECT_FALSE(Note()->IsEditable()) << "nothing shown: the note is locked";

  // Two links dropped one after the other: each is appended, its row (the
  // last) selected and shown, and the window changed.
  CFileLink first(&plan), second(&offer);
  Drop({&first});
  ASSERT_EQ(list.GetNumItems(), 1);
  EXPECT_EQ(page->GetShownLink(), Item(1));
  EXPECT_TRUE(window->GetChanged());
  // Cleared so that the second drop has to mark the window changed itself.
  director->SetChanged(false);
  Drop({&second});
  ASSERT_EQ(list.GetNumItems(), 2);
  EXPECT_EQ(page->GetShownLink(), Item(2));
  TableCell cell{0, 0};
  ASSERT_TRUE(page->GetTable()->GetSelect(true, &cell));
  EXPECT_EQ(cell.v, 1);
  EXPECT_TRUE(window->GetChanged());
  EXPECT_TRUE(Shows(kLinkDocsVolume) && Shows(kLinkDocsApplication) && Shows(kLinkDocsFolder));
  EXPECT_EQ(std::string(GetFieldCString(page, kLinkDocsFolder)), "docs");
  EXPECT_TRUE(Note()->IsEditable());

  // The user picks the first row and types a note for it; picking the
  // second row stores the note in the first link.
  Item(1)->SetResState(kResStateChanged, false);
  RunWith([&] { PostClick(CellPoint({0, 1})); });
  EXPECT_EQ(page->GetShownLink(), Item(1));
  RunWith([&] { PostClick(NotePoint()); });
  RunWith([&] { PostText("call back"); });
  // The flag was cleared before the click, so it is the typing that sets it, while the text itself
  // reaches the link when another row is picked.
  EXPECT_TRUE(Item(1)->GetResState(kResStateChanged)) << "typing marks the shown link changed";
  RunWith([&] { PostClick(CellPoint({1, 1})); });
  EXPECT_EQ(page->GetShownLink(), Item(2));
  EXPECT_STREQ(Item(1)->GetNote(), "call back");
  // The second link has no note, so the field has to be emptied; text left behind would be stored
  // in the wrong link at the next change of row.
  EXPECT_EQ(std::string(GetFieldCString(page, kLinkDocsNote)), "");

  // The first file moves into an office folder: its row shows the generic
  // icon and its last name marked missing.
  const fs::path office = root / "office";
  fs::create_directories(office);
  // The folder is made first, since a rename does not create it. The link is not told of the move
  // and still holds the old place.
  fs::rename(root / "docs" / "plan.txt", office / "plan.txt");
  EXPECT_EQ(Cell(0, 0).iconID, kGenericDocIcon);
  EXPECT_EQ(Cell(0, 1).text, "plan.txt (missing)") << "not \"plan.txt Entry\"";
  EXPECT_EQ(Cell(1, 0).iconID, 0);
  EXPECT_EQ(Cell(1, 1).text, "offer.txt");

  // Get Info on it (a double click's command) finds it in the office
  // folders, re-points it, marks it changed and opens it.
  plat::FSSpec inOffice;
  ASSERT_EQ(plat::PathToFSSpec(office / "plan.txt", &inOffice), plat::noErr);
  // A folder reference is built from the file's own spec: parID is the directory that holds the
  // file, so this names office itself.
  DirRef officeRef;
  VRef2VolName(inOffice.vRefNum, officeRef.vName);
  officeRef.dirID = inOffice.parID;
  linkApp.folders.push_back(officeRef);
  // Get Info works on the selected row, and the last click left the second one selected.
  RunWith([&] { PostClick(CellPoint({0, 1})); });
  // Both marks are cleared so that the checks below see what the re-pointing does.
  Item(1)->SetResState(kResStateChanged, false);
  director->SetChanged(false);
  RunWith([&] { page->GetTable()->DoCommand(cmdLinkDocGetInfo); });
  EXPECT_TRUE(dialogs.alerts.empty());
  EXPECT_TRUE(Item(1)->GetResState(kResStateChanged));
  EXPECT_TRUE(window->GetChanged());
  EXPECT_EQ(Cell(0, 0).iconID, 0);
  EXPECT_EQ(Cell(0, 1).text, "plan.txt");
  ASSERT_EQ(opener.size(), 1u);
  // The last word of the command is the file to open: the new place and not the one the link was
  // made with.
  EXPECT_EQ(opener[0].back(), (office / "plan.txt").string());
}

TEST_F(LinkDocsPaneTest, OnlyFileLinksAreShownAndNoSelectionShowsNothing) {
  plat::FSSpec plan = MakeFile(root / "docs" / "plan.txt");
  MakePage();
  RunWith([] {});
  CFileLink link(&plan);
  link.SetNote("first draft");
  Drop({&link});
  ASSERT_EQ(page->GetShownLink(), Item(1));
  EXPECT_EQ(std::string(GetFieldCString(page, kLinkDocsNote)), "first draft");

  Memo memo;
  page->DisplayInfo(&memo);
  EXPECT_EQ(page->GetShownLink(), Item(1)) << "a memo leaves the page as it was";
  EXPECT_EQ(std::string(GetFieldCString(page, kLinkDocsNote)), "first draft");

  page->SetFileLink(nullptr, false, true);
  EXPECT_EQ(page->GetShownLink(), nullptr);
  for (short id : {kLinkDocsVolume, kLinkDocsVolumeCaption, kLinkDocsApplication, kLinkDocsApplicationCaption,
                   kLinkDocsFolder, kLinkDocsFolderCaption})
    EXPECT_FALSE(Shows(id)) << id;
  EXPECT_FALSE(Note()->IsEditable());
  EXPECT_EQ(std::string(GetFieldCString(page, kLinkDocsNote)), "");
  TableCell cell{0, 0};
  EXPECT_FALSE(page->GetTable()->GetSelect(true, &cell));
  // Emptying the field must not be taken for an edit: the link that was shown keeps its note.
  EXPECT_STREQ(Item(1)->GetNote(), "first draft");
}

TEST_F(LinkDocsPaneTest, TheNoteTakesWhatThePageGains) {
  MakePage();
  CDialogText* note = Note();
  LongRect before, after;
  note->GetFrame(&before);
  // The rectangle holds amounts to add and not a frame: 30 at the bottom and 40 at the right, all
  // of which the note takes.
  Rect grow{0, 0, 30, 40};
  page->ChangeSize(&grow, false);
  note->GetFrame(&after);
  EXPECT_EQ(after.right - after.left, before.right - before.left + 40);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + 30);
}

TEST_F(LinkDocsPaneTest, ClearingTheShownLinkLeavesThePageShowingNothingOfIt) {
  plat::FSSpec plan = MakeFile(root / "docs" / "plan.txt");
  plat::FSSpec offer = MakeFile(root / "docs" / "offer.txt");
  MakePage();
  RunWith([] {});
  CFileLink first(&plan), second(&offer);
  Drop({&first, &second});
  RunWith([&] { PostClick(CellPoint({0, 1})); });
  RunWith([&] { PostClick(NotePoint()); });
  // The typed text may still be waiting in the field when Clear removes its link, so the page must
  // drop it and not write it through the old pointer.
  RunWith([&] { PostText("gone soon"); });
  // Taken before the clear, because the second link moves up to Item(1) afterwards and its
  // identity is then checked by address.
  CFileLink* survivor = Item(2);

  RunWith([&] {
    PostClick(CellPoint({0, 1}));
    page->GetTable()->DoCommand(cmdClear);
  });
  ASSERT_EQ(list.GetNumItems(), 1);
  EXPECT_EQ(Item(1), survivor);
  EXPECT_TRUE(page->GetShownLink() == nullptr || page->GetShownLink() == survivor);
  // Whatever the page shows now, collecting and showing again reach only
  // the list's own links (the sanitizer build catches any other).
  page->CollectData();
  page->DisplayData();
  page->CollectData();
  // The text typed for the cleared link must not land in the one that takes its row.
  EXPECT_STREQ(survivor->GetNote(), "");
}

// Help asked for while the user types a link's note climbs to the page, which
// opens the manual at the products' linked documents (here the web manual:
// the test program's folder holds no manual).
TEST_F(LinkDocsPaneTest, HelpOpensTheManualAtTheLinkedDocumentsTopic) {
  RecordingURLOpener addresses;
  plat::FSSpec plan = MakeFile(root / "docs" / "plan.txt");
  MakePage();
  RunWith([] {});
  CFileLink link(&plan);
  Drop({&link});
  RunWith([&] { PostClick(CellPoint({0, 0})); });
  RunWith([&] { PostClick(NotePoint()); });
  // The click has to make the note the gopher, since the command starts there and climbs from one
  // supervisor to the next.
  ASSERT_EQ(gGopher, static_cast<CBureaucrat*>(Note()));
  gGopher->DoCommand(cmdLinkDocsHelp);
  // An empty address would let the comparison below pass on the query part alone.
  ASSERT_FALSE(WebManualAddressResource().empty());
  EXPECT_EQ(addresses.opened, (std::vector<std::string>{WebManualAddressResource() + "?chapter=Product&section=Docs"}));
  EXPECT_TRUE(dialogs.alerts.empty());
}

}  // namespace c_link_docs_pane_test
