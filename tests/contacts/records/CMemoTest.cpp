// A memo's subject, its to-do type, what a new memo and a copy hold, and
// the fields it gives scripts.

#include "contacts/records/CMemo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/scripting/CAppleEvent.h"
#include "platform/text/Utf8.h"
#include "store/objects/StoredAE.h"
#include "tests/contacts/records/ContactRecordsFixture.h"

namespace recordstest {
namespace c_memo_test {

class MemoTest : public RecordsTest {};

TEST_F(MemoTest, TheSubjectComesFromObjectivesNotesOrTheDefault) {
  // The length is checked so that the cut to 30 really drops something. What remains is "Called
  // about the spring order " with its last space kept.
  const std::string fortyFive = "Called about the spring order and the prices.";
  ASSERT_EQ(fortyFive.size(), 45u);
  // 29 letters, then a two-byte letter that is the 30th character.
  const std::string accented = std::string(29, 'a') + "\xC3\xA9" + "tail";
  struct Case {
    const char* what;
    bool callSheet;
    std::string objectives, notes;
    unsigned char firstLineOnly, flatten;
    std::string subject;
  };
  // The limit counts characters, not bytes: the accented subject keeps 31 bytes, as its 30th
  // character takes two. Flattening puts the two-byte sign C2 AC in place of each return, and only
  // matters when later lines are kept.
  const Case cases[] = {
      {"a call sheet's objectives", true, "Agree the price\rthen ship", "Results", 1, 1, "Agree the price"},
      {"a call sheet without objectives uses its notes", true, "", "Results", 1, 1, "Results"},
      {"a plain memo ignores objectives", false, "Objectives", "Notes", 0, 0, "Notes"},
      {"a memo without text", false, "", "", 1, 1, "No subject"},
      {"a long first line is cut to 30 characters", false, "", fortyFive + "\rsecond", 1, 1,
       fortyFive.substr(0, 30)},
      {"the cut keeps a character whole", false, "", accented, 1, 0, std::string(29, 'a') + "\xC3\xA9"},
      {"flattened returns", false, "", "one\rtwo\rthree", 0, 1, "one\xC2\xACtwo\xC2\xACthree"},
      {"kept returns", false, "", "one\rtwo", 0, 0, "one\rtwo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMemo memo;
    // The call sheet flag decides whether objectives are considered at all, so both texts are set
    // in each case and the flag picks between them.
    memo.SetCallSheet(c.callSheet);
    memo.SetObjectives(c.objectives.c_str());
    memo.SetNotes(c.notes.c_str());
    EXPECT_EQ(std::string(memo.GetSubject(c.firstLineOnly, c.flatten)), c.subject);
  }
}

// The high byte must survive a change of to-do type: 0x0308 with type 16 becomes 0x0310. From
// 0x1FF only the low byte FF is used, giving 0x03FF.
TEST_F(MemoTest, TheToDoTypeIsTheLowByteOfTheTypeWord) {
  CMemo memo;
  memo.SetType(0x0308);
  EXPECT_EQ(memo.GetTodoType(), 0x08);
  memo.SetTodoType(16);
  EXPECT_EQ(memo.GetType(), 0x0310);
  memo.SetTodoType(0x1FF);
  EXPECT_EQ(memo.GetType(), 0x03FF);
}

TEST_F(MemoTest, ANewMemoIsDatedNowForTheLocalUserAndACopyTakesEverything) {
  CMemo memo;
  EXPECT_EQ(memo.GetDate(), FixedNow());
  EXPECT_EQ(memo.GetCreated(), FixedNow());
  EXPECT_EQ(memo.GetSalesmanNum(), kLocalUser);
  EXPECT_EQ(memo.GetType(), 1);
  EXPECT_EQ(memo.GetDone(), 0);

  // The values differ from those of a new memo where these were checked above, such as done 1
  // against 0 and type 0x0104 against 1. A field that the copy left at its default would then
  // show.
  memo.SetNotes("n");
  memo.SetObjectives("o");
  memo.SetDate(5);
  memo.SetCreated(4);
  memo.SetDone(1);
  memo.SetCallSheet(1);
  memo.SetAddressID(3);
  memo.SetType(0x0104);
  memo.SetDuration(90);
  memo.SetSalesmanNum(2);
  memo.GetLogChange()->first = 6;
  std::unique_ptr<CMemo> copy(memo.Copy());
  // Comparing the stored forms covers the stored fields at once, and hex keeps a mismatch
  // readable.
  EXPECT_EQ(ToHex(Stored(*copy)), ToHex(Stored(memo)));
  // The log change is compared directly, so this check does not depend on its being part of the
  // stored form.
  EXPECT_EQ(copy->GetLogChange()->first, 6u);
}

// The two names differ: GetElementName stops at the first return, while the event's keyObjectName
// parameter carries the whole notes and can be loaded into another memo.
TEST_F(MemoTest, ScriptsSeeTheSubjectAndTheNotesAsItsName) {
  CMemo memo;
  memo.SetNotes("Rang Ann\rabout prices");
  Str255 name = {};
  memo.GetElementName(name);
  EXPECT_EQ(std::string(plat::PStringView(name)), "Rang Ann");

  AppleEvent e{};
  ASSERT_EQ(plat::AECreateAppleEvent(FourCC("test"), FourCC("load"), nullptr, plat::kAutoGenerateReturnID,
                                     plat::kAnyTransactionID, &e),
            plat::noErr);
  memo.StoreAE(&e);
  CString stored;
  AppleEvent reply{};
  {
    // The wrapper lives in an inner block, so it is gone before the event it was built on is
    // disposed of.
    CAppleEvent wrapped(&e, &reply, 0);
    EXPECT_TRUE(LoadAECString(stored, keyObjectName, &wrapped, true));
    CMemo other;
    other.LoadAE(&wrapped);
    EXPECT_STREQ(other.GetNotes(), "Rang Ann\rabout prices");
  }
  EXPECT_STREQ(stored, "Rang Ann\rabout prices");
  plat::AEDisposeDesc(&e);

  // Without notes there is no name to give, and loading keeps the notes.
  CMemo empty;
  AppleEvent bare{};
  ASSERT_EQ(plat::AECreateAppleEvent(FourCC("test"), FourCC("load"), nullptr, plat::kAutoGenerateReturnID,
                                     plat::kAnyTransactionID, &bare),
            plat::noErr);
  empty.StoreAE(&bare);
  plat::Size size = 0;
  // An error from the size query shows that the parameter is absent, which is different from being
  // present with an empty text.
  EXPECT_NE(plat::AESizeOfParam(&bare, keyObjectName, nullptr, &size), plat::noErr);
  CMemo keeps;
  keeps.SetNotes("kept");
  {
    CAppleEvent wrapped(&bare, &reply, 0);
    // A missing name must leave the memo as it is. Treating it as empty text would wipe the notes
    // of a memo that a script never meant to change.
    keeps.LoadAE(&wrapped);
  }
  EXPECT_STREQ(keeps.GetNotes(), "kept");
  plat::AEDisposeDesc(&bare);
}

// 0x0A has the bits 8 and 2 set. The call for bit 4 must add neither a name nor a comma, and the
// comma appears only once there is text before it.
TEST_F(MemoTest, KindNamesJoinWithCommas) {
  CString text;
  AppendTypeStr(0x0A, 2, text, 2);
  AppendTypeStr(0x0A, 4, text, 3);
  AppendTypeStr(0x0A, 8, text, 4);
  EXPECT_STREQ(text, "Call, Meeting");
}

}  // namespace c_memo_test
}  // namespace recordstest
