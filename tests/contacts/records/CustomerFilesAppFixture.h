#pragma once
// Customer files on disk with the application around them: the contact
// records registered, an application object and an empty properties
// document, as the documents of group files and customers expect.

#include <memory>

#include "app/CKeelixApp.h"
#include "contacts/records/ContactRecords.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/PropsLayerObjects.h"
#include "documents/shared/CMultiUserDoc.h"
#include "prefs/PrefsRegistration.h"
#include "store/objects/CIdleListDispose.h"
#include "store/recordfile/FileLock.h"
#include "tests/contacts/records/CustomerFilesFixture.h"

namespace recordstest {

class CustomerFilesAppTest : public CustomerFilesTest {
 protected:
  void SetUp() override {
    CustomerFilesTest::SetUp();
    RegisterContactRecords();
    RegisterPrefsClasses();
    app = std::make_unique<CKeelixApp>();
    gSignature = kCustCreator;
    props = std::make_unique<CPropsDoc>();
    app->SetPropsDoc(props.get());
  }
  void TearDown() override {
    // Tests of two programs lengthen the lock wait; the next test of this
    // process must find a busy file busy as soon as the program would.
    CMultiUserDoc::SetLockWaitTicks(recfile::kDefaultLockWaitTicks);
    // Closed lists leave their customers to disposal chores.
    for (CIdleListDispose* chore : gDisposeCustListChore) delete chore;
    app->SetPropsDoc(nullptr);
    props.reset();
    app.reset();
    SetUserPrefsMaker({});
    CustomerFilesTest::TearDown();
  }

  std::unique_ptr<CKeelixApp> app;
  std::unique_ptr<CPropsDoc> props;
};

}  // namespace recordstest
