#pragma once
// What report lines reach while tests store, read and show them: the
// program's texts, fixed international settings, a locale, and an office
// properties document with custom properties that names and older lines
// are looked up in.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "contacts/records/CCustProp.h"
#include "documents/base/CBaseDoc.h"
#include "documents/office/CPropsDoc.h"
#include "platform/intl/IntlSettings.h"
#include "platform/resources/Resources.h"
#include "prefs/CLocale.h"
#include "util/dates/DateTime.h"

namespace reportmodeltest {

// The document services a report needs: the properties document.
class OfficeServices : public CDocumentServices {
 public:
  bool GetNewFileName(ConstStringPtr, OSType, plat::FSSpec*) override { return false; }
  bool ChooseTypeFile(OSType, plat::FSSpec*) override { return false; }
  CDocument* MatchDirectorDoc(const plat::FSSpec&, OSType) override { return nullptr; }
  bool GetToolBarRect(Rect*) override { return false; }
  CArray* GetUsefulFiles() override { return useful; }
  CPropsDoc* GetPropsDoc() override { return props; }
  CPropsDoc* props = nullptr;
  CArray* useful = nullptr;
};

inline LongDateTime ReportNow() { return LongDateToSeconds(2026, 3, 10, 14, 30, 0); }

class ReportModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::ClearResources();
    ASSERT_EQ(plat::LoadResourceFolder(plat::ApplicationResourceFolder()), plat::noErr);
    plat::SetIntlSettings(plat::Intl0Rec{});
    plat::SetNumberParts(plat::NumberParts{});
    SetDateTimeSource(ReportNow);
    locale = std::make_unique<CLocale>();
    props = std::make_unique<CPropsDoc>();
    services.props = props.get();
    previous = DocumentServices();
    SetDocumentServices(&services);
  }
  void TearDown() override {
    SetDocumentServices(previous);
    props.reset();
    locale.reset();
    SetDateTimeSource({});
    plat::UseProcessIntlSettings();
    plat::ClearResources();
  }
  // A live property of the office, taken by its list.
  CCustProp* AddProperty(const std::string& code, const char* name, short type, bool person) {
    auto* prop = new CCustProp;
    prop->SetStringID(CString(code.c_str(), long(code.size())));
    prop->SetName(name);
    prop->SetPropType(type);
    prop->SetPersonLevel(person);
    props->GetPropList()->Append(prop);
    return prop;
  }

  std::unique_ptr<CLocale> locale;
  std::unique_ptr<CPropsDoc> props;
  OfficeServices services;
  CDocumentServices* previous = nullptr;
};

}  // namespace reportmodeltest
