// The customers of list documents: held without being owned, let go when
// they go away by themselves, deleted after the document closes unless
// something else still uses them.

#include "contacts/records/CCustomerList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/contacts/records/CustomerListFixture.h"

namespace recordstest {
namespace c_customer_list_test {

constexpr OSType kIndexType = FourCC("CNdx");

class CustListTest : public CustomerListTest {
 protected:
  // A list-entry customer that counts its deletion; owned by whoever takes it.
  CCustomer* Counted(const std::string& file) {
    // The file name also serves as the customer's code and as the second part of its contact.
    // Counted("same") can thus be found by the code "same" and by the contact "A same", which the
    // lookup tests rely on.
    const FileRef ref = RefNamed(file);
    // The customer keeps a pointer to the fixture's counter, so it must be deleted before the
    // fixture goes. Listed then fills this object instead of making one of its own.
    auto* c = new CountedCustomer(&ref, 0, &gone);
    auto full = Full(file, {{"A", file, "1"}}, file);
    return Listed(full.get(), file, 0, c);
  }
  int gone = 0;
};

TEST_F(CustListTest, ACustomerThatGoesAwayLeavesTheListButOneLetGoKeepsItsSlot) {
  auto list = std::make_unique<CCustomerList>();
  CCustomer* a = Counted("a");
  CCustomer* b = Counted("b");
  list->Append(a);
  list->Append(b);
  // The customer is deleted while still listed. The list has to drop it by itself, which moves b
  // from item 2 to item 1.
  delete a;
  ASSERT_EQ(list->GetNumItems(), 1);
  EXPECT_EQ(list->NthItem(1), b);
  list->Remove(b);
  EXPECT_TRUE(list->IsEmpty());
  EXPECT_EQ(gone, 1) << "taking a customer out does not delete it";
  delete b;
}

TEST_F(CustListTest, DisposingKeepsTheCustomersSomethingElseUses) {
  auto list = std::make_unique<CCustomerList>();
  // A plain collaborator plays the part of an open window. Its dependency is what makes a customer
  // count as used.
  CCollaborator window;
  CCustomer* shown = Counted("shown");
  for (const char* name : {"a", "b"}) list->Append(Counted(name));
  list->Append(shown);
  window.DependUpon(shown);
  EXPECT_TRUE(list->CustUsed(shown));
  EXPECT_FALSE(list->CustUsed(list->NthItem(1))) << "the list itself does not count";
  // Of the three customers, only the two that nothing depends on are deleted with the list.
  list.reset();
  EXPECT_EQ(gone, 2);
  EXPECT_STREQ(static_cast<const char*>(shown->GetName()), "shown") << "still whole";
  // The dependency ends before the customer is deleted, so the collaborator is not left tied to a
  // dead object.
  window.CancelDependency(shown);
  delete shown;
}

TEST_F(CustListTest, TheListEntryFactoryMakesListedCustomers) {
  auto full = Full("Acme", {{"A", "B", "1"}});
  CCustomer* one = Listed(full.get(), "acme");
  CCustomerList stored;
  stored.Append(one);
  CDBStream out(kStreamVersion);
  // Writer and reader must be set to the same depth. A customer puts its packed entry in the
  // stream only at list-entry depth, and without it the name could not come back.
  out.SetDataDepth(kCustDepthListEntry);
  stored.StoreDB(&out);
  // Frees the customer that was written, so what is read below has to be a new object.
  stored.DeleteItems();
  CCustomerList read;
  CDBStream in(static_cast<const char*>(*out.GetDBHandle()), out.GetStoredLength());
  in.SetDataDepth(kCustDepthListEntry);
  read.LoadDB(&in);
  ASSERT_EQ(read.GetNumItems(), 1);
  auto* c = static_cast<CCustomer*>(read.NthItem(1));
  EXPECT_EQ(c->GetDataDepth(), kCustDepthListEntry);
  EXPECT_STREQ(static_cast<const char*>(c->GetName()), "Acme");
}

TEST_F(CustListTest, ANewerCopyTakesTheListedCustomersPlace) {
  auto doc = std::make_unique<CCustomerDoc>(false, 0, kIndexType);
  CCustomer* old = Counted("same");
  CCustomer* other = Counted("other");
  doc->AddCustomer(old);
  doc->AddCustomer(other);
  EXPECT_TRUE(doc->GetChangedCustomer());
  const FileRef otherRef = RefNamed("other");
  // The search needs both the file and the sub-file number to match. These customers were made
  // with sub-file 0, so asking for 4 finds nothing.
  EXPECT_EQ(doc->FindCustomerByRef(&otherRef, 0), other);
  EXPECT_EQ(doc->FindCustomerByRef(&otherRef, 4), nullptr) << "another sub-file";
  EXPECT_EQ(doc->FindCustByCode("same"), old);
  EXPECT_EQ(doc->FindCustByNames("other", "A other"), other);
  // A null first name leaves the contact alone to decide. When both are given both must match, so
  // "other" with "A same" finds nobody.
  EXPECT_EQ(doc->FindCustByNames(nullptr, "A same"), old);
  EXPECT_EQ(doc->FindCustByNames("other", "A same"), nullptr);

  CCustomer* newer = Counted("same");
  // The newer copy has the same file reference as the first customer, so it takes over item 1 and
  // the list does not grow.
  doc->CheckToReplaceCust(newer);
  EXPECT_EQ(doc->GetCustList()->NthItem(1), newer);
  EXPECT_EQ(gone, 1) << "the old copy, used by nothing else, is deleted";
  // Offering the copy that is already listed must neither add it twice nor delete it: the list
  // stays at two.
  doc->CheckToReplaceCust(newer);
  EXPECT_EQ(doc->GetCustList()->GetNumItems(), 2);
  CCustomer* fresh = Counted("fresh");
  doc->CheckToReplaceCust(fresh);
  EXPECT_EQ(doc->GetCustList()->NthItem(3), fresh) << "one not listed yet is added";
  EXPECT_THROW(doc->GetDisplayList(), CException) << "no table";
  // Closing the document leaves its customers to an idle chore, and deleting the chore finishes
  // that work at once.
  doc.reset();
  // The loop holds each slot by reference, because deleting a chore clears its own slot and the
  // check below reads it. The final count of 4 is the old copy, the newer one, the other and the
  // fresh one.
  for (CIdleListDispose*& chore : gDisposeCustListChore) {
    delete chore;
    EXPECT_EQ(chore, nullptr);
  }
  EXPECT_EQ(gone, 4);
}

TEST_F(CustListTest, ClosingTwentyOneListsInARowReusesASlotAndKeepsUsedCustomers) {
  CCollaborator window;
  std::vector<CCustomer*> used;
  int made = 0;
  // Each of the 21 lists gets three customers, 63 in all, and one of each three stays in use. That
  // leaves 42 to be deleted.
  for (int n = 0; n < 21; ++n) {
    auto doc = std::make_unique<CCustomerDoc>(false, 0, kIndexType);
    for (int k = 0; k < 3; ++k) {
      doc->AddCustomer(Counted("c" + std::to_string(n) + "-" + std::to_string(k)));
      ++made;
    }
    // The first customer of every list is also open in a window.
    auto* open = static_cast<CCustomer*>(doc->GetCustList()->NthItem(1));
    window.DependUpon(open);
    used.push_back(open);
    doc.reset();
    // The first 20 closings fill slots 0 to 19 in turn. The 21st finds them all taken, so one
    // chore has to finish first.
    if (n < 20) {
      EXPECT_NE(gDisposeCustListChore[n], nullptr) << n;
    }
  }
  for (int slot = 0; slot < kCustListDisposeChores; ++slot) EXPECT_NE(gDisposeCustListChore[slot], nullptr);
  EXPECT_EQ(gDisposeCustListChore[kCustListDisposeChores], nullptr) << "the last slot is not the lists'";
  // The 21st list took the slot of the first chore that finished its work.
  EXPECT_EQ(gone, 2) << "one chore finished, deleting the two customers nothing used";
  // The last slot is empty, and deleting a null pointer does nothing. Finishing the other chores
  // brings the count to 63 - 21 = 42.
  for (CIdleListDispose* chore : gDisposeCustListChore) delete chore;
  EXPECT_EQ(gone, made - 21);
  // The customers in use are still whole, as reading the name shows. Nothing else owns them now,
  // so the test deletes them.
  for (CCustomer* c : used) {
    EXPECT_EQ(static_cast<const char*>(c->GetName())[0], 'c');
    window.CancelDependency(c);
    delete c;
  }
}

}  // namespace c_customer_list_test
}  // namespace recordstest
