/*
 * Records a failure's code and message for the thread and throws them as a CException; the
 * checking helpers return quietly when nothing is wrong. Failure is the one place that throws, and
 * it overwrites both values, while SetFailInfo only records.
 */
#include "framework/core/Failures.h"

#include <cstdint>

#include "platform/memory/Memory.h"
#include "platform/resources/Resources.h"

constinit thread_local long gLastError = 0;
constinit thread_local long gLastMessage = 0;

void Failure(short code, long message) {
  gLastError = code;
  gLastMessage = message;
  throw CException(code, message);
}

void Fail(short code) { Failure(code, 0); }

short FailOSErr(short err) {
  if (err != 0) Failure(err, 0);
  return 0;
}

void FailNIL(const void* p) {
  if (!p) Failure(kFailMemFull, 0);
}

void FailNILRes(const void* p) {
  if (p) return;
  short err = plat::ResError();
  Failure(err != 0 ? err : kFailResNotFound, 0);
}

void FailMemError() {
  if (short err = plat::MemError(); err != 0) Failure(err, 0);
}

void FailResError() {
  if (short err = plat::ResError(); err != 0) Failure(err, 0);
}

void FailEvent() { Failure(kFailEventNotHandled, 0); }

void FailEventMsg(long message) { Failure(kFailEventNotHandled, message); }

void SetFailInfo(short code, long message) {
  gLastError = code;
  if (gLastMessage == 0) gLastMessage = message;
}

long SpecifyMsg(short listId, short index) {
  // List 2001 with index 3 gives 2001 - 1024 = 977, or 0x03D1, and so 0x03D10003. The 16-bit cast
  // of the index keeps a negative one from spilling into the list half.
  const std::uint16_t high = listId == 0 ? 0 : std::uint16_t(listId - kMessageListBase);
  return std::int32_t((std::uint32_t(high) << 16) | std::uint16_t(index));
}

short MessageListId(long message) {
  // Read as signed because list ids below 1024 are stored as negatives: 131 goes in as -893 and
  // comes back as -893 + 1024.
  const auto high = std::int16_t(std::uint32_t(message) >> 16);
  return high == 0 ? kGeneralErrorList : short(high + kMessageListBase);
}

short MessageIndex(long message) { return std::int16_t(std::uint32_t(message) & 0xFFFF); }
