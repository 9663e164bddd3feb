#include "platform/events/Termination.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "platform/events/Events.h"

namespace plat {
namespace {

// What the handler may touch: lock-free atomics and write(2).
std::atomic<bool> gRequested{false};
std::atomic<unsigned> gRequests{0};
std::atomic<int> gWakeFd{-1};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
              std::atomic<unsigned>::is_always_lock_free);

constexpr char kRequestByte = 't';
constexpr char kStopByte = 'q';

int gPipe[2] = {-1, -1};
struct sigaction gEarlier {};
std::thread gWatcher;

void OnTerminate(int) {
  const int saved = errno;
  gRequests.fetch_add(1, std::memory_order_relaxed);
  // Only the first request wakes the watcher: the program is ending already.
  if (!gRequested.exchange(true)) {
    const int fd = gWakeFd.load();
    if (fd >= 0) (void)!::write(fd, &kRequestByte, 1);
  }
  errno = saved;
}

void Watch(int fd) {
  for (;;) {
    char byte = 0;
    const ssize_t got = ::read(fd, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || byte == kStopByte) return;
    PostEvent({.eventClass = kEventClassApplication, .kind = kEventAppTerminate});
  }
}

}  // namespace

TerminationWatch::TerminationWatch() {
  gRequested = false;
  gRequests = 0;
  if (::pipe2(gPipe, O_CLOEXEC) != 0) return;
  // The handler never waits on a full pipe; it writes one byte at most.
  ::fcntl(gPipe[1], F_SETFL, ::fcntl(gPipe[1], F_GETFL) | O_NONBLOCK);
  try {
    gWatcher = std::thread(Watch, gPipe[0]);
  } catch (...) {
    ::close(gPipe[0]);
    ::close(gPipe[1]);
    gPipe[0] = gPipe[1] = -1;
    return;
  }
  gWakeFd = gPipe[1];
  struct sigaction action {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  // Reads and writes under way go on: a save is never cut short by the
  // request to make it.
  action.sa_flags = SA_RESTART;
  watching = ::sigaction(SIGTERM, &action, &gEarlier) == 0;
}

TerminationWatch::~TerminationWatch() {
  if (watching) ::sigaction(SIGTERM, &gEarlier, nullptr);
  gWakeFd = -1;
  if (gWatcher.joinable()) {
    (void)!::write(gPipe[1], &kStopByte, 1);
    gWatcher.join();
  }
  for (int& fd : gPipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

bool TerminationRequested() { return gRequested; }

unsigned TerminationRequests() { return gRequests; }

}  // namespace plat
