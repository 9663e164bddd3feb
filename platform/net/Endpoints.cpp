/*
 * Runs TCP endpoints over non-blocking IPv4 sockets, plain or as a TLS client, and reports their
 * events from one background thread. Callers hold raw pointers, which are looked up in a registry
 * before use. Socket readiness is turned into events, which join the completions of calls in one
 * queue and go from there to the endpoint's notifier. Two locks guard an endpoint: `section` is
 * taken first and may be held while the notifier runs, `m` is taken inside it and never held then.
 * TLS starts on a connected endpoint with StartTLS, and ContinueTLS is then repeated while it
 * answers kNetNoDataErr.
 */
#include "platform/net/Endpoints.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/net_sockets.h>
#include <mbedtls/ssl.h>
#include <mbedtls/x509_crt.h>

namespace plat {

namespace {

// A connection already accepted from the system but not yet by the caller. It owns `fd` until
// Accept moves it to an endpoint or the listener is closed. Listen sets `taken` on handing the
// call out, and Accept finds it again by `sequence`.
struct PendingCall {
  int fd = -1;
  InetAddress peer;
  SInt32 sequence = 0;
  bool taken = false;
};

// TLS over one connected socket. The handshake and the records run here,
// so the endpoint's callers see plain bytes.
struct TlsSession {
  mbedtls_ssl_context ssl;
  mbedtls_ssl_config conf;
  mbedtls_x509_crt anchors;
  mbedtls_entropy_context entropy;
  mbedtls_ctr_drbg_context drbg;
  // mbedTLS is given the address of this field, not its value, so the session must stay where it
  // is in memory.
  int fd = -1;
  bool handshaking = true;
  // Set by ContinueTLS when the handshake fails, and kept, so later calls go on answering the same
  // error.
  OSStatus failure = 0;
  std::string plain;  // decrypted, not yet received
  bool peerClosed = false;
  bool readFailed = false;
  bool closeNotified = false;

  TlsSession() {
    mbedtls_ssl_init(&ssl);
    mbedtls_ssl_config_init(&conf);
    mbedtls_x509_crt_init(&anchors);
    mbedtls_entropy_init(&entropy);
    mbedtls_ctr_drbg_init(&drbg);
  }
  // Users are freed before what they point to: the context before its configuration, the generator
  // before its entropy source.
  ~TlsSession() {
    mbedtls_ssl_free(&ssl);
    mbedtls_ssl_config_free(&conf);
    mbedtls_x509_crt_free(&anchors);
    mbedtls_ctr_drbg_free(&drbg);
    mbedtls_entropy_free(&entropy);
  }
  TlsSession(const TlsSession&) = delete;
  TlsSession& operator=(const TlsSession&) = delete;

  // Decrypts whatever has arrived into `plain`.
  void Pump() {
    // mbedtls_ssl_read would carry on an unfinished handshake by itself; that is left to
    // ContinueTLS, which reports how it ends.
    if (handshaking || failure) return;
    for (;;) {
      // 16384 bytes is the most plaintext one TLS record can carry, so a read can take a whole
      // record.
      unsigned char buffer[16384];
      const int n = mbedtls_ssl_read(&ssl, buffer, sizeof buffer);
      if (n > 0) {
        plain.append(reinterpret_cast<char*>(buffer), std::size_t(n));
        continue;
      }
      if (n == MBEDTLS_ERR_SSL_WANT_READ || n == MBEDTLS_ERR_SSL_WANT_WRITE) return;
      // The two endings are kept apart because Rcv reports the first as T_ORDREL and the second as
      // T_DISCONNECT.
      if (n == 0 || n == MBEDTLS_ERR_SSL_PEER_CLOSE_NOTIFY || n == MBEDTLS_ERR_SSL_CONN_EOF)
        peerClosed = true;
      else
        readFailed = true;
      return;
    }
  }
  // Counts decrypted bytes only: those in `plain` and the rest of the record mbedTLS has open.
  // Bytes still in the socket are not included.
  std::size_t Waiting() { return plain.size() + mbedtls_ssl_get_bytes_avail(&ssl); }
  void CloseNotify() {
    // The notice goes out at most once, and only on a session whose handshake succeeded.
    if (closeNotified || handshaking || failure) return;
    closeNotified = true;
    mbedtls_ssl_close_notify(&ssl);
  }
};

// Gives mbedTLS a send that never blocks: a full buffer becomes WANT_WRITE, which Snd turns into
// kNetFlowErr. MSG_NOSIGNAL makes a broken connection an error instead of a SIGPIPE that could end
// the process.
int TlsSendToSocket(void* context, const unsigned char* bytes, std::size_t count) {
  const int fd = *static_cast<int*>(context);
  const ssize_t n = send(fd, bytes, count, MSG_NOSIGNAL | MSG_DONTWAIT);
  if (n >= 0) return int(n);
  return (errno == EAGAIN || errno == EWOULDBLOCK) ? MBEDTLS_ERR_SSL_WANT_WRITE : MBEDTLS_ERR_NET_SEND_FAILED;
}

// An empty socket becomes WANT_READ, which Pump and ContinueTLS take as "nothing more for now" and
// not as a failure.
int TlsReceiveFromSocket(void* context, unsigned char* bytes, std::size_t count) {
  const int fd = *static_cast<int*>(context);
  const ssize_t n = recv(fd, bytes, count, MSG_DONTWAIT);
  if (n >= 0) return int(n);
  return (errno == EAGAIN || errno == EWOULDBLOCK) ? MBEDTLS_ERR_SSL_WANT_READ : MBEDTLS_ERR_NET_RECV_FAILED;
}

// Guards the path below, which SetTestTrustAnchor writes and StartTLS reads.
std::mutex gTrustLock;
std::string gTestTrustAnchor;
constexpr const char* kSystemTrustAnchors = "/etc/ssl/certs/ca-certificates.crt";

}  // namespace

// The state of one endpoint, kept alive by shared pointers in the registry, in queued events and
// in running calls. An EndpointRef is its bare address and owns nothing.
struct Endpoint {
  UInt64 id = 0;
  NotifierProc notifier = nullptr;
  void* context = nullptr;
  // Held around every notifier call and every call on the endpoint.
  std::recursive_mutex section;

  // Guards what the notifier thread and the callers share below.
  std::mutex m;
  int fd = -1;
  bool async = true;
  bool removed = false;
  bool closed = false;
  bool bound = false;
  bool listening = false;
  UInt32 qlen = 0;
  bool connecting = false;
  bool connected = false;
  bool readArmed = false;   // T_DATA is reported when bytes arrive
  bool wantGoData = false;  // a send met a full buffer
  // These two latch the end of the connection, so that Ready reports it once. They also take the
  // socket out of the epoll set for reading, where a closed connection would count as readable for
  // good.
  bool ordrelSeen = false;
  bool resetSeen = false;
  // An ending that Snd or Rcv ran into. Both answer kNetLookErr until it is cleared, which Look
  // does on handing it out.
  UInt32 lookEvent = 0;
  std::deque<PendingCall> calls;
  SInt32 nextSequence = 1;
  InetAddress local;
  InetAddress peer;
  // Whether `fd` is in the epoll set, and with which mask. It must follow the real set, since it
  // decides between adding and modifying.
  bool registered = false;
  UInt32 registeredMask = 0;

  std::unique_ptr<TlsSession> tls;

  bool probe = false;
  std::vector<long> sentSizes;
  OSStatus failNext = 0;
  int failAfter = 0;
};

namespace {

using EndpointPtr = std::shared_ptr<Endpoint>;

// The shared pointer keeps the endpoint in existence until its event is handled, even if it is
// closed in the meantime.
struct Posted {
  EndpointPtr ep;
  UInt32 event;
  OSStatus result;
  void* cookie;
};

// The one notifier thread, its epoll set and the queue of events to report.
class NetNotifier {
 public:
  static NetNotifier& Get() {
    static NetNotifier* instance = new NetNotifier;  // lives until the process ends
    return *instance;
  }

  EndpointPtr Add(EndpointPtr ep) {
    std::lock_guard lock(mapLock);
    // Ids start at 1 and are not reused. That leaves 0 free as the epoll key of the wake-up
    // descriptor, and a late readiness report for a closed endpoint finds nothing.
    ep->id = ++lastId;
    endpoints[ep->id] = ep;
    return ep;
  }
  // The pointer is only compared, never followed, so null or an endpoint already forgotten gives
  // null.
  EndpointPtr Find(Endpoint* raw) {
    std::lock_guard lock(mapLock);
    if (!raw) return nullptr;
    for (auto& [id, ep] : endpoints)
      if (ep.get() == raw) return ep;
    return nullptr;
  }
  void Forget(Endpoint* raw) {
    std::lock_guard lock(mapLock);
    for (auto it = endpoints.begin(); it != endpoints.end(); ++it)
      if (it->second.get() == raw) {
        endpoints.erase(it);
        return;
      }
  }

  void Post(const EndpointPtr& ep, UInt32 event, OSStatus result, void* cookie) {
    {
      std::lock_guard lock(queueLock);
      queue.push_back({ep, event, result, cookie});
      // Counted under the same lock as the push, so Drain can wait for a number that matches the
      // queue.
      ++posted;
    }
    Wake();
  }

  // Brings the endpoint's epoll interest in line with its state; ep->m held.
  void UpdateInterest(Endpoint& ep) {
    UInt32 mask = 0;
    // Only an asynchronous endpoint with a notifier is watched; for the others the mask stays 0
    // and the socket leaves the set.
    if (!ep.closed && ep.fd >= 0 && ep.notifier && ep.async) {
      // Calls count until Accept removes them. With a qlen of 1, one unaccepted call stops the
      // watching, and further callers wait in the system's own backlog.
      if (ep.listening && ep.calls.size() < std::max<UInt32>(ep.qlen, 1)) mask |= EPOLLIN;
      if (ep.connected && ep.readArmed && !ep.ordrelSeen && !ep.resetSeen) mask |= EPOLLIN;
      if (ep.connecting || (ep.connected && ep.wantGoData && !ep.resetSeen)) mask |= EPOLLOUT;
    }
    // The socket is removed rather than kept with an empty mask, because epoll reports errors and
    // hang-ups even when nobody asked for them.
    if (mask == 0) {
      if (ep.registered) epoll_ctl(epfd, EPOLL_CTL_DEL, ep.fd, nullptr);
      ep.registered = false;
      return;
    }
    epoll_event ev{};
    ev.events = mask;
    ev.data.u64 = ep.id;
    if (!ep.registered) {
      if (epoll_ctl(epfd, EPOLL_CTL_ADD, ep.fd, &ev) == 0) ep.registered = true;
    } else if (mask != ep.registeredMask) {
      epoll_ctl(epfd, EPOLL_CTL_MOD, ep.fd, &ev);
    }
    ep.registeredMask = mask;
  }
  // Before the endpoint's socket is closed or replaced; ep->m held.
  void Unregister(Endpoint& ep) {
    if (ep.registered && ep.fd >= 0) epoll_ctl(epfd, EPOLL_CTL_DEL, ep.fd, nullptr);
    ep.registered = false;
    ep.registeredMask = 0;
  }

  // Waits until every event posted before the call has been reported.
  void Drain() {
    if (std::this_thread::get_id() == thread.get_id()) return;
    std::unique_lock lock(queueLock);
    // Events posted after this point are not waited for. Events that Deliver drops count as
    // delivered too, and the wait gives up after five seconds.
    const UInt64 target = posted;
    drained.wait_for(lock, std::chrono::seconds(5), [&] { return delivered >= target; });
  }

 private:
  NetNotifier() {
    epfd = epoll_create1(EPOLL_CLOEXEC);
    wakefd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event ev{};
    ev.events = EPOLLIN;
    // Key 0 marks the wake-up descriptor; no endpoint has that id.
    ev.data.u64 = 0;
    epoll_ctl(epfd, EPOLL_CTL_ADD, wakefd, &ev);
    thread = std::thread([this] { Run(); });
    thread.detach();
  }

  // Adds to the eventfd counter, which stays readable until it is read. A wake-up sent between
  // emptying the queue and epoll_wait is therefore not lost.
  void Wake() {
    const UInt64 one = 1;
    [[maybe_unused]] ssize_t n = write(wakefd, &one, sizeof one);
  }

  void Deliver(const Posted& p) {
    Endpoint& ep = *p.ep;
    // The section is held through the notifier call, so RemoveNotifier on another thread waits for
    // it to finish. Being recursive, it lets the notifier call back into its own endpoint.
    std::lock_guard section(ep.section);
    NotifierProc fn;
    void* context;
    {
      // `m` is let go before the notifier runs, since the calls a notifier makes lock it again and
      // it is not recursive. An event for an endpoint closed or stripped of its notifier since the
      // post is dropped here.
      std::lock_guard lock(ep.m);
      if (ep.removed || ep.closed || !ep.notifier) return;
      fn = ep.notifier;
      context = ep.context;
    }
    try {
      fn(context, p.event, p.result, p.cookie);
    } catch (...) {
      // A handler's failure has nowhere to go on this thread.
    }
  }

  // Empties the queue first and only then sleeps in epoll_wait. Ready merely posts, so what it
  // finds is delivered on the next round. An interrupted wait gives a negative n, skips the loop
  // and starts over.
  void Run() {
    for (;;) {
      for (;;) {
        Posted p;
        {
          std::lock_guard lock(queueLock);
          if (queue.empty()) break;
          p = std::move(queue.front());
          queue.pop_front();
        }
        Deliver(p);
        {
          std::lock_guard lock(queueLock);
          ++delivered;
        }
        drained.notify_all();
      }
      epoll_event events[32];
      const int n = epoll_wait(epfd, events, 32, -1);
      for (int i = 0; i < n; ++i) {
        // epoll_event is packed, so its key is copied before anything binds
        // a reference to it.
        const UInt64 key = events[i].data.u64;
        const uint32_t ready = events[i].events;
        if (key == 0) {
          UInt64 count;
          // Reading sets the counter back to 0; without it epoll_wait would return at once again
          // and again.
          [[maybe_unused]] ssize_t r = read(wakefd, &count, sizeof count);
          continue;
        }
        EndpointPtr ep;
        {
          // The lock covers only the lookup. The copied pointer keeps the endpoint alive while
          // Ready works on it.
          std::lock_guard lock(mapLock);
          auto it = endpoints.find(key);
          if (it != endpoints.end()) ep = it->second;
        }
        if (ep) Ready(ep, ready);
      }
    }
  }

  // Turns the socket's readiness into the events it stands for.
  void Ready(const EndpointPtr& ep, UInt32 mask);

 public:
  int epfd = -1;

 private:
  int wakefd = -1;
  std::thread thread;
  std::mutex mapLock;
  std::map<UInt64, EndpointPtr> endpoints;
  UInt64 lastId = 0;
  std::mutex queueLock;
  std::condition_variable drained;
  std::deque<Posted> queue;
  UInt64 posted = 0;
  UInt64 delivered = 0;
};

std::atomic<bool> gLoopbackOnly{false};
std::mutex gResolverLock;
ResolverStandIn gResolverStandIn;

// Folds system errors into the few the callers know: EPIPE counts as a reset like ECONNRESET, and
// one not listed, such as ENETUNREACH, becomes kNetSystemErr.
OSStatus ErrnoToStatus(int e) {
  switch (e) {
    case 0: return noErr;
    case EADDRINUSE: return kNetAddressBusyErr;
    case EACCES:
    case EPERM: return kNetAccessErr;
    case ETIMEDOUT: return kNetTimedOutErr;
    case ECONNREFUSED: return kNetRefusedErr;
    case ECONNRESET:
    case EPIPE: return kNetResetErr;
    case EAGAIN: return kNetFlowErr;
    case ENOTCONN: return kNetOutStateErr;
    case EADDRNOTAVAIL: return kNetBadAddressErr;
    case ENOMEM:
    case ENOBUFS: return -108;
    default: return kNetSystemErr;
  }
}

// Non-blocking for synchronous endpoints too: those calls wait with poll, and the others must not
// stall their caller.
int NewSocket() { return socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

sockaddr_in ToSockaddr(const InetAddress& a) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(a.fPort);
  sa.sin_addr.s_addr = htonl(a.fHost);
  return sa;
}
InetAddress FromSockaddr(const sockaddr_in& sa) {
  InetAddress a;
  a.fPort = ntohs(sa.sin_port);
  a.fHost = ntohl(sa.sin_addr.s_addr);
  return a;
}

// A missing or too small buffer is left untouched, and the caller is not told.
void PutAddress(TCall* call, const InetAddress& a) {
  if (!call || !call->addr.buf || call->addr.maxlen < sizeof(InetAddress)) return;
  std::memcpy(call->addr.buf, &a, sizeof a);
  call->addr.len = sizeof a;
}
// Checks `len`, the bytes filled in, where PutAddress checks `maxlen`, the room there is.
bool GetAddress(const TCall* call, InetAddress* a) {
  if (!call || !call->addr.buf || call->addr.len < sizeof(InetAddress)) return false;
  std::memcpy(a, call->addr.buf, sizeof *a);
  return true;
}

// The section and a live reference for the length of one call.
struct Held {
  EndpointPtr ep;
  // Declared after `ep` so that it is destroyed first: the section is unlocked while the reference
  // still keeps the endpoint alive.
  std::unique_lock<std::recursive_mutex> section;
  explicit Held(EndpointRef raw) : ep(NetNotifier::Get().Find(raw)) {
    if (ep) section = std::unique_lock(ep->section);
  }
  explicit operator bool() const { return ep != nullptr; }
  Endpoint* operator->() const { return ep.get(); }
};

// A test's planned failure of the endpoint's next call.
bool PlannedFailure(Endpoint& ep, OSStatus* err) {
  // With failAfter at 2, the next two calls that check pass and count it down, and the third
  // fails. The failure is then used up.
  std::lock_guard lock(ep.m);
  if (ep.failNext == 0) return false;
  if (ep.failAfter > 0) {
    --ep.failAfter;
    return false;
  }
  *err = ep.failNext;
  ep.failNext = 0;
  return true;
}

// What a call answers before it touches the endpoint: an unknown endpoint,
// or the failure a test planned for this call; noErr to go on.
OSStatus Refused(const Held& ep) {
  if (!ep) return kNetBadAddressErr;
  OSStatus err = noErr;
  PlannedFailure(*ep.ep, &err);
  return err;
}

// A fresh, unbound socket in place of the endpoint's; ep.m held.
void ReplaceSocket(Endpoint& ep) {
  // The TLS session goes first, as it works on the descriptor about to be closed. Calls still
  // pending are closed with the listener, and async mode and notifier stay as they were.
  ep.tls.reset();
  NetNotifier::Get().Unregister(ep);
  if (ep.fd >= 0) close(ep.fd);
  for (auto& c : ep.calls) close(c.fd);
  ep.calls.clear();
  ep.fd = NewSocket();
  ep.bound = ep.listening = ep.connecting = ep.connected = false;
  ep.readArmed = ep.wantGoData = ep.ordrelSeen = ep.resetSeen = false;
  ep.lookEvent = 0;
  ep.qlen = 0;
}

// Expects `m` held and `fd` connected. It arms T_DATA but leaves the epoll set alone, so a watched
// endpoint needs UpdateInterest afterwards.
void MarkConnected(Endpoint& ep) {
  ep.connecting = false;
  ep.connected = true;
  ep.readArmed = true;
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (getpeername(ep.fd, reinterpret_cast<sockaddr*>(&sa), &len) == 0) ep.peer = FromSockaddr(sa);
  // getpeername overwrites the length, so it is set again for the second call.
  len = sizeof sa;
  if (getsockname(ep.fd, reinterpret_cast<sockaddr*>(&sa), &len) == 0) ep.local = FromSockaddr(sa);
}

// Changes the state under `m` and gathers the events in `out`, to be posted once the lock is
// released.
void NetNotifier::Ready(const EndpointPtr& epp, UInt32 mask) {
  Endpoint& ep = *epp;
  std::vector<std::pair<UInt32, OSStatus>> out;
  {
    std::lock_guard lock(ep.m);
    if (ep.closed || ep.fd < 0) return;
    if (ep.listening) {
      if (mask & (EPOLLIN | EPOLLERR)) {
        sockaddr_in sa{};
        socklen_t len = sizeof sa;
        // Takes one call for each readiness report; if more are waiting, epoll reports the socket
        // again. A caller who has already given up makes accept4 fail, and nothing is reported.
        const int fd = accept4(ep.fd, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
          ep.calls.push_back({fd, FromSockaddr(sa), ep.nextSequence++, false});
          out.push_back({T_LISTEN, noErr});
        }
      }
    } else if (ep.connecting) {
      if (mask & (EPOLLOUT | EPOLLERR | EPOLLHUP)) {
        // Readiness only says that the attempt is over; SO_ERROR tells how it ended.
        int err = 0;
        socklen_t len = sizeof err;
        getsockopt(ep.fd, SOL_SOCKET, SO_ERROR, &err, &len);
        if (err == 0) {
          MarkConnected(ep);
          out.push_back({T_CONNECT, noErr});
        } else {
          // A refused call is reported as the transport reports a rejected
          // one: a disconnect.
          ep.connecting = false;
          ep.resetSeen = true;
          out.push_back({T_DISCONNECT, ErrnoToStatus(err)});
        }
      }
    } else if (ep.connected) {
      // A refused send sets wantGoData, and one T_GODATA answers it. Clearing the flag ends the
      // interest in EPOLLOUT, which an idle connection would otherwise report without pause.
      if ((mask & EPOLLOUT) && ep.wantGoData) {
        ep.wantGoData = false;
        out.push_back({T_GODATA, noErr});
      }
      if ((mask & (EPOLLIN | EPOLLERR | EPOLLHUP)) && ep.readArmed && !ep.ordrelSeen && !ep.resetSeen) {
        char byte;
        // Peeks one byte, leaving it for Rcv, to tell arriving data from the end of the stream (0)
        // and from an error.
        const ssize_t n = recv(ep.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        // Decrypted bytes still waiting count as data even when the socket is at its end, so they
        // are reported before the close.
        if (n > 0 || (ep.tls && ep.tls->Waiting() > 0)) {
          // No further T_DATA follows until Rcv finds everything read and arms it again.
          ep.readArmed = false;
          out.push_back({T_DATA, noErr});
        } else if (n == 0) {
          ep.ordrelSeen = true;
          out.push_back({T_ORDREL, noErr});
        } else if (errno != EAGAIN && errno != EINTR) {
          ep.resetSeen = true;
          out.push_back({T_DISCONNECT, ErrnoToStatus(errno)});
        }
      }
    }
    UpdateInterest(ep);
  }
  for (auto& [event, result] : out) Post(epp, event, result, nullptr);
}

}  // namespace

// Only failure to make a socket is answered directly; otherwise T_OPENCOMPLETE follows, with the
// endpoint as its cookie.
OSStatus OpenEndpointAsync(NotifierProc notifier, void* context, TEndpointInfo* info, EndpointRef* endpoint) {
  auto ep = std::make_shared<Endpoint>();
  ep->fd = NewSocket();
  if (ep->fd < 0) return ErrnoToStatus(errno);
  ep->notifier = notifier;
  ep->context = context;
  if (info) *info = TEndpointInfo{};
  NetNotifier::Get().Add(ep);
  // Filled in before the event is posted, because the notifier may run before this function
  // returns.
  if (endpoint) *endpoint = ep.get();
  NetNotifier::Get().Post(ep, T_OPENCOMPLETE, noErr, ep.get());
  return noErr;
}

// Starts synchronous and without a notifier, so nothing is posted for it and its socket is not
// watched.
EndpointRef OpenEndpoint(TEndpointInfo* info, OSStatus* err) {
  auto ep = std::make_shared<Endpoint>();
  ep->fd = NewSocket();
  if (ep->fd < 0) {
    if (err) *err = ErrnoToStatus(errno);
    return nullptr;
  }
  ep->async = false;
  if (info) *info = TEndpointInfo{};
  NetNotifier::Get().Add(ep);
  if (err) *err = noErr;
  return ep.get();
}

OSStatus SetAsynchronous(EndpointRef raw) {
  Held ep(raw);
  if (const OSStatus refused = Refused(ep)) return refused;
  std::lock_guard lock(ep->m);
  ep->async = true;
  // Bytes that came while the endpoint was synchronous still make the socket readable, so they are
  // reported now if T_DATA is armed.
  NetNotifier::Get().UpdateInterest(*ep.ep);
  return noErr;
}

OSStatus SetSynchronous(EndpointRef raw) {
  Held ep(raw);
  // Checks only that the endpoint exists; unlike SetAsynchronous, it does not use up a planned
  // failure.
  if (!ep) return kNetBadAddressErr;
  std::lock_guard lock(ep->m);
  ep->async = false;
  NetNotifier::Get().UpdateInterest(*ep.ep);
  return noErr;
}

// A qlen above 0 also makes the endpoint a listener. With a notifier in async mode the call
// answers noErr whatever happened, and the real result, a planned failure included, comes with
// T_BINDCOMPLETE.
OSStatus Bind(EndpointRef raw, const InetAddress& address, UInt32 qlen) {
  Held ep(raw);
  if (!ep) return kNetBadAddressErr;
  OSStatus result = noErr;
  bool async;
  if (!PlannedFailure(*ep.ep, &result)) {
    std::lock_guard lock(ep->m);
    InetAddress a = address;
    if (a.fHost == kAnyHost && gLoopbackOnly) a.fHost = INADDR_LOOPBACK;
    const int one = 1;
    // Lets a port be bound again while old connections on it are still in TIME_WAIT.
    setsockopt(ep->fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa = ToSockaddr(a);
    if (bind(ep->fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
      result = ErrnoToStatus(errno);
    } else if (qlen > 0 && listen(ep->fd, int(qlen)) != 0) {
      result = ErrnoToStatus(errno);
    } else {
      ep->bound = true;
      ep->listening = qlen > 0;
      ep->qlen = qlen;
      socklen_t len = sizeof sa;
      // Asks for the address actually given: with port 0 the system picks one, and BoundAddress
      // has to tell which.
      getsockname(ep->fd, reinterpret_cast<sockaddr*>(&sa), &len);
      ep->local = FromSockaddr(sa);
      NetNotifier::Get().UpdateInterest(*ep.ep);
    }
  }
  {
    std::lock_guard lock(ep->m);
    async = ep->async && ep->notifier;
  }
  if (!async) return result;
  NetNotifier::Get().Post(ep.ep, T_BINDCOMPLETE, result, nullptr);
  return noErr;
}

InetAddress BoundAddress(EndpointRef raw) {
  Held ep(raw);
  if (!ep) return {};
  std::lock_guard lock(ep->m);
  return ep->local;
}

InetAddress PeerAddress(EndpointRef raw) {
  Held ep(raw);
  if (!ep) return {};
  std::lock_guard lock(ep->m);
  return ep->peer;
}

OSStatus Unbind(EndpointRef raw) {
  Held ep(raw);
  if (const OSStatus refused = Refused(ep)) return refused;
  bool async;
  {
    std::lock_guard lock(ep->m);
    // A socket cannot be unbound, so a new one takes its place; connections and pending calls of
    // the old one are closed.
    ReplaceSocket(*ep.ep);
    async = ep->async && ep->notifier;
  }
  if (async) NetNotifier::Get().Post(ep.ep, T_UNBINDCOMPLETE, noErr, nullptr);
  return noErr;
}

// Hands out the oldest call not yet handed out but leaves it in the list, where Accept looks for
// its sequence number. In async mode it does not wait and answers kNetNoDataErr when there is
// none.
OSStatus Listen(EndpointRef raw, TCall* call) {
  Held ep(raw);
  if (const OSStatus refused = Refused(ep)) return refused;
  std::unique_lock lock(ep->m);
  if (!ep->listening) return kNetOutStateErr;
  if (!ep->async) {
    // Synchronous: wait for a call as long as it takes.
    while (std::none_of(ep->calls.begin(), ep->calls.end(), [](const PendingCall& c) { return !c.taken; })) {
      const int fd = ep->fd;
      // `m` is let go while polling, so that functions needing only that lock, such as SentSizes,
      // are not held up. The state is checked again after relocking.
      lock.unlock();
      pollfd p{fd, POLLIN, 0};
      poll(&p, 1, 10);
      lock.lock();
      if (ep->closed || !ep->listening) return kNetOutStateErr;
      sockaddr_in sa{};
      socklen_t len = sizeof sa;
      const int cfd = accept4(ep->fd, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (cfd >= 0) ep->calls.push_back({cfd, FromSockaddr(sa), ep->nextSequence++, false});
    }
  }
  for (auto& c : ep->calls) {
    if (c.taken) continue;
    c.taken = true;
    PutAddress(call, c.peer);
    if (call) call->sequence = c.sequence;
    return noErr;
  }
  return kNetNoDataErr;
}

// Moves a pending call's socket into the acceptor, which may be the listener itself.
// T_ACCEPTCOMPLETE is posted to the listener before T_PASSCON to the acceptor; when they are the
// same endpoint it gets both, in that order.
OSStatus Accept(EndpointRef rawListener, EndpointRef rawAcceptor, TCall* call) {
  Held listener(rawListener);
  if (!listener) return kNetBadAddressErr;
  OSStatus err;
  if (PlannedFailure(*listener.ep, &err)) return err;
  const bool same = rawListener == rawAcceptor;
  PendingCall taken;
  bool async;
  {
    std::lock_guard lock(listener->m);
    // Finds the call by the sequence number Listen wrote into `call`; a null `call` or an unknown
    // number is refused.
    auto it = std::find_if(listener->calls.begin(), listener->calls.end(),
                           [&](const PendingCall& c) { return call && c.sequence == call->sequence; });
    if (it == listener->calls.end()) return kNetBadAddressErr;
    taken = *it;
    listener->calls.erase(it);
    async = listener->async && listener->notifier;
    // The listener turns into the connection: its listening socket and the other pending calls are
    // closed, and the accepted descriptor takes their place.
    if (same) {
      NetNotifier::Get().Unregister(*listener.ep);
      close(listener->fd);
      for (auto& c : listener->calls) close(c.fd);
      listener->calls.clear();
      listener->fd = taken.fd;
      listener->listening = false;
      MarkConnected(*listener.ep);
    }
    // One call fewer is pending, so a listener that was full is watched for new calls again.
    NetNotifier::Get().UpdateInterest(*listener.ep);
  }
  EndpointPtr acceptorPtr = listener.ep;
  if (!same) {
    Held acceptor(rawAcceptor);
    if (!acceptor) {
      // The call has already left the listener's list, so its socket has no other owner to close
      // it.
      close(taken.fd);
      return kNetBadAddressErr;
    }
    std::lock_guard lock(acceptor->m);
    NetNotifier::Get().Unregister(*acceptor.ep);
    if (acceptor->fd >= 0) close(acceptor->fd);
    acceptor->fd = taken.fd;
    acceptor->bound = true;
    acceptor->listening = false;
    acceptor->ordrelSeen = acceptor->resetSeen = acceptor->wantGoData = false;
    acceptor->lookEvent = 0;
    MarkConnected(*acceptor.ep);
    NetNotifier::Get().UpdateInterest(*acceptor.ep);
    acceptorPtr = acceptor.ep;
  }
  if (async) NetNotifier::Get().Post(listener.ep, T_ACCEPTCOMPLETE, noErr, nullptr);
  bool acceptorAsync;
  {
    std::lock_guard lock(acceptorPtr->m);
    acceptorAsync = acceptorPtr->async && acceptorPtr->notifier;
  }
  if (acceptorAsync) NetNotifier::Get().Post(acceptorPtr, T_PASSCON, noErr, nullptr);
  return noErr;
}

// In async mode with a notifier, kNetNoDataErr means the attempt is under way or even done, and
// the outcome comes as T_CONNECT or T_DISCONNECT. Otherwise the call waits and answers the result
// itself.
OSStatus Connect(EndpointRef raw, TCall* sndCall, TCall*) {
  Held ep(raw);
  if (const OSStatus refused = Refused(ep)) return refused;
  InetAddress to;
  if (!GetAddress(sndCall, &to)) return kNetBadAddressErr;
  std::unique_lock lock(ep->m);
  if (ep->connected || ep->connecting || ep->listening) return kNetOutStateErr;
  sockaddr_in sa = ToSockaddr(to);
  if (connect(ep->fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) {
    MarkConnected(*ep.ep);
    if (ep->async && ep->notifier) {
      NetNotifier::Get().UpdateInterest(*ep.ep);
      lock.unlock();
      // A connection made at once is still reported by event, so the caller has just one path to
      // handle.
      NetNotifier::Get().Post(ep.ep, T_CONNECT, noErr, nullptr);
      return kNetNoDataErr;
    }
    return noErr;
  }
  if (errno != EINPROGRESS) return ErrnoToStatus(errno);
  if (ep->async && ep->notifier) {
    ep->connecting = true;
    NetNotifier::Get().UpdateInterest(*ep.ep);
    return kNetNoDataErr;
  }
  // Synchronous: wait for the answer.
  const int fd = ep->fd;
  lock.unlock();
  pollfd p{fd, POLLOUT, 0};
  // Waits without a limit of its own and starts again when a signal interrupts it.
  while (poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
  lock.lock();
  int soerr = 0;
  socklen_t len = sizeof soerr;
  getsockopt(ep->fd, SOL_SOCKET, SO_ERROR, &soerr, &len);
  if (soerr != 0) return ErrnoToStatus(soerr);
  MarkConnected(*ep.ep);
  return noErr;
}

OSStatus RcvConnect(EndpointRef raw, TCall* call) {
  Held ep(raw);
  if (const OSStatus refused = Refused(ep)) return refused;
  std::lock_guard lock(ep->m);
  if (!ep->connected) return kNetOutStateErr;
  PutAddress(call, ep->peer);
  return noErr;
}

// Answers the number of bytes taken, which may be less than `count`, or a negative error.
// kNetFlowErr means nothing was taken and T_GODATA will tell an async endpoint when to try again.
OSStatus Snd(EndpointRef raw, const void* bytes, UInt32 count, UInt32) {
  Held ep(raw);
  if (const OSStatus refused = Refused(ep)) return refused;
  std::lock_guard lock(ep->m);
  if (ep->lookEvent) return kNetLookErr;
  if (!ep->connected) return kNetOutStateErr;
  // Records the size asked for, before the attempt, so sends of 0 bytes and refused ones are
  // listed too.
  if (ep->probe) ep->sentSizes.push_back(long(count));
  if (count == 0) return 0;
  if (ep->tls) {
    TlsSession& tls = *ep->tls;
    if (tls.handshaking || tls.failure) return kNetOutStateErr;
    const int n = mbedtls_ssl_write(&tls.ssl, static_cast<const unsigned char*>(bytes), count);
    if (n >= 0) return OSStatus(n);
    if (n == MBEDTLS_ERR_SSL_WANT_WRITE || n == MBEDTLS_ERR_SSL_WANT_READ) {
      ep->wantGoData = true;
      NetNotifier::Get().UpdateInterest(*ep.ep);
      return kNetFlowErr;
    }
    // The first failure becomes a T_DISCONNECT for Look to fetch; later sends answer kNetResetErr
    // directly.
    if (!ep->resetSeen) {
      ep->resetSeen = true;
      ep->lookEvent = T_DISCONNECT;
      NetNotifier::Get().UpdateInterest(*ep.ep);
      return kNetLookErr;
    }
    return kNetResetErr;
  }
  const ssize_t n = send(ep->fd, bytes, count, MSG_NOSIGNAL | MSG_DONTWAIT);
  if (n >= 0) return OSStatus(n);
  if (errno == EAGAIN || errno == EWOULDBLOCK) {
    ep->wantGoData = true;
    NetNotifier::Get().UpdateInterest(*ep.ep);
    return kNetFlowErr;
  }
  if (errno == ECONNRESET || errno == EPIPE) {
    if (!ep->resetSeen) {
      ep->resetSeen = true;
      ep->lookEvent = T_DISCONNECT;
      NetNotifier::Get().UpdateInterest(*ep.ep);
      return kNetLookErr;
    }
  }
  return ErrnoToStatus(errno);
}

// Never waits, not even on a synchronous endpoint: with nothing there it answers kNetNoDataErr.
// T_MORE in `flags` asks the caller to read again, and T_DATA is armed only once everything has
// been read.
OSStatus Rcv(EndpointRef raw, void* bytes, UInt32 count, UInt32* flags) {
  if (flags) *flags = 0;
  Held ep(raw);
  if (const OSStatus refused = Refused(ep)) return refused;
  std::lock_guard lock(ep->m);
  if (ep->lookEvent) return kNetLookErr;
  if (!ep->connected) return kNetOutStateErr;
  if (ep->tls) {
    TlsSession& tls = *ep->tls;
    if (tls.handshaking || tls.failure) return kNetNoDataErr;
    tls.Pump();
    if (!tls.plain.empty()) {
      // With 3000 bytes decrypted and a count of 2048, this call gives 2048 with T_MORE, and the
      // next gives 952 and arms T_DATA.
      const std::size_t n = std::min<std::size_t>(count, tls.plain.size());
      std::memcpy(bytes, tls.plain.data(), n);
      tls.plain.erase(0, n);
      if (!tls.plain.empty() || mbedtls_ssl_get_bytes_avail(&tls.ssl) > 0) {
        if (flags) *flags = T_MORE;
      } else {
        ep->readArmed = true;
        NetNotifier::Get().UpdateInterest(*ep.ep);
      }
      return OSStatus(n);
    }
    if (ep->ordrelSeen || ep->resetSeen) return kNetNoDataErr;
    // Reached only with `plain` empty, so the caller gets the last bytes before hearing of the
    // end.
    if (tls.peerClosed || tls.readFailed) {
      if (tls.peerClosed)
        ep->ordrelSeen = true;
      else
        ep->resetSeen = true;
      ep->lookEvent = tls.peerClosed ? T_ORDREL : T_DISCONNECT;
      NetNotifier::Get().UpdateInterest(*ep.ep);
      return kNetLookErr;
    }
    ep->readArmed = true;
    NetNotifier::Get().UpdateInterest(*ep.ep);
    return kNetNoDataErr;
  }
  if (ep->ordrelSeen || ep->resetSeen) return kNetNoDataErr;
  const ssize_t n = recv(ep->fd, bytes, count, MSG_DONTWAIT);
  if (n > 0) {
    int left = 0;
    // FIONREAD tells what is left in the socket. Arming T_DATA with bytes still there would report
    // data the caller already knows of from T_MORE.
    ioctl(ep->fd, FIONREAD, &left);
    if (left > 0) {
      if (flags) *flags = T_MORE;
    } else {
      ep->readArmed = true;
      NetNotifier::Get().UpdateInterest(*ep.ep);
    }
    return OSStatus(n);
  }
  if (n == 0) {
    ep->ordrelSeen = true;
    ep->lookEvent = T_ORDREL;
    NetNotifier::Get().UpdateInterest(*ep.ep);
    return kNetLookErr;
  }
  if (errno == EAGAIN || errno == EWOULDBLOCK) {
    ep->readArmed = true;
    NetNotifier::Get().UpdateInterest(*ep.ep);
    return kNetNoDataErr;
  }
  ep->resetSeen = true;
  ep->lookEvent = T_DISCONNECT;
  NetNotifier::Get().UpdateInterest(*ep.ep);
  return kNetLookErr;
}

// Under TLS the arrived records are decrypted first, since the socket's own count would include
// record headers and other overhead. The bytes stay in `plain` for Rcv.
OSStatus CountDataBytes(EndpointRef raw, UInt32* count) {
  *count = 0;
  Held ep(raw);
  if (const OSStatus refused = Refused(ep)) return refused;
  std::lock_guard lock(ep->m);
  if (!ep->connected) return kNetOutStateErr;
  if (ep->tls) {
    ep->tls->Pump();
    *count = UInt32(ep->tls->plain.size());
    return *count > 0 ? noErr : kNetNoDataErr;
  }
  int left = 0;
  if (ioctl(ep->fd, FIONREAD, &left) != 0) return ErrnoToStatus(errno);
  *count = UInt32(left);
  return left > 0 ? noErr : kNetNoDataErr;
}

// Gives the event once and clears it, which lets Snd and Rcv go on. The answer is 0 when nothing
// is waiting or the endpoint is unknown.
UInt32 Look(EndpointRef raw) {
  Held ep(raw);
  if (!ep) return 0;
  std::lock_guard lock(ep->m);
  const UInt32 event = ep->lookEvent;
  ep->lookEvent = 0;
  return event;
}

// Closes the sending side only; the endpoint stays connected and can still receive. The TLS notice
// must come first, as nothing can be sent after the shutdown.
OSStatus SndOrderlyDisconnect(EndpointRef raw) {
  Held ep(raw);
  if (const OSStatus refused = Refused(ep)) return refused;
  std::lock_guard lock(ep->m);
  if (!ep->connected) return kNetOutStateErr;
  if (ep->tls) ep->tls->CloseNotify();
  if (shutdown(ep->fd, SHUT_WR) != 0) return ErrnoToStatus(errno);
  return noErr;
}

OSStatus RcvOrderlyDisconnect(EndpointRef raw) {
  Held ep(raw);
  if (const OSStatus refused = Refused(ep)) return refused;
  std::lock_guard lock(ep->m);
  if (!ep->connected) return kNetOutStateErr;
  ep->ordrelSeen = true;
  // Clears the waiting T_ORDREL as Look would, but leaves another event in place.
  if (ep->lookEvent == T_ORDREL) ep->lookEvent = 0;
  NetNotifier::Get().UpdateInterest(*ep.ep);
  return noErr;
}

OSStatus SndDisconnect(EndpointRef raw, TCall*) {
  Held ep(raw);
  if (const OSStatus refused = Refused(ep)) return refused;
  std::lock_guard lock(ep->m);
  if (!ep->connected && !ep->connecting) return kNetOutStateErr;
  // The close notice goes out before the reset, so the peer can tell a
  // connection we ended from one cut on the way.
  if (ep->tls && ep->connected && !ep->resetSeen) ep->tls->CloseNotify();
  // A zero linger makes the close a reset.
  linger l{1, 0};
  setsockopt(ep->fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  // This closes the socket with the linger set above and leaves the endpoint with a fresh, unbound
  // one, ready for another Bind or Connect.
  ReplaceSocket(*ep.ep);
  return noErr;
}

// Prepares a client session but does not shake hands yet; ContinueTLS does. The session reaches
// the endpoint only when every step has succeeded, so a failure here leaves the connection plain.
OSStatus StartTLS(EndpointRef raw, const std::string& hostName) {
  Held ep(raw);
  if (const OSStatus refused = Refused(ep)) return refused;
  std::lock_guard lock(ep->m);
  if (!ep->connected || ep->tls || ep->ordrelSeen || ep->resetSeen) return kNetOutStateErr;
  // Bytes already received were sent before TLS began: taking them into
  // the handshake would let the network put words in the server's mouth.
  int unread = 0;
  ioctl(ep->fd, FIONREAD, &unread);
  if (unread > 0) return kNetTLSUnreadErr;
  auto tls = std::make_unique<TlsSession>();
  tls->fd = ep->fd;
  static const char personalisation[] = "vendiquill endpoint";
  if (mbedtls_ctr_drbg_seed(&tls->drbg, mbedtls_entropy_func, &tls->entropy,
                            reinterpret_cast<const unsigned char*>(personalisation), sizeof personalisation - 1) != 0)
    return kNetTLSFailedErr;
  // The parser answers a positive number when only some certificates of a bundle could not be
  // read, and the rest are still usable, hence >= 0. The test file below has to be read in full.
  bool anyAnchor = mbedtls_x509_crt_parse_file(&tls->anchors, kSystemTrustAnchors) >= 0;
  {
    std::lock_guard trust(gTrustLock);
    if (!gTestTrustAnchor.empty() && mbedtls_x509_crt_parse_file(&tls->anchors, gTestTrustAnchor.c_str()) == 0)
      anyAnchor = true;
  }
  if (!anyAnchor) return kNetTLSUnknownIssuerErr;
  if (mbedtls_ssl_config_defaults(&tls->conf, MBEDTLS_SSL_IS_CLIENT, MBEDTLS_SSL_TRANSPORT_STREAM,
                                  MBEDTLS_SSL_PRESET_DEFAULT) != 0)
    return kNetTLSFailedErr;
  mbedtls_ssl_conf_authmode(&tls->conf, MBEDTLS_SSL_VERIFY_REQUIRED);
  mbedtls_ssl_conf_ca_chain(&tls->conf, &tls->anchors, nullptr);
  mbedtls_ssl_conf_rng(&tls->conf, mbedtls_ctr_drbg_random, &tls->drbg);
  // Major 3, minor 3 is how the protocol numbers TLS 1.2, the oldest version accepted here.
  mbedtls_ssl_conf_min_version(&tls->conf, MBEDTLS_SSL_MAJOR_VERSION_3, MBEDTLS_SSL_MINOR_VERSION_3);
  if (mbedtls_ssl_setup(&tls->ssl, &tls->conf) != 0) return kNetTLSFailedErr;
  // This name is the one the server's certificate must carry.
  if (mbedtls_ssl_set_hostname(&tls->ssl, hostName.c_str()) != 0) return kNetTLSFailedErr;
  mbedtls_ssl_set_bio(&tls->ssl, &tls->fd, TlsSendToSocket, TlsReceiveFromSocket, nullptr);
  ep->tls = std::move(tls);
  // No arrivals are reported while the handshake owns the socket.
  ep->readArmed = false;
  NetNotifier::Get().UpdateInterest(*ep.ep);
  return noErr;
}

namespace {

// Several flags can be set at once and the first match wins: a certificate both expired and from
// an unknown issuer is reported as kNetTLSUnknownIssuerErr.
OSStatus HandshakeFailure(TlsSession& tls, int result) {
  if (result == MBEDTLS_ERR_X509_CERT_VERIFY_FAILED) {
    const std::uint32_t flags = mbedtls_ssl_get_verify_result(&tls.ssl);
    if (flags & MBEDTLS_X509_BADCERT_NOT_TRUSTED) return kNetTLSUnknownIssuerErr;
    if (flags & MBEDTLS_X509_BADCERT_CN_MISMATCH) return kNetTLSNameMismatchErr;
    if (flags & MBEDTLS_X509_BADCERT_EXPIRED) return kNetTLSExpiredErr;
    return kNetTLSFailedErr;
  }
  if (result == MBEDTLS_ERR_SSL_BAD_HS_PROTOCOL_VERSION) return kNetTLSProtocolVersionErr;
  // A server that speaks only newer versions than ours says so in its
  // alert, the record last read.
  if (result == MBEDTLS_ERR_SSL_FATAL_ALERT_MESSAGE && tls.ssl.in_msgtype == MBEDTLS_SSL_MSG_ALERT &&
      tls.ssl.in_msglen >= 2 && tls.ssl.in_msg[1] == MBEDTLS_SSL_ALERT_MSG_PROTOCOL_VERSION)
    return kNetTLSProtocolVersionErr;
  return kNetTLSFailedErr;
}

}  // namespace

// Takes the handshake as far as the bytes at hand allow. kNetNoDataErr means call again; no event
// announces when, as T_DATA is off until the handshake ends. After that, further calls repeat the
// outcome: noErr, or the failure kept.
OSStatus ContinueTLS(EndpointRef raw) {
  Held ep(raw);
  if (!ep) return kNetBadAddressErr;
  bool dataWaits = false;
  bool reported = false;
  OSStatus answer;
  {
    std::lock_guard lock(ep->m);
    if (!ep->tls) return kNetOutStateErr;
    TlsSession& tls = *ep->tls;
    if (!tls.handshaking) return tls.failure;
    const int r = mbedtls_ssl_handshake(&tls.ssl);
    if (r == MBEDTLS_ERR_SSL_WANT_READ || r == MBEDTLS_ERR_SSL_WANT_WRITE) return kNetNoDataErr;
    tls.handshaking = false;
    if (r != 0) {
      tls.failure = HandshakeFailure(tls, r);
      return tls.failure;
    }
    ep->readArmed = true;
    NetNotifier::Get().UpdateInterest(*ep.ep);
    // Application data may have followed right behind the handshake, so it is decrypted at once.
    tls.Pump();
    dataWaits = !tls.plain.empty();
    answer = noErr;
    if (dataWaits) {
      // Already decrypted: the socket will not say so.
      ep->readArmed = false;
      NetNotifier::Get().UpdateInterest(*ep.ep);
      // The notifier is told by a posted T_DATA instead; T_DATA is armed again when Rcv has
      // emptied `plain`.
      reported = ep->async && ep->notifier;
    }
  }
  if (reported) NetNotifier::Get().Post(ep.ep, T_DATA, noErr, nullptr);
  return answer;
}

OSStatus SetTestTrustAnchor(const std::string& pemFile) {
  std::lock_guard trust(gTrustLock);
  gTestTrustAnchor = pemFile;
  if (pemFile.empty()) return noErr;
  mbedtls_x509_crt check;
  mbedtls_x509_crt_init(&check);
  // Parsed here only to answer whether the file is usable; StartTLS reads it again for each
  // session.
  const int r = mbedtls_x509_crt_parse_file(&check, pemFile.c_str());
  mbedtls_x509_crt_free(&check);
  return r == 0 ? noErr : kNetTLSFailedErr;
}

void RemoveNotifier(EndpointRef raw) {
  EndpointPtr ep = NetNotifier::Get().Find(raw);
  if (!ep) return;
  // Waits for a notifier call in progress on another thread, so none is running once this returns.
  // From within the notifier itself the recursive lock lets it through.
  std::lock_guard section(ep->section);
  std::lock_guard lock(ep->m);
  ep->removed = true;
  ep->notifier = nullptr;
  NetNotifier::Get().UpdateInterest(*ep);
}

// Stops the notifier first, then says goodbye over TLS while the socket is still open, and drops
// the endpoint from the registry last. A later call with the same pointer is then refused with
// kNetBadAddressErr.
OSStatus CloseProvider(EndpointRef raw) {
  EndpointPtr ep = NetNotifier::Get().Find(raw);
  if (!ep) return kNetBadAddressErr;
  RemoveNotifier(raw);
  {
    std::lock_guard section(ep->section);
    std::lock_guard lock(ep->m);
    NetNotifier::Get().Unregister(*ep);
    if (ep->tls && ep->connected && !ep->resetSeen) ep->tls->CloseNotify();
    ep->tls.reset();
    if (ep->fd >= 0) close(ep->fd);
    for (auto& c : ep->calls) close(c.fd);
    ep->calls.clear();
    ep->fd = -1;
    ep->closed = true;
  }
  NetNotifier::Get().Forget(raw);
  return noErr;
}

// Keeps the notifier thread from delivering to this endpoint until LeaveNotifier. The two must be
// paired on the same thread, which owns the lock; pairs may be nested.
void EnterNotifier(EndpointRef raw) {
  if (EndpointPtr ep = NetNotifier::Get().Find(raw)) ep->section.lock();
}

void LeaveNotifier(EndpointRef raw) {
  if (EndpointPtr ep = NetNotifier::Get().Find(raw)) ep->section.unlock();
}

void NetIdle() { NetNotifier::Get().Drain(); }

// `host` must not be null and gets the address in host byte order. A dotted address is converted
// directly; a name is looked up, and the first IPv4 address found is used.
OSStatus ResolveAddress(const std::string& text, UInt32* host) {
  *host = 0;
  {
    std::lock_guard lock(gResolverLock);
    if (gResolverStandIn) return gResolverStandIn(text, host);
  }
  in_addr a{};
  if (inet_pton(AF_INET, text.c_str(), &a) == 1) {
    *host = ntohl(a.s_addr);
    return noErr;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int rc = getaddrinfo(text.c_str(), nullptr, &hints, &found);
  if (rc != 0 || !found) {
    if (found) freeaddrinfo(found);
    // Errors that mean the name has no address are told apart from trouble with the lookup itself,
    // which becomes kNetResolverErr.
    return (rc == EAI_NONAME || rc == EAI_NODATA || rc == EAI_FAIL || rc == 0) ? kNetHostNotFoundErr : kNetResolverErr;
  }
  *host = ntohl(reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
  freeaddrinfo(found);
  return noErr;
}

OSStatus AddressToName(UInt32 host, std::string* name) {
  sockaddr_in sa = ToSockaddr(InetAddress{2, 0, host, {}});
  char buffer[NI_MAXHOST];
  // With flags of 0, an address that has no name comes back in its numeric form instead of as an
  // error.
  const int rc = getnameinfo(reinterpret_cast<sockaddr*>(&sa), sizeof sa, buffer, sizeof buffer, nullptr, 0, 0);
  if (rc != 0) return rc == EAI_NONAME ? kNetHostNotFoundErr : kNetResolverErr;
  *name = buffer;
  return noErr;
}

// Answers loopback with noErr when no route leads out. Only failure to make the socket is an
// error, and `host` holds loopback then too.
OSStatus DefaultInterfaceAddress(UInt32* host) {
  *host = INADDR_LOOPBACK;
  // A datagram socket "connected" to a public address sends nothing but
  // picks the interface the default route leaves by.
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return ErrnoToStatus(errno);
  sockaddr_in sa = ToSockaddr(InetAddress{2, 53, 0xC0000201, {}});  // 192.0.2.1, a documentation address
  if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) {
    socklen_t len = sizeof sa;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) == 0 && sa.sin_addr.s_addr != 0)
      *host = ntohl(sa.sin_addr.s_addr);
  }
  close(fd);
  return noErr;
}

void SetListenOnLoopback(bool loopback) { gLoopbackOnly = loopback; }

// Takes only `m`, so it need not wait for a call that holds the section. Switching either way
// empties the list of sizes.
void ProbeSends(EndpointRef raw, bool probe) {
  if (EndpointPtr ep = NetNotifier::Get().Find(raw)) {
    std::lock_guard lock(ep->m);
    ep->probe = probe;
    ep->sentSizes.clear();
  }
}

std::vector<long> SentSizes(EndpointRef raw) {
  if (EndpointPtr ep = NetNotifier::Get().Find(raw)) {
    std::lock_guard lock(ep->m);
    return ep->sentSizes;
  }
  return {};
}

// An `after` of 0 fails the very next call that checks for planned failures. A second plan
// replaces the first.
void FailNextCall(EndpointRef raw, OSStatus err, int after) {
  if (EndpointPtr ep = NetNotifier::Get().Find(raw)) {
    std::lock_guard lock(ep->m);
    ep->failNext = err;
    ep->failAfter = after;
  }
}

void SetResolverStandIn(ResolverStandIn standIn) {
  std::lock_guard lock(gResolverLock);
  gResolverStandIn = std::move(standIn);
}

}  // namespace plat
