// Loads the to-do file's header record from arbitrary bytes, as a damaged
// file or another user's to-do file would give it: the stream's own version
// word first, then the fields. A damaged header may only fail as damaged
// data, never read outside its bytes, and changes nothing of what it was
// read into; a header that loads must store and load again to the same
// fields.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/DamagedLoads.h"
#include "store/stream/CDBStream.h"
#include "todo/records/CTodoDocHeader.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool SameFields(const TodoHeaderFields& a, const TodoHeaderFields& b) {
  for (int i = 0; i < kTodoListColumns; ++i)
    if (a.listColumns[i].fieldIndex != b.listColumns[i].fieldIndex || a.listColumns[i].width != b.listColumns[i].width)
      return false;
  return std::string(a.ownerName) == std::string(b.ownerName) && a.remoteViewBits == b.remoteViewBits &&
         a.listFrame == b.listFrame && a.monthFrame == b.monthFrame && a.dayFrame == b.dayFrame &&
         a.weekFrame == b.weekFrame && a.listShowBits == b.listShowBits && a.listPeriodChoice == b.listPeriodChoice &&
         a.listDisplayChoice == b.listDisplayChoice && a.listSortColumn == b.listSortColumn &&
         a.listSortAscending == b.listSortAscending && a.checkPassStamp == b.checkPassStamp &&
         a.openStickies == b.openStickies && a.owner == b.owner &&
         (a.centreAlias == nullptr) == (b.centreAlias == nullptr) &&
         std::string(a.centreName) == std::string(b.centreName);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CTodoDocHeader header(nullptr);
  header.Fields().ownerName = "before";
  if (!LoadsOrFailsAsDamaged([&] {
        CDBStream in(reinterpret_cast<const char*>(data), long(size));
        header.LoadDB(&in);
      })) {
    Check(std::string(header.Fields().ownerName) == "before");  // a damaged header changes nothing
    return 0;
  }
  Check(header.Fields().owner <= kHighestTodoOwner);
  CDBStream out(kStreamVersion);
  header.StoreDB(&out);
  CTodoDocHeader again(nullptr);
  Check(LoadsOrFailsAsDamaged([&] {
    CDBStream in(*out.GetDBHandle(), out.GetStoredLength());
    again.LoadDB(&in);
  }));  // what was stored must load
  Check(SameFields(header.Fields(), again.Fields()));
  return 0;
}
