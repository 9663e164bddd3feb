#pragma once
// The data connection that dials out: it connects to a host and port,
// sends a request and waits for the reply, which the caller reads line by
// line or whole. Made for one exchange with one server: any disconnect ends
// it (CON_RELEASED) and a failure is not repaired (CON_BROKEN). All waiting
// is done on the caller's thread through BackgroundProcess.

#include "comms/DataConnection.h"

class ClientConnection : public DataConnection {
 public:
  explicit ClientConnection(unsigned char keepOpen);
  ~ClientConnection() override;

  // 0 when connected; the open's or the connect's error; 70 when the
  // connection failed, 69 when the peer refused or released it, -3259
  // after 7,200 ticks without a connection.
  long ConnectToServer(unsigned short port, unsigned long host);
  long Connect(unsigned short port, unsigned long host);
  // Queues the bytes and waits while they go out; -108 when memory is short.
  long SendData(const char* bytes, unsigned long count);
  // The next line of the reply, without its line end; "" when none is left.
  CString GetResponseLine();
  void GetResponseData(CString& text);
  CString GetResponseData();
  // Starts TLS on the connected connection, checking the server against
  // `hostName`, and waits until the handshake has ended: 0, or the
  // endpoint's error. Refused while received bytes wait unread.
  long StartTLS(const char* hostName);

  void StartProcessingData() override;
  void MyHandleEvent(unsigned long event, long result, void* cookie) override;
  void SetEndpoint(plat::EndpointRef endpoint) override;

  static constexpr unsigned long kConnectTimeoutTicks = 7200;
  static constexpr long kConnectionFailed = 70;
  static constexpr long kConnectionReleased = 69;

 protected:
  // Waits while the reply is not complete and the connection holds.
  void WaitForReply();

  std::atomic<bool> processing{false};
  plat::TCall sendCall;
  plat::InetAddress connectAddress;
};
