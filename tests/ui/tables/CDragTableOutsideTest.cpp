// Drags of a list's rows released outside the program's windows: on a
// folder they become drag clip files (or copies of linked files), on the
// trash they are cleared from their table.

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/files/Files.h"
#include "platform/files/FinderInfo.h"
#include "platform/files/Trash.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "tests/ui/tables/DragFixture.h"
#include "ui/drag/DragClipFile.h"

namespace uitest {
namespace c_drag_table_outside_test {

namespace fs = std::filesystem;

constexpr Rect kLeft{60, 20, 300, 260};
constexpr Rect kRight{60, 320, 300, 560};
const Point kOutside{590, 790};  // below and right of every window

// A table that names its clip files, with an optional icon id.
class NamedTable : public CDragTable {
 public:
  NamedTable(CWindow* w, TestDoc* d) : CDragTable(w, d, 200, 200, 10, 10, sizFIXEDLEFT, sizFIXEDTOP) {}
  // Both values are read at the time of the call, so a test can change guff or iconID between two
  // drops.
  bool GetDragClipGuff(CString& text, short* icon) override {
    text = guff.c_str();
    *icon = iconID;
    return true;
  }
  std::string guff;
  short iconID = 0;
};

// A link to a file, stored as its path.
class TestLink : public CDBObject {
 public:
  explicit TestLink(std::string p = {}) : CDBObject(kTagFileLink), path(std::move(p)) {}
  // The base part is written before the path, and PathLinkReader reads in that same order.
  void StoreDB(CDBStream* s) override {
    CDBObject::StoreDB(s);
    s->StoreCString(path.c_str());
  }
  std::string path;
};

class PathLinkReader : public CDragLinkReader {
 public:
  // The block start has to be read first to bring the stream to the path. A path that cannot be
  // turned into a file spec gives false, meaning the link is unreadable.
  bool ReadLinkedFile(unsigned short, CDBStream* stream, plat::FSSpec* file) override {
    unsigned short tag = 0;
    stream->LoadBlockStart(&tag);
    CString path;
    stream->LoadCString(path);
    return plat::PathToFSSpec(static_cast<const char*>(path), file) == plat::noErr;
  }
};

// Two list documents, a real folder to drop into and a scripted drop location. Only document A is
// dragged from; B is there to show that it receives nothing.
class OutsideDragTest : public DragTest {
 protected:
  void SetUp() override {
    DragTest::SetUp();
    gHasKnDrag = true;
    // Tests of this program may run side by side in one home.
    folder = fs::path(std::getenv("HOME")) / (std::string("drops-") +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers of a run that ended without its teardown would upset the name checks, so the
    // folder starts empty.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The factory keeps a typed pointer to the table that the document also uses, so that tests
    // can set its clip name and icon.
    a = Doc("A", kLeft, 100, 4, [this](CWindow* w, TestDoc* d) { return named = new NamedTable(w, d); });
    b = Doc("B", kRight, 1, 3);
  }
  void TearDown() override {
    // The reader a test sets is a local of that test, so the global pointer must not outlive it.
    SetDragLinkReader(nullptr);
    DragTest::TearDown();
    fs::remove_all(folder);
  }
  void Select(std::initializer_list<short> rows) {
    // The selecting calls below extend what is already chosen, so without this the rows of an
    // earlier drop would be dragged again.
    a->table->DeselectAll(false);
    for (short r : rows) a->table->SelectCell({r, 0}, true, false);
  }
  // Drags a's selection from row `row` and releases it outside on `where`.
  void DropOutside(const fs::path& where, short row = 1) {
    plat::FSSpec spec;
    ASSERT_EQ(plat::PathToFSSpec(where, &spec), plat::noErr);
    // The location has to be in place before DragFrom runs the samples, since the drop is resolved
    // during that call.
    plat::ScriptDropLocation(spec);
    auto t = Hold(RowGlobal(a, row), 20);
    Then(t, kOutside);
    Then(t, kOutside, 1, false);
    DragFrom(a, row, t);
  }
  std::set<std::string> Names() const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
    return out;
  }

  fs::path folder;
  TestDoc* a = nullptr;
  TestDoc* b = nullptr;
  NamedTable* named = nullptr;
};

TEST_F(OutsideDragTest, AClipFileHoldsTheCloneStreamAndBigEndianTypes) {
  Select({1, 2});
  named->guff = "Acme";
  // Taken before the drag from the same selection, to have the bytes the file should hold.
  std::unique_ptr<CDBStream> expected(a->table->GetCloners({0, 0}));
  DropOutside(folder);

  // The name is the table's text, an ellipsis in UTF-8 and a plus sign, the form used when more
  // than one object is dragged.
  ASSERT_EQ(Names(), (std::set<std::string>{"Acme\xE2\x80\xA6+"}));
  const fs::path file = folder / "Acme\xE2\x80\xA6+";
  const plat::FInfo info = plat::ReadFinderInfo(file.c_str(), file.filename().string());
  EXPECT_EQ(info.fdType, FourCC("DrgG"));
  EXPECT_EQ(info.fdCreator, FourCC("vCus"));
  const short ref = plat::OpenResourceFile(file, plat::fsRdPerm);
  ASSERT_GT(ref, 0) << plat::ResError();
  const auto data = plat::GetResourceBytes(FourCC("data"), 0);
  const auto types = plat::GetResourceBytes(FourCC("type"), 0);
  // The bytes were copied into vectors above, so the file can be closed before they are compared.
  plat::CloseResFile(ref);
  const char* bytes = *expected->GetDBHandle();
  EXPECT_EQ(data, std::vector<plat::UInt8>(bytes, bytes + expected->GetStoredLength()));
  // The type's characters lie in reading order, highest byte first, whatever the byte order of the
  // machine.
  EXPECT_EQ(types, (std::vector<plat::UInt8>{'T', 'o', 'b', 'j'}));
  EXPECT_EQ(Values(a->list), (std::vector<long>{100, 101, 102, 103})) << "nothing leaves the table";
  EXPECT_EQ(b->installed, 0);
}

TEST_F(OutsideDragTest, ClipFileNamesAreMadeSafeAndUnique) {
  struct Case {
    const char* what;
    std::string guff;
    std::initializer_list<short> rows;
    std::string name;
  };
  // In "../../evil" the leading dot becomes an underscore and each slash a hyphen, while the other
  // dots stay: "_.-..-evil".
  const Case cases[] = {
      {"line breaks become commas", "Smith\rJones", {1}, "Smith,Jones"},
      {"several objects", "Acme", {1, 2}, "Acme\xE2\x80\xA6+"},
      {"a second drag of the same name", "Acme", {1, 2}, "Acme\xE2\x80\xA6+ 2"},
      {"a slash cannot reach another folder", "../../evil", {1}, "_.-..-evil"},
      {"a leading dot hides nothing", ".profile", {1}, "_profile"},
  };
  // The cases share one folder and depend on their order: the third gets its " 2" because the
  // second has already taken the name. Removing the names seen so far leaves just the file of the
  // current drop.
  std::set<std::string> seen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Select(c.rows);
    named->guff = c.guff;
    DropOutside(folder);
    std::set<std::string> now = Names();
    for (const auto& n : seen) now.erase(n);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(*now.begin(), c.name);
    seen.insert(*now.begin());
  }
  // Taken literally, "../../evil" would have landed two folders up from the drop folder.
  EXPECT_FALSE(fs::exists(folder.parent_path().parent_path() / "evil"));
}

TEST_F(OutsideDragTest, AnIconIdDrawsTheSmallIconIntoTheClipFilesCustomIcon) {
  auto bytes = [](const char* type, short id, std::string hex) {
    plat::Resource r;
    r.type = plat::FourCCFrom(type);
    r.id = id;
    r.data = nlohmann::json{{"hex", std::move(hex)}};
    plat::AddResource(r);
  };
  // 256 hex digits are 128 bytes, or 32 rows of 4 bytes, once for the image and once for the mask.
  bytes("ICN#", kClipFileIconFamily, std::string(256, '0') + std::string(256, 'F'));  // white, all masked
  // The small icon has 16 rows of 2 bytes, so 64 digits each for image and mask.
  bytes("ics#", 600, std::string(64, 'F') + std::string(64, 'F'));                   // a black square
  Select({1});
  named->guff = "With icon";
  named->iconID = 600;
  DropOutside(folder);
  const fs::path file = folder / "With icon";
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(plat::ReadFinderInfo(file.c_str(), "With icon").fdFlags & plat::kHasCustomIcon, plat::kHasCustomIcon);
  const short ref = plat::OpenResourceFile(file, plat::fsRdPerm);
  const auto icon = plat::GetResourceBytes(FourCC("ICN#"), kCustomIconID);
  plat::CloseResFile(ref);
  // 128 bytes of image followed by 128 of mask; the rows checked below are in the image half.
  ASSERT_EQ(icon.size(), 256u);
  // Rows 11 to 26 hold the small icon in pixels 8 to 23; the rows around stay white.
  for (int row : {10, 11, 26, 27}) {
    // Row 11, for example, is bytes 44 to 47, of which the middle two cover the small icon.
    const std::vector<plat::UInt8> got(icon.begin() + row * 4, icon.begin() + row * 4 + 4);
    const bool inside = row >= 11 && row <= 26;
    EXPECT_EQ(got, inside ? (std::vector<plat::UInt8>{0, 0xFF, 0xFF, 0}) : std::vector<plat::UInt8>(4, 0)) << row;
  }
}

TEST_F(OutsideDragTest, AFailureHalfWayLeavesNoFile) {
  Select({1});
  named->guff = "Broken";
  named->iconID = 999;  // no such icon family: the icon step fails after the data is added
  DropOutside(folder);
  // The data was already in the file when the icon step failed, so an empty folder shows that the
  // unfinished file was removed again.
  EXPECT_TRUE(Names().empty());
}

TEST_F(OutsideDragTest, LinksToFilesAreCopiedWhenTheyCanBeRead) {
  // The linked file lies beside the drop folder, not in it, so Names does not count it.
  const fs::path source = folder.parent_path() / "linked-source" / "linked.txt";
  fs::create_directories(source.parent_path());
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // drag copies it.
  std::ofstream(source) << "the linked file";
  // The list is taken from the table while its contents are replaced, so the table follows none of
  // these changes.
  a->table->SetObjectList(nullptr);
  a->list.DisposeItems();
  a->list.Append(new TestLink(source.string()));
  a->list.Append(new TestLink(source.string()));
  a->table->SetObjectList(&a->list);
  a->table->SetDragClipType(kClipTypeFileLinks);
  named->guff = "Links";
  Select({0});

  DropOutside(folder, 0);
  EXPECT_EQ(Names(), (std::set<std::string>{"Links"})) << "without a link reader: a clip file";

  PathLinkReader reader;
  SetDragLinkReader(&reader);
  Select({0, 1});
  DropOutside(folder, 0);
  // Both links name the same file, so the second copy gets a number ahead of its extension.
  // "Links" is still there from the first drop.
  EXPECT_EQ(Names(), (std::set<std::string>{"Links", "linked.txt", "linked 2.txt"}));
  std::ifstream copied(folder / "linked.txt");
  std::string text;
  std::getline(copied, text);
  EXPECT_EQ(text, "the linked file");
  fs::remove(source);
}

TEST_F(OutsideDragTest, TheTrashClearsTheDraggedRowsOnlyFromTheirOwnTable) {
  plat::FSSpec trash;
  ASSERT_EQ(plat::FindTrashFolder(0, &trash), plat::noErr);
  fs::path trashPath;
  ASSERT_EQ(plat::FSSpecToPath(trash, &trashPath), plat::noErr);
  EXPECT_TRUE(fs::is_directory(trashPath));

  Select({1, 2});
  gGopher = b->table;  // another pane is the target by the time of the drop
  DropOutside(trashPath);
  // With B's table as gGopher the drop clears nothing, neither the dragged rows nor B's selection.
  EXPECT_EQ(Values(a->list), (std::vector<long>{100, 101, 102, 103}));
  EXPECT_EQ(Values(b->list), (std::vector<long>{1, 2, 3}));

  Select({1, 2});
  gGopher = a->table;
  DropOutside(trashPath);
  EXPECT_EQ(Values(a->list), (std::vector<long>{100, 103}));
  EXPECT_TRUE(fs::is_empty(trashPath)) << "objects are cleared, not written to the trash";
  // The global must not keep pointing at a table that goes with the fixture.
  gGopher = nullptr;
}

}  // namespace c_drag_table_outside_test
}  // namespace uitest
