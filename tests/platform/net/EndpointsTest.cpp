// TCP endpoints on loopback: completions and arrivals as events, the two
// ways of accepting, flow control, releases and resets, and names.

#include "platform/net/Endpoints.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace endpoints_test {

using namespace plat;
using namespace std::chrono_literals;

// Records every event of one endpoint and lets the test wait for one.
struct Recorder {
  // Guards events and opened, which the notifier writes on a thread other than the test's.
  std::mutex m;
  std::condition_variable changed;
  std::vector<std::pair<UInt32, OSStatus>> events;
  EndpointRef opened = nullptr;
  std::function<void(UInt32)> onEvent;

  static void Notify(void* context, UInt32 event, OSStatus result, void* cookie) {
    auto* r = static_cast<Recorder*>(context);
    // Runs without the lock, so a slow hook does not hold up Count or WaitFor. The event is
    // recorded only after the hook returns. The hook itself is not guarded, so set it before
    // opening the endpoint.
    if (r->onEvent) r->onEvent(event);
    std::lock_guard lock(r->m);
    // Stored before the event is added and under the same lock, so whoever has seen T_OPENCOMPLETE
    // can read it.
    if (event == T_OPENCOMPLETE) r->opened = static_cast<EndpointRef>(cookie);
    r->events.push_back({event, result});
    r->changed.notify_all();
  }
  // The result of the first event of that kind, waiting up to 10 seconds.
  bool WaitFor(UInt32 event, OSStatus* result = nullptr) {
    std::unique_lock lock(m);
    // Looks through the whole list each time, so an event that came before the wait counts too.
    // Nothing is removed: a second wait for the same kind finds the first event again.
    return changed.wait_for(lock, 10s, [&] {
      for (auto& [e, r] : events)
        if (e == event) {
          if (result) *result = r;
          return true;
        }
      return false;
    });
  }
  int Count(UInt32 event) {
    std::lock_guard lock(m);
    int n = 0;
    for (auto& [e, r] : events) n += e == event;
    return n;
  }
};

// Opens an endpoint that reports to r and waits until it is open. The notifier keeps a plain
// pointer to r, so r must live until the endpoint is closed or its notifier removed.
EndpointRef OpenWith(Recorder& r) {
  EndpointRef ep = nullptr;
  EXPECT_EQ(OpenEndpointAsync(&Recorder::Notify, &r, nullptr, &ep), noErr);
  EXPECT_TRUE(r.WaitFor(T_OPENCOMPLETE));
  EXPECT_EQ(r.opened, ep);
  return ep;
}

InetAddress Loopback(UInt16 port) {
  InetAddress a;
  a.fHost = 0x7F000001;
  a.fPort = port;
  return a;
}

// The call only points at the address, which must outlive it. Setting both lengths lets it serve
// to pass an address in, as for Connect, or to receive one, as for Listen.
TCall CallFor(InetAddress* a) {
  TCall c;
  c.addr.buf = reinterpret_cast<UInt8*>(a);
  c.addr.maxlen = c.addr.len = sizeof *a;
  return c;
}

// A listener on an ephemeral port of 127.0.0.1 and a client connected to it,
// accepted onto a third endpoint.
struct Pair {
  Recorder listenerEvents, serverEvents, clientEvents;
  EndpointRef listener = nullptr, server = nullptr, client = nullptr;
  InetAddress peerOfListen, to;
  // Both calls point at the addresses above, so filling in "to" later in Make is enough for
  // Connect to see it.
  TCall listenCall{CallFor(&peerOfListen)}, connectCall{CallFor(&to)};

  void Make() {
    listener = OpenWith(listenerEvents);
    ASSERT_EQ(Bind(listener, Loopback(0), 5), noErr);
    // Starts as something other than noErr, so the check below passes only if the event delivered
    // noErr.
    OSStatus result = 1;
    ASSERT_TRUE(listenerEvents.WaitFor(T_BINDCOMPLETE, &result));
    ASSERT_EQ(result, noErr);
    server = OpenWith(serverEvents);
    client = OpenWith(clientEvents);
    ASSERT_EQ(Bind(client, Loopback(0), 0), noErr);
    to = Loopback(BoundAddress(listener).fPort);
    // kNetNoDataErr means that the connect is under way; its outcome comes later as T_CONNECT or
    // T_DISCONNECT.
    ASSERT_EQ(Connect(client, &connectCall, nullptr), kNetNoDataErr);
    ASSERT_TRUE(listenerEvents.WaitFor(T_LISTEN));
    // Fills in the caller's address and has to come before Accept, which takes the same call.
    ASSERT_EQ(Listen(listener, &listenCall), noErr);
    EXPECT_EQ(peerOfListen.fHost, 0x7F000001u);
    EXPECT_EQ(peerOfListen.fPort, BoundAddress(client).fPort);
    ASSERT_EQ(Accept(listener, server, &listenCall), noErr);
    // One accept gives three events: T_PASSCON at the accepting endpoint, T_ACCEPTCOMPLETE at the
    // listener and T_CONNECT at the client.
    ASSERT_TRUE(serverEvents.WaitFor(T_PASSCON));
    ASSERT_TRUE(listenerEvents.WaitFor(T_ACCEPTCOMPLETE));
    ASSERT_TRUE(clientEvents.WaitFor(T_CONNECT));
  }
  // Closes the endpoints while the recorders they report to still exist, since members go only
  // after this body. The null check covers a Make that stopped early.
  ~Pair() {
    for (EndpointRef ep : {client, server, listener})
      if (ep) CloseProvider(ep);
  }
};

// Receives until `want` bytes came or 10 seconds passed.
std::string ReceiveAll(EndpointRef ep, std::size_t want) {
  std::string got;
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (got.size() < want && std::chrono::steady_clock::now() < end) {
    char buffer[4096];
    UInt32 flags = 0;
    // An error is treated like no data and tried again until time runs out; the caller then sees a
    // text that is too short.
    const OSStatus n = Rcv(ep, buffer, sizeof buffer, &flags);
    if (n > 0)
      got.append(buffer, std::size_t(n));
    else
      std::this_thread::sleep_for(1ms);
  }
  return got;
}

TEST(EndpointsTest, ConnectedEndpointsCarryBytesBothWaysAndReportArrivals) {
  Pair p;
  p.Make();
  ASSERT_EQ(Snd(p.client, "hello", 5), 5);
  ASSERT_TRUE(p.serverEvents.WaitFor(T_DATA));
  UInt32 unread = 0;
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (CountDataBytes(p.server, &unread) != noErr && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(unread, 5u);
  // Smaller than the five bytes sent, so reading takes two calls, 3 bytes and then 2, and T_MORE
  // must be set only after the first.
  char buffer[3];
  UInt32 flags = 0;
  EXPECT_EQ(Rcv(p.server, buffer, 3, &flags), 3);
  EXPECT_EQ(flags, T_MORE) << "two bytes still wait";
  EXPECT_EQ(Rcv(p.server, buffer, 3, &flags), 2);
  EXPECT_EQ(flags, 0u);
  EXPECT_EQ(Rcv(p.server, buffer, 3, &flags), kNetNoDataErr);
  EXPECT_EQ(Snd(p.server, "back", 4), 4);
  EXPECT_EQ(ReceiveAll(p.client, 4), "back");
  EXPECT_EQ(PeerAddress(p.server).fPort, BoundAddress(p.client).fPort);
}

TEST(EndpointsTest, AFullSendBufferAnswersFlowControlThenGoData) {
  Pair p;
  p.Make();
  std::vector<char> block(64 * 1024, 'x');
  OSStatus n = 0;
  long sent = 0;
  // Snd may take only part of a block, so what it answers is added up and not the block size. The
  // limit of 10000 rounds ends the loop if flow control never sets in.
  for (int i = 0; i < 10000 && (n = Snd(p.client, block.data(), UInt32(block.size()))) > 0; ++i) sent += n;
  ASSERT_EQ(n, kNetFlowErr) << "the peer never reads, so the buffers fill";
  EXPECT_EQ(p.clientEvents.Count(T_GODATA), 0);
  // Emptying the peer makes room again, which is what brings T_GODATA; before this none may have
  // come.
  EXPECT_EQ(ReceiveAll(p.server, std::size_t(sent)).size(), std::size_t(sent));
  EXPECT_TRUE(p.clientEvents.WaitFor(T_GODATA));
}

TEST(EndpointsTest, OrderlyReleaseAndResetReachThePeer) {
  Pair p;
  p.Make();
  ASSERT_EQ(Snd(p.client, "last", 4), 4);
  ASSERT_EQ(SndOrderlyDisconnect(p.client), noErr);
  EXPECT_EQ(ReceiveAll(p.server, 4), "last") << "the bytes before the release arrive first";
  char buffer[8];
  UInt32 flags = 0;
  // The release waits to be looked at by a receive, or arrives as an event.
  const OSStatus r = Rcv(p.server, buffer, sizeof buffer, &flags);
  if (r == kNetLookErr) {
    // Look only names the waiting event; RcvOrderlyDisconnect below takes it.
    EXPECT_EQ(Look(p.server), T_ORDREL);
  } else {
    EXPECT_TRUE(p.serverEvents.WaitFor(T_ORDREL));
  }
  EXPECT_EQ(RcvOrderlyDisconnect(p.server), noErr);
  // The client has ended only its own sending, so the server's side is still open and can be
  // reset.
  ASSERT_EQ(SndDisconnect(p.server, nullptr), noErr);
  EXPECT_TRUE(p.clientEvents.WaitFor(T_DISCONNECT)) << "the abortive disconnect is a reset at the peer";
}

TEST(EndpointsTest, APortInUseAndARefusedConnectAreReportedByEvents) {
  Recorder first, second, client;
  EndpointRef a = OpenWith(first), b = OpenWith(second), c = OpenWith(client);
  ASSERT_EQ(Bind(a, Loopback(0), 5), noErr);
  ASSERT_TRUE(first.WaitFor(T_BINDCOMPLETE));
  const UInt16 taken = BoundAddress(a).fPort;
  // Binding to a taken port still starts with noErr; the error comes as the result of
  // T_BINDCOMPLETE.
  ASSERT_EQ(Bind(b, Loopback(taken), 5), noErr);
  OSStatus result = 0;
  ASSERT_TRUE(second.WaitFor(T_BINDCOMPLETE, &result));
  EXPECT_EQ(result, kNetAddressBusyErr);
  // Nothing listens once the listener has gone.
  CloseProvider(a);
  ASSERT_EQ(Bind(c, Loopback(0), 0), noErr);
  InetAddress to = Loopback(taken);
  TCall call = CallFor(&to);
  ASSERT_EQ(Connect(c, &call, nullptr), kNetNoDataErr);
  ASSERT_TRUE(client.WaitFor(T_DISCONNECT, &result));
  EXPECT_EQ(result, kNetRefusedErr);
  EXPECT_EQ(client.Count(T_CONNECT), 0);
  CloseProvider(b);
  CloseProvider(c);
}

TEST(EndpointsTest, AcceptingOntoTheListenerItselfEndsTheListening) {
  Recorder listenerEvents, clientEvents;
  EndpointRef listener = OpenWith(listenerEvents), client = OpenWith(clientEvents);
  ASSERT_EQ(Bind(listener, Loopback(0), 5), noErr);
  ASSERT_TRUE(listenerEvents.WaitFor(T_BINDCOMPLETE));
  const UInt16 port = BoundAddress(listener).fPort;
  InetAddress to = Loopback(port), peer;
  TCall call = CallFor(&to), listened = CallFor(&peer);
  // The client was not bound first, and the connect still starts.
  ASSERT_EQ(Connect(client, &call, nullptr), kNetNoDataErr);
  ASSERT_TRUE(listenerEvents.WaitFor(T_LISTEN));
  ASSERT_EQ(Listen(listener, &listened), noErr);
  ASSERT_EQ(Accept(listener, listener, &listened), noErr);
  // Both events go to the same recorder, as one endpoint plays both parts; the waits do not depend
  // on which comes first.
  ASSERT_TRUE(listenerEvents.WaitFor(T_ACCEPTCOMPLETE));
  ASSERT_TRUE(listenerEvents.WaitFor(T_PASSCON));
  ASSERT_TRUE(clientEvents.WaitFor(T_CONNECT));
  ASSERT_EQ(Snd(listener, "ok", 2), 2);
  EXPECT_EQ(ReceiveAll(client, 2), "ok");
  // A second call finds no listener.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_NE(connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
  close(fd);
  CloseProvider(listener);
  CloseProvider(client);
}

TEST(EndpointsTest, RemovingTheNotifierWaitsForItsRunningCall) {
  Recorder events;
  std::atomic<bool> inside{false}, finished{false};
  events.onEvent = [&](UInt32 event) {
    // The other events pass straight through; a delay at T_OPENCOMPLETE would only hold up
    // OpenWith.
    if (event != T_BINDCOMPLETE) return;
    inside = true;
    // Keeps the handler running long enough for RemoveNotifier to be called in the middle of it.
    std::this_thread::sleep_for(200ms);
    finished = true;
  };
  EndpointRef ep = OpenWith(events);
  ASSERT_EQ(Bind(ep, Loopback(0), 0), noErr);
  // Waits for the flag and not with WaitFor, because the event is recorded only after the hook has
  // returned, which would be too late.
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (!inside && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(inside);
  RemoveNotifier(ep);
  EXPECT_TRUE(finished) << "the handler had returned before the removal did";
  CloseProvider(ep);
}

TEST(EndpointsTest, ACallPlannedToFailFailsOnceWithThatError) {
  Recorder events;
  EndpointRef ep = OpenWith(events);
  // The planned error is used up by one call, so the same call made again succeeds.
  FailNextCall(ep, kNetAccessErr);
  EXPECT_EQ(SetAsynchronous(ep), kNetAccessErr);
  EXPECT_EQ(SetAsynchronous(ep), noErr);
  CloseProvider(ep);
}

TEST(EndpointsTest, NamesResolveToTheirFirstIPv4Address) {
  UInt32 host = 0;
  EXPECT_EQ(ResolveAddress("127.0.0.1", &host), noErr);
  EXPECT_EQ(host, 0x7F000001u);
  // Cleared so that the address from the lookup before cannot pass for this one.
  host = 0;
  EXPECT_EQ(ResolveAddress("localhost", &host), noErr);
  EXPECT_EQ(host, 0x7F000001u);
  // Answers in place of the real lookup, so the failure does not depend on a network.
  SetResolverStandIn([](const std::string&, UInt32*) { return kNetHostNotFoundErr; });
  EXPECT_EQ(ResolveAddress("mail.example.test", &host), kNetHostNotFoundErr);
  SetResolverStandIn({});
  std::string name;
  EXPECT_EQ(AddressToName(0x7F000001, &name), noErr);
  // The name depends on the machine, so it is only required not to be empty.
  EXPECT_FALSE(name.empty());
  EXPECT_EQ(DefaultInterfaceAddress(&host), noErr);
  EXPECT_NE(host, 0u);
}

}  // namespace endpoints_test
