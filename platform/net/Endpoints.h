#pragma once
// TCP endpoints over non-blocking IPv4 sockets, with asynchronous
// completions and arrivals reported as events to a notifier. One thread
// watches every endpoint (epoll) and calls an endpoint's notifier with
// (context, event, result, cookie), one call at a time per endpoint.
//
// The endpoint's notifier section is a recursive lock that the notifier
// thread holds around every notifier call and that every call below takes
// too, so an owner's call and a notifier call never run at once on one
// endpoint; an owner may enter it itself to handle a pending event through
// the same handler.
//
// Completions (open, bind, unbind, accept) are always reported later, from
// the notifier thread, never from inside the call that started them, so a
// handler may call any of these functions.

#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace plat {

struct Endpoint;
using EndpointRef = Endpoint*;

// Events. Arrivals first, then completions.
constexpr UInt32 T_LISTEN = 0x0001;
constexpr UInt32 T_CONNECT = 0x0002;
constexpr UInt32 T_DATA = 0x0004;
constexpr UInt32 T_DISCONNECT = 0x0010;
constexpr UInt32 T_ORDREL = 0x0080;
constexpr UInt32 T_GODATA = 0x0100;
constexpr UInt32 T_PASSCON = 0x1000;
constexpr UInt32 T_BINDCOMPLETE = 0x20000001;
constexpr UInt32 T_UNBINDCOMPLETE = 0x20000002;
constexpr UInt32 T_ACCEPTCOMPLETE = 0x20000003;
constexpr UInt32 T_DISCONNECTCOMPLETE = 0x20000005;
constexpr UInt32 T_GETPROTADDRCOMPLETE = 0x20000006;
constexpr UInt32 T_OPENCOMPLETE = 0x20000007;

// The receive flag that says more bytes wait unread.
constexpr UInt32 T_MORE = 0x0001;

// Error numbers, the ones the connection code tests and logs.
constexpr OSStatus kNetLookErr = -3158;         // an event waits: look first
constexpr OSStatus kNetFlowErr = -3161;         // the send buffer is full; T_GODATA follows
constexpr OSStatus kNetNoDataErr = -3162;       // nothing to receive (or a connect under way)
constexpr OSStatus kNetOutStateErr = -3155;     // not in a state for that call
constexpr OSStatus kNetBadAddressErr = -3150;   // no such endpoint or address
constexpr OSStatus kNetAccessErr = -3212;       // the port may not be bound by this user
constexpr OSStatus kNetAddressBusyErr = -3247;  // the port is in use
constexpr OSStatus kNetResetErr = -3253;        // the peer reset the connection
constexpr OSStatus kNetTimedOutErr = -3259;
constexpr OSStatus kNetRefusedErr = -3260;
constexpr OSStatus kNetSystemErr = -3199;       // any other failure of the system's network calls
// TLS.
constexpr OSStatus kNetTLSUnknownIssuerErr = -3280;   // the server's chain leads to no trusted anchor
constexpr OSStatus kNetTLSNameMismatchErr = -3281;    // the certificate is for another name
constexpr OSStatus kNetTLSExpiredErr = -3282;         // the certificate has expired
constexpr OSStatus kNetTLSProtocolVersionErr = -3283; // the server offers nothing from TLS 1.2 up
constexpr OSStatus kNetTLSFailedErr = -3284;          // any other failure of the handshake
constexpr OSStatus kNetTLSUnreadErr = -3285;          // received bytes wait unread: TLS may not start
// Name resolution.
constexpr OSStatus kNetHostNotFoundErr = -3200;  // the name has no IPv4 address
constexpr OSStatus kNetResolverErr = -3201;      // the resolver could not answer

// An IPv4 address: 16 bytes, host and port in host order here.
struct InetAddress {
  UInt16 fAddressType = 2;
  UInt16 fPort = 0;
  UInt32 fHost = 0;
  UInt8 fUnused[8] = {};
};
constexpr UInt32 kAnyHost = 0;

struct TNetbuf {
  UInt32 maxlen = 0;
  UInt32 len = 0;
  UInt8* buf = nullptr;
};

// A call: the peer's address (an InetAddress in `addr`), and the sequence
// number that ties a listened call to its accept.
struct TCall {
  TNetbuf addr;
  TNetbuf opt;
  TNetbuf udata;
  SInt32 sequence = 0;
};

struct TEndpointInfo {
  SInt32 addr = sizeof(InetAddress);  // size of an address
  SInt32 tsdu = 0;                    // largest unit of data; 0: a stream has none
};

using NotifierProc = void (*)(void* context, UInt32 event, OSStatus result, void* cookie);

// Opens a TCP endpoint. Asynchronously: answers 0 at once, and the notifier
// receives T_OPENCOMPLETE with the endpoint as cookie. The endpoint is also
// answered in *endpoint when given.
OSStatus OpenEndpointAsync(NotifierProc notifier, void* context, TEndpointInfo* info, EndpointRef* endpoint = nullptr);
// Synchronously and without a notifier: bind, listen, accept and connect
// complete before they return, and no event is reported.
EndpointRef OpenEndpoint(TEndpointInfo* info, OSStatus* err);

// Calls make no event wait for the caller (asynchronous, the default of an
// endpoint opened with a notifier) or complete before returning.
OSStatus SetAsynchronous(EndpointRef ep);
OSStatus SetSynchronous(EndpointRef ep);

// Binds to `address` (host kAnyHost: every interface; port 0: any free port)
// with a queue of `qlen` calls; qlen above 0 makes the endpoint listen.
// Reports T_BINDCOMPLETE with the result (in use: kNetAddressBusyErr; a port
// this user may not bind: kNetAccessErr); a synchronous endpoint answers it.
OSStatus Bind(EndpointRef ep, const InetAddress& address, UInt32 qlen);
// The address the endpoint is bound to (the port the system chose).
InetAddress BoundAddress(EndpointRef ep);
// The connected peer's address.
InetAddress PeerAddress(EndpointRef ep);
OSStatus Unbind(EndpointRef ep);

// Takes the next incoming call announced by T_LISTEN into `call`;
// kNetNoDataErr when none waits.
OSStatus Listen(EndpointRef ep, TCall* call);
// Hands the listened call to `acceptor`, which may be the listener itself:
// it then holds the connection and listens no more. T_ACCEPTCOMPLETE at the
// listener, T_PASSCON at the acceptor.
OSStatus Accept(EndpointRef listener, EndpointRef acceptor, TCall* call);

// Connects to the InetAddress in sndCall's address. Asynchronously answers
// kNetNoDataErr (under way); T_CONNECT follows, or T_DISCONNECT when the
// peer refuses. A bind that has not reported its completion yet does so
// before the connect goes out.
OSStatus Connect(EndpointRef ep, TCall* sndCall, TCall* rcvCall);
// Completes a connect reported by T_CONNECT: the peer's address into `call`.
OSStatus RcvConnect(EndpointRef ep, TCall* call);

// Sends up to `count` bytes: the count taken, or kNetFlowErr while the
// socket's buffer is full (T_GODATA once it drains), or kNetLookErr while an
// event waits.
OSStatus Snd(EndpointRef ep, const void* bytes, UInt32 count, UInt32 flags = 0);
// Receives up to `count` bytes; *flags gets T_MORE while unread bytes remain.
// kNetNoDataErr when none wait; kNetLookErr when the peer's release or reset
// waits to be looked at.
OSStatus Rcv(EndpointRef ep, void* bytes, UInt32 count, UInt32* flags);
OSStatus CountDataBytes(EndpointRef ep, UInt32* count);
// Takes the event that a send or receive reported as waiting; 0 for none.
UInt32 Look(EndpointRef ep);

// The orderly release: this side sends no more (the peer gets T_ORDREL).
OSStatus SndOrderlyDisconnect(EndpointRef ep);
// Acknowledges the peer's orderly release.
OSStatus RcvOrderlyDisconnect(EndpointRef ep);
// The abortive disconnect: a reset, reported to the peer as T_DISCONNECT.
// Complete when it returns; the endpoint is left unconnected.
OSStatus SndDisconnect(EndpointRef ep, TCall* call);

// Starts TLS on a connected endpoint, checking the server's chain against
// the system's trust anchors and its name against `hostName`; refused
// (kNetTLSUnreadErr) while received bytes wait unread. From then on Snd,
// Rcv, CountDataBytes, T_MORE and the events mean plain bytes, and the
// orderly release and the close send TLS's close notice first.
OSStatus StartTLS(EndpointRef ep, const std::string& hostName);
// Takes the handshake as far as it can go: 0 once it is done, kNetNoDataErr
// while it waits for the server, or the error that ended it.
OSStatus ContinueTLS(EndpointRef ep);

// Waits until the notifier's running call has returned; none starts after.
void RemoveNotifier(EndpointRef ep);
// Removes the notifier and closes the endpoint; the reference is gone.
OSStatus CloseProvider(EndpointRef ep);

void EnterNotifier(EndpointRef ep);
void LeaveNotifier(EndpointRef ep);

// Lets events already due reach their notifiers before the caller goes on.
void NetIdle();

// Names.
// The first IPv4 address of a dotted text or a host name.
OSStatus ResolveAddress(const std::string& text, UInt32* host);
// The name of a host (reverse look-up); its dotted text when it has none.
OSStatus AddressToName(UInt32 host, std::string* name);
// The address of the interface the default route leaves by; 127.0.0.1 when
// only loopback exists.
OSStatus DefaultInterfaceAddress(UInt32* host);

// For tests only.
// Every bind meant for any host binds to 127.0.0.1 instead.
void SetListenOnLoopback(bool loopback);
// Records the size of every send call the endpoint takes.
void ProbeSends(EndpointRef ep, bool probe);
std::vector<long> SentSizes(EndpointRef ep);
// The endpoint's next call fails with `err` (once); with `after`, the call
// that follows that many others.
void FailNextCall(EndpointRef ep, OSStatus err, int after = 0);
// Trusts the certificates of this PEM file beside the system's (a test's
// own certificate authority); an empty path trusts the system's alone.
OSStatus SetTestTrustAnchor(const std::string& pemFile);
// Answers every resolution instead of the system's resolver; empty: the
// resolver again.
using ResolverStandIn = std::function<OSStatus(const std::string& text, UInt32* host)>;
void SetResolverStandIn(ResolverStandIn standIn);

}  // namespace plat
