#pragma once
// The price records with the application around them: the business records
// registered, a locale, an application object and the office's properties
// file on disk, whose price preferences are the office's; and another
// program's view of the same file.

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "documents/office/CPropsDoc.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "products/records/CSalesTax.h"
#include "tests/contacts/records/ContactRecordsFixture.h"
#include "tests/documents/PropsFileFixture.h"

namespace recordstest {

struct TaxSpec {
  const char* code;
  double rate;
  long mode;
};

inline CSalesTax* NewTax(const TaxSpec& spec) {
  auto* tax = new CSalesTax;
  tax->SetTaxCode(spec.code);
  tax->SetName(spec.code);
  tax->SetTaxRate(spec.rate);
  tax->SetBasedMode(spec.mode);
  return tax;
}

inline void FillTaxes(CObjectList& group, std::initializer_list<TaxSpec> taxes) {
  group.DisposeItems();
  for (const TaxSpec& spec : taxes) group.Append(NewTax(spec));
}

// Where a damaged record may be cut: the start of each of the stored
// fields, in order (0 first); the whole form is their concatenation.
inline std::vector<std::size_t> FieldStarts(const std::vector<Bytes>& fields) {
  std::vector<std::size_t> starts;
  std::size_t at = 0;
  for (const Bytes& field : fields) {
    starts.push_back(at);
    at += field.size();
  }
  return starts;
}
inline Bytes Joined(const std::vector<Bytes>& fields) {
  Bytes all;
  for (const Bytes& field : fields) all.insert(all.end(), field.begin(), field.end());
  return all;
}
// The first `n` bytes of a form, alone in a buffer of their own, so that a
// read beyond them shows under the sanitizers.
inline Bytes CutTo(const Bytes& form, std::size_t n) { return Bytes(form.begin(), form.begin() + long(n)); }

class PriceRecordsTest : public RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "vq-prices-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    app = std::make_unique<CKeelixApp>();
    {
      propstest::PropsFile made;
      plat::FSSpec spec = Spec();
      ASSERT_TRUE(made.DoSaveAs(&spec));
    }
    office = OtherProgram();  // opening makes the default price preferences
    app->SetPropsDoc(office.get());
  }
  void TearDown() override {
    app->SetPropsDoc(nullptr);
    office.reset();
    app.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    RecordsTest::TearDown();
  }

  plat::FSSpec Spec() {
    plat::FSSpec spec{};
    plat::PathToFSSpec(folder / "Office.prp", &spec);
    return spec;
  }
  // Another program on the same file, with its own descriptor and lock.
  std::unique_ptr<propstest::PropsFile> OtherProgram() {
    auto other = std::make_unique<propstest::PropsFile>();
    plat::FSSpec spec = Spec();
    other->OpenFSFile(&spec);
    return other;
  }
  static CPricePrefs* Prices(CPropsDoc& doc) { return dynamic_cast<CPricePrefs*>(doc.GetPricePrefs()); }
  CPricePrefs* Office() { return Prices(*office); }

  std::filesystem::path folder;
  std::unique_ptr<CKeelixApp> app;
  std::unique_ptr<propstest::PropsFile> office;
};

}  // namespace recordstest
