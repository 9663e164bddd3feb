// The menus that list the office's files, read back from the started
// program's menu bar after the office's folders were listed: the merge menu
// and the documents its items name, the reply-with menus, the reports and
// layouts menus, the open-group and catalogue submenus of the Window menu,
// and the time stamp the contact lists watch.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/main/CQuoteApp.h"
#include "app/office/OfficeFileMenus.h"
#include "app/office/OfficeFolderScan.h"
#include "contacts/records/CContactList.h"
#include "framework/app/MenuBarLayer.h"
#include "framework/core/CArray.h"
#include "framework/menus/CBartender.h"
#include "mail/ReplyTemplates.h"
#include "platform/files/Aliases.h"
#include "platform/files/Files.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "prefs/CUserPrefs.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "ui/menus/CWindowMenu.h"
#include "util/dates/DateTime.h"
#include "util/files/FileRefs.h"
#include "util/files/FileRegistries.h"
#include "util/files/FileTypes.h"
#include "util/files/Folders.h"
#include "util/files/MergeFileNames.h"

namespace programtest {
namespace office_file_menus_test {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// Drives the started program against real files in a temporary home and compares what its menus
// show with what their commands resolve to. The fixture does the first run, each test starts the
// program, and files reach the menus through a folder scan or through entries put straight into
// the program's registries. Some menus are filled by the scan itself, while others change only at
// the menu update that follows, so the order of those calls matters. Listed documents are
// addressed by negative numbers that pack menu and item: menu 2, item 3 gives -(2 * 65536 + 3) =
// -131075.
constexpr long Positional(short menu, short item) { return -(long(menu) * 65536 + item); }

class OfficeFileMenusTest : public QuoteStartTest {
 protected:
  void SetUp() override {
    QuoteStartTest::SetUp();
    FirstRun();
  }
  // Undoes the process-wide changes a test may have made, before the base fixture goes down. The
  // empty source drops a test's fixed clock, and both menu resources are removed after every test
  // although a single test adds them.
  void TearDown() override {
    SetDateTimeSource({});
    plat::RemoveResource(FourCC("MENU"), office::kReplyWithMenu);
    plat::RemoveResource(FourCC("MENU"), office::kReplyWithMenuToo);
    QuoteStartTest::TearDown();
  }
  // Needs the first run that SetUp made. A failed ASSERT leaves only this helper, so the calling
  // test goes on to its next statement.
  void StartProgram() {
    ASSERT_EQ(Start(), 0) << Said();
    gStartupActionsDone = true;
    gGopher = quote;
  }
  fs::path MergeFolder() const { return home / plat::IndString(kFolderNamesList, kMergeTemplatesFolder); }
  // The temporary stream closes at the end of its statement, so the one-byte file is complete on
  // disk before a scan can look for it.
  static void Write(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
  }
  void Scan() { office::ScanAppFolder(office::kScanFirstUse); }
  // The merge folder listed afresh, as after saving merge documents there.
  void ListMergeFolder() {
    // The folder's date decides whether it is read again.
    if (CApplPrefs* prefs = quote->GetApplPrefs()) prefs->SetMergeFolderDate(0);
    office::LookMergeFiles(false);
  }
  void UpdateMenus() { TheMenuBarLayer().UpdateAllMenus(); }
  // Reads the texts by 1-based item number. A menu the bartender does not find gives an empty
  // list, the same result as a menu without items.
  static Texts Items(short menuID) {
    Texts texts;
    plat::MenuRef menu = gBartender->FindMacMenu(menuID);
    if (!menu) return texts;
    for (short i = 1; i <= plat::CountMenuItems(menu); ++i) texts.push_back(plat::GetMenuItemText(menu, i));
    return texts;
  }
  // The leading space belongs to the suffix, so a test can append the result directly to a file
  // name to get the text of the menu item.
  static std::string Kind(short index) { return " " + plat::IndString(2011, index); }
  // The document the merge command of `item` merges, or "" for none.
  static std::string MergedBy(short item) {
    FileRef ref{};
    plat::FInfo info{};
    if (!GetMergeFileRef(Positional(office::kMergeMenu, item), &ref, &info)) return "";
    // The name is copied into a string because the view points into `ref`, which ends with this
    // call.
    return std::string(plat::PStringView(ref.name));
  }
  // A menu that is not found counts as disabled.
  static bool Enabled(short menuID, short item) {
    plat::MenuRef menu = gBartender->FindMacMenu(menuID);
    return menu && plat::IsMenuItemEnabled(menu, item);
  }
};

TEST_F(OfficeFileMenusTest, TheMergeMenuListsTheDocumentsByNameWithTheirKindsThenItsOwnItem) {
  StartProgram();
  EXPECT_EQ(Items(office::kMergeMenu), Texts{"Edit Merge Documents…"}) << "nothing listed yet: no separator";
  // Written out of order, with mixed case and an accented capital, so that the order expected
  // below can come neither from creation order nor from comparing bytes.
  for (const char* name : {"zeta.rtf", "Alpha.txt", "Labels.lbl", "beta.htm", "Reply.vqe", "Émile.rtf"})
    Write(MergeFolder() / name);
  ListMergeFolder();

  // Text, label and reply documents carry a kind after their names; the .rtf and .htm ones show
  // the bare name. Six documents put the separator at item 7 and the menu's own item at 8.
  const Texts expected{"Alpha.txt" + Kind(16), "beta.htm", "Émile.rtf", "Labels.lbl" + Kind(13),
                       "Reply.vqe" + Kind(16), "zeta.rtf", "-", "Edit Merge Documents…"};
  ASSERT_EQ(Items(office::kMergeMenu), expected) << "collated: the accented name with its letter, case aside";
  // The same order without the kinds, since MergedBy returns the file's name and not the item's
  // text.
  const Texts names{"Alpha.txt", "beta.htm", "Émile.rtf", "Labels.lbl", "Reply.vqe", "zeta.rtf"};
  for (short item = 1; item <= short(names.size()); ++item)
    EXPECT_EQ(MergedBy(item), names[std::size_t(item - 1)]) << "item " << item;
  EXPECT_EQ(MergedBy(7), "") << "the separator names nothing";
  EXPECT_EQ(MergedBy(8), "") << "nor does the menu's own item";
  // The menu's own item keeps its fixed command number, although listing the documents moved it
  // from item 1 to item 8.
  EXPECT_EQ(gBartender->FindCmdNumber(office::kMergeMenu, 8), 2055);

  // The windows that merge enable the documents' items and the commands;
  // the menu update alone leaves them off.
  UpdateMenus();
  EXPECT_FALSE(Enabled(office::kMergeMenu, 1));
  quote->CanMergeFiles();
  for (short item = 1; item <= 6; ++item) EXPECT_TRUE(Enabled(office::kMergeMenu, item)) << item;
  EXPECT_FALSE(Enabled(office::kMergeMenu, 7)) << "the separator";
  EXPECT_TRUE(Enabled(office::kMergeMenu, 8));
}

TEST_F(OfficeFileMenusTest, EachMergeItemMergesTheDocumentItShowsAfterDocumentsAreReplacedOrRenamed) {
  StartProgram();
  Write(MergeFolder() / "Letter.rtf");
  Write(MergeFolder() / "Memo.rtf");
  ListMergeFolder();
  ASSERT_EQ(Items(office::kMergeMenu), (Texts{"Letter.rtf", "Memo.rtf", "-", "Edit Merge Documents…"}));

  struct Case {
    const char* what;
    const char* from;
    const char* to;
    Texts shown;
  };
  // The cases build on one another, each renaming a file the one before left: Letter and Memo,
  // then Memo and Offer, then Agenda and Offer, then Agenda and offer. The count stays at two
  // throughout, so a rebuild that went by the number of documents would miss all three changes.
  const Case cases[] = {
      // As many documents as before, one of them another.
      {"replaced", "Letter.rtf", "Offer.rtf", {"Memo.rtf", "Offer.rtf"}},
      {"renamed", "Memo.rtf", "Agenda.rtf", {"Agenda.rtf", "Offer.rtf"}},
      {"renamed in case only", "Offer.rtf", "offer.rtf", {"Agenda.rtf", "offer.rtf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::rename(MergeFolder() / c.from, MergeFolder() / c.to);
    Scan();
    Texts items = Items(office::kMergeMenu);
    // The two extra items are the separator and the menu's own item, which the resize below cuts
    // off. The check has to stop the test first, because resizing a shorter list would pad it with
    // empty texts.
    ASSERT_EQ(items.size(), c.shown.size() + 2);
    items.resize(c.shown.size());
    EXPECT_EQ(items, c.shown);
    for (short item = 1; item <= short(c.shown.size()); ++item)
      EXPECT_EQ(MergedBy(item), c.shown[std::size_t(item - 1)]) << "item " << item;
  }
}

TEST_F(OfficeFileMenusTest, TheReplyWithMenusListTheTemplatesAsGetReplyWithSpecNumbersThem) {
  using plat::AddResource;
  // The "#-1" is not part of the visible text: the items read back below show "Choose Template…"
  // alone. These two items stay at the top, so the templates start at item 3.
  const nlohmann::json kept = {{{"text", "Choose Template…#-1"}}, {{"text", "-"}}};
  AddResource({FourCC("MENU"), office::kReplyWithMenu, "", {{"title", "Reply With"}, {"items", kept}}});
  AddResource({FourCC("MENU"), office::kReplyWithMenuToo, "", {{"title", "Reply With"}, {"items", kept}}});
  StartProgram();

  // The registry as a listing may leave it: not in name order.
  CArray* merges = quote->GetMergeFiles();
  // Clears whatever the start listed, leaving exactly the four entries added below, in the order
  // they are added.
  merges->DeleteItems();
  // Letter.rtf is the one file that is no reply template. The semicolon matters because the
  // classic Menu Manager treats it as an item separator when appending text, which would split
  // "Pros; Cons" in two.
  for (const char* name : {"Thanks.vqe", "Letter.rtf", "Pros; Cons.vqe", "Apology.vqe"}) {
    // The files have to exist on disk as well as in the registry, because the scan near the end of
    // the test reads the folder.
    Write(MergeFolder() / name);
    MergeFileEntry entry;
    ASSERT_EQ(plat::PathToFSSpec(MergeFolder() / name, &entry.spec), plat::noErr);
    entry.kind = FName2FileType(entry.spec.name) == FourCC(".rtf") ? kMergeRichText : kMergePlainText;
    merges->Add(&entry);
  }
  // Builds from the registry as it stands. Scanning here instead would list the folder again and
  // lose the unsorted order set up above.
  quote->BuildMergeMenu();

  const Texts templates{"Apology", "Pros; Cons", "Thanks"};
  Texts expected{"Choose Template…", "-"};
  expected.insert(expected.end(), templates.begin(), templates.end());
  EXPECT_EQ(Items(office::kReplyWithMenu), expected);
  // Templates are numbered from 1 among themselves, after sorting and without Letter.rtf. Number 1
  // is therefore Apology.vqe at item 3, and number 3 is Thanks.vqe at item 5.
  for (long n = 1; n <= long(templates.size()); ++n) {
    plat::FSSpec spec{};
    ASSERT_TRUE(GetReplyWithSpec(&spec, n)) << n;
    EXPECT_EQ(plat::PStringView(spec.name), templates[std::size_t(n - 1)] + ".vqe") << "item " << n + 2;
    EXPECT_EQ(gBartender->FindCmdNumber(office::kReplyWithMenu, short(n + 2)),
              Positional(office::kReplyWithMenu, short(n + 2)));
  }
  plat::FSSpec none{};
  // Four files are registered but only three are templates, so number 4 is already past the end.
  EXPECT_FALSE(GetReplyWithSpec(&none, 4));
  EXPECT_EQ(Items(office::kReplyWithMenuToo), Texts{}) << "the second copy is built only while the bar shows it";

  // With the second copy now in the bar, the next scan has to fill it along with the first.
  gBartender->InsertInBar(office::kReplyWithMenuToo, 0);
  fs::remove(MergeFolder() / "Thanks.vqe");
  Scan();
  const Texts fewer{"Choose Template…", "-", "Apology", "Pros; Cons"};
  EXPECT_EQ(Items(office::kReplyWithMenu), fewer) << "rebuilt, not added to";
  EXPECT_EQ(Items(office::kReplyWithMenuToo), fewer);
}

TEST_F(OfficeFileMenusTest, ReportsAndLayoutsFollowTheirSeparatorNamedWithoutExtensionOrHyphens) {
  Write(home / "Layouts" / "Quote-Standard.lyt");
  Write(home / "Layouts" / "Invoice.lyt");
  Write(home / "Reports" / "Sales-2026.rbd");
  StartProgram();
  Scan();
  UpdateMenus();
  // The extension is dropped and the hyphen shows as an underscore: Quote-Standard.lyt becomes
  // "Quote_Standard".
  EXPECT_EQ(Items(office::kLayoutsMenu), (Texts{"New Layout…", "-", "Invoice", "Quote_Standard"}));
  EXPECT_EQ(Items(office::kReportsMenu), (Texts{"New Report…", "-", "Sales_2026"}));

  // The last layout gone: the separator goes with it.
  fs::remove(home / "Layouts" / "Quote-Standard.lyt");
  fs::remove(home / "Layouts" / "Invoice.lyt");
  Scan();
  UpdateMenus();
  EXPECT_EQ(Items(office::kLayoutsMenu), Texts{"New Layout…"});
  // The reports are untouched by the removal, so their separator stays while that of the layouts
  // goes.
  EXPECT_EQ(Items(office::kReportsMenu), (Texts{"New Report…", "-", "Sales_2026"}));
}

TEST_F(OfficeFileMenusTest, TheOpenGroupSubmenuTakesTheContactListsPlaceAtTheFirstGroupFile) {
  StartProgram();
  plat::MenuRef window = gBartender->FindMacMenu(kWindowMenuID);
  ASSERT_NE(window, nullptr);
  UpdateMenus();
  EXPECT_EQ(plat::GetMenuItemText(window, 1), "Contact List") << "no group file: the item stays";
  EXPECT_EQ(gBartender->FindMenuIndex(office::kOpenGroupMenu), -1);

  // Groups registered out of name order, at a known time.
  const LongDateTime added = LongDateToSeconds(2026, 5, 4, 10, 0, 0);
  // Fixes the clock before the groups are added, because adding to the registry records the
  // current time as its last change.
  SetDateTimeSource([added] { return added; });
  Write(home / "Groups" / "North-East.cgp");
  Write(home / "Groups" / "Alpha.cgp");
  CArray* groups = quote->GetGroupFiles();
  for (const char* name : {"North-East.cgp", "Alpha.cgp"}) {
    FileRef ref;
    plat::FSSpec spec{};
    ASSERT_EQ(plat::PathToFSSpec(home / "Groups" / name, &spec), plat::noErr);
    FSSpec2FileRef(spec, &ref);
    groups->Add(&ref);
  }
  ASSERT_EQ(quote->GetLastCustFileArrayMod(), (unsigned long)added);
  // Moves the clock on by a minute, so that a stamp set during the menu update would read 10:01
  // and differ from the 10:00 recorded when the groups were added.
  SetDateTimeSource([added] { return added + 60; });
  UpdateMenus();

  EXPECT_EQ(plat::GetMenuItemText(window, 1), plat::IndString(2030, 40));
  EXPECT_EQ(plat::GetMenuItemHierarchicalID(window, 1), office::kOpenGroupMenu);
  EXPECT_EQ(Items(office::kOpenGroupMenu), (Texts{"Contact List", "Alpha", "North_East"}));
  short menu = 0, item = 0;
  plat::MenuRef found = nullptr;
  // Looks the command up by number to see which menu holds it now: the submenu has taken it over.
  gBartender->FindMenuItem(kCmdShowContactList, &menu, &found, &item);
  EXPECT_EQ(menu, office::kOpenGroupMenu) << "the Window menu's own item is gone";
  EXPECT_TRUE(Enabled(kWindowMenuID, 1));
  EXPECT_EQ(quote->GetLastCustFileArrayMod(), (unsigned long)added)
      << "sorting the groups for the menu is no change the contact lists must follow";

  // Choosing item k opens group k - 1, in the order the menu shows.
  FileRef second{};
  // The menu update sorted the registry itself and not just the texts. North-East.cgp was added
  // first but is now entry 2, matching item 3 of the submenu, whose item 1 is the contact list.
  groups->GetArrayItem(&second, 2);
  EXPECT_EQ(plat::PStringView(second.name), "North-East.cgp");

  // A group gone: the submenu stays and lists the rest.
  groups->DeleteItem(2);
  UpdateMenus();
  EXPECT_EQ(Items(office::kOpenGroupMenu), (Texts{"Contact List", "Alpha"}));
  // Empties the registry. The submenu stays attached even so, unlike at the start of the test,
  // where no group had been registered yet and the plain item was in its place.
  groups->DeleteItem(1);
  UpdateMenus();
  EXPECT_EQ(Items(office::kOpenGroupMenu), Texts{"Contact List"});
  EXPECT_EQ(plat::GetMenuItemHierarchicalID(window, 1), office::kOpenGroupMenu);
}

TEST_F(OfficeFileMenusTest, TheCatalogueSubmenuListsEveryCatalogueAndPriceListButTheDefaultCatalogue) {
  Write(home / "Catalogues" / "Spring.cat");
  Write(home / "Catalogues" / "Autumn-Winter.cat");
  Write(home / "Prices" / "Trade.pls");
  StartProgram();
  plat::AliasRecord alias;
  plat::FSSpec spring{};
  ASSERT_EQ(plat::PathToFSSpec(home / "Catalogues" / "Spring.cat", &spring), plat::noErr);
  ASSERT_EQ(plat::NewAlias(spring, &alias), plat::noErr);
  // Has to come before the scan, so that Spring.cat is already the default catalogue when the
  // submenu is built and is left out of the listing.
  quote->GetUserPrefsRecord()->SetDefCatFile(&alias, false);
  Scan();
  UpdateMenus();

  plat::MenuRef window = gBartender->FindMacMenu(kWindowMenuID);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(plat::GetMenuItemText(window, 3), plat::IndString(2030, 51));
  EXPECT_EQ(plat::GetMenuItemHierarchicalID(window, 3), office::kCatPriceMenu);
  EXPECT_EQ(plat::GetMenuItemHierarchicalID(window, 4), office::kLayoutsMenu) << "the layouts keep item 4";
  EXPECT_TRUE(Enabled(kWindowMenuID, 3));
  // The suffix tells catalogues from price lists, which share this submenu below the default
  // catalogue's item.
  const Texts listed{"Default Catalogue", "Autumn_Winter" + Kind(1), "Trade" + Kind(3)};
  EXPECT_EQ(Items(office::kCatPriceMenu), listed);
  short menu = 0, item = 0;
  plat::MenuRef found = nullptr;
  gBartender->FindMenuItem(2036, &menu, &found, &item);
  EXPECT_EQ(menu, office::kCatPriceMenu);

  // Only the default catalogue left: the submenu keeps what it listed.
  fs::remove(home / "Catalogues" / "Autumn-Winter.cat");
  fs::remove(home / "Prices" / "Trade.pls");
  Scan();
  UpdateMenus();
  // Spring.cat is still on disk but is the default, so nothing is left to list. The old items
  // remain here, whereas the layouts menu drops its entries when the last file goes.
  EXPECT_EQ(Items(office::kCatPriceMenu), listed);
}

TEST_F(OfficeFileMenusTest, AChangedLabelOfACustomerFileMovesTheTimeStampAtTheNextScan) {
  Write(home / "Customers" / "Smith.cus");
  StartProgram();
  Scan();
  ASSERT_EQ(quote->GetCustomerFiles()->GetNumItems(), 1);
  const LongDateTime later = LongDateToSeconds(2026, 7, 1, 8, 0, 0);
  // Set after the first scan, so the stamp that scan left cannot equal `later`. Finding `later`
  // afterwards means that a scan under the fixed clock recorded a change.
  SetDateTimeSource([later] { return later; });
  Scan();
  EXPECT_NE(quote->GetLastCustFileArrayMod(), (unsigned long)later) << "nothing changed";

  plat::FSSpec spec{};
  ASSERT_EQ(plat::PathToFSSpec(home / "Customers" / "Smith.cus", &spec), plat::noErr);
  plat::FInfo info{};
  ASSERT_EQ(plat::FSpGetFInfo(spec, &info), plat::noErr);
  // The Finder keeps a file's label in bits 1 to 3 of its flags, hence the shift: label 3 is the
  // value 6.
  constexpr plat::UInt16 kLabelThree = 3 << 1;
  // Or-ing the label in keeps the file's other Finder flags as they were read.
  info.fdFlags = plat::UInt16(info.fdFlags | kLabelThree);
  ASSERT_EQ(plat::FSpSetFInfo(spec, info), plat::noErr);
  Scan();
  EXPECT_EQ(quote->GetLastCustFileArrayMod(), (unsigned long)later);
  // The application's member and the free function in `office` have to report the same stamp.
  EXPECT_EQ(office::GetLastCustFileArrayMod(), (unsigned long)later);
}

}  // namespace office_file_menus_test
}  // namespace programtest
