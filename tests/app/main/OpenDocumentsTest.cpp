// Opening the office's files in the running program: by their kind, by
// their name's extension when the kind is missing, brought forward when
// open already, behind the front window when asked; the New dialog's
// entries; and a clip file dropped on the program that holds a link.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/main/CQuoteApp.h"
#include "contacts/records/CContactList.h"
#include "contacts/records/CCustGroupDoc.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "documents/links/CFileHotLink.h"
#include "documents/links/LinkIds.h"
#include "documents/shared/CMultiUserDoc.h"
#include "framework/app/CDirector.h"
#include "framework/core/CBureaucrat.h"
#include "framework/core/PStrings.h"
#include "framework/views/CPane.h"
#include "framework/documents/CFile.h"
#include "framework/windows/CDesktop.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/dialogs/Alerts.h"
#include "platform/events/Events.h"
#include "platform/files/Files.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "store/objects/CIdleListDispose.h"
#include "store/stream/CDBStream.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "app/main/VendiquillMain.h"
#include "ui/dialogs/CWaitStatus.h"
#include "ui/drag/CDragCats.h"
#include "util/files/FileTypes.h"
#include "util/files/OfficeScan.h"

namespace programtest {
namespace open_documents_test {

namespace fs = std::filesystem;
using plat::FourCC;

const std::string kNotThisWay = "Vendiquill does not open this kind of file this way.";
const std::string kAlreadyOpen = "That file is already open in another window.";

// The program, noting the commands that reach it as the current target.
class NotingApp : public CQuoteApp {
 public:
  void DoCommand(long command) override {
    commands.push_back(command);
    CQuoteApp::DoCommand(command);
  }
  std::vector<long> commands;
};

class OpenDocumentsTest : public QuoteStartTest {
 protected:
  void TearDown() override {
    // Closed lists leave their customers to idle chores the ended program
    // no longer runs; deleting a chore finishes its work.
    quote = nullptr;
    app.reset();
    CQuoteApp::DisposePendingLists();
    QuoteStartTest::TearDown();
  }
  // A second run, so that start-up is done and the office's files exist.
  void SecondRun() {
    FirstRun();
    ASSERT_EQ(Start<NotingApp>(), 0) << Said();
  }
  plat::FSSpec Spec(const std::string& name) const {
    plat::FSSpec spec{};
    plat::PathToFSSpec(home / name, &spec);
    return spec;
  }
  // A contact-group file holding one customer, written as the program
  // writes it.
  plat::FSSpec MakeGroup(const std::string& name) {
    plat::FSSpec spec = Spec(name);
    {
      CMultiUserDoc group(0, 0, kGroupFileType);
      group.SetBuildsWindow(false);
      EXPECT_TRUE(group.DoSaveAs(&spec));
    }
    auto* customer = new CCustomer(nullptr, 7, false);
    CCustInfo doc(customer, kLoadMaskAll, false, true, true);
    customer->SetName("Alpha Ltd");
    EXPECT_TRUE(doc.DoSaveAs(&spec));
    // Copied from another machine: the name is all that tells its kind.
    plat::FInfo info{};
    plat::FSpGetFInfo(spec, &info);
    info.fdType = 0;
    info.fdCreator = 0;
    plat::FSpSetFInfo(spec, info);
    return spec;
  }
  plat::FSSpec MakeCustomerFile(const std::string& name, const char* company) {
    plat::FSSpec spec = Spec(name);
    auto* customer = new CCustomer(false);
    CCustInfo doc(customer, kLoadMaskAll, false, true, true);
    customer->SetName(company);
    EXPECT_TRUE(doc.DoSaveAs(&spec));
    return spec;
  }
  template <class T>
  std::vector<T*> Open(short classId) {
    std::vector<T*> found;
    CPtrArray<CDirector>* all = quote->GetDirectors();
    for (long i = 1; all && i <= all->GetNumItems(); ++i)
      if (auto* doc = static_cast<T*>(all->NthItem(i)->GetBasedOn(classId))) found.push_back(doc);
    return found;
  }
  long CountSaid(const std::string& message) const {
    long n = 0;
    for (const DialogMet& m : user.met_) n += m.message == message;
    return n;
  }
  static CWindow* Front() { return gDesktop ? gDesktop->GetTopWindow() : nullptr; }
  void Drain() {
    for (int turn = 0; turn < 10000 && plat::PendingEventCount() > 0; ++turn) quote->Process1Event();
  }
};

TEST_F(OpenDocumentsTest, FilesOpenByKindOrByTheirNameAndAreNotOpenedTwice) {
  SecondRun();
  plat::FSSpec smith = MakeGroup("Smith.cgp");

  // Without a kind, the extension opens it on the second pass, unasked.
  CDirector* opened = quote->OpenFSDocument(&smith, 0, false, true);
  ASSERT_NE(opened, nullptr) << Said();
  auto* group = static_cast<CCustGroupDoc*>(opened->GetBasedOn(kClassCCustGroupDoc));
  ASSERT_NE(group, nullptr);
  ASSERT_NE(group->GetWindow(), nullptr);
  EXPECT_EQ(Front(), group->GetWindow());
  EXPECT_TRUE(user.met_.empty()) << Said();

  // Open already: the same document; the user's own request is told so.
  struct Again {
    bool warnIfOpen;
    long notices;
  };
  for (const Again& again : {Again{false, 0}, Again{true, 1}}) {
    user.met_.clear();
    EXPECT_EQ(quote->OpenFSDocument(&smith, kGroupFileType, false, again.warnIfOpen), opened);
    EXPECT_EQ(Open<CCustGroupDoc>(kClassCCustGroupDoc).size(), 1u);
    EXPECT_EQ(CountSaid(kAlreadyOpen), again.notices) << Said();
  }

  // The file as its kind's extension was added or taken off on the way
  // is still the open document.
  plat::FSSpec bare = smith;
  GetFileMainName(bare.name);
  const OpenDocKey key{&bare, kGroupFileType};
  EXPECT_TRUE(CQuoteApp_FindDoc(opened, reinterpret_cast<long>(&key)));
  const OpenDocKey otherKind{&smith, FourCC("Cust")};
  EXPECT_FALSE(CQuoteApp_FindDoc(opened, reinterpret_cast<long>(&otherKind)));
}

TEST_F(OpenDocumentsTest, FilesTheProgramDoesNotOpenThisWayAreToldOnce) {
  SecondRun();
  std::ofstream(home / "Spring.rpt") << "x";
  std::ofstream(home / "Notes.xyz") << "x";
  fs::copy_file(PropsFile(), home / "Copy.prp");
  struct Case {
    const char* what;
    fs::path file;
    OSType type;
    long notices;
  };
  const Case cases[] = {
      {"another properties file, told once over both passes", home / "Copy.prp", FourCC("QPop"), 1},
      {"the office's own, open without a window", PropsFile(), FourCC("QPop"), 0},
      {"a report sheet, whose kind opens with reports", home / "Spring.rpt", FourCC("Rept"), 1},
      {"a kind the program does not know", home / "Notes.xyz", FourCC("TEXT"), 1},
      {"translator settings try no second pass", home / "Notes.xyz", FourCC("VNtx"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    user.met_.clear();
    const long before = quote->GetDirectors()->GetNumItems();
    plat::FSSpec spec{};
    plat::PathToFSSpec(c.file, &spec);
    EXPECT_EQ(quote->OpenFSDocument(&spec, c.type, false, true), nullptr);
    EXPECT_EQ(CountSaid(kNotThisWay), c.notices) << Said();
    EXPECT_EQ(user.met_.size(), std::size_t(c.notices)) << Said();
    EXPECT_EQ(quote->GetDirectors()->GetNumItems(), before);
  }
}

TEST_F(OpenDocumentsTest, TheContactIndexOpensTheContactListAndAgainOnlyBringsItForward) {
  SecondRun();
  plat::FSSpec index = Spec("Contacts.cdx");
  CDirector* first = quote->OpenFSDocument(&index, FourCC("CNdx"), false, true);
  CContactList* list = ContactList();
  ASSERT_NE(list, nullptr) << Said();
  ASSERT_NE(list->GetWindow(), nullptr);
  EXPECT_EQ(first, static_cast<CDirector*>(list));
  plat::FSSpec listFile{};
  ASSERT_NE(list->GetFile(), nullptr);
  list->GetFile()->GetFSSpec(&listFile);

  // Another window in front; the index again brings the list forward
  // without the already-open notice.
  plat::FSSpec smith = MakeGroup("Smith.cgp");
  ASSERT_NE(quote->OpenFSDocument(&smith, kGroupFileType, false, true), nullptr);
  ASSERT_NE(Front(), list->GetWindow());
  user.met_.clear();
  EXPECT_EQ(quote->OpenFSDocument(&listFile, FourCC("CNdx"), false, true), static_cast<CDirector*>(list));
  EXPECT_EQ(Front(), list->GetWindow());
  EXPECT_TRUE(user.met_.empty()) << Said();
  EXPECT_EQ(quote->GetContactListDoc(), list);
}

TEST_F(OpenDocumentsTest, OpenedBehindTheFrontWindowStaysInFrontAndAWindowlessGroupGetsItsWindowBack) {
  SecondRun();
  plat::FSSpec front = MakeGroup("Front.cgp");
  plat::FSSpec back = MakeGroup("Back.cgp");
  CDirector* first = quote->OpenFSDocument(&front, kGroupFileType, false, false);
  ASSERT_NE(first, nullptr) << Said();
  CWindow* frontWindow = first->GetWindow();
  ASSERT_EQ(Front(), frontWindow);

  CDirector* behind = quote->OpenFSDocument(&back, kGroupFileType, true, false);
  ASSERT_NE(behind, nullptr) << Said();
  ASSERT_NE(behind->GetWindow(), nullptr);
  EXPECT_TRUE(behind->GetWindow()->IsVisible()) << "shown, behind";
  EXPECT_EQ(Front(), frontWindow);
  auto* typing = dynamic_cast<CPane*>(gGopher);
  EXPECT_TRUE(!typing || typing->GetWindow() != static_cast<CView*>(behind->GetWindow())) << "the typing stays in front";

  // A group document kept open without its window (as the program keeps
  // one a contact of it was opened from) gets its window back, not a
  // second document.
  plat::FSSpec third = MakeGroup("Third.cgp");
  auto* windowless = new CCustGroupDoc;
  windowless->SetBuildsWindow(false);
  windowless->OpenFSFile(&third);
  windowless->SetBuildsWindow(true);
  ASSERT_EQ(windowless->GetWindow(), nullptr);
  const std::size_t groups = Open<CCustGroupDoc>(kClassCCustGroupDoc).size();
  EXPECT_EQ(quote->OpenFSDocument(&third, kGroupFileType, false, true), nullptr);
  EXPECT_NE(windowless->GetWindow(), nullptr);
  EXPECT_EQ(Open<CCustGroupDoc>(kClassCCustGroupDoc).size(), groups);
}

TEST_F(OpenDocumentsTest, RequestsFromOutsideWaitForTheEndOfStartUpAndFindDocSaysWhatAFileIs) {
  plat::FSSpec smith{};
  {
    SecondRun();
    smith = MakeGroup("Smith.cgp");
  }
  // isType: an open document, or a file by its name's kind; asked to
  // open, it is opened behind.
  bool isType = true;
  plat::FSSpec nowhere{};
  EXPECT_EQ(quote->FindDoc(&nowhere, kGroupFileType, true, &isType), nullptr);
  EXPECT_FALSE(isType);
  EXPECT_EQ(quote->FindDoc(&smith, FourCC("Cust"), true, &isType), nullptr);
  EXPECT_FALSE(isType);
  EXPECT_EQ(quote->FindDoc(&smith, kGroupFileType, false, &isType), nullptr);
  EXPECT_TRUE(isType);
  CDirector* found = quote->FindDoc(&smith, kGroupFileType, true, &isType);
  ASSERT_NE(found, nullptr) << Said();
  EXPECT_EQ(quote->FindDoc(&smith, kGroupFileType, false, &isType), found);
  EXPECT_EQ(quote->MatchDirectorDoc(smith, kGroupFileType), found);
  EXPECT_EQ(quote->MatchDirectorDoc(smith, FourCC("Cust")), nullptr);

  // By name: the office's file of that name, found and opened once.
  MakeGroup("Jones.cgp");
  quote->ScanAppFolder(kScanAll);
  Str255 jones{};
  plat::SetPString(jones, "Jones.cgp");
  CDirector* byName = quote->OpenDocByName(jones, kGroupFileType);
  ASSERT_NE(byName, nullptr) << Said();
  EXPECT_NE(byName, found);
  EXPECT_EQ(quote->OpenDocByName(jones, kGroupFileType), byName);
  plat::SetPString(jones, "Nobody.cgp");
  EXPECT_EQ(quote->OpenDocByName(jones, kGroupFileType), nullptr);

  // Before start-up is done a Finder's open request is ignored.
  quote = nullptr;
  app.reset();
  CQuoteApp fresh;
  fresh.SetHomeFolder(home);
  plat::FSSpec other = MakeGroup("Other.cgp");
  fresh.OpenDocument(&other, kGroupFileType);
  EXPECT_EQ(fresh.MatchDirectorDoc(other, kGroupFileType), nullptr);
}

TEST_F(OpenDocumentsTest, OpenEventsWaitForABusyProgramAndADamagedFileIsShownNotPassedOn) {
  SecondRun();
  MakeGroup("Smith.cgp");
  std::ofstream(home / "Damaged.cgp") << "not a group file";
  std::vector<UnnamedFile> unnamed;

  // While a wait status shows, the program is busy: the request is dropped.
  {
    CWaitStatus busy(1, 0, false, 0);
    gWaiter = &busy;
    ASSERT_EQ(PostOpenDocuments({home / "Smith.cgp"}, &unnamed), plat::noErr);
    Drain();
  }
  EXPECT_TRUE(Open<CCustGroupDoc>(kClassCCustGroupDoc).empty());

  // The damaged file is told once, as the file's own failure, whoever the
  // user is: an administrator passes every rights check, a user without
  // administrator rights was told "no right to see" about a file nobody can
  // read, and then the refusal's failure besides.
  for (const bool administrator : {true, false}) {
    SCOPED_TRACE(administrator ? "the administrator" : "a user without administrator rights");
    if (!administrator) HandAdministrationToAnotherUser();
    ASSERT_EQ(quote->GetPropsDoc()->IsMasterUser(), administrator);
    for (CCustGroupDoc* open : Open<CCustGroupDoc>(kClassCCustGroupDoc)) open->Close(false);
    user.met_.clear();
    plat::ClearAlertsShown();
    ASSERT_EQ(PostOpenDocuments({home / "Damaged.cgp", home / "Smith.cgp"}, &unnamed), plat::noErr);
    Drain();
    const std::vector<CCustGroupDoc*> groups = Open<CCustGroupDoc>(kClassCCustGroupDoc);
    ASSERT_EQ(groups.size(), 1u) << "the damaged file left no document; the next file opened";
    // Dialogs of the program's own and the error alert, which is the
    // platform's, each count as a message the user met.
    std::vector<std::string> told;
    for (const DialogMet& m : user.met_) told.push_back(m.message);
    for (const plat::AlertShown& a : plat::AlertsShown()) told.push_back(a.params[0] + " (" + a.params[1] + ")");
    EXPECT_EQ(told, std::vector<std::string>{"The file was made by a newer version of the program. (13)"});
  }
}

TEST_F(OpenDocumentsTest, TheNewDialogGivesEachEntryItsCommandOrDocument) {
  SecondRun();
  struct Case {
    short item;  // the button the user chooses; 0 cancels
    long command;
  };
  const Case commands[] = {{5, 3077}, {6, 2240}, {7, 2242}, {8, 2243}, {9, 2241}, {12, 2020}, {15, 2245}, {0, 0}};
  for (const Case& c : commands) {
    SCOPED_TRACE(c.item);
    // No window is open: the program is the current target.
    ASSERT_EQ(gGopher, static_cast<CBureaucrat*>(quote));
    auto* noting = static_cast<NotingApp*>(quote);
    noting->commands.clear();
    user.answers.push_back(c.item ? DialogAnswerer::ClickThenReturn(c.item) : DialogAnswerer::Escape());
    quote->CreateDocument();
    EXPECT_EQ(noting->commands, c.item ? std::vector<long>{c.command} : std::vector<long>{});
  }

  // Kinds the program cannot make yet are dimmed: a click leaves the choice
  // where it was, so Return makes a contact and nothing of that kind.
  for (short item : {13, 14, 17, 18, 19}) {
    SCOPED_TRACE(item);
    const std::size_t contactsBefore = Open<CCustInfo>(kClassCCustInfo).size();
    const long before = quote->GetDirectors()->GetNumItems();
    user.answers.push_back(DialogAnswerer::ClickThenReturn(item));
    quote->CreateDocument();
    EXPECT_EQ(Open<CCustInfo>(kClassCCustInfo).size(), contactsBefore + 1);
    EXPECT_EQ(quote->GetDirectors()->GetNumItems(), before + 1);
  }

  // A new contact is the first choice: Return alone makes one (its own
  // window comes with the customer window).
  const std::size_t contacts = Open<CCustInfo>(kClassCCustInfo).size();
  user.met_.clear();
  quote->CreateDocument();
  ASSERT_EQ(user.met_.size(), 1u) << Said();
  const std::vector<CCustInfo*> after = Open<CCustInfo>(kClassCCustInfo);
  ASSERT_EQ(after.size(), contacts + 1);
  EXPECT_EQ(after.back()->GetCustObject()->GetDataDepth(), kCustDepthFull);
  EXPECT_EQ(quote->CreateDocType(FourCC("CtLg")), nullptr);
}

TEST_F(OpenDocumentsTest, AClipFileHoldingALinkAsksOnceAndOpensTheLinkedFile) {
  SecondRun();
  plat::FSSpec smith = MakeCustomerFile("Smith.cus", "Smith & Sons");

  // The clip file a drag of the link out of the program leaves behind.
  CFileHotLink link;
  Str255 name{};
  plat::SetPString(name, "Smith.cus");
  link.SetFileSpec(&smith, 0);
  link.SetFileType(FourCC("Cust"), name);
  CDBStream stream(80);
  link.GetClipData(&stream);
  std::string hex;
  char two[3];
  for (long i = 0; i < stream.GetStoredLength(); ++i) {
    std::snprintf(two, sizeof two, "%02X", static_cast<unsigned char>((*stream.GetDBHandle())[i]));
    hex += two;
  }
  const fs::path clip = home / "Smith clip";
  const plat::SInt16 ref = plat::NewResourceFile(clip, kClipFileType, kClipFileCreator);
  ASSERT_GE(ref, 0);
  ASSERT_EQ(plat::AddFileResource(ref, {FourCC("data"), 0, "", {{"hex", hex}}}), plat::noErr);
  ASSERT_EQ(plat::AddFileResource(ref, {FourCC("type"), 0, "", {{"hex", "4C696E6B"}}}), plat::noErr);
  ASSERT_EQ(plat::CloseResFile(ref), plat::noErr);

  const std::size_t before = Open<CCustInfo>(kClassCCustInfo).size();
  user.met_.clear();
  plat::FSSpec clipSpec{};
  plat::PathToFSSpec(clip, &clipSpec);
  quote->OpenDocument(&clipSpec, kClipFileType);
  Drain();
  ASSERT_EQ(user.met_.size(), 1u) << Said();
  EXPECT_NE(user.met_[0].message.find("Smith.cus"), std::string::npos) << Said();
  const std::vector<CCustInfo*> after = Open<CCustInfo>(kClassCCustInfo);
  ASSERT_EQ(after.size(), before + 1);
  EXPECT_EQ(std::string(static_cast<const char*>(after.back()->GetCustObject()->GetName())), "Smith & Sons");
}

}  // namespace open_documents_test
}  // namespace programtest
