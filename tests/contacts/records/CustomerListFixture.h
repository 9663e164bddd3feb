#pragma once
// What the tests of the customer list documents share: an application
// with the office's properties file in memory and a few custom properties,
// and customers made full and then taken to the list-entry form that the
// list documents hold.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CCustHandle.h"
#include "contacts/records/CCustHeader.h"
#include "contacts/records/CCustProp.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustomerDoc.h"
#include "contacts/records/ContactRecords.h"
#include "documents/office/CPropsDoc.h"
#include "prefs/PrefsRegistration.h"
#include "tests/contacts/records/ContactRecordsFixture.h"

namespace recordstest {

// Counts its own deletion, so a test sees which customers a list let go.
class CountedCustomer : public CCustomer {
 public:
  CountedCustomer(const FileRef* file, long sub, int* gone) : CCustomer(file, sub, true), gone(gone) {}
  ~CountedCustomer() override { ++*gone; }
  int* gone;
};

inline FileRef RefNamed(const std::string& name, long folder = 7) {
  FileRef ref{};
  ref.vName[0] = 3;
  std::memcpy(ref.vName + 1, "Vq:", 3);
  ref.parID = plat::SInt32(folder);
  ref.name[0] = static_cast<unsigned char>(name.size());
  std::memcpy(ref.name + 1, name.data(), name.size());
  return ref;
}

// One address of a customer being made.
struct Person {
  std::string first, last, phone;
};

class CustomerListTest : public RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    RegisterContactRecords();
    RegisterPrefsClasses();
    UseRegion(2);
    app = MakeApp();
    props = std::make_unique<CPropsDoc>();
    app->SetPropsDoc(props.get());
  }
  void TearDown() override {
    // Closed list documents leave their customers to chores, which finish
    // when deleted.
    for (CIdleListDispose* chore : gDisposeCustListChore) delete chore;
    listed.clear();
    app->SetPropsDoc(nullptr);
    props.reset();
    app.reset();
    SetUserPrefsMaker({});
    RecordsTest::TearDown();
  }

  // A test that needs more of the application makes its own.
  virtual std::unique_ptr<CKeelixApp> MakeApp() { return std::make_unique<CKeelixApp>(); }

  CCustProp* AddProperty(const char* code, short type, bool person) {
    auto* prop = new CCustProp;
    prop->SetStringID(CString(code));
    prop->SetName(code);
    prop->SetPropType(type);
    prop->SetPersonLevel(person);
    props->GetPropList()->Append(prop);
    return prop;
  }

  // A full customer with its people in order (the first the default).
  std::unique_ptr<CCustomer> Full(const std::string& name, const std::vector<Person>& people,
                                  const std::string& code = "") {
    auto c = std::make_unique<CCustomer>(false);
    for (size_t i = 1; i < people.size(); ++i) c->GetNewAddress();
    for (size_t i = 0; i < people.size(); ++i) {
      CAddress* a = c->GetAddressByIndex(long(i + 1));
      a->SetFirstName(people[i].first.c_str());
      a->SetLastName(people[i].last.c_str());
      a->SetPhone(people[i].phone.c_str());
      // Salespeople nobody knows: no name, so no shared value.
      a->SetSalesmanNum(9000 + ++salesman);
    }
    c->GetHeader()->SetName(name.c_str());
    c->GetHeader()->SetCode(code.c_str());
    return c;
  }

  // The list-entry form of a full customer, stored in `file`; the test
  // keeps it (and deletes it at its end) unless it hands it on.
  CCustomer* Listed(CCustomer* full, const std::string& file, long sub = 0, CCustomer* into = nullptr) {
    const FileRef ref = RefNamed(file);
    CCustomer* c = into ? into : new CCustomer(&ref, sub, true);
    c->SetListData(new CCustHandle(full));
    c->SetDataDepth(kCustDepthListEntry);
    c->SetLabel(full->GetLabel());
    if (!into) listed.emplace_back(c);
    return c;
  }
  // A customer known by its file only.
  CCustomer* Bare(const std::string& file) {
    const FileRef ref = RefNamed(file);
    auto* c = new CCustomer(&ref, 0, true);
    listed.emplace_back(c);
    return c;
  }
  // Takes a customer back from the test's keeping (something else owns it now).
  void Release(CCustomer* c) {
    for (auto& owned : listed)
      if (owned.get() == c) (void)owned.release();
  }

  std::unique_ptr<CKeelixApp> app;
  std::unique_ptr<CPropsDoc> props;
  std::vector<std::unique_ptr<CCustomer>> listed;
  unsigned long salesman = 0;
};

}  // namespace recordstest
