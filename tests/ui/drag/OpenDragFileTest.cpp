/*
 * Checks how a clip stream is opened: its version is tested, its objects are read in order, the
 * user is asked about links, and the objects are then acted on. Stream writes such bytes from
 * Named objects and Open reads them back, giving the failure code or 0. TestActions makes the
 * objects and notes the acts, while ScriptedDialogs answers the question in place of a user. The
 * last test goes through a real clip file and the global action pointer.
 */
#include "ui/drag/OpenDragFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/core/CException.h"
#include "platform/files/DirRegistry.h"
#include "platform/files/Files.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "store/stream/CDBStream.h"
#include "ui/drag/CDragCats.h"
#include "util/services/StandardDialogService.h"

namespace open_drag_file_test {

// A stored object with a name, standing for a to-do clip or a link.
class Named : public CDBObject {
 public:
  explicit Named(unsigned short tag, std::string name = {}) : CDBObject(tag), name(std::move(name)) {}
  // The inherited part goes first and the name after it; LoadDB must read them in the same order.
  void StoreDB(CDBStream* s) override {
    CDBObject::StoreDB(s);
    s->StoreCString(name.c_str());
  }
  void LoadDB(CDBStream* s) override {
    CDBObject::LoadDB(s);
    CString text;
    s->LoadCString(text);
    name = static_cast<const char*>(text);
  }
  std::string name;
};

class TestActions : public DragFileActions {
 public:
  // Returning null for a tag that is neither a to-do clip nor a link is what ends the reading of a
  // stream.
  CDBObject* MakeObject(unsigned short tag) override {
    if (tag == kTagToDoClip || IsDragLinkTag(tag)) return new Named(tag);
    return nullptr;
  }
  std::string LinkName(CDBObject* link) override { return static_cast<Named*>(link)->name; }
  void Act(unsigned short tag, CDBObject* object) override {
    acted.push_back(std::to_string(tag) + " " + static_cast<Named*>(object)->name);
  }
  std::vector<std::string> acted;
};

class ScriptedDialogs : public CStandardDialogService {
 public:
  void AlertDialog(ConstStringPtr) override {}
  void AlertDialogString(short, short) override {}
  bool ConfirmDialog(ConstStringPtr message, short, short, short) override {
    // A Pascal string: the first byte is the length and the text starts after it, so the length is
    // passed along.
    asked.emplace_back(reinterpret_cast<const char*>(message + 1), message[0]);
    return answer;
  }
  bool answer = false;
  std::vector<std::string> asked;
};

// Gives 0 when nothing is thrown, so 0 stands for success in the tests; exceptions other than
// CException pass through.
short FailureOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const CException& e) {
    return e.Code();
  }
  return 0;
}

class OpenDragFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::ClearResources();
    ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/drag.json"), plat::noErr);
    SetStandardDialogService(&dialogs);
  }
  void TearDown() override {
    // The service is a member of the fixture, so the global pointer must be cleared before the
    // fixture goes.
    SetStandardDialogService(nullptr);
    plat::ClearResources();
  }
  // A clip stream of the objects, written as a drag writes them.
  static std::vector<char> Stream(long version, const std::vector<Named>& objects, const std::string& tail = {}) {
    CDBStream s(version);
    for (Named o : objects) o.GetClipData(&s);
    std::vector<char> bytes(*s.GetDBHandle(), *s.GetDBHandle() + s.GetStoredLength());
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
  }
  short Open(const std::vector<char>& bytes) {
    CDBStream s(bytes.data(), long(bytes.size()));
    return FailureOf([&] { OpenDragStream(&s, &actions); });
  }
  TestActions actions;
  ScriptedDialogs dialogs;
};

TEST_F(OpenDragFileTest, VersionsOutsideWhatIsReadFail) {
  struct Case {
    long version;
    short failure;
  };
  // Versions 29 to 80 are read. 28 is too old and fails with 16, 81 is too new and fails with 15.
  const Case cases[] = {{28, 16}, {29, 0}, {80, 0}, {81, 15}};
  for (const Case& c : cases) {
    actions.acted.clear();
    EXPECT_EQ(Open(Stream(c.version, {Named(kTagToDoClip, "call Ann")})), c.failure) << c.version;
    EXPECT_EQ(actions.acted.size(), c.failure ? 0u : 1u) << c.version;
  }
}

TEST_F(OpenDragFileTest, ObjectsAreActedOnInOrderUntilATagNotKnown) {
  // The length is given because the first byte is zero and would otherwise end the string at once.
  // The two bytes form tag 99 (0x63), for which MakeObject returns null, so "junk" is not taken
  // for an object.
  const std::string unknownThenMore = std::string("\x00\x63", 2) + "junk";
  EXPECT_EQ(Open(Stream(80, {Named(kTagToDoClip, "one"), Named(kTagToDoClip, "two")}, unknownThenMore)), 0);
  EXPECT_EQ(actions.acted, (std::vector<std::string>{"73 one", "73 two"}));
  EXPECT_TRUE(dialogs.asked.empty());  // no links, no question
}

TEST_F(OpenDragFileTest, LinksOpenOnlyWhenTheUserSaysSoOnce) {
  const auto bytes = Stream(80, {Named(kTagToDoClip, "note"), Named(75, "Prices.pls"), Named(16727, "run.sh")});
  dialogs.answer = false;
  EXPECT_EQ(Open(bytes), 0);
  EXPECT_TRUE(actions.acted.empty());  // not even the note
  ASSERT_EQ(dialogs.asked.size(), 1u);
  // Two links are counted and the first is named; the note is not a link.
  EXPECT_NE(dialogs.asked[0].find('2'), std::string::npos);
  EXPECT_NE(dialogs.asked[0].find("Prices.pls"), std::string::npos);

  dialogs.answer = true;
  EXPECT_EQ(Open(bytes), 0);
  EXPECT_EQ(actions.acted, (std::vector<std::string>{"73 note", "75 Prices.pls", "16727 run.sh"}));
  EXPECT_EQ(dialogs.asked.size(), 2u);
}

TEST_F(OpenDragFileTest, ADamagedStreamOpensNothing) {
  auto bytes = Stream(80, {Named(kTagToDoClip, "one"), Named(kTagToDoClip, "two")});
  bytes.pop_back();  // the second name loses its end
  EXPECT_EQ(Open(bytes), kFailEndOfData);
  // The first object was whole, yet it is not acted on, so the stream has to be read to its end
  // before the first act.
  EXPECT_TRUE(actions.acted.empty());
}

TEST_F(OpenDragFileTest, AClipFileOnDiskIsReadAndAnUnreadableOneFailsAsDamaged) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vq-clip-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path root = std::filesystem::canonical(pattern);
  plat::UseDirRegistryFolder(root / "registry");
  const std::filesystem::path path = root / "Clip";
  const auto bytes = Stream(80, {Named(kTagToDoClip, "from disk")});
  const plat::SInt16 ref = plat::NewResourceFile(path, kClipFileType, kClipFileCreator);
  ASSERT_GE(ref, 0);
  auto hex = [](const std::vector<char>& b) {
    std::string out;
    char two[3];
    for (char c : b) {
      // Without the cast a signed char such as 0x80 would print as FFFFFF80 and be cut to FF by
      // the three-byte buffer.
      std::snprintf(two, sizeof two, "%02X", static_cast<unsigned char>(c));
      out += two;
    }
    return out;
  };
  ASSERT_EQ(plat::AddFileResource(ref, {FourCC("data"), 0, "", {{"hex", hex(bytes)}}}), plat::noErr);
  ASSERT_EQ(plat::AddFileResource(ref, {FourCC("type"), 0, "", {{"hex", "546F446F"}}}), plat::noErr);
  ASSERT_EQ(plat::CloseResFile(ref), plat::noErr);

  // OpenDragFile takes no actions argument and finds them through this global; it is reset at the
  // end because actions goes with the fixture.
  gDragFileActions = &actions;
  plat::FSSpec spec{};
  ASSERT_EQ(plat::PathToFSSpec(path, &spec), plat::noErr);
  OpenDragFile(spec);
  EXPECT_EQ(actions.acted, (std::vector<std::string>{"73 from disk"}));

  std::filesystem::resize_file(path, 3);  // damaged: the user is told, and nothing opens
  actions.acted.clear();
  EXPECT_EQ(FailureOf([&] { OpenDragFile(spec); }), kFailEndOfData);
  EXPECT_TRUE(actions.acted.empty());
  gDragFileActions = nullptr;
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

}  // namespace open_drag_file_test
