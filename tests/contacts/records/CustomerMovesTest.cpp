// Moving and copying customers between files of their own and contact
// groups on real files, and the file names made from customer data.

#include "contacts/records/CustomerMoves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "contacts/records/CCustHandle.h"
#include "contacts/records/CCustHeader.h"
#include "contacts/records/CCustomerDoc.h"
#include "contacts/records/ContactRecords.h"
#include "documents/links/FileLabels.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CUser.h"
#include "documents/office/PropsIds.h"
#include "documents/privileges/CFilePrivUsers.h"
#include "documents/privileges/SharedFilePrivs.h"
#include "platform/dialogs/Alerts.h"
#include "ui/dialogs/StandardDialogs.h"
#include "documents/shared/CSubMultiFile.h"
#include "platform/files/Files.h"
#include "platform/text/Utf8.h"
#include "prefs/PrefsRegistration.h"
#include "tests/contacts/records/CustomerFilesFixture.h"
#include "tests/store/objects/ObjectTestSupport.h"
#include "util/files/FileRegistries.h"
#include "util/text/NumberText.h"
#include "ui/dialogs/CWaitStatus.h"
#include "store/objects/CObjectList.h"

namespace recordstest {
namespace customer_moves_test {

// Checks moving, copying and labelling of customers by their effects in three places: the files in
// a folder, the records inside a group file and the entries of the contact index. A test makes the
// source files, lists their customers in the index, runs the operation and reads all of these
// back. The index is also set as the global customer document for the length of each test. A
// folder destination carries no file name, so the name comes from the customer's data, while a
// group destination is the group file itself.
constexpr OSType kIndexType = FourCC("CNdx");

// Read from the string resources, so the expected names follow the resource's wording.
std::string Untitled() { return static_cast<const char*>(GetIndCString(128, 5)); }

class FileNameFromDataTest : public RecordsTest {};

TEST_F(FileNameFromDataTest, NamesFromDataAreSafeShortAndNeverEmpty) {
  ASSERT_FALSE(Untitled().empty());
  struct Case {
    const char* what;
    std::string data;
    std::string want;
  };
  // A cut after 255 bytes would keep only the first byte of the last character, so the whole
  // character has to go and 254 bytes remain.
  const std::string long256 = std::string(254, 'a') + "\xC3\xA9";  // 256 bytes, "é" across byte 255
  // Slashes and control characters become hyphens, and a leading dot becomes an underscore. So
  // "../../etc/passwd" turns into "..-..-etc-passwd" and then "_.-..-etc-passwd", its other dots
  // untouched. The explicit length 10 takes in the literal's closing null byte, which gives the
  // second hyphen at the end of "Tab-here--".
  const Case cases[] = {
      {"a plain name", "Acme Ltd", "Acme Ltd"},
      {"slashes", "A/B/C", "A-B-C"},
      {"a path upwards", "../../etc/passwd", "_.-..-etc-passwd"},
      {"a hidden name", ".profile", "_profile"},
      {"control characters", std::string("Tab\there\x01", 10), "Tab-here--"},
      {"cut on a character boundary", long256, std::string(254, 'a')},
      {"nothing", "", Untitled()},
  };
  for (const Case& c : cases) {
    const std::string got = FileNameFromData(c.data);
    EXPECT_EQ(got, c.want) << c.what;
    EXPECT_LE(got.size(), kDataFileNameBytes) << c.what;
    EXPECT_EQ(got.find('/'), std::string::npos) << c.what;
    EXPECT_NE(got.front(), '.') << c.what;
  }
}

class CustomerMovesTest : public CustomerFilesTest {
 protected:
  void SetUp() override {
    CustomerFilesTest::SetUp();
    RegisterContactRecords();
    RegisterPrefsClasses();
    app = std::make_unique<CKeelixApp>();
    gSignature = kCustCreator;
    props = std::make_unique<CPropsDoc>();
    app->SetPropsDoc(props.get());
    index = std::make_unique<CCustomerDoc>(false, 0, kIndexType);
    gCustomerDoc = index.get();
    fs::create_directory(folder / "Other");
  }
  void TearDown() override {
    // The global only borrows the index, so it is cleared before the index is destroyed.
    gCustomerDoc = nullptr;
    index.reset();
    // Destroying the index can leave its customers to disposal chores, which finish when deleted.
    // They therefore go after the index but before the properties and the application.
    for (CIdleListDispose* chore : gDisposeCustListChore) delete chore;
    app->SetPropsDoc(nullptr);
    props.reset();
    app.reset();
    SetUserPrefsMaker({});
    CustomerFilesTest::TearDown();
  }

  // A folder as a destination: its volume and own id, no name.
  plat::FSSpec Folder(const std::string& name) {
    // This names the folder as an entry of its parent. The folder's own id comes from the catalog
    // and takes the place of the parent id, so the result points inside the folder.
    plat::FSSpec spec = Spec(name);
    plat::CatInfo info;
    EXPECT_EQ(plat::GetCatInfo(spec, &info), plat::noErr);
    plat::FSSpec dest{};
    dest.vRefNum = spec.vRefNum;
    dest.parID = info.dirID;
    return dest;
  }
  plat::FSSpec Here() {
    // Only the volume and parent id are used, so no file of this name has to exist.
    plat::FSSpec any = Spec("x");
    plat::FSSpec dest{};
    dest.vRefNum = any.vRefNum;
    dest.parID = any.parID;
    return dest;
  }
  // A group customer saved with no name and no contact.
  void AddNamelessGroupCustomer(const std::string& group, long sub) {
    // No name or address is filled in, which leaves the file naming nothing to work with but its
    // fallback.
    auto* customer = new CCustomer(nullptr, sub, false);
    CCustInfo doc(customer, kLoadMaskAll, false, true, true);
    plat::FSSpec spec = Spec(group);
    ASSERT_TRUE(doc.DoSaveAs(&spec));
  }
  // The customer as the contact index lists it, listed there.
  CCustomer* InIndex(const std::string& file, long sub, const std::string& name) {
    return ListCustomerEntry(index.get(), app.get(), Ref(file), sub, name);
  }
  // The files of a folder, sorted.
  std::vector<std::string> FilesIn(const fs::path& where) {
    std::vector<std::string> names;
    // Subfolders such as "Other" are left out, and the names are sorted because directory
    // iteration promises no order.
    for (const auto& entry : fs::directory_iterator(where))
      if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Where the index lists a customer's files now.
  std::vector<std::string> ListedFiles() {
    std::vector<std::string> out;
    // List items count from 1. Each customer is written as its file name and sub id, so a group
    // customer reads "Group#7" and one with a file of its own "Acme#0".
    for (long i = 1; i <= index->GetCustList()->GetNumItems(); ++i) {
      auto* c = static_cast<CCustomer*>(index->GetCustList()->NthItem(i));
      plat::FSSpec spec{};
      long sub = 0;
      c->GetFileSpec(&spec, &sub);
      out.push_back(std::string(plat::PStringView(spec.name)) + "#" + std::to_string(sub));
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // The name the customer file of that name holds.
  std::string NameInFile(const fs::path& path, long sub = 0) {
    plat::FSSpec spec{};
    plat::PathToFSSpec(path, &spec);
    FileRef ref{};
    FSSpec2FileRef(spec, &ref);
    // A fresh customer and document are used so that the name comes from the file on disk and not
    // from the entry the index already holds.
    CCustomer listed(&ref, sub, true);
    CCustInfo doc(&listed, kLoadMaskAll, false, true, false);
    doc.OpenFSFile(&spec);
    return static_cast<const char*>(doc.GetCustObject()->GetName());
  }

  std::unique_ptr<CKeelixApp> app;
  std::unique_ptr<CPropsDoc> props;
  std::unique_ptr<CCustomerDoc> index;
};

TEST_F(CustomerMovesTest, WhereItIsAlreadyNothingHappens) {
  MakeOwnFile("Acme");
  MakeGroupFile("Group");
  AddGroupCustomer("Group", 7, "Beta");
  CCustomer* acme = InIndex("Acme", 0, "Acme");
  CCustomer* beta = InIndex("Group", 7, "Beta");
  const auto before = FilesIn(folder);
  plat::FSSpec here = Here();
  // The third argument says whether the destination is a group, the fourth whether to move rather
  // than copy. Even when asked to move, it must not make an "Acme 2" beside the original or give
  // the group customer a new id.
  Move1CustTo(acme, &here, false, true);
  plat::FSSpec group = Spec("Group");
  Move1CustTo(beta, &group, true, true);
  EXPECT_EQ(FilesIn(folder), before);
  EXPECT_EQ(RecordIDs("Group", kSubFileRecordType), std::vector<long>{7});
  EXPECT_EQ(ListedFiles(), (std::vector<std::string>{"Acme#0", "Group#7"}));
}

TEST_F(CustomerMovesTest, MovingOutOfAGroupNamesTheFileFromTheCustomersData) {
  struct Case {
    const char* what;
    std::string name;  // "" saves a customer with neither name nor contact
    std::string file;
  };
  const Case cases[] = {
      {"a plain name", "Acme Ltd", "Acme Ltd"},
      {"a name taken in the folder", "Taken", "Taken 2"},
      {"a path in the name", "../x/y", "_.-x-y"},
      {"no name and no contact", "", Untitled() + " 2"},
  };
  // These occupy two names in the destination, so the second and the last case must both come out
  // with " 2" added.
  MakeOwnFile("Other/Taken");
  MakeOwnFile("Other/" + Untitled());
  MakeGroupFile("Group");
  long sub = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new id for each case, starting at 11, keeps the check for the old index entry from
    // matching one of an earlier case.
    ++sub;
    if (c.name.empty()) AddNamelessGroupCustomer("Group", sub);
    else AddGroupCustomer("Group", sub, c.name);
    CCustomer* customer = InIndex("Group", sub, c.name);
    plat::FSSpec dest = Folder("Other");
    Move1CustTo(customer, &dest, false, true);
    ASSERT_TRUE(fs::exists(folder / "Other" / c.file));
    EXPECT_EQ(NameInFile(folder / "Other" / c.file), c.name) << "the records went with it";
    EXPECT_TRUE(RecordIDs("Group", kSubFileRecordType).empty()) << "moving took it out of the group";
    const auto listed = ListedFiles();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), c.file + "#0"), 1) << "the copy is listed";
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "Group#" + std::to_string(sub)), 0) << "in its place";
  }
  // A name such as "../x/y" taken as a path would have left the destination folder and could show
  // up here.
  EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"Group"})) << "nothing written outside the folder";
}

TEST_F(CustomerMovesTest, CopyingIntoAGroupOrAnotherFolderKeepsTheSourceAndTheLabel) {
  MakeOwnFile("Acme");
  MakeOwnFile("Other/Acme");
  MakeGroupFile("Group");
  plat::FSSpec acmeSpec = Spec("Acme");
  // The label is set on the file here and on the listed customer below, so both agree before the
  // copying starts.
  SetFileLabelInfo(&acmeSpec, 0, 3);
  CCustomer* acme = InIndex("Acme", 0, "Acme");
  acme->SetLabel(3);

  plat::FSSpec group = Spec("Group");
  Move1CustTo(acme, &group, true, false);
  // The id the customer gets in the group is not known beforehand, so it is read back and used for
  // the later checks.
  const auto subs = RecordIDs("Group", kSubFileRecordType);
  ASSERT_EQ(subs.size(), 1u);
  EXPECT_EQ(NameInFile(folder / "Group", subs[0]), "Acme");

  plat::FSSpec other = Folder("Other");
  // "Other" already holds an "Acme", so the copy takes the next free name, "Acme 2".
  Move1CustTo(acme, &other, false, false);
  EXPECT_EQ(NameInFile(folder / "Other" / "Acme 2"), "Acme");
  short label = 0;
  unsigned long created = 0, modified = 0;
  plat::FSSpec copySpec = Spec("Other/Acme 2");
  GetFileDateLabelInfo(&copySpec, &label, &created, &modified);
  EXPECT_EQ(label, 3) << "the copy carries the label";
  EXPECT_TRUE(fs::exists(folder / "Acme")) << "copying keeps the source";
  // Copying adds entries and replaces none: the source stays listed beside its two copies.
  EXPECT_EQ(ListedFiles(), (std::vector<std::string>{"Acme 2#0", "Acme#0", "Group#" + std::to_string(subs[0])}));

  // A file of its own is never written over one that is there.
  const auto before = fs::file_size(folder / "Other" / "Acme");
  plat::FSSpec taken = Spec("Other/Acme");
  // This destination names the file itself. Unlike the copy into a folder, no number is added and
  // the call fails with the duplicate name error.
  EXPECT_EQ(FailureOf([&] { CopyToOwnFile(&acmeSpec, 0, &taken, kCustFileType); }), plat::dupFNErr);
  EXPECT_EQ(fs::file_size(folder / "Other" / "Acme"), before);
}

TEST_F(CustomerMovesTest, WhatAnOpenDocumentOfAMovedCustomerHasNotSavedGoesWithIt) {
  struct Case {
    const char* what;
    std::string file;
    long sub;
    bool toGroup;
    std::string copyFile;
  };
  // In the second case the file name also comes from the unsaved data, so the file is called
  // "Renamed Beta" although the group still holds "Beta".
  const Case cases[] = {
      {"an own file into a group", "Acme", 0, true, "Target"},
      {"a group customer out to a file", "Group", 7, false, "Other/Renamed Beta"},
  };
  MakeOwnFile("Acme");
  MakeGroupFile("Group");
  AddGroupCustomer("Group", 7, "Beta");
  MakeGroupFile("Target");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = c.sub ? "Beta" : "Acme";
    CCustomer* listed = InIndex(c.file, c.sub, name);
    // The customer's window: it closes with the source's file.
    auto* doc = new CCustInfo(listed, kLoadMaskFull, false, false, false);
    plat::FSSpec source = Spec(c.file);
    ASSERT_EQ(FailureOf([&] { doc->OpenFSFile(&source); }), 0);
    // The change is made in the open document and flagged, but the test never saves it. The new
    // name can reach the destination only if the move takes it from the document.
    doc->GetCustObject()->SetName(("Renamed " + name).c_str());
    doc->SetChanged(true);
    plat::FSSpec dest = c.toGroup ? Spec("Target") : Folder("Other");
    ASSERT_EQ(FailureOf([&] { Move1CustTo(listed, &dest, c.toGroup, true); }), 0);
    long sub = 0;
    // Only a customer in a group has a record id to look up; one in its own file is read with id
    // 0.
    if (c.toGroup) {
      const auto subs = RecordIDs("Target", kSubFileRecordType);
      ASSERT_EQ(subs.size(), 1u);
      sub = subs[0];
    }
    ASSERT_TRUE(fs::exists(folder / c.copyFile)) << testing::PrintToString(FilesIn(folder / "Other"));
    std::string inFile;
    EXPECT_EQ(FailureOf([&] { inFile = NameInFile(folder / c.copyFile, sub); }), 0);
    EXPECT_EQ(inFile, "Renamed " + name) << "the unsaved name went along";
  }
  EXPECT_FALSE(fs::exists(folder / "Acme")) << "moved, not copied";
  EXPECT_TRUE(RecordIDs("Group", kSubFileRecordType).empty());
}

TEST_F(CustomerMovesTest, ARefusedDeletionLeavesTheSourceAndListsTheCopy) {
  MakeGroupFile("Group");
  AddGroupCustomer("Group", 7, "Beta");
  // The local user may change the group file but not delete from it.
  props->Users()->GetUserList()->Append(new CUser(props->Users(), kLocalUser));
  props->Users()->SetLocalUser(kLocalUser);
  auto* files = dynamic_cast<CSharedFilePrivs*>(props->Privileges()->GetFiles());
  ASSERT_NE(files, nullptr);
  CFilePrivUsers privs;
  // The rights to see and change let the customer be read and copied, but deletion is not among
  // them, so the move can fail only once it comes to remove the source.
  privs.Entries() = {{.rights = kRightSee | kRightChange, .user = kLocalUser}};
  files->WriteFilePrivs(Ref("Group"), kGroupFileType, &privs, false);
  plat::RemoveResource(FourCC("DLOG"), kAlertDLOG);

  CCustomer* beta = InIndex("Group", 7, "Beta");
  plat::FSSpec here = Here();
  // The copy is made and listed before the source is deleted. A refusal at that last step
  // therefore leaves both in place, "Beta#0" and "Group#7".
  EXPECT_EQ(FailureOf([&] { Move1CustTo(beta, &here, false, true); }), kFailCancelled) << "the silent cancel";
  EXPECT_EQ(RecordIDs("Group", kSubFileRecordType), std::vector<long>{7}) << "the source stays";
  EXPECT_EQ(ListedFiles(), (std::vector<std::string>{"Beta#0", "Group#7"})) << "and the copy is listed";
}

TEST_F(CustomerMovesTest, AListStopsAtTheFirstFailureAndKeepsWhatWasDone) {
  MakeOwnFile("Acme");
  MakeOwnFile("Bolt");
  MakeGroupFile("Group");
  CCustomer* acme = InIndex("Acme", 0, "Acme");
  CCustomer* lost = InIndex("Lost", 0, "Lost");  // its file is gone
  CCustomer* bolt = InIndex("Bolt", 0, "Bolt");
  CObjectList list(false, false, false, false);
  // The order matters: one customer that succeeds, one that fails and one that must never be
  // reached.
  for (CCustomer* c : {acme, lost, bolt}) list.Append(c);
  plat::FSSpec group = Spec("Group");
  // The file error has to come through to the caller unchanged, not be swallowed by the handling
  // of the list.
  EXPECT_EQ(FailureOf([&] { MoveCustListToAnswered(&list, &group, true, true); }), plat::fnfErr);
  EXPECT_EQ(gWaiter, nullptr) << "the progress window went with the failure";
  ASSERT_EQ(RecordIDs("Group", kSubFileRecordType).size(), 1u) << "the first went in";
  EXPECT_FALSE(fs::exists(folder / "Acme")) << "moved, not copied";
  EXPECT_TRUE(fs::exists(folder / "Bolt")) << "nothing after the failure";
  // The failed customer is gone from the list as well as the finished one, so of the three only
  // the one not yet tried remains.
  ASSERT_EQ(list.GetNumItems(), 1);
  EXPECT_EQ(list.NthItem(1), bolt);
}

TEST_F(CustomerMovesTest, LabelsGoOnOwnFilesAndGroupEntriesAndLabelZeroRemovesThem) {
  MakeOwnFile("Acme");
  MakeGroupFile("Group");
  AddGroupCustomer("Group", 7, "Beta");
  CCustomer* acme = InIndex("Acme", 0, "Acme");
  CCustomer* beta = InIndex("Group", 7, "Beta");
  auto fileLabel = [&] {
    // Starts at a value that is no expected label, so a call that filled nothing in would not pass
    // for label 0.
    short label = -1;
    unsigned long created = 0, modified = 0;
    plat::FSSpec spec = Spec("Acme");
    GetFileDateLabelInfo(&spec, &label, &created, &modified);
    return label;
  };
  // Label 5 comes first so that 0 has something to remove.
  for (short label : {short(5), short(0)}) {
    SCOPED_TRACE(label);
    LabelCustomers({acme, beta}, label);
    EXPECT_EQ(acme->GetLabel(), label);
    EXPECT_EQ(beta->GetLabel(), label);
    EXPECT_EQ(fileLabel(), label);
    // Read anew from the group file, which shows that the label was stored there and not only set
    // on the listed customer.
    auto summary = ReadSummary("Group", 7);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->GetLabel(), label) << "the group entry's summary";
  }
  CCustomer* lost = InIndex("Lost", 0, "Lost");
  // Customers are labelled in the order given. The first gets 2, the missing file stops the run,
  // and the last keeps the 0 from the loop above.
  EXPECT_NE(FailureOf([&] { LabelCustomers({acme, lost, beta}, 2); }), 0);
  EXPECT_EQ(acme->GetLabel(), 2);
  EXPECT_EQ(beta->GetLabel(), 0) << "nothing after the failure";
}

}  // namespace customer_moves_test
}  // namespace recordstest
