/*
 * Gathers a call's request, tells when it is whole and marks the transaction done once the answer
 * is sent. AppendInData collects the bytes and ends a call that grows too long, CheckDataComplete
 * looks for the line end, and DoIdle moves a session left in CON_BOUND on to CON_DESTROY.
 */
#include "comms/ServerSessionConnection.h"

#include <cstring>
#include <string_view>

#include "util/threads/ThreadMemory.h"

namespace {

bool InDataHasLineEnd(Handle data) {
  // Held while the bytes are searched, because the string_view points into the handle's block and
  // copies nothing.
  MemoryProcLock lock;
  if (!data) return false;
  const std::string_view bytes(*data, std::size_t(GetHandleSizeSafe(data)));
  return bytes.find("\r\n") != std::string_view::npos;
}

}  // namespace

ServerSessionConnection::ServerSessionConnection() : DataConnection(0, false) {}

ServerSessionConnection::~ServerSessionConnection() { Shutdown(); }

unsigned char ServerSessionConnection::CheckDataComplete() {
  MemoryProcLock lock;
  return inData && GetHandleSizeSafe(inData) > 0 && InDataHasLineEnd(inData);
}

void ServerSessionConnection::SendingCompleted() {
  Connection::SendingCompleted();
  procState = PROC_TRANSACTION_DONE;
}

void ServerSessionConnection::DoIdle() {
  ++idleDepth;
  try {
    // Changed before the base pass, so that DataConnection::DoIdle already sees CON_DESTROY in
    // this same call.
    if (conState == CON_BOUND) conState = CON_DESTROY;
    DataConnection::DoIdle();
  } catch (...) {
    --idleDepth;
    throw;
  }
  --idleDepth;
}

short ServerSessionConnection::AppendInData(const char* bytes, long count) {
  const short err = DataConnection::AppendInData(bytes, count);
  // A request of exactly 65536 bytes is still let through; from 65537 on the data must hold a line
  // end.
  if (err != 0 || GetInDataSize() <= kMaxRequest) return err;
  bool tooLong;
  {
    MemoryProcLock lock;
    tooLong = !InDataHasLineEnd(inData);
  }
  if (tooLong) {
    // Closed like a timed-out call; the next pass re-creates the session.
    LogNumber("Request too long %d", Identity());
    CleanUp();
    if (plat::EndpointRef ep = endpoint.load()) plat::SndDisconnect(ep, &call);
    releaseFlags = 0;
    conState = CON_BOUND;
  }
  return 0;
}
