/*
 * Checks that mail accounts and mail rules come back whole from stored bytes, and that the list
 * factories build the right classes. An object is filled in, written through Stored, then read
 * into a fresh object by a second CDBStream opened on the first one's handle and stored length.
 * Older and truncated data take the same LoadDB path, so a change to a stored layout has to keep
 * both working.
 */
#include <gtest/gtest.h>

#include <memory>

#include "framework/core/CException.h"
#include "prefs/CEMailAccount.h"
#include "prefs/CEMailRule.h"
#include "prefs/PrefsRegistration.h"
#include "store/objects/ListFactories.h"
#include "store/stream/CDBStream.h"
#include "tests/prefs/PrefsFixture.h"

namespace prefstest {
namespace c_e_mail_records_test {

using MailRecordsTest = PrefsTest;

// Hands back the writing stream itself, because a reader needs both its handle and its stored
// length.
std::unique_ptr<CDBStream> Stored(CDBObject& object, long version = kStreamVersion) {
  auto out = std::make_unique<CDBStream>(version);
  object.StoreDB(out.get());
  return out;
}

TEST_F(MailRecordsTest, ANewAccountHasItsDefaultsAndReadsBackWhole) {
  CEMailAccount account;
  EXPECT_EQ(account.attributes, 12);
  EXPECT_EQ(account.daysOnServer, 1);
  EXPECT_EQ(account.id, 0);
  EXPECT_STREQ(account.receivePlugin, "Vendiquill POP");
  EXPECT_STREQ(account.sendPlugin, "Vendiquill SMTP");
  Str255 menu;
  account.GetMenuItemText(menu);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(menu + 1), menu[0]), " ");
  // 12 is made of the bits 8 and 4, so 128 is already clear; a SetAttr that toggled would give
  // 140.
  account.SetAttr(128, false);
  EXPECT_EQ(account.attributes, 12) << "clearing a clear bit changes nothing";

  account.address = "ann@example.com";
  account.name = "Ann";
  account.receiveServer = "pop.example.com";
  account.sendPassword = "s3cret";
  account.id = 77;
  account.SetAttr(kAccountSendAuthenticates, true);
  auto out = Stored(account);
  CDBStream in(*out->GetDBHandle(), out->GetStoredLength());
  CEMailAccount read;
  read.LoadDB(&in);
  EXPECT_EQ(read.id, 77);
  EXPECT_STREQ(read.address, "ann@example.com");
  EXPECT_STREQ(read.receiveServer, "pop.example.com");
  EXPECT_STREQ(read.sendPassword, "s3cret");
  EXPECT_TRUE(read.GetAttr(kAccountSendAuthenticates));
  std::unique_ptr<CDBObject> copy(read.Copy());
  EXPECT_STREQ(static_cast<CEMailAccount&>(*copy).sendPassword, "s3cret");
  read.ClearServerInfo();
  EXPECT_FALSE(read.GetAttr(kAccountSendAuthenticates));
  EXPECT_TRUE(read.receiveServer.IsEmpty() && read.sendPassword.IsEmpty());

  // Before version 78 only the first fields were stored.
  CDBStream old(77);
  // The old form is written field by field: the tag, then three strings, the last of which must
  // arrive as the signature. The reader is given no version, so the 77 has to travel in the bytes.
  old.StoreUnsignedShort(kTagEMailAccount);
  for (const char* s : {"bob@example.com", "Bob", "-- Bob"}) old.StoreCString(s);
  CDBStream oldIn(*old.GetDBHandle(), old.GetStoredLength());
  CEMailAccount older;
  older.LoadDB(&oldIn);
  EXPECT_TRUE(older.GetAttr(kAccountNoMailCheck));
  EXPECT_EQ(older.id, 0) << "the user's record gives it an id among its accounts";
  EXPECT_STREQ(older.signature, "-- Bob");
}

TEST_F(MailRecordsTest, RulesKeepTheirFiltersAndActionsAndTheIndexTables) {
  // Indexes count from 1, and 0 is the answer for a miss in either direction: an unknown code
  // gives index 0, and index 13, one past "CVar", gives code 0.
  EXPECT_EQ(CEMailRuleFilter::FilterCodeToIndex(FourCC("CVar")), 12);
  EXPECT_EQ(CEMailRuleFilter::FilterIndexToCode(2), FourCC("From"));
  EXPECT_EQ(CEMailRuleFilter::FilterCodeToIndex(FourCC("Nope")), 0);
  EXPECT_EQ(CEMailRuleFilter::FilterIndexToCode(13), 0u);
  EXPECT_EQ(CEMailRuleAction::ActionCodeToIndex(FourCC("Labl")), 8);
  EXPECT_EQ(CEMailRuleAction::ActionIndexToCode(0), 0u);

  CEMailRule rule;
  EXPECT_TRUE(rule.GetAttr(kRuleOnReceived) && rule.GetAttr(kRuleOnSent) && !rule.GetAttr(kRuleByHand));
  rule.SetName("Invoices");
  auto* filter = new CEMailRuleFilter;
  filter->SetFilterIndex(4);
  filter->value = "invoice";
  rule.AddFilter(filter);
  auto* action = new CEMailRuleAction;
  action->SetActionIndex(8);
  action->valueNumber = 3;
  action->valueText = "red";
  rule.AddAction(action);
  // Storing the copy instead of the rule puts the copy constructor under the same checks as the
  // stored form.
  CEMailRule copy(rule);
  auto out = Stored(copy);
  // The action's number comes before its text.
  const std::string bytes(*out->GetDBHandle(), std::size_t(out->GetStoredLength()));
  // The explicit length of 11 covers four code bytes, four number bytes and "red". Without it the
  // string would end at the first zero byte and match a bare "Labl".
  EXPECT_NE(bytes.find(std::string("Labl\0\0\0\x03red", 11)), std::string::npos);
  CDBStream in(*out->GetDBHandle(), out->GetStoredLength());
  CEMailRule read;
  read.LoadDB(&in);
  EXPECT_STREQ(read.GetName(), "Invoices");
  ASSERT_EQ(read.GetFilters()->GetNumItems(), 1);
  EXPECT_EQ(static_cast<CEMailRuleFilter*>(read.GetFilters()->NthItem(1))->code, FourCC("Subj"));
  ASSERT_EQ(read.GetActions()->GetNumItems(), 1);
  EXPECT_EQ(static_cast<CEMailRuleAction*>(read.GetActions()->NthItem(1))->valueNumber, 3);

  // Cut anywhere, the rule fails with 7 and keeps what it had.
  for (long cut = 4; cut < out->GetStoredLength(); ++cut) {
    CDBStream part(*out->GetDBHandle(), cut);
    try {
      read.LoadDB(&part);
      ADD_FAILURE() << "read from " << cut;
    } catch (const CException& e) {
      EXPECT_EQ(e.Code(), kFailEndOfData) << cut;
    }
    EXPECT_STREQ(read.GetName(), "Invoices");
  }
}

TEST_F(MailRecordsTest, TheRegisteredFactoriesMakeTheirClassesOnly) {
  RegisterPrefsClasses();
  struct Row {
    const char* factory;
    unsigned short tag;
  };
  const Row rows[] = {{"CUserPrefs_emailAccountList", 16962},
                      {"CUserPrefs_emailRuleList", 16980},
                      {"CEMailRule_filters", 16981},
                      {"CEMailRule_actions", 16982}};
  for (const Row& row : rows) {
    CObjectList::MasterProc factory = FindListFactory(row.factory);
    ASSERT_NE(factory, nullptr) << row.factory;
    // Each factory is tried with all four tags: the one for filters must make an object for 16981
    // and return null for 16980, 16962 and 16982.
    for (const Row& other : rows) {
      std::unique_ptr<CDBObject> made(factory(other.tag, 0));
      EXPECT_EQ(made != nullptr, other.tag == row.tag) << row.factory << " " << other.tag;
      if (made) {
        EXPECT_EQ(made->GetBlockStart(), row.tag);
      }
    }
    EXPECT_EQ(factory(16966, 0), nullptr);
  }
}

}  // namespace c_e_mail_records_test
}  // namespace prefstest
