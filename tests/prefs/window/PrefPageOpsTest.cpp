// What the preference pages share: check boxes over the user's switches
// (either sense), and the choice of a file kept as an alias, answered from
// the open dialog's script as a user would answer it.

#include "prefs/window/PrefPageOps.h"

#include <fstream>

#include "framework/core/CException.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/files/Files.h"
#include "tests/prefs/window/PrefWindowFixture.h"

namespace prefwindowtest {
namespace pref_page_ops_test {

using plat::FourCC;

// Tests queue answers for the open dialog before calling the code that opens it. That script is
// global, so it is emptied both before and after a test.
class PrefPageOpsTest : public PrefWindowTest {
 protected:
  void SetUp() override {
    PrefWindowTest::SetUp();
    plat::ClearFileDialogScript();
  }
  void TearDown() override {
    plat::ClearFileDialogScript();
    PrefWindowTest::TearDown();
  }
  // A file in the test's folder, with `type` as its own unless 0.
  std::filesystem::path MakeFile(const std::string& name, OSType type) {
    // Files go in a subfolder of the test's own folder. The stream is a temporary that closes at
    // the end of its statement, so the file is complete before its type is set.
    const std::filesystem::path path = folder / "files" / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "x";
    if (type != 0) {
      plat::FSSpec spec;
      EXPECT_EQ(plat::PathToFSSpec(path, &spec), plat::noErr);
      plat::FInfo info;
      info.fdType = type;
      EXPECT_EQ(plat::FSpSetFInfo(spec, info), plat::noErr);
    }
    return path;
  }
  // An alias that does not resolve gives an empty path, which equals none of the files made here,
  // so a comparison simply fails.
  static std::filesystem::path Target(plat::AliasRecord* alias) {
    plat::FSSpec spec;
    bool changed = false;
    if (plat::ResolveAlias(alias, &spec, &changed) != plat::noErr) return {};
    std::filesystem::path path;
    plat::FSSpecToPath(spec, &path);
    return path;
  }
};

// The box is checked when the switch equals the sense. With the switch on and sense false the box
// shows 0; the click makes it 1, and writing 1 back in that sense turns the switch off.
TEST_F(PrefPageOpsTest, ABoxShowsASwitchInEitherSenseAndWritesItBack) {
  GiveTestPage(kPrefSyncPage);
  constexpr unsigned char kWord = 2;
  constexpr unsigned long kMask = 0x40;
  struct Case {
    bool on;
    bool sense;
    short shown;        // the box as the page shows the switch
    bool afterClick;    // the switch once the user has clicked the box
  };
  const Case cases[] = {
      {true, true, 1, false},
      {false, true, 0, true},
      {true, false, 0, false},
      {false, false, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "on " << c.on << ", sense " << c.sense);
    prefs->SetPrefAttr(kWord, kMask, c.on);
    prefs->SetPrefAttr(kWord, 0x80, true);  // a neighbour that must stay
    short shown = -1;
    // Both start at the wrong answer, so a step that never ran cannot pass for a correct result.
    bool after = !c.afterClick, neighbour = false;
    user.steps.push_back([&](CWindow*) {
      SetCheckBoxFromPref(Window()->GetCurrentPane(), 1, kWord, kMask, c.sense);
      shown = static_cast<CControl*>(PageItem(1)->GetBasedOn(kClassCControl))->GetValue();
      ClickPageItem(1);
    });
    // A separate step, so that the click has reached the box before it is read. The values are
    // taken before Cancel, which means that `SetPrefFromCheckBox` writes straight to the
    // preferences in use.
    user.steps.push_back([&](CWindow*) {
      SetPrefFromCheckBox(Window()->GetCurrentPane(), 1, kWord, kMask, c.sense);
      after = prefs->GetPrefAttr(kWord, kMask);
      neighbour = prefs->GetPrefAttr(kWord, 0x80);
      PressCancel();
    });
    RunWindowAt(kPrefSyncPage);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(after, c.afterClick);
    EXPECT_TRUE(neighbour);
  }
}

// A file's own type wins. Where it has none, the ending of its name decides: "Autumn.cat" gives
// the first type passed in and "Autumn.pls" the second.
TEST_F(PrefPageOpsTest, AChosenFileReplacesTheAliasAndTellsItsType) {
  const OSType catalogue = FourCC("CtLg"), priceList = FourCC("PLst");
  const struct Case {
    const char* name;
    OSType ownType;  // 0: none, as from a computer that keeps no types
    OSType type;
  } cases[] = {
      {"Spring", catalogue, catalogue},
      {"Trade prices", priceList, priceList},
      {"Autumn.cat", 0, catalogue},
      {"Autumn.pls", 0, priceList},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = MakeFile(c.name, c.ownType);
    auto alias = std::make_unique<plat::AliasRecord>();
    // The alias starts out pointing at another real file, "Old", so a choice that left it alone
    // would be caught by its target.
    ASSERT_EQ(plat::NewAlias([&] {
                plat::FSSpec s;
                plat::PathToFSSpec(MakeFile("Old", catalogue), &s);
                return s;
              }(),
                             alias.get()),
              plat::noErr);
    plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(file));
    OSType type = 0;
    const CString name = ChooseAliasFile(catalogue, priceList, &alias, &type);
    EXPECT_STREQ(name, c.name);
    EXPECT_EQ(type, c.type);
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(Target(alias.get()), file);
  }
}

// The caller's alias may be replaced only once the new one has been made. Both ways of failing are
// tried on the same alias.
TEST_F(PrefPageOpsTest, CancellingOrAFileThatCannotBeAliasedLeavesTheCallersAlias) {
  const std::filesystem::path old = MakeFile("Old", FourCC("CtLg"));
  auto alias = std::make_unique<plat::AliasRecord>();
  plat::FSSpec spec;
  ASSERT_EQ(plat::PathToFSSpec(old, &spec), plat::noErr);
  ASSERT_EQ(plat::NewAlias(spec, alias.get()), plat::noErr);
  // The raw pointer is kept to show that the very same object is still there, not an equal one
  // made anew.
  plat::AliasRecord* const kept = alias.get();
  OSType type = FourCC("none");

  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Cancel());
  EXPECT_STREQ(ChooseAliasFile(FourCC("CtLg"), 0, &alias, &type), "");
  EXPECT_EQ(alias.get(), kept);
  EXPECT_EQ(type, FourCC("none"));

  // The file goes between the choice and the alias.
  const std::filesystem::path gone = MakeFile("Gone", FourCC("CtLg"));
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(gone));
  // The scripted choice still names the file, but it is gone by the time an alias to it is to be
  // made, so the failure comes after the dialog was accepted.
  std::filesystem::remove(gone);
  short error = 0;
  try {
    ChooseAliasFile(FourCC("CtLg"), 0, &alias, &type);
  } catch (const CException& e) {
    error = short(e.error);
  }
  EXPECT_NE(error, 0) << "the platform's error is raised";
  EXPECT_EQ(alias.get(), kept);
  // The pointer check would miss a record overwritten in place; resolving it shows that its
  // contents were left alone too.
  EXPECT_EQ(Target(alias.get()), old);
}

}  // namespace pref_page_ops_test
}  // namespace prefwindowtest
