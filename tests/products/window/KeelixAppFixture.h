#pragma once
// The office application beside a test's own: made and dropped so that the
// test's application stays the running one and keeps the target, with the
// plain international settings and a locale made from them.

#include <memory>

#include "app/CKeelixApp.h"
#include "documents/office/CPropsDoc.h"
#include "documents/shared/CMultiUserDoc.h"
#include "platform/intl/IntlSettings.h"
#include "prefs/CLocale.h"

namespace keelixtest {

// The plain international settings, and a locale that reads them.
inline std::unique_ptr<CLocale> PlainLocale() {
  plat::SetIntlSettings(plat::Intl0Rec{});
  plat::SetNumberParts(plat::NumberParts{});
  return std::make_unique<CLocale>();
}

// Making the office application would make it the running one; the test's
// own application keeps running the windows.
inline std::unique_ptr<CKeelixApp> MakeKeelixBeside() {
  CApplication* running = gApplication;
  CBureaucrat* target = gGopher;
  auto keelix = std::make_unique<CKeelixApp>();
  gApplication = running;
  gGopher = target;
  return keelix;
}

// The office application made beside the test's own, with a properties
// file of its own.
inline void StartKeelix(std::unique_ptr<CKeelixApp>& keelix, std::unique_ptr<CPropsDoc>& props) {
  keelix = MakeKeelixBeside();
  props = std::make_unique<CPropsDoc>();
  keelix->SetPropsDoc(props.get());
}

// The office application goes with its properties file, then the locale and
// the settings; the test's own application stays the running one.
inline void DropKeelix(std::unique_ptr<CKeelixApp>& keelix, std::unique_ptr<CPropsDoc>& props,
                       std::unique_ptr<CLocale>& locale) {
  CApplication* running = gApplication;
  keelix->SetPropsDoc(nullptr);
  props.reset();
  keelix.reset();
  gApplication = running;
  CMultiUserDoc::SetLocalUserNumber(0);
  locale.reset();
  plat::UseProcessIntlSettings();
}

}  // namespace keelixtest
