// The mail store as a document: copies of messages, the find window's
// search, drops of message links, what its messages' broadcasts change,
// reloads, its commands, closing and the disposal of its messages.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "documents/links/CCustHotLinks.h"
#include "documents/links/LinkIds.h"
#include "documents/links/LinkServices.h"
#include "documents/office/CPropsDoc.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "mail/records/CEMail.h"
#include "prefs/CEMailAccount.h"
#include "prefs/CUserPrefs.h"
#include "reports/model/CFindRequest.h"
#include "reports/model/CFoundItem.h"
#include "store/objects/CIdleListDispose.h"
#include "store/objects/CObjectList.h"
#include "store/stream/CDBStream.h"
#include "tests/mail/records/MailStoreFixture.h"
#include "tests/mail/records/RecordingMailServices.h"
#include "ui/drag/CDragCats.h"
#include "util/find/MatchTests.h"

namespace mail_store_document_test {

namespace fs = std::filesystem;

std::string Str(const CString& s) { return std::string(static_cast<const char*>(s)); }

// Another store's messages, as a message link finds them.
class SourceStore : public CLinkMailStore {
 public:
  CAppleEventObject* GetScriptingPart() override { return nullptr; }
  CDBResObject* FindEMailByExternalID(unsigned char kind, const char* id) override {
    for (auto& mail : mails)
      if (mail->GetExternalApp() == kind && Str(mail->GetExternalID()) == id) return mail.get();
    return nullptr;
  }
  CString GetEMailSubject(CDBResObject* mail) override { return static_cast<CEMail*>(mail)->GetSubject(); }
  void OpenEMailWindow(CDBResObject*) override {}
  std::vector<std::unique_ptr<CEMail>> mails;
};

// The application's side of following a link: every file is the source.
class LinkApp : public CLinkApplication {
 public:
  bool OfficeFoldersScanned() override { return true; }
  void ScanAppFolder(short) override {}
  std::vector<DirRef> GetOfficeFolders() override { return {}; }
  bool ChooseFileFromList(CArray*, ConstStringPtr, const char*, FileRef*) override { return false; }
  bool FindLostFile(ConstStringPtr, OSType, short, plat::FSSpec*) override { return false; }
  CLinkDocument* FindDoc(const plat::FSSpec&) override { return source; }
  CLinkDocument* OpenFSDocument(const plat::FSSpec&, OSType, bool) override { return source; }
  CLinkDocument* FindOrOpenSubContactDoc(const plat::FSSpec&, long) override { return nullptr; }
  void Dial(const CString&, short, const FileRef&, long) override {}
  CLinkDocument* source = nullptr;
};

class MailStoreDocumentTest : public mailtest::MailStoreUserTest {
 protected:
  void SetUp() override {
    MailStoreUserTest::SetUp();
    store = CMailCentre::GetMailCentre();
    services.Take();
  }

  // A stored message, at summary depth; `fill` completes it first.
  CEMail* Stored(const char* subject, long location, const char* text = "Twelve tiles, please.",
                 const std::function<void(CEMail*)>& fill = {}) {
    auto* mail = new CEMail;
    store->PrepareNewEMail(mail);
    mail->SetSubject(subject);
    mail->SetMessage(text);
    mail->SetLocation(location);
    if (fill) fill(mail);
    EXPECT_TRUE(store->SaveEMail(mail));
    return mail;
  }
  std::vector<std::string> Subjects() {
    std::vector<std::string> out;
    CObjectList* list = store->GetEMailList();
    for (long i = 1; i <= list->GetNumItems(); ++i)
      out.push_back(Str(static_cast<CEMail*>(list->NthItem(i))->GetSubject()));
    return out;
  }

  // The local user loses the right to see other users' (5001) or
  // nobody's (5002) messages.
  void Unseen(std::initializer_list<long> ids) {
    CPropsDoc* props = app->GetPropsDoc();
    props->Privileges()->SetAdministrator(true);
    for (long id : ids) ASSERT_TRUE(props->Privileges()->SetUserPrivs(id, 0, props->Users()->GetLocalUser()));
    props->Privileges()->SetAdministrator(false);
  }

  mailtest::RecordingMailServices services;
  CMailCentre* store = nullptr;
};

TEST_F(MailStoreDocumentTest, ACopyIsANewRecordAtTheLocationAndTheMessageKeepsItsDepth) {
  CEMail* mail = Stored("Order 12", kLocationReceived);
  ASSERT_EQ(mail->GetLoadDepth(), kEMailSummaryDepth);
  ASSERT_TRUE(store->DoSave());
  ASSERT_FALSE(store->GetChanged());

  CEMail* copy = store->CopyToLocation(mail, kLocationSixth);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, mail);
  EXPECT_TRUE(store->ContainsEMail(copy));
  EXPECT_EQ(copy->GetResID(), 0);
  EXPECT_EQ(copy->GetLocation(), kLocationSixth);
  EXPECT_EQ(Str(copy->GetMessage()), "Twelve tiles, please.") << "the copy is whole";
  EXPECT_EQ(mail->GetLoadDepth(), kEMailSummaryDepth);
  EXPECT_EQ(mail->GetLocation(), kLocationReceived);
  EXPECT_TRUE(store->GetChanged());

  ASSERT_TRUE(store->DoSave());
  CMailCentre::DisposeMailCentre();
  store = CMailCentre::GetMailCentre();
  EXPECT_EQ(store->GetEMailList()->GetNumItems(), 2) << "both written";
}

TEST_F(MailStoreDocumentTest, FindingTriesEachKeyOnItsFieldAndKey14OnAllInItsOrder) {
  CEMail* order = Stored("Order 12", kLocationReceived, "Please send twelve tiles.", [](CEMail* mail) {
    mail->GetFromAddress()->SetEMail("ann@acme.test");
    mail->AddAddressString("shop@tiles.test", kAddressTo);
    mail->AddAddressString("boss@acme.test", kAddressCc);
    mail->AddAddressString("files@acme.test", kAddressBcc);
    mail->SetAction(kEMailReceived);
  });
  Stored("Offer for acme", kLocationSent, "Tiles at a good price.", [](CEMail* mail) {
    mail->AddAddressString("ann@acme.test", kAddressTo);
    mail->SetAction(kEMailSent);
  });
  // Never found: another user's private folder.
  Stored("Private acme note", kLocationPrivateBase + prefstest::kMe + 1, "acme");

  const auto find = [&](const char* text, long key) {
    CObjectList found(true, false, false, false);
    CFindRequest request(&found);
    CString criterion(text);
    request.Init(criterion, key, kMatchContains);
    request.QueueFind(store);
    std::vector<std::string> out;
    for (long i = 1; i <= found.GetNumItems(); ++i)
      out.push_back(Str(static_cast<CEMail*>(static_cast<CFoundItem*>(found.NthItem(i))->GetFoundObject())->GetSubject()));
    return out;
  };
  using V = std::vector<std::string>;
  struct Case {
    const char* text;
    long key;
    V found;
  };
  const Case cases[] = {
      {"ann@", 2, {"Order 12", "Offer for acme"}},  // the sender of what came, the recipients of what went
      {"shop@", 2, {}},
      {"shop@", 3, {"Order 12"}},
      {"ann@", 4, {"Order 12"}},
      {"acme", 5, {"Offer for acme"}},
      {"boss@", 8, {"Order 12"}},
      {"files@", 9, {"Order 12"}},
      {"twelve", 10, {"Order 12"}},
      {"boss@", 14, {"Order 12"}},
      {"acme", 14, {"Order 12", "Offer for acme"}},
      {"acme", 1, {}},
      {"acme", 13, {}},
      {"acme", 99, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " key " + std::to_string(c.key));
    EXPECT_EQ(find(c.text, c.key), c.found);
  }
  EXPECT_EQ(order->GetLoadDepth(), kEMailSummaryDepth) << "read whole for the text only";
}

TEST_F(MailStoreDocumentTest, OtherUsersAndNobodysMessagesAreFoundOnlyWithTheRightToSeeThem) {
  CEMail* mine = Stored("acme one", kLocationReceived, "acme");
  Stored("acme two", kLocationReceived, "acme", [](CEMail* mail) { mail->SetSalesmanNum(prefstest::kMe + 1); });
  Stored("acme three", kLocationReceived, "acme", [](CEMail* mail) { mail->SetSalesmanNum(0); });
  (void)mine;
  const auto find = [&] {
    CObjectList found(true, false, false, false);
    CFindRequest request(&found);
    CString criterion("acme");
    request.Init(criterion, 5, kMatchContains);
    request.AddKey(10);
    request.QueueFind(store);
    std::vector<std::string> out;
    for (long i = 1; i <= found.GetNumItems(); ++i)
      out.push_back(Str(static_cast<CEMail*>(static_cast<CFoundItem*>(found.NthItem(i))->GetFoundObject())->GetSubject()));
    return out;
  };
  using V = std::vector<std::string>;
  // The find list holds each message once, whichever keys it matched.
  EXPECT_EQ(find(), (V{"acme one", "acme two", "acme three"}));
  Unseen({5001});
  EXPECT_EQ(find(), (V{"acme one", "acme three"}));
  Unseen({5002});
  EXPECT_EQ(find(), (V{"acme one"}));
}

TEST_F(MailStoreDocumentTest, OnlyAMessageLinkDragIsTakenAndTheTabUnderItBecomesTheTarget) {
  CDragCats other;
  other.AddClipType(FourCC("HotM"));
  // Points are (vertical, horizontal); the tabs lie side by side.
  EXPECT_FALSE(store->DragIsValid(Point{10, 250}, &other));
  EXPECT_EQ(store->GetDropTargetTab(), -1);

  CDragCats links;
  links.AddClipType(FourCC("HotE"));
  EXPECT_TRUE(store->DragIsValid(Point{10, 250}, &links));
  EXPECT_EQ(store->GetDropTargetTab(), 2);
  EXPECT_TRUE(store->DragIsValid(Point{10, 260}, &links)) << "the same tab is not lit again";
  EXPECT_TRUE(store->DragIsValid(Point{10, -5}, &links)) << "over no tab still taken";
  EXPECT_EQ(store->GetDropTargetTab(), -1);
  store->DragNotValid(&links);
  EXPECT_EQ(services.Take(), (std::vector<std::string>{"unadorn", "adorn 2", "unadorn", "unadorn"}));
}

TEST_F(MailStoreDocumentTest, ADroppedLinkMovesAStoredMessageOfItsIdentityElseAddsACopyAtTheTarget) {
  SourceStore source;
  LinkApp links;
  links.source = &source;
  SetLinkApplication(&links);
  const fs::path otherFile = folder / "Other.mlc";
  std::ofstream(otherFile) << "x";
  const auto add = [&](const char* id, unsigned long owner) {
    auto mail = std::make_unique<CEMail>();
    mail->SetAsFileBased();
    mail->SetExternalApp(20);
    mail->SetExternalID(id);
    mail->SetSubject(id);
    mail->SetMessage("from the other store");
    mail->SetSalesmanNum(owner);
    source.mails.push_back(std::move(mail));
  };
  add("new", prefstest::kMe);
  add("known", prefstest::kMe);
  add("theirs", prefstest::kMe + 1);
  CEMail* known = Stored("known here", kLocationReceived, "", [](CEMail* mail) {
    mail->SetExternalApp(20);
    mail->SetExternalID("known");
  });

  const auto drop = [&](const char* id, unsigned short tag = kTagCEMailHotLink) {
    CEMailHotLink link;
    plat::FSSpec spec{};
    plat::PathToFSSpec(otherFile, &spec);
    link.SetFileSpec(&spec, 0);
    link.SetFileType(kMailCentreFileType, nullptr);
    link.SetEMail(id, 20, CString(id));
    CDBStream out(kStreamVersion);
    link.GetClipData(&out);
    CDBStream in(*out.GetDBHandle(), out.GetStoredLength());
    Point where{0, 0};
    long context = 1;
    return store->Install1Clone(tag, &where, &context, &in);
  };
  // Dropped on the third tab: the outbox.
  CDragCats drag;
  drag.AddClipType(FourCC("HotE"));
  ASSERT_TRUE(store->DragIsValid(Point{0, 250}, &drag));
  const long before = store->GetEMailList()->GetNumItems();
  auto* added = dynamic_cast<CEMail*>(drop("new"));
  ASSERT_NE(added, nullptr);
  EXPECT_TRUE(store->ContainsEMail(added));
  EXPECT_EQ(added->GetResID(), 0);
  EXPECT_EQ(added->GetLocation(), store->GetEMailFolderByDisplayIndex(3)->GetLocationID());
  EXPECT_EQ(Str(added->GetMessage()), "from the other store");
  EXPECT_TRUE(store->GetChanged());

  EXPECT_EQ(drop("known"), nullptr) << "the stored one moves";
  EXPECT_EQ(known->GetLocation(), store->GetEMailFolderByDisplayIndex(3)->GetLocationID());
  EXPECT_EQ(store->GetEMailList()->GetNumItems(), before + 1);

  // Over no tab: the folder the table shows.
  store->DragNotValid(&drag);
  services.shownLocation = kLocationSixth;
  auto* shown = dynamic_cast<CEMail*>(drop("theirs"));
  ASSERT_NE(shown, nullptr) << "another user's message, seen with the right";
  EXPECT_EQ(shown->GetLocation(), kLocationSixth);
  const long now = store->GetEMailList()->GetNumItems();

  Unseen({5001});
  EXPECT_EQ(drop("theirs"), nullptr) << "not without it";
  EXPECT_EQ(drop("new", kTagCDocHotLink), nullptr) << "another kind of link is not taken";
  EXPECT_EQ(store->GetEMailList()->GetNumItems(), now);
  SetLinkApplication(nullptr);
}

TEST_F(MailStoreDocumentTest, EachBroadcastOfAMessageReachesTheTableAndTheStoreAsItsReasonSays) {
  CEMail* mail = Stored("Order 12", kLocationReceived);
  mail->SetLoadDepth(kEMailFullDepth, store);
  ASSERT_TRUE(store->DoSave());
  services.window = true;
  services.Take();
  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> calls;
    bool changed;
  };
  const Case cases[] = {
      {"changed (2065)", [&] { mail->SetLabel(3); }, {"table Order 12"}, true},
      {"actions (2066)", [&] { mail->AddAction(kEMailReplied); }, {"table Order 12"}, false},
      {"plug-in lock (2068)", [&] { mail->SetLockForPlugin(1); }, {"row Order 12"}, false},
      {"read (2069)", [&] { mail->SetRead(1); }, {"table Order 12"}, true},
      {"attachments (2070)", [&] { mail->BroadcastChange(kEMailAttachmentsChanged, nullptr); }, {"table Order 12"}, false},
      {"saved or queued (2071)", [&] { mail->BroadcastChange(kEMailSavedOrQueued, nullptr); }, {"table Order 12"}, false},
      {"location (2067)", [&] { mail->SetLocation(kLocationSixth); }, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store->SetChanged(false);
    c.act();
    // A change of the message's own marks it changed too (2065 first).
    std::vector<std::string> calls = services.Take();
    if (!calls.empty() && calls.front() == "table Order 12" && calls.size() > c.calls.size()) calls.erase(calls.begin());
    EXPECT_EQ(calls, c.calls);
    if (c.changed) {
      EXPECT_TRUE(store->GetChanged());
    }
  }
}

TEST_F(MailStoreDocumentTest, AReloadSuspendsTheTablesSortOnlyWhileTheWindowExists) {
  Stored("Order 12", kLocationReceived);
  ASSERT_TRUE(store->DoSave());
  store->LoadChangedObjects();
  EXPECT_TRUE(services.Take().empty());
  services.window = true;
  store->LoadChangedObjects();
  EXPECT_EQ(services.Take(), (std::vector<std::string>{"suspend sort", "resume sort"}));
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"Order 12"}));

  // A reload that fails resumes the sort too.
  fs::resize_file(DefaultStore(), 10);
  EXPECT_THROW(store->LoadChangedObjects(), CException);
  EXPECT_EQ(services.Take(), (std::vector<std::string>{"suspend sort", "resume sort"}));
}

TEST_F(MailStoreDocumentTest, TheCommandsReachTheAccountsThePreferencesAndTheMailThreads) {
  CEMailAccount* account = userPrefs->GetNewEMailAccount();
  account->address = "shop@acme.test";
  userPrefs->GetEMailAccountList()->Append(account);
  CEMailAccount* sendOnly = userPrefs->GetNewEMailAccount();
  sendOnly->SetEmailPlugin("", true);
  userPrefs->GetEMailAccountList()->Append(sendOnly);
  const long first = userPrefs->GetEMailAccountList()->GetNumItems() - 1;

  SCOPED_TRACE("account menu");
  store->DoCommand(-(12L * 65536 + first + 2));
  ASSERT_EQ(store->GetPendingFetches().size(), 1u);
  EXPECT_EQ(Str(store->GetPendingFetches()[0].account->address), "shop@acme.test");
  EXPECT_FALSE(store->GetPendingFetches()[0].userAsked);
  EXPECT_EQ(services.Take(), (std::vector<std::string>{"send account"}));
  store->DoCommand(-(12L * 65536 + first + 3));
  EXPECT_EQ(store->GetPendingFetches().size(), 1u) << "no receiving plug-in: nothing fetched";
  EXPECT_EQ(services.Take(), (std::vector<std::string>{"send account"}));
  store->DoCommand(-(12L * 65536 + 99));
  EXPECT_TRUE(services.Take().empty());

  struct Case {
    long command;
    bool threads;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {2860, false, {"synchronise"}},
      {2860, true, {"show process window"}},
      {2861, false, {"relink all"}},
      {2864, false, {"show process window"}},
      {2866, false, {"manual rules"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    services.threadsRunning = c.threads;
    EXPECT_NO_THROW(store->DoCommand(c.command));
    EXPECT_EQ(services.Take(), c.calls);
  }
  services.threadsRunning = false;
  // The preferences open at the accounts or the mail page; the store
  // stays at its own.
  struct ContextStore : CMailCentre {
    short Context() const { return prefContext; }
  } probe;
  for (long command : {2847L, 2848L}) {
    SCOPED_TRACE(command);
    EXPECT_NO_THROW(probe.DoCommand(command));
    EXPECT_EQ(probe.Context(), kMailCentrePrefContext);
  }
}

TEST_F(MailStoreDocumentTest, BuildingMakesTheProcessWindowFirst) {
  CMailCentre::DisposeMailCentre();
  services.Take();
  store = CMailCentre::GetMailCentre();
  EXPECT_EQ(services.Take(), (std::vector<std::string>{"process window"}));
}

TEST_F(MailStoreDocumentTest, ClosingWaitsForTheThreadsEmptiesTheTrashUnlessKeptAndKeepsTheWindowsState) {
  Stored("kept", kLocationReceived);
  Stored("trashed", kLocationTrash);
  services.window = true;
  services.threadsRunning = true;
  services.waitEnds = false;
  EXPECT_FALSE(store->Close(false)) << "the user keeps the store open";
  EXPECT_EQ(services.Take(), (std::vector<std::string>{"show process window", "wait for threads"}));
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"kept", "trashed"}));

  userPrefs->SetPrefAttr(3, 1, true);
  services.waitEnds = true;
  ASSERT_EQ(CMailCentre::GetExisting(), store);
  // Closing deletes the store; the file tells what it held.
  EXPECT_TRUE(store->Close(true));
  EXPECT_EQ(services.Take(), (std::vector<std::string>{"show process window", "stop threads", "window state"}));
  EXPECT_EQ(CMailCentre::GetExisting(), nullptr);
  store = CMailCentre::GetMailCentre();
  services.Take();
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"kept", "trashed"})) << "the switch keeps the trash";

  userPrefs->SetPrefAttr(3, 1, false);
  services.window = false;
  EXPECT_TRUE(store->Close(false));
  EXPECT_EQ(services.Take(), std::vector<std::string>{});
  store = CMailCentre::GetMailCentre();
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"kept"}));
}

// A document that stands for a message's open window.
class OpenWindowDoc : public CBaseDoc {
 public:
  bool Close(bool) override { return false; }
};

TEST_F(MailStoreDocumentTest, AGoneStoresMessagesGoAtIdleButOneAWindowShowsStays) {
  Stored("one", kLocationReceived);
  CEMail* shown = Stored("shown", kLocationReceived);
  Stored("three", kLocationReceived);
  shown->SetInfoDoc(new OpenWindowDoc);

  // Another store in its place: the first's messages wait for the idle
  // turns.
  auto other = std::make_unique<CMailCentre>();
  delete store;
  store = nullptr;
  EXPECT_EQ(CMailCentre::GetExisting(), nullptr);
  ASSERT_NE(gDisposeMailChore, nullptr);
  CObjectList* waiting = gDisposeMailChore->GetList();
  EXPECT_EQ(waiting->GetNumItems(), 2) << "the shown one is taken out at once";
  EXPECT_FALSE(gDisposeMailChore->CanDispose(shown));
  gDisposeMailChore->DisposeChunk(CIdleListDispose::kDisposeAllWaiting);
  EXPECT_EQ(waiting->GetNumItems(), 0);
  // Its window still has it.
  EXPECT_EQ(Str(shown->GetSubject()), "shown");
  delete shown;
  CIdleListDispose* first = gDisposeMailChore;
  other.reset();
  EXPECT_NE(gDisposeMailChore, first) << "one pending disposer: the newer store's";
  EXPECT_NE(gDisposeMailChore, nullptr);
}

}  // namespace mail_store_document_test
