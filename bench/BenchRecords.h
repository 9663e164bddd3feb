#pragma once
// What the contact benchmarks set up before they make a customer: the
// program's texts, neutral international settings, a local user, the
// record classes the files hold and the customers' packed entries. The
// caller keeps the locale for as long as it runs.

#include <memory>
#include <string>

#include "app/CKeelixApp.h"
#include "contacts/records/BusinessRecords.h"
#include "contacts/records/CCustHandle.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CPackedEntry.h"
#include "contacts/records/ContactRecords.h"
#include "documents/office/CPropsDoc.h"
#include "documents/shared/CMultiUserDoc.h"
#include "framework/app/AppGlobals.h"
#include "platform/intl/IntlSettings.h"
#include "platform/resources/Resources.h"
#include "prefs/CLocale.h"
#include "prefs/PrefsRegistration.h"

namespace bench {

inline std::unique_ptr<CLocale> StartRecordClasses() {
  plat::ClearResources();
  plat::LoadResourceFolder(plat::ApplicationResourceFolder());
  plat::SetIntlSettings(plat::Intl0Rec{});
  plat::SetNumberParts(plat::NumberParts{});
  CMultiUserDoc::SetLocalUserNumber(1);
  auto locale = std::make_unique<CLocale>();
  RegisterBusinessRecords();
  RegisterContactRecords();
  RegisterPrefsClasses();
  SetPackedEntryMaker([] { return new CCustHandle; });
  gSignature = kCustCreator;
  return locale;
}

// The record classes with an application and its office properties around
// them, for as long as a benchmark's office lives.
// The file spec of a benchmark's file, as the documents open it.
inline plat::FSSpec SpecOf(const std::string& path) {
  plat::FSSpec spec{};
  plat::PathToFSSpec(path, &spec);
  return spec;
}

class RecordOffice {
 public:
  RecordOffice()
      : locale(StartRecordClasses()), app(std::make_unique<CKeelixApp>()), props(std::make_unique<CPropsDoc>()) {
    app->SetPropsDoc(props.get());
  }
  ~RecordOffice() {
    app->SetPropsDoc(nullptr);
    props.reset();
    app.reset();
  }
  RecordOffice(const RecordOffice&) = delete;
  RecordOffice& operator=(const RecordOffice&) = delete;

 protected:
  std::unique_ptr<CLocale> locale;
  std::unique_ptr<CKeelixApp> app;
  std::unique_ptr<CPropsDoc> props;
};

}  // namespace bench
