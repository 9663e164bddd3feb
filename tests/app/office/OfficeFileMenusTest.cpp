/*
 * Checks how office files turn into menu items: the text made from a file name, and the choice of
 * registry entries a menu offers by type, reachability and an optional file to leave out.
 */
#include "app/office/OfficeFileMenus.h"

#include <gtest/gtest.h>

#include "tests/app/office/OfficeFolderFixture.h"

namespace officetest {
namespace office_file_menus_test {

TEST(OfficeFileItemText, DropsTheExtensionAndTurnsHyphensIntoUnderscores) {
  struct Case {
    const char* name;
    const char* text;
  };
  // Only a short ending after the last dot is dropped: v1.2-final.lyt keeps its first dot and
  // becomes v1.2_final, while the nine letters of .extension stay. A name that is all extension
  // gives an empty text.
  const Case cases[] = {
      {"North-East.cgp", "North_East"}, {"Spring.html", "Spring"}, {"No extension", "No extension"},
      {"a-b-c", "a_b_c"},                {"v1.2-final.lyt", "v1.2_final"}, {"Long.extension", "Long.extension"},
      {".cat", ""},
  };
  for (const Case& c : cases) {
    Str255 name;
    plat::SetPString(name, c.name);
    EXPECT_EQ(office::OfficeFileItemText(name), c.text) << c.name;
  }
}

TEST_F(OfficeFolderTest, AMenuListsTheTypedFilesItCanOpenInRegistryOrder) {
  for (const char* name : {"Spring.cat", "Trade.pls", "Quote.lyt", "Autumn.cat"}) Write(home / name);
  RegisterTyped(home / "Spring.cat", FourCC("CtLg"));
  RegisterTyped(home / "Trade.pls", FourCC("PLst"));
  RegisterTyped(home / "Quote.lyt", FourCC("QtLt"));
  // A file on a volume not mounted names no place: no item can open it.
  UsefulFileEntry far;
  plat::SetPString(far.ref.vName, "Nowhere Server:");
  far.ref.parID = 77;
  plat::SetPString(far.ref.name, "Far.cat");
  far.type = FourCC("CtLg");
  app->GetUsefulFiles()->Add(&far);
  RegisterTyped(home / "Autumn.cat", FourCC("CtLg"));

  // Keeps the order given, unlike the fixture's sorted name lists, since order is what is tested.
  auto names = [](const std::vector<UsefulFileEntry>& entries) {
    Names listed;
    for (const UsefulFileEntry& e : entries) listed.emplace_back(plat::PStringView(e.ref.name));
    return listed;
  };
  CArray* useful = app->GetUsefulFiles();
  // Autumn.cat comes last because it was registered last, neither sorted by name nor grouped by
  // type; Quote.lyt has a type not asked for.
  EXPECT_EQ(names(office::ListedUsefulFiles(useful, {FourCC("CtLg"), FourCC("PLst")}, nullptr)),
            (Names{"Spring.cat", "Trade.pls", "Autumn.cat"}));
  const FileRef spring = RefOf(home / "Spring.cat");
  EXPECT_EQ(names(office::ListedUsefulFiles(useful, {FourCC("CtLg"), FourCC("PLst")}, &spring)),
            (Names{"Trade.pls", "Autumn.cat"}));
  EXPECT_EQ(names(office::ListedUsefulFiles(useful, {FourCC("RBld")}, nullptr)), Names{});
  // A null registry gives an empty list.
  EXPECT_EQ(names(office::ListedUsefulFiles(nullptr, {FourCC("CtLg")}, nullptr)), Names{});
}

}  // namespace office_file_menus_test
}  // namespace officetest
