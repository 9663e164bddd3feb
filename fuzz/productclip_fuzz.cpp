// Reads arbitrary bytes as a product clip, as a drag, the clipboard or a
// clip file from another program or machine would give them, and as the
// text of one part of a delimited-text import. The first byte chooses
// which: its lowest bit a clip or a part; for a clip the rest of it the
// stream's version (29 to 80), for a part the part number (0 to 20), the
// next byte choosing the export part read back. A damaged clip may only
// fail as damaged data, leaving the clip empty; a clip that loads must
// give, stored and read again, the same bytes. An import part may only
// fail as a price part for a type the product has no setting of.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/CException.h"
#include "fuzz/DamagedLoads.h"
#include "products/records/CPriceObjImport.h"
#include "products/records/CPriceObjectClip.h"
#include "products/records/CPriceTypeSettings.h"
#include "store/stream/CDBStream.h"

namespace {

constexpr long kImportType = 7;

std::string ClipBytes(CPriceObjectClip& clip) {
  CDBStream out(kStreamVersion);
  clip.GetClipData(&out);
  return std::string(*out.GetDBHandle(), std::size_t(out.GetStoredLength()));
}

void ReadClip(const std::vector<char>& bytes) {
  auto clip = std::make_unique<CPriceObjectClip>();
  if (!LoadsOrFailsAsDamaged([&] {
        CDBStream in(bytes.data(), long(bytes.size()));
        clip->SetClipData(&in);
      })) {
    CPriceObjectClip fresh;
    if (ClipBytes(*clip) != ClipBytes(fresh)) std::abort();  // a failed clip holds nothing
    return;
  }
  const std::string first = ClipBytes(*clip);
  clip.reset();
  auto again = std::make_unique<CPriceObjectClip>();
  if (!LoadsOrFailsAsDamaged([&] {
        CDBStream in(first.data(), long(first.size()));
        again->SetClipData(&in);
      }))
    std::abort();  // what was written must read
  if (ClipBytes(*again) != first) std::abort();  // and read as it was
}

void ImportText(short part, short exportPart, const std::string& text) {
  CPriceObjImport product;
  // Half the products have the import type's own setting, as the import
  // prepares it; the others must refuse the price parts.
  const bool prepared = part % 2 == 0 || exportPart % 2 == 0;
  if (prepared) {
    auto* setting = new CProdTypeSetting;
    setting->SetElementID(kImportType);
    product.GetProdTypeSettings()->Append(setting);
  }
  CString value(text.c_str());
  try {
    product.ImportPart(part, value);
  } catch (const CException& e) {
    if (prepared || e.Code() != kErrNoOwnTypeSetting) {
      std::fprintf(stderr, "import of part %d failed with %d\n", int(part), int(e.Code()));
      std::abort();
    }
  }
  // The export of a product outside a price list answers, or fails as
  // being in none.
  try {
    (void)product.ExportPart(exportPart);
  } catch (const CException& e) {
    if (e.Code() != kErrNotInPriceList) {
      std::fprintf(stderr, "export of part %d failed with %d\n", int(exportPart), int(e.Code()));
      std::abort();
    }
  }
}

bool Ready() {
  BusinessRecordsOnce();
  gProdImportPriceTypeID = kImportType;
  gPriceListExportType = kImportType;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = Ready();
  (void)ready;
  if (size < 1) return 0;
  if ((data[0] & 1) == 0) {
    std::vector<char> bytes = VersionedBytes(data[0] >> 1, data, size, 1);
    ReadClip(bytes);
    return 0;
  }
  if (size < 2) return 0;
  const auto part = short((data[0] >> 1) % 21);
  const auto exportPart = short(data[1] % 21);
  ImportText(part, exportPart, std::string(reinterpret_cast<const char*>(data + 2), size - 2));
  return 0;
}
