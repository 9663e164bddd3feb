#pragma once
// Long work below the windows (sorting, folder scans) reports its progress
// to the waiter, the status dialog the windows' layer shows. It reaches it
// through this class; the waiter may raise a cancel (1) when the user asks.

class CWaiterService {
 public:
  virtual ~CWaiterService() = default;
  // Stage `level` is at `position` of `maximum`.
  virtual void SetStage(long level, long position, long maximum) = 0;
  // Lets the waiter animate and take events; a cancel raises failure 18.
  virtual void DoWait() {}
};

// The waiter now shown, or null when none is: progress then goes nowhere.
CWaiterService* WaiterService();
void SetWaiterService(CWaiterService* waiter);
