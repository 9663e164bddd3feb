#pragma once
// One session of a listener's pool: it reads one request, lets its derived
// class answer it, sends the answer, and is then closed and re-opened for
// the next call.

#include <atomic>

#include "comms/DataConnection.h"
#include "util/dates/DateTime.h"

class ServerSessionConnection : public DataConnection {
 public:
  ServerSessionConnection();
  ~ServerSessionConnection() override;

  // Complete once the in-data holds CR LF anywhere.
  unsigned char CheckDataComplete() override;
  void SendingCompleted() override;
  void DoIdle() override;
  // A request that passes kMaxRequest bytes without CR LF ends the call.
  short AppendInData(const char* bytes, long count) override;

  // Seconds since 1904 when the session was last handed a call; 0 never.
  std::atomic<LongDateTime> lastUsed{0};

  // One client that never ends its line would otherwise fill memory until
  // the idle time-out.
  static constexpr long kMaxRequest = 64 * 1024;
};
