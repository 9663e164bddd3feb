// Reads a contact-group file's sub-file image as the group file's fast
// reader does, from arbitrary bytes: the head and its index, bounded by the
// image, then the summary record it names and the summary itself. The
// first byte cuts the bytes at hand short of the image, as the read
// buffer's window may. A damaged head may only be refused (15) or sent to
// the file (-1); a summary may only fail as too old (16), too short (15)
// or as damaged data; nothing may be read outside the image.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "contacts/records/CCustGroupDoc.h"
#include "contacts/records/CCustomerSummary.h"
#include "contacts/records/ContactRecords.h"
#include "fuzz/DamagedLoads.h"
#include "store/stream/CDBStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (RegisterContactRecords(), true);
  (void)registered;
  if (size < 1) return 0;
  // A copy of exactly the image, so that a read past it is caught.
  const std::vector<unsigned char> image(data + 1, data + size);
  const long length = long(image.size());
  const long available = data[0] < 128 ? length : length * data[0] / 256;

  SubFileHead head;
  const short parsed = ParseSubFileHead(image.data(), available, length, &head);
  if (parsed != 0 && parsed != -1 && parsed != kErrGroupSubFileHead) std::abort();
  for (const RecordIndex& entry : head.entries)
    if (entry.offset < 0 || entry.length < 0 || entry.End() > length) std::abort();

  const unsigned char* summary = nullptr;
  long summaryLength = 0;
  const short found = FindSubFileSummary(image.data(), available, length, &summary, &summaryLength);
  if (found != 0) return 0;
  if (summary < image.data() || summary + summaryLength > image.data() + available) std::abort();
  const std::vector<unsigned char> bytes(summary, summary + summaryLength);
  try {
    CheckSummaryVersion(bytes.data(), long(bytes.size()));
  } catch (const CException& e) {
    if (e.Code() != kErrGroupOldSummary && e.Code() != kErrGroupSubFileHead) std::abort();
    return 0;
  }
  CCustomerSummary read;
  (void)LoadsOrFailsAsDamaged([&] {
    CDBStream in(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    read.LoadDB(&in);
  });
  return 0;
}
