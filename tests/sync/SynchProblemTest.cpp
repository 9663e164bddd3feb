// A conflict: its text, the command chosen when no one is asked, and what
// each of the two choices does to the two sides.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/shared/CSynchRecord.h"
#include "sync/CSynchProblem.h"
#include "tests/contacts/records/ContactRecordsFixture.h"
#include "tests/framework/core/FailureCode.h"
#include "tests/sync/MemoryDoc.h"

namespace synch_problem_test {

using namespace synchtest;

CSynchRecord Entry(const char* type, long id, unsigned stamp, const char* stringID = nullptr) {
  CSynchRecord e(plat::FourCCFrom(type), id);
  e.stamp = stamp;
  if (stringID) e.SetStringID(stringID);
  return e;
}

class SynchProblemTest : public recordstest::RecordsTest {
 protected:
  MemoryDoc local, partner;
};

TEST_F(SynchProblemTest, TheDefaultKeepsLoneRecordsAndTheNewerVersionTheLocalOneOnATie) {
  CSynchRecord lone = Entry("aDOb", 1, 100);
  EXPECT_EQ(CSynchProblem(kProblemOnlyOnPartner, kSynchConflictLabel, &lone, &partner, &local).DefaultCommand(),
            cmdSynchSecondChoice);
  EXPECT_EQ(CSynchProblem(kProblemOnlyLocal, kSynchConflictLabel, &lone, &local, &partner).DefaultCommand(),
            cmdSynchSecondChoice);
  struct Case {
    unsigned localStamp, partnerStamp;
    long command;
  };
  // Stamps compare unsigned: one past 2^31 is newer, not older.
  for (const Case& c : {Case{200, 100, cmdSynchSecondChoice}, Case{100, 100, cmdSynchSecondChoice},
                        Case{100, 200, cmdSynchFirstChoice}, Case{100, 0x80000001u, cmdSynchFirstChoice}}) {
    CSynchRecord mine = Entry("aDOb", 1, c.localStamp), theirs = Entry("aDOb", 1, c.partnerStamp);
    EXPECT_EQ(CSynchProblem(kProblemBothChanged, kSynchConflictLabel, &mine, &theirs, &local, &partner)
                  .DefaultCommand(),
              c.command)
        << c.localStamp << " against " << c.partnerStamp;
  }
}

TEST_F(SynchProblemTest, EachChoiceActsOnTheSidesItsKindNames) {
  local.records[{FourCC("aDOb"), 1}] = Header(80, 1, {"A-1", "Ann"});
  partner.records[{FourCC("aDOb"), 7}] = Header(80, 3, {"A-1", "Ann Lee"});
  partner.records[{FourCC("pLOb"), 2}] = Header(80, 2, {"Widget"});
  CSynchRecord mine = Entry("aDOb", 1, 100, "A-1"), theirs = Entry("aDOb", 7, 200, "A-1");
  CSynchRecord onlyThere = Entry("pLOb", 2, 50);

  // Kind 1: the record is the partner's; 2320 deletes it there, 2321 brings it here.
  CSynchProblem deleted(kProblemOnlyOnPartner, kSynchConflictLabel, &onlyThere, &partner, &local);
  // A product has no display name of its own.
  EXPECT_EQ(std::string(deleted.Text()), "Product");
  deleted.DoAction(cmdSynchSecondChoice);
  EXPECT_EQ(local.calls, std::vector<std::string>{"add 2"});
  deleted.DoAction(cmdSynchFirstChoice);
  EXPECT_EQ(partner.calls, std::vector<std::string>{"remove 2"});

  // Kind 3: 2320 takes the partner's version, 2321 the local one, each
  // keeping the receiving side's id.
  CSynchProblem both(kProblemBothChanged, kSynchConflictLabel, &mine, &theirs, &local, &partner);
  EXPECT_EQ(std::string(both.Text()), "Address \"A-1\"");
  both.DoAction(cmdSynchFirstChoice);
  EXPECT_EQ(local.calls.back(), "update 1");
  EXPECT_EQ(local.records.at({FourCC("aDOb"), 1}), Header(80, 3, {"A-1", "Ann Lee"}));
  local.records[{FourCC("aDOb"), 1}] = Header(80, 1, {"A-1", "Ann"});
  both.DoAction(cmdSynchSecondChoice);
  EXPECT_EQ(partner.calls.back(), "update 7");
  EXPECT_EQ(partner.records.at({FourCC("aDOb"), 7}), Header(80, 1, {"A-1", "Ann"}));

  // A record gone meanwhile fails as missing, and nothing is written.
  CSynchRecord neverThere = Entry("pLOb", 3, 50);
  CSynchProblem gone(kProblemOnlyLocal, kSynchConflictLabel, &neverThere, &local, &partner);
  const std::size_t before = partner.calls.size();
  EXPECT_EQ(CodeOf([&] { gone.DoAction(cmdSynchSecondChoice); }), 37);
  EXPECT_EQ(partner.calls.size(), before);
}

}  // namespace synch_problem_test
