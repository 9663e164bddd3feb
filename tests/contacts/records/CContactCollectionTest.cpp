// The contact index's document: what the index holds reads back as it was
// written in every version still read, a damaged index loses only what it
// cannot trust, group files join and leave the list, the stand-alone
// customers follow their files, and a save killed halfway leaves the old
// or the new index.

#include "contacts/records/CContactCollection.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "contacts/records/CCustGroupDoc.h"
#include "contacts/records/CLimboCustomer.h"
#include "contacts/records/ContactIndexForm.h"
#include "contacts/records/ContactRecords.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CUser.h"
#include "documents/office/PropsIds.h"
#include "documents/privileges/CFilePrivUsers.h"
#include "documents/privileges/SharedFilePrivs.h"
#include "platform/dialogs/Alerts.h"
#include "platform/text/Utf8.h"
#include "prefs/PrefsRegistration.h"
#include "store/objects/StoreIds.h"
#include "tests/contacts/records/CustomerFilesFixture.h"
#include "tests/documents/base/KilledSave.h"
#include "util/files/FileRegistries.h"

namespace recordstest {
namespace c_contact_collection_test {

constexpr LongDateTime kGone = 3'900'000'000LL;

using killedsave::KilledIn;
using killedsave::KillingTempFile;

// The contact list as far as the index needs it: the test's folder as the
// home folder, a limbo list, and a table whose screen updates it counts.
class TestList : public CContactCollection {
 public:
  TestList(CArray* groups, CArray* files, const plat::FSSpec& home)
      : CContactCollection(groups, files, 0, 2), home(home) {
    SetBuildsWindow(false);
    SetHidden(true);
    gCustomerDoc = this;
  }
  ~TestList() override {
    if (gCustomerDoc == this) gCustomerDoc = nullptr;
  }
  void GetHomeFolder(long* dirID, short* vRefNum) override {
    *dirID = home.parID;
    *vRefNum = home.vRefNum;
  }
  void UpdateCustRec(CCustomer*) override { ++recordsUpdated; }
  CLimboList* GetLimboList() override { return &limbos; }
  bool SuspendScreenUpdate(bool suspend) override {
    screen.push_back(suspend);
    if (!suspend) {
      suspended = false;
      return true;
    }
    if (suspended || heldElsewhere) return false;
    suspended = true;
    return true;
  }

  CLimboList limbos;
  int recordsUpdated = 0;
  std::vector<bool> screen;  // every call, in order
  bool suspended = false;
  bool heldElsewhere = false;  // a build holds the table already
  int killAt = -1;

 protected:
  CSafeTempFile* MakeSaveTempFile() override {
    return killAt >= 0 ? new KillingTempFile(killAt) : CContactCollection::MakeSaveTempFile();
  }

 private:
  plat::FSSpec home;
};

std::string Name(CCustomer* customer) { return static_cast<const char*>(customer->GetName()); }

class ContactCollectionTest : public CustomerFilesTest {
 protected:
  void SetUp() override {
    CustomerFilesTest::SetUp();
    groups.reset(NewFileRefRegistry());
    files.reset(NewCustFileRegistry());
    gLoadAllContactsFromDisk = false;
  }
  void TearDown() override {
    list.reset();
    for (CIdleListDispose* chore : gDisposeCustListChore) delete chore;
    delete gDisposeCustLimbosChore;
    gLoadAllContactsFromDisk = false;
    groups.reset();
    files.reset();
    CustomerFilesTest::TearDown();
  }

  TestList* NewList() {
    list.reset();
    list = std::make_unique<TestList>(groups.get(), files.get(), Spec("home probe"));
    return list.get();
  }
  // A customer file of its own, registered as the office-folder scan finds it.
  void Registered(const std::string& name, short label = 0) {
    MakeOwnFile(name);
    CustFileEntry entry;
    entry.ref = Ref(name);
    plat::CatInfo info;
    ASSERT_EQ(plat::GetCatInfo(Spec(name), &info), plat::noErr);
    entry.modDate = plat::UInt32(info.modDate);
    entry.label = label;
    files->Add(&entry);
  }
  // The group file "Team" with Beta (7) and Gamma (9), registered.
  void Team() {
    MakeGroupFile("Team");
    AddGroupCustomer("Team", 7, "Beta");
    AddGroupCustomer("Team", 9, "Gamma");
    FileRef ref = Ref("Team");
    groups->Add(&ref);
  }
  // Ann on her own, Team, and the group file "Crew" with Delta (4), all
  // registered and built into a new list; answers Crew's reference.
  FileRef AnnTeamAndCrewBuilt() {
    Registered("Ann");
    Team();
    MakeGroupFile("Crew");
    AddGroupCustomer("Crew", 4, "Delta");
    FileRef crew = Ref("Crew");
    groups->Add(&crew);
    NewList();
    Build();
    return crew;
  }
  // The list built from the registries as the contact list builds it.
  void Build() {
    std::unique_ptr<CArray> copy(files->Copy());
    list->AddCustGroups();
    list->CheckGone(copy.get(), true);
    list->CheckExtras(copy.get());
    list->CheckToLoadCustFiles();
  }
  std::multiset<std::string> Names() {
    std::multiset<std::string> names;
    CCustomerList* customers = list->GetCustList();
    for (long i = 1; i <= customers->GetNumItems(); ++i) names.insert(Name(static_cast<CCustomer*>(customers->NthItem(i))));
    return names;
  }
  CCustomer* Listed(const std::string& name) {
    CCustomerList* customers = list->GetCustList();
    for (long i = 1; i <= customers->GetNumItems(); ++i) {
      auto* customer = static_cast<CCustomer*>(customers->NthItem(i));
      if (Name(customer) == name) return customer;
    }
    return nullptr;
  }
  // The group file's change stamp now: an index written with it takes the
  // group's customers as they stand in the index.
  unsigned long StampOf(const std::string& name) {
    CCustGroupDoc group;
    group.SetBuildsWindow(false);
    plat::FSSpec spec = Spec(name);
    group.OpenNoLoad(&spec);
    return group.GetLastHistoryCounter();
  }
  fs::path IndexPath() { return folder / contactindex::IndexFileName(); }
  std::string IndexBytes() {
    std::ifstream in(IndexPath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void WriteIndex(const std::string& bytes) { std::ofstream(IndexPath(), std::ios::binary) << bytes; }

  std::unique_ptr<CArray> groups, files;
  std::unique_ptr<TestList> list;
};

// ---- Writing an index as each older version wrote it.

std::string StreamBytes(const CDBStream& s) {
  return {static_cast<const char*>(*s.GetDBHandle()), std::size_t(s.GetStoredLength())};
}

void PutBE32(std::string* out, unsigned long v) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(char((v >> shift) & 0xFF));
}

// A file reference in the form `version` reads: the record as it lay
// before 54, a volume field of 32 bytes before 78, packed from 78.
std::string RefAs(const FileRef& ref, long version) {
  if (version >= 78) {
    CDBStream s(version);
    s.StoreFileRef(&ref);
    return StreamBytes(s).substr(4);
  }
  if (version < 54) {
    unsigned char raw[kOldFileRefRecordBytes];
    OldRecordFromFileRef(ref, raw);
    return std::string(reinterpret_cast<const char*>(raw), sizeof raw);
  }
  std::string out(reinterpret_cast<const char*>(ref.vName), sizeof ref.vName);
  PutBE32(&out, unsigned(ref.parID));
  out += std::string(reinterpret_cast<const char*>(ref.name), std::size_t(ref.name[0]) + 1);
  return out + std::string(2, '\0');
}

// A listed customer's stored form in `version`: its record part, the
// list data (sub-file ids from 54), then its file reference; a limbo
// customer adds its time (4 bytes before 74).
std::string CustomerAs(CCustomer* customer, long version, const LongDateTime* limboTime = nullptr) {
  CDBStream whole(kStreamVersion);
  whole.SetDataDepth(kCustDepthListEntry);
  customer->StoreDB(&whole);
  CDBStream entry(kStreamVersion);
  customer->GetListData()->StoreDB(&entry);
  FileRef ref{};
  long sub = 0;
  customer->GetFileSpec(&ref, &sub);
  const std::string bytes = StreamBytes(whole).substr(4);
  const std::string entryBytes = StreamBytes(entry).substr(4);
  const std::size_t tail = 1 + 4 + 2 + 4 + entryBytes.size() + RefAs(ref, kStreamVersion).size();
  std::string out = bytes.substr(0, bytes.size() - tail);
  out.push_back(1);
  PutBE32(&out, customer->GetModDate());
  out.push_back(char(customer->GetLabel() >> 8));
  out.push_back(char(customer->GetLabel()));
  if (version >= 54) PutBE32(&out, unsigned(sub));
  out += entryBytes + RefAs(ref, version);
  if (limboTime) {
    if (version >= kLimboLongTimeVersion) PutBE32(&out, unsigned(*limboTime >> 32));
    PutBE32(&out, unsigned(*limboTime));
  }
  return out;
}

// A list's own part and its end mark, as every version from 35 holds them.
std::string ListAs(CObjectList* kind, const std::string& items) {
  CDBStream s(kStreamVersion);
  kind->StoreDB(&s);
  const std::string empty = StreamBytes(s).substr(4);
  return empty.substr(0, empty.size() - 2) + items + empty.substr(empty.size() - 2);
}

TEST_F(ContactCollectionTest, TheIndexReadsBackAsWrittenWithoutOpeningTheCustomersAgain) {
  Registered("Ann", 3);
  Registered("Bob");
  Team();
  NewList();
  EXPECT_FALSE(list->DoOpenFile()) << "no index yet";
  Build();
  EXPECT_EQ(Names(), (std::multiset<std::string>{"Ann", "Bob", "Beta", "Gamma"}));
  EXPECT_EQ(Listed("Ann")->GetLabel(), 3);
  list->limbos.Append(new CLimboCustomer(*Listed("Bob"), kGone));
  list->SetRegistryStamp(0xC0FFEE);
  ASSERT_TRUE(list->SaveMyFile());
  EXPECT_FALSE(list->GetChangedCustomer());
  ASSERT_TRUE(fs::exists(IndexPath()));

  // Ann's file goes: only the index can still name her.
  fs::remove(folder / "Ann");
  NewList();
  ASSERT_TRUE(list->DoOpenFile());
  EXPECT_EQ(Names(), (std::multiset<std::string>{"Ann", "Bob", "Beta", "Gamma"}));
  EXPECT_EQ(Listed("Ann")->GetLabel(), 3);
  EXPECT_EQ(list->GetRegistryStamp(), 0xC0FFEEu);
  ASSERT_EQ(list->limbos.GetNumItems(), 1);
  EXPECT_EQ(static_cast<CLimboCustomer*>(list->limbos.NthItem(1))->GetLimboTime(), kGone);
  ASSERT_EQ(list->GetGroupDocs().size(), 1u);
  // The group's customers are the listed ones, handed over, not read again.
  CCustGroupDoc* team = list->GetGroupDocs()[0];
  EXPECT_EQ(team->GetCustList()->GetNumItems(), 2);
  EXPECT_TRUE(team->GetUsedByContactList());
  for (const char* name : {"Beta", "Gamma"}) EXPECT_TRUE(team->HasCustomer(Listed(name))) << name;
  EXPECT_EQ(list->recordsUpdated, 0) << "no customer file was read";
}

TEST_F(ContactCollectionTest, EveryVersionStillReadGivesItsCustomersGroupsAndLimbos) {
  Registered("Ann");
  Team();
  NewList();
  Build();
  // Sources of the stored forms: Ann, Beta of the group, and a limbo copy.
  std::unique_ptr<CCustomer> ann(Listed("Ann")->Copy());
  std::unique_ptr<CCustomer> beta(Listed("Beta")->Copy());
  list.reset();
  const unsigned long teamStamp = StampOf("Team");

  const struct {
    long version;
    std::multiset<std::string> names;
    size_t groups;
  } cases[] = {
      // Before 54 nothing vouches for group customers: they go, and come
      // back when the group file is opened.
      {29, {}, 0},
      {53, {"Ann"}, 0},
      // An index before 80 has the group read again whole; from 80 the
      // index is trusted while the group's stamp is the same.
      {54, {"Ann", "Beta", "Gamma"}, 1},
      {73, {"Ann", "Beta", "Gamma"}, 1},
      {74, {"Ann", "Beta", "Gamma"}, 1},
      {80, {"Ann", "Beta"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    CCustomerList kind;
    CLimboList limboKind;
    std::string customers, limbos;
    if (c.version >= kObjectFormVersion) {
      // Group customers came with group entries, in 54.
      std::string items = CustomerAs(ann.get(), c.version);
      if (c.version >= contactindex::kFirstGroupsVersion) items += CustomerAs(beta.get(), c.version);
      customers = ListAs(&kind, items);
      limbos = ListAs(&limboKind, CustomerAs(ann.get(), c.version, &kGone));
    } else {
      // Versions 29 to 34 kept whole customers; an empty list of that age.
      const std::string empty = ListAs(&kind, "");
      customers = empty.substr(0, empty.size() - 2) + std::string(4, '\0') + empty.substr(empty.size() - 2);
      const std::string emptyLimbos = ListAs(&limboKind, "");
      limbos = emptyLimbos.substr(0, emptyLimbos.size() - 2) + std::string(4, '\0') +
               emptyLimbos.substr(emptyLimbos.size() - 2);
    }
    std::string groupEntries;
    PutBE32(&groupEntries, 1);
    groupEntries += RefAs(Ref("Team"), c.version);
    PutBE32(&groupEntries, teamStamp);
    std::string stamp;
    PutBE32(&stamp, 0xABCD);
    std::string bytes;
    PutBE32(&bytes, unsigned(c.version));
    if (c.version >= contactindex::kGroupsFirstVersion)
      bytes += customers + groupEntries + limbos + stamp;
    else if (c.version >= contactindex::kFirstGroupsVersion)
      bytes += customers + limbos + stamp + groupEntries;
    else
      bytes += customers + limbos + stamp;
    PutBE32(&bytes, 0);
    WriteIndex(bytes);

    NewList();
    ASSERT_NO_THROW(list->DoOpenFile());
    EXPECT_EQ(list->GetIndexVersion(), c.version);
    // List entries packed before 80 are packed again from their files.
    list->CheckToLoadCustFiles();
    EXPECT_EQ(Names(), c.names);
    EXPECT_EQ(list->GetGroupDocs().size(), c.groups);
    EXPECT_EQ(list->GetRegistryStamp(), 0xABCDu);
    if (c.version >= kObjectFormVersion) {
      ASSERT_EQ(list->limbos.GetNumItems(), 1);
      EXPECT_EQ(static_cast<CLimboCustomer*>(list->limbos.NthItem(1))->GetLimboTime(),
                c.version >= kLimboLongTimeVersion ? kGone : (kGone & 0xFFFFFFFF));
    }
    list.reset();
  }
}

TEST_F(ContactCollectionTest, ADamagedIndexDropsOnlyWhatItCannotTrust) {
  const FileRef crew = AnnTeamAndCrewBuilt();
  std::unique_ptr<CCustomer> ann(Listed("Ann")->Copy());
  std::unique_ptr<CCustomer> beta(Listed("Beta")->Copy());
  std::unique_ptr<CCustomer> delta(Listed("Delta")->Copy());
  list.reset();

  CCustomerList kind;
  CLimboList limboKind;
  const std::string customers =
      ListAs(&kind, CustomerAs(ann.get(), 80) + CustomerAs(beta.get(), 80) + CustomerAs(delta.get(), 80));
  const std::string limbos = ListAs(&limboKind, CustomerAs(ann.get(), 80, &kGone));
  const unsigned long stamps[] = {StampOf("Team"), StampOf("Crew")};
  auto entries = [&](std::vector<FileRef> refs, unsigned long count) {
    std::string out;
    PutBE32(&out, count);
    for (std::size_t i = 0; i < refs.size(); ++i) {
      out += RefAs(refs[i], 80);
      PutBE32(&out, stamps[i]);
    }
    return out;
  };
  FileRef gone = Ref("Team");
  gone.name[1] = 'X';  // a group file that is not there
  std::string stamp;
  PutBE32(&stamp, 0xABCD);
  auto index = [&](const std::string& content) {
    std::string bytes;
    PutBE32(&bytes, 80);
    bytes += content;
    PutBE32(&bytes, 0);
    return bytes;
  };
  const struct {
    const char* what;
    std::string bytes;
    std::multiset<std::string> names;
    size_t groups;
    long limbos;
    unsigned long stamp;
  } cases[] = {
      {"sound", index(customers + entries({Ref("Team"), crew}, 2) + limbos + stamp), {"Ann", "Beta", "Delta"}, 2, 1,
       0xABCD},
      {"a group count past the data", index(customers + entries({Ref("Team"), crew}, 0x1000) + limbos + stamp),
       {"Ann"}, 0, 0, 0},
      {"a group file that is gone", index(customers + entries({gone, crew}, 2) + limbos + stamp), {"Ann", "Delta"}, 1,
       1, 0xABCD},
      // The entry claims a stand-alone customer's file for a group.
      {"a group entry naming a customer file", index(customers + entries({Ref("Ann"), crew}, 2) + limbos + stamp),
       {"Delta"}, 1, 1, 0xABCD},
      {"the same group twice", index(customers + entries({Ref("Team"), Ref("Team")}, 2) + limbos + stamp),
       {"Ann", "Beta"}, 1, 1, 0xABCD},
      {"a cut limbo list", index(customers + entries({Ref("Team"), crew}, 2) + limbos.substr(0, 30)),
       {"Ann", "Beta", "Delta"}, 2, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteIndex(c.bytes);
    NewList();
    ASSERT_NO_THROW(list->DoOpenFile());
    EXPECT_EQ(Names(), c.names);
    EXPECT_EQ(list->GetGroupDocs().size(), c.groups);
    EXPECT_EQ(list->limbos.GetNumItems(), c.limbos);
    EXPECT_EQ(list->GetRegistryStamp(), c.stamp) << "0 makes the next build check every file";
    list.reset();
  }
}

TEST_F(ContactCollectionTest, EachGroupEntryTakesItsListedCustomersInIndexOrder) {
  const FileRef crew = AnnTeamAndCrewBuilt();
  std::unique_ptr<CCustomer> ann(Listed("Ann")->Copy());
  std::unique_ptr<CCustomer> beta(Listed("Beta")->Copy());
  std::unique_ptr<CCustomer> gamma(Listed("Gamma")->Copy());
  std::unique_ptr<CCustomer> delta(Listed("Delta")->Copy());
  list.reset();

  // Team's customers out of their group's order and among the others'.
  CCustomerList kind;
  CLimboList limboKind;
  const std::string customers = ListAs(&kind, CustomerAs(gamma.get(), 80) + CustomerAs(ann.get(), 80) +
                                                  CustomerAs(delta.get(), 80) + CustomerAs(beta.get(), 80));
  const std::string limbos = ListAs(&limboKind, "");
  std::string stamp;
  PutBE32(&stamp, 0xABCD);
  const unsigned long teamStamp = StampOf("Team"), crewStamp = StampOf("Crew");
  auto stampOf = [&](const FileRef& ref) {
    std::string name(plat::PStringView(ref.name));
    for (char& ch : name) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return name == "team" ? teamStamp : name == "crew" ? crewStamp : 0ul;
  };
  auto index = [&](std::vector<FileRef> refs) {
    std::string bytes;
    PutBE32(&bytes, 80);
    bytes += customers;
    PutBE32(&bytes, unsigned(refs.size()));
    for (const FileRef& ref : refs) {
      bytes += RefAs(ref, 80);
      PutBE32(&bytes, stampOf(ref));
    }
    bytes += limbos + stamp;
    PutBE32(&bytes, 0);
    return bytes;
  };
  FileRef shouting = Ref("Team");
  for (int i = 1; i <= shouting.name[0]; ++i) shouting.name[i] = plat::UInt8(std::toupper(shouting.name[i]));
  FileRef elsewhere = Ref("Team");
  elsewhere.parID += 1;  // another folder's file of that name
  FileRef noVolume = Ref("Team");
  noVolume.vName[0] = 0;

  const struct {
    const char* what;
    std::vector<FileRef> entries;
    std::multiset<std::string> names;
    // Each open group: its file's name, then its customers in order.
    std::vector<std::vector<std::string>> groups;
  } cases[] = {
      {"both groups", {Ref("Team"), crew}, {"Ann", "Beta", "Delta", "Gamma"}, {{"Team", "Gamma", "Beta"}, {"Crew", "Delta"}}},
      {"the other order", {crew, Ref("Team")}, {"Ann", "Beta", "Delta", "Gamma"}, {{"Crew", "Delta"}, {"Team", "Gamma", "Beta"}}},
      // No file has that name, yet the file's customers match it and go.
      {"the name in other letters", {shouting, crew}, {"Ann", "Delta"}, {{"Crew", "Delta"}}},
      // A customer file's entry fails: its customer goes, the rest stand.
      {"a customer file first", {Ref("Ann"), Ref("Team"), crew}, {"Beta", "Delta", "Gamma"}, {{"Team", "Gamma", "Beta"}, {"Crew", "Delta"}}},
      {"a file in another folder", {elsewhere, crew}, {"Ann", "Delta"}, {{"Crew", "Delta"}}},
      {"a reference without its volume", {noVolume, crew}, {"Ann", "Delta"}, {{"Crew", "Delta"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteIndex(index(c.entries));
    NewList();
    ASSERT_NO_THROW(list->DoOpenFile());
    EXPECT_EQ(Names(), c.names);
    std::vector<std::vector<std::string>> groupsSeen;
    for (CCustGroupDoc* group : list->GetGroupDocs()) {
      plat::FSSpec spec{};
      group->GetFile()->GetFSSpec(&spec);
      std::vector<std::string> seen{std::string(plat::PStringView(spec.name))};
      CCustomerList* theirs = group->GetCustList();
      for (long i = 1; i <= theirs->GetNumItems(); ++i) seen.push_back(Name(static_cast<CCustomer*>(theirs->NthItem(i))));
      groupsSeen.push_back(seen);
    }
    EXPECT_EQ(groupsSeen, c.groups);
    list.reset();
  }
}

TEST_F(ContactCollectionTest, AnIndexOfAVersionNeverWrittenIsRefusedAndLeavesTheListEmpty) {
  for (const unsigned long version : {28ul, 81ul}) {
    SCOPED_TRACE(version);
    std::string bytes;
    PutBE32(&bytes, version);
    bytes += std::string(16, '\0');
    WriteIndex(bytes);
    NewList();
    EXPECT_ANY_THROW(list->DoOpenFile());
    EXPECT_EQ(list->GetCustList()->GetNumItems(), 0);
  }
}

TEST_F(ContactCollectionTest, AGroupJoinsAndLeavesWithScreenUpdatesResumedOnlyByTheirOwnSuspend) {
  Registered("Ann");
  Team();
  for (const bool heldElsewhere : {false, true}) {
    SCOPED_TRACE(heldElsewhere);
    NewList();
    list->heldElsewhere = heldElsewhere;
    auto* team = new CCustGroupDoc();
    team->SetBuildsWindow(false);
    plat::FSSpec spec = Spec("Team");
    team->OpenFSFile(&spec);
    list->CustGroupOpened(team);
    list->CustGroupOpened(team);  // a second announcement changes nothing
    EXPECT_EQ(Names(), (std::multiset<std::string>{"Beta", "Gamma"}));
    ASSERT_EQ(list->GetGroupDocs().size(), 1u);
    EXPECT_EQ(list->FindCustGroup(&spec), team);
    EXPECT_TRUE(team->GetUsedByContactList());
    // Taking the customers suspends, and dropping the old ones inside
    // finds the table suspended already: one resume, by the outer one.
    const std::vector<bool> joined = heldElsewhere ? std::vector<bool>{true, true} : std::vector<bool>{true, true, false};
    EXPECT_EQ(list->screen, joined);

    list->screen.clear();
    list->DropGroupCustomers(team);
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(team->GetCustList()->GetNumItems(), 2) << "the group keeps its customers";
    const std::vector<bool> dropped = heldElsewhere ? std::vector<bool>{true} : std::vector<bool>{true, false};
    EXPECT_EQ(list->screen, dropped);
  }
}

TEST_F(ContactCollectionTest, AGroupDocumentDeletedFirstLeavesTheListWithoutItsCustomers) {
  // When the program ends, the documents of its windows go in any order: a
  // group window's document can go before the list that shows its customers.
  Registered("Ann");
  Team();
  NewList();
  Build();
  ASSERT_EQ(list->GetGroupDocs().size(), 1u);
  EXPECT_EQ(Names(), (std::multiset<std::string>{"Ann", "Beta", "Gamma"}));
  delete list->GetGroupDocs()[0];
  EXPECT_TRUE(list->GetGroupDocs().empty());
  EXPECT_EQ(Names(), (std::multiset<std::string>{"Ann"}));
  list.reset();  // read nothing of the group (the sanitizer build checks)
}

TEST_F(ContactCollectionTest, ACustomerTheGroupNoLongerHoldsLeavesTheListWhenTheGroupJoinsAgain) {
  Team();
  NewList();
  Build();
  CCustGroupDoc* team = list->GetGroupDocs()[0];
  // Another user deleted Gamma from the group file.
  const FileRef ref = Ref("Team");
  CCustomer* gamma = team->FindCustomerByRef(&ref, 9);
  ASSERT_NE(gamma, nullptr);
  team->GetCustList()->Remove(gamma);
  list->TakeGroupCustomers(team);
  EXPECT_EQ(Names(), (std::multiset<std::string>{"Beta"}));
}

TEST_F(ContactCollectionTest, GroupFilesAreOpenedOnceAndAFileThatCannotBeReadPassesItsFailureOn) {
  Team();
  std::ofstream(folder / "Broken") << "not a record file";
  NewList();
  plat::FSSpec team = Spec("Team");
  list->CheckToAddCustGroup(&team);
  list->CheckToAddCustGroup(&team);
  EXPECT_EQ(list->GetGroupDocs().size(), 1u);
  EXPECT_EQ(groups->GetNumItems(), 1) << "registered once";
  plat::FSSpec broken = Spec("Broken");
  EXPECT_ANY_THROW(list->CheckToAddCustGroup(&broken));
  EXPECT_EQ(list->GetGroupDocs().size(), 1u);
  EXPECT_EQ(groups->GetNumItems(), 2) << "the file stays registered for the next try";
  EXPECT_EQ(Names(), (std::multiset<std::string>{"Beta", "Gamma"}));
}

TEST_F(ContactCollectionTest, StandAloneCustomersFollowTheirFilesAndTheRegistry) {
  Registered("Ann", 1);
  Registered("Bob", 2);
  Registered("Cy", 3);
  Registered("Dot", 4);
  Team();
  NewList();
  Build();
  ASSERT_EQ(Names(), (std::multiset<std::string>{"Ann", "Bob", "Cy", "Dot", "Beta", "Gamma"}));

  // Ann's file is gone; Bob's was changed since; Cy has a new label; Dot is
  // as she was; Eve is new; the group file went.
  fs::remove(folder / "Ann");
  files->DeleteItem(1);
  CustFileEntry entry;
  files->GetArrayItem(&entry, 1);
  entry.modDate += 60;
  files->SetArrayItem(&entry, 1);
  files->GetArrayItem(&entry, 2);
  entry.label = 7;
  files->SetArrayItem(&entry, 2);
  Registered("Eve", 5);
  fs::remove(folder / "Team");
  std::unique_ptr<CArray> copy(files->Copy());
  list->SetChangedCustomer(false);
  list->CheckGone(copy.get(), true);
  EXPECT_TRUE(list->GetChangedCustomer());
  EXPECT_TRUE(list->GetGroupDocs().empty());
  EXPECT_EQ(Listed("Ann"), nullptr);
  EXPECT_EQ(Listed("Beta"), nullptr);
  ASSERT_NE(Listed("Dot"), nullptr);
  EXPECT_EQ(Listed("Dot")->GetDataDepth(), kCustDepthListEntry);
  EXPECT_EQ(Listed("Cy")->GetLabel(), 7);
  // Bob drops to his file reference, to be read again.
  long referenced = 0;
  for (long i = 1; i <= list->GetCustList()->GetNumItems(); ++i)
    referenced += static_cast<CCustomer*>(list->GetCustList()->NthItem(i))->GetDataDepth() == kCustDepthReference;
  EXPECT_EQ(referenced, 1);
  ASSERT_EQ(copy->GetNumItems(), 1) << "what stays is new to the list";

  list->CheckExtras(copy.get());
  list->CheckToLoadCustFiles();
  EXPECT_EQ(Names(), (std::multiset<std::string>{"Bob", "Cy", "Dot", "Eve"}));
  EXPECT_EQ(Listed("Eve")->GetLabel(), 5);
  EXPECT_EQ(Listed("Bob")->GetDataDepth(), kCustDepthListEntry);
}

TEST_F(ContactCollectionTest, WithoutARegistryCopyOnlyAMissingFileLeavesTheList) {
  Registered("Ann");
  Registered("Bob");
  NewList();
  Build();
  fs::remove(folder / "Bob");
  list->CheckGone(nullptr, false);
  EXPECT_EQ(Names(), (std::multiset<std::string>{"Ann"}));
}

TEST_F(ContactCollectionTest, ReadingOneCustomerFromItsFile) {
  Registered("Ann");
  std::ofstream(folder / "Garbage") << std::string(64, 'x');
  const struct {
    const char* what;
    const char* file;
    bool loadAll;
    bool read;
    long depth;
    bool labelIsFailure;
    const char* name;
  } cases[] = {
      {"from its summary", "Ann", false, true, kCustDepthListEntry, false, "Ann"},
      {"the whole file, on a rebuild", "Ann", true, true, kCustDepthListEntry, false, "Ann"},
      {"a file that is no customer file", "Garbage", false, false, kCustDepthReference, true, nullptr},
      {"a file that is gone", "Gone", false, false, kCustDepthReference, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewList();
    gLoadAllContactsFromDisk = c.loadAll;
    const FileRef ref = Ref(c.file);
    auto* customer = new CCustomer(&ref, 0, true);
    customer->SetDataDepth(kCustDepthReference);
    customer->SetLabel(2);
    list->AddCustomer(customer);
    list->SetChangedCustomer(false);
    EXPECT_EQ(list->Load1Customer(customer), c.read);
    EXPECT_TRUE(list->GetChangedCustomer());
    EXPECT_EQ(customer->GetDataDepth(), c.depth);
    if (c.name) {
      EXPECT_EQ(Name(customer), c.name);
      EXPECT_NE(customer->GetModDate(), 0u);
      EXPECT_EQ(list->recordsUpdated, 1);
    }
    if (c.labelIsFailure) {
      EXPECT_NE(customer->GetLabel(), 0);
      EXPECT_NE(customer->GetLabel(), 2);
    } else if (!c.read) {
      EXPECT_EQ(customer->GetLabel(), 0);
    }
    gLoadAllContactsFromDisk = false;
  }
}

TEST_F(ContactCollectionTest, ClosingWritesAChangedIndexFirst) {
  Registered("Ann");
  NewList();
  list->DoOpenFile();
  Build();
  ASSERT_TRUE(list->GetChangedCustomer());
  TestList* closing = list.release();
  ASSERT_TRUE(closing->Close(false));
  NewList();
  ASSERT_TRUE(list->DoOpenFile());
  EXPECT_EQ(Names(), (std::multiset<std::string>{"Ann"}));
}

TEST_F(ContactCollectionTest, TheListSettingsTravelInTheIndexTrailer) {
  Registered("Ann");
  NewList();
  list->DoOpenFile();
  Build();
  ImportSequence import;
  list->GetImportFormat(&import);
  import.delimiter = ';';
  import.sourceColumn[2] = 9;
  list->SetImportFormat(&import);
  ASSERT_TRUE(list->SaveMyFile());
  NewList();
  ASSERT_TRUE(list->DoOpenFile());
  ImportSequence read;
  list->GetImportFormat(&read);
  EXPECT_EQ(read.delimiter, ';');
  EXPECT_EQ(read.sourceColumn[2], 9);
  EXPECT_EQ(Names(), (std::multiset<std::string>{"Ann"}));
}

TEST_F(ContactCollectionTest, ACustomerWhoseDocumentIsOpenStaysListedWhenItsFileGoes) {
  Registered("Ann");
  Registered("Bob");
  NewList();
  Build();
  CCustomer* ann = Listed("Ann");
  CCustInfo open(ann, kLoadMaskAll, false, true, false);
  plat::FSSpec spec = Spec("Ann");
  open.OpenFSFile(&spec);
  ASSERT_EQ(ann->GetInfoDoc(), &open);
  fs::remove(folder / "Ann");
  fs::remove(folder / "Bob");
  list->CheckGone(nullptr, false);
  EXPECT_EQ(Names(), (std::multiset<std::string>{"Ann"}));
}

// The office's properties with two users; the local one's rights to the
// group file "Team" are the test's to set.
class ContactCollectionRightsTest : public ContactCollectionTest {
 protected:
  void SetUp() override {
    ContactCollectionTest::SetUp();
    RegisterContactRecords();
    RegisterPrefsClasses();
    app = std::make_unique<CKeelixApp>();
    props = std::make_unique<CPropsDoc>();
    for (unsigned long n : {kAdminUser, kLocalUser}) props->Users()->GetUserList()->Append(new CUser(props->Users(), n));
    props->Users()->SetLocalUser(kLocalUser);
    app->SetPropsDoc(props.get());
    plat::ClearAlertsShown();
  }
  void TearDown() override {
    list.reset();
    app->SetPropsDoc(nullptr);
    props.reset();
    app.reset();
    SetUserPrefsMaker({});
    ContactCollectionTest::TearDown();
  }
  void GrantLocalUser(unsigned char rights) {
    auto* privileges = dynamic_cast<CSharedFilePrivs*>(props->Privileges()->GetFiles());
    ASSERT_NE(privileges, nullptr);
    CFilePrivUsers privs;
    privs.Entries() = {{.rights = kRightSee | kRightChange | kRightDelete, .user = kAdminUser},
                       {.rights = rights, .user = kLocalUser}};
    privileges->WriteFilePrivs(Ref("Team"), kGroupFileType, &privs, false);
  }

  static constexpr unsigned long kAdminUser = 3;
  std::unique_ptr<CKeelixApp> app;
  std::unique_ptr<CPropsDoc> props;
};

TEST_F(ContactCollectionRightsTest, AGroupFileTheUserMayNotSeeIsLeftOutQuietly) {
  Team();
  NewList();
  Build();
  ASSERT_EQ(Names(), (std::multiset<std::string>{"Beta", "Gamma"}));
  ASSERT_TRUE(list->SaveMyFile());
  GrantLocalUser(kRightChange);

  // Read from the index: the entry is dropped with its customers.
  NewList();
  ASSERT_NO_THROW(list->DoOpenFile());
  EXPECT_TRUE(Names().empty());
  EXPECT_TRUE(list->GetGroupDocs().empty());
  // Opened for the list: no failure and no message.
  plat::FSSpec team = Spec("Team");
  EXPECT_NO_THROW(list->CheckToAddCustGroup(&team));
  EXPECT_TRUE(list->GetGroupDocs().empty());
  EXPECT_TRUE(Names().empty());
  EXPECT_TRUE(plat::AlertsShown().empty());
  EXPECT_EQ(groups->GetNumItems(), 1) << "the file stays registered";
}

TEST_F(ContactCollectionTest, AKilledSaveLeavesTheOldIndexOrTheNewOneWhole) {
  for (const char* name : {"Ann", "Bob", "Cy"}) Registered(name);
  NewList();
  Build();
  ASSERT_TRUE(list->SaveMyFile());
  const std::string old = IndexBytes();
  list.reset();
  int killed = 0;
  for (int step = 0; step < 10; ++step) {
    SCOPED_TRACE(step);
    const bool wasKilled = KilledIn([&] {
      NewList();
      list->DoOpenFile();
      Registered("Dee");
      std::unique_ptr<CArray> copy(files->Copy());
      list->CheckGone(copy.get(), false);
      list->CheckExtras(copy.get());
      list->CheckToLoadCustFiles();
      list->killAt = step;
      list->SaveMyFile();
    });
    killed += wasKilled;
    NewList();
    ASSERT_NO_THROW(list->DoOpenFile());
    const auto names = Names();
    EXPECT_TRUE(names == (std::multiset<std::string>{"Ann", "Bob", "Cy"}) ||
                names == (std::multiset<std::string>{"Ann", "Bob", "Cy", "Dee"}));
    if (!wasKilled) {
      EXPECT_EQ(names.count("Dee"), 1u);
    }
    list.reset();
    // Back to the old index and no Dee for the next step.
    WriteIndex(old);
    fs::remove(folder / "Dee");
  }
  EXPECT_GE(killed, 4);
}

}  // namespace c_contact_collection_test
}  // namespace recordstest
