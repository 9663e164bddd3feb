/*
 * Tests alias records and symbolic links as two ways to reach a file or folder that may have
 * moved. An alias is made from a specification, can pass through its byte form, and is resolved by
 * the path it holds first and by remembered ids after that; a successful resolve by id also
 * rewrites the path in the record. The ids live in the folder registry inside the test's temporary
 * folder, so a registry restart between storing and resolving shows what survives a new run.
 */
#include <gtest/gtest.h>

#include "platform/files/Aliases.h"
#include "platform/files/Files.h"
#include "platform/text/Utf8.h"
#include "tests/platform/files/FileTestFolder.h"

namespace aliases_test {

using namespace plat;
namespace fs = std::filesystem;

class Aliases : public FileTestFolder {
 protected:
  fs::path PathOf(const FSSpec& spec) {
    fs::path path;
    EXPECT_EQ(FSSpecToPath(spec, &path), noErr);
    return path;
  }
};

TEST_F(Aliases, ResolvesByPathThenByIdsAfterAMove) {
  fs::create_directories(docs / "Customers");
  WriteText(docs / "Customers" / "Smith", "x");
  AliasRecord alias;
  ASSERT_EQ(NewAlias(SpecOf(docs / "Customers" / "Smith"), &alias), noErr);
  EXPECT_EQ(alias.path, (docs / "Customers" / "Smith").string());

  FSSpec target;
  // Starts at the opposite of the expected answer, so a call that never sets it fails the check.
  bool changed = true;
  ASSERT_EQ(ResolveAlias(&alias, &target, &changed), noErr);
  EXPECT_FALSE(changed);
  EXPECT_EQ(PathOf(target), docs / "Customers" / "Smith");

  // The folder moves: the path fails, the folder's id still finds the file.
  fs::create_directories(docs / "Old");
  fs::rename(docs / "Customers", docs / "Old" / "Clients");
  AliasRecord stored;
  // The move is resolved from a stored copy, after a restart, so the ids must survive both the
  // byte form and the registry file. The first record is not resolved here and keeps the old path
  // for the check further down.
  ASSERT_EQ(AliasFromBytes(AliasToBytes(alias), &stored), noErr);
  RestartRegistry();
  bool isFolder = true;
  ASSERT_EQ(ResolveAlias(&stored, &target, &changed, &isFolder), noErr);
  EXPECT_TRUE(changed);
  EXPECT_FALSE(isFolder);
  EXPECT_EQ(PathOf(target), docs / "Old" / "Clients" / "Smith");
  EXPECT_EQ(stored.path, (docs / "Old" / "Clients" / "Smith").string());

  // A new file at the old path wins over the moved one: the path comes first.
  fs::create_directories(docs / "Customers");
  WriteText(docs / "Customers" / "Smith", "new");
  ASSERT_EQ(ResolveAlias(&alias, &target, &changed), noErr);
  EXPECT_EQ(PathOf(target), docs / "Customers" / "Smith");

  // The stored record now holds the new path, so with that tree gone neither path nor folder id
  // leads anywhere, and the new file under Customers is not taken for it.
  fs::remove_all(docs / "Old");
  EXPECT_EQ(ResolveAlias(&stored, &target, &changed), fnfErr);
}

TEST_F(Aliases, AFolderAliasFollowsTheFolderItself) {
  fs::create_directories(docs / "Projects");
  AliasRecord alias;
  ASSERT_EQ(NewAlias(SpecOf(docs / "Projects"), &alias), noErr);
  EXPECT_TRUE(alias.isFolder);
  fs::rename(docs / "Projects", docs / "Projects 2025");
  FSSpec target;
  bool changed = false, isFolder = false;
  ASSERT_EQ(ResolveAlias(&alias, &target, &changed, &isFolder), noErr);
  EXPECT_TRUE(isFolder);
  EXPECT_EQ(PathOf(target), docs / "Projects 2025");
}

TEST_F(Aliases, DamagedStoredFormsAreRefused) {
  WriteText(docs / "Letter", "x");
  AliasRecord alias;
  ASSERT_EQ(NewAlias(SpecOf(docs / "Letter"), &alias), noErr);
  const std::string good = AliasToBytes(alias);
  AliasRecord kept;
  kept.name = "untouched";
  // Tries each shorter prefix, from empty to one byte missing; one byte too many is refused as
  // well.
  for (std::size_t cut = 0; cut < good.size(); ++cut)
    EXPECT_EQ(AliasFromBytes(std::string_view(good).substr(0, cut), &kept), paramErr) << cut;
  std::string longer = good + "x";
  EXPECT_EQ(AliasFromBytes(longer, &kept), paramErr);
  std::string badFlag = good;
  badFlag[6] = 7;
  EXPECT_EQ(AliasFromBytes(badFlag, &kept), paramErr);
  EXPECT_EQ(kept.name, "untouched");
}

TEST_F(Aliases, SymbolicLinksStandForAliasFiles) {
  WriteText(docs / "Target", "x");
  fs::create_directories(docs / "Folder");
  // Relative targets count from the link's own folder; Loop points at itself and so never ends.
  fs::create_symlink("Target", docs / "Link");
  fs::create_symlink(docs / "Link", docs / "Link to link");
  fs::create_symlink("Folder", docs / "Folder link");
  fs::create_symlink("Missing", docs / "Dangling");
  fs::create_symlink("Loop", docs / "Loop");

  struct Case {
    const char* name;
    // False follows a single link: Link to link then gives Link, not Target.
    bool chains;
    OSErr expected;
    const char* resolved;
    bool isFolder;
    bool aliased;
  };
  const Case cases[] = {
      {"Target", true, noErr, "Target", false, false},
      {"Link", true, noErr, "Target", false, true},
      {"Link to link", true, noErr, "Target", false, true},
      {"Link to link", false, noErr, "Link", false, true},
      {"Folder link", true, noErr, "Folder", true, true},
      {"Dangling", true, fnfErr, "", false, false},
      {"Loop", true, paramErr, "", false, false},
  };
  for (const auto& c : cases) {
    FSSpec spec = SpecOf(docs / c.name);
    bool isFolder = false, aliased = false;
    EXPECT_EQ(ResolveAliasFile(&spec, c.chains, &isFolder, &aliased), c.expected) << c.name;
    if (c.expected != noErr) continue;
    EXPECT_EQ(PStringView(spec.name), c.resolved) << c.name;
    EXPECT_EQ(isFolder, c.isFolder) << c.name;
    EXPECT_EQ(aliased, c.aliased) << c.name;
  }

  FInfo info;
  ASSERT_EQ(FSpGetFInfo(SpecOf(docs / "Link"), &info), noErr);
  EXPECT_TRUE(info.fdFlags & kIsAlias);
}

}  // namespace aliases_test
