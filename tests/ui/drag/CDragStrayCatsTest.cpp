/*
 * Drives drops through the stray-drag receiver and checks where they end up: in a document, in an
 * editable field under the mouse, or nowhere. The fixture builds the receiver and a document with
 * one window; a test sets which clip types the document accepts, makes the drop, then calls
 * RunWith with an empty function to give an idle turn. A drop the document takes is queued, so its
 * results appear in files or raw after that turn. Text dropped on a field changes it during the
 * drop and does not reach the document.
 */
#include "ui/drag/CDragStrayCats.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/core/Failures.h"
#include "framework/documents/CDocument.h"
#include "platform/dialogs/Alerts.h"
#include "platform/draw/Region.h"
#include "platform/files/DirRegistry.h"
#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "store/stream/CDBStream.h"
#include "tests/ui/text/EditTextFixture.h"
#include "ui/drag/CDragDoc.h"
#include "ui/drag/CExternalDragFile.h"
#include "ui/drag/CIdleInstall.h"
#include "ui/text/SpecialFields.h"
#include "util/files/FileRefs.h"

namespace c_drag_stray_cats_test {

// A document that takes the clip types it is told to and notes what it
// installed: dropped files, and the bytes of anything else.
class DropDoc : public CDocument, public CDragDoc {
 public:
  DropDoc() : CDocument(false) {}
  // One match between accepts and the types the task offers is enough. An empty accepts refuses
  // every drag, which is how the field tests keep the document from taking the text.
  bool DragIsValid(Point, CDragCats* task) override {
    for (OSType type : accepts)
      if (task->HasClipType(type)) return true;
    return false;
  }
  void DragHiliteWindow(CDragCats*, bool on) override { hilites.push_back(on); }
  void InstallClones(CDBStream* stream, Point where, bool dropped) override {
    // A stream with this version number holds stored objects, so the base class handles it and the
    // file reaches Install1Clone. Other streams are the bare bytes of one flavour, with no objects
    // to read.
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
    // mkdtemp overwrites the X characters in place, so the pattern must be a writable string,
    // which afterwards holds the real folder name.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = std::filesystem::canonical(pattern);
    plat::UseDirRegistryFolder(root / "registry");
    receiver = std::make_unique<CDragStrayCats>();
    doc = new DropDoc;
    // Rect is top, left, bottom, right and Point is vertical, horizontal, so kInDoc at 150, 200
    // falls inside 100 to 300 by 100 to 400.
    Rect r{100, 100, 300, 400};
    docWindow = new CWindow(&r, false, kProcZoomDocument, false, true, doc);
    doc->SetWindow(docWindow);
    docWindow->Select();
  }
  // doc may be null here, as after AClosedDocumentGetsNothing, and deleting null does nothing. The
  // error_code form of remove_all reports a file system failure without throwing out of TearDown.
  void TearDown() override {
    delete doc;
    receiver.reset();
    EditTextTest::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::filesystem::path File(const std::string& name) {
    // The temporary stream closes at the end of this statement, so the four bytes are written
    // before the path is handed out.
    std::ofstream(root / name) << "data";
    return root / name;
  }
  static constexpr Point kInDoc{150, 200};

  // An editable field in the document's window holding `text`, with `log`
  // hearing its notices.
  CEditText* Field(const std::string& text, edittest::ChangeLog* log) {
    auto* field = new CEditText(docWindow, doc, 200, 40, 20, 20, sizFIXEDLEFT, sizFIXEDTOP, 0, false, false, false);
    field->SetTextPtr(text.data(), long(text.size()));
    log->DependUpon(field);
    return field;
  }
  // The global point inside the line at the character boundary `offset`.
  Point GlobalAt(CEditText* field, long offset) {
    plat::TextPoint pt;
    EXPECT_EQ(field->GetTextObject()->OffsetToPoint(plat::TextOffset(offset), &pt), plat::noErr);
    Rect content{};
    plat::GetWindowBounds(docWindow->GetMacWindow(), plat::kWindowContentRgn, &content);
    // The text point is relative to the window's content, so the content origin is added; two
    // pixels come off vertically to land within the line.
    return {short(content.top + pt.v - 2), short(content.left + pt.h)};
  }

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

TEST_F(StrayCatsTest, ADamagedClipFileInstallsNothingAndTheUserIsToldAfterTheDrop) {
  const std::filesystem::path path = root / "Clip";
  const plat::SInt16 ref = plat::NewResourceFile(path, kClipFileType, kClipFileCreator);
  ASSERT_GE(ref, 0);
  ASSERT_EQ(plat::CloseResFile(ref), plat::noErr);
  // Only three bytes are left, which makes reading the clip fail with kFailEndOfData; the alert
  // must carry that failure's text from the data error list.
  std::filesystem::resize_file(path, 3);
  std::string damaged;
  plat::GetIndString(damaged, kDataErrorList, kFailEndOfData);
  struct Case {
    const char* what;
    std::vector<OSType> accepts;
    OSErr dropped;
    std::size_t alerts;
  };
  // The first document accepts the outside-file type, so the drop itself succeeds and the failure
  // surfaces as one alert at idle. The second refuses during the drop, so there is nothing to
  // report later.
  const Case cases[] = {
      {"a document that takes outside files", {kClipExternalFile, kClipFileType}, plat::noErr, 1},
      {"one that takes clip files only: the file offers none", {kClipFileType}, plat::dragNotAcceptedErr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc->accepts = c.accepts;
    plat::ClearAlertsShown();
    EXPECT_EQ(plat::ReceiveOutsideDrop(kInDoc, {path}, {}), c.dropped);
    EXPECT_TRUE(plat::AlertsShown().empty()) << "nothing is shown during the drop";
    RunWith([] {});
    EXPECT_TRUE(doc->files.empty()) << "not installed as an outside file";
    EXPECT_TRUE(doc->raw.empty());
    ASSERT_EQ(plat::AlertsShown().size(), c.alerts);
    if (c.alerts) {
      EXPECT_EQ(plat::AlertsShown()[0].params[0], damaged);
    }
  }
}

// Three refusals, with nothing queued by any of them: the document takes no type, the window under
// the point belongs to no document, and no window lies there at all. The last gives
// userCanceledErr where the others give dragNotAcceptedErr.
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

// Calls the receiver's handlers directly, in the order a drag would: enter the handler, enter the
// window, receive, leave. Of three flavours on item 1 the document takes two, so two entries
// arrive, in the order the flavours were added.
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
  // The drag is gone before the idle turn, so the queued installations must hold their own copies
  // of the bytes.
  plat::DisposeDrag(drag);
  RunWith([] {});
  EXPECT_EQ(doc->raw, (std::vector<std::string>{"plain", "fancy"}));
}

TEST_F(StrayCatsTest, AClosedDocumentGetsNothing) {
  doc->accepts = {kClipExternalFile};
  EXPECT_EQ(plat::ReceiveOutsideDrop(kInDoc, {File("Notes.txt")}, {}), plat::noErr);
  // Deleted between the drop and the idle turn; the pointer is then cleared so TearDown does not
  // delete it again.
  delete doc;
  doc = nullptr;
  RunWith([] {});  // the chore goes without installing anything
  EXPECT_FALSE(gChoreCurrentlyInstalling);
}

TEST_F(StrayCatsTest, TextDroppedOnAnEditableFieldGoesInAtThePointWhenTheDocumentRefuses) {
  struct Case {
    const char* what;
    bool editable;
    bool onField;
    OSErr result;
    const char* text;
    std::size_t notices;
  };
  // Offset 6 lies just before "world", so "big " goes in there and covers 6 to 10 afterwards. The
  // refused cases leave the text alone and send no notice.
  const Case cases[] = {
      {"into the field", true, true, plat::noErr, "Hello big world", 1},
      {"beside the field", true, false, plat::dragNotAcceptedErr, "Hello world", 0},
      {"into a read-only field", false, true, plat::dragNotAcceptedErr, "Hello world", 0},
  };
  doc->accepts = {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    edittest::ChangeLog log;
    CEditText* field = Field("Hello world", &log);
    field->Specify(c.editable, true, false);
    field->SetSelection(0, 5, false);  // a selection elsewhere stays where it is
    const Point where = c.onField ? GlobalAt(field, 6) : Point{280, 380};
    EXPECT_EQ(plat::ReceiveOutsideDrop(where, {}, {"big "}), c.result);
    EXPECT_EQ(Text(field), c.text);
    EXPECT_EQ(log.changes.size(), c.notices);
    if (c.notices) {
      EXPECT_EQ(Selection(field), (std::pair<long, long>{6, 10}));  // what came in
    }
    RunWith([] {});
    EXPECT_TRUE(doc->raw.empty());  // the document never gets the text
    delete field;
  }
}

// Dropped text used to go into a password field in the clear, among the
// asterisks, and to become part of the password.
TEST_F(StrayCatsTest, APasswordFieldTakesNoDrop) {
  doc->accepts = {};
  auto* field = new CPasswordField(docWindow, doc, 200, 40, 20, 20, sizFIXEDLEFT, sizFIXEDTOP);
  field->SetTextPtr("secret", 6);
  ASSERT_TRUE(field->BecomeGopher(true));
  const Point at = GlobalAt(field, 3);
  EXPECT_EQ(plat::ReceiveOutsideDrop(at, {}, {"typed elsewhere"}), plat::dragNotAcceptedErr);

  // Nor text dragged about inside it.
  field->SetSelection(1, 4, false);
  plat::DragRef drag = nullptr;
  ASSERT_EQ(plat::NewDrag(&drag), plat::noErr);
  plat::AddDragItemFlavor(drag, 1, FourCC("TEXT"), "***", 3);
  const Point to = GlobalAt(field, 6);
  // The script presses inside the selection, moves to the end of the text and lets go, which in a
  // plain field would move the selected characters.
  plat::ScriptMouse({{at, true}, {to, true}, {to, false}});
  plat::EventRecord press{};
  press.what = plat::mouseDown;
  press.where = at;
  plat::Region region(Rect{short(at.v - 5), short(at.h - 5), short(at.v + 5), short(at.h + 20)});
  plat::TrackDrag(drag, &press, &region);
  plat::DisposeDrag(drag);

  // The text object shows one asterisk for each of the six characters, while the real text comes
  // from the handle, so both have to be checked.
  EXPECT_EQ(field->GetTextObject()->GetText(), "******") << "nothing in the clear among the asterisks";
  Handle hidden = field->GetTextHandle();
  EXPECT_EQ(std::string(*hidden, std::size_t(plat::GetHandleSize(hidden))), "secret");
  RunWith([] {});
  EXPECT_TRUE(doc->raw.empty());
  delete field;
}

TEST_F(StrayCatsTest, SelectedTextDraggedWithinItsFieldMovesThere) {
  struct Case {
    const char* what;
    long to;
    const char* text;
    std::pair<long, long> selection;
    std::size_t notices;
  };
  // The selection 4 to 8 is "two ". Dropped at 13, it lands at 13 - 4 = 9 once its own four
  // characters are taken out, and covers 9 to 13. A drop at 6 lies within the selection and
  // changes nothing. A move counts as one change, though it both removes and inserts.
  const Case cases[] = {
      {"before it", 0, "two one three", {0, 4}, 1},
      {"after it", 13, "one threetwo ", {9, 13}, 1},
      {"onto itself", 6, "one two three", {4, 8}, 0},
  };
  doc->accepts = {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    edittest::ChangeLog log;
    CEditText* field = Field("one two three", &log);
    ASSERT_TRUE(field->BecomeGopher(true));
    field->SetSelection(4, 8, false);
    const Point from = GlobalAt(field, 5), to = GlobalAt(field, c.to);
    plat::DragRef drag = nullptr;
    ASSERT_EQ(plat::NewDrag(&drag), plat::noErr);
    plat::AddDragItemFlavor(drag, 1, FourCC("TEXT"), "two ", 4);
    plat::ScriptMouse({{from, true}, {to, true}, {to, false}});
    plat::EventRecord press{};
    press.what = plat::mouseDown;
    press.where = from;
    plat::Region region(Rect{short(from.v - 5), short(from.h - 5), short(from.v + 5), short(from.h + 20)});
    EXPECT_EQ(plat::TrackDrag(drag, &press, &region), plat::noErr);
    plat::DisposeDrag(drag);
    EXPECT_EQ(Text(field), c.text);
    EXPECT_EQ(Selection(field), c.selection);
    EXPECT_EQ(log.changes.size(), c.notices);
    delete field;
  }
}

}  // namespace c_drag_stray_cats_test
