// Reads a product import file from arbitrary bytes with an arbitrary
// mapping, as a hostile or broken file and a damaged remembered sequence
// would give them: the first 104 bytes are the sequence (delimiter, line
// break marker, columns, states, quote handling), the rest the file. A
// file holding a zero byte may only be refused as such; otherwise every
// line is accepted, refused with a known reason and a line number inside
// the file, or skipped as empty, each line once, and nothing is read
// outside the text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "contacts/records/BusinessRecords.h"
#include "framework/core/CException.h"
#include "prefs/CLocale.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObjImport.h"
#include "products/records/CPriceTypeSettings.h"
#include "reports/model/CImportError.h"
#include "reports/model/CImportText.h"
#include "reports/model/ProductImportCheck.h"
#include "store/objects/CObjectList.h"

namespace {

constexpr long kType = 7;

bool Ready() {
  static CLocale locale;
  RegisterBusinessRecords();
  gProdImportPriceTypeID = kType;
  return true;
}

// A list with one price type, priced by a margin of 0.25.
std::unique_ptr<CPriceList> MakeList() {
  auto list = std::make_unique<CPriceList>();
  list->SetBuildsWindow(false);
  auto* setting = new CPrListTypeSetting;
  setting->SetElementID(kType);
  setting->SetMargin(0.25);
  list->GetPriceTypeSettings()->Append(setting);
  list->GetDefProdSettings()->Append(new CProdTypeSetting(*setting));
  list->SetDefaultPriceID(kType);
  list->SetCurrentPriceID(kType);
  return list;
}

bool KnownReason(short error) {
  switch (error) {
    case kProdImportNoCode:
    case kProdImportBadCost:
    case kProdImportBadRetail:
    case kProdImportBadStock:
    case kProdImportBadMargin:
    case kProdImportSameCode:
    case kProdImportUnknownTax:
    case kImportErrNotUtf8:
    case kImportErrQuoteNotClosed: return true;
    default: return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = Ready();
  (void)ready;
  if (size < sizeof(ImportSequence)) return 0;
  ImportSequence seq{};
  std::memcpy(&seq, data, sizeof seq);
  // The file alone in a buffer of its own, so a read past it shows.
  const std::string file(reinterpret_cast<const char*>(data) + sizeof seq, size - sizeof seq);

  CImportText text;
  text.SetSequence(seq);
  try {
    text.SetData(file);
  } catch (const CException& e) {
    if (e.Code() != kImportErrZeroByte || file.find('\0') == std::string::npos) std::abort();
    return 0;
  }
  if (file.find('\0') != std::string::npos) std::abort();  // a zero byte must be refused

  std::unique_ptr<CPriceList> list = MakeList();
  CObjectList accepted(true, false, false, false);
  CObjectList errors(true, false, false, false);
  ProductImportCheck check(list.get(), text.GetSequence(), kType, 0);
  long blank = 0;
  const long lines = text.GetLineCount();
  const long read = text.PrepareLoad(
      &accepted, &errors, &blank, kProdImportFieldCount,
      [&list]() -> CDBObject* {
        auto row = std::make_unique<CPriceObjImport>();
        row->SetPriceList(list.get());
        auto* setting = new CProdTypeSetting(*list->GetDefProdsTypeSetting(kType));
        row->GetProdTypeSettings()->Append(setting);
        return row.release();
      },
      [&check](CDBObject* record, long line, const char* lineText, CObjectList* errs, CObjectList* taken) {
        return check.CheckRow(dynamic_cast<CPriceObjImport*>(record), line, lineText, errs, taken);
      });

  if (read != lines || accepted.GetNumItems() + errors.GetNumItems() + blank != lines) std::abort();
  for (long i = 1; i <= errors.GetNumItems(); ++i) {
    auto* error = static_cast<CImportError*>(errors.NthItem(i));
    if (!KnownReason(error->GetError())) std::abort();
    if (error->GetLineNumber() < 1 || error->GetLineNumber() > lines) std::abort();
  }
  // An accepted row carries a code and amounts the checks let through.
  for (long i = 1; i <= accepted.GetNumItems(); ++i) {
    auto* row = static_cast<CPriceObjImport*>(accepted.NthItem(i));
    if (row->GetProdCode().IsEmpty()) std::abort();
  }
  accepted.DisposeItems();
  errors.DisposeItems();
  return 0;
}
