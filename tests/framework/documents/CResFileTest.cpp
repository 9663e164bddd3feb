/*
 * Follows a resource file through its life: gaining a fork, supplying texts, closing, being
 * renamed and deleted. The fixture registers a built-in text under the same list number that the
 * file uses, so reading that one string tells which source is searched first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "framework/core/Failures.h"
#include "framework/documents/CResFile.h"
#include "framework/documents/DocumentClassIds.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "tests/framework/core/FailureCode.h"
#include "tests/platform/files/FileTestFolder.h"

namespace c_res_file_test {

namespace fs = std::filesystem;

class ResFiles : public FileTestFolder {
 protected:
  void SetUp() override {
    FileTestFolder::SetUp();
    plat::ClearResources();
    plat::AddResource({FourCC("STR#"), 2002, "", {"Built in"}});
  }
  // Makes the application's resources current again before clearing them, so no later test starts
  // with a file of this one selected.
  void TearDown() override {
    plat::UseResFile(plat::kApplicationResFile);
    plat::ClearResources();
    FileTestFolder::TearDown();
  }
  std::unique_ptr<CResFile> Named(const fs::path& path) {
    auto file = std::make_unique<CResFile>();
    plat::FSSpec spec = SpecOf(path);
    file->SpecifyFSSpec(&spec);
    return file;
  }
  // Reads the first string of the list through the normal lookup, so the result depends on which
  // resource file is current.
  static std::string Text() {
    std::string s;
    plat::GetIndString(s, 2002, 1);
    return s;
  }
};

// The data file exists from the start, yet opening fails until CreateNew has added a fork; a
// second CreateNew is refused as a duplicate.
TEST_F(ResFiles, ALanguageFilesTextsComeFirstWhileItIsCurrent) {
  WriteText(docs / "German", "the data fork stays as it is");
  auto lang = Named(docs / "German");
  EXPECT_FALSE(lang->HasResFork());
  EXPECT_EQ(CodeOf([&] { lang->Open(plat::fsRdWrPerm); }), plat::fnfErr);
  EXPECT_FALSE(lang->IsOpen());

  lang->CreateNew(FourCC("vCus"), FourCC("rsrc"));  // a plain file gains a fork
  lang->Open(plat::fsRdWrPerm);
  ASSERT_TRUE(lang->IsOpen());
  ASSERT_EQ(plat::AddFileResource(lang->GetRefNum(), {FourCC("STR#"), 2002, "", {"Eingebaut"}}), plat::noErr);
  lang->Update();
  EXPECT_TRUE(lang->HasResFork());
  EXPECT_EQ(Text(), "Eingebaut");
  // The file stays open here; selecting the application's resources is enough to hide its text.
  plat::UseResFile(plat::kApplicationResFile);
  EXPECT_EQ(Text(), "Built in");
  lang->MakeCurrent();
  EXPECT_EQ(Text(), "Eingebaut");
  lang->Close();
  EXPECT_FALSE(lang->IsOpen());
  EXPECT_EQ(Text(), "Built in");
  EXPECT_EQ(ReadText(docs / "German"), "the data fork stays as it is");
  EXPECT_EQ(CodeOf([&] { lang->CreateNew(FourCC("vCus"), FourCC("rsrc")); }), plat::dupFNErr);

  // Renamed, the resources follow; thrown out, they go too.
  Str255 name;
  plat::SetPString(name, "Deutsch");
  lang->ChangeName(name);
  EXPECT_TRUE(lang->HasResFork());
  EXPECT_FALSE(fs::exists(plat::ResourceForkPath(docs / "German")));
  lang->ThrowOut();
  EXPECT_FALSE(fs::exists(docs / "Deutsch"));
  EXPECT_FALSE(fs::exists(plat::ResourceForkPath(docs / "Deutsch")));
  EXPECT_NE(lang->GetBasedOn(kClassCResFile), nullptr);
}

}  // namespace c_res_file_test
