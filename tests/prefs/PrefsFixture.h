#pragma once
// What the preference records' tests share: the program's texts, settings
// of the process's locale replaced by known ones, and a listener that
// records the notices a provider sends.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/CCollaborator.h"
#include "platform/dialogs/Alerts.h"
#include "platform/intl/IntlSettings.h"
#include "platform/resources/Resources.h"

namespace prefstest {

// US settings: the record and number parts the layer starts with.
inline plat::Intl0Rec USSettings() { return plat::Intl0Rec{}; }

class Notices : public CCollaborator {
 public:
  void ProviderChanged(CCollaborator*, long reason, void* info) override {
    reasons.push_back(reason);
    if (reason == 2007 && info) seconds.push_back(*static_cast<long long*>(info));
  }
  std::vector<long> reasons;
  std::vector<long long> seconds;
};

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::ClearResources();
    ASSERT_EQ(plat::LoadResourceFolder(plat::ApplicationResourceFolder()), plat::noErr);
    plat::SetIntlSettings(USSettings());
    plat::SetNumberParts(plat::NumberParts{});
    plat::ClearAlertsShown();
  }
  void TearDown() override {
    plat::UseProcessIntlSettings();
    plat::ClearAlertsShown();
    plat::ClearResources();
  }
  static std::string Text(short list, short index) { return plat::IndString(list, index); }
};

}  // namespace prefstest
