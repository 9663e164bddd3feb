// Walks arbitrary bytes as a file's change history, as another program may
// have left it: finding the counter a document last saw, applying what is
// newer oldest first, cutting it to a limit and recording a happening over
// it. Nothing may be read outside the bytes; every fault must be failure
// 19; and whatever is recorded over a history that was accepted must read
// back whole, newest first, within the limit.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/core/CException.h"
#include "documents/shared/HappeningHistory.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  const std::uint32_t seen = U32(data);
  const long limit = long(data[4]) * 8;  // 0 to 2,040 bytes
  const bool withText = data[5] & 1;
  // A copy of exactly the history's bytes, so that a read past them is caught.
  const std::vector<unsigned char> bytes(data + 6, data + size);
  const long n = long(bytes.size());
  const unsigned char* p = bytes.data();

  try {
    const long at = history::FindCounter(p, n, seen);
    if (at > 0) {
      long count = 0;
      history::WalkNewer(p, at, n, [&](const history::Happening&) { ++count; });
      Check(count > 0);
    }
  } catch (const CException& e) {
    Check(e.Code() == history::kErrDamagedHistory);
  }

  try {
    const long cut = history::CutLength(p, n, limit);
    Check(cut >= 0 && cut <= n);
  } catch (const CException& e) {
    Check(e.Code() == history::kErrDamagedHistory);
  }

  history::Happening h;
  h.classTag = 7;
  h.action = history::kActionChanged;
  h.id = 42;
  h.hasStringID = withText;
  h.stringID = "abc";
  try {
    const history::AddResult r = history::AddToHistory(&bytes, limit, h);
    if (r.recorded) {
      const long m = long(r.bytes.size());
      Check(history::NewestCounter(r.bytes.data(), m) == r.counter);
      Check(r.counter != 0);
      // The new front must read back whole; the rest of what was kept reads
      // as far as the old history was sound.
      history::Happening back;
      const long next = history::ReadHappening(r.bytes.data(), 0, m, true, &back);
      Check(back.id == 42 && back.hasStringID == withText);
      Check(next <= m);
      if (limit > 0) Check(m <= limit || next == m);
    }
  } catch (const CException& e) {
    Check(e.Code() == history::kErrDamagedHistory);
  }
  return 0;
}
