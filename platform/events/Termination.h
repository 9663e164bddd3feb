#pragma once
// A request to end the program from outside (SIGTERM: a shutdown, a
// session that ends, `kill`). The signal handler only records it; a thread
// of its own turns it into an application event the loop takes as any
// other, so the program ends from its own loop, saving what it can.

#include "platform/types.h"

namespace plat {

// The event a termination request becomes: class kEventClassApplication.
constexpr UInt32 kEventAppTerminate = 4;

// While one stands, SIGTERM is caught: the first request posts one
// kEventAppTerminate; later ones are only counted, so a second signal
// during the save that follows does nothing. The signal's earlier handling
// comes back when it goes. One at a time.
class TerminationWatch {
 public:
  TerminationWatch();
  ~TerminationWatch();
  TerminationWatch(const TerminationWatch&) = delete;
  TerminationWatch& operator=(const TerminationWatch&) = delete;
  // Whether the signal could be caught (a pipe or a thread may be refused).
  bool Watching() const { return watching; }

 private:
  bool watching = false;
};

// Whether a termination was requested while a watch stood; long loops
// that take no events may ask it.
bool TerminationRequested();
// How many requests came while the current or last watch stood.
unsigned TerminationRequests();

}  // namespace plat
