/*
 * Moves bytes between the endpoint and two buffers, the handle inData and the array outBuffer.
 * ReadInput appends what arrives until CheckDataComplete accepts it; DoIdle then starts the
 * processing, and whatever QueueOutData stores leaves through SendChunk, piece by piece. Both the
 * notifier, through MyHandleEvent, and the owner, through DoIdle, drive reading and sending, so
 * the `reading` and `sending` flags admit one at a time and procState records what is due next.
 * inData is touched only under MemoryProcLock.
 */
#include "comms/DataConnection.h"

#include <algorithm>
#include <cstring>

#include "framework/core/Failures.h"
#include "platform/clock/Ticks.h"
#include "util/threads/ThreadMemory.h"

namespace {
constexpr short kDataWrongThreadMemory = 64;

// What a read found or a send did, unless a complete input still waits for
// the owner's DoIdle: the notifier and the owner's idle both read, and a
// read that comes second finds nothing (or the peer's release) after the
// first has completed the input; and a peer may answer, and the notifier
// read it all, before the send that asked has finished its bookkeeping.
// Neither may hide that input, or it is never processed.
void SetReadState(std::atomic<std::uint8_t>& state, std::uint8_t to) {
  // A failed exchange reloads `now`, so the test runs again on the fresh value: if the other
  // thread sets PROC_DATA_COMPLETE in between, the loop ends and leaves it in place.
  std::uint8_t now = state.load();
  while (now != PROC_DATA_COMPLETE && !state.compare_exchange_weak(now, to)) {
  }
}
}  // namespace

DataConnection::DataConnection(unsigned short port, unsigned char keepOpen) : Connection(port, keepOpen) {}

DataConnection::~DataConnection() {
  // Ends the events first, so no handler can use the buffers freed below.
  Shutdown();
  {
    MemoryProcLock lock;
    DisposeHandleSafe(inData);
    inData = nullptr;
  }
  FreeOutBuffer();
  pendingData = false;
  procState = PROC_NONE;
}

void DataConnection::FreeOutBuffer() {
  // outSent is not reset here; the callers that need it do so themselves.
  delete[] outBuffer;
  outBuffer = nullptr;
  outLength = 0;
}

long DataConnection::GetInDataSize() {
  MemoryProcLock lock;
  return inData ? GetHandleSizeSafe(inData) : 0;
}

unsigned char DataConnection::HasData() { return GetInDataSize() > 0; }

Handle DataConnection::GetInDataCopy() {
  MemoryProcLock lock;
  if (!inData) return nullptr;
  Handle copy = inData;
  // HandToHandSafe replaces `copy` with a duplicate, which the caller must dispose of. Null means
  // there was no input; a failed copy is raised as a failure.
  if (const OSErr err = HandToHandSafe(&copy)) Failure(err, 0);
  return copy;
}

Handle DataConnection::GetInDataClear() {
  MemoryProcLock lock;
  // Ownership passes to the caller, and the next bytes to arrive start a new handle.
  Handle data = inData;
  inData = nullptr;
  return data;
}

void DataConnection::SetInData(Handle data) {
  MemoryProcLock lock;
  // Takes ownership of `data`, which must not be the handle already held, as that one is disposed
  // of first.
  DisposeHandleSafe(inData);
  inData = data;
}

short DataConnection::AppendInData(const char* bytes, long count) {
  if (count <= 0) return 0;
  MemoryProcLock lock;
  if (!inData) {
    // The first bytes create the handle, later ones are appended to it. Errors are returned, not
    // raised, so that ReadInput can pass them to CheckError.
    Handle block = NewHandleSafe(count);
    if (!block) return kFailMemFull;
    std::memcpy(*block, bytes, std::size_t(count));
    inData = block;
    return 0;
  }
  return PtrAndHandSafe(bytes, inData, count);
}

void DataConnection::ShiftInDataForward(long count) {
  if (count <= 0) return;
  MemoryProcLock lock;
  if (!inData) return;
  const long size = GetHandleSizeSafe(inData);
  // A count beyond the size empties the handle. Dropping 8 of 11 bytes moves the last 3 to the
  // front and shrinks it to 3.
  const long drop = std::min(count, size);
  std::memmove(*inData, *inData + drop, std::size_t(size - drop));
  SetHandleSizeSafe(inData, size - drop);
}

long DataConnection::QueueOutData(const char* bytes, unsigned long count) {
  // Output still waiting is discarded, not added to; a count of 0 just discards it and leaves
  // procState alone.
  outSent = 0;
  FreeOutBuffer();
  if (count == 0) return 0;
  char* buffer = new (std::nothrow) char[count];
  if (!buffer) return kFailMemFull;
  std::memcpy(buffer, bytes, count);
  outBuffer = buffer;
  outLength = count;
  // Set last, when buffer and length are in place, because this state tells DoIdle to send.
  procState = PROC_DATA_QUEUED;
  return 0;
}

unsigned char DataConnection::IsConnected() { return conState >= CON_CONNECTED && endpoint.load() != nullptr; }

void DataConnection::InDataComplete() { procState = PROC_DATA_COMPLETE; }

void DataConnection::CloseNow() {
  if (IsConnected()) plat::SndDisconnect(endpoint.load(), &call);
  CleanUp();
  conState = CON_BOUND;
}

void DataConnection::CleanUp() {
  {
    MemoryProcLock lock;
    DisposeHandleSafe(inData);
    inData = nullptr;
  }
  // The send running on the other thread owns the out buffer until it ends.
  if (!sending.exchange(true)) {
    FreeOutBuffer();
    outSent = 0;
    sending = false;
  }
  pendingData = false;
  procState = PROC_NONE;
}

void DataConnection::DoErrorCleanup() {
  CloseNow();
  reading = false;
  sending = false;
  // Must follow CloseNow, which leaves the state at CON_BOUND.
  conState = CON_BROKEN;
  procState = PROC_NONE;
}

void DataConnection::ReadInput() {
  ResetTimeout();
  if (!IsConnected() || deleting) return;
  // One read loop at a time: a second caller leaves the bytes to it, or to
  // the next DoIdle.
  if (reading.exchange(true)) {
    SetReadState(procState, PROC_READ_NEXT_BLOCK_DATA);
    return;
  }
  pendingData = false;
  try {
    for (;;) {
      char buffer[kReceiveSize];
      plat::UInt32 flags = 0;
      plat::EndpointRef ep = endpoint.load();
      const plat::OSStatus result = ep ? plat::Rcv(ep, buffer, kReceiveSize, &flags) : plat::kNetOutStateErr;
      // Tells BackgroundProcess that input arrived during its sleep.
      if (result > 0) ++receiveCount;
      if (!IsConnected() || result == 0) break;
      if (result == plat::kNetLookErr) {
        // An event has to be taken from the endpoint before reading can go on. If the loop ends
        // after it, this state makes the next DoIdle read again.
        SetReadState(procState, PROC_READ_NEXT_BLOCK_DATA);
        if (const plat::UInt32 event = plat::Look(ep)) ContextEventHandler(this, event, 0, nullptr);
      } else if (result < 0) {
        SetReadState(procState, PROC_NONE);
        // Having no data yet is the normal end of a read, not an error.
        if (result != plat::kNetNoDataErr) CheckError(result, "Error in Rcv");
        break;
      } else {
        if (!CheckError(AppendInData(buffer, result), "Error in T_DATA-AppendInData")) break;
        // T_MORE means the rest of this block is still to come, so completeness is judged only
        // without it.
        if (!(flags & plat::T_MORE) && CheckDataComplete()) {
          reading = false;
          InDataComplete();
          break;
        }
        procState = PROC_READ_NEXT_BLOCK_DATA;
      }
      if (!(flags & plat::T_MORE) || !IsConnected() || deleting) break;
    }
  } catch (...) {
    // Left set, the flag would turn away every later read.
    reading = false;
    throw;
  }
  reading = false;
  // Output waiting goes first, after a complete input.
  if (outBuffer) SetReadState(procState, PROC_DATA_QUEUED);
}

long DataConnection::SendChunk() {
  plat::EndpointRef ep = endpoint.load();
  if (!ep || closing || deleting) return 0;
  // A send already running carries on with the buffer, so a second caller simply leaves.
  if (sending.exchange(true)) return 0;
  if (!outBuffer) {
    sending = false;
    return 0;
  }
  // With 8 of 10 bytes sent, at most the remaining 2 are offered.
  const unsigned long chunk = std::min<unsigned long>(outLength - outSent, kChunkSize);
  ResetTimeout();
  const plat::OSStatus result = plat::Snd(ep, outBuffer + outSent, plat::UInt32(chunk));
  if (result == plat::kNetLookErr) {
    // The send flag is let go on every way out, or no later send would
    // ever start.
    sending = false;
    // The event may be T_GODATA, whose handler calls SendChunk again; that call gets through
    // because the flag has already been let go.
    if (const plat::UInt32 event = plat::Look(ep)) ContextEventHandler(this, event, 0, nullptr);
    return 0;
  }
  // The endpoint takes no more for now. The bytes stay queued and go out on T_GODATA or on a later
  // DoIdle.
  if (result == plat::kNetFlowErr) {
    sending = false;
    return 0;
  }
  if (result < 0) {
    sending = false;
    return result;
  }
  ResetTimeout();
  // The endpoint may take less than was offered, so the position moves by what it took.
  outSent += static_cast<unsigned long>(result);
  if (outSent >= outLength) {
    FreeOutBuffer();
    outSent = 0;
    SetReadState(procState, PROC_DATA_SENT);
    sending = false;
    // Without keepOpen the end of the output is also the end of this side, which now sends its
    // orderly release.
    if (!keepOpen) SendingCompleted();
  }
  sending = false;
  return 0;
}

void DataConnection::DoIdle() {
  ++idleDepth;
  try {
    bool skip = false;
    switch (procState.load()) {
      case PROC_READ_NEXT_BLOCK_DATA:
        ReadInput();
        break;
      case PROC_DATA_COMPLETE:
        // Changed before the call, so that a reply queued during StartProcessingData keeps its
        // PROC_DATA_QUEUED.
        procState = PROC_PROCESSING;
        StartProcessingData();
        break;
      case PROC_PROCESSING:
        CheckDataProcessing();
        break;
      case PROC_DATA_QUEUED:
        // CheckError has already marked the connection broken; the rest of this round is skipped
        // and any repair is left to the next one.
        if (IsConnected() && !CheckError(SendChunk(), "Error sending partial data")) skip = true;
        break;
      default:
        break;
    }
    if (!skip) {
      // A release noted by T_ORDREL is received only once the input is complete, so the end of the
      // peer's data is not cut off.
      if ((releaseFlags & kReleasePending) && procState >= PROC_DATA_COMPLETE) {
        releaseFlags &= std::uint8_t(~kReleasePending);
        if (plat::EndpointRef ep = endpoint.load()) plat::RcvOrderlyDisconnect(ep);
        if (releaseFlags & kReleaseSent)
          conState = CON_RELEASED;
        else
          releaseFlags |= kReleaseReceived;
      }
      if (conState == CON_CONNECTED) {
        plat::UInt32 unread = 0;
        // Picks up bytes that no T_DATA event has led to a read of.
        if (plat::EndpointRef ep = endpoint.load(); ep && plat::CountDataBytes(ep, &unread) == 0 && unread > 0)
          ReadInput();
      }
      const std::uint32_t deadline = timeout;
      // 0 means no deadline. The signed 32-bit difference survives the wrap of the tick count:
      // with a deadline of 4294967290 and a count of 5 it is 11, so the time is up.
      if (deadline != 0 && std::int32_t(plat::TickCount() - deadline) > 0) {
        timeout = 0;
        if (conState == CON_ACCEPTING) {
          LogNumber("Failed accept %d", Identity());
          conState = CON_OPEN;
        } else if (conState >= CON_CONNECTED) {
          LogNumber("Force close %d", Identity());
          CleanUp();
          if (plat::EndpointRef ep = endpoint.load()) plat::SndDisconnect(ep, &call);
          conState = CON_BOUND;
          releaseFlags = 0;
          // A connection meant to stay open is marked broken through error 62; any other stays at
          // CON_BOUND.
          if (keepOpen) CheckError(62, "Timed out");
        }
      }
      // Runs last, so that a release or failure found above is dealt with in the same round.
      Connection::DoIdle();
    }
  } catch (const CException& e) {
    --idleDepth;
    if (e.Code() == kDataWrongThreadMemory) return;
    throw;
  }
  --idleDepth;
}

void DataConnection::MyHandleEvent(unsigned long event, long result, void* cookie) {
  switch (event) {
    case plat::T_DATA:
      ResetTimeout();
      if (CheckError(result, "Error in T_DATA")) {
        // Data can arrive before T_PASSCON has made the connection; it is only noted here and read
        // when that event comes.
        if (conState < CON_CONNECTED)
          pendingData = true;
        else
          ReadInput();
      }
      break;
    case plat::T_PASSCON:
      if (CheckError(result, "Error in T_PASSCON")) {
        conState = CON_CONNECTED;
        ResetTimeout();
        DisplayConnectionInfo();
        if (pendingData) ReadInput();
      }
      break;
    case plat::T_GODATA:
      // The endpoint has room again, so the next piece of a send that was held up goes out.
      if (CheckError(result, "Error in T_GODATA") && conState >= CON_CONNECTED)
        CheckError(SendChunk(), "Error in SendChunk");
      break;
    case plat::T_GETPROTADDRCOMPLETE:
      break;
    default:
      Connection::MyHandleEvent(event, result, cookie);
      break;
  }
}
