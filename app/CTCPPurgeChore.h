#pragma once
// Restarts the networking layer once an hour while nobody but the
// application holds it: a long-running stack gathers stale connections and
// buffers that only a restart gives back. The application assigns the
// chore at start-up and keeps it for the run.

#include "framework/app/CChore.h"

// The networking layer as the chore sees it; the communications implement
// it over their own stack.
class NetworkingLayer {
 public:
  virtual ~NetworkingLayer() = default;
  // How many hold the layer open; the application is one of them.
  virtual long UseCount() const = 0;
  virtual void Stop() = 0;
  virtual void Start() = 0;
};

class CTCPPurgeChore : public CChore {
 public:
  // The chore looks every five seconds; a restart waits an hour after the
  // last start.
  static constexpr long kCheckTicks = 300;
  static constexpr unsigned long kRestartTicks = 216000;

  // `network` is not owned and must outlive the chore. The layer counts as
  // started now.
  explicit CTCPPurgeChore(NetworkingLayer* network);
  // Leaves the idle chores.
  ~CTCPPurgeChore() override;

  void Perform(long* sleep) override;

  unsigned long GetLastStart() const { return lastStart; }

 private:
  NetworkingLayer* network;
  unsigned long lastStart = 0;
};
