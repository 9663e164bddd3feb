// What the layers below the application ask of it, each asked through the
// pointer of the layer that declares the service, as that layer asks it:
// the controls' user preferences, the office's labels, property names and
// preset lists while the properties document is open, the office scans'
// and the documents' services, and the automatic properties' sources.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/main/CQuoteApp.h"
#include "documents/base/CBaseDoc.h"
#include "documents/links/LinkIds.h"
#include "documents/office/CLabelColour.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CustPropLayers.h"
#include "documents/presets/CPresetField.h"
#include "documents/presets/CPresetLists.h"
#include "documents/presets/PresetChoiceServices.h"
#include "documents/shared/CMultiUserDoc.h"
#include "framework/core/PStrings.h"
#include "framework/menus/CBartender.h"
#include "platform/clock/Ticks.h"
#include "platform/dialogs/Alerts.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/events/Events.h"
#include "platform/files/Files.h"
#include "platform/files/PreferencesFolder.h"
#include "platform/intl/IntlSettings.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "prefs/CApplPrefs.h"
#include "prefs/CUserPrefs.h"
#include "prefs/PrefsRegistration.h"
#include "prefs/PrintPlugins.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "store/objects/CObjectList.h"
#include "todo/records/CTodoDoc.h"
#include "ui/menus/AppDocServices.h"
#include "tests/documents/PropsFileFixture.h"
#include "ui/controls/UserPreferences.h"
#include "ui/menus/LabelMenus.h"
#include "ui/menus/OfficeLabels.h"
#include "util/files/FileRefs.h"
#include "util/files/Folders.h"
#include "util/services/OfficeApplication.h"
#include "util/text/WebTexts.h"

namespace c_quote_app_services_test {

namespace fs = std::filesystem;
using plat::FourCC;

constexpr unsigned long kMe = 5;

// The application with the fields start-up fills, for the tests to fill.
class ServicesApp : public CQuoteApp {
 public:
  using CQuoteApp::applPrefs;
  using CQuoteApp::quitting;
  using CQuoteApp::todoDoc;
  using CQuoteApp::userPrefs;
};

// A custom property definition with a name and nothing else.
class NamedProp : public CCustPropBase {
 public:
  explicit NamedProp(const char* name) { SetName(name); }
  short GetPropType() override { return 4; }
  void SetPropType(short) override {}
  bool IsPersonLevel() override { return false; }
  void SetPersonLevel(bool) override {}
  bool HasLimits() override { return false; }
  void SetHasLimits(bool) override {}
  CString GetTextLimits() override { return CString(); }
  void SetTextLimits(const char*) override {}
  void SetDefaultNumber(bool, double) override {}
  bool GetPropAttr(unsigned long) override { return false; }
  void BorrowPropData(CCustPropValueBase*) override {}
  CString GetTypeName() override { return CString("Text"); }
};

class Notices : public CCollaborator {
 public:
  void ProviderChanged(CCollaborator*, long reason, void*) override { reasons.push_back(reason); }
  std::vector<long> reasons;
};

// The application made as the program makes it, with its machine
// preferences and an empty user record, a home folder and a Preferences
// folder of the test's own, and the current user kMe.
class AppServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::UseManualClock(true);
    plat::FlushEvents();
    plat::ClearResources();
    ASSERT_EQ(plat::LoadResourceFolder(plat::ApplicationResourceFolder()), plat::noErr);
    plat::SetIntlSettings(plat::Intl0Rec{});
    plat::SetNumberParts(plat::NumberParts{});
    plat::ClearAlertsShown();
    plat::ClearFileDialogScript();
    std::string pattern = (fs::temp_directory_path() / "vq-appservices-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    home = folder / "home";
    fs::create_directories(home);
    plat::SetPreferencesFolder(folder / "config");
    CMultiUserDoc::SetLocalUserNumber(kMe);
    app = std::make_unique<ServicesApp>();
    app->SetHomeFolder(home);
    RegisterPrefsClasses();
    app->applPrefs = new CApplPrefs;
    app->applPrefs->SetShiftAtStart(false);
    app->userPrefs = new CUserPrefs;
  }
  void TearDown() override {
    CloseProps();
    other.reset();
    // The application's own records go as its Exit deletes them.
    delete app->userPrefs;
    app->userPrefs = nullptr;
    delete app->applPrefs;
    app->applPrefs = nullptr;
    app.reset();
    gSynchAwayFromOffice = false;
    SetUserPrefsMaker({});
    SetSeveralTaxesSetter({});
    ClearPrintPlugIns();
    CMultiUserDoc::SetLocalUserNumber(0);
    plat::SetPreferencesFolder({});
    plat::UseProcessIntlSettings();
    plat::ClearFileDialogScript();
    plat::ClearAlertsShown();
    plat::ClearResources();
    plat::UseManualClock(false);
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  plat::FSSpec Spec(const fs::path& path) {
    plat::FSSpec spec;
    plat::PathToFSSpec(path, &spec);
    return spec;
  }
  static std::string PathOf(const plat::FSSpec& spec) {
    fs::path path;
    plat::FSSpecToPath(spec, &path);
    return path.string();
  }
  CUserPrefs& Record() { return *app->userPrefs; }

  // The office's properties file made, then opened as start-up opens it:
  // the application's record given first, then the user's record loaded,
  // then the application told.
  void OpenProps() {
    plat::FSSpec spec = Spec(home / "Office.prp");
    {
      propstest::PropsFile made;
      ASSERT_TRUE(made.DoSaveAs(&spec));
    }
    props = std::make_unique<propstest::PropsFile>();
    props->UseUserPrefs(app->userPrefs);
    props->OpenFSFile(&spec);
    app->SetPropsDoc(props.get());
    Record().LoadPrefs(long(kMe));
    app->PropsDocOpened();
  }
  void CloseProps() {
    if (!props) return;
    app->PropsDocClosing();
    app->SetPropsDoc(nullptr);
    props.reset();
  }
  // The same file opened by another program, with its own user record.
  CPropsDoc* OtherProgram() {
    other = std::make_unique<propstest::PropsFile>();
    plat::FSSpec spec = Spec(home / "Office.prp");
    other->OpenFSFile(&spec);
    return other.get();
  }

  fs::path folder, home;
  std::unique_ptr<ServicesApp> app;
  std::unique_ptr<propstest::PropsFile> props, other;
};

TEST_F(AppServicesTest, TheApplicationIsEveryLowerLayersServiceUntilItTakesThemBack) {
  EXPECT_EQ(gUserPreferences, app.get());
  EXPECT_NE(OfficeApplication(), nullptr);
  EXPECT_NE(DocumentServices(), nullptr);
  EXPECT_NE(SharedDocServices(), nullptr);
  EXPECT_NE(GetAutoPropSources(), nullptr);

  // A service someone else put in place since is not ours to take back.
  class OwnPropSources : public AutoPropSources {
   public:
    std::vector<std::string> HandheldPlugInNames() override { return {}; }
    bool UsesSecondSalesTax() override { return false; }
    void SalesTaxCodes(std::string*, std::string*) override {}
    std::vector<std::string> PriceTypeNames() override { return {}; }
  } own;
  SetAutoPropSources(&own);
  app->RemoveServices();
  EXPECT_EQ(OfficeApplication(), nullptr);
  EXPECT_EQ(DocumentServices(), nullptr);
  EXPECT_EQ(SharedDocServices(), nullptr);
  EXPECT_EQ(GetAutoPropSources(), &own);
  SetAutoPropSources(nullptr);
}

// ---- The controls' preferences.

TEST_F(AppServicesTest, ControlsAnswerFromTheUsersRecordOnceItIsLoaded) {
  UserPreferences* asked = gUserPreferences;
  short font = 0, size = 0;
  // Before the record is the user's, every control gets its own default.
  EXPECT_EQ(asked->GetWeekStart(), 0);
  EXPECT_EQ(asked->GetDueMonths(), 3);
  asked->GetListFontAttr(&font, &size);
  EXPECT_EQ(font, 1);
  EXPECT_EQ(size, 12);
  EXPECT_EQ(asked->GetRecentList(), nullptr);
  EXPECT_FALSE(asked->GetPrefAttr(3, 0x2));

  Record().LoadPrefs(long(kMe));
  UserPrefsData& fields = Record().Fields();
  fields.weekStart = 3;
  fields.dueScrollMonths = 6;
  Record().SetListFontAttr(4, 10);
  Record().SetPrefAttr(3, 0x2, true);
  Record().SetPrefAttr(1, 0x10, false);

  EXPECT_EQ(asked->GetWeekStart(), 3);
  EXPECT_EQ(asked->GetDueMonths(), 6);
  EXPECT_EQ(asked->GetDueScrollMax(), Record().GetDueScrollMax());
  EXPECT_GT(asked->GetDueScrollMax(), 150) << "six months ahead, not the default three";
  const LongDateTime inTenDays = Record().GetDueTimeOffset(10);
  EXPECT_EQ(asked->GetDueTimeOffset(10), inTenDays);
  EXPECT_EQ(asked->QuoteDueScrollVal(inTenDays), 10);
  EXPECT_EQ(asked->QuoteDueStr(inTenDays), Record().QuoteDueStr(inTenDays));
  asked->GetListFontAttr(&font, &size);
  EXPECT_EQ(font, 4);
  EXPECT_EQ(size, 10);
  EXPECT_EQ(asked->GetRecentList(), Record().GetRecentList());
  ASSERT_NE(asked->GetRecentList(), nullptr) << "the Recent menu lists the user's files";
  struct Case {
    short word;
    unsigned long mask;
    bool on;
  };
  const Case cases[] = {{3, 0x2, true}, {1, 0x10, false}, {0, 0x2, false}, {4, 0x2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(asked->GetPrefAttr(c.word, c.mask), c.on);
  }

  // The wait dialog's place is the record's.
  asked->SetWaitDialogPosition(Point{40, 60});
  EXPECT_EQ(Record().waitDialogPos, (Point{40, 60}));
  EXPECT_EQ(asked->GetWaitDialogPosition(), (Point{40, 60}));
}

TEST_F(AppServicesTest, FieldsHearTheLocalesNoticesThroughTheUsersRecord) {
  EXPECT_EQ(gUserPreferences->GetPrefsProvider(), app->userPrefs);
  Notices field;
  field.DependUpon(gUserPreferences->GetPrefsProvider());
  app->applPrefs->BroadcastChange(2006, nullptr);
  EXPECT_EQ(field.reasons, std::vector<long>{2006});

  // Without a record the application itself tells of a new day.
  field.CancelDependency(app->userPrefs);
  delete app->userPrefs;
  app->userPrefs = nullptr;
  EXPECT_EQ(gUserPreferences->GetPrefsProvider(), app.get());
  gUserPreferences->SetWaitDialogPosition(Point{5, 7});
  EXPECT_EQ(gUserPreferences->GetWaitDialogPosition(), (Point{5, 7})) << "kept for the run";
}

// ---- The properties document's services.

TEST_F(AppServicesTest, LabelsPropertyNamesAndPresetListsFollowThePropertiesDocument) {
  app->SetUpMenus();
  ASSERT_NE(gBartender, nullptr);
  if (gBartender->FindMenuIndex(kLabelMenu) < 0) gBartender->AddMenu(kLabelMenu, false, 0);
  plat::MenuRef menu = gBartender->FindMacMenu(kLabelMenu);
  ASSERT_NE(menu, nullptr);
  const short fixedItems = plat::CountMenuItems(menu);
  EXPECT_EQ(gOfficeLabels, nullptr);
  EXPECT_EQ(GetOfficePropertyNames(), nullptr);
  EXPECT_EQ(OfficePresetLists(), nullptr);

  OpenProps();
  ASSERT_NE(gOfficeLabels, nullptr);
  const short labels = gOfficeLabels->GetNumLabels();
  EXPECT_EQ(labels, props->GetNumLabels());
  ASSERT_GT(labels, 0) << "a new file holds the system's labels";
  EXPECT_EQ(plat::CountMenuItems(menu), fixedItems + labels) << "the menu was rebuilt when the file opened";
  EXPECT_EQ(plat::GetMenuItemText(menu, 3), std::string(props->GetLabelNameByIndex(1)));

  // The user renames the labels in the properties window: the menu follows.
  CObjectList renamed(true, false, false, false);
  renamed.Append(new CLabelColour(RGBColor{65535, 0, 0}, "Hot"));
  renamed.Append(new CLabelColour(RGBColor{0, 0, 65535}, "Cold"));
  props->SetLabelColours(&renamed);
  EXPECT_EQ(gOfficeLabels->GetNumLabels(), 2);
  EXPECT_EQ(std::string(gOfficeLabels->GetLabelNameByIndex(2)), "Cold");
  RGBColor colour{};
  gOfficeLabels->GetLabelColourByIndex(1, &colour);
  EXPECT_EQ(colour, (RGBColor{65535, 0, 0}));
  ASSERT_EQ(plat::CountMenuItems(menu), fixedItems + 2);
  EXPECT_EQ(plat::GetMenuItemText(menu, 4), "Cold");

  // Merge fields and web texts see the office's own properties.
  CustomPropertyNames* names = GetOfficePropertyNames();
  ASSERT_NE(names, nullptr);
  const long before = names->GetNumProperties();
  props->GetPropList()->Append(new NamedProp("Region"));
  EXPECT_EQ(names->GetNumProperties(), before + 1);
  EXPECT_EQ(std::string(names->NthPropertyName(before + 1)), "Region");
  EXPECT_EQ(std::string(names->NthPropertyName(before + 2)), "") << "past the last";

  // A preset field's new entry goes into the open file, where another
  // program finds it.
  CPresetLists* lists = OfficePresetLists();
  ASSERT_NE(lists, nullptr);
  lists->AddPresetField(kTitlePresetList, "Dr");
  CPresetLists elsewhere(OtherProgram());
  CPresetField* seen = elsewhere.GetPresetFieldRec(kTitlePresetList);
  ASSERT_NE(seen, nullptr);
  EXPECT_NE(std::find(seen->Entries().begin(), seen->Entries().end(), "Dr"), seen->Entries().end());

  // Once the document closes nothing reaches it, and the menu offers no
  // label nobody keeps.
  CloseProps();
  EXPECT_EQ(gOfficeLabels, nullptr);
  EXPECT_EQ(GetOfficePropertyNames(), nullptr);
  EXPECT_EQ(OfficePresetLists(), nullptr);
  EXPECT_EQ(plat::CountMenuItems(menu), fixedItems);
}

TEST_F(AppServicesTest, ThePropertiesDocumentKeepsTheApplicationsRecordNotASecondOne) {
  OpenProps();
  CUserPrefs* record = app->userPrefs;
  EXPECT_EQ(props->GetUserPrefs(), record);
  // Another user's change of the file is read into the record the user edits.
  EXPECT_EQ(props->FindSingleObject(kTagUserPrefs, long(kMe)), record);
  Record().Fields().myDetails[0] = "Ann Example";
  Record().StorePrefs();
  CPropsDoc* elsewhere = OtherProgram();
  ASSERT_NE(elsewhere->GetUserPrefs(), nullptr);
  EXPECT_NE(elsewhere->GetUserPrefs(), record) << "a document given no record keeps its own";
  auto* read = static_cast<CUserPrefs*>(elsewhere->FindSingleObject(kTagUserPrefs, long(kMe)));
  ASSERT_TRUE(elsewhere->Read1Object(read));
  EXPECT_EQ(std::string(read->GetUserName()), "Ann Example");

  // The document does not own the record: it outlives the document.
  CloseProps();
  EXPECT_EQ(std::string(Record().GetUserName()), "Ann Example");
}

TEST_F(AppServicesTest, ANewUserNumberBecomesThePropertiesDocumentsLocalUser) {
  OpenProps();
  EXPECT_EQ(props->Users()->GetLocalUser(), kMe);
  // The to-do file's owner turned out to be user 7.
  CMultiUserDoc::SetLocalUserNumber(7);
  app->LocalUserChanged();
  EXPECT_EQ(props->Users()->GetLocalUser(), 7u);
  Record().LoadPrefs(7);
  EXPECT_EQ(props->FindSingleObject(kTagUserPrefs, 7), app->userPrefs);
  EXPECT_EQ(props->FindSingleObject(kTagUserPrefs, long(kMe)), nullptr) << "no longer this user's record";
}

// ---- The office scans' questions.

TEST_F(AppServicesTest, TheOfficeScansKeepWhatTheyFindInTheUsersRecord) {
  COfficeApplication* asked = OfficeApplication();
  ASSERT_NE(asked, nullptr);
  EXPECT_FALSE(asked->UserPrefsExist()) << "not before the user is known";
  const plat::FSSpec merged = [&] {
    fs::create_directories(home / "Merged");
    return Spec(home / "Merged");
  }();
  EXPECT_FALSE(asked->SetMergeResultsFolder(merged)) << "nothing is kept in a record not loaded";
  Record().LoadPrefs(long(kMe));
  EXPECT_TRUE(asked->UserPrefsExist());

  // The merge-results folder, by alias, with its name.
  plat::FSSpec found;
  EXPECT_FALSE(asked->GetMergeResultsFolder(&found));
  ASSERT_TRUE(asked->SetMergeResultsFolder(merged));
  ASSERT_TRUE(asked->GetMergeResultsFolder(&found));
  EXPECT_EQ(fs::path(PathOf(found)), home / "Merged");
  Str255 name;
  asked->GetMergeResultsFolderName(name);
  EXPECT_EQ(plat::PStringView(name), "Merged");
  // A folder replaced by a file no longer counts.
  fs::remove(home / "Merged");
  std::ofstream(home / "Merged") << "x";
  EXPECT_FALSE(asked->GetMergeResultsFolder(&found));

  // The switch that saves merged documents without asking.
  Record().SetPrefAttr(2, 0x800, false);
  EXPECT_FALSE(asked->SaveMergeResultsAutomatically());
  Record().SetPrefAttr(2, 0x800, true);
  EXPECT_TRUE(asked->SaveMergeResultsAutomatically());

  FileRef layout{};
  FSSpec2FileRef(Spec(home / "Labels.lay"), &layout);
  asked->SetLabelTemplate(layout);
  EXPECT_EQ(plat::PStringView(Record().Fields().labelLayoutRef.name), "Labels.lay");

  // The merge templates' folder lives in the machine's preferences.
  asked->SetMergeTemplatesFolder(3, 1234);
  plat::SInt16 volume = 0;
  plat::SInt32 dir = 0;
  asked->GetMergeTemplatesFolder(&volume, &dir);
  EXPECT_EQ(volume, 3);
  EXPECT_EQ(dir, 1234);

  plat::SInt32 homeID = 0, expected = 0;
  plat::SInt16 homeVolume = 0;
  asked->GetHomeFolder(&homeID, &homeVolume);
  ASSERT_EQ(GetFolderID(Spec(home), &expected), plat::noErr);
  EXPECT_EQ(homeID, expected);

  EXPECT_FALSE(asked->AwayFromOffice());
  gSynchAwayFromOffice = true;
  EXPECT_TRUE(asked->AwayFromOffice());
  EXPECT_FALSE(asked->PropertiesDocOpen());
  OpenProps();
  EXPECT_TRUE(asked->PropertiesDocOpen());
  EXPECT_FALSE(asked->DoingReturnSync());
}

TEST_F(AppServicesTest, AScanOfTheHomeFolderMakesItsCatalogueTheDefault) {
  Record().LoadPrefs(long(kMe));
  COfficeApplication* asked = OfficeApplication();
  EXPECT_FALSE(asked->HasDefaultCatalogue());
  std::ofstream(home / "Spring.cat") << "x";
  asked->ScanAppFolder(kScanAll);
  EXPECT_TRUE(app->GetFoldersScanned());
  EXPECT_TRUE(asked->HasDefaultCatalogue());
  EXPECT_EQ(std::string(Record().GetDefCatFileName()), "Spring.cat");
}

// ---- The documents' questions.

TEST_F(AppServicesTest, NewFilesAreNamedAndExistingOnesChosenInTheSaveAndOpenDialogs) {
  CDocumentServices* asked = DocumentServices();
  ASSERT_NE(asked, nullptr);
  std::ofstream(home / "Other.tdo") << "x";
  std::ofstream(home / "Prices.pls") << "x";

  // A new to-do file: the save dialog proposes the name.
  unsigned char proposed[] = "\x08My To Do";
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(home / "Mine"));
  plat::FSSpec spec;
  ASSERT_TRUE(asked->GetNewFileName(proposed, FourCC("Todo"), &spec));
  EXPECT_EQ(fs::path(PathOf(spec)), home / "Mine.tdo") << "the type's extension is added";
  ASSERT_FALSE(plat::FileDialogsShown().empty());
  const plat::FileDialogShown& saved = plat::FileDialogsShown().back();
  EXPECT_EQ(saved.kind, plat::FileDialogKind::save);
  EXPECT_EQ(saved.defaultName, "My To Do.tdo");
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Cancel());
  EXPECT_FALSE(asked->GetNewFileName(proposed, FourCC("Todo"), &spec));

  // An existing one: the open dialog lists the files of the type.
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(home / "Other.tdo"));
  ASSERT_TRUE(asked->ChooseTypeFile(FourCC("Todo"), &spec));
  EXPECT_EQ(fs::path(PathOf(spec)), home / "Other.tdo");
  const plat::FileDialogShown& opened = plat::FileDialogsShown().back();
  EXPECT_EQ(opened.kind, plat::FileDialogKind::open);
  EXPECT_NE(std::find(opened.listed.begin(), opened.listed.end(), "Other.tdo"), opened.listed.end())
      << "it starts in the home folder";
  EXPECT_EQ(std::find(opened.listed.begin(), opened.listed.end(), "Prices.pls"), opened.listed.end());
  // A file of another kind is no answer.
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(home / "Prices.pls"));
  EXPECT_FALSE(asked->ChooseTypeFile(FourCC("Todo"), &spec));
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Cancel());
  EXPECT_FALSE(asked->ChooseTypeFile(FourCC("Todo"), &spec));
  // No type (a linked document of any kind): every file is offered and taken.
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(home / "Prices.pls"));
  ASSERT_TRUE(asked->ChooseTypeFile(0, &spec));
  EXPECT_EQ(fs::path(PathOf(spec)), home / "Prices.pls");
  EXPECT_EQ(plat::FileDialogsShown().back().listed, (std::vector<std::string>{"Other.tdo", "Prices.pls"}));

  EXPECT_EQ(asked->GetUsefulFiles(), app->GetUsefulFiles());
  Rect bar{};
  EXPECT_FALSE(asked->GetToolBarRect(&bar)) << "no tool bar yet";
}

// ---- The user's to-do document and quitting.

TEST_F(AppServicesTest, CloseAllPassesTheToDoDocumentByAndSharedFilesKnowItIsThere) {
  ASSERT_NE(SharedDocServices(), nullptr);
  ASSERT_EQ(gAppDocServices, app.get());
  CTodoDoc todo;
  CDirector plain(app.get());
  bool closed = false;
  EXPECT_FALSE(SharedDocServices()->HasToDoDocument());
  EXPECT_FALSE(gAppDocServices->CloseToDoDocument(&todo, &closed)) << "not the application's to-do document";

  app->todoDoc = &todo;
  EXPECT_TRUE(SharedDocServices()->HasToDoDocument());
  ASSERT_TRUE(gAppDocServices->CloseToDoDocument(&todo, &closed));
  EXPECT_TRUE(closed) << "a to-do document without windows has none left open";
  EXPECT_FALSE(gAppDocServices->CloseToDoDocument(&plain, &closed)) << "any other director closes as usual";
  app->todoDoc = nullptr;

  EXPECT_FALSE(SharedDocServices()->Quitting());
  app->quitting = true;
  EXPECT_TRUE(SharedDocServices()->Quitting());
  app->quitting = false;
}

// ---- The automatic properties' sources.

TEST_F(AppServicesTest, TheSalesTaxChoicesFollowTheRegionsTaxes) {
  AutoPropSources* asked = GetAutoPropSources();
  ASSERT_NE(asked, nullptr);
  struct Case {
    short region;
    bool second;
    const char* first;
    const char* other;
  };
  const Case cases[] = {{5, true, "N", "S"}, {2, false, "N", ""}, {6, false, "N", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.region);
    app->applPrefs->SetRegion(c.region);
    app->applPrefs->InitLocalVars();
    EXPECT_EQ(asked->UsesSecondSalesTax(), c.second);
    std::string first, second;
    asked->SalesTaxCodes(&first, &second);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.other);
  }
  EXPECT_TRUE(asked->HandheldPlugInNames().empty());
  EXPECT_TRUE(asked->PriceTypeNames().empty()) << "no properties file, no price types";
}

TEST_F(AppServicesTest, TheAutomaticPriceTypePropertyFollowsTheOfficesPriceTypes) {
  OpenProps();
  AutoPropSources* asked = GetAutoPropSources();
  auto* prices = dynamic_cast<CPricePrefs*>(props->GetPricePrefs());
  ASSERT_NE(prices, nullptr) << "the application's price preferences";
  ASSERT_EQ(asked->PriceTypeNames(), std::vector<std::string>{"Retail"});
  CCustPropBase* auto9 = props->FindProperty("\xA4Prt");
  ASSERT_NE(auto9, nullptr);
  props->CheckAutoPropLimits();  // as opening does once the application holds the file, as start-up has it
  EXPECT_EQ(std::string(static_cast<const char*>(auto9->GetTextLimits())), "Retail");

  // A price type saved as the preferences window saves it, then the
  // window's notice of changed preferences.
  CObjectList types(*prices->GetPriceTypes());
  types.Append(new CPriceType("Trade", prices->NewPriceTypeID("Trade")));
  prices->SaveEdit(props.get(), {.priceTypes = &types});
  EXPECT_EQ(asked->PriceTypeNames(), (std::vector<std::string>{"Retail", "Trade"}));
  props->ProviderChanged(nullptr, 2008, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(auto9->GetTextLimits())), "Retail\rTrade");
}

}  // namespace c_quote_app_services_test
