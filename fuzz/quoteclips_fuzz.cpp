// Reads arbitrary bytes as the clips a drop or paste on a quote carries, as
// a drag, the clipboard or a clip file from another program or machine
// would give them: the first byte chooses the stream's version (29 to 80),
// the rest is the stream after its version word, clip after clip (product
// clips, quote lines, sticky quotes) until the stream ends or holds a clip
// a quote does not take. Each clip is installed on a quote page with no
// price list open and no customer, as a drop on a quote whose sources are
// closed. A clip may only fail as damaged data, as a line list naming a
// class it cannot make, or as a line whose source cannot be found; a
// failure leaves the page as it was; every line installed and every sticky
// quote read must store, read again and store the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "fuzz/DamagedLoads.h"
#include "quotes/records/CPageQuote.h"
#include "quotes/records/CQuoteEntry.h"
#include "quotes/records/CStickyQuote.h"
#include "store/stream/CDBStream.h"

namespace {

constexpr unsigned short kQuoteClipProduct = 48;

std::string ClipBytes(CDBObject& object) {
  CDBStream out(kStreamVersion);
  object.GetClipData(&out);
  return std::string(*out.GetDBHandle(), std::size_t(out.GetStoredLength()));
}

// Damaged data, or a source that is not open (the install is abandoned).
template <typename Fn>
bool InstallsOrStops(Fn&& install) {
  try {
    install();
    return true;
  } catch (const CException& e) {
    if (e.Code() == kFailCancelled) return false;
    return LoadsOrFailsAsDamaged([&] { throw; });
  }
}

unsigned short PeekTag(CDBStream& in) {
  const long at = in.GetLoadPosition();
  const char* bytes = *in.GetDBHandle();
  return (unsigned short)((static_cast<unsigned char>(bytes[at]) << 8) | static_cast<unsigned char>(bytes[at + 1]));
}

void ReadSticky(CDBStream& in) {
  auto sticky = std::make_unique<CStickyQuote>();
  if (!InstallsOrStops([&] { sticky->SetClipData(&in); })) {
    if (sticky->GetEntryList()->GetNumItems() != 0) std::abort();  // no line of a failed sticky quote stays
    return;
  }
  const std::string first = ClipBytes(*sticky);
  sticky.reset();
  CStickyQuote again;
  LoadsAgainAsStored(first, again, [](CStickyQuote& s, CDBStream* stream) { s.SetClipData(stream); },
                     [](CStickyQuote& s) { return ClipBytes(s); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BusinessRecordsOnce();
  if (size < 1) return 0;
  const std::vector<char> bytes = VersionedBytes(data[0], data, size, 1);
  CDBStream in(bytes.data(), long(bytes.size()));
  CPageQuote page;
  while (in.CanReadMore(2)) {
    const unsigned short tag = PeekTag(in);
    if (tag == kTagStickyQuote) {
      ReadSticky(in);
      return 0;  // a failed read leaves the stream anywhere: the drop ends
    }
    if (tag != kQuoteClipProduct && tag != kTagQuoteEntry) return 0;
    const long before = page.GetNumItems();
    Point where{20, 20};
    long index = 0;
    CQuoteEntry* line = nullptr;
    if (!InstallsOrStops([&] { line = page.Install1Clone(tag, &where, &index, &in); })) {
      if (page.GetNumItems() != before) std::abort();  // nothing half installed
      return 0;
    }
    if (!line) {
      // Refused (a line without taxes): deleted, the page as it was.
      if (page.GetNumItems() != before) std::abort();
      continue;
    }
    if (page.GetNumItems() != before + 1 || page.GetLine(page.GetNumItems()) != line) std::abort();
    const std::string first = ClipBytes(*line);
    CQuoteEntry again;
    LoadsAgainAsStored(first, again, [](CQuoteEntry& l, CDBStream* stream) { l.SetClipData(stream); },
                       [](CQuoteEntry& l) { return ClipBytes(l); });
  }
  return 0;
}
