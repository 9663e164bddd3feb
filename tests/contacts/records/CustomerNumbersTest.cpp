// Automatic customer numbers: the office's last number taken under the
// properties file's lock, numbers that listed customers already hold as
// their code skipped, and no number handed out twice by two programs.

#include "contacts/records/CustomerNumbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "documents/office/CPropsDocDefs.h"
#include "prefs/CUserPrefs.h"
#include "tests/contacts/records/CustomerListFixture.h"
#include "tests/documents/PeerLines.h"
#include "tests/documents/PropsFileFixture.h"

namespace recordstest {
namespace customer_numbers_test {

namespace fs = std::filesystem;

// Drives GetNextCustNum against a real properties file in a temporary folder made for the running
// test. A number passes through three places that must agree: the record in the file, the defaults
// the open document holds, and the user's own lastCustNum. The tests set the first through
// SetOfficeLast, take numbers, then read the file back through a second document so that nothing
// held in memory can hide a missing write. The last test does the same from two processes to show
// that reading and writing the number cannot interleave.
constexpr OSType kListType = FourCC("CNdx");

// Makes a std::string of the CString, so that EXPECT_EQ compares characters and not pointers.
std::string S(const CString& s) { return static_cast<const char*>(s); }

class CustomerNumbersTest : public CustomerListTest {
 protected:
  // mkdtemp overwrites the X characters in place, so the pattern has to be a writable string, and
  // the folder name is read from it only after the call succeeds.
  void SetUp() override {
    CustomerListTest::SetUp();
    std::string pattern = (fs::temp_directory_path() / "vq-custnum-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  // The lock wait is static and would carry over into later tests, so it goes back to its default
  // here whether or not the test changed it. The error_code form of remove_all keeps a failed
  // clean-up from throwing.
  void TearDown() override {
    CMultiUserDoc::SetLockWaitTicks(recfile::kDefaultLockWaitTicks);
    std::error_code ec;
    fs::remove_all(folder, ec);
    CustomerListTest::TearDown();
  }
  plat::FSSpec Spec() {
    plat::FSSpec spec{};
    plat::PathToFSSpec(folder / "props", &spec);
    return spec;
  }
  std::unique_ptr<propstest::PropsFile> NewFile() {
    auto doc = std::make_unique<propstest::PropsFile>();
    plat::FSSpec spec = Spec();
    EXPECT_TRUE(doc->DoSaveAs(&spec));
    doc->SetAlerts(false);
    return doc;
  }
  // Gives a second document on the file NewFile made, with its own memory, the way another program
  // would see it. NewFile has to come first.
  std::unique_ptr<propstest::PropsFile> OpenFile() {
    auto doc = std::make_unique<propstest::PropsFile>();
    plat::FSSpec spec = Spec();
    doc->OpenFSFile(&spec);
    doc->SetAlerts(false);
    return doc;
  }
  static CUserPrefs* Prefs(CPropsDoc& doc) { return static_cast<CUserPrefs*>(doc.GetUserPrefs()); }
  // The office's last number as the file holds it now.
  static long OfficeLast(CPropsDoc& doc) {
    // Reads into a new record object, leaving the defaults that the document holds untouched by
    // the check.
    CPropsDocDefs onFile(&doc);
    doc.Read1Object(&onFile);
    return onFile.word;
  }
  static void SetOfficeLast(CPropsDoc& doc, long last) {
    CPropsDocDefs onFile(&doc);
    doc.UpdateRecord(&onFile, [&] {
      onFile.word = last;
      return true;
    });
  }
  // A contact list whose customers hold these codes.
  std::unique_ptr<CCustomerDoc> ListWithCodes(const std::vector<std::string>& codes) {
    auto list = std::make_unique<CCustomerDoc>(false, 0, kListType);
    for (const std::string& code : codes) {
      // The full customer lives for one turn of the loop; what the list receives is the separate
      // entry made from it.
      auto full = Full("Firm " + code, {{"Ann", "Lee", ""}}, code);
      CCustomer* c = Listed(full.get(), "Firm " + code);
      Release(c);
      list->GetCustList()->Append(c);
    }
    return list;
  }

  fs::path folder;
};

// The search starts one above the larger last number and steps over held codes. With 99 and 120 it
// tries 121 and 122, both held, and settles on 123; with 200 and 120 it gives 201. A last number
// of -1 means numbering is off, and when both are -1 the answer is empty text. Codes are compared
// as text, so "08" does not block 8.
TEST_F(CustomerNumbersTest, TheNextNumberFollowsTheLargerLastNumberAndSkipsHeldCodes) {
  struct Case {
    const char* what;
    long user, office;
    std::vector<std::string> codes;
    const char* want;
    long stored;  // office-wide afterwards
  };
  const Case cases[] = {
      {"office ahead, two codes taken", 99, 120, {"121", "122", "ABC"}, "123", 123},
      {"the user ahead of the office", 200, 120, {}, "201", 201},
      {"numbering off for both", -1, -1, {"0"}, "", -1},
      {"off for the user only", -1, 5, {}, "6", 6},
      {"a code with leading zeros is another text", 7, 0, {"08", "9"}, "8", 8},
  };
  for (const Case& c : cases) {
    auto doc = NewFile();
    SetOfficeLast(*doc, c.office);
    // The user's last number is set in memory only, while the office's goes into the file.
    Prefs(*doc)->Fields().lastCustNum = c.user;
    auto list = ListWithCodes(c.codes);
    EXPECT_EQ(S(GetNextCustNum(doc.get(), Prefs(*doc), list.get())), c.want) << c.what;
    EXPECT_EQ(OfficeLast(*OpenFile()), c.stored) << c.what;
    // An empty expected text means that no number was taken, so the user's own number must be
    // unchanged. Otherwise it follows the office's, even from -1: in the fourth case it becomes 6.
    EXPECT_EQ(Prefs(*doc)->Fields().lastCustNum, *c.want ? c.stored : c.user) << c.what;
    // The list and the document go before the file, because the next case saves a new file under
    // the same name.
    list.reset();
    doc.reset();
    fs::remove(folder / "props");
  }
}

TEST_F(CustomerNumbersTest, TheOfficesNumberIsReadFreshAndUnsavedDefaultsStayUnsaved) {
  auto a = NewFile();
  SetOfficeLast(*a, 10);
  auto b = OpenFile();
  // A changes a switch it has not saved yet; B takes numbers meanwhile.
  a->SetPropAttr(kPropAttrLog, 1);
  EXPECT_EQ(S(GetNextCustNum(b.get(), Prefs(*b), nullptr)), "11");
  EXPECT_EQ(S(GetNextCustNum(b.get(), Prefs(*b), nullptr)), "12");
  // A still has the 10 from before B's two numbers. Counting from its own copy would give 11 a
  // second time; reading the file gives 13.
  EXPECT_EQ(S(GetNextCustNum(a.get(), Prefs(*a), nullptr)), "13") << "A never looked at the file in between";
  EXPECT_EQ(a->GetDefaults()->word, 13);
  EXPECT_FALSE(OpenFile()->GetPropAttr(kPropAttrLog)) << "taking a number wrote only the number";
  // Saving writes A's defaults. Had they kept the old number, this save would set the office back
  // and numbers would repeat.
  ASSERT_TRUE(a->SavePropPrefs());
  auto c = OpenFile();
  EXPECT_TRUE(c->GetPropAttr(kPropAttrLog));
  EXPECT_EQ(OfficeLast(*c), 13) << "saving the switch kept the number";
}

TEST_F(CustomerNumbersTest, TwoProgramsTakingNumbersAtOnceHandOutEachOnce) {
  CMultiUserDoc::SetLockWaitTicks(20'000'000);  // wait for the other's write rather than call the file busy
  auto a = NewFile();
  SetOfficeLast(*a, 0);
  std::unique_ptr<propstest::PropsFile> bDoc;  // in B's process
  // B answers one line for each line sent: "ok" to open, and to take the numbers on a single line
  // with spaces between them. The document it opens exists only on its side, so bDoc stays null in
  // A's process.
  peerlines::Peer b([&](const std::string& line) -> std::string {
    std::istringstream words(line);
    std::string verb;
    long n = 0;
    words >> verb >> n;
    if (verb == "open") {
      bDoc = OpenFile();
      return "ok";
    }
    if (verb == "take") {
      std::string taken;
      for (long i = 0; i < n; ++i) taken += S(GetNextCustNum(bDoc.get(), Prefs(*bDoc), nullptr)) + " ";
      return taken;
    }
    return "what";
  });
  // Waiting for the answer makes sure B has its document open before the race starts.
  b.Send("open");
  ASSERT_EQ(b.Answer(), "ok");

  constexpr long kEach = 100;
  b.Send("take " + std::to_string(kEach));  // B starts at once, while A takes its own
  std::vector<std::string> all;
  for (long i = 0; i < kEach; ++i) all.push_back(S(GetNextCustNum(a.get(), Prefs(*a), nullptr)));
  // B's answer is collected only after A's loop, so the two loops can overlap.
  std::istringstream fromB(b.Answer());
  for (std::string number; fromB >> number;) all.push_back(number);
  ASSERT_EQ(all.size(), std::size_t(2 * kEach));
  std::set<long> numbers;
  for (const std::string& n : all) numbers.insert(std::stol(n));
  // The set drops duplicates, so 200 entries with a smallest of 1 and a largest of 200 prove that
  // the numbers are exactly 1 to 200, with none repeated and none skipped.
  EXPECT_EQ(numbers.size(), std::size_t(2 * kEach)) << "no number handed out twice";
  EXPECT_EQ(*numbers.begin(), 1);
  EXPECT_EQ(*numbers.rbegin(), 2 * kEach);
  EXPECT_EQ(OfficeLast(*a), 2 * kEach);
}

}  // namespace customer_numbers_test
}  // namespace recordstest
