// Preset choice lists of the properties file: stored form, changes of two
// programs at once, and the correction of a typed text with the user's
// answers.

#include "documents/presets/CPresetLists.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "documents/presets/CPresetField.h"
#include "documents/office/CPropsDoc.h"
#include "tests/documents/MultiUserDocFixture.h"
#include "tests/documents/PropsFileFixture.h"
#include "util/demo/DemoState.h"

namespace preset_lists_test {

using namespace mutest;
using propstest::PropsFile;

class PresetListsTest : public MultiDocTest {
 protected:
  void SetUp() override {
    MultiDocTest::SetUp();
    ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/privileges.json"), plat::noErr);
    CPropsDoc::ForgetVersionQuestion();
  }
  void TearDown() override {
    SetDemoRunning(false);
    MultiDocTest::TearDown();
  }
  std::unique_ptr<PropsFile> Props(bool make) {
    auto doc = std::make_unique<PropsFile>();
    plat::FSSpec spec = Spec("props");
    if (make) EXPECT_TRUE(doc->DoSaveAs(&spec));
    else doc->OpenFSFile(&spec);
    return doc;
  }
  // The list as the file holds it.
  std::vector<std::string> Stored(CPropsDoc& doc, long id) {
    CPresetField list(id);
    doc.Read1Object(&list);
    return list.Entries();
  }
};

TEST_F(PresetListsTest, StoredFormAndOrder) {
  CPresetField list(1001);
  list.Append("manager");
  list.Append("Mr");
  list.Append(std::string(58, 'x') + "\xC3\xA9");  // é would end at byte 60: cut before it
  EXPECT_EQ(list.Entries()[0], "Mr") << "upper case first";
  EXPECT_EQ(list.Entries()[2], std::string(58, 'x'));
  CDBStream out(kStreamVersion);
  list.StoreDB(&out);
  const long after = 4 + 10;  // version word, record part
  EXPECT_EQ(out.GetStoredLength(), after + 4 + 3 * kPresetEntrySize);
  CDBStream in(*out.GetDBHandle(), out.GetStoredLength());
  CPresetField read;
  read.LoadDB(&in);
  EXPECT_EQ(read.Entries(), list.Entries());

  // A count beyond the data ends with the data, not in a huge list.
  CDBStream damaged(*out.GetDBHandle(), after + 4 + kPresetEntrySize);
  (*damaged.GetDBHandle())[after] = char(0x7F);
  CPresetField bad;
  EXPECT_THROW(bad.LoadDB(&damaged), CException);
}

TEST_F(PresetListsTest, TwoProgramsChangingOneListKeepBothChanges) {
  auto a = Props(true);
  auto b = Props(false);
  CPresetLists la(a.get()), lb(b.get());
  la.AddPresetField(1001, "Alpha");
  lb.AddPresetField(1001, "Beta");  // b's list in memory has no Alpha yet
  la.AddPresetField(1001, "Gamma");
  EXPECT_EQ(Stored(*a, 1001), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));

  // Found by text, whatever each program's list in memory holds.
  EXPECT_TRUE(lb.DeletePresetField(1001, "Gamma"));
  EXPECT_TRUE(la.ChangePresetField(1001, "Beta", "Bravo"));
  EXPECT_FALSE(la.DeletePresetField(1001, "Gamma")) << "already gone";
  EXPECT_EQ(Stored(*b, 1001), (std::vector<std::string>{"Alpha", "Bravo"}));
}

TEST_F(PresetListsTest, TheTitleListIsMadeOnceFromItsTexts) {
  ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/presets.json"), plat::noErr);
  auto a = Props(true);
  auto b = Props(false);
  CPresetLists la(a.get()), lb(b.get());
  // Up to the first empty text, sorted by bytes.
  const std::vector<std::string> titles = {"Dr", "Mr", "Mrs", "Ms", "Prof"};
  EXPECT_EQ(la.GetPresetFieldRec(kTitlePresetList)->Entries(), titles);
  la.AddPresetField(kTitlePresetList, "Rev");
  // The other program reads the list the first one made, not a new one.
  EXPECT_EQ(lb.GetPresetFieldRec(kTitlePresetList)->Entries().size(), titles.size() + 1);
  EXPECT_TRUE(lb.GetPresetFieldRec(1001)->Entries().empty()) << "other lists start empty";
}

TEST_F(PresetListsTest, CorrectingATypedText) {
  ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/fields.json"), plat::noErr);
  struct Case {
    const char* typed;
    std::vector<std::string> answers;  // keys the user gives, in turn
    const char* want;
    bool replaced;
    bool added;
  };
  const Case cases[] = {
      {"mr", {}, "Mr", true, false},                // case only: no question
      {"Manager", {}, "Manager", false, false},     // the entry itself
      {"Managr", {"return"}, "Manager", true, false},  // use the entry
      {"Mx", {"return"}, "Mx", false, true},        // count 1: asked only to add
      {"Mz", {"escape"}, "Mz", false, false},       // not added
      {"Zebra", {"return"}, "Zebra", false, true},
  };
  for (const Case& c : cases) {
    auto doc = Props(true);
    CPresetLists lists(doc.get());
    lists.AddPresetField(1001, "Manager");
    lists.AddPresetField(1001, "Mr");
    int asked = 0;
    for (const std::string& key : c.answers)
      user.steps.push_back([&, key](CWindow*) {
        ++asked;
        if (key == "return") PostReturn();
        else PostEscape();
      });
    std::string text = c.typed;
    EXPECT_EQ(lists.FindClosestOrAddPreset(1001, &text), c.replaced) << c.typed;
    EXPECT_EQ(text, c.want);
    EXPECT_EQ(asked, int(c.answers.size())) << c.typed;
    const auto stored = Stored(*doc, 1001);
    EXPECT_EQ(std::find(stored.begin(), stored.end(), c.typed) != stored.end(), c.added || std::string(c.typed) == "Manager") << c.typed;
    user.steps.clear();
  }

  // A cancelled choice is the cancel failure; during a demonstration texts
  // are added unasked.
  auto doc = Props(true);
  CPresetLists lists(doc.get());
  lists.AddPresetField(1001, "Manager");
  user.steps.push_back([](CWindow*) { PostEscape(); });
  std::string text = "Managr";
  try {
    lists.FindClosestOrAddPreset(1001, &text);
    ADD_FAILURE() << "not cancelled";
  } catch (const CException& e) {
    EXPECT_EQ(e.Code(), kFailCancelled);
  }
  SetDemoRunning(true);
  int askedDuringDemo = 0;
  user.steps.push_back([&](CWindow*) {
    ++askedDuringDemo;
    PostEscape();
  });
  text = "Managr";
  EXPECT_FALSE(lists.FindClosestOrAddPreset(1001, &text));
  EXPECT_EQ(askedDuringDemo, 0);
  user.steps.clear();
  EXPECT_EQ(Stored(*doc, 1001), (std::vector<std::string>{"Manager", "Managr"}));

  struct Count {
    const char* entry;
    const char* text;
    long want;
  };
  const Count counts[] = {
      {"Manager", "MANAGR", 5}, {"Mr", "Mx", 1}, {"M", "Mr", 0}, {"Ab", "Ba", 0},
      {"Été", "éTÉS", 2},  // upper-cased with accents kept
      {"Ete", "été", 0},
  };
  for (const Count& c : counts) EXPECT_EQ(PresetMatchCount(c.entry, c.text), c.want) << c.entry << " " << c.text;
}

}  // namespace preset_lists_test
