// Reads a report's stored forms from arbitrary bytes, as a damaged or
// hostile definition file, report sheet or paste would give them: the first
// byte chooses the form (a column list, a condition list, a result row with
// its link, or a whole definition file) and the second the stream's version
// (29 to 80); a definition file is the rest of the bytes as they stand. A
// form may only fail as damaged data (7), a class its list cannot make (9),
// a wrong class tag (12) or a file of a version not read (13, 14); nothing
// may be read outside the bytes; and whatever loads must store and load
// again to the same bytes.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "documents/base/CBaseDoc.h"
#include "fuzz/DamagedLoads.h"
#include "platform/files/Files.h"
#include "reports/model/CReportBuilder.h"
#include "reports/model/CReportRow.h"
#include "reports/model/CSearchForList.h"
#include "reports/model/CSearchWhereList.h"
#include "store/stream/CDBStream.h"

namespace {

std::string Stored(CDBObject& object) {
  CDBStream out(kStreamVersion);
  object.StoreDB(&out);
  return std::string(*out.GetDBHandle(), std::size_t(out.GetStoredLength()));
}

template <typename List>
void LoadForm(const std::vector<char>& bytes) {
  List list;
  if (!LoadsOrFailsAsDamaged([&] {
        CDBStream in(bytes.data(), long(bytes.size()));
        list.LoadDB(&in);
      }))
    return;
  List again;
  LoadsAgainAsStored(
      Stored(list), again,
      [](List& l, CDBStream* in) { l.LoadDB(in); },
      [](List& l) { return Stored(l); });
}

void OpenDefinition(const uint8_t* data, size_t size) {
  static const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("reportforms_fuzz_" + std::to_string(getpid()) + ".rbd");
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), long(size));
  plat::FSSpec spec;
  if (plat::PathToFSSpec(path, &spec) != plat::noErr) return;
  auto doc = std::make_unique<CReportBuilder>();
  doc->SetHidden(true);
  try {
    doc->OpenFSFile(&spec);
  } catch (const CException& e) {
    if (e.Code() != kFailEndOfData && e.Code() != kErrWrongClassTag && e.Code() != kErrUnknownTagLoading &&
        e.Code() != kErrFileTooNew && e.Code() != kErrFileTooOld) {
      std::fprintf(stderr, "failed with %d\n", int(e.Code()));
      std::abort();
    }
    return;
  }
  // What opened is a definition whose lists end in their entry lines.
  if (doc->GetForList()->GetNumItems() < 1 || doc->GetWhereList()->GetNumItems() < 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  switch (data[0] % 4) {
    case 0:
      LoadForm<CSearchForList>(VersionedBytes(data[1], data, size, 2));
      break;
    case 1:
      LoadForm<CSearchWhereList>(VersionedBytes(data[1], data, size, 2));
      break;
    case 2:
      LoadForm<CReportRow>(VersionedBytes(data[1], data, size, 2));
      break;
    default:
      OpenDefinition(data + 1, size - 1);
      break;
  }
  return 0;
}
