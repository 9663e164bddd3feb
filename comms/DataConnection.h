#pragma once
// A connection that moves bytes: everything the peer sends gathers in one
// relocatable block (the in-data) until a derived class finds the input
// complete; a queued out buffer goes out in chunks. The notifier appends
// while the owner reads, so the in-data is touched only under the memory
// lock.

#include "comms/Connection.h"
#include "framework/core/Toolbox.h"

class DataConnection : public Connection {
 public:
  DataConnection(unsigned short port, unsigned char keepOpen);
  ~DataConnection() override;

  virtual Handle GetInDataClear();
  // A copy the caller owns, or null; a failed copy raises the memory error.
  virtual Handle GetInDataCopy();
  virtual void SetInData(Handle data);
  virtual long GetInDataSize();
  virtual void ShiftInDataForward(long count);
  // 0, -108 when memory is short, or the memory manager's result.
  virtual short AppendInData(const char* bytes, long count);
  virtual unsigned char IsConnected();
  virtual void ReadInput();
  virtual long SendChunk();
  virtual long QueueOutData(const char* bytes, unsigned long count);
  virtual void InDataComplete();
  // Whether the in-data forms a complete request or reply.
  virtual unsigned char CheckDataComplete() = 0;
  virtual void StartProcessingData() {}
  virtual void CheckDataProcessing() {}

  unsigned char HasData();

  void DoIdle() override;
  void MyHandleEvent(unsigned long event, long result, void* cookie) override;
  void CloseNow() override;
  void CleanUp() override;
  void DoErrorCleanup() override;

  // Receives and sends at most this much per call.
  static constexpr long kReceiveSize = 500;
  static constexpr long kChunkSize = 10000;

 protected:
  // Output waits (owner thread) or goes out (notifier).
  bool HasOutData() const { return outBuffer != nullptr; }

  Handle inData = nullptr;
  char* outBuffer = nullptr;
  unsigned long outLength = 0;
  unsigned long outSent = 0;
  std::atomic<bool> pendingData{false};

 private:
  void FreeOutBuffer();
};
